#include "core/registro/LibroTiradaSql.h"

#include "core/registro/Libro.h"

#include <QSysInfo>
#include <utility>

namespace {
// The numbers of series events that put them on paper (or on their way).
ConjuntoRangos Impresos(const std::vector<EventoLibro>& eventos) {
    ConjuntoRangos c;
    for (const EventoLibro& e : eventos)
        if (e.tipo == TipoEvento::Confirmado || e.tipo == TipoEvento::Reimpreso ||
            e.tipo == TipoEvento::Enviado)
            c.agregar(e.numeros);
    return c;
}
} // namespace

LibroTiradaSql::LibroTiradaSql(Libro& libro, QString puesto, QString operador)
    : m_libro(libro), m_puesto(std::move(puesto)), m_operador(std::move(operador)) {}

LibroTiradaSql::~LibroTiradaSql() = default;

std::unique_ptr<LibroTiradaSql> LibroTiradaSql::Abrir(const QString& ajuste,
                                                      const QString& carpetaDatos, QString& error) {
    auto libro = Libro::AbrirElegido(ajuste, carpetaDatos, error);
    if (!libro)
        return nullptr;
    auto r = std::make_unique<LibroTiradaSql>(*libro, QSysInfo::machineHostName(),
                                              qEnvironmentVariable("USER"));
    r->m_propio = std::move(libro);
    return r;
}

std::optional<QString> LibroTiradaSql::reservar(const PedidoLibroTirada& p) {
    m_p = p;
    if (!m_libro.serie(p.serie))
        return QStringLiteral("La serie %1 no está en el registro de numeración: no se imprime "
                              "nada.")
            .arg(p.serie);
    const ConjuntoRangos antes = Impresos(m_libro.eventos(p.serie));
    if (p.reimpresion) {
        // A reprint replaces sheets already printed; a number never printed
        // needs a run that reserves it.
        const ConjuntoRangos nunca = p.numeros.menos(antes);
        if (!nunca.vacio())
            return QStringLiteral("Los números %1 de la serie %2 no se imprimieron nunca: una "
                                  "reimpresión no los imprime por primera vez.")
                .arg(nunca.texto(), p.serie);
        return std::nullopt;
    }
    // What the run it goes on with printed is noted first, as that run's,
    // while those numbers are still its own.
    if (const ConjuntoRangos sinNotar = p.impresosAntes.menos(antes);
        !p.reanudaDe.isEmpty() && !sinNotar.vacio())
        for (const Rango& n : sinNotar.rangos()) {
            EventoLibro e;
            e.serie = p.serie;
            e.numeros = n;
            e.tirada = p.reanudaDe;
            e.tipo = TipoEvento::Confirmado;
            e.motivo = QStringLiteral("confirmado por la impresora; anotado al continuar");
            e.operador = m_operador;
            QString error;
            if (!m_libro.anotar(e, error))
                return error;
        }
    PedidoReserva r;
    r.serie = p.serie;
    r.tirada = p.tirada;
    r.puesto = m_puesto;
    r.operador = m_operador;
    r.huella = p.huella;
    QString error;
    if (!m_libro.reservarTirada(r, p.numeros, p.reanudaDe, error))
        return error;
    // A run that goes on with another: what that one printed stays printed.
    ConjuntoRangos impresos = antes;
    impresos.agregar(p.impresosAntes);
    m_anotados = p.numeros.comun(impresos);
    return std::nullopt;
}

std::optional<QString> LibroTiradaSql::impresos(const ConjuntoRangos& numeros, qint32 hojaDesde,
                                                qint32 hojaHasta, bool confirmados) {
    const ConjuntoRangos nuevos = numeros.menos(m_anotados);
    for (const Rango& r : nuevos.rangos()) {
        EventoLibro e;
        e.serie = m_p.serie;
        e.numeros = r;
        e.hojaDesde = hojaDesde;
        e.hojaHasta = hojaHasta;
        e.operador = m_operador;
        if (m_p.reimpresion) {
            e.tipo = TipoEvento::Reimpreso;
            e.motivo = QStringLiteral("reimpresión (tirada %1)").arg(m_p.tirada);
        } else {
            e.tirada = m_p.tirada;
            e.tipo = confirmados ? TipoEvento::Confirmado : TipoEvento::Enviado;
        }
        QString error;
        if (!m_libro.anotar(e, error))
            return error;
        m_anotados.agregar(r);
    }
    return std::nullopt;
}

std::optional<QString> LibroTiradaSql::liberar(const ConjuntoRangos& numeros) {
    const ConjuntoRangos libres = numeros.menos(m_anotados);
    QString error;
    if (m_p.reimpresion || libres.vacio() || m_libro.liberarTirada(m_p.tirada, libres, error))
        return std::nullopt;
    return error;
}
