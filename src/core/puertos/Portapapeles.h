// The system text clipboard, shared with other programs and other copies of
// this one.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class Portapapeles {
public:
    virtual ~Portapapeles() = default;
    virtual void limpiar() = 0;
    // The text every program reads, and beside it `propios`, data only this
    // program reads (none when empty).
    virtual void fijarTexto(const QString& texto, const QByteArray& propios = {}) = 0;
    // Nothing when the clipboard holds no text.
    virtual std::optional<QString> texto() const = 0;
    // The data beside the text; nothing when another program (or an older
    // version of this one) put the text there.
    virtual std::optional<QByteArray> propios() const = 0;
};
