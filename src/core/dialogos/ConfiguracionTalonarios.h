// The books of numbered sets dialog without widgets: the parts of a set and
// their legends, the order the parts go to the printer, the sets per book,
// the first book's number, the guillotine's pile and the covers. OK checks
// the settings and writes them to the job as one step of its history; a
// value refused keeps the dialog open on its field.
#pragma once

#include "core/trabajo/Talonarios.h"

#include <QString>
#include <QStringList>
#include <optional>

class Documento;
class Mensajes;

class ConfiguracionTalonarios {
public:
    // The fields that take a typed number, as Aceptar names the one to mend.
    enum Campo { Partes, Leyendas, Juegos, PrimerTalonario, HojasPorPila };

    ConfiguracionTalonarios(Documento& documento, Mensajes& mensajes);

    int partes = 1;
    // One legend a part, in part order; the list may hold more than the
    // parts while the operator tries another count (only the parts' go).
    QStringList leyendas;
    OrdenPartes orden = OrdenPartes::Intercalados;
    // Empty or 0: no books, no piles.
    QString juegosPorTalonario;
    QString primerTalonario;
    QString hojasPorPila;
    bool tapas = false;

    // The fields from the job's settings.
    void Cargar();
    // One of the ready lists (ListasLeyendas()) takes the place of the legends.
    void UsarLista(int lista);
    // The settings the fields give; nothing when a number field holds no
    // whole number (`mal` then names it).
    std::optional<Talonario> Leer(Campo* mal = nullptr) const;
    // What the run would be with the fields as they stand, a line each: the
    // guillotine's piles ("4 pilas de 500 hojas y una de 120"), the sets and
    // books, the sheets to feed; or what would refuse the run, and what is
    // to be told before it. Shown while the operator types.
    QStringList Resumen() const;
    // A pile that gives no whole books to each stack: the nearest pile that
    // does (PilaParaTalonarios), for the dialog's button; nothing while the
    // pile gives whole books or a field holds no whole number.
    std::optional<qint32> PilaOfrecida() const;
    // Why, with the pile offered: "Cada pila debe tener talonarios enteros:
    // ..."; empty when none is offered.
    QString TextoPilaOfrecida() const;
    // The button: the pile field takes the pile offered.
    void UsarPilaOfrecida();
    // OK: the field to mend, after its message; -1 when the settings were
    // written to the job (nothing changes when they are as they were).
    int Aceptar();

private:
    Documento& m_doc;
    Mensajes& m_mensajes;
};
