#include "CorridaTirada.h"

#include "core/fallas/Fallas.h"
#include "core/puertos/Impresora.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>

namespace {
// The printer-state-reasons an operator is told of, in their words.
struct Motivo {
    const char* clave;
    const char* texto;
};
const Motivo kMotivos[] = {
    {"media-jam", "atasco de papel"},     {"media-empty", "sin papel"},
    {"media-needed", "sin papel"},        {"input-tray-missing", "falta la bandeja de papel"},
    {"door-open", "puerta abierta"},      {"cover-open", "puerta abierta"},
    {"interlock-open", "puerta abierta"}, {"toner-empty", "sin tóner"},
    {"marker-supply-empty", "sin tóner"}, {"toner-low", "poco tóner"},
    {"marker-supply-low", "poco tóner"},  {"output-area-full", "bandeja de salida llena"},
    {"offline", "sin conexión"},          {"connecting-to-device", "sin conexión"},
    {"timed-out", "sin conexión"},        {"shutdown", "sin conexión"},
};

// The log is written at most this often while sheets are only being
// confirmed (a part sent, a stop or an end write at once), ms.
constexpr qint64 kEscrituraConfirmadas = 1000;

QString NombreTrabajo(const QString& ruta) {
    const QString n =
        ruta.isEmpty() ? QStringLiteral("Trabajo sin nombre") : QFileInfo(ruta).fileName();
    return n.left(120);
}

} // namespace

std::optional<ParteEtiquetada> LeerEtiqueta(const QString& nombre, const QString& id) {
    static const QRegularExpression re(
        QStringLiteral(R"(\[velquira (\S+) parte (\d+): (\d+)\+(\d+)\])"));
    const auto m = re.match(nombre);
    if (!m.hasMatch() || m.captured(1) != id)
        return std::nullopt;
    return ParteEtiquetada{m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
}

qint32 HojasConfirmadas(qint32 hojas, int copias, bool intercaladas, int impresiones) {
    if (impresiones <= 0 || hojas <= 0)
        return 0;
    if (copias <= 1)
        return std::min<qint64>(hojas, impresiones);
    if (!intercaladas)
        return static_cast<qint32>(std::min<qint64>(hojas, impresiones / copias));
    const qint64 antes = qint64(copias - 1) * hojas; // the earlier copies come first
    return impresiones <= antes ? 0
                                : static_cast<qint32>(std::min<qint64>(hojas, impresiones - antes));
}

EstadoImpresora EstadoDeCola(const ColaPrensa& c) {
    EstadoImpresora e;
    if (!c.responde) {
        e.sinServidor = true;
        e.motivo = QStringLiteral("el servidor de impresión no responde");
        return e;
    }
    e.detenida = c.detenida;
    e.mensaje = c.mensaje;
    QStringList palabras;
    for (const QString& m : c.motivos)
        for (const Motivo& k : kMotivos)
            if (m == QLatin1String(k.clave) && !palabras.contains(QString::fromUtf8(k.texto)))
                palabras.append(QString::fromUtf8(k.texto));
    if (palabras.isEmpty() && c.detenida)
        palabras.append(QStringLiteral("impresora detenida"));
    e.motivo = palabras.join(QStringLiteral(", "));
    return e;
}

QString EtiquetaTirada(const QString& id) {
    return QStringLiteral("[velquira %1 parte ").arg(id);
}

bool EsParteDe(const TrabajoPrensa& t, const RegistroTirada& r, const QString& cola,
               qint32 primera) {
    // The server's clock may differ a little from this computer's.
    constexpr qint64 kHolguraReloj = 120;
    const auto e = LeerEtiqueta(t.nombre, r.id);
    if (!e || e->primera != primera)
        return false;
    if (!t.cola.isEmpty() && t.cola.compare(cola.section(u'/', 0, 0), Qt::CaseInsensitive) != 0)
        return false;
    return t.creado <= 0 || !r.inicio.isValid() ||
           t.creado >= r.inicio.toSecsSinceEpoch() - kHolguraReloj;
}

QString TituloParte(const QString& trabajo, const RegistroTirada& r, int numero, qint32 primera,
                    qint32 hojas) {
    const qint32 a = r.hojaEn(primera), b = r.hojaEn(primera + hojas - 1);
    return QStringLiteral("%1 hojas %2 %3%4: %5+%6]")
        .arg(NombreTrabajo(trabajo),
             a == b ? QString::number(a) : QStringLiteral("%1-%2").arg(a).arg(b),
             EtiquetaTirada(r.id))
        .arg(numero)
        .arg(primera)
        .arg(hojas);
}

CorridaTirada::CorridaTirada(const ::Trabajo& hoja, const std::vector<Cuadro>& cuadros,
                             const QString& ruta, const EntornoTirada& entorno,
                             RegistroTiradas& registro, Prensa* prensa,
                             InteraccionTirada& interaccion)
    : m_hoja(hoja), m_cuadros(cuadros), m_ruta(ruta), m_entorno(entorno), m_registro(registro),
      m_prensa(prensa), m_i(interaccion),
      m_matarTrasParte(qEnvironmentVariableIntValue("VELQUIRA_PRUEBA_MATAR_TRAS_PARTE")),
      m_matarTrasReserva(qEnvironmentVariableIsSet("VELQUIRA_PRUEBA_MATAR_TRAS_RESERVA")) {}

CorridaTirada::~CorridaTirada() = default;

ResultadoCorrida CorridaTirada::correr(Impresora& imp, const PedidoTirada& pedido,
                                       const Opciones& o) {
    ResultadoCorrida res;
    Veredictos veredictos{[this](VeredictoPapel papel) { return m_i.papel(papel); },
                          [this](const QStringList& fuera) { return m_i.fuera(fuera); },
                          [this](const QStringList& glifos) { return m_i.glifos(glifos); }};
    PedidoTirada conRango = pedido;
    // A resumed run's range boxes say the range of the run it goes on with.
    if (!o.reanudaDe.isEmpty() && !conRango.tirada.hojasRango)
        conRango.tirada.hojasRango = HojasDeTiradaOriginal(m_registro.leer(), o.reanudaDe);
    const PreparacionTirada p =
        PrepararTirada(m_hoja, m_cuadros, imp, conRango, m_entorno, veredictos);
    if (!p.lista)
        return res;
    RegistroTirada nuevo = NuevaTirada(m_hoja, m_cuadros, m_ruta, o.destino, o.pdf, p.tirada);
    nuevo.reanudaDe = o.reanudaDe;
    nuevo.reimprime = o.reimprime;
    if (const auto negada = reservarNumeros(nuevo, p.tirada, o)) {
        m_i.sinNumeros(*negada);
        return res;
    }
    m_pdf = o.pdf;
    m_nota = std::make_unique<AnotacionTirada>(m_registro, std::move(nuevo), m_cuadros, p.tirada);
    const auto sinRegistro = m_nota->iniciar();
    if (sinRegistro && !m_i.sinRegistro(*sinRegistro)) {
        if (m_numeros) // nothing was sent: every number reserved goes back
            (void)m_numeros->terminar(m_nota->tirada(), m_pdf);
        return res;
    }
    res.empezada = true;
    m_imp = &imp;
    m_esperar = o.esperarPrensa;
    m_cola = o.pdf ? QString() : o.destino.section(u'/', 0, 0);
    m_porEntrega = p.tirada.hojasPorEntrega;
    m_hojasTirada = p.tirada.hojas.value_or(0);
    m_i.empieza(m_nota->tirada());
    if (!HojasDeTirada(p.tirada, m_hojasTirada)) {
        acabar(EstadoTirada::Fallida, QStringLiteral("No hay hojas que imprimir."));
    } else {
        for (;;) {
            const RegistroTirada& r = m_nota->tirada();
            if (!r.restantes()) { // the printer confirmed the last sheet as it stopped
                acabar(EstadoTirada::Completa);
                break;
            }
            Tirada tramo = p.tirada;
            tramo.rango = *r.restantes();
            m_base = r.confirmadas;
            m_tramoDesde = tramo.rango.desde;
            m_vivas.clear();
            m_cancelada = m_detenida = m_cortadaAlDibujar = m_reenviar = false;
            const FinTirada fin =
                ImprimirHojas(m_cuadros, imp, tramo, this, m_entorno.politica, nullptr, this);
            if (fin == FinTirada::Terminada) {
                if (!siguiendo()) {
                    acabar(r.partes.empty() ? EstadoTirada::Completa : EstadoTirada::Enviada);
                    break;
                }
                if (esperarA([&] { return confirmadas() >= m_nota->tirada().total(); })) {
                    m_nota->confirmar(confirmadas());
                    anotarNumeros();
                    acabar(EstadoTirada::Completa);
                    break;
                }
            } else if (fin == FinTirada::Cancelada && !m_reenviar) {
                m_cancelada = m_cortadaAlDibujar = true;
            } else if (fin == FinTirada::Abandonada || fin == FinTirada::SinHojas) {
                if (m_falla.isEmpty())
                    m_falla = fin == FinTirada::SinHojas
                                  ? QStringLiteral("No hay hojas que imprimir.")
                                  : QStringLiteral("la impresión se abandonó");
            }
            if (m_reenviar && !m_cancelada && m_falla.isEmpty()) {
                // The operator did not cancel after all, but a part had
                // stopped as it printed: the rest goes anew.
                m_reenviar = false;
                retirarPartes();
                continue;
            }
            m_reenviar = false;
            if (m_detenida && !m_cancelada && m_falla.isEmpty() && esperarVuelta())
                continue;
            break;
        }
        if (m_nota->tirada().estado == EstadoTirada::SinTerminar ||
            m_nota->tirada().estado == EstadoTirada::Detenida) {
            retirarPartes();
            if (m_cancelada)
                acabar(EstadoTirada::Cancelada);
            else
                acabar(EstadoTirada::Fallida, m_falla);
        }
    }
    res.registro = m_nota->tirada();
    res.errorRegistro = sinRegistro ? std::nullopt : m_nota->error();
    return res;
}

std::optional<QString> CorridaTirada::reservarNumeros(const RegistroTirada& r, const Tirada& t,
                                                      const Opciones& o) {
    // A test sheet checks where the boxes land, on plain paper: its numbers
    // are those the run will print, so it holds none of them.
    if (o.serieLibro.isEmpty() || t.unaHoja)
        return std::nullopt;
    if (!o.libro)
        return QStringLiteral("El trabajo numera la serie %1 del registro de numeración, que no "
                              "está disponible: no se imprime nada.")
            .arg(o.serieLibro);
    m_numeros = std::make_unique<NumerosCorrida>(*o.libro, m_cuadros, t);
    // The run it goes on with, as the log has it (brought up to what the
    // printer confirmed before this run was begun).
    std::optional<RegistroTiradas::Lectura> log;
    const auto leido = [&]() -> const RegistroTiradas::Lectura& {
        if (!log) // read once, and only when needed
            log = m_registro.leer();
        return *log;
    };
    const std::optional<RegistroTirada> reanudada =
        r.reanudaDe.isEmpty() ? std::nullopt : TiradaConId(leido(), r.reanudaDe);
    // Asked only of a reservation that may be a dead run's. A log not read
    // whole may lack any run: none is taken for dead then.
    const auto conocida = [&](const QString& id) {
        const RegistroTiradas::Lectura& l = leido();
        return l.ilegible || !l.avisos.isEmpty() || TiradaConId(l, id).has_value();
    };
    auto negada = m_numeros->reservar(r, o.serieLibro, reanudada ? &*reanudada : nullptr, conocida);
    if (!negada && m_matarTrasReserva)
        ::raise(SIGKILL); // a test hook: killed before the run log hears of the run
    if (negada)
        m_numeros.reset();
    return negada;
}

// A ledger that could not note sheets is asked again with the next ones. A
// run that follows its printer sends nothing more meanwhile (esperarA); one
// that does not goes on, and its end says what is missing.
void CorridaTirada::anotarNumeros() {
    if (m_numeros)
        m_sinLibro = m_numeros->anotar(m_nota->tirada(), m_pdf);
}

EstadoImpresora CorridaTirada::estadoCon(const ColaPrensa& cola) const {
    EstadoImpresora e = EstadoDeCola(cola);
    if (m_sinLibro) {
        e.detenida = true;
        e.motivo = QStringLiteral("el registro de numeración no responde");
        e.mensaje = m_sinLibro->section(u'\n', 0, 0).trimmed(); // the driver's first line
    }
    return e;
}

qint32 CorridaTirada::confirmadas() const {
    qint32 c = m_base;
    for (const ParteViva& v : m_vivas) {
        if (!v.completa)
            return v.parte.primera + HojasConfirmadas(v.parte.hojas, v.parte.copias,
                                                      v.parte.intercaladas, v.impresiones);
        c = v.parte.primera + v.parte.hojas;
    }
    return c;
}

bool CorridaTirada::antesDeParte(qint32 hojas) {
    const qint32 enviadas = m_base + hojas;
    const qint32 total = m_nota->tirada().total();
    m_parteHojas = m_porEntrega > 0 ? std::min(m_porEntrega, total - enviadas) : total - enviadas;
    if (siguiendo() &&
        !esperarA([&] { return enviadas + m_parteHojas - confirmadas() <= kHojasAdelante; }))
        return false;
    m_inicioParte = enviadas;
    m_imp->fijarTitulo(
        TituloParte(m_ruta, m_nota->tirada(), ++m_numeroParte, enviadas, m_parteHojas));
    return true;
}

void CorridaTirada::entregadas(qint32 hojas) {
    const qint32 enviadas = m_base + hojas;
    const auto t = m_imp->trabajoEnviado();
    if (!t) {
        m_nota->entregadas(enviadas); // a file: delivered is done
        anotarNumeros();
    } else if (t->id != m_ultimoTrabajo) {
        m_ultimoTrabajo = t->id;
        // A test hook: dies as the spooler has taken the part and the log
        // does not know it yet, the worst moment to be killed.
        if (m_matarTrasParte == m_numeroParte)
            ::raise(SIGKILL);
        const ParteTirada p{t->id,     m_inicioParte,   enviadas - m_inicioParte,
                            t->copias, t->intercaladas, false};
        m_vivas.push_back({p});
        m_nota->parteEnviada(enviadas, p);
        m_escrito.start();
    } else {
        // A part with nothing to print reached no queue: it is done.
        m_vivas.push_back({ParteTirada{0, m_inicioParte, enviadas - m_inicioParte}, true});
    }
    informar();
}

void CorridaTirada::terminada(FinTirada fin, qint32, const QString& falla) {
    // The failure policy told the operator already; the log keeps its words.
    if (fin == FinTirada::Abandonada && m_falla.isEmpty())
        m_falla = falla;
}

void CorridaTirada::actualizar(qint32 valor, const QString&) {
    const qint32 posicion = std::max(0, m_base + (valor - (m_tramoDesde - 1)));
    m_hojaActual = m_nota->tirada().hojaEn(posicion);
    m_indice = m_nota->tirada().desde - 1 + posicion;
    informar();
}

bool CorridaTirada::tomarCancelacion() {
    return cancelacionPedida();
}

bool CorridaTirada::cancelacionPedida() {
    if (!m_i.pideCancelar())
        return false;
    const std::vector<int> retenidas = retenerPartes();
    if (m_i.confirmarCancelacion()) {
        m_cancelada = true;
        return true;
    }
    soltarPartes(retenidas);
    return m_reenviar;
}

std::vector<int> CorridaTirada::retenerPartes() {
    std::vector<int> retenidas;
    const auto enCola = siguiendo() ? partesEnCola() : std::nullopt;
    if (!enCola)
        return retenidas;
    // Later parts first, so that the one being printed, stopped, lets no
    // other start.
    for (auto t = enCola->rbegin(); t != enCola->rend(); ++t) {
        if (t->estado != EstadoTrabajoPrensa::Pendiente &&
            t->estado != EstadoTrabajoPrensa::Imprimiendo)
            continue;
        if (t->estado == EstadoTrabajoPrensa::Imprimiendo)
            m_reenviar = true;
        if (m_prensa->retener(m_cola, t->id))
            retenidas.insert(retenidas.begin(), t->id);
    }
    return retenidas;
}

void CorridaTirada::soltarPartes(const std::vector<int>& retenidas) {
    // A part stopped as it printed would be printed again from its first
    // page once released: the run withdraws its parts instead and goes on
    // from the first sheet not confirmed (as after a stop).
    const auto enCola = partesEnCola();
    if (!enCola)
        m_reenviar = true;
    else
        for (const TrabajoPrensa& t : *enCola)
            if (t.impresiones > 0 && t.estado == EstadoTrabajoPrensa::Retenido)
                m_reenviar = true;
    if (m_reenviar)
        return;
    for (const int id : retenidas)
        if (!m_prensa->soltar(m_cola, id))
            m_reenviar = true; // left held it would never print
}

void CorridaTirada::informar() {
    const RegistroTirada& r = m_nota->tirada();
    m_i.avance({r.total(), r.enviadas, siguiendo() ? confirmadas() : r.confirmadas, m_hojaActual,
                m_indice, m_hojasTirada, siguiendo()});
}

void CorridaTirada::avisar(const EstadoImpresora& e) {
    if (e == m_estado)
        return;
    m_estado = e;
    m_i.impresora(e);
}

CorridaTirada::Vigilancia CorridaTirada::vigilar() {
    QList<int> ids;
    for (const ParteViva& v : m_vivas)
        if (!v.completa)
            ids.append(v.parte.id);
    QString fuera; // a part ended by somebody else
    if (!ids.isEmpty()) {
        const auto trabajos = m_prensa->trabajos(m_cola, ids);
        if (!trabajos) {
            avisar(EstadoDeCola(ColaPrensa{false}));
            return Vigilancia::SinServidor;
        }
        for (ParteViva& v : m_vivas) {
            if (v.completa)
                continue;
            const auto it =
                std::find_if(trabajos->begin(), trabajos->end(),
                             [&](const TrabajoPrensa& t) { return t.id == v.parte.id; });
            const QString hojas =
                TextoHojas(m_nota->tirada().hojaEn(v.parte.primera),
                           m_nota->tirada().hojaEn(v.parte.primera + v.parte.hojas - 1));
            // A server set up anew may give the id to another job.
            if (it == trabajos->end() ||
                !EsParteDe(*it, m_nota->tirada(), m_cola, v.parte.primera)) {
                fuera = QStringLiteral("el servidor de impresión ya no tiene el trabajo Nº %1 "
                                       "(hojas %2)")
                            .arg(v.parte.id)
                            .arg(hojas);
                break;
            }
            // After the server was away, a job it was printing may have
            // started again from its first page while its count went on: the
            // count known before stands until the part is withdrawn.
            if (!m_trasCorte)
                v.impresiones = std::max(0, it->impresiones);
            if (it->estado == EstadoTrabajoPrensa::Completado) {
                v.completa = true;
                continue;
            }
            if (it->estado == EstadoTrabajoPrensa::Cancelado ||
                it->estado == EstadoTrabajoPrensa::Abortado) {
                fuera = it->estado == EstadoTrabajoPrensa::Cancelado
                            ? QStringLiteral("el trabajo Nº %1 (hojas %2) se canceló fuera "
                                             "del programa")
                                  .arg(v.parte.id)
                                  .arg(hojas)
                            : QStringLiteral("la impresora anuló el trabajo Nº %1 (hojas %2)")
                                  .arg(v.parte.id)
                                  .arg(hojas);
                v.completa = false;
                v.parte.retirada = true;
            }
            break; // the parts behind it have not started
        }
    }
    // The server starts the next part as soon as one is cancelled: the rest
    // are held at once, and what they printed is counted as they are withdrawn.
    if (!fuera.isEmpty())
        retenerPartes();
    const ColaPrensa cola = m_prensa->cola(m_cola);
    const qint32 c = confirmadas();
    if (c != m_nota->tirada().confirmadas &&
        (!m_escrito.isValid() || m_escrito.elapsed() >= kEscrituraConfirmadas ||
         c >= m_nota->tirada().enviadas)) {
        m_nota->confirmar(c);
        m_escrito.start();
        anotarNumeros();
    } else if (m_sinLibro) {
        anotarNumeros(); // asked again (the ledger's side spaces the tries)
    }
    avisar(estadoCon(cola));
    informar();
    if (!fuera.isEmpty()) {
        m_falla = fuera;
        m_fallaDePrensa = true;
        return Vigilancia::Falla;
    }
    if (!cola.responde)
        return Vigilancia::SinServidor;
    if (!cola.existe) {
        m_falla = QStringLiteral("la impresora %1 no existe").arg(m_cola);
        m_fallaDePrensa = true;
        return Vigilancia::Falla;
    }
    if (!cola.aceptando && m_nota->tirada().enviadas < m_nota->tirada().total()) {
        m_falla = QStringLiteral("la impresora %1 no acepta trabajos").arg(m_cola);
        m_fallaDePrensa = true;
        return Vigilancia::Falla;
    }
    return cola.detenida ? Vigilancia::Detenida : Vigilancia::Bien;
}

bool CorridaTirada::esperarA(const std::function<bool()>& listo) {
    for (;;) {
        if (cancelacionPedida())
            return false;
        const Vigilancia v = vigilar();
        // A server that went away and came back (cupsd restarted) starts a
        // part it was printing again from its first page: the run takes it
        // as a stop, withdraws what was not finished and goes on from the
        // first sheet not confirmed.
        if (m_trasCorte && v != Vigilancia::SinServidor && v != Vigilancia::Falla) {
            m_detenida = true; // retirarPartes names the sheets that may repeat
            return false;
        }
        switch (v) {
        case Vigilancia::Detenida:
            m_detenida = true;
            return false;
        case Vigilancia::Falla:
            return false;
        case Vigilancia::Bien:
            // Without the ledger no further part is sent, nor does the run
            // end: the printer finishes what it holds (withdrawn mid-page a
            // sheet could come out twice), and the run goes on once the
            // ledger has what the printer confirmed.
            if (!m_sinLibro && listo())
                return true;
            break;
        case Vigilancia::SinServidor:
            // Nothing is sent, nothing withdrawn: the server may come back.
            m_trasCorte = true;
            break;
        }
        m_i.esperar(kIntervaloPrensa);
    }
}

bool CorridaTirada::esperarVuelta() {
    retirarPartes();
    const RegistroTirada& r = m_nota->tirada();
    m_nota->terminar(EstadoTirada::Detenida, r.hojaEn(std::min(r.confirmadas, r.total() - 1)),
                     m_estado.motivo.isEmpty() ? QStringLiteral("impresora detenida")
                                               : m_estado.motivo);
    m_i.detenidaEn(r.hojaFin);
    for (;;) {
        if (cancelacionPedida() && m_cancelada)
            return false;
        const ColaPrensa cola = m_prensa->cola(m_cola);
        if (m_sinLibro)
            anotarNumeros(); // the ledger is asked again at each look
        avisar(estadoCon(cola));
        if (cola.responde && !cola.existe) {
            m_falla = QStringLiteral("la impresora %1 no existe").arg(m_cola);
            m_fallaDePrensa = true;
            return false;
        }
        if (cola.responde && !cola.detenida && !m_sinLibro) {
            m_nota->reanudar();
            return true;
        }
        m_i.esperar(kIntervaloPrensa);
    }
}

std::optional<std::vector<TrabajoPrensa>> CorridaTirada::partesEnCola() {
    QList<int> ids;
    for (const ParteViva& v : m_vivas)
        if (!v.completa && v.parte.id > 0)
            ids.append(v.parte.id);
    if (ids.isEmpty())
        return std::vector<TrabajoPrensa>{};
    auto trabajos = m_prensa->trabajos(m_cola, ids);
    if (trabajos)
        std::erase_if(*trabajos, [&](const TrabajoPrensa& t) {
            const auto v = std::find_if(m_vivas.begin(), m_vivas.end(),
                                        [&](const ParteViva& p) { return p.parte.id == t.id; });
            return v == m_vivas.end() || !EsParteDe(t, m_nota->tirada(), m_cola, v->parte.primera);
        });
    return trabajos;
}

void CorridaTirada::retirarPartes() {
    if (!m_prensa || m_vivas.empty())
        return;
    // Only jobs that are the run's parts are touched (see EsParteDe); later
    // parts first, since withdrawing the one being printed lets the server
    // start the next at once.
    const auto enCola = partesEnCola();
    for (auto v = m_vivas.rbegin(); v != m_vivas.rend(); ++v) {
        if (v->completa || v->parte.id <= 0 || v->parte.retirada)
            continue;
        const bool nuestro =
            enCola && std::any_of(enCola->begin(), enCola->end(),
                                  [&](const TrabajoPrensa& t) { return t.id == v->parte.id; });
        if (!enCola || (nuestro && !m_prensa->cancelar(m_cola, v->parte.id)))
            m_noRetirados.prepend(QString::number(v->parte.id));
    }
    // What the printer had printed of them when they were withdrawn (after
    // the server was away, what it said before: see vigilar).
    const auto trabajos = partesEnCola();
    if (trabajos && m_trasCorte)
        avisarRepetidas(*trabajos);
    else if (trabajos) {
        for (ParteViva& v : m_vivas)
            for (const TrabajoPrensa& t : *trabajos)
                if (t.id == v.parte.id && !v.completa) {
                    v.impresiones = std::max(v.impresiones, t.impresiones);
                    v.completa = t.estado == EstadoTrabajoPrensa::Completado;
                }
    }
    anotarSueltas();
    // What is confirmed now is final for the parts withdrawn: it becomes the
    // base, so that nothing the printer reported is forgotten with them.
    m_base = confirmadas();
    m_vivas.clear();
    m_trasCorte = false;
    m_nota->confirmar(m_base);
    m_nota->retirar();
    anotarNumeros();
    informar();
}

void CorridaTirada::avisarRepetidas(const std::vector<TrabajoPrensa>& trabajos) {
    const auto v = std::find_if(m_vivas.begin(), m_vivas.end(),
                                [](const ParteViva& p) { return !p.completa; });
    if (v == m_vivas.end())
        return;
    const auto t = std::find_if(trabajos.begin(), trabajos.end(),
                                [&](const TrabajoPrensa& j) { return j.id == v->parte.id; });
    if (t == trabajos.end())
        return;
    // Back, the server printed the part again from its first page, its count
    // going on from what it had saved (at least what was seen, L): its first
    // F - L sheets at most came out again. And what it printed after L
    // without counting it goes again as the run goes on from L + 1: how much
    // no count tells.
    const ParteTirada& p = v->parte;
    const qint32 vistas = HojasConfirmadas(p.hojas, p.copias, p.intercaladas, v->impresiones);
    const qint32 todas = p.copias <= 1
                             ? t->impresiones
                             : HojasConfirmadas(p.hojas, p.copias, p.intercaladas, t->impresiones);
    if (todas <= 0 && vistas <= 0)
        return;
    const RegistroTirada& r = m_nota->tirada();
    const auto hoja = [&](qint32 i) { return r.hojaEn(p.primera + i); };
    const qint32 deNuevo = std::min(p.hojas, todas - vistas);
    QString repetidas =
        deNuevo > 0 ? QStringLiteral(" las hojas %1").arg(TextoHojas(hoja(0), hoja(deNuevo - 1)))
                    : QString();
    if (vistas < p.hojas)
        repetidas += QStringLiteral("%1, desde la hoja %2, las que imprimió sin contarlas antes "
                                    "del corte")
                         .arg(deNuevo > 0 ? QStringLiteral(" y") : QString())
                         .arg(hoja(vistas));
    if (repetidas.isEmpty())
        return;
    m_aviso = QStringLiteral("El servidor de impresión se reinició mientras la impresora "
                             "imprimía las hojas %1 y las volvió a empezar: pudieron salir dos "
                             "veces%2. Revise si hay hojas repetidas.")
                  .arg(TextoHojas(hoja(0), hoja(p.hojas - 1)), repetidas);
}

void CorridaTirada::anotarSueltas() {
    const RegistroTirada& r = m_nota->tirada();
    bool hueco = false;
    for (const ParteViva& v : m_vivas) {
        const qint32 n =
            HojasConfirmadas(v.parte.hojas, v.parte.copias, v.parte.intercaladas, v.impresiones);
        if (hueco && n > 0) {
            m_sueltas.append(
                TextoHojas(r.hojaEn(v.parte.primera), r.hojaEn(v.parte.primera + n - 1)));
            // Withdrawn mid-part: the sheet it was printing may reach the
            // paper after the server last counted (the printer is stopped
            // between the sheet and its count).
            if (n < v.parte.hojas && !v.completa)
                m_enCurso.append(QString::number(r.hojaEn(v.parte.primera + n)));
        }
        hueco = hueco || !v.completa;
    }
}

void CorridaTirada::acabar(EstadoTirada estado, const QString& motivo) {
    const RegistroTirada& r = m_nota->tirada();
    qint32 hoja = 0;
    if (m_cortadaAlDibujar)
        hoja = m_hojaActual;
    else if (r.confirmadas < r.total())
        hoja = r.hojaEn(r.confirmadas);
    m_nota->terminar(estado, hoja, motivo);
    if (m_numeros) {
        if (const auto error = m_numeros->terminar(m_nota->tirada(), m_pdf))
            m_aviso += (m_aviso.isEmpty() ? QString() : QStringLiteral("\n")) +
                       QStringLiteral("El registro de numeración no quedó al día con esta "
                                      "tirada: %1")
                           .arg(*error);
    }
    const QString texto = textoFin();
    m_i.termina(m_nota->tirada(), m_aviso.isEmpty() ? texto
                                  : texto.isEmpty() ? m_aviso
                                                    : texto + u'\n' + m_aviso);
}

QString CorridaTirada::textoFin() const {
    const RegistroTirada& r = m_nota->tirada();
    if (r.estado == EstadoTirada::Completa || r.estado == EstadoTirada::Enviada)
        return {};
    QString texto;
    if (r.partes.empty() || !m_prensa) {
        // Nothing went to a spooler, or nothing can be asked of it: what
        // was sent is all that can be said.
        const auto ultima = r.ultimaEnviada();
        if (r.estado == EstadoTirada::Cancelada)
            return ultima ? TextoCanceladaConEnviadas(r.hojaFin, r.primera(), *ultima)
                          : TextoCancelada(r.pdf);
        if (!ultima)
            return m_fallaDePrensa ? QStringLiteral("La impresión se detuvo: %1.").arg(r.falla)
                   : r.falla == QStringLiteral("No hay hojas que imprimir.") ? r.falla
                                                                             : QString();
        return QStringLiteral("La impresión se detuvo en la hoja %1. Se enviaron a la impresora "
                              "las hojas %2; las siguientes no se enviaron.")
            .arg(r.hojaFin)
            .arg(TextoHojas(r.primera(), *ultima));
    }
    texto = r.estado == EstadoTirada::Cancelada
                ? QStringLiteral("Tirada cancelada. ")
                : QStringLiteral("La impresión se detuvo en la hoja %1: %2. ")
                      .arg(r.hojaFin)
                      .arg(r.falla);
    const auto ultima = r.ultimaConfirmada();
    texto += ultima ? QStringLiteral("La impresora confirmó las hojas %1")
                          .arg(TextoHojas(r.primera(), *ultima))
                    : QStringLiteral("La impresora no confirmó ninguna hoja");
    if (r.confirmadas < r.total())
        texto += QStringLiteral("; se retiraron de la cola las hojas %1")
                     .arg(TextoHojas(r.hojaEn(r.confirmadas), r.hojaEn(r.total() - 1)));
    if (!m_sueltas.isEmpty())
        texto += QStringLiteral(", salvo las hojas %1, que la impresora imprimió antes de que se "
                                "retiraran (al continuar se imprimirán de nuevo: descártelas)")
                     .arg(m_sueltas.join(QStringLiteral(", ")));
    texto += u'.';
    if (!m_enCurso.isEmpty())
        texto += QStringLiteral(" %1 %2 se imprimía cuando se retiró su parte: si salió, "
                                "descártela también.")
                     .arg(m_enCurso.size() == 1 ? QStringLiteral("La hoja")
                                                : QStringLiteral("Cada una de las hojas"),
                          m_enCurso.join(QStringLiteral(", ")));
    if (!m_noRetirados.isEmpty())
        texto += QStringLiteral(" No se pudieron retirar de la cola los trabajos Nº %1: "
                                "retírelos desde la cola de la impresora.")
                     .arg(m_noRetirados.join(QStringLiteral(", ")));
    return texto;
}
