/*
 * Backs the run-verification window. The constructor lists the runs to choose from. Preparar()
 * picks the sheets and builds a VerificacionTirada. Leer() feeds it the files and then the scanner
 * batch. Terminar() turns the reading into the account, its problems and, for a job bound to a
 * ledger series, events noted in the ledger. The calls must come in that order. Decidir() then
 * records one ledger event per mismatch through the ledger opened lazily by anotarVerificacion().
 * m_decisiones stays index-aligned with m_problemas, so a problem's decision and its number are
 * looked up by the same index.
 */
#include "VerificarTirada.h"

#include "core/historial/RegistroTiradas.h"
#include "core/puertos/Escaner.h"
#include "core/puertos/Mensajes.h"
#include "core/registro/Libro.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

const QString VerificarTirada::kTitulo = QStringLiteral("Verificar tirada");

VerificarTirada::VerificarTirada(TrabajoAVerificar trabajo, LectoresEscaneo lectores,
                                 Mensajes& mensajes, const QString& carpetaTiradas,
                                 QString operador)
    : m_trabajo(std::move(trabajo)), m_lectores(std::move(lectores)), m_mensajes(mensajes),
      m_carpetaTiradas(carpetaTiradas), m_operador(std::move(operador)) {
    // Runs in the body, after m_trabajo has been initialised, because the option texts read the
    // job's sheet count and path.
    cargarTiradas(carpetaTiradas);
}

VerificarTirada::~VerificarTirada() = default;

void VerificarTirada::cargarTiradas(const QString& carpeta) {
    // The whole job is always option 0, with an empty id, so the default m_elegida of 0 is always
    // valid.
    m_tiradas = {
        {QString(), QStringLiteral("Todo el trabajo (hojas 1 a %1)").arg(m_trabajo.hojas)}};
    // With no log folder or no saved job path, only the whole job is offered.
    if (carpeta.isEmpty() || m_trabajo.ruta.isEmpty())
        return;
    for (const RegistroTirada& r : RegistroTiradas(carpeta).leer().tiradas) {
        // Skips runs of other jobs and runs for which TiradaAjena holds.
        if (!DelTrabajo(r, m_trabajo.ruta) || TiradaAjena(m_trabajo, r))
            continue;
        m_tiradas.append(
            {r.id, QStringLiteral("%1: hojas %2 a %3, %4")
                       .arg(r.inicio.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                       .arg(r.desde)
                       .arg(r.hasta)
                       .arg(QDir::toNativeSeparators(r.destino))});
    }
}

void VerificarTirada::ElegirTirada(int i) {
    // An index out of range is ignored and the previous choice stays.
    if (i >= 0 && i < m_tiradas.size())
        m_elegida = i;
}

void VerificarTirada::AgregarArchivos(const QStringList& rutas) {
    // Empty and repeated paths are dropped, so a scan added twice is read once.
    for (const QString& r : rutas)
        if (!r.isEmpty() && !m_archivos.contains(r))
            m_archivos.append(r);
}

void VerificarTirada::QuitarArchivo(int i) {
    if (i >= 0 && i < m_archivos.size())
        m_archivos.removeAt(i);
}

QList<DispositivoEscaner> VerificarTirada::Escaneres(QString& error) const {
    if (!m_lectores.escaner) {
        error = QStringLiteral("Esta instalación no puede leer escaneos.");
        return {};
    }
    return m_lectores.escaner->dispositivos(&error);
}

void VerificarTirada::avisar(const QString& texto) {
    m_mensajes.mostrar(texto, kTitulo, Icono::Exclamacion, Botones::Aceptar);
}

bool VerificarTirada::Preparar() {
    // A new reading: the last one's account and problems go.
    m_verificacion.reset();
    m_cuenta.reset();
    m_resumen.clear();
    m_problemas.clear();
    m_decisiones.clear();
    if (!hayPaginas()) {
        avisar(QStringLiteral("Agregue los escaneos de la tirada o elija un escáner."));
        return false;
    }
    // A scanner batch needs the scanner reader; without it, stop here instead of failing midway
    // through reading.
    if (m_escaneo && !m_lectores.escaner) {
        avisar(QStringLiteral("Esta instalación no puede leer escaneos."));
        return false;
    }
    QString error;
    QStringList avisos;
    const QString id = m_tiradas[m_elegida].id;
    // The chosen option's id goes to ElegirHojas, and an empty id means the whole job. Warnings
    // collect in avisos and are shown only once both this step and preparar succeed.
    const auto hojas = ElegirHojas(m_trabajo, id, {}, {}, m_carpetaTiradas, error, &avisos);
    if (!hojas) {
        avisar(error);
        return false;
    }
    auto v = std::make_unique<VerificacionTirada>(m_trabajo, *hojas, m_lectores);
    if (!v->preparar(error, avisos)) {
        avisar(error);
        return false;
    }
    for (const QString& a : avisos)
        avisar(a);
    // Stored only after preparar succeeds, so a failed preparation leaves m_verificacion null and
    // Leer() returns false.
    m_verificacion = std::move(v);
    return true;
}

bool VerificarTirada::Leer(const std::function<bool(int)>& avance) {
    if (!m_verificacion)
        return false;
    m_verificacion->olvidar();
    // Each file counts as one source and each scanned page as another. With 2 files and a 3-page
    // batch, fuentes is 5; halfway through the second file (page 1 of 2) the share is
    // 100*(1+0.5)/5 = 30.
    const int fuentes = int(m_archivos.size()) + (m_escaneo ? m_escaneo->paginas : 0);
    int hechas = 0;
    // The share done: whole sources, and the part of this one.
    const auto seguir = [&](int pagina, int paginas) {
        const double parte = paginas > 0 ? double(pagina) / paginas : 0;
        // Without a callback, reading is never stopped; std::max keeps the division off zero.
        return !avance || avance(int(100 * (hechas + parte) / std::max(1, fuentes)));
    };
    for (const QString& ruta : m_archivos) {
        if (!m_verificacion->leerArchivo(ruta, 0, seguir))
            return false;
        ++hechas;
    }
    if (m_escaneo) {
        // Scanned pages count whole: after the 2 files, page 1 of a 3-page batch reports
        // 100*(2+1)/5 = 60.
        const auto porPagina = [&](int pagina, int) {
            return !avance || avance(int(100 * (hechas + pagina) / std::max(1, fuentes)));
        };
        if (!m_verificacion->escanear(m_escaneo->escaner, m_escaneo->ppp, m_escaneo->paginas,
                                      porPagina))
            return false;
    }
    return true;
}

void VerificarTirada::Terminar(bool leido) {
    m_cuenta.reset();
    m_problemas.clear();
    m_decisiones.clear();
    // A stopped reading, or one never prepared, is forgotten and leaves only the cancellation
    // line.
    if (!m_verificacion || !leido) {
        if (m_verificacion)
            m_verificacion->olvidar();
        m_resumen = {QStringLiteral("Lectura cancelada: no se contó ni se anotó nada.")};
        return;
    }
    m_cuenta = m_verificacion->contar();
    m_resumen = m_verificacion->lineas(*m_cuenta);
    m_problemas = m_verificacion->problemas(*m_cuenta);
    // One empty decision per problem keeps m_decisiones aligned with m_problemas for decidible()
    // and Decidir().
    for (size_t i = 0; i < m_problemas.size(); ++i)
        m_decisiones.append(QString());
    if (!m_trabajo.serieLibro.isEmpty())
        anotarVerificacion();
}

void VerificarTirada::anotarVerificacion() {
    // The ledger is opened on first need. While it stays null, each later call tries abrirLibro
    // again.
    if (!m_libro && abrirLibro)
        m_libro = abrirLibro(m_errorLibro);
    if (!m_libro) {
        // Gives a reason when abrirLibro is unset or fails without one, so this warning and
        // sinDecisiones() always name one.
        if (m_errorLibro.isEmpty())
            m_errorLibro = QStringLiteral("no hay registro de numeración.");
        avisar(QStringLiteral("El registro de numeración no anotó la verificación: %1")
                   .arg(m_errorLibro));
        return;
    }
    const QString tirada = m_tiradas[m_elegida].id;
    QString error;
    // The first refused event stops the loop; the events before it have already been passed to
    // anotar.
    for (const EventoLibro& e : m_verificacion->eventos(*m_cuenta, tirada, m_operador))
        if (!m_libro->anotar(e, error)) {
            avisar(QStringLiteral("El registro de numeración no anotó la verificación: %1")
                       .arg(error));
            return;
        }
}

QString VerificarTirada::sinDecisiones() const {
    if (m_trabajo.serieLibro.isEmpty())
        return QStringLiteral("El trabajo no está ligado a una serie del registro de numeración: "
                              "lo que no se leyó como se imprimió se decide a mano.");
    if (!m_libro)
        return QStringLiteral("No se pudo abrir el registro de numeración: %1").arg(m_errorLibro);
    return {};
}

bool VerificarTirada::decidible(int i) const {
    if (i < 0 || i >= int(m_problemas.size()) || !sinDecisiones().isEmpty())
        return false;
    const ProblemaLectura& p = m_problemas[size_t(i)];
    // Only a problem with a box slot and an expected number can be decided, and only once, since a
    // recorded decision fills its entry.
    return p.slot >= 0 && p.numero && m_decisiones[i].isEmpty();
}

QString VerificarTirada::decidido(int i) const {
    // QList::value returns an empty string for an index out of range.
    return m_decisiones.value(i);
}

namespace {
struct FormaDecision {
    TipoEvento tipo;
    QString nombre; // what the list shows once decided
};

FormaDecision Forma(Decision d) {
    switch (d) {
    case Decision::Reimprimir:
        return {TipoEvento::Estropeado, QStringLiteral("Reimprimir")};
    case Decision::Anular:
        return {TipoEvento::Anulado, QStringLiteral("Anulado")};
    case Decision::LecturaErronea:
        break;
    }
    // LecturaErronea, and any value outside the listed cases, notes a Verificado event.
    return {TipoEvento::Verificado, QStringLiteral("Lectura errónea")};
}
} // namespace

bool VerificarTirada::Decidir(int i, Decision d, const QString& motivo) {
    if (!decidible(i))
        return false;
    // Only voiding needs a reason from the operator; the other decisions get one written from the
    // scan.
    if (d == Decision::Anular && motivo.trimmed().isEmpty()) {
        avisar(QStringLiteral("Anular números necesita un motivo."));
        return false;
    }
    const ProblemaLectura& p = m_problemas[size_t(i)];
    const FormaDecision forma = Forma(d);
    // As `registro estropeado|anular|verificado` notes it: the number, the
    // reason, who; the reason says what the scan showed.
    EventoLibro e;
    e.serie = m_trabajo.serieLibro;
    // A range of one number: the box's expected number.
    e.numeros = {*p.numero, *p.numero};
    e.tipo = forma.tipo;
    const QString visto = QStringLiteral("se esperaba «%1», se leyó «%2»").arg(p.esperado, p.leido);
    // For example, Reimprimir with no reason, where 0412 was expected and 0417 was read, gives
    // "Reimprimir tras verificar: se esperaba «0412», se leyó «0417»"; with the reason "mancha" it
    // gives "mancha (se esperaba …)".
    e.motivo = motivo.trimmed().isEmpty()
                   ? QStringLiteral("%1 tras verificar: %2").arg(forma.nombre, visto)
                   : QStringLiteral("%1 (%2)").arg(motivo.trimmed(), visto);
    e.operador = m_operador;
    QString error;
    // m_libro is non-null here, because decidible() requires sinDecisiones() to be empty, which
    // needs an open ledger.
    if (!m_libro->anotar(e, error)) {
        avisar(error);
        return false;
    }
    // Marked only after the ledger accepts the event, so a refused decision can be tried again.
    m_decisiones[i] = forma.nombre;
    return true;
}

std::optional<qint64> VerificarTirada::numero(int i) const {
    if (i < 0 || size_t(i) >= m_problemas.size())
        return std::nullopt;
    return m_problemas[size_t(i)].numero;
}

QString VerificarTirada::nombreInforme() const {
    const QString base = m_trabajo.ruta.isEmpty() ? QStringLiteral("trabajo")
                                                  : QFileInfo(m_trabajo.ruta).completeBaseName();
    return QStringLiteral("verificacion-%1").arg(base);
}

bool VerificarTirada::GuardarPdf(const QString& ruta) {
    // hayCuenta() guarantees both m_verificacion and m_cuenta, which informe() and csv() use.
    if (!hayCuenta())
        return false;
    if (!informes) {
        avisar(QStringLiteral("Esta instalación no escribe informes en PDF."));
        return false;
    }
    const QString no = informes->escribirPdf(m_verificacion->informe(*m_cuenta), ruta);
    if (!no.isEmpty())
        avisar(no);
    return no.isEmpty();
}

bool VerificarTirada::GuardarCsv(const QString& ruta) {
    if (!hayCuenta())
        return false;
    QSaveFile f(ruta);
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    if (f.open(QIODevice::WriteOnly) && f.write(m_verificacion->csv().toUtf8()) >= 0 && f.commit())
        return true;
    avisar(QStringLiteral("No se pudo escribir %1.").arg(QDir::toNativeSeparators(ruta)));
    return false;
}
