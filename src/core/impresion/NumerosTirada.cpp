#include "core/impresion/NumerosTirada.h"

#include "core/fallas/Falla.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/Numeracion.h"

#include <algorithm>
#include <utility>

namespace {
// The sheets at places [desde, hasta) of run `r`, lowest first (a run in
// reverse order prints the last sheet first).
std::pair<qint32, qint32> Hojas(const RegistroTirada& r, qint32 desde, qint32 hasta) {
    const qint32 a = r.hojaEn(desde), b = r.hojaEn(hasta - 1);
    return {std::min(a, b), std::max(a, b)};
}

// The number box `i` prints on sheet k (from 0) of run `t`; nothing for a
// box of another kind, a cover, or a series that ended.
std::optional<qint64> Numero(const std::vector<Cuadro>& cuadros, size_t i, const Tirada& t,
                             qint32 k) {
    const Cuadro& c = cuadros[i];
    if (!c.EnUso || c.Tipo != TipoCuadro::Numero)
        return std::nullopt;
    if (t.secuencia)
        return NumeroEnHoja(cuadros, static_cast<int>(i), *t.secuencia, t.secuencia->en(k));
    return NumeroCuadroHoja(c, k);
}
} // namespace

ConjuntoRangos NumerosDeHojas(const std::vector<Cuadro>& cuadros, const Tirada& t,
                              const RegistroTirada& r, qint32 desde, qint32 hasta) {
    ConjuntoRangos numeros;
    // Box by box, numbers that follow each other gather into one range
    // before they reach the set: a run of 10^5 sheets is a few ranges.
    for (size_t i = 0; i < cuadros.size(); ++i) {
        Rango tramo;
        for (qint32 p = desde; p < hasta; ++p) {
            const auto n = Numero(cuadros, i, t, r.hojaEn(p) - 1);
            if (!n)
                continue;
            if (!tramo.vacio() && *n == tramo.hi + 1) {
                tramo.hi = *n;
            } else if (!tramo.vacio() && *n == tramo.lo - 1) {
                tramo.lo = *n;
            } else {
                numeros.agregar(tramo);
                tramo = {*n, *n};
            }
        }
        numeros.agregar(tramo);
    }
    return numeros;
}

std::optional<RangoHojas> HojasDeTiradaOriginal(const RegistroTiradas::Lectura& l,
                                                const QString& id) {
    std::optional<RegistroTirada> r = TiradaConId(l, id);
    // A log edited by hand could make a chain a loop: it is cut.
    for (int i = 0; r && !r->reanudaDe.isEmpty() && i < 1000; ++i) {
        auto anterior = TiradaConId(l, r->reanudaDe);
        if (!anterior)
            break;
        r = std::move(anterior);
    }
    if (!r)
        return std::nullopt;
    return RangoHojas{r->desde, r->hasta};
}

NumerosCorrida::NumerosCorrida(LibroTirada& libro, const std::vector<Cuadro>& cuadros,
                               Tirada tirada)
    : m_libro(libro), m_cuadros(cuadros), m_tirada(std::move(tirada)) {}

std::optional<QString> NumerosCorrida::reservar(const RegistroTirada& r, const QString& serie,
                                                const RegistroTirada* reanudada,
                                                std::function<bool(const QString&)> conocida) {
    PedidoLibroTirada p;
    p.conocida = std::move(conocida);
    p.serie = serie;
    p.tirada = r.id;
    p.reanudaDe = r.reanudaDe;
    p.huella = r.huella;
    p.reimpresion = !r.reimprime.isEmpty();
    try {
        p.numeros = NumerosDeHojas(m_cuadros, m_tirada, r, 0, r.total());
        if (reanudada && reanudada->id == r.reanudaDe)
            p.impresosAntes =
                NumerosDeHojas(m_cuadros, m_tirada, *reanudada, 0,
                               std::clamp(reanudada->confirmadas, 0, reanudada->total()));
    } catch (const Falla& f) { // a series past the 64-bit numbers
        return f.descripcion;
    }
    if (p.numeros.vacio())
        return QStringLiteral("El trabajo está ligado a la serie %1 del registro de numeración, "
                              "pero la tirada no imprime ningún número: no se imprime nada.")
            .arg(serie);
    return m_libro.reservar(p);
}

std::optional<QString> NumerosCorrida::anotar(const RegistroTirada& r, bool archivo) {
    const qint32 hasta = std::min(r.confirmadas, r.total());
    if (hasta <= m_anotadas)
        return std::nullopt;
    const auto [primera, ultima] = Hojas(r, m_anotadas, hasta);
    const auto error = m_libro.impresos(NumerosDeHojas(m_cuadros, m_tirada, r, m_anotadas, hasta),
                                        primera, ultima, !archivo);
    if (!error)
        m_anotadas = hasta;
    return error;
}

std::optional<QString> NumerosCorrida::terminar(const RegistroTirada& r, bool archivo) {
    // Every step is tried even after one failed: what the ledger could not
    // take is kept for when it answers again (LibroTirada::cerrar).
    auto error = anotar(r, archivo);
    const qint32 total = r.total();
    const qint32 enviadas = std::clamp(r.enviadas, std::min(r.confirmadas, total), total);
    const qint32 confirmadas = std::min(r.confirmadas, total);
    if (enviadas > confirmadas) {
        const auto [primera, ultima] = Hojas(r, confirmadas, enviadas);
        const auto sinEnviar = m_libro.impresos(
            NumerosDeHojas(m_cuadros, m_tirada, r, confirmadas, enviadas), primera, ultima, false);
        error = error ? error : sinEnviar;
    }
    if (enviadas < total) {
        // A number also on a sheet that was handed over (another part of its
        // set) is not handed back.
        const ConjuntoRangos libres =
            NumerosDeHojas(m_cuadros, m_tirada, r, enviadas, total)
                .menos(NumerosDeHojas(m_cuadros, m_tirada, r, 0, enviadas));
        const auto sinLiberar = m_libro.liberar(libres);
        error = error ? error : sinLiberar;
    }
    // What the ledger could not take now waits on this workstation.
    const QString guardado = m_libro.cerrar();
    if (!error)
        return guardado.isEmpty() ? std::nullopt : std::optional(guardado);
    return guardado.isEmpty() ? *error : *error + u' ' + guardado;
}
