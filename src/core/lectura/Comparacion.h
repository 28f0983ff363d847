// The rule a read of a box is judged by. Only a read equal to what the sheet
// printed proves the number; a well-formed other number (its length and its
// check digit as the box prints them) is "distinto": a double, a misplaced
// sheet or a misread, for a person to decide; anything else is "ilegible".
#pragma once

#include "core/trabajo/Cuadro.h"

#include <QImage>
#include <QString>
#include <optional>

enum class Veredicto { Correcto, Distinto, Ilegible };

struct Comprobacion {
    Veredicto veredicto = Veredicto::Ilegible;
    QString leido;                // what was read, as read
    std::optional<qint64> numero; // the number a well-formed read holds
    bool porCodigo = false;       // the barcode decided it
    // Where the box was looked for on the scan (gray, at most
    // kMaxRecorte), kept only for a box that did not read as printed: a
    // person decides it by looking.
    QImage recorte;
};

// The largest crop kept of a box, and of a page no sheet was found on,
// pixels: a box at 300 dpi with its margin fits, a page is still told apart.
inline constexpr int kMaxRecorte = 600;
inline constexpr int kMaxMiniatura = 360;
// The most crops a batch keeps (at most some 140 MB): a stack scanned all
// wrong shows its first problems with their crops, the rest as text.
inline constexpr int kMaxRecortes = 400;

// The number `leido` holds when it is exactly what box c prints for some
// number (its padding, sign, check digit and texts); the characters a
// digits-only reading drops are not asked for. Nothing otherwise.
std::optional<qint64> NumeroBienFormado(const Cuadro& c, const QString& leido);

// A read of box c's text against `esperado` (what the sheet printed). Where
// the box printed nothing, nothing read is "correcto" and a number "distinto".
Comprobacion CompararTexto(const Cuadro& c, const QString& leido, const QString& esperado);
// A read of box c's symbol against `esperado` (what it holds): a content of
// the expected length whose number, where the box's text is its content, is
// well formed, is "distinto".
Comprobacion CompararCodigo(const Cuadro& c, const QString& leido, const QString& esperado);

// "correcto", "distinto", "ilegible".
QString NombreVeredicto(Veredicto v);
