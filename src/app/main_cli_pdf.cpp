// velquira-cli-pdf: the batch tool's PDF export, run by velquira-cli in its
// own process (exec). It starts on Qt Core alone, without Qt Gui, fontconfig
// or any printing library: the program's writer draws with the faces and
// metrics Qt's font engine gave for the same fonts before (AlmacenFuentesPdf),
// the faces read from their files, so the file is the one Qt's engine would
// have given. Before anything of the run is done, an export that cannot be
// drawn that way (a font or face not kept or changed since, a text the writer
// cannot foresee, a path that is no plain file, VELQUIRA_PDF=qt) goes whole
// to velquira-cli-pdf-qt, which matches fonts with Qt and keeps what it
// learns for the next export. What this program said on standard error until
// then is dropped, so that each message is read once.
#include "app/ArranqueCli.h"
#include "app/Asignador.h"
#include "app/EjecutarMitad.h"
#include "cli/Opciones.h"
#include "cli/Tirar.h"
#include "cli/TrabajoLeido.h"
#include "core/fallas/Falla.h"
#include "core/impresion/Tirada.h"
#include "platform/AlmacenFuentesPdf.h"
#include "platform/ArchivoPdfPropio.h"
#include "platform/CodificadorZint.h"
#include "platform/FuentesPdfGuardadas.h"

#include <QByteArray>

#include <cstdio>
#include <unistd.h>

namespace {
// Standard error held back while the export may still go to the other
// program; then let through, what was held first.
class ErroresRetenidos {
public:
    ErroresRetenidos() : m_original(stderr) {
        const cookie_io_functions_t funciones{nullptr, &Escribir, nullptr, nullptr};
        m_retenido = fopencookie(this, "w", funciones);
        if (!m_retenido)
            return; // not held: nothing is said twice but the settings' warnings
        std::setvbuf(m_retenido, nullptr, _IONBF, 0);
        stderr = m_retenido;
    }
    ErroresRetenidos(const ErroresRetenidos&) = delete;
    ErroresRetenidos& operator=(const ErroresRetenidos&) = delete;

    // The export stays here: what was held goes out, and what follows goes
    // straight (also through the stream handed to the command).
    void soltar() {
        if (m_suelto)
            return;
        m_suelto = true;
        stderr = m_original;
        std::fwrite(m_texto.constData(), 1, size_t(m_texto.size()), m_original);
        std::fflush(m_original);
        m_texto.clear();
    }
    // The export goes elsewhere: nothing held is said.
    void descartar() {
        m_texto.clear();
        stderr = m_original;
    }

private:
    static ssize_t Escribir(void* yo, const char* datos, size_t n) {
        auto* r = static_cast<ErroresRetenidos*>(yo);
        if (r->m_suelto)
            return ssize_t(std::fwrite(datos, 1, n, r->m_original));
        r->m_texto.append(datos, qsizetype(n));
        return ssize_t(n);
    }

    std::FILE* m_original;
    std::FILE* m_retenido = nullptr;
    QByteArray m_texto;
    bool m_suelto = false;
};

// The export's printer object, made and told the run's texts before the run
// asks for it.
class Exportacion : public SinImpresoras {
public:
    std::unique_ptr<Impresora> crearPdf(const QString&, qint32, qint32) override {
        if (!m_preparada) // asked for before the run was told: nothing is done yet
            throw Traspaso{QStringLiteral("la exportación no se preparó")};
        return std::move(m_preparada);
    }
    std::unique_ptr<Impresora> m_preparada;
};

// Only the PDF export runs here; it is drawn here only when every font and
// character of the run is the writer's with what is kept of Qt's answers.
class SoloPdf : public cli::OrdenesQueDibujan {
public:
    SoloPdf(Exportacion& exportacion, ErroresRetenidos& errores)
        : m_exportacion(exportacion), m_errores(errores) {}

    int sinTrabajo(const cli::Opciones&, cli::Entorno&, std::FILE*, std::FILE*) override {
        throw Traspaso{QStringLiteral("la orden no es una exportación")};
    }

    int conTrabajo(const cli::Opciones& o, const cli::TrabajoLeido& t, cli::Entorno& e,
                   PoliticaFallas& politica, std::FILE*, std::FILE* errores) override {
        if (o.comando != u"pdf")
            throw Traspaso{QStringLiteral("la orden no es una exportación")};
        preparar(o, t);
        m_errores.soltar();
        return cli::Pdf(o, t, e, politica, errores);
    }

private:
    void preparar(const cli::Opciones& o, const cli::TrabajoLeido& t) {
        if (!ImpresoraPdfPropia::Admite(o.salida))
            throw Traspaso{QStringLiteral("la salida la escribe el motor de Qt")};
        // A range the run refuses is said by the export itself, as ever.
        std::FILE* nada = std::fopen("/dev/null", "w");
        const auto pedido = nada ? cli::Pedido(o, t, nada) : std::nullopt;
        if (nada)
            std::fclose(nada);
        if (!pedido)
            return;
        // What the run will tell the writer before its first sheet.
        const auto conRango = CuadrosDeTirada(t.l.cuadros, pedido->tirada, t.hojas);
        const std::vector<Cuadro>& cuadros = conRango ? *conRango : t.l.cuadros;
        const auto textos = TextosDeCuadros(cuadros, pedido->tirada.secuencia.get());
        if (!textos)
            throw Traspaso{QStringLiteral("los textos de la tirada no se conocen de antemano")};
        auto fuentes = std::make_unique<FuentesPdfGuardadas>(
            AlmacenFuentesPdf::Leer(qEnvironmentVariable("QT_QPA_PLATFORM")),
            ArchivoPdfPropio::kResolucion);
        FuentesPdfGuardadas& guardadas = *fuentes;
        auto imp = std::make_unique<ImpresoraPdfPropia>(
            std::make_unique<ArchivoPdfPropio>(
                o.salida, t.l.hoja.HAncho, t.l.hoja.HAlto,
                // Never asked for: the writer draws every text the run foretold.
                []() -> std::unique_ptr<Impresora> {
                    throw Falla{CodigoFalla::SalidaFallida,
                                QStringLiteral("No se pudo escribir el PDF: la tirada pidió "
                                               "un texto que no había previsto.")};
                }),
            std::move(fuentes));
        imp->preverTextos(*textos);
        if (!imp->previsto())
            throw Traspaso{QStringLiteral("el escritor del programa no dibuja toda la tirada")};
        guardadas.cerrar();
        m_exportacion.m_preparada = std::move(imp);
    }

    Exportacion& m_exportacion;
    ErroresRetenidos& m_errores;
};
} // namespace

int main(int argc, char** argv) {
    AjustarAsignador();
    PrepararPlataformaCli();
    ErroresRetenidos errores;
    QCoreApplication app(argc, argv);
    static const CodificadorZint codificador;
    InstalarCodificadorBarras(&codificador);
    AjustesQt ajustes;
    Exportacion exportacion;
    SoloPdf soloPdf(exportacion, errores);
    try {
        cli::Entorno entorno =
            EntornoComun(ajustes, exportacion, [] { return g_interrumpido != 0; });
        VigilarInterrupcion();
        const int codigo =
            cli::EjecutarCon(app.arguments().mid(1), entorno, stdout, stderr, &soloPdf);
        errores.soltar();
        return codigo;
    } catch (const Traspaso&) {
        errores.descartar();
        return EjecutarMitad("velquira-cli-pdf-qt", "que exporta a PDF con las fuentes de Qt", argv,
                             cli::Fallo);
    }
}
