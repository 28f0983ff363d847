/*
 * Works out a job's next run and, for each live box, what it prints at the ends of this run and of
 * the next. CalcularContinuacionTirada first moves the number series on with CalcularContinuacion.
 * When the job uses books, it then builds this run's sheet sequence, counts its books and checks
 * the first-book limit. After that it applies ContinuarTirada to copies of the boxes and book
 * settings and builds the next run's sequence from them. Filas pairs each box with its ends:
 * number boxes from the Continuacion rows, every other box from Extremos over each run's sequence.
 */
#include "ContinuacionTirada.h"

#include "core/fallas/Falla.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/Limites.h"
#include "core/trabajo/Valores.h"

#include <algorithm>

namespace {

// The first and last sets (from 0) that stack j holds over the run; none
// when the run is too short to reach it. Within a pile a stack holds a run
// of consecutive sets, and a stack's sets grow from pile to pile, so its
// last set lies in one of the last two piles (every pile but the last is
// full).
std::optional<std::pair<qint64, qint64>> JuegosDeMonton(const DisposicionTalonario& d, qint32 j) {
    // An unstacked layout, a box with no stack (-1) or a layout with no piles gives no sets.
    if (!d.apilada || j < 0 || j >= d.montones || d.pilas() == 0)
        return std::nullopt;
    const auto tramo = [&](qint32 p) -> std::optional<std::pair<qint64, qint64>> {
        const qint64 a = d.inicioPila(p), h = d.hojasDePila(p);
        // Sets are laid out pile by pile, montones times the sheets before the pile, then stack by
        // stack within it; with 4 stacks, pile 1 starting at sheet 25 with 25 sheets, stack 2
        // holds sets 150 to 174.
        const qint64 desde = qint64{d.montones} * a + qint64{j} * h;
        if (h <= 0 || desde >= d.juegos)
            return std::nullopt;
        // A short run cuts the stack's last span at the run's last set.
        return std::pair{desde, std::min(desde + h - 1, d.juegos - 1)};
    };
    const auto primero = tramo(0);
    if (!primero)
        return std::nullopt;
    qint64 ultimo = primero->second;
    // Pile 0 is already in `primero`, so the scan starts at pile 1 at least and only looks at the
    // last two piles.
    for (qint32 p = std::max(1, d.pilas() - 2); p < d.pilas(); ++p)
        if (const auto t = tramo(p))
            ultimo = std::max(ultimo, t->second);
    return std::pair{primero->first, ultimo};
}

// What a box of books (not a number box) prints at the ends of run `s`.
ExtremosCuadro Extremos(const SecuenciaHojas& s, const std::vector<Cuadro>& cuadros, int slot) {
    const Cuadro& c = cuadros[static_cast<size_t>(slot)];
    const DisposicionTalonario& d = s.disposicion;
    ExtremosCuadro e;
    if (c.Tipo == TipoCuadro::Leyenda) {
        // value() gives a default part when the run has no parts.
        e.textoPrimero = s.talonario.leyenda(s.partes.value(0));
        e.textoUltimo = s.talonario.leyenda(s.partes.value(s.partes.size() - 1));
        return e;
    }
    if (EsCuadroDeTapa(c.Tipo) && !s.conTapas())
        return e; // no covers: a cover box prints nothing
    // A slot past the stack table counts as having no stack, which JuegosDeMonton turns into no
    // sets.
    const qint32 j = slot < static_cast<int>(d.montonDeCuadro.size())
                         ? d.montonDeCuadro[static_cast<size_t>(slot)]
                         : -1;
    const auto juegos = JuegosDeMonton(d, j);
    if (!juegos)
        return e;
    // The text is given only after the stack is found to hold sets, so a stack the run never
    // reaches prints no cover text either.
    if (c.Tipo == TipoCuadro::TapaTexto) {
        e.textoPrimero = e.textoUltimo = c.TextoIzq + c.TextoDer;
        return e;
    }
    const auto [g0, g1] = *juegos;
    // At least 1 so the modulo below never divides by zero when the job sets no sets per book.
    const qint64 b = std::max<qint64>(s.talonario.juegosPorTalonario, 1);
    const auto numero = [&](qint64 g) { return static_cast<qint64>(d.inicio) + g * d.paso; };
    // The book's last set, kept inside the run: with 50 sets a book, set 73 gives 99, or 79 when
    // the run has 80 sets.
    const auto ultimoDelLibro = [&](qint64 g) { return std::min(g - g % b + b - 1, d.juegos - 1); };
    switch (c.Tipo) {
    case TipoCuadro::NumeroTalonario:
    case TipoCuadro::TapaTalonario:
        e.primero = NumeroTalonario(s, g0);
        e.ultimo = NumeroTalonario(s, g1);
        break;
    case TipoCuadro::TapaDesde:
        // The book's first set: with 50 sets a book, sets 73 and 120 give 50 and 100, printed as
        // inicio plus that many steps.
        e.primero = numero(g0 - g0 % b);
        e.ultimo = numero(g1 - g1 % b);
        break;
    case TipoCuadro::TapaHasta:
        e.primero = numero(ultimoDelLibro(g0));
        e.ultimo = numero(ultimoDelLibro(g1));
        break;
    default:
        break;
    }
    return e;
}

// The run of the job, or why there is none.
std::optional<SecuenciaHojas> Secuencia(const Talonario& t, const std::vector<Cuadro>& cuadros,
                                        QString& error) {
    PreparacionSecuencia p;
    try {
        // A Falla thrown while preparing joins the preparation's errors, so it is reported like
        // any other.
        p = PrepararSecuencia(t, cuadros);
    } catch (const Falla& f) {
        p.errores.append(f.descripcion);
    }
    if (p.valida())
        return p.secuencia;
    // Only the first reason is reported.
    error = QStringLiteral("No se puede continuar la numeración: %1").arg(p.errores.first());
    return std::nullopt;
}

void Filas(ContinuacionTirada& k, const std::vector<Cuadro>& cuadros,
           const std::optional<SecuenciaHojas>& esta, const std::vector<Cuadro>& siguientes,
           const std::optional<SecuenciaHojas>& siguiente) {
    for (size_t i = 0; i < cuadros.size(); ++i) {
        if (!cuadros[i].EnUso)
            continue;
        FilaTirada f;
        f.cuadro = static_cast<int>(i);
        if (cuadros[i].Tipo == TipoCuadro::Numero) {
            const auto& filas = k.numeros.filas;
            const auto n = std::find_if(filas.begin(), filas.end(), [&](const FilaContinuacion& x) {
                return x.cuadro == f.cuadro;
            });
            // A number box with no row in the continuation gets no row here either.
            if (n == filas.end())
                continue;
            f.esta = {n->primero, n->ultimo, {}, {}};
            f.siguiente = {n->siguientePrimero, n->siguienteUltimo, {}, {}};
        } else {
            if (esta)
                f.esta = Extremos(*esta, cuadros, f.cuadro);
            if (siguiente)
                f.siguiente = Extremos(*siguiente, siguientes, f.cuadro);
        }
        k.filas.append(f);
    }
}

} // namespace

ContinuacionTirada CalcularContinuacionTirada(const Talonario& t,
                                              const std::vector<Cuadro>& cuadros,
                                              const QLocale& idioma) {
    ContinuacionTirada k;
    // The number series move first; if they cannot, nothing else is worked out.
    k.numeros = CalcularContinuacion(cuadros, idioma);
    if (!k.numeros.error.isEmpty()) {
        k.error = k.numeros.error;
        return k;
    }
    std::optional<SecuenciaHojas> esta, siguiente;
    // Copies, so the caller's boxes and settings stay as they are; without books the sequences
    // stay empty and boxes other than number boxes get empty ends.
    std::vector<Cuadro> siguientes = cuadros;
    Talonario ts = t;
    if (UsaTalonarios(t, cuadros)) {
        esta = Secuencia(t, cuadros, k.error);
        if (!esta)
            return k;
        const qint64 b = t.juegosPorTalonario;
        // Rounded up: 101 sets with 50 a book make 3 books, the short last one included.
        k.talonarios = b > 0 ? (esta->disposicion.juegos + b - 1) / b : 0;
        if (t.primerTalonario + k.talonarios > kMaxPrimerTalonario) {
            k.error = QStringLiteral("No se puede continuar la numeración: el primer talonario "
                                     "llegaría al %1, y no pasa de %2.")
                          .arg(FormatoMiles(t.primerTalonario + k.talonarios, idioma),
                               FormatoMiles(kMaxPrimerTalonario, idioma));
            return k;
        }
        // The same step the caller uses to move the job on, applied here only to the copies.
        ContinuarTirada(k, siguientes, ts);
        siguiente = Secuencia(ts, siguientes, k.error);
        if (!siguiente)
            return k;
    }
    Filas(k, cuadros, esta, siguientes, siguiente);
    return k;
}

void ContinuarTirada(const ContinuacionTirada& k, std::vector<Cuadro>& cuadros, Talonario& t) {
    // Ties are looked up in the boxes as they were, since once the number boxes have moved an
    // untied box no longer starts at its number box's Inicio.
    const std::vector<Cuadro> antes = cuadros;
    for (const FilaContinuacion& f : k.numeros.filas)
        Continuar(cuadros[static_cast<size_t>(f.cuadro)], f, k.numeros);
    // A ticket's box keeps starting where its number box starts: an untied
    // one still finds its ticket by that next time.
    // A tied box needs nothing of its own numbers.
    for (size_t i = 0; i < cuadros.size(); ++i) {
        if (!antes[i].EnUso || antes[i].Tipo == TipoCuadro::Numero || antes[i].Boleto > 0)
            continue;
        if (const int n = BoletoDeCuadro(antes, static_cast<int>(i)); n >= 0) {
            const size_t b = static_cast<size_t>(n);
            // The untied box follows its number box's shift: a number box moving from 1 to 51
            // gives 50, so a Fin of 100 becomes 150, kept within the series limits.
            const double d = cuadros[b].Inicio - antes[b].Inicio;
            cuadros[i].Inicio = cuadros[b].Inicio;
            cuadros[i].Fin = std::clamp(cuadros[i].Fin + d, -kMaxNumeroSerie, kMaxNumeroSerie);
        }
    }
    // Without books `talonarios` is 0 and the first book number stays.
    t.primerTalonario += static_cast<qint32>(k.talonarios);
}
