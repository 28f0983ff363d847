// A box that prints its text as a barcode: the symbology, the module (the
// narrowest bar) and the bars' height in millimetres, the quiet zone in
// modules, the human-readable line in the box's font, and what the symbol
// holds: the box's text, or a template of fixed text and fields
// ("20123456789011{numero}{dv}").
#pragma once

#include "core/puertos/CodificadorBarras.h"

#include <QString>
#include <QtGlobal>

enum class LineaLegible : quint8 { Ninguna, Debajo, Encima };

struct CodigoBarras {
    Simbologia simbologia = Simbologia::Ninguna;
    double modulo = 0.33; // mm
    double alto = 15;     // mm, the bars of the linear symbologies
    qint16 silencio = 10; // modules left and right (and above and below a 2D symbol)
    LineaLegible legible = LineaLegible::Debajo;
    // Empty: the box's text.
    QString contenido;

    bool activo() const { return simbologia != Simbologia::Ninguna; }
    bool operator==(const CodigoBarras&) const = default;
};

// What a job file, the dialog and a run take. Past these a symbol does not
// scan or does not fit a sheet.
inline constexpr double kMinModulo = 0.05;
inline constexpr double kMaxModulo = 10;
inline constexpr double kMinAltoBarras = 1;
inline constexpr double kMaxAltoBarras = 1000;
inline constexpr int kMaxSilencio = 50;

// The names the dialog lists and the file writes.
QString NombreSimbologia(Simbologia s);

// The template's fields, filled: {numero} the number with its digits,
// {dvnumero} (older files: {dv}) the check digit the box's "Control" computes
// over that number. It is not a check digit of the whole content: a barcode
// whose last digit checks every digit before it (Argentina's RG 1702) needs
// that digit computed over the whole, which no field gives. Empty `plantilla`: the box's text
// without the blanks at its ends. A field the template does not know gives the reason instead.
struct Contenido {
    QString texto;
    QString error; // Spanish, without the box's number
};
// {dvnumero} or {dv}: the box's own check digit.
bool EsCampoControl(QStringView campo);
Contenido LlenarPlantilla(const QString& plantilla, const QString& textoCuadro,
                          const QString& numero, const QString& control, bool hayControl);

// Why a template cannot be filled whatever the number (an unknown field, an
// unclosed brace, {dv} on a box without check digit); empty when it can.
QString ErrorPlantilla(const QString& plantilla, bool hayControl);
