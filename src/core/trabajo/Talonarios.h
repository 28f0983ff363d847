// Books of numbered sets (talonarios): how many parts a set has and their
// legends, the order the parts go to the printer, how many sets make a book,
// the guillotine's pile and whether each book gets a cover. Job-level
// settings, kept in the ".zulx" only; a job that leaves them as a new job
// has them prints as it always did (one part, no books, no piles, no covers).
#pragma once

#include "core/trabajo/Cuadro.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The order the parts of a run go to the printer.
enum class OrdenPartes {
    Intercalados,  // sheet 1 of every part, then sheet 2 of every part (pre-collated NCR)
    PartePorParte, // the whole run of part 1, then of part 2 (separate paper)
};

inline constexpr int kMaxPartes = 5;
// The pile a common guillotine cuts at once.
inline constexpr qint32 kHojasPorPilaDefecto = 500;
// Sets per book, pile sheets and the first book number: whole numbers the
// run's arithmetic holds in 32 bits however they combine.
inline constexpr qint32 kMaxJuegosPorTalonario = 100000;
inline constexpr qint32 kMaxHojasPorPila = 1000000;
inline constexpr qint32 kMaxPrimerTalonario = 999999999;
// A legend is a short word on a ticket; the box text's own limit is far larger.
inline constexpr int kMaxLeyenda = 200;

struct Talonario {
    int partes = 1;
    // One legend a part, in part order; a missing one prints nothing.
    QStringList leyendas;
    OrdenPartes orden = OrdenPartes::Intercalados;
    qint32 juegosPorTalonario = 0; // 0: no books
    qint32 primerTalonario = 1;    // the first book's number
    qint32 hojasPorPila = 0;       // 0: no piles (the whole run is one)
    bool tapas = false;            // a cover sheet before each book

    // As a new job has them: nothing of this is written to the job file.
    bool porDefecto() const { return *this == Talonario{}; }
    QString leyenda(int parte) const {
        return parte >= 0 && parte < leyendas.size() ? leyendas[parte] : QString();
    }
    bool operator==(const Talonario&) const = default;
};

// The ready lists of legends, by name ("ORIGINAL / DUPLICADO / ...").
struct ListaLeyendas {
    QString nombre;
    QStringList leyendas;
};
QList<ListaLeyendas> ListasLeyendas();

// The texts of the box kinds, in the order of the enum ("Número", "Leyenda
// de la parte", ...), and the key each has in the job file (empty for a
// number box, which writes none).
QStringList TextosTipoCuadro();
QString ClaveTipoCuadro(TipoCuadro t);
std::optional<TipoCuadro> TipoCuadroDeClave(const QString& clave);
bool EsCuadroDeTapa(TipoCuadro t);

// Ties: a book-number, cover or legend box belongs to one ticket, named by
// the number box of that ticket (Cuadro::Boleto).
bool SeAtaABoleto(TipoCuadro t);
// The slot of the number box that box `slot` belongs to: its tie, or with
// none the first live number box that starts at its Inicio; -1 when neither
// gives a live number box (a tie to a free slot, to another kind of box or
// past the table; no box with that Inicio).
int BoletoDeCuadro(const std::vector<Cuadro>& cuadros, int slot);
// By slot: whether the box is a book-number, cover or legend box of the
// ticket whose number box is `numero` (by its tie or, untied, by its
// first number). One pass over the table.
std::vector<bool> CuadrosDelBoleto(const std::vector<Cuadro>& cuadros, int numero);
// Why box `slot`'s own tie names no ticket (Spanish, naming both boxes);
// empty when it has no tie or a good one.
QString ErrorBoleto(const std::vector<Cuadro>& cuadros, int slot);

// The text of the order of the parts: "Juegos intercalados", "Parte por parte".
QStringList TextosOrdenPartes();

// Whether the job uses anything a ".zul" and the first version of the
// ".zulx" have no place for: settings off their defaults, a box of another
// kind than a number box or a box tied to a ticket.
bool UsaTalonarios(const Talonario& t, const std::vector<Cuadro>& cuadros);

// What is wrong with the settings themselves, one Spanish sentence each;
// empty when they can be printed (what the boxes and the run add is checked
// with the run's layout).
QStringList ErroresTalonario(const Talonario& t);

// The pile size nearest to `hojas` that gives whole books of `juegos` sets
// (at least one book): what the program offers for a pile that does not.
qint32 PilaParaTalonarios(qint32 hojas, qint32 juegos);
