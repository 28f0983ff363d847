// velquira-cli: batch work on job files. The commands that draw nothing
// (info, textos, historial, continuar, convertir, entrega's lines, the usage
// and the version) run here on Qt Core: a script calling them in a loop
// loads no print support, widgets, fonts or CUPS. The commands that print or
// read scans replace this process with velquira-cli-impresion beside it, a
// PDF export with velquira-cli-pdf (exec: the same process id, standard
// streams, signals and exit code).
#include "app/Asignador.h"
#include "cli/ComandosCli.h"
#include "core/historial/RegistroTiradas.h"
#include "core/puertos/Impresora.h"
#include "core/puertos/MensajesConsola.h"
#include "platform/AjustesQt.h"
#include "platform/CodificadorZint.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {
// Standard error is for the operator's Spanish messages; Qt's own notices are not.
void SoloGraves(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(texto));
}

// The commands run here print nothing: no printer is ever asked for.
class SinImpresoras : public CatalogoImpresoras {
public:
    QStringList impresoras() const override { return {}; }
    QString predeterminada() const override { return {}; }
    std::unique_ptr<Impresora> crear(const QString&) override { return nullptr; }
    std::unique_ptr<Impresora> crearPdf(const QString&, qint32, qint32) override { return nullptr; }
};

// Hands the whole command line (argv[0] too, so the program keeps its name
// in the run log) to the drawing half `mitad`, which does `que` ("que
// exporta a PDF"). Returns only when it cannot start.
int Dibujar(const char* mitad, const char* que, char** argv) {
    std::error_code e;
    const auto yo = std::filesystem::read_symlink("/proc/self/exe", e);
    // Beside it in the build tree; installed, in libexec/velquira (it is a
    // program for this one to run, not for a person).
    std::string ruta = (yo.parent_path() / mitad).string();
    const auto instalado = yo.parent_path().parent_path() / "libexec" / "velquira" / mitad;
    if (!e && access(ruta.c_str(), X_OK) != 0 && access(instalado.c_str(), X_OK) == 0)
        ruta = instalado.string();
    if (!e)
        execv(ruta.c_str(), argv);
    const int error = e ? e.value() : errno;
    std::fprintf(stderr, "No se pudo iniciar %s, %s: %s.\n", ruta.c_str(), que,
                 std::strerror(error));
    return cli::Fallo;
}
} // namespace

int main(int argc, char** argv) {
    AjustarAsignador();
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.append(QString::fromLocal8Bit(argv[i]));
    if (cli::Exporta(argumentos))
        return Dibujar("velquira-cli-pdf", "que exporta a PDF", argv);
    if (argumentos.value(0) == u"--leer-imagen" || cli::Dibuja(argumentos))
        return Dibujar("velquira-cli-impresion", "que dibuja e imprime", argv);
    qInstallMessageHandler(SoloGraves);
    QCoreApplication app(argc, argv);
    static const CodificadorZint codificador; // info tells a barcode that cannot be made
    InstalarCodificadorBarras(&codificador);
    AjustesQt ajustes;
    // A settings file left unread is said, and the command goes on with the defaults.
    for (const QString& aviso : ajustes.avisos())
        MensajesConsola().mostrar(aviso, QStringLiteral("Ajustes"), Icono::Exclamacion,
                                  Botones::Aceptar);
    SinImpresoras impresoras;
    cli::Entorno entorno{ajustes,
                         impresoras,
                         {QCoreApplication::applicationDirPath(), ajustes.carpeta()},
                         [] { return false; },
                         RegistroTiradas::CarpetaPorDefecto()};
    return cli::Ejecutar(app.arguments().mid(1), entorno, stdout, stderr);
}
