// The scanners attached to this computer, and a page scanned on one of them.
// Every failure is told in Spanish, saying what to do.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

struct DispositivoEscaner {
    QString nombre;      // what the scanner is opened by
    QString descripcion; // what the operator reads: maker and model
};

class Escaner {
public:
    virtual ~Escaner() = default;
    // The scanners found; empty when none, with why in `error` when the
    // search itself failed.
    virtual QList<DispositivoEscaner> dispositivos(QString* error) = 0;
    // One page from `nombre` at `ppp` dots per inch in gray, with its
    // resolution set on the picture. `seguir` is asked as the page comes in,
    // with the share read so far (0 to 100); false cancels the scan. A null
    // picture on failure or cancel, with the reason in `error` (empty when
    // cancelled). May run off the program's main thread.
    virtual QImage escanear(const QString& nombre, int ppp, QString* error,
                            const std::function<bool(int)>& seguir) = 0;
};
