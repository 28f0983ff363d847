// ImpresoraQt's documents on their way to a CUPS queue: drawn by the
// program's own writer on the queue's page layout, or by Qt's painter (a
// preview, VELQUIRA_PDF=qt, a document the writer gave up), and submitted
// as one job with the operator's settings.
#include "ImpresoraQt.h"

#include "ImpresoraPdfPropia.h"
#include "PrensaCups.h"

#include "core/fallas/Falla.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cups/cups.h>

namespace {
// The CUPS options the operator's settings in the print dialog stand for:
// the paper, copies, sides and orientation, and what the dialog's own
// option pages added (held by the print engine under this key).
constexpr auto kOpcionesCups = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString MotivoCups(ipp_status_t estado, const QString& cola) {
    // A queue removed meanwhile may come back as a server error: look.
    // A server too busy to answer the look is no proof the queue is gone.
    if (cups_dest_t* d =
            cupsGetNamedDest(CUPS_HTTP_DEFAULT, cola.toLocal8Bit().constData(), nullptr))
        cupsFreeDests(1, d);
    else if (cupsLastError() >= IPP_STATUS_ERROR_INTERNAL)
        return QStringLiteral("El servidor de impresión no responde.");
    else if (estado != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        return QStringLiteral("La impresora %1 no existe.").arg(cola);
    switch (estado) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("La impresora %1 no acepta trabajos.").arg(cola);
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("La impresora %1 no existe.").arg(cola);
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_FORBIDDEN:
        return QStringLiteral("No tiene permiso para imprimir en %1.").arg(cola);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        return QStringLiteral("El servidor de impresión no responde.");
    default:
        return QStringLiteral("El servidor de impresión rechazó el trabajo para %1 (%2).")
            .arg(cola, QString::fromLocal8Bit(cupsLastErrorString()));
    }
}

// The job CUPS made must be there and not thrown out at once (a filter that
// failed on arrival, a queue that cancels what it gets). Asked of that job
// alone: the queue's history may hold thousands.
void ComprobarTrabajoCups(const QString& cola, int id) {
    const auto trabajos = PrensaCups().trabajos(cola, {id});
    if (!trabajos)
        return; // the server does not answer now: the submission itself was accepted
    for (const TrabajoPrensa& t : *trabajos) {
        if (t.id != id)
            continue;
        if (t.estado == EstadoTrabajoPrensa::Cancelado || t.estado == EstadoTrabajoPrensa::Abortado)
            throw Falla{CodigoFalla::SalidaFallida,
                        QStringLiteral("La impresora %1 anuló el trabajo Nº %2 al "
                                       "recibirlo. Revise la impresora y la cola.")
                            .arg(cola)
                            .arg(id)};
        return;
    }
}

// Submits the PDF at `ruta` to the queue as one job; returns the job's id.
int EnviarACups(const QString& cola, const QString& ruta, const QString& titulo, QPrinter& p) {
    cups_option_t* opciones = nullptr;
    int n = 0;
    const auto liberar = qScopeGuard([&] { cupsFreeOptions(n, opciones); });
    const auto agregar = [&](const QString& nombre, const QString& valor) {
        n = cupsAddOption(nombre.toLocal8Bit().constData(), valor.toLocal8Bit().constData(), n,
                          &opciones);
    };
    const QPageLayout l = p.pageLayout();
    agregar(QStringLiteral("media"), l.pageSize().key());
    if (p.copyCount() > 1) {
        agregar(QStringLiteral("copies"), QString::number(p.copyCount()));
        if (p.collateCopies())
            agregar(QStringLiteral("Collate"), QStringLiteral("True"));
    }
    const bool vertical = l.orientation() == QPageLayout::Portrait;
    switch (p.duplex()) {
    case QPrinter::DuplexNone:
        agregar(QStringLiteral("sides"), QStringLiteral("one-sided"));
        break;
    case QPrinter::DuplexAuto:
        agregar(QStringLiteral("sides"), vertical ? QStringLiteral("two-sided-long-edge")
                                                  : QStringLiteral("two-sided-short-edge"));
        break;
    case QPrinter::DuplexLongSide:
        agregar(QStringLiteral("sides"), QStringLiteral("two-sided-long-edge"));
        break;
    case QPrinter::DuplexShortSide:
        agregar(QStringLiteral("sides"), QStringLiteral("two-sided-short-edge"));
        break;
    }
    if (!vertical)
        agregar(QStringLiteral("landscape"), QString());
    const QStringList delDialogo = p.printEngine()->property(kOpcionesCups).toStringList();
    for (qsizetype i = 0; i + 1 < delDialogo.size(); i += 2)
        agregar(delDialogo[i], delDialogo[i + 1]);

    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, cola.toLocal8Bit().constData(),
                                  QFile::encodeName(ruta).constData(),
                                  titulo.toLocal8Bit().constData(), n, opciones);
    if (id <= 0)
        throw Falla{CodigoFalla::SalidaFallida,
                    MotivoCups(cupsLastError(), cola) + QStringLiteral(" No se imprimió nada.")};
    ComprobarTrabajoCups(cola, id);
    return id;
}
// The spool file lives in the temporary folder until CUPS has it.
std::unique_ptr<QTemporaryFile> AbrirTemporal(const QString& impresora) {
    auto f =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/velquira-XXXXXX.pdf"));
    if (!f->open())
        throw Falla{CodigoFalla::SalidaFallida,
                    QStringLiteral("No se pudo preparar el trabajo para la impresora %1: no se "
                                   "puede escribir en la carpeta temporal %2.")
                        .arg(impresora, QDir::toNativeSeparators(QDir::tempPath()))};
    return f;
}
} // namespace

// A part for the queue written by the program's writer: the page as the
// queue's printer lays it out (its paper, orientation and printable area,
// at its resolution), submitted as Qt's parts are, with the same options.
class ImpresoraQt::Cola : public DestinoPdfPropio {
public:
    explicit Cola(ImpresoraQt& imp) : m_imp(imp) {}

    QString nombreDispositivo() const override { return m_imp.nombreDispositivo(); }
    PaginaDestino pagina() const override {
        return PaginaDeLayout(m_imp.m_printer->pageLayout(), resolucion());
    }
    void fijarOrientacion(Orientacion o) override {
        m_imp.m_printer->setPageOrientation(OrientacionQt(o));
    }
    GeometriaDispositivo geometria() const override { return m_imp.geometria(); }
    int resolucion() const override { return m_imp.m_printer->resolution(); }
    QFileDevice& abrir() override {
        m_trabajo = 0;
        m_archivo = AbrirTemporal(nombreDispositivo());
        return *m_archivo;
    }
    void entregar() override {
        const auto limpiar = qScopeGuard([this] { m_archivo.reset(); });
        m_archivo->close();
        m_trabajo = EnviarACups(nombreDispositivo().section(u'/', 0, 0), m_archivo->fileName(),
                                titulo(), *m_imp.m_printer);
    }
    void descartar() override { m_archivo.reset(); }
    QString destino() const override { return m_imp.destino(); }
    QString titulo() const override { return m_imp.tituloDocumento(); }
    std::unique_ptr<Impresora> respaldo() const override {
        return std::unique_ptr<Impresora>(new ImpresoraQt(m_imp.m_printer, m_imp.m_titulo));
    }
    std::optional<TrabajoEnviado> trabajoEnviado() const override {
        if (m_trabajo <= 0)
            return std::nullopt;
        return TrabajoEnviado{m_trabajo, {}, 1, false};
    }

private:
    ImpresoraQt& m_imp;
    std::unique_ptr<QTemporaryFile> m_archivo;
    int m_trabajo = 0;
};

ImpresoraQt::ImpresoraQt(const QString& nombre)
    : m_printer(std::make_shared<QPrinter>(QPrinter::HighResolution)) {
    m_printer->setPrinterName(nombre);
    m_printer->setCreator(QStringLiteral("ZUL Velquira"));
    if (ImpresoraPdfPropia::Permitido())
        m_propia = std::make_unique<ImpresoraPdfPropia>(std::make_unique<Cola>(*this));
}

ImpresoraQt::ImpresoraQt(std::shared_ptr<QPrinter> printer, const QString& titulo)
    : m_printer(std::move(printer)), m_titulo(titulo) {}

// A document still open here was never ended by the program: it is not sent.
ImpresoraQt::~ImpresoraQt() {
    m_propia.reset();
    cerrarPintor();
}

ImpresoraPdfPropia* ImpresoraQt::propia() const {
    return enVista() ? nullptr : m_propia.get();
}

void ImpresoraQt::recogerPropia() {
    const auto t = m_propia->trabajoEnviado();
    m_trabajoCups = t ? t->id : 0;
    m_motivoRespaldo = m_propia->motivoRespaldo();
    if (!m_motivoRespaldo.isEmpty())
        m_propia = std::make_unique<ImpresoraPdfPropia>(std::make_unique<Cola>(*this));
}

QString ImpresoraQt::nombreDispositivo() const {
    return m_printer->printerName();
}

Orientacion ImpresoraQt::orientacion() const {
    return OrientacionDeQt(m_printer->pageLayout().orientation());
}

void ImpresoraQt::fijarOrientacion(Orientacion o) {
    if (auto* p = propia())
        return p->fijarOrientacion(o); // noted for a fallback, then set on the printer
    m_printer->setPageOrientation(OrientacionQt(o));
}

GeometriaDispositivo ImpresoraQt::geometria() const {
    const int r = m_printer->resolution();
    const QPageLayout l = m_printer->pageLayout();
    const QRect papel = l.fullRectPixels(r);
    const QRect imprimible = l.paintRectPixels(r);
    GeometriaDispositivo g;
    g.puntosPorPulgadaX = g.puntosPorPulgadaY = r;
    g.desplazamientoX = imprimible.left();
    g.desplazamientoY = imprimible.top();
    g.anchoFisico = papel.width();
    g.altoFisico = papel.height();
    g.anchoImprimible = imprimible.width();
    g.altoImprimible = imprimible.height();
    return g;
}

qint32 ImpresoraQt::colorFrente() const {
    if (auto* p = propia())
        return p->colorFrente();
    return ImpresoraPintor::colorFrente();
}

void ImpresoraQt::fijarColor(qint32 color) {
    if (auto* p = propia())
        return p->fijarColor(color);
    ImpresoraPintor::fijarColor(color);
}

void ImpresoraQt::fijarFuente(const FuenteImpresion& fuente) {
    if (auto* p = propia())
        return p->fijarFuente(fuente);
    ImpresoraPintor::fijarFuente(fuente);
}

void ImpresoraQt::fijarPosicion(double x, double y) {
    if (auto* p = propia())
        return p->fijarPosicion(x, y);
    ImpresoraPintor::fijarPosicion(x, y);
}

void ImpresoraQt::imprimirTexto(const QString& texto) {
    if (auto* p = propia())
        return p->imprimirTexto(texto);
    ImpresoraPintor::imprimirTexto(texto);
}

void ImpresoraQt::imprimirLineaVacia() {
    if (auto* p = propia())
        return p->imprimirLineaVacia();
    ImpresoraPintor::imprimirLineaVacia();
}

void ImpresoraQt::imprimirTextoRotado(const QString& texto, int grados, double x, double y) {
    if (auto* p = propia())
        return p->imprimirTextoRotado(texto, grados, x, y);
    ImpresoraPintor::imprimirTextoRotado(texto, grados, x, y);
}

void ImpresoraQt::dibujarLinea(double x1, double y1, double x2, double y2) {
    if (auto* p = propia())
        return p->dibujarLinea(x1, y1, x2, y2);
    ImpresoraPintor::dibujarLinea(x1, y1, x2, y2);
}

void ImpresoraQt::rellenarRectangulos(const std::vector<QRectF>& r, int grados, double x,
                                      double y) {
    if (auto* p = propia())
        return p->rellenarRectangulos(r, grados, x, y);
    ImpresoraPintor::rellenarRectangulos(r, grados, x, y);
}

double ImpresoraQt::anchoTexto(const QString& texto) const {
    if (auto* p = propia())
        return p->anchoTexto(texto);
    return ImpresoraPintor::anchoTexto(texto);
}

double ImpresoraQt::altoCelda() const {
    if (auto* p = propia())
        return p->altoCelda();
    return ImpresoraPintor::altoCelda();
}

bool ImpresoraQt::documentoAbierto() const {
    if (auto* p = propia())
        return p->documentoAbierto();
    return ImpresoraPintor::documentoAbierto();
}

void ImpresoraQt::nuevaPagina() {
    if (auto* p = propia())
        return p->nuevaPagina();
    ImpresoraPintor::nuevaPagina();
}

void ImpresoraQt::terminarDocumento() {
    auto* p = propia();
    if (!p)
        return ImpresoraPintor::terminarDocumento();
    if (!p->documentoAbierto())
        return p->terminarDocumento(); // a failure of the document, if any, is told again
    m_trabajoCups = 0;
    p->terminarDocumento();
    recogerPropia();
}

void ImpresoraQt::abortarDocumento() {
    auto* p = propia();
    if (!p)
        return ImpresoraPintor::abortarDocumento();
    p->abortarDocumento();
    m_trabajoCups = 0;
    if (!p->motivoRespaldo().isEmpty())
        recogerPropia();
}

void ImpresoraQt::preverTextos(const std::vector<TextosPrevistos>& textos) {
    if (auto* p = propia())
        p->preverTextos(textos);
}

void ImpresoraQt::fijarVista(QPagedPaintDevice* vista) {
    if (m_propia)
        m_propia->abortarDocumento();
    ImpresoraPintor::fijarVista(vista);
}

QPagedPaintDevice& ImpresoraQt::dispositivo() const {
    return *m_printer;
}

double ImpresoraQt::resolucion() const {
    return m_printer->resolution();
}

QString ImpresoraQt::destino() const {
    return QStringLiteral("el trabajo para la impresora %1").arg(nombreDispositivo());
}

std::optional<TrabajoEnviado> ImpresoraQt::trabajoEnviado() const {
    if (m_trabajoCups <= 0)
        return std::nullopt;
    return TrabajoEnviado{m_trabajoCups, nombreDispositivo().section(u'/', 0, 0),
                          std::max(1, m_printer->copyCount()), m_printer->collateCopies()};
}

QString ImpresoraQt::tituloDocumento() const {
    if (!m_titulo.isEmpty())
        return m_titulo;
    const QString nombre = m_printer->docName();
    return nombre.isEmpty() ? ImpresoraPintor::tituloDocumento() : nombre;
}

QFileDevice& ImpresoraQt::abrirArchivo() {
    m_archivo = AbrirTemporal(nombreDispositivo());
    m_trabajoCups = 0;
    return *m_archivo;
}

void ImpresoraQt::descartarArchivo() {
    m_archivo.reset(); // the temporary file goes with it
}

void ImpresoraQt::entregarArchivo() {
    const auto limpiar = qScopeGuard([this] { m_archivo.reset(); });
    m_archivo->close();
    const QString cola = nombreDispositivo().section(u'/', 0, 0); // without the instance
    const int id = EnviarACups(cola, m_archivo->fileName(), tituloDocumento(), *m_printer);
    m_trabajoCups = id;
}

// --- the installed printers ---

QStringList CatalogoImpresorasQt::impresoras() const {
    return QPrinterInfo::availablePrinterNames();
}

QString CatalogoImpresorasQt::predeterminada() const {
    // CUPS may have printers and no default: then there is none. The first
    // in the list would change as queues come and go, and a run would go
    // to a printer nobody chose.
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<Impresora> CatalogoImpresorasQt::crearPdf(const QString& ruta, qint32 ancho,
                                                          qint32 alto) {
    return ImpresoraExportacion(ruta, ancho, alto);
}

// Asked of CUPS for that queue alone: QPrinterInfo would build the queue's
// print device (fetching and reading its PPD) only to throw it away before
// QPrinter builds its own, and that is on the way to a run's first part.
std::unique_ptr<Impresora> CatalogoImpresorasQt::crear(const QString& nombre) {
    if (nombre.isEmpty())
        return {};
    const QByteArray cola = nombre.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray instancia = nombre.section(u'/', 1).toLocal8Bit();
    cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, cola.constData(),
                                      instancia.isEmpty() ? nullptr : instancia.constData());
    if (!d)
        return {};
    cupsFreeDests(1, d);
    return std::make_unique<ImpresoraQt>(nombre);
}
