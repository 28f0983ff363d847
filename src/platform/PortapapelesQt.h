// The system clipboard through QClipboard.
#pragma once

#include "core/puertos/Portapapeles.h"

// Implements the Portapapeles port on the application's clipboard and keeps no state of its own:
// each call goes straight to QGuiApplication's clipboard.
class PortapapelesQt : public Portapapeles {
public:
    void limpiar() override;
    void fijarTexto(const QString& texto, const QByteArray& propios) override;
    std::optional<QString> texto() const override;
    std::optional<QByteArray> propios() const override;
};
