// A face as the writer reads it: the font engine's tables of the face a
// font was matched to, and what the engine says of it. In the programs that
// load Qt's fonts it is a QRawFont's (FuentesPdfQt); an export that starts
// without them reads the same file (FuentesPdfGuardadas).
#pragma once

#include <QByteArray>
#include <QString>

class FuenteCara {
public:
    virtual ~FuenteCara() = default;
    // The table `etiqueta` ("head", "OS/2"), as in the file; empty when the
    // face has none.
    virtual QByteArray tabla(const char* etiqueta) const = 0;
    virtual QString familia() const = 0;
    virtual QString estilo() const = 0;
    // The size the engine drew at, in device pixels.
    virtual double pixeles() const = 0;
    // Bold and italic as asked of the engine (it synthesizes what the face lacks).
    virtual bool negrita() const = 0;
    virtual bool cursiva() const = 0;
};
