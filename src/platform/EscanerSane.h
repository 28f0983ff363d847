// The scanners through SANE (libsane): the ones attached listed, and a page
// scanned in gray over the whole glass at the resolution asked. Every SANE
// failure is said in Spanish with what to do.
#pragma once

#include "core/puertos/Escaner.h"

class EscanerSane : public Escaner {
public:
    QList<DispositivoEscaner> dispositivos(QString* error) override;
    QImage escanear(const QString& nombre, int ppp, QString* error,
                    const std::function<bool(int)>& seguir) override;
};
