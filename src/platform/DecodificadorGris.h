// Scans decoded straight to 8-bit gray, a row at a time, with the libraries
// of the formats (libjpeg, libpng, libtiff): a 600 dpi colour A4 page takes
// its 35 MB of gray, never the 140 MB of its colour picture. The resolution
// the file states is kept (dots per metre), reduced with the picture.
#pragma once

#include <QImage>
#include <QString>
#include <optional>

// The picture at `ruta` in gray, at most `maxLado` pixels on its longer side;
// a null image with the reason in Spanish in `error` when it is damaged or
// would take more than `maxPixeles` pixels decoded. Nothing when this reader
// does not take the file (another format, a CMYK JPEG, a tiled TIFF): the
// caller reads it another way.
std::optional<QImage> LeerGris(const QString& ruta, int maxLado, qint64 maxPixeles, QString* error);
