// velquira-cli-impresion: the batch tool's commands that print or read scans
// (imprimir, impresoras, prueba-ajuste, calibrar, verificar, entrega --pdf;
// a PDF export has velquira-cli-pdf), run by velquira-cli in its own process (exec) so that the
// commands that draw nothing never load Qt's print support, widgets or
// CUPS. It never opens a window, so it runs on the offscreen platform unless
// told otherwise.
#include "app/ArranqueCli.h"
#include "app/Asignador.h"
#include "platform/CodificadorZint.h"
#include "platform/EscanerSane.h"
#include "platform/Fuentes.h"
#include "platform/ImpresoraQt.h"
#include "platform/InformeImagenesPdf.h"
#include "platform/LectorCodigosZxing.h"
#include "platform/LectorDigitosTesseract.h"
#include "platform/LectorImagenesQt.h"
#include "platform/PrensaCups.h"

#include <QGuiApplication>
#include <QImageReader>

namespace {
int Correr(int argc, char** argv) {
    AjustarAsignador();
    // calibrar's scan is read by this program in a child process of its own
    // (see LectorImagenesAparte): a looping PDF or a picture bomb is stopped
    // at its time and memory bounds instead of hanging the command.
    if (argc > 1 && qstrcmp(argv[1], "--leer-imagen") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        QGuiApplication hijo(argc, argv);
        return LectorImagenesAparte::Hijo(hijo.arguments().mid(1));
    }
    PrepararPlataformaCli();
    PrepararFontconfig();
    QGuiApplication app(argc, argv);
    // The scan the child hands back, decoded here: a 600 dpi page passes Qt's
    // own 128 MB.
    QImageReader::setAllocationLimit(LectorImagenesQt::kLimiteDecodificacion);
    RegistrarFuentes();
    static const CodificadorZint codificador;
    InstalarCodificadorBarras(&codificador);
    AjustesQt ajustes;
    CatalogoImpresorasQt impresoras;
    PrensaCups prensa;
    const QStringList argumentos = app.arguments().mid(1);
    cli::Entorno entorno = EntornoComun(ajustes, impresoras, [] { return g_interrumpido != 0; });
    entorno.prensa = &prensa;
    LectorImagenesAparte imagenes(QCoreApplication::applicationFilePath());
    entorno.imagenes = &imagenes;
    const LectorCodigosZxing codigos;
    entorno.codigos = &codigos;
    entorno.digitos = [] { return std::make_unique<LectorDigitosTesseract>(); };
    EscanerSane escaner;
    entorno.escaner = &escaner;
    const InformeImagenesPdf informes;
    entorno.informes = &informes;
    if (argumentos.value(0) == u"pdf" || argumentos.value(0) == u"imprimir")
        VigilarInterrupcion();
    return cli::Ejecutar(argumentos, entorno, stdout, stderr);
}
} // namespace

int main(int argc, char** argv) {
    // Everything the program made is gone by now; only the libraries' exit
    // handlers remain, which a SANE session may have left unable to run.
    return EscanerSane::Terminar(Correr(argc, argv));
}
