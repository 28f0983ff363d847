/*
 * Builds a job's print run and answers every question about it. PrepararSecuencia checks the job
 * and keeps the parts to print. It then fills the layout: with books or piles, Montones derives
 * the stacks and their series and Pilas cuts the sets into piles; otherwise the sheet count is the
 * number boxes' own run length. The place mapping (tapasAntes, en, enTirada, lugar, PilasImpresas)
 * and what each box prints (NumeroEnHoja, TextoEnHoja) all read that layout, so they need a
 * sequence from a valid preparation. In a reprint, soloNumeros narrows every box through
 * TicketPedido and LibroPedido.
 */
#include "SecuenciaHojas.h"

#include "core/orden/BoletosHoja.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/OrdenGrupo.h"
#include "core/trabajo/Valores.h"

#include <QLocale>
#include <algorithm>
#include <limits>
#include <map>

namespace {

// Upper bound for the sheet counts, which are stored as qint32; Pilas clamps to it and
// PrepararSecuencia refuses a total above it.
constexpr qint64 kMaxHojas = std::numeric_limits<qint32>::max();

// Division rounding up, for b > 0: Techo(30, 25) is 2. For x from 0 it also counts the multiples
// of b below x, which is how tapasAntes counts book starts.
qint64 Techo(qint64 a, qint64 b) {
    return (a + b - 1) / b;
}

// Boxes whose value comes from a book (its number or its cover); a job with no sets per book
// refuses them.
bool NecesitaMonton(TipoCuadro t) {
    return t == TipoCuadro::NumeroTalonario || EsCuadroDeTapa(t);
}

QString Nombre(int slot) {
    return QStringLiteral("El cuadro Nº %1").arg(slot + 1);
}

// The stacks of the sheet: the number boxes by their first number, each
// stack one series (a stub and its ticket carry the same one). Fills the
// layout's series and stacks, or says why the boxes are no cut-and-stack run.
bool Montones(const std::vector<Cuadro>& cuadros, DisposicionTalonario& d, QStringList& errores) {
    // Keyed by first number, so the series come out ascending by start. Boxes that repeat a start
    // with the same series fold into one stack, and the pair keeps the first box's slot for
    // messages.
    std::map<double, std::pair<int, SerieCuadro>> porInicio; // first number -> first box, series
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        if (!c.EnUso || c.Tipo != TipoCuadro::Numero)
            continue;
        const SerieCuadro s{c.Inicio, c.Fin, c.Salto};
        const auto [it, nuevo] = porInicio.try_emplace(c.Inicio, static_cast<int>(i), s);
        if (!nuevo && !(it->second.second == s)) {
            errores.append(QStringLiteral("Los cuadros Nº %1 y %2 empiezan en el mismo número pero "
                                          "no llevan la misma serie.")
                               .arg(it->second.first + 1)
                               .arg(i + 1));
            return false;
        }
    }
    if (porInicio.empty()) {
        errores.append(QStringLiteral("Los talonarios y las pilas necesitan al menos un cuadro de "
                                      "número."));
        return false;
    }
    QList<SerieCuadro> series;
    for (const auto& [inicio, par] : porInicio)
        series.append(par.second);
    std::optional<SerieGrupo> serie;
    // A single stack is its own series, provided it steps by at least 1.
    if (series.size() == 1) {
        if (series[0].salto >= 1)
            serie = SerieGrupo{series[0].inicio, series[0].fin, series[0].salto};
    } else {
        // Several stacks must form a cut-and-stack programme: first tried in ascending order of
        // start, then reversed, which accepts a descending programme; at most two attempts.
        for (int vuelta = 0; vuelta < 2 && !serie; ++vuelta) {
            const auto p = SerieProgramada(series);
            if (p && p->orden == OrdenGrupo::CortarYApilar)
                serie = p->serie;
            else
                std::reverse(series.begin(), series.end()); // a descending series
        }
    }
    if (!serie) {
        errores.append(QStringLiteral("Los talonarios y las pilas necesitan los cuadros de número "
                                      "programados «Para cortar y apilar» (o uno solo por hoja), "
                                      "con salto de 1 o más."));
        return false;
    }
    d.inicio = serie->inicio;
    // paso carries the direction, so every set number below is inicio + g * paso.
    d.paso = serie->descendente() ? -serie->salto : serie->salto;
    d.juegos = NumerosSerie(*serie);
    // One stack per distinct series.
    d.montones = static_cast<qint32>(series.size());
    AsignarMontones(cuadros, series, d, errores);
    // The tickets are checked only once the stacks were assigned without error.
    if (errores.isEmpty())
        RevisarBoletos(cuadros, d, errores);
    return errores.isEmpty();
}

// The piles: whole ones of the pile size, then a shorter last one. With
// covers every stack of a pile holds whole books, so that one cover sheet
// fronts a book on every stack at once: the last pile grows to whole books
// (the tickets past the run's end stay blank), or, when that is longer, holds
// all its sets in its first stack.
void Pilas(const Talonario& t, DisposicionTalonario& d) {
    // n stacks, b sets a book, s sheets a pile. Example: 1030 sets, 4 stacks, piles of 100, books
    // of 25 with covers. Two whole piles hold 800 sets; the other 230 need Techo(230, 4) = 58
    // sheets, rounded up to 75 (3 books a stack), under the cap of 100. With 20 sets left instead,
    // 5 sheets round up to 25, more than 20, so the pile is 20 sheets and stack 0 holds all of
    // them.
    const qint64 n = d.montones;
    const qint64 b = t.juegosPorTalonario;
    const auto redondear = [&](qint64 hojas, qint64 juegos) {
        return t.tapas && b > 0 ? std::min(Techo(hojas, b) * b, juegos) : hojas;
    };
    qint64 s = t.hojasPorPila;
    qint64 enteras = 0, ultima = 0;
    // No pile size: the whole run is one pile, its sheets rounded to whole books the same way.
    if (s <= 0) {
        s = redondear(Techo(d.juegos, n), d.juegos);
        enteras = 1;
    } else {
        enteras = d.juegos / (n * s);
        const qint64 resto = d.juegos - enteras * n * s;
        ultima = resto > 0 ? std::min(redondear(Techo(resto, n), resto), s) : 0;
    }
    const qint64 hojas = enteras * s + ultima;
    // Clamped so the qint32 fields never overflow.
    d.hojasPila = static_cast<qint32>(std::min(s, kMaxHojas));
    d.pilasEnteras = static_cast<qint32>(std::min(enteras, kMaxHojas));
    d.hojasUltima = static_cast<qint32>(ultima);
    d.hojas = static_cast<qint32>(std::min(hojas, kMaxHojas));
}

void RevisarCuadros(const Talonario& t, const std::vector<Cuadro>& cuadros,
                    const DisposicionTalonario& d, QStringList& errores) {
    const bool talonarios = t.juegosPorTalonario > 0;
    bool hayTapa = false;
    // Number of the last book, used to check that book-number boxes have enough digits: a 3-digit
    // box with last book 1000 is refused.
    const qint64 ultimo =
        talonarios && d.apilada ? t.primerTalonario + (d.juegos - 1) / t.juegosPorTalonario : 0;
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        if (!c.EnUso)
            continue;
        hayTapa = hayTapa || EsCuadroDeTapa(c.Tipo);
        if (!talonarios && NecesitaMonton(c.Tipo))
            errores.append(QStringLiteral("%1 es de talonario o de tapa, pero el trabajo no tiene "
                                          "talonarios: indique los juegos por talonario.")
                               .arg(Nombre(static_cast<int>(i))));
        const bool numeroTalonario =
            c.Tipo == TipoCuadro::NumeroTalonario || c.Tipo == TipoCuadro::TapaTalonario;
        if (numeroTalonario && talonarios && d.apilada && c.Cifras > 0 &&
            CuentaCifras(ultimo) > c.Cifras)
            errores.append(QStringLiteral("%1 tiene %2 cifras y el último talonario es el %3.")
                               .arg(Nombre(static_cast<int>(i)))
                               .arg(c.Cifras)
                               .arg(ultimo));
    }
    // Covers asked for need at least one cover box to draw.
    if (t.tapas && talonarios && !hayTapa)
        errores.append(
            QStringLiteral("Las tapas no tienen diseño: agregue al menos un cuadro de "
                           "tapa (número de talonario, primer o último número, texto)."));
}

} // namespace

// The piles before pile p hold montones * a sets, and stack j of pile p starts j times its height
// in. Example: 4 stacks, piles of 100, sheet 205, stack 2: a = 200, so 800 + 200 + 5 = set 1005.
qint64 DisposicionTalonario::juego(qint32 k, qint32 j) const {
    const qint32 p = pilaDeHoja(k);
    const qint64 a = inicioPila(p);
    return static_cast<qint64>(montones) * a + static_cast<qint64>(j) * hojasDePila(p) + (k - a);
}

PreparacionSecuencia PrepararSecuencia(const Talonario& t, const std::vector<Cuadro>& cuadros,
                                       const QList<int>& partes) {
    PreparacionSecuencia r;
    SecuenciaHojas& s = r.secuencia;
    s.talonario = t;
    // These checks collect all their messages; any of them returns before the layout is built.
    r.errores = ErroresTalonario(t);
    for (const int p : partes)
        if (p < 0 || p >= t.partes)
            r.errores.append(QStringLiteral("La parte %1 no existe: el juego tiene %2.")
                                 .arg(p + 1)
                                 .arg(t.partes));
    for (size_t i = 0; i < cuadros.size(); ++i)
        if (const QString e = ErrorBoleto(cuadros, static_cast<int>(i)); !e.isEmpty())
            r.errores.append(e);
    if (!r.errores.isEmpty())
        return r;
    // The printed parts keep the job's order whatever the order of `partes`, and a repeated index
    // counts once.
    for (int p = 0; p < t.partes; ++p)
        if (partes.isEmpty() || partes.contains(p))
            s.partes.append(p);
    DisposicionTalonario& d = s.disposicion;
    // Books or piles make the run stacked; a job with neither numbers sheet by sheet.
    d.apilada = t.juegosPorTalonario > 0 || t.hojasPorPila > 0;
    if (d.apilada) {
        if (!Montones(cuadros, d, r.errores))
            return r;
        Pilas(t, d);
    } else {
        std::vector<Cuadro> numeros;
        for (const Cuadro& c : cuadros)
            if (c.EnUso && c.Tipo == TipoCuadro::Numero)
                numeros.push_back(c);
        d.hojas = LongitudTirada(numeros);
        // Legends alone still make one sheet a part.
        if (d.hojas == 0 &&
            std::any_of(cuadros.begin(), cuadros.end(), [](const Cuadro& c) { return c.EnUso; }))
            d.hojas = 1;
        d.hojasPila = d.hojas; // the whole run is one pile
        d.pilasEnteras = d.hojas > 0 ? 1 : 0;
    }
    RevisarCuadros(t, cuadros, d, r.errores);
    if (!r.errores.isEmpty())
        return r;
    // Checked after the layout, because the total counts parts and covers.
    if (s.total() > kMaxHojas)
        r.errores.append(QStringLiteral("El trabajo pide %1 hojas contando partes y tapas; una "
                                        "tirada tiene como mucho %2.")
                             .arg(Miles(s.total()), Miles(kMaxHojas)));
    const qint64 b = t.juegosPorTalonario;
    // A last book that is not full is allowed, with a warning: 1030 sets in books of 25 leave 5 in
    // the last one.
    if (d.apilada && b > 0 && d.juegos % b != 0)
        r.avisos.append(
            QStringLiteral("El último talonario tendrá %1 %2 en lugar de %3.")
                .arg(Miles(d.juegos % b),
                     d.juegos % b == 1 ? QStringLiteral("juego") : QStringLiteral("juegos"),
                     Miles(b)));
    return r;
}

// Each earlier whole pile adds Techo(hojasPila, b) covers, each fronting a book on every stack at
// once; the current pile adds one per book start at offsets below k - a. Example, piles of 100,
// books of 25: k = 230 gives 2 * 4 + Techo(30, 25) = 10. A cover due at sheet k itself is not
// counted, so the sheet's place plus tapasAntes(k) is where that cover goes.
qint64 SecuenciaHojas::tapasAntes(qint32 k) const {
    if (!conTapas())
        return 0;
    const DisposicionTalonario& d = disposicion;
    const qint64 b = talonario.juegosPorTalonario;
    const qint32 p = d.pilaDeHoja(k);
    return static_cast<qint64>(p) * Techo(d.hojasPila, b) + Techo(k - d.inicioPila(p), b);
}

qint64 SecuenciaHojas::total() const {
    if (seleccion)
        return seleccion->size();
    const qint64 hojas = disposicion.hojas;
    // Past the last sheet, tapasAntes counts every cover of the run.
    const qint64 tapas = tapasAntes(disposicion.hojas);
    // The covers go with the first part: its sheets front the books.
    const bool tapasImpresas = !partes.isEmpty() && partes.first() == 0;
    return hojas * partes.size() + (tapasImpresas ? tapas : 0);
}

HojaImpresa SecuenciaHojas::en(qint64 i) const {
    // A reprint's place is first turned into its place in the whole run; QList::value gives 0 for
    // an index outside the selection.
    return enTirada(seleccion ? seleccion->value(i) : i);
}

HojaImpresa SecuenciaHojas::enTirada(qint64 i) const {
    const DisposicionTalonario& d = disposicion;
    const bool intercalados = talonario.orden == OrdenPartes::Intercalados;
    // The passes over the sheets: one with every part, or one a part.
    QList<int> pasada = intercalados ? partes : QList<int>{partes.first()};
    qint64 resto = i;
    // Part by part: subtract each pass's length, the first part's pass with its covers, until the
    // place falls inside one; `pasada` is then that part alone.
    for (qsizetype q = 0; !intercalados && q < partes.size(); ++q) {
        const bool tapas = partes[q] == 0 && conTapas();
        const qint64 largo = d.hojas + (tapas ? tapasAntes(d.hojas) : 0);
        pasada = {partes[q]};
        if (resto < largo)
            break;
        resto -= largo;
    }
    const bool tapas = pasada.first() == 0 && conTapas();
    const qint64 porHoja = pasada.size();
    // Place of sheet k within the pass, at its cover when it has one.
    const auto lugar = [&](qint32 k) { return k * porHoja + (tapas ? tapasAntes(k) : 0); };
    // The last sheet of the sets whose first place is at or before `resto`.
    qint32 bajo = 0, alto = d.hojas - 1;
    // The upper midpoint keeps the loop from stalling when alto is bajo + 1.
    while (bajo < alto) {
        const qint32 medio = bajo + (alto - bajo + 1) / 2;
        if (lugar(medio) <= resto)
            bajo = medio;
        else
            alto = medio - 1;
    }
    // Offset within the sheet's places. Example, two parts interleaved, books of 25 with covers:
    // places 0, 1 and 2 are the cover, part 0 and part 1 of sheet 0.
    qint64 desvio = resto - lugar(bajo);
    const qint32 a = d.inicioPila(d.pilaDeHoja(bajo));
    // A cover goes before each sheet that begins a book within its pile; its place is offset 0.
    if (tapas && (bajo - a) % talonario.juegosPorTalonario == 0) {
        if (desvio == 0)
            return {ClaseHoja::Tapa, bajo, 0};
        --desvio;
    }
    // The clamp keeps the part index inside the pass.
    return {ClaseHoja::Juego, bajo, pasada[std::clamp<qint64>(desvio, 0, porHoja - 1)]};
}

// Inverse of enTirada. Example, parts 0 and 1 interleaved, books of 25 with covers, piles longer
// than 25 sheets: sheet 25 starts at 25 * 2 + 1 = 51, where its cover goes; + 1 for the cover and
// + 1 for part 1 put part 1 at place 53.
qint64 SecuenciaHojas::lugar(const HojaImpresa& h) const {
    const DisposicionTalonario& d = disposicion;
    const bool tapa = h.clase == ClaseHoja::Tapa;
    const int parte = tapa ? 0 : h.parte;
    // Covers belong to part 0's pass, so without part 0 no cover has a place.
    if (!partes.contains(parte) || h.hoja < 0 || h.hoja >= d.hojas)
        return -1;
    QList<int> pasada = partes;
    qint64 base = 0;
    if (talonario.orden == OrdenPartes::PartePorParte) {
        // Part by part: base sums the lengths of the passes printed before this part.
        for (const int q : partes) {
            if (q == parte)
                break;
            base += d.hojas + (q == 0 && conTapas() ? tapasAntes(d.hojas) : 0);
        }
        pasada = {parte};
    }
    const bool tapas = pasada.first() == 0 && conTapas();
    const qint32 a = d.inicioPila(d.pilaDeHoja(h.hoja));
    const bool tapaAqui = tapas && (h.hoja - a) % talonario.juegosPorTalonario == 0;
    // A cover asked for where no book begins has no place.
    if (tapa && !tapaAqui)
        return -1;
    const qint64 l = base + h.hoja * pasada.size() + (tapas ? tapasAntes(h.hoja) : 0);
    return tapa ? l : l + (tapaAqui ? 1 : 0) + pasada.indexOf(h.parte);
}

// One entry per pile per pass. Each range starts at the pile's first cover (lugar stops at it) and
// ends just before the next pile's, and base carries the passes before. The last set is clipped to
// the run, since a last pile rounded to whole books can reach past it; without stacks the sets are
// the sheets.
QList<PilaImpresa> PilasImpresas(const SecuenciaHojas& s) {
    const DisposicionTalonario& d = s.disposicion;
    QList<PilaImpresa> pilas;
    const bool intercalados = s.talonario.orden == OrdenPartes::Intercalados;
    qint64 base = 0;
    const qsizetype pasadas = intercalados ? 1 : s.partes.size();
    for (qsizetype q = 0; q < pasadas; ++q) {
        const qint64 porHoja = intercalados ? s.partes.size() : 1;
        const bool tapas = (intercalados ? s.partes.first() : s.partes[q]) == 0 && s.conTapas();
        const auto lugar = [&](qint32 k) {
            return base + k * porHoja + (tapas ? s.tapasAntes(k) : 0);
        };
        for (qint32 p = 0; p < d.pilas(); ++p) {
            const qint32 a = d.inicioPila(p);
            const qint32 fin = a + d.hojasDePila(p);
            const qint64 ultimo =
                d.apilada ? std::min(d.juego(fin - 1, d.montones - 1), d.juegos - 1) : fin - 1;
            pilas.append({intercalados ? -1 : s.partes[q], p, lugar(a), lugar(fin) - 1,
                          d.apilada ? d.juego(a, 0) : a, ultimo});
        }
        base = lugar(d.hojas);
    }
    return pilas;
}

// With no books each set counts as its own book. Example: first book 1, books of 25, set 60 is
// book 3.
qint64 NumeroTalonario(const SecuenciaHojas& s, qint64 g) {
    const qint64 b = std::max<qint64>(s.talonario.juegosPorTalonario, 1);
    return s.talonario.primerTalonario + g / b;
}

namespace {

// The number a cover box prints on the cover of the book whose first set is
// g; nothing for a text-only cover box or where no book begins.
std::optional<qint64> NumeroTapa(const Cuadro& c, const SecuenciaHojas& s, qint64 g) {
    const DisposicionTalonario& d = s.disposicion;
    if (g >= d.juegos)
        return std::nullopt; // no book begins here: the stack ran out
    const qint64 b = s.talonario.juegosPorTalonario;
    // The book's last set, clipped to the run, so a short last book shows its true last number.
    const qint64 ultimo = std::min(g + b - 1, d.juegos - 1);
    switch (c.Tipo) {
    case TipoCuadro::TapaTalonario:
        return NumeroTalonario(s, g);
    case TipoCuadro::TapaDesde:
        return static_cast<qint64>(d.inicio) + g * d.paso;
    case TipoCuadro::TapaHasta:
        return static_cast<qint64>(d.inicio) + ultimo * d.paso;
    default:
        return std::nullopt;
    }
}

// -1 for a slot past the table, as for a box of no stack.
qint32 MontonDeCuadro(const DisposicionTalonario& d, int slot) {
    return slot < static_cast<int>(d.montonDeCuadro.size())
               ? d.montonDeCuadro[static_cast<size_t>(slot)]
               : -1;
}

// numeros must be ascending, as soloNumeros is.
bool Pedido(const QList<qint64>& numeros, qint64 n) {
    return std::binary_search(numeros.begin(), numeros.end(), n);
}

} // namespace

bool LibroPedido(const SecuenciaHojas& s, qint64 g) {
    const DisposicionTalonario& d = s.disposicion;
    if (g >= d.juegos)
        return false;
    if (!s.soloNumeros)
        return true;
    // The cover fronts sets g to g + B - 1: its book is asked for when one of them is.
    const qint64 ultimo = std::min(g + s.talonario.juegosPorTalonario, d.juegos) - 1;
    const qint64 a = static_cast<qint64>(d.inicio) + g * d.paso;
    const qint64 b = static_cast<qint64>(d.inicio) + ultimo * d.paso;
    // A descending series makes a greater than b, hence min and max. Either the first asked number
    // not below the low end lies in the span, or none does. Example, 5000 down by 1, books of 25,
    // set 0: the span is 4976 to 5000, so asking for 4980 prints the cover.
    const auto it = std::lower_bound(s.soloNumeros->begin(), s.soloNumeros->end(), std::min(a, b));
    return it != s.soloNumeros->end() && *it <= std::max(a, b);
}

namespace {

// In a reprint that prints only its numbers' tickets: whether box `slot`
// belongs to one of them on sheet `h` (a cover: to a book holding one). A
// box of no ticket (a legend of the whole sheet) prints.
bool TicketPedido(const std::vector<Cuadro>& cuadros, int slot, const SecuenciaHojas& s,
                  const HojaImpresa& h) {
    if (!s.soloNumeros)
        return true;
    const QList<qint64>& numeros = *s.soloNumeros;
    const Cuadro& c = cuadros[static_cast<size_t>(slot)];
    const DisposicionTalonario& d = s.disposicion;
    // Without stacks a number box checks its own series' number on this sheet; any other box
    // prints.
    if (!d.apilada) {
        const auto n = c.Tipo == TipoCuadro::Numero ? NumeroCuadroHoja(c, h.hoja) : std::nullopt;
        return c.Tipo != TipoCuadro::Numero || (n && Pedido(numeros, *n));
    }
    const qint32 j = MontonDeCuadro(d, slot);
    if (j < 0)
        return true;
    // Sets past the run's end are never asked for, so their tickets stay blank.
    const qint64 g = d.juego(h.hoja, j);
    if (h.clase != ClaseHoja::Tapa)
        return g < d.juegos && Pedido(numeros, static_cast<qint64>(d.inicio) + g * d.paso);
    return LibroPedido(s, g);
}

} // namespace

std::optional<qint64> NumeroEnHoja(const std::vector<Cuadro>& cuadros, int slot,
                                   const SecuenciaHojas& s, const HojaImpresa& h) {
    const Cuadro& c = cuadros[static_cast<size_t>(slot)];
    if (!c.EnUso || !TicketPedido(cuadros, slot, s, h))
        return std::nullopt;
    const DisposicionTalonario& d = s.disposicion;
    const qint32 j = MontonDeCuadro(d, slot);
    // On a cover only cover boxes tied to a stack print, each for the book that begins at its
    // stack's set.
    if (h.clase == ClaseHoja::Tapa)
        return EsCuadroDeTapa(c.Tipo) && j >= 0 ? NumeroTapa(c, s, d.juego(h.hoja, j))
                                                : std::nullopt;
    switch (c.Tipo) {
    case TipoCuadro::Numero:
        if (!d.apilada)
            return NumeroCuadroHoja(c, h.hoja);
        if (const qint64 g = d.juego(h.hoja, j); g < d.juegos)
            return static_cast<qint64>(d.inicio) + g * d.paso;
        return std::nullopt;
    case TipoCuadro::NumeroTalonario:
        if (const qint64 g = d.juego(h.hoja, j); j >= 0 && g < d.juegos)
            return NumeroTalonario(s, g);
        return std::nullopt;
    default:
        return std::nullopt; // a legend prints no number; a cover box only on covers
    }
}

QString TextoEnHoja(const std::vector<Cuadro>& cuadros, int slot, const SecuenciaHojas& s,
                    const HojaImpresa& h) {
    const Cuadro& c = cuadros[static_cast<size_t>(slot)];
    if (!c.EnUso || !TicketPedido(cuadros, slot, s, h))
        return {};
    const DisposicionTalonario& d = s.disposicion;
    // A plain text box prints on set sheets only, never on covers.
    if (c.Tipo == TipoCuadro::Texto)
        return h.clase == ClaseHoja::Tapa ? QString() : c.TextoIzq + c.TextoDer;
    // A cover text prints only where its stack begins a book inside the run.
    if (h.clase == ClaseHoja::Tapa && c.Tipo == TipoCuadro::TapaTexto) {
        const qint32 j = MontonDeCuadro(d, slot);
        return j >= 0 && d.juego(h.hoja, j) < d.juegos ? c.TextoIzq + c.TextoDer : QString();
    }
    if (h.clase != ClaseHoja::Tapa && c.Tipo == TipoCuadro::Leyenda) {
        // A ticket past the run's last set is left blank, legend and all.
        const qint32 j = MontonDeCuadro(d, slot);
        if (d.apilada && j >= 0 && d.juego(h.hoja, j) >= d.juegos)
            return {};
        return s.talonario.leyenda(h.parte);
    }
    // A number prints as every number box prints it: with its check digit.
    const std::optional<qint64> n = NumeroEnHoja(cuadros, slot, s, h);
    return n ? TextoDeNumero(c, *n) : QString();
}

QString TextoPilas(const DisposicionTalonario& d) {
    const auto pilas = [](qint64 n, qint64 hojas) {
        return QStringLiteral("%1 %2 de %3 %4")
            .arg(Miles(n), n == 1 ? QStringLiteral("pila") : QStringLiteral("pilas"), Miles(hojas),
                 hojas == 1 ? QStringLiteral("hoja") : QStringLiteral("hojas"));
    };
    // No whole pile: only the short one, or "0 pilas de 0 hojas" for an empty run.
    if (d.pilasEnteras == 0)
        return pilas(d.hojasUltima > 0 ? 1 : 0, d.hojasUltima);
    QString texto = pilas(d.pilasEnteras, d.hojasPila);
    if (d.hojasUltima > 0)
        texto += QStringLiteral(" y una de %1").arg(Miles(d.hojasUltima));
    return texto;
}

QStringList TotalesSecuencia(const SecuenciaHojas& s) {
    const DisposicionTalonario& d = s.disposicion;
    const Talonario& t = s.talonario;
    QStringList lineas;
    if (d.apilada) {
        lineas.append(TextoPilas(d));
        const qint64 b = t.juegosPorTalonario;
        const QString juegos = d.juegos == 1 ? QStringLiteral("1 juego")
                                             : QStringLiteral("%1 juegos").arg(Miles(d.juegos));
        if (b > 0) {
            // Books round up: 1030 sets in books of 25 make 42.
            const qint64 libros = (d.juegos + b - 1) / b;
            lineas.append(
                QStringLiteral("%1 en %2")
                    .arg(juegos, libros == 1 ? QStringLiteral("1 talonario")
                                             : QStringLiteral("%1 talonarios").arg(Miles(libros))));
        } else {
            lineas.append(juegos);
        }
    }
    const qint64 tapas = s.conTapas() ? s.tapasAntes(d.hojas) : 0;
    QString detalle = QStringLiteral("%1 por parte").arg(Miles(d.hojas));
    if (t.partes > 1)
        detalle += QStringLiteral(", %1 partes").arg(t.partes);
    if (tapas > 0)
        detalle += tapas == 1 ? QStringLiteral(", 1 tapa")
                              : QStringLiteral(", %1 tapas").arg(Miles(tapas));
    lineas.append(QStringLiteral("Hojas a la impresora: %1 (%2).").arg(Miles(s.total()), detalle));
    return lineas;
}

QString TextoHojaImpresa(const SecuenciaHojas& s, qint64 i) {
    // Places are shown from 1.
    const QString texto = QStringLiteral("Hoja %1 de %2").arg(Miles(i + 1), Miles(s.total()));
    const QString detalle = DetalleHoja(s, s.en(i));
    return detalle.isEmpty() ? texto : texto + QStringLiteral(" · ") + detalle;
}

QString DetalleHoja(const SecuenciaHojas& s, const HojaImpresa& h) {
    QString texto;
    if (h.clase == ClaseHoja::Tapa) {
        const DisposicionTalonario& d = s.disposicion;
        QStringList libros;
        // One cover sheet fronts a book on every stack, and only books whose cover prints are
        // named. Example, first book 1, 4 stacks, piles of 100, books of 25: "Tapas de los
        // talonarios 1, 5, 9 y 13".
        for (qint32 j = 0; j < d.montones; ++j)
            if (const qint64 g = d.juego(h.hoja, j); LibroPedido(s, g))
                libros.append(Miles(NumeroTalonario(s, g)));
        if (libros.size() <= 1)
            return QStringLiteral("Tapa del talonario %1").arg(libros.value(0));
        const QString ultimo = libros.takeLast();
        return QStringLiteral("Tapas de los talonarios %1 y %2")
            .arg(libros.join(QStringLiteral(", ")), ultimo);
    }
    // A job with one part gets no detail; a part without a legend is named by its number from 1.
    if (const QString leyenda = s.talonario.leyenda(h.parte); s.talonario.partes > 1)
        texto = leyenda.isEmpty() ? QStringLiteral("Parte %1").arg(h.parte + 1) : leyenda;
    return texto;
}
