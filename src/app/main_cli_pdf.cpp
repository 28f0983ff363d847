// velquira-cli-pdf: the batch tool's PDF export (pdf), run by velquira-cli
// in its own process (exec) as velquira-cli-impresion runs the commands that
// print. An export draws, so it loads the fonts, but it asks for no printer,
// CUPS, scanner or reader of scans: linked with only the libraries it calls,
// it starts in a fraction of the printing half's time (a one-sheet export
// is mostly start-up).
#include "app/ArranqueCli.h"
#include "app/Asignador.h"
#include "platform/CodificadorZint.h"
#include "platform/Fuentes.h"
#include "platform/ImpresoraQt.h"

#include <QGuiApplication>

namespace {
// An export names no printer: the only printer object it makes is the file's.
class SoloExportacion : public SinImpresoras {
public:
    std::unique_ptr<Impresora> crearPdf(const QString& ruta, qint32 ancho, qint32 alto) override {
        return ImpresoraExportacion(ruta, ancho, alto);
    }
};
} // namespace

int main(int argc, char** argv) {
    AjustarAsignador();
    qInstallMessageHandler(SoloGraves);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepararFontconfig();
    QGuiApplication app(argc, argv);
    RegistrarFuentes();
    static const CodificadorZint codificador;
    InstalarCodificadorBarras(&codificador);
    AjustesQt ajustes;
    SoloExportacion impresoras;
    cli::Entorno entorno = EntornoComun(ajustes, impresoras, [] { return g_interrumpido != 0; });
    VigilarInterrupcion();
    return cli::Ejecutar(app.arguments().mid(1), entorno, stdout, stderr);
}
