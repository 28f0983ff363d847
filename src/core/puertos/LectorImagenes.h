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
    // Page `pagina` (from 0) of a file of several (a PDF, a TIFF), as leer()
    // reads the first; `paginas` is set to how many the file holds (1 for a
    // picture of one) when it was read. A reader of first pages only has one.
    virtual QImage leerPagina(const QString& ruta, int pagina, int maxLado, QString* error,
                              int* paginas, bool* excedido = nullptr) const {
        if (paginas)
            *paginas = 1;
        if (pagina == 0)
            return leer(ruta, maxLado, error, excedido);
        if (error)
            *error = QStringLiteral("No se puede leer más que la primera página de %1.").arg(ruta);
        return {};
    }
    // Page `pagina` in 8-bit gray, as leerGris reads the first: what a
    // scanned batch is read on, in a quarter of the colour page's memory
    // where the reader decodes it straight to gray.
    virtual QImage leerPaginaGris(const QString& ruta, int pagina, int maxLado, QString* error,
                                  int* paginas, bool* excedido = nullptr) const {
        const QImage imagen = leerPagina(ruta, pagina, maxLado, error, paginas, excedido);
        return imagen.isNull() || imagen.format() == QImage::Format_Grayscale8
                   ? imagen
                   : imagen.convertToFormat(QImage::Format_Grayscale8);
    }
};
