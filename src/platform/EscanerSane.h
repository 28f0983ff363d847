// The scanners through SANE (libsane): the ones attached listed, and a page
// scanned in gray over the whole glass at the resolution asked. Every SANE
// failure is said in Spanish with what to do.
#pragma once

#include "core/puertos/Escaner.h"

class EscanerSane : public Escaner {
public:
    // Whether this process opened SANE. Some backends (its "test" one among
    // them) stop their reader thread by an asynchronous cancel, which can
    // leave the C library's locks held; such a process must end without
    // running the libraries' exit handlers (libp11-kit's then waits forever).
    static bool Usado();
    // `codigo`, or, when SANE was used, the process ends here with it
    // (output flushed, no exit handlers).
    static int Terminar(int codigo);

    QList<DispositivoEscaner> dispositivos(QString* error) override;
    QImage escanear(const QString& nombre, int ppp, QString* error,
                    const std::function<bool(int)>& seguir) override;
};
