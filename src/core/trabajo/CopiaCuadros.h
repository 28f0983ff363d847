// The clipboard copy of boxes: "ZUL", then per box the twenty fields of a
// job-file block (numbers in the user's format, the words for true and
// false), separated by tabs and ended by a carriage return. No separator
// line, no slot index. The text comes from any program, so it is read as
// untrusted input.
#pragma once

#include "core/trabajo/Cuadro.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

class Estado;

// The copy of `cuadros` (slots of `estado`), in that order.
QString TextoCopiaCuadros(const QList<int>& cuadros, const Estado& estado, const QLocale& idioma);

struct CopiaCuadros {
    bool esCopia = false;  // the text begins with "ZUL"
    QList<Cuadro> cuadros; // each from the defaults with the copied fields 1 to 19
    QString error;         // why nothing can be pasted; empty when the boxes were read
};

// What the text has no place for, beside it on the clipboard for this
// program alone: each box's check digit, barcode, kind and tie (the job
// file's members for them), a JSON list in the text's order. When a box is
// tied, every element also says the box Nº it was copied from ("Origen").
QByteArray PropiosCopiaCuadros(const QList<int>& cuadros, const Estado& estado);
// Puts those into `cuadros` (read from the text beside them): all or none;
// the reason in Spanish when they do not fit the boxes. `origenes`: the box
// Nº each was copied from, 0 where the copy does not say.
QString LeerPropiosCopia(const QByteArray& propios, QList<Cuadro>& cuadros,
                         QList<int>* origenes = nullptr);
// The tie of a pasted box: to the copy of its ticket's number box when that
// box was copied with it (`pegados`: the slots the copy's boxes went to, in
// its order), else the tie as copied.
qint32 BoletoPegado(const QList<int>& origenes, const QList<int>& pegados, qint32 boleto);

// Reads every block or none: a text that only begins with "ZUL", or a box the
// job file could not hold back, gives no box and the reason.
CopiaCuadros LeerCopiaCuadros(const QString& texto, const Cuadro& defectos);
