// The desktop program.
#include "app/Asignador.h"
#include "core/programa/Programa.h"
#include "core/registro/LibroTiradaBloque.h"
#include "core/trabajo/Preferencias.h"
#include "platform/AjustesQt.h"
#include "platform/CodificadorZint.h"
#include "platform/DialogosArchivoQt.h"
#include "platform/DialogosImpresionQt.h"
#include "platform/EscanerSane.h"
#include "platform/Fuentes.h"
#include "platform/ImpresoraQt.h"
#include "platform/LectorImagenesQt.h"
#include "platform/MensajesQt.h"
#include "platform/PortapapelesQt.h"
#include "platform/PrensaCups.h"
#include "ui/FrmBar.h"
#include "ui/FrmDrag.h"
#include "ui/Iconos.h"
#include "ui/PpalMdi.h"
#include "ui/Splash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// The background picture's reader, run by the program itself in a child
// process (see LectorImagenesAparte): no window, no settings.
int LeerImagenAparte(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Its standard error is the reason it gives; Qt's notices are not.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QGuiApplication hijo(argc, argv);
    return LectorImagenesAparte::Hijo(hijo.arguments().mid(1));
}

// The program's name, icon, fonts, barcodes and language.
void PrepararAplicacion(QTranslator& traduccionQt) {
    QApplication::setApplicationName(kNombreProducto);
    QApplication::setApplicationDisplayName(QString());
    // The desktop's menu entry (velquira.desktop): its icon and name on the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("velquira"));
    // Every window and dialog, the splash and the message boxes included.
    QApplication::setWindowIcon(IconoPrograma());
    RegistrarFuentes();
    static const CodificadorZint codificador;
    InstalarCodificadorBarras(&codificador);
    // The interface is Spanish whatever the desktop's language: Qt's own
    // dialogs (print, files, colours) too.
    if (traduccionQt.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduccionQt);
}
} // namespace

namespace {
int Correr(int argc, char** argv) {
    AjustarAsignador();
    if (argc > 1 && qstrcmp(argv[1], "--leer-imagen") == 0)
        return LeerImagenAparte(argc, argv);
    PrepararFontconfig();
    QApplication app(argc, argv);
    QTranslator traduccionQt;
    PrepararAplicacion(traduccionQt);

    const QStringList args = app.arguments().mid(1);
    const QString lineaComandos = args.join(u' ');

    AjustesQt ajustes;
    MensajesQt mensajes;
    DialogosArchivoQt dialogos;
    PortapapelesQt portapapeles;
    CatalogoImpresorasQt impresoras;
    DialogosImpresionQt dialogosImpresion;
    LectorImagenesAparte lectorImagenes(QCoreApplication::applicationFilePath());

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int espera = lineaComandos.trimmed().isEmpty() ? 2000 : 1000;
    Splash splash;
    splash.show();
    QElapsedTimer reloj;
    reloj.start();

    PpalMdi* principal = nullptr;
    Servicios servicios{ajustes, mensajes, dialogos, portapapeles, impresoras, dialogosImpresion};
    servicios.crearVentanaProgreso = [&principal]() -> std::unique_ptr<VentanaProgreso> {
        return std::make_unique<FrmBar>(principal);
    };
    // Older correction files lie beside the program, or where a read-only
    // program folder made the operator put them: beside the settings.
    servicios.carpetasAjusteAntiguo = {QCoreApplication::applicationDirPath(), ajustes.carpeta()};
    servicios.carpetaAjustes = ajustes.carpeta();
    servicios.carpetaPlantillas = CarpetaPlantillas(QCoreApplication::applicationDirPath());
    servicios.carpetaTiradas = RegistroTiradas::CarpetaPorDefecto();
    PrensaCups prensa;
    servicios.prensa = &prensa;
    servicios.lectorImagenes = &lectorImagenes;
    servicios.abrirLibro = [&ajustes](QString& error) -> std::unique_ptr<LibroTirada> {
        return AbrirLibroDelPuesto(Preferencias(ajustes).registro(),
                                   RegistroTiradas::CarpetaPorDefecto(), error);
    };
    Programa programa(servicios);
    PpalMdi ventana(programa);
    principal = &ventana;
    mensajes.fijarPadre(&ventana);
    dialogos.fijarPadre(&ventana);
    dialogosImpresion.fijarPadre(&ventana);
    ventana.show();
    splash.raise();

    // The main window is drawn and already answers while the splash stays.
    while (reloj.elapsed() < espera)
        app.processEvents(QEventLoop::AllEvents, 50);

    splash.close();
    QApplication::restoreOverrideCursor();
    for (const QString& aviso : ajustes.avisos())
        mensajes.mostrar(aviso, QStringLiteral("Ajustes"), Icono::Exclamacion, Botones::Aceptar);
    programa.ciclo.AbrirLineaComandos(lineaComandos);
    return app.exec();
}
} // namespace

int main(int argc, char** argv) {
    // Everything the program made is gone by now; only the libraries' exit
    // handlers remain, which a SANE session may have left unable to run.
    return EscanerSane::Terminar(Correr(argc, argv));
}
