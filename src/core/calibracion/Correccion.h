// The per-printer position correction: how far right (X) and down (Y) a
// printer puts marks compared with where it was told, in twips, kept per
// printer and orientation; the test page it is measured on; and the older
// per-printer ".ini" file taken over once.
#pragma once

#include "core/puertos/Orientacion.h"
#include "core/trabajo/Unidades.h"

#include <QDateTime>
#include <QLocale>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class Ajustes;
class Impresora;
class PoliticaFallas;
struct EscalaEscaner;
struct Medicion;

// A correction measures how far a printer misses; past 5 cm either way it is
// no printer's error but a damaged setting, and would print everything off
// the sheet.
inline constexpr double kMaxCorreccion = TwipsDeCm(5); // twips

// Keys "Xx"/"Yx" (portrait, orientation 1) or "Xy"/"Yy" (any other). Throws
// Falla for a stored value past kMaxCorreccion.
QPointF LeerCorreccion(const Ajustes& ajustes, const QString& impresora, Orientacion orientacion);
// Why the correction could not be stored for the next start (it holds until
// the program closes); empty when stored.
QString GenerarIniPrinter(Ajustes& ajustes, const QString& impresora, Orientacion orientacion,
                          double x, float y, const QLocale& idioma = QLocale());

// The printer's stretch, accepted from a measured scan: what it makes of a
// length (1.0021 prints 100 mm as 100.21 mm) across and down the page, per
// orientation; 1 and 1 when none was accepted. Kept in keys of the program's
// own beside the legacy ones, in percent: "EscalaXx"/"EscalaYx" (portrait),
// "EscalaXy"/"EscalaYy". Throws Falla for a stored value past kMaxEscala.
inline constexpr double kMaxEscala = 0.03; // 3 % either way
QPointF LeerEscala(const Ajustes& ajustes, const QString& impresora, Orientacion orientacion);
// Why the stretch could not be stored for the next start; empty when stored.
QString GuardarEscala(Ajustes& ajustes, const QString& impresora, Orientacion orientacion, double x,
                      double y, const QLocale& idioma = QLocale());

// The scanner's own stretch, measured once on a sheet printed by a good
// printer ("Settings"/"EscalaEscanerX", "EscalaEscanerY", percent); 1 and 1
// when never measured or stored out of range (a scanner is within 3 %).
EscalaEscaner LeerEscalaEscaner(const Ajustes& ajustes);
QString GuardarEscalaEscaner(Ajustes& ajustes, EscalaEscaner escala,
                             const QLocale& idioma = QLocale());

// A measured scan accepted for `impresora` in `orientacion`: its shift
// stored as the correction (the keys a typed one goes to) and, with
// `escala`, its stretch too; without, a stretch stored before is turned off.
// Why it could not be stored; empty when stored.
QString GuardarMedicion(Ajustes& ajustes, const QString& impresora, Orientacion orientacion,
                        const Medicion& medicion, bool escala, const QLocale& idioma = QLocale());

// The legacy file of `impresora` in the first of `carpetas` that holds one.
QString RutaAjusteAntiguo(const QStringList& carpetas, const QString& impresora);

// Takes a legacy file over into "Xx"/"Yx" and deletes it. A file without the
// marker is left alone, unless `sinMarcaEsCero` (the adjustment dialog): then
// it counts as 0 and 0. Returns true when a file was taken over.
bool MigrarAjusteAntiguo(Ajustes& ajustes, const QString& impresora, const QStringList& carpetas,
                         PoliticaFallas& politica, const QLocale& idioma = QLocale(),
                         bool sinMarcaEsCero = false);

// The test page: two marks that should lie 10 cm from the paper's top and
// left edges, with their captions, for a ruler; the round targets of
// PatronDePagina for a scan (MedicionEscaneo); and a line naming the
// printer (`nombre`, else the device's name), the orientation and `cuando`.
// The correction is not applied.
void ImprimirPrueba(Impresora& imp, const QDateTime& cuando = QDateTime::currentDateTime(),
                    const QString& nombre = {});
// The printer's paper, as oriented, in millimetres: the page the test page's
// targets are placed on.
QSizeF PaginaMm(const Impresora& imp);

inline const QString kMarcaAjuste = QStringLiteral("<{ZUL54-091-560202}>");
