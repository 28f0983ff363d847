#include "core/registro/LibroTiradaSql.h"

#include "core/registro/Libro.h"
#include "core/registro/LibroPuesto.h"

#include <QDir>
#include <QSysInfo>
#include <utility>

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
    r->m_carpeta = carpetaDatos;
    return r;
}

namespace {
// The lock a living run of this machine holds on its id (see m_viva).
QString CerrojoTirada(const QString& tirada) {
    QString nombre = tirada;
    nombre.replace(u'/', u'_');
    return QDir::tempPath() + QStringLiteral("/velquira-tiradas/") + nombre +
           QStringLiteral(".lock");
}
} // namespace

// The reservation of `p`'s numbers held by a run of this workstation that
// its run log does not know, that printed nothing and that no living program
// holds (see PedidoLibroTirada::conocida); empty when there is none. Blocks
// reserved by hand are never such a run.
QString LibroTiradaSql::huerfana(const PedidoLibroTirada& p,
                                 const std::vector<EventoLibro>& eventos) {
    if (!p.conocida)
        return {};
    QStringList bloques;
    for (const BloquePuesto& b : Bloques(m_carpeta, m_libro.conexion().descripcion()))
        bloques << b.tirada;
    for (const ReservaLibro& r : m_libro.reservas(p.serie)) {
        if (r.puesto != m_puesto || r.estado != u"reservada" || p.conocida(r.tirada) ||
            r.tirada.startsWith(u"bloque-") || bloques.contains(r.tirada) ||
            p.numeros.comun(ConjuntoRangos{r.numeros}).vacio())
            continue;
        if (!ImpresosPor(eventos, r.tirada, false).vacio())
            continue;
        // A run still alive (in a program of another run log) holds its lock.
        QLockFile viva(CerrojoTirada(r.tirada));
        viva.setStaleLockTime(0); // however long a run has printed
        if (viva.tryLock(0))
            return r.tirada;
    }
    return {};
}

QStringList LibroTiradaSql::alDia() const {
    return m_propio ? m_propio->alDia() : QStringList();
}

std::optional<QString> LibroTiradaSql::reservar(const PedidoLibroTirada& p) {
    m_p = p;
    m_p.conocida = {}; // asked during the reservation only
    if (!m_libro.serie(p.serie))
        return QStringLiteral("La serie %1 no está en el registro de numeración: no se imprime "
                              "nada.")
            .arg(p.serie);
    bool leidos = false;
    const std::vector<EventoLibro> eventos = m_libro.eventos(p.serie, &leidos);
    const ConjuntoRangos antes = ImpresosPor(eventos, {}, false);
    if (!leidos)
        return QStringLiteral("No se pudieron leer los eventos de la serie %1 del registro de "
                              "numeración: no se imprime nada.")
            .arg(p.serie);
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
    QDir().mkpath(QDir::tempPath() + QStringLiteral("/velquira-tiradas"));
    m_viva = std::make_unique<QLockFile>(CerrojoTirada(p.tirada));
    m_viva->setStaleLockTime(0); // only a dead program's lock is stale
    (void)m_viva->tryLock(0);
    if (auto error = reservarNumeros(p, eventos))
        return error;
    // A run that goes on with another: what that one printed stays printed.
    ConjuntoRangos impresos = antes;
    impresos.agregar(p.impresosAntes);
    m_anotados = p.numeros.comun(impresos);
    return std::nullopt;
}

// The run's numbers reserved in one transaction. Those of a block this
// workstation reserved in advance pass from the block to the run, as a
// resumed run's pass from the run it goes on with; so do those of a run of
// this workstation that died before its record (huerfana).
std::optional<QString> LibroTiradaSql::reservarNumeros(const PedidoLibroTirada& p,
                                                       const std::vector<EventoLibro>& eventos) {
    PedidoReserva r;
    r.serie = p.serie;
    r.tirada = p.tirada;
    r.puesto = m_puesto;
    r.operador = m_operador;
    r.huella = p.huella;
    QString error;
    QString deBloque = p.reanudaDe;
    std::optional<BloquePuesto> bloque;
    if (p.reanudaDe.isEmpty())
        bloque =
            TomarDeBloque(m_carpeta, m_libro.conexion().descripcion(), p.serie, p.numeros, error);
    if (bloque)
        deBloque = bloque->tirada;
    else if (p.reanudaDe.isEmpty())
        deBloque = huerfana(p, eventos);
    if (m_libro.reservarTirada(r, p.numeros, deBloque, error))
        return std::nullopt;
    QString devuelto;
    if (bloque)
        DevolverABloque(m_carpeta, bloque->tirada, p.numeros, devuelto);
    return error;
}

// After a failed write: the ledger reached again and read, so that what did
// reach it (its answer lost on the way) is not noted twice.
std::optional<QString> LibroTiradaSql::releer() {
    if (!m_dudoso)
        return std::nullopt;
    if (m_intento.isValid() && m_intento.elapsed() < kReintento)
        return m_fallo;
    m_intento.start();
    if (!m_libro.conectado(m_fallo))
        return m_fallo;
    bool leidos = false;
    const auto eventos = m_libro.eventos(m_p.serie, &leidos);
    if (!leidos)
        return m_fallo =
                   QStringLiteral("no se pudieron leer los eventos de la serie %1").arg(m_p.serie);
    m_anotados.agregar(m_p.numeros.comun(ImpresosPor(eventos, m_p.tirada, m_p.reimpresion)));
    m_dudoso = false;
    return std::nullopt;
}

std::optional<QString> LibroTiradaSql::impresos(const ConjuntoRangos& numeros, qint32 hojaDesde,
                                                qint32 hojaHasta, bool confirmados) {
    (confirmados ? m_confirmados : m_enviados).agregar(numeros);
    if (auto error = releer())
        return error;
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
        if (!m_libro.anotar(e, error)) {
            m_dudoso = true;
            m_intento.start();
            return m_fallo = error;
        }
        m_anotados.agregar(r);
    }
    return std::nullopt;
}

std::optional<QString> LibroTiradaSql::liberar(const ConjuntoRangos& numeros) {
    if (m_p.reimpresion)
        return std::nullopt;
    m_libres.agregar(numeros);
    if (auto error = releer())
        return error;
    const ConjuntoRangos libres = m_libres.menos(m_anotados);
    QString error;
    if (libres.vacio() || m_libro.liberarTirada(m_p.tirada, libres, error)) {
        m_libres = {};
        return std::nullopt;
    }
    m_dudoso = true;
    m_intento.start();
    return m_fallo = error;
}

QString LibroTiradaSql::cerrar() {
    PendienteLibro p;
    p.registro = m_libro.conexion().descripcion();
    p.serie = m_p.serie;
    p.tirada = m_p.tirada;
    p.reimpresion = m_p.reimpresion;
    p.operador = m_operador;
    p.confirmados = m_confirmados.menos(m_anotados);
    p.enviados = m_enviados.menos(m_anotados).menos(p.confirmados);
    p.libres = m_libres.menos(m_anotados);
    if (p.vacio() || p.serie.isEmpty())
        return {};
    QString error;
    if (m_carpeta.isEmpty() || !GuardarPendiente(m_carpeta, p, error))
        return QStringLiteral("Lo que falta anotar no se pudo guardar en este puesto (%1): "
                              "confirmados %2, enviados %3, por devolver %4. Anótelo a mano.")
            .arg(error.isEmpty() ? QStringLiteral("no hay carpeta de datos") : error,
                 p.confirmados.texto(), p.enviados.texto(), p.libres.texto());
    m_confirmados = m_enviados = m_libres = {};
    return QStringLiteral("Lo que falta anotar (confirmados %1, enviados %2, por devolver %3) "
                          "quedó guardado en este puesto y se anotará cuando el registro vuelva "
                          "a responder.")
        .arg(p.confirmados.texto(), p.enviados.texto(), p.libres.texto());
}
