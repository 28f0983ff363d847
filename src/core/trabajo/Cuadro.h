// One numbering box of a job. Lengths are twips at zoom 1 (567 per cm);
// colours are 0x00BBGGRR. Inicio and Fin are doubles so every whole number up to
// 999,999,999 (and well beyond) is held exactly.
#pragma once

#include "core/trabajo/CodigoBarras.h"
#include "core/trabajo/DigitoControl.h"

#include <QString>
#include <QtGlobal>

// What a box prints. A number box is the classic one; the others serve books
// of numbered sets (see Talonarios.h): the legend of the part being printed,
// the number of the book a set belongs to, and the boxes of a book's cover,
// which print only on cover sheets.
enum class TipoCuadro : qint8 {
    Numero,          // its own series (Inicio, Fin, Salto)
    Leyenda,         // the legend of the part ("ORIGINAL", "DUPLICADO", ...)
    NumeroTalonario, // the number of the book its set belongs to
    TapaTalonario,   // on a cover: the number of the book
    TapaDesde,       // on a cover: the book's first number
    TapaHasta,       // on a cover: the book's last number
    TapaTexto,       // on a cover: TextoIzq and TextoDer as they are
    Texto,           // TextoIzq and TextoDer as they are, on every sheet (no cover)
    // The run's first and last number of its number box's series: TextoIzq,
    // the first, TextoDer, the last; on every sheet of the run (no cover).
    Rango,
};

struct Cuadro {
    qint16 Cifras = 0;
    double Inicio = 0;
    double Fin = 0;
    qint16 Salto = 0;
    QString TextoIzq;
    QString TextoDer;
    bool LineasGuia = false;
    QString FontName;
    float FontSize = 0;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;
    qint32 PosY = 0;
    qint32 PosX = 0;
    bool EnUso = false;
    qint32 Color = 0;
    bool Bloqueado = false;
    qint16 Rotacion = 0;
    qint32 ColorFondo = 0;
    bool Seleccionado = false;
    // Kept only by the ".zulx"; none in a job read from a ".zul".
    DigitoControl Control;
    CodigoBarras Codigo;
    TipoCuadro Tipo = TipoCuadro::Numero;
    // A book-number, cover or legend box: the box Nº (slot + 1) of the number
    // box of its ticket. 0: no tie, and the box belongs to the number box
    // that starts at its own Inicio (the rule of jobs saved before ties).
    qint32 Boleto = 0;

    bool operator==(const Cuadro&) const = default;
};
