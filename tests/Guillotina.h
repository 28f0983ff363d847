// A print shop's hands in a test: a job of books of numbered sets laid out
// N tickets to a sheet, and what an operator does with the printed sheets
// (cut each pile on the guillotine into its N stacks, lay the stacks one on
// the other, collate the parts) and then checks in the books that result.
// The sheets come from wherever the test read them (the run's rule, or the
// texts of an exported PDF), so one check serves both.
#pragma once

#include "core/trabajo/Cuadro.h"
#include "core/trabajo/Estado.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/OrdenGrupo.h"
#include "core/trabajo/Talonarios.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace guillotina {

// What one ticket of a printed sheet carries, by the kind of box.
using Ticket = QMap<TipoCuadro, QString>;
// One printed sheet: its N tickets, stack 0 first.
using Hoja = std::vector<Ticket>;

// The layout: ticket j is a column 3 cm wide, its boxes one under the other.
inline qint32 XDeMonton(int j) {
    return 400 + j * 1701;
}
inline qint32 YDeTipo(TipoCuadro t) {
    return 600 + static_cast<int>(t) * 567;
}

// A job of `montones` tickets a sheet numbering sets `inicio` to `fin` cut
// and stacked: each ticket with its number, its legend and its book number;
// with `tapas`, the cover boxes too. Boxes hold plain texts (no blanks), so
// a test reads them back as they are. Without `talonarios`, no book number.
inline std::vector<Cuadro> CuadrosTalonario(int montones, double inicio, double fin,
                                            bool talonarios, bool tapas) {
    std::vector<Cuadro> cuadros;
    const SerieGrupo serie{inicio, fin, 1};
    for (int j = 0; j < montones; ++j) {
        const SerieCuadro s = SerieDeCuadro(serie, montones, OrdenGrupo::CortarYApilar, j);
        QList<TipoCuadro> tipos{TipoCuadro::Numero, TipoCuadro::Leyenda};
        if (talonarios)
            tipos += TipoCuadro::NumeroTalonario;
        if (tapas)
            tipos += {TipoCuadro::TapaTalonario, TipoCuadro::TapaDesde, TipoCuadro::TapaHasta};
        for (const TipoCuadro t : tipos) {
            Cuadro c;
            c.EnUso = true;
            c.Tipo = t;
            c.Inicio = s.inicio;
            c.Fin = s.fin;
            c.Salto = static_cast<qint16>(s.salto);
            c.Cifras =
                t == TipoCuadro::Numero || t == TipoCuadro::TapaDesde || t == TipoCuadro::TapaHasta
                    ? 6
                    : 4;
            c.FontName = QStringLiteral("DejaVu Sans");
            c.FontSize = 9;
            c.PosX = XDeMonton(j);
            c.PosY = YDeTipo(t);
            cuadros.push_back(c);
        }
    }
    return cuadros;
}

// The legends of a three-part set.
inline const QStringList kLeyendas{QStringLiteral("ORIGINAL"), QStringLiteral("DUPLICADO"),
                                   QStringLiteral("TRIPLICADO")};

// Sets 1 to 7 two to a sheet, three parts, books of 2 from number 7, each
// with its cover. Stack 0 holds 1-4 (books 7, 8), stack 1 holds 5-7 (books
// 9, 10): "T0 0.0 0.1 0.2 1.0 1.1 1.2 T2 2.0 ... 3.2", 14 sheets.
inline Estado Factura() {
    Estado e;
    e.Trabajo.HAlto = 15842;
    e.Trabajo.HAncho = 12242;
    e.Cuadros = CuadrosTalonario(2, 1, 7, true, true);
    e.Talonario.partes = 3;
    e.Talonario.leyendas = kLeyendas;
    e.Talonario.juegosPorTalonario = 2;
    e.Talonario.primerTalonario = 7;
    e.Talonario.tapas = true;
    return e;
}

// How the operator handles the output.
struct Taller {
    int montones = 1;
    int partes = 1;
    bool intercalados = true;
    qint32 juegos = 0; // per book
    bool tapas = false;
    // Printed sheets of each pile, in the order the piles leave the printer
    // (the delivery sheet says them); empty: the run is one pile.
    std::vector<qint64> pilas;
};

// The books as they come off the guillotine, checked; empty when all is
// well, else what is wrong (the first few faults).
QStringList RevisarLibros(const std::vector<Hoja>& impresas, const Taller& taller, double primero,
                          qint64 juegos, qint32 primerTalonario, const QStringList& leyendas);

} // namespace guillotina
