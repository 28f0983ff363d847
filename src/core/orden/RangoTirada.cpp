/*
 * Finds the first and last number that a range box's series prints over a span of sheets and turns
 * range boxes into fixed texts. ExtremosSerie gathers every live number box of the named box's
 * series and keeps the lowest and highest number they print. It reads them either by walking each
 * sheet of a sequence, or from each box's own series ends when there is no sequence or the run is
 * whole and unstacked. CuadrosConRango rewrites each range box of a copy as a Texto box holding
 * that text. MuestraRango does the same for the editor over the whole run. A Falla from the
 * numbering leaves the text empty.
 */
#include "RangoTirada.h"

#include "core/fallas/Falla.h"
#include "core/trabajo/Numeracion.h"

#include <algorithm>

bool MismaSerie(const Cuadro& a, const Cuadro& b) {
    // The direction test keeps an ascending and a descending box apart even when their texts and
    // digits match.
    return a.TextoIzq == b.TextoIzq && a.TextoDer == b.TextoDer && a.Cifras == b.Cifras &&
           a.Control == b.Control && (a.Inicio <= a.Fin) == (b.Inicio <= b.Fin);
}

namespace {
// The live number boxes of `numero`'s series, `numero` among them.
std::vector<int> BoxesDeSerie(const std::vector<Cuadro>& cuadros, int numero) {
    std::vector<int> serie;
    const Cuadro& n = cuadros[static_cast<size_t>(numero)];
    for (size_t i = 0; i < cuadros.size(); ++i)
        if (cuadros[i].EnUso && cuadros[i].Tipo == TipoCuadro::Numero && MismaSerie(cuadros[i], n))
            serie.push_back(static_cast<int>(i));
    return serie;
}

// Running lowest and highest; empty values are skipped and both stay empty until the first number
// arrives.
struct Extremos {
    std::optional<qint64> bajo, alto;
    void agregar(std::optional<qint64> v) {
        if (!v)
            return;
        bajo = bajo ? std::min(*bajo, *v) : *v;
        alto = alto ? std::max(*alto, *v) : *v;
    }
};

// Each box its own series: sheet k prints its k-th number while it lasts,
// so a box's numbers on the sheets lie at their two ends.
void SinSecuencia(const Cuadro& c, qint32 desde, qint32 hasta, Extremos& e) {
    const qint64 copias = CopiasCuadro(c);
    // Sheets past the box's copies print none of it: with 30 copies, sheets 1 to 50 look at sheets
    // 1 and 30, and sheets 40 to 50 add nothing.
    const qint64 ultima = std::min<qint64>(hasta, copias);
    if (desde > ultima)
        return;
    e.agregar(NumeroCuadroHoja(c, desde - 1));
    // Sheets are counted from 1 here and from 0 in NumeroCuadroHoja.
    e.agregar(NumeroCuadroHoja(c, static_cast<qint32>(ultima - 1)));
}
} // namespace

std::optional<std::pair<qint64, qint64>> ExtremosSerie(const std::vector<Cuadro>& cuadros,
                                                       int numero, const SecuenciaHojas* s,
                                                       qint32 desde, qint32 hasta) {
    Extremos e;
    const std::vector<int> serie = BoxesDeSerie(cuadros, numero);
    desde = std::max(desde, 1);
    // The whole run of a job without books or piles prints each box's own
    // series on every sheet of each part: no place needs a look.
    const bool entera = s && !s->disposicion.apilada && !s->seleccion && desde == 1 &&
                        hasta >= s->total() && !s->partes.isEmpty();
    if (!s || entera) {
        // In a whole run each box's series is read up to the layout's sheet count rather than up
        // to `hasta`.
        const qint32 ultima = s ? s->disposicion.hojas : hasta;
        for (const int i : serie)
            SinSecuencia(cuadros[static_cast<size_t>(i)], desde, ultima, e);
    } else {
        // Never past the sequence's last place; each place is looked at, so the cost grows with
        // the span.
        hasta = static_cast<qint32>(std::min<qint64>(hasta, s->total()));
        for (qint32 k = desde - 1; k < hasta; ++k) {
            const HojaImpresa h = s->en(k);
            for (const int i : serie)
                e.agregar(NumeroEnHoja(cuadros, i, *s, h));
        }
    }
    if (!e.bajo)
        return std::nullopt;
    const Cuadro& n = cuadros[static_cast<size_t>(numero)];
    // For a descending series the pair is turned round: boxes printing 50 down to 1 give (50, 1).
    if (n.Inicio > n.Fin)
        return std::pair{*e.alto, *e.bajo};
    return std::pair{*e.bajo, *e.alto};
}

namespace {
QString NumeroSolo(const Cuadro& numero, qint64 valor) {
    const QString cifras = FormatearNumero(valor, numero.Cifras);
    const auto control = ControlDeNumero(numero, cifras);
    // With no check digit, or an empty one, the digits stand alone, without the separator.
    if (!control || control->isEmpty())
        return cifras;
    return cifras + numero.Control.separador + *control;
}

bool ConRango(const std::vector<Cuadro>& cuadros) {
    return std::any_of(cuadros.begin(), cuadros.end(),
                       [](const Cuadro& c) { return c.EnUso && c.Tipo == TipoCuadro::Rango; });
}

// Range box `slot`'s text for sheets `desde` to `hasta`; empty when it has none.
QString TextoDeRango(const std::vector<Cuadro>& cuadros, int slot, const SecuenciaHojas* s,
                     qint32 desde, qint32 hasta) {
    const int numero = BoletoDeCuadro(cuadros, slot);
    // A range box tied to no number box prints an empty text.
    if (numero < 0)
        return {};
    try {
        const auto extremos = ExtremosSerie(cuadros, numero, s, desde, hasta);
        if (!extremos)
            return {};
        return TextoRango(cuadros[static_cast<size_t>(slot)], cuadros[static_cast<size_t>(numero)],
                          extremos->first, extremos->second);
    } catch (const Falla&) {
        return {}; // a series that cannot be numbered: its own box reports it
    }
}
} // namespace

QString TextoRango(const Cuadro& rango, const Cuadro& numero, qint64 primero, qint64 ultimo) {
    return rango.TextoIzq + NumeroSolo(numero, primero) + rango.TextoDer +
           NumeroSolo(numero, ultimo);
}

std::optional<std::vector<Cuadro>> CuadrosConRango(const std::vector<Cuadro>& cuadros,
                                                   const SecuenciaHojas* s, qint32 desde,
                                                   qint32 hasta) {
    if (!ConRango(cuadros))
        return std::nullopt;
    std::vector<Cuadro> con = cuadros;
    for (size_t i = 0; i < con.size(); ++i) {
        Cuadro& c = con[i];
        if (!c.EnUso || c.Tipo != TipoCuadro::Rango)
            continue;
        // The text is built from the unchanged boxes, so this range box's own TextoIzq and
        // TextoDer are still read before they are overwritten.
        c.TextoIzq = TextoDeRango(cuadros, static_cast<int>(i), s, desde, hasta);
        c.TextoDer.clear();
        // Made a plain text box, it prints the same text on every sheet and is not looked at as a
        // range again.
        c.Tipo = TipoCuadro::Texto;
    }
    return con;
}

QString MuestraRango(const std::vector<Cuadro>& cuadros, int slot) {
    qint32 hojas = 0;
    try {
        // A job whose length cannot be worked out shows an empty range.
        hojas = LongitudTirada(cuadros);
    } catch (const Falla&) {
        return {};
    }
    // With no sequence each number box's own series is used, over sheets 1 to the run's length.
    return TextoDeRango(cuadros, slot, nullptr, 1, hojas);
}
