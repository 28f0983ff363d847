// velquira-cli-nucleo: the batch tool's commands that draw nothing (info,
// textos, historial, continuar, convertir, entrega's lines, registro, fiscal,
// the usage and the version), run by velquira-cli in its own process (exec)
// on Qt Core: a script calling them in a loop loads no print support,
// widgets, fonts or CUPS.
#include "app/ArranqueCli.h"
#include "app/Asignador.h"
#include "app/EjecutarMitad.h"
#include "platform/CodificadorZint.h"

int main(int argc, char** argv) {
    AjustarAsignador();
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.append(QString::fromLocal8Bit(argv[i]));
    // velquira-cli sends here what its first word does not send elsewhere;
    // "entrega" asked for a PDF prints.
    if (cli::Dibuja(argumentos))
        return EjecutarMitad("velquira-cli-impresion", "que dibuja e imprime", argv, cli::Fallo);
    qInstallMessageHandler(SoloGraves);
    QCoreApplication app(argc, argv);
    static const CodificadorZint codificador; // info tells a barcode that cannot be made
    InstalarCodificadorBarras(&codificador);
    AjustesQt ajustes;
    SinImpresoras impresoras;
    cli::Entorno entorno = EntornoComun(ajustes, impresoras, [] { return false; });
    return cli::EjecutarSinDibujar(app.arguments().mid(1), entorno, stdout, stderr);
}
