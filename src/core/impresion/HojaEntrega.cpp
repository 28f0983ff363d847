/*
 * Builds a run's delivery sheet as plain lines of text and lays those lines out on a printer's
 * pages. LineasHojaEntrega heads the lines with the job's name and a blank line. It then appends,
 * in this order, the run's totals (Resumen), a table of books (Talonarios) and the guillotine's
 * piles (Pilas). TotalesTirada gives the totals alone. Both format numbers through a Formatos
 * built once per call from the boxes' digit counts. Printing and page counting first call
 * Maquetar, which sets the font and measures the paper, then wrap the lines with AjustarLineas and
 * split them into pages of porPagina lines each.
 */
#include "HojaEntrega.h"

#include "core/impresora/GeometriaImpresora.h"
#include "core/puertos/Impresora.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Valores.h"

#include <QLocale>

namespace {

// The digits of the first box of a kind: the numbers read as on the tickets.
int CifrasDe(const std::vector<Cuadro>& cuadros, std::initializer_list<TipoCuadro> tipos) {
    // Only boxes in use are looked at, and the first match in list order wins. With no such box
    // the result is 0, which FormatearNumero receives as the digit count.
    for (const Cuadro& c : cuadros)
        if (c.EnUso && std::find(tipos.begin(), tipos.end(), c.Tipo) != tipos.end())
            return c.Cifras;
    return 0;
}

// Holds a reference to the sequence, so a Formatos must not outlive the SecuenciaHojas it was made
// from; every caller here keeps it only for the length of one call.
struct Formatos {
    const SecuenciaHojas& s;
    int cifras;
    int cifrasTalonario;
    QString numero(qint64 g) const {
        const DisposicionTalonario& d = s.disposicion;
        // inicio is widened before the product with the 64-bit g. Example: inicio 101, paso 2, g 3
        // gives 107, padded to cifras digits.
        return FormatearNumero(static_cast<qint64>(d.inicio) + g * d.paso, cifras);
    }
    QString talonario(qint64 g) const {
        // Book numbers use the book box's digit count, not the set's, so the two can differ in
        // width.
        return FormatearNumero(NumeroTalonario(s, g), cifrasTalonario);
    }
};

void Resumen(const Formatos& f, QStringList& l) {
    const SecuenciaHojas& s = f.s;
    const DisposicionTalonario& d = s.disposicion;
    const Talonario& t = s.talonario;
    // The set range is only stated for stacked layouts; the last set has index juegos - 1.
    // Example: inicio 1, paso 1, juegos 500 reads "del 1 al 500".
    if (d.apilada)
        l.append(QStringLiteral("Juegos: del %1 al %2 (%3 juegos, %4 por hoja)")
                     .arg(f.numero(0), f.numero(d.juegos - 1), Miles(d.juegos), Miles(d.montones)));
    QStringList partes;
    // A part with no legend is named by its 1-based position, e.g. "Parte 2".
    for (int p = 0; p < t.partes; ++p)
        partes.append(t.leyenda(p).isEmpty() ? QStringLiteral("Parte %1").arg(p + 1)
                                             : t.leyenda(p));
    l.append(QStringLiteral("Partes: %1 (%2), %3")
                 .arg(t.partes)
                 .arg(partes.join(QStringLiteral(", ")),
                      TextosOrdenPartes()[static_cast<int>(t.orden)].toLower()));
    const qint64 b = t.juegosPorTalonario;
    if (d.apilada && b > 0) {
        // Rounds up so a short last book counts. Example: 250 sets in books of 100 give (250 + 99)
        // / 100 = 3 books.
        const qint64 libros = (d.juegos + b - 1) / b;
        QString texto =
            QStringLiteral("Talonarios: %1 de %2 juegos, del %3 al %4")
                .arg(Miles(libros), Miles(b), f.talonario(0), f.talonario(d.juegos - 1));
        // The remainder is the size of the last book: 250 % 100 = 50 reads "el último tiene 50
        // juegos", and a remainder of 1 takes the singular wording.
        if (d.juegos % b != 0)
            texto += d.juegos % b == 1
                         ? QStringLiteral("; el último tiene 1 juego")
                         : QStringLiteral("; el último tiene %1 juegos").arg(Miles(d.juegos % b));
        l.append(texto);
        // The covers line appears only when the sequence has covers; their sheet count comes from
        // tapasAntes over a part's sheets.
        if (s.conTapas())
            l.append(QStringLiteral("Tapas: una delante de cada talonario (%1 hojas de tapas)")
                         .arg(Miles(s.tapasAntes(d.hojas))));
    }
    l.append(QStringLiteral("Hojas de cada parte: %1").arg(Miles(d.hojas)));
    l.append(QStringLiteral("Hojas de la tirada: %1").arg(Miles(s.total())));
    l.append(QStringLiteral("Pilas de la guillotina: %1").arg(TextoPilas(d)));
}

void Talonarios(const Formatos& f, QStringList& l) {
    const DisposicionTalonario& d = f.s.disposicion;
    const qint64 b = f.s.talonario.juegosPorTalonario;
    // The same condition as the books line of Resumen. It also keeps the loop's step b above zero.
    if (!d.apilada || b <= 0)
        return;
    l.append(QString());
    l.append(QStringLiteral("Talonario    Desde        Hasta        Juegos"));
    // Steps one whole book at a time and clips the last one. With 250 sets and b = 100 the rows
    // cover sets 0–99, 100–199 and 200–249.
    for (qint64 g = 0; g < d.juegos; g += b) {
        const qint64 ultimo = std::min(g + b, d.juegos) - 1;
        // A field width of -12 left-aligns each value and pads it to 12 characters, which keeps
        // the rows under the header's columns.
        l.append(QStringLiteral("%1 %2 %3 %4")
                     .arg(f.talonario(g), -12)
                     .arg(f.numero(g), -12)
                     .arg(f.numero(ultimo), -12)
                     .arg(Miles(ultimo - g + 1)));
    }
}

// How the operator lays the cut stacks and the piles one on the other, so
// the books come out in order: the stacks of the group's reading order, the
// first on top, and the piles in the order they left the printer.
void OrdenApilado(const SecuenciaHojas& s, QStringList& l) {
    const DisposicionTalonario& d = s.disposicion;
    // porPartes only changes the wording of the piles line. It is true when parts print one after
    // another and there is more than one part.
    const bool porPartes = s.talonario.orden == OrdenPartes::PartePorParte && s.partes.size() > 1;
    // The stack instructions appear only when a sheet is cut into more than one stack; two stacks
    // get a shorter wording.
    if (d.montones > 1)
        l.append(QStringLiteral("Cada pila, con su primera hoja arriba, se corta en %1 montones "
                                "(montón 1: el primer talón de la hoja, leyendo de arriba abajo y "
                                "de izquierda a derecha). Se ponen uno sobre otro: %2.")
                     .arg(d.montones)
                     .arg(d.montones == 2 ? QStringLiteral("el montón 1 arriba y el 2 debajo")
                                          : QStringLiteral("el montón 1 arriba, debajo el 2, y "
                                                           "así hasta el %1, abajo del todo")
                                                .arg(d.montones)));
    if (d.pilas() > 1)
        l.append(porPartes ? QStringLiteral("Las pilas de cada parte van una sobre otra en su "
                                            "orden: pila 1 arriba.")
                           : QStringLiteral("Las pilas van una sobre otra en su orden: pila 1 "
                                            "arriba."));
}

// Where pile p goes when the piles are laid one on the other.
QString LugarPila(qint32 p) {
    // p is 0-based while piles are shown 1-based. So index 2, shown as "Pila 3", goes "debajo de
    // la pila 2", the pile with index 1.
    return p == 0 ? QStringLiteral("arriba") : QStringLiteral("debajo de la pila %1").arg(p);
}

void Pilas(const Formatos& f, QStringList& l) {
    const SecuenciaHojas& s = f.s;
    const DisposicionTalonario& d = s.disposicion;
    l.append(QString());
    OrdenApilado(s, l);
    const bool varias = d.pilas() > 1;
    // PilasImpresas gives 0-based sheet ranges, which are shown 1-based; primerJuego and
    // ultimoJuego are set indices passed through Formatos.
    for (const PilaImpresa& p : PilasImpresas(s)) {
        QString texto = QStringLiteral("Pila %1").arg(p.pila + 1);
        // A negative part means the pile is not tied to a single part, so no part is named.
        if (p.parte >= 0)
            texto += QStringLiteral(" (%1)").arg(s.talonario.leyenda(p.parte).isEmpty()
                                                     ? QStringLiteral("parte %1").arg(p.parte + 1)
                                                     : s.talonario.leyenda(p.parte));
        texto += QStringLiteral(": hojas %1 a %2").arg(Miles(p.desde + 1), Miles(p.hasta + 1));
        // Stacked runs with books name the books; stacked runs without books name the set numbers;
        // unstacked runs add neither.
        if (d.apilada && s.talonario.juegosPorTalonario > 0)
            texto += QStringLiteral(", talonarios %1 a %2")
                         .arg(f.talonario(p.primerJuego), f.talonario(p.ultimoJuego));
        else if (d.apilada)
            texto += QStringLiteral(", juegos %1 a %2")
                         .arg(f.numero(p.primerJuego), f.numero(p.ultimoJuego));
        if (varias)
            texto += QStringLiteral("; va %1").arg(LugarPila(p.pila));
        l.append(texto);
    }
}

// Where the lines go on the printer's paper: twips from its printable
// area's corner, and how many fit a page.
struct PaginaEntrega {
    double x = 0;
    double y = 0;
    double alto = 1; // a line's
    // Never below 1, so the page arithmetic in PaginasHojaEntrega and DibujarHojaEntrega never
    // divides by zero.
    qsizetype porPagina = 1;
    int columnas = 1; // characters a line holds
};

PaginaEntrega Maquetar(Impresora& imp) {
    constexpr double kMargen = 850; // 1.5 cm
    FuenteImpresion letra;
    letra.nombre = QStringLiteral("DejaVu Sans Mono");
    letra.puntos = 9;
    // The font is set before measuring, because altoCelda and anchoTexto measure with the current
    // font.
    imp.fijarFuente(letra);
    imp.fijarColor(0);
    const GeometriaDispositivo g = imp.geometria();
    PaginaEntrega p;
    // Positions are relative to the printable area, so the printer's own offset, converted to
    // twips, is taken from the margin. Example: an offset of 300 twips gives x = 550. The result
    // is clamped to 0 when the unprintable border is wider than the margin.
    p.x = std::max(0.0, kMargen - TwipsDeDispositivo(g.desplazamientoX, g.puntosPorPulgadaX));
    p.y = std::max(0.0, kMargen - TwipsDeDispositivo(g.desplazamientoY, g.puntosPorPulgadaY));
    p.alto = std::max(1.0, imp.altoCelda());
    const double util = imp.altoPagina() - 2 * kMargen;
    // Whole lines that fit the page's height less both margins, at least 1. Example: 15000 usable
    // twips with lines of 200 give 75 lines a page.
    p.porPagina = std::max<qsizetype>(1, static_cast<qsizetype>(util / p.alto));
    const double ancho = imp.anchoPagina() - 2 * kMargen;
    // One "M" stands for every character's width, because the face is fixed-pitch. The divisor is
    // at least 1, and AjustarLineas raises any result below 8.
    p.columnas = static_cast<int>(ancho / std::max(1.0, imp.anchoTexto(QStringLiteral("M"))));
    return p;
}

Formatos FormatosDe(const std::vector<Cuadro>& cuadros, const SecuenciaHojas& s) {
    // Set numbers take the digits of the first numbering box; book numbers take those of the first
    // book-number or book-cover box.
    return {s, CifrasDe(cuadros, {TipoCuadro::Numero}),
            CifrasDe(cuadros, {TipoCuadro::NumeroTalonario, TipoCuadro::TapaTalonario})};
}

} // namespace

QStringList TotalesTirada(const std::vector<Cuadro>& cuadros, const SecuenciaHojas& s) {
    QStringList l;
    Resumen(FormatosDe(cuadros, s), l);
    return l;
}

QStringList LineasHojaEntrega(const QString& trabajo, const std::vector<Cuadro>& cuadros,
                              const SecuenciaHojas& s) {
    const Formatos f = FormatosDe(cuadros, s);
    // The title is followed by a blank line before the totals.
    QStringList l{QStringLiteral("Hoja de entrega: %1").arg(trabajo), QString()};
    Resumen(f, l);
    Talonarios(f, l);
    Pilas(f, l);
    return l;
}

QStringList AjustarLineas(const QStringList& lineas, int columnas) {
    // A floor of 8 keeps cabe positive even after the two-character indent, so every pass of the
    // loop below cuts something.
    columnas = std::max(columnas, 8);
    const QString sangria = QStringLiteral("  ");
    QStringList l;
    for (QString resto : lineas) {
        QString delante;
        // Continuation lines carry the indent, so each of them can hold only columnas - 2
        // characters of text.
        while (delante.size() + resto.size() > columnas) {
            const qsizetype cabe = columnas - delante.size();
            // Looks for the last blank at or before index cabe, so left(corte) holds at most cabe
            // characters. Example with columnas 10: "abcd efghij klm" gives "abcd", then "
            // efghij", then "  klm".
            qsizetype corte = resto.lastIndexOf(u' ', cabe);
            // A blank at index 0 also counts as no blank, so the cut always moves forward.
            if (corte <= 0)
                corte = cabe; // a word longer than the line is cut where it must
            l.append(delante + resto.left(corte));
            resto = resto.mid(corte);
            // Blanks left at the cut are dropped, so the next line starts with a word.
            while (resto.startsWith(u' '))
                resto.remove(0, 1);
            delante = sangria;
        }
        l.append(delante + resto);
    }
    return l;
}

int PaginasHojaEntrega(const QStringList& texto, Impresora& imp) {
    const PaginaEntrega p = Maquetar(imp);
    const QStringList lineas = AjustarLineas(texto, p.columnas);
    // Pages are rounded up, with at least one even for no lines. This matches DibujarHojaEntrega,
    // which always opens a page.
    return static_cast<int>(
        std::max<qsizetype>(1, (lineas.size() + p.porPagina - 1) / p.porPagina));
}

int DibujarHojaEntrega(const QStringList& texto, Impresora& imp) {
    const PaginaEntrega p = Maquetar(imp);
    const QStringList lineas = AjustarLineas(texto, p.columnas);
    int paginas = 1;
    imp.imprimirLineaVacia(); // opens the page even for no lines
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        // A new page starts every porPagina lines; the first page was opened before the loop.
        if (i > 0 && i % p.porPagina == 0) {
            imp.nuevaPagina();
            ++paginas;
        }
        // A blank line prints nothing but keeps its slot, because y is computed from the index i.
        if (lineas[i].isEmpty())
            continue;
        // y comes from the line's place within its own page.
        imp.fijarPosicion(p.x, p.y + static_cast<double>(i % p.porPagina) * p.alto);
        imp.imprimirTexto(lineas[i]);
    }
    return paginas;
}
