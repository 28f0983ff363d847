// "Continuar numeración" without widgets: a table of the job's boxes with the
// first and last numbers of this run and of the next one, and on OK every
// box's series moved on so the next run starts right after this one (see
// Continuacion), and in a job of books the first book number after this
// run's last book. One step of the job's history.
#pragma once

#include "core/orden/ContinuacionTirada.h"

#include <QList>
#include <QString>
#include <QStringList>

class Documento;
class Mensajes;
class Preferencias;

class ContinuarNumeracion {
public:
    ContinuarNumeracion(Documento& documento, Preferencias& preferencias, Mensajes& mensajes);

    // Works the next run out. False, after its message, when the numbering
    // cannot be continued (nothing is then shown or changed).
    bool Abrir();

    static QStringList encabezados();
    // One row a live box, as the table shows it: the box's number, then the
    // first and last of this run and of the next as the box prints them:
    // numbers with the box's digits (a book-number or cover box its books
    // or its books' numbers), a legend its texts.
    QList<QStringList> filas() const;
    // What OK does, in a sentence.
    QString explicacion() const;

    // OK: every box moved on, as one step.
    void Aceptar();

    const ContinuacionTirada& continuacion() const { return m_k; }
    // The books this run makes: the first book number moves on by them.
    qint64 talonarios() const { return m_k.talonarios; }

private:
    Documento& m_doc;
    Preferencias& m_pref;
    Mensajes& m_mensajes;
    ContinuacionTirada m_k;
};
