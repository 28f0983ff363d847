// Reading a picture file for the editor's background: a PNG, a JPEG or the
// first page of a PDF, made at most `maxLado` pixels on its longer side (the
// proportions kept; a smaller picture is not enlarged).
#pragma once

#include <QImage>
#include <QString>

class LectorImagenes {
public:
    virtual ~LectorImagenes() = default;
    // A null image when the file is missing, damaged, of another kind or too
    // large to decode, with the reason in Spanish in `error`; `excedido` is
    // set when it took more time or memory than a picture may (it will not
    // read better next time).
    virtual QImage leer(const QString& ruta, int maxLado, QString* error,
                        bool* excedido = nullptr) const = 0;
    // The same picture in 8-bit gray, its resolution kept: what a scan is
    // measured on. A reader may decode it straight to gray, in a quarter of
    // the memory of the colour picture.
    virtual QImage leerGris(const QString& ruta, int maxLado, QString* error,
                            bool* excedido = nullptr) const {
        const QImage imagen = leer(ruta, maxLado, error, excedido);
        return imagen.isNull() || imagen.format() == QImage::Format_Grayscale8
                   ? imagen
                   : imagen.convertToFormat(QImage::Format_Grayscale8);
    }
};
