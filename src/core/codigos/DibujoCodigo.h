// A barcode box as it is drawn: its symbol's modules (from the installed
// encoder) laid out in twips with the quiet zone and the human-readable line,
// in the box's own frame before its rotation; then printed through the
// printer object as filled rectangles, turned like the box's text.
#pragma once

#include "core/trabajo/Cuadro.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

class Impresora;
class QPainter;

struct FiguraCodigo {
    std::vector<QRectF> barras; // twips, frame origin at the box's top-left before turning
    QSizeF tamano;              // the whole box, twips, before turning
    QString legible;            // the line under or over the symbol; empty: none
    QPointF lugarLegible;       // its cell's top-left corner, same frame
    QString contenido;          // what the symbol holds
    QString error;              // why it cannot be drawn (Spanish, names no box)
};

// The size of a text in the box's font, twips: width and cell height.
using MedidaTexto = std::function<QSizeF(const QString&)>;

// What box c's symbol holds on a sheet where it prints `texto` (never
// empty) for the number `valor`: its template filled, or the text.
Contenido ContenidoHoja(const Cuadro& c, const QString& texto, qint64 valor);

// Box c's symbol for the text it prints on a sheet (`texto`, never empty),
// whose number is `valor`.
FiguraCodigo FigurarCodigo(const Cuadro& c, const QString& texto, qint64 valor,
                           const MedidaTexto& medir);

// Why box c's settings cannot make a symbol at all (module, height, quiet
// zone, rotation, template, no encoder), whatever the sheet; empty when they can.
QString ErrorAjustesCodigo(const Cuadro& c);

// Prints box c's symbol (box Nº `indice` + 1) for `texto` and `valor` with the
// box's turned rectangle's top-left at (x, y), printer twips, in the colour
// set. Throws Falla naming the box when the symbol cannot be made.
void ImprimirCodigo(Impresora& imp, const Cuadro& c, int indice, const QString& texto, qint64 valor,
                    double x, double y);

// Draws figure `f` of box c on a screen or picture, the box's turned
// rectangle's top-left at the painter's origin, `escala` device units per
// twip, in the box's colour (the caller picks one that reads).
void DibujarCodigo(QPainter& p, const Cuadro& c, const FiguraCodigo& f, double escala);

// The warning for a module thinner than two dots of the program's printer
// (`puntosPorPulgada` its resolution, 0 when unknown), or empty.
QString AvisoModuloFino(double modulo, double puntosPorPulgada, const QString& impresora);

// "El cuadro Nº 3: <motivo>".
QString MensajeCodigo(int indice, const QString& motivo);
