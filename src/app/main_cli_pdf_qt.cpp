// velquira-cli-pdf-qt: the PDF export with Qt's fonts, run by velquira-cli-pdf
// in its own process (exec) for an export it cannot draw by itself (a font
// Qt's engine has not answered for yet, a text the program's writer cannot
// foresee). It loads Qt Gui and fontconfig, but no printer, CUPS, scanner or
// reader of scans; what Qt's engine answers for the fonts is kept for the
// next export (FuentesPdfQt).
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
    PrepararPlataformaCli();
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
