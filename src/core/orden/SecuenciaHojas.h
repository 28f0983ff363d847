// The order of a run of books of numbered sets: which sheet, of which part,
// or which cover goes to the printer at each place of the run, and what each
// box prints there. One rule for the print run, the PDF export, the preview,
// the sheet shown on screen, the delivery sheet and the batch tool.
//
// The sets are cut and stacked: a sheet carries N tickets ("montones", the
// stacks the guillotine makes), the run is cut in piles, and within a pile of
// s sheets the ticket at stack j of its sheet i is set N a + j s + i, where a
// is the sheets of the piles before it. Laid one on the other, the N stacks
// of a pile run on without a gap and the next pile continues them; a book is
// the next B sets of that stack of stacks.
//
// A job whose settings are a new job's has one part and no books, piles or
// covers; its run is the boxes' own series, sheet after sheet, as ever.
#pragma once

#include "core/trabajo/Cuadro.h"
#include "core/trabajo/Talonarios.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// How the sets lie on the sheets: where each box's numbers come from.
struct DisposicionTalonario {
    // The numbers come from the stacks (the job has books or piles); else
    // every number box prints its own series, sheet k its k-th number.
    bool apilada = false;
    qint64 juegos = 0;   // sets in the run (stacked)
    double inicio = 1;   // the first set's number
    qint64 paso = 1;     // between consecutive sets; negative for a descending series
    qint32 montones = 1; // tickets a sheet
    // By slot: the stack a box belongs to (its number box's series), -1 for
    // a free slot or a box that needs none.
    std::vector<qint32> montonDeCuadro;
    qint32 hojasPila = 0; // sheets of a whole pile
    qint32 pilasEnteras = 0;
    qint32 hojasUltima = 0; // sheets of the shorter last pile; 0 when none
    qint32 hojas = 0;       // sheets of one part of the run

    qint32 pilas() const { return pilasEnteras + (hojasUltima > 0 ? 1 : 0); }
    // Pile p's first sheet and its sheets.
    qint32 inicioPila(qint32 p) const { return p * hojasPila; }
    qint32 hojasDePila(qint32 p) const { return p < pilasEnteras ? hojasPila : hojasUltima; }
    qint32 pilaDeHoja(qint32 k) const {
        return hojasPila > 0 ? std::min(k / hojasPila, pilasEnteras) : 0;
    }
    // The set (from 0) at stack j of sheet k; it may lie past the run's sets.
    qint64 juego(qint32 k, qint32 j) const;
};

enum class ClaseHoja { Juego, Tapa };

// One sheet of the run as it goes to the printer.
struct HojaImpresa {
    ClaseHoja clase = ClaseHoja::Juego;
    qint32 hoja = 0; // the sheet of the sets, from 0; a cover: the sheet it goes before
    int parte = 0;   // from 0
    bool operator==(const HojaImpresa&) const = default;
};

struct SecuenciaHojas {
    Talonario talonario;
    DisposicionTalonario disposicion;
    // The parts printed now, from 0, in order: all of them but in a run part
    // by part, where the operator may print some now and the rest later.
    QList<int> partes;
    // A reprint: the places of the whole run (ascending) this run prints,
    // and nothing else; null for the whole run.
    std::shared_ptr<const QList<qint64>> seleccion;
    // A reprint that prints only the tickets of these numbers (ascending),
    // leaving the other tickets of its sheets blank, so that no number
    // exists twice on paper; null: every ticket prints.
    std::shared_ptr<const QList<qint64>> soloNumeros;

    // Sheets the run sends, parts and covers counted.
    qint64 total() const;
    // The sheet at place i of the run (0 <= i < total()).
    HojaImpresa en(qint64 i) const;
    // Where sheet `h` goes in the whole run (the selection aside): the
    // inverse of en() there; -1 for a part (or a cover) it does not print.
    qint64 lugar(const HojaImpresa& h) const;
    // Covers before sheet k of the sets (one a book, of all stacks at once).
    qint64 tapasAntes(qint32 k) const;
    bool conTapas() const { return talonario.tapas && talonario.juegosPorTalonario > 0; }

private:
    // en() over the whole run, the selection aside.
    HojaImpresa enTirada(qint64 i) const;
};

// One pile as the guillotine gets it: the run's sheets `desde` to `hasta`
// (from 0, covers and the parts of a set among them) holding sets
// `primerJuego` to `ultimoJuego` (from 0; the run's last set at the most).
struct PilaImpresa {
    int parte = -1; // in a run part by part, the part; -1: every part
    qint32 pila = 0;
    qint64 desde = 0;
    qint64 hasta = 0;
    qint64 primerJuego = 0;
    qint64 ultimoJuego = 0;
    bool operator==(const PilaImpresa&) const = default;
};
QList<PilaImpresa> PilasImpresas(const SecuenciaHojas& s);

struct PreparacionSecuencia {
    SecuenciaHojas secuencia;
    QStringList errores; // refuse the run, in Spanish
    QStringList avisos;  // to be told before it (a short last book)
    bool valida() const { return errores.isEmpty(); }
};

// The run of the job. `partes`: the parts to print now (empty: all). A
// series that cannot be numbered throws Falla, as the boxes' own rules do.
PreparacionSecuencia PrepararSecuencia(const Talonario& t, const std::vector<Cuadro>& cuadros,
                                       const QList<int>& partes = {});

// The number box `slot` prints on sheet `h` of the run (a number, book
// number or cover number box); nothing where it prints none.
std::optional<qint64> NumeroEnHoja(const std::vector<Cuadro>& cuadros, int slot,
                                   const SecuenciaHojas& s, const HojaImpresa& h);
// What box `slot` prints on sheet `h` of the run; empty for nothing.
QString TextoEnHoja(const std::vector<Cuadro>& cuadros, int slot, const SecuenciaHojas& s,
                    const HojaImpresa& h);

// The run's totals, a line each: the piles (with piles), the sets and books
// (stacked), and the sheets to feed ("Hojas a la impresora: 4.242 (2.100
// por parte, 2 partes, 42 tapas)."). What the Talonarios dialog, the box
// properties dialog and the status bar say of the run.
QStringList TotalesSecuencia(const SecuenciaHojas& s);
// The piles in words: "4 pilas de 500 hojas y una de 120".
QString TextoPilas(const DisposicionTalonario& d);
// The sheet in words for the progress window and the preview: "Hoja 3 de
// 1.530 · DUPLICADO", "Tapa del talonario 7".
QString TextoHojaImpresa(const SecuenciaHojas& s, qint64 i);
// What the sheet is besides its place: "DUPLICADO" (or "Parte 2" with no
// legend) with several parts, "Tapa del talonario 7" for a cover; empty for
// a sheet of the only part.
QString DetalleHoja(const SecuenciaHojas& s, const HojaImpresa& h);
// Whether the cover of the book beginning at set g prints: the book is in
// the run and, in a reprint of some tickets only, holds a number asked for.
bool LibroPedido(const SecuenciaHojas& s, qint64 g);
// The book (its number, as printed) of set g.
qint64 NumeroTalonario(const SecuenciaHojas& s, qint64 g);
