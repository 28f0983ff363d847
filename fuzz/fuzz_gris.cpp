// libFuzzer entry over the scan reader that decodes JPEG, PNG and TIFF
// straight to gray (platform/DecodificadorGris): each input is written as a
// file and read, small and reduced, under a small pixel limit. A damaged
// file must come back refused (a null picture and a reason) or read, never
// crash, hang or read past its rows.
#include "platform/DecodificadorGris.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    static QTemporaryDir carpeta;
    if (!carpeta.isValid())
        std::abort();
    const QString ruta = carpeta.filePath(QStringLiteral("escaneo"));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(datos), qint64(tam)) != qint64(tam))
            std::abort(); // the harness is broken, not the reader
    }
    for (const int maxLado : {4096, 7}) {
        QString error;
        const auto g = LeerGris(ruta, maxLado, 1 << 22, &error);
        if (!g)
            continue; // left to Qt's readers
        if (g->isNull() != !error.isEmpty())
            std::abort(); // refused without a reason, or a reason with a picture
        if (!g->isNull() && (g->format() != QImage::Format_Grayscale8 || g->width() > maxLado ||
                             g->height() > maxLado))
            std::abort();
    }
    return 0;
}
