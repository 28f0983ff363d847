// The printer's error measured on a scan of its test page: the round targets
// the test page prints near the paper's corners are found in the scan, the
// paper's top and left edges give the frame a ruler would measure from, and
// a least-squares fit says how far the printer shifts, stretches and turns
// what it prints. Pure computation on a picture; no widgets, no files.
#pragma once

#include <QImage>
#include <QLocale>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <array>

// Where the test page asks for its targets, in millimetres from the paper's
// top-left corner, for a page of `pagina` (as oriented). Four discs near the
// corners and a smaller one beside the top-left disc, along the top edge: it
// tells which corner is which in a scan turned any way.
struct PatronPrueba {
    static constexpr double kMargen = 15;     // centre of a corner disc to the paper's edges
    static constexpr double kRadio = 3;       // corner discs
    static constexpr double kRadioGuia = 1.5; // the orientation cue
    static constexpr double kSeparacion = 15; // top-left disc to the cue
    QSizeF pagina;                            // mm
    std::array<QPointF, 4> esquinas;          // top-left, top-right, bottom-right, bottom-left
    QPointF guia;
    // The five centres: the corners in that order, then the cue.
    std::array<QPointF, 5> centros() const;
};
PatronPrueba PatronDePagina(QSizeF paginaMm);

// The scanner's own stretch, measured once on a sheet from a good printer:
// the scan's millimetres are divided by it. 1 is a true scanner.
struct EscalaEscaner {
    double x = 1;
    double y = 1;
};

struct Medicion {
    bool medida = false;
    QString error;                // why not, in Spanish, with how to scan again
    bool faltaResolucion = false; // the file says none the targets agree with: ask for it
    QStringList avisos;           // what the measurement assumed (the resolution, the scan's edge)
    double ppp = 0;               // the scan's resolution used (dots per inch, horizontal)
    int vuelta = 0;               // how the page lay in the scan: 0, 90, 180 or 270 degrees
    // How far right (x) and down (y) the printer put marks at the page's
    // centre, mm: what the offset correction is to take away.
    QPointF desplazamiento;
    double escalaX = 1; // what the printer makes of a length: 1.0021 is 100,21 %
    double escalaY = 1;
    double giro = 0;               // degrees the print turned, clockwise as the sheet is read
    double residuo = 0;            // mm: the largest miss of a target after the whole fit
    double trasDesplazamiento = 0; // mm: the largest miss at a paper corner after the offset alone
};

// Measures `escaneo` of the test page with `patron`. `ppp` is the
// resolution the file says (0 when it says none); `escaner` the scanner's
// own stretch. Never throws: a scan it cannot read gives `error`.
Medicion MedirEscaneo(const QImage& escaneo, const PatronPrueba& patron, double ppp,
                      EscalaEscaner escaner = {});

// What is measured, in three lines as the operator reads them:
// "Desplazamiento: X +1,52 mm, Y −0,84 mm." "Escala: 100,21 % horizontal,
// 99,96 % vertical." "Giro: 0,12°."
QStringList LineasMedicion(const Medicion& m, const QLocale& idioma);
// The warning when the offset alone leaves a mark more than kToleranciaDesplazamiento
// off; empty when the offset is enough.
inline constexpr double kToleranciaDesplazamiento = 0.3; // mm
QString AvisoEscala(const Medicion& m, const QLocale& idioma);

// A scan is read at most this many pixels a side (an A4 page at 1000 dpi); a
// larger one is reduced, and its resolution with it.
inline constexpr int kMaxLadoEscaneo = 12000;

// The resolution a picture file says, in dots per inch; 0 when it says none
// (Qt's own default for a file without one).
double PppDeImagen(const QImage& imagen);
