// A main for the fuzz targets in the ordinary build: replays every file of
// the folders (or files) named on its command line through the target's
// LLVMFuzzerTestOneInput, so the targets build and their corpora pass in
// every test run, not only under libFuzzer.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int casos = 0;
    for (const QString& arg : app.arguments().mid(1)) {
        const QFileInfo info(arg);
        QStringList archivos;
        if (info.isDir())
            for (const QFileInfo& f : QDir(arg).entryInfoList(QDir::Files, QDir::Name))
                archivos.append(f.filePath());
        else
            archivos.append(arg);
        for (const QString& ruta : archivos) {
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "no se puede leer %s\n", qPrintable(ruta));
                return 1;
            }
            const QByteArray datos = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(datos.constData()),
                                   static_cast<size_t>(datos.size()));
            ++casos;
        }
    }
    std::printf("%d casos repasados\n", casos);
    return casos > 0 ? 0 : 1;
}
