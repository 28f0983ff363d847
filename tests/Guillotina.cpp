/*
 * Checks the books an operator would get from printed sheets. Cortar turns the sheets into one
 * stream of tickets, top down, by cutting each pile into stacks and laying them on one another.
 * RevisarLibros drops the blank tickets and then walks the stream set by set with a Revision,
 * which compares each ticket's number, legend and book number, and each cover, with what the run
 * should give. The index `i` is shared by every revisar call, so parts printed one after another
 * are read in turn. Faults pile up in `faltas`, and tickets left over are reported last.
 */
#include "Guillotina.h"

namespace guillotina {
namespace {

// Each pile cut into its stacks, stack 0 laid on stack 1 and so on, and the
// piles one after the other: the tickets from the top down.
std::vector<Ticket> Cortar(const std::vector<Hoja>& impresas, const Taller& taller) {
    std::vector<qint64> pilas = taller.pilas;
    // With no piles given, the whole run is one pile of every sheet.
    if (pilas.empty())
        pilas.push_back(static_cast<qint64>(impresas.size()));
    std::vector<Ticket> tickets;
    size_t desde = 0;
    for (const qint64 n : pilas) {
        // A pile listed longer than the sheets left ends at the last sheet.
        const size_t hasta = std::min(impresas.size(), desde + static_cast<size_t>(n));
        for (int j = 0; j < taller.montones; ++j)
            for (size_t h = desde; h < hasta; ++h)
                tickets.push_back(impresas[h].size() > static_cast<size_t>(j) ? impresas[h][j]
                                                                              : Ticket{});
        desde = hasta;
    }
    return tickets;
}

bool EsTapa(const Ticket& t) {
    return !t.value(TipoCuadro::TapaDesde).isEmpty();
}

// A ticket past the run's end: nothing numbered on it.
bool EnBlanco(const Ticket& t) {
    return !EsTapa(t) && t.value(TipoCuadro::Numero).isEmpty();
}

struct Revision {
    const Taller& taller;
    double primero;
    qint64 juegos;
    qint32 primerTalonario;
    const QStringList& leyendas;
    QStringList faltas;

    void falta(const QString& f) {
        // Only the first six faults are kept; later ones are dropped without a trace.
        if (faltas.size() < 6)
            faltas.append(f);
    }
    QString numero(qint64 g) const { return FormatearNumero(static_cast<qint64>(primero) + g, 6); }
    QString talonario(qint64 g) const {
        // The book is the set's index over the sets per book, counted from the first book. With
        // primerTalonario 7 and books of 2, set g=3 gives 7+3/2=8. The max keeps a zero per-book
        // count from dividing by zero.
        return FormatearNumero(primerTalonario + g / std::max(taller.juegos, 1), 4);
    }

    // The tickets of the parts `partes` (every set carries them one after
    // the other), each book behind its cover when the covers come with them.
    void revisar(const std::vector<Ticket>& tickets, size_t& i, const QList<int>& partes,
                 bool tapas) {
        for (qint64 g = 0; g < juegos; ++g) {
            // True on the first set of each book: with books of 2, g=0, 2, 4 and so on.
            const bool abre = taller.juegos > 0 && g % taller.juegos == 0;
            if (tapas && abre) {
                if (i >= tickets.size() || !EsTapa(tickets[i])) {
                    falta(
                        QStringLiteral("falta la tapa del talonario del juego %1").arg(numero(g)));
                } else {
                    const Ticket& t = tickets[i++];
                    // The book's last set, clipped to the run: with 7 sets in books of 2, g=6
                    // gives min(8,7)-1=6.
                    const qint64 ultimo = std::min<qint64>(g + taller.juegos, juegos) - 1;
                    if (t.value(TipoCuadro::TapaTalonario) != talonario(g) ||
                        t.value(TipoCuadro::TapaDesde) != numero(g) ||
                        t.value(TipoCuadro::TapaHasta) != numero(ultimo))
                        falta(QStringLiteral("tapa %1 %2-%3, se esperaba %4 %5-%6")
                                  .arg(t.value(TipoCuadro::TapaTalonario),
                                       t.value(TipoCuadro::TapaDesde),
                                       t.value(TipoCuadro::TapaHasta), talonario(g), numero(g),
                                       numero(ultimo)));
                }
            }
            for (const int p : partes) {
                if (i >= tickets.size()) {
                    falta(QStringLiteral("faltan juegos desde el %1").arg(numero(g)));
                    // The stream has run out, so checking this part stops. Any later part then
                    // reports its own shortage at once.
                    return;
                }
                const Ticket& t = tickets[i++];
                const QString esperado = QStringLiteral("%1 %2 %3")
                                             .arg(numero(g), leyendas.value(p),
                                                  taller.juegos > 0 ? talonario(g) : QString());
                const QString visto =
                    QStringLiteral("%1 %2 %3")
                        .arg(t.value(TipoCuadro::Numero), t.value(TipoCuadro::Leyenda),
                             taller.juegos > 0 ? t.value(TipoCuadro::NumeroTalonario) : QString());
                if (visto != esperado)
                    falta(QStringLiteral("juego «%1», se esperaba «%2»").arg(visto, esperado));
            }
        }
    }
};

} // namespace

QStringList RevisarLibros(const std::vector<Hoja>& impresas, const Taller& taller, double primero,
                          qint64 juegos, qint32 primerTalonario, const QStringList& leyendas) {
    std::vector<Ticket> tickets;
    for (const Ticket& t : Cortar(impresas, taller))
        if (!EnBlanco(t) && !(EsTapa(t) && t.value(TipoCuadro::TapaDesde).isEmpty()))
            tickets.push_back(t);
    Revision r{taller, primero, juegos, primerTalonario, leyendas, {}};
    size_t i = 0;
    if (taller.intercalados) {
        QList<int> todas;
        for (int p = 0; p < taller.partes; ++p)
            todas.append(p);
        r.revisar(tickets, i, todas, taller.tapas);
    } else {
        // The parts printed one after the other, each collated into the books.
        for (int p = 0; p < taller.partes; ++p)
            r.revisar(tickets, i, {p}, taller.tapas && p == 0);
    }
    // Every expected ticket was read, so anything past `i` is surplus.
    if (i < tickets.size())
        r.falta(QStringLiteral("sobran %1 tickets").arg(tickets.size() - i));
    return r.faltas;
}

} // namespace guillotina
