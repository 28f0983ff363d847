// What the batch tool's programs set up alike before a command: quiet Qt
// notices, and in the drawing ones (velquira-cli-impresion and
// velquira-cli-pdf) a stop at the next sheet on Ctrl+C or SIGTERM.
#pragma once

#include "cli/ComandosCli.h"
#include "core/historial/RegistroTiradas.h"
#include "core/puertos/Impresora.h"
#include "core/puertos/MensajesConsola.h"
#include "platform/AjustesQt.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <signal.h>

// Standard error is for the operator's Spanish messages; Qt's own notices
// (a missing runtime folder, font fallbacks) are not.
inline void SoloGraves(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(texto));
}

// The batch tool's programs that run a command with Qt's platform: Qt's
// notices kept quiet, and the offscreen platform unless one is asked for (no
// command opens a window). The same in the programs that draw with Qt and in
// velquira-cli-pdf, which reads what they kept of the fonts for their
// platform.
inline void PrepararPlataformaCli() {
    qInstallMessageHandler(SoloGraves);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline volatile std::sig_atomic_t g_interrumpido = 0;

inline void AlInterrumpir(int) {
    g_interrumpido = 1;
}

// A print or export stops at the next sheet and throws its document away,
// instead of dying with a half-written spool file or PDF behind it.
inline void VigilarInterrupcion() {
    struct sigaction accion {};
    accion.sa_handler = AlInterrumpir;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    sigaction(SIGINT, &accion, nullptr);
    sigaction(SIGTERM, &accion, nullptr);
}

// The printers of a program that prints on none: the commands that draw
// nothing ask for no printer, and an export makes only its file's.
class SinImpresoras : public CatalogoImpresoras {
public:
    QStringList impresoras() const override { return {}; }
    QString predeterminada() const override { return {}; }
    std::unique_ptr<Impresora> crear(const QString&) override { return nullptr; }
    std::unique_ptr<Impresora> crearPdf(const QString&, qint32, qint32) override { return nullptr; }
};

// What every command is given, on `ajustes` and `impresoras`: the folders
// where older per-printer corrections may lie, whether the operator asked
// it to stop, the run log's folder. Every settings file the store left
// unread is said first, and the command goes on with the defaults.
inline cli::Entorno EntornoComun(AjustesQt& ajustes, CatalogoImpresoras& impresoras,
                                 std::function<bool()> interrumpido) {
    for (const QString& aviso : ajustes.avisos())
        MensajesConsola().mostrar(aviso, QStringLiteral("Ajustes"), Icono::Exclamacion,
                                  Botones::Aceptar);
    return cli::Entorno{ajustes,
                        impresoras,
                        {QCoreApplication::applicationDirPath(), ajustes.carpeta()},
                        std::move(interrumpido),
                        RegistroTiradas::CarpetaPorDefecto()};
}
