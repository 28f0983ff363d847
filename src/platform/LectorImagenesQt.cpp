/*
 * Reads picture files into QImages in two ways. LectorImagenesQt works in-process. A file that
 * starts like a PDF is rendered by Qt PDF onto white; anything else goes through QImageReader,
 * with page choice for multi-image files. Either way, the result is reduced so its long side fits
 * maxLado, and its stated resolution is changed to keep the same length on paper. The gray
 * variants first try LeerGris and otherwise defer to LectorImagenes. LectorImagenesAparte runs the
 * same reader in a child copy of m_programa under memory and time limits. The two processes
 * exchange a PNG in a temporary folder and the page count on standard output, and Hijo is the
 * child's entry point.
 */
#include "LectorImagenesQt.h"

#include "DecodificadorGris.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {
QString Nombre(const QString& ruta) {
    return QFileInfo(ruta).fileName();
}

// Scales so the long side is at most maxLado, keeping at least 1 pixel a side: 4000×3000 with
// maxLado 2000 gives 2000×1500.
QSize Reducido(QSizeF tamano, int maxLado) {
    const double lado = std::max(tamano.width(), tamano.height());
    if (lado > maxLado)
        tamano *= maxLado / lado;
    return QSize(std::max(1, qRound(tamano.width())), std::max(1, qRound(tamano.height())));
}

// Decides by the file's first bytes, whatever its name.
bool EsPdf(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) && f.peek(5) == "%PDF-";
}

// Matches the little-endian and big-endian TIFF signatures.
bool EsTiff(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray c = f.peek(4);
    return c == QByteArray("II*\0", 4) || c == QByteArray("MM\0*", 4);
}

// "la primera página", "la página 3".
QString TextoPagina(int pagina) {
    return pagina == 0 ? QStringLiteral("la primera página")
                       : QStringLiteral("la página %1").arg(pagina + 1);
}

QString SinPagina(const QString& ruta, int pagina) {
    return QStringLiteral("El archivo %1 no tiene %2.").arg(Nombre(ruta), TextoPagina(pagina));
}

QImage LeerPdf(const QString& ruta, int pagina, int maxLado, QString* error, int* paginas) {
    QPdfDocument pdf;
    if (pdf.load(ruta) != QPdfDocument::Error::None || pdf.pageCount() < 1) {
        *error = QStringLiteral("El archivo %1 no es un PDF que se pueda leer.").arg(Nombre(ruta));
        return {};
    }
    if (paginas)
        *paginas = std::min(pdf.pageCount(), LectorImagenesQt::kMaxPaginas);
    if (pagina < 0 || pagina >= std::min(pdf.pageCount(), LectorImagenesQt::kMaxPaginas)) {
        *error = SinPagina(ruta, pagina);
        return {};
    }
    const QSizeF puntos = pdf.pagePointSize(pagina);
    if (puntos.isEmpty()) {
        const QString p = TextoPagina(pagina);
        *error = QStringLiteral("%1 de %2 no tiene tamaño.")
                     .arg(p.left(1).toUpper() + p.mid(1), Nombre(ruta));
        return {};
    }
    // An A4 page of 595×842 points becomes 2380×3368 pixels, and with maxLado 2000 it becomes
    // 1413×2000.
    QImage imagen = pdf.render(pagina, Reducido(puntos * 4, maxLado)); // up to 288 dpi
    if (imagen.isNull()) {
        *error =
            QStringLiteral("No se pudo dibujar %1 de %2.").arg(TextoPagina(pagina), Nombre(ruta));
        return {};
    }
    // Pdfium leaves the paper transparent; a form is printed on white.
    QImage blanca(imagen.size(), QImage::Format_RGB32);
    blanca.fill(Qt::white);
    QPainter(&blanca).drawImage(0, 0, imagen);
    // A page's size is known, so the rendering's resolution is too (a scan
    // is measured with it).
    blanca.setDotsPerMeterX(qRound(blanca.width() / (puntos.width() / 72 * 0.0254)));
    blanca.setDotsPerMeterY(qRound(blanca.height() / (puntos.height() / 72 * 0.0254)));
    return blanca;
}

// Why the file at `ruta` cannot be read at all; nothing when it can.
std::optional<QString> NoLegible(const QString& ruta) {
    const QFileInfo info(ruta);
    if (!info.exists())
        return QStringLiteral("No se encuentra la imagen %1.").arg(ruta);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("No se puede leer la imagen %1.").arg(ruta);
    return std::nullopt;
}
} // namespace

QImage LectorImagenesQt::leerGris(const QString& ruta, int maxLado, QString* error,
                                  bool* excedido) const {
    QString nada;
    if (!error)
        error = &nada;
    if (const auto no = NoLegible(ruta)) {
        *error = *no;
        return {};
    }
    // As many pixels as Qt's readers would be allowed in colour.
    const qint64 maxPixeles = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
    // When LeerGris yields no image, the base class's gray path is taken with the same arguments.
    if (auto gris = LeerGris(ruta, maxLado, maxPixeles > 0 ? maxPixeles : INT_MAX, error))
        return *gris;
    return LectorImagenes::leerGris(ruta, maxLado, error, excedido);
}

QImage LectorImagenesQt::leerPaginaGris(const QString& ruta, int pagina, int maxLado,
                                        QString* error, int* paginas, bool* excedido) const {
    // Only the first page of a non-PDF file takes the direct gray path; any other request goes to
    // the base class.
    if (pagina != 0 || EsPdf(ruta))
        return LectorImagenes::leerPaginaGris(ruta, pagina, maxLado, error, paginas, excedido);
    if (paginas) {
        // The count from the file's headers, without decoding a page.
        QImageReader lector(ruta);
        lector.setDecideFormatFromContent(true);
        *paginas = std::clamp(lector.imageCount(), 1, kMaxPaginas);
    }
    return leerGris(ruta, maxLado, error, excedido);
}

QImage LectorImagenesQt::leer(const QString& ruta, int maxLado, QString* error, bool*) const {
    // Reads the first page and asks for no page count.
    return leerPagina(ruta, 0, maxLado, error, nullptr);
}

QImage LectorImagenesQt::leerPagina(const QString& ruta, int pagina, int maxLado, QString* error,
                                    int* paginas, bool*) const {
    QString nada;
    if (!error)
        error = &nada;
    if (const auto no = NoLegible(ruta)) {
        *error = *no;
        return {};
    }
    // A PDF is chosen by content before any QImageReader is made.
    if (EsPdf(ruta))
        return LeerPdf(ruta, pagina, maxLado, error, paginas);
    QImageReader lector(ruta);
    lector.setDecideFormatFromContent(true); // a PNG named .jpg is still read
    lector.setAutoTransform(true);           // a photographed form taken sideways
    // A TIFF of a feeder's batch holds a page an image.
    const int cuantas = std::clamp(lector.imageCount(), 1, kMaxPaginas);
    if (paginas)
        *paginas = cuantas;
    // The reader starts at the first image, so a jump is only needed for pagina > 0; a failed jump
    // is reported as a missing page.
    if (pagina < 0 || pagina >= cuantas || (pagina > 0 && !lector.jumpToImage(pagina))) {
        *error = SinPagina(ruta, pagina);
        return {};
    }
    // The size stored in the file, taken before any scaling, is used later to scale the
    // resolution.
    const QSize tamano = lector.size();
    // A JPEG is decoded straight at the reduced size. Others are reduced
    // below, once: Qt's PNG reader reducing by itself would also reduce the
    // resolution it states, and the reduction here would do it again.
    if (tamano.isValid() && (tamano.width() > maxLado || tamano.height() > maxLado) &&
        lector.format() == "jpeg")
        lector.setScaledSize(Reducido(tamano, maxLado));
    QImage imagen = lector.read();
    if (imagen.isNull()) {
        *error = lector.error() == QImageReader::UnsupportedFormatError && EsTiff(ruta)
                     ? QStringLiteral("Este equipo no tiene con qué leer imágenes TIFF como %1 "
                                      "(falta el paquete qt6-image-formats-plugins): guárdela "
                                      "como PNG, JPEG o PDF.")
                           .arg(Nombre(ruta))
                 : lector.error() == QImageReader::UnsupportedFormatError
                     ? QStringLiteral("El archivo %1 no es una imagen PNG, JPEG ni PDF.")
                           .arg(Nombre(ruta))
                     : QStringLiteral("La imagen %1 está dañada o es demasiado grande.")
                           .arg(Nombre(ruta));
        return {};
    }
    // Reducido already keeps the proportions, so ignoring the aspect ratio here changes nothing.
    if (imagen.width() > maxLado || imagen.height() > maxLado)
        imagen = imagen.scaled(Reducido(imagen.size(), maxLado), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    // A reduced picture keeps the length it shows: its resolution goes down
    // with it (a scan is measured with it).
    const bool sinResolucion =
        imagen.dotsPerMeterX() == QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
    // Covers both a JPEG decoded at reduced size and a scaled image. A 4000-pixel-wide scan at
    // 11811 per metre (300 dpi) cut to 2000 pixels becomes 5906 per metre (150 dpi).
    if (tamano.isValid() && imagen.size() != tamano && !sinResolucion) {
        imagen.setDotsPerMeterX(
            qRound(imagen.dotsPerMeterX() * imagen.width() / double(tamano.width())));
        imagen.setDotsPerMeterY(
            qRound(imagen.dotsPerMeterY() * imagen.height() / double(tamano.height())));
    }
    return imagen;
}

LectorImagenesAparte::LectorImagenesAparte(QString programa, int segundos)
    : m_programa(std::move(programa)), m_segundos(segundos) {}

QImage LectorImagenesAparte::leer(const QString& ruta, int maxLado, QString* error,
                                  bool* excedido) const {
    return leerAparte(ruta, 0, maxLado, error, nullptr, excedido, false);
}

QImage LectorImagenesAparte::leerGris(const QString& ruta, int maxLado, QString* error,
                                      bool* excedido) const {
    return leerAparte(ruta, 0, maxLado, error, nullptr, excedido, true);
}

QImage LectorImagenesAparte::leerPagina(const QString& ruta, int pagina, int maxLado,
                                        QString* error, int* paginas, bool* excedido) const {
    return leerAparte(ruta, pagina, maxLado, error, paginas, excedido, false);
}

QImage LectorImagenesAparte::leerPaginaGris(const QString& ruta, int pagina, int maxLado,
                                            QString* error, int* paginas, bool* excedido) const {
    return leerAparte(ruta, pagina, maxLado, error, paginas, excedido, true);
}

QImage LectorImagenesAparte::leerAparte(const QString& ruta, int pagina, int maxLado,
                                        QString* error, int* paginas, bool* excedido,
                                        bool gris) const {
    QString nada;
    if (!error)
        error = &nada;
    // Set false first, then true only on a timeout or a memory refusal.
    if (excedido)
        *excedido = false;
    const QFileInfo info(ruta);
    if (!info.exists()) {
        *error = QStringLiteral("No se encuentra la imagen %1.").arg(ruta);
        return {};
    }
    // The folder and the PNG in it are deleted when this function returns.
    QTemporaryDir carpeta;
    const QString salida = carpeta.filePath(QStringLiteral("fondo.png"));
    QProcess hijo;
    hijo.setProgram(m_programa);
    // The order matches Hijo's reading: a[0] flag, a[1] file, a[2] maxLado, a[3] output, a[4]
    // page, a[5] optional "--gris".
    QStringList argumentos{QStringLiteral("--leer-imagen"), ruta, QString::number(maxLado), salida,
                           QString::number(pagina)};
    if (gris)
        argumentos.append(QStringLiteral("--gris"));
    hijo.setArguments(argumentos);
    hijo.setProcessChannelMode(QProcess::SeparateChannels);
    // Runs in the child before the program starts. It caps the child's address space at kMemoria
    // (1.5 GiB), so a huge decode fails there and not in the editor.
    hijo.setChildProcessModifier([] {
        const rlimit memoria{rlim_t(kMemoria), rlim_t(kMemoria)};
        setrlimit(RLIMIT_AS, &memoria);
    });
    QEventLoop bucle;
    QTimer reloj;
    reloj.setSingleShot(true);
    // Each of the three connections quits the loop: the child ending, the child failing, or the
    // time running out.
    QObject::connect(&hijo, &QProcess::finished, &bucle, &QEventLoop::quit);
    QObject::connect(&hijo, &QProcess::errorOccurred, &bucle, &QEventLoop::quit);
    QObject::connect(&reloj, &QTimer::timeout, &bucle, &QEventLoop::quit);
    hijo.start();
    // A child that does not start within 10 s, or a temporary folder that could not be made, gives
    // a plain read error.
    if (!hijo.waitForStarted(10000) || !carpeta.isValid()) {
        *error = QStringLiteral("No se pudo leer la imagen %1.").arg(info.fileName());
        return {};
    }
    reloj.start(m_segundos * 1000);
    // The editor stays drawn; the operator's input waits for the picture.
    bucle.exec(QEventLoop::ExcludeUserInputEvents);
    // The child is still running after the loop, so the timer ended it. The child is killed and
    // waited for up to 5 s, and excedido is flagged.
    if (hijo.state() != QProcess::NotRunning) {
        hijo.kill();
        hijo.waitForFinished(5000);
        if (excedido)
            *excedido = true;
        *error = QStringLiteral("Leer la imagen %1 tardó más de %2 segundos: se abandonó.")
                     .arg(info.fileName())
                     .arg(m_segundos);
        return {};
    }
    if (hijo.exitStatus() != QProcess::NormalExit || hijo.exitCode() != 0) {
        // The reason is the child's last line; a decoder's own notes may come before it.
        const QString dicho =
            QString::fromUtf8(hijo.readAllStandardError()).trimmed().split(u'\n').last();
        // Killed by the memory limit, or refused with its reason.
        if (dicho.isEmpty() || hijo.exitStatus() != QProcess::NormalExit) {
            if (excedido)
                *excedido = true;
            *error = QStringLiteral("Leer la imagen %1 necesitaba más memoria de la que se le "
                                    "permite: se abandonó.")
                         .arg(info.fileName());
        } else {
            *error = dicho;
        }
        return {};
    }
    // Reads the PNG the child wrote. The page count is only taken when that image was read; output
    // that is not a number gives 0, which the clamp turns into 1.
    QImageReader lector(salida);
    QImage imagen = lector.read();
    if (imagen.isNull())
        *error = QStringLiteral("No se pudo leer la imagen %1.").arg(info.fileName());
    else if (paginas)
        *paginas = std::clamp(hijo.readAllStandardOutput().trimmed().toInt(), 1,
                              LectorImagenesQt::kMaxPaginas);
    return imagen;
}

int LectorImagenesAparte::Hijo(const QStringList& a) {
    // Accepts 4 or 5 arguments, or 6 with "--gris" last; anything else exits with code 2.
    const bool gris = a.size() == 6 && a[5] == u"--gris";
    if ((a.size() != 4 && a.size() != 5 && !gris) || a[0] != u"--leer-imagen")
        return 2;
    // A 600 dpi colour scan of a page decodes to some 140 MB, past Qt's own
    // 128 MB; this process is held to kMemoria anyway.
    QImageReader::setAllocationLimit(LectorImagenesQt::kLimiteDecodificacion);
    QString error;
    int paginas = 1;
    // With only 4 arguments the page is empty, which converts to 0, the first page.
    const int pagina = a.value(4).toInt();
    const LectorImagenesQt lector;
    const QImage imagen = gris ? lector.leerPaginaGris(a[1], pagina, a[2].toInt(), &error, &paginas)
                               : lector.leerPagina(a[1], pagina, a[2].toInt(), &error, &paginas);
    // The hand-over file lives a moment: a gray one is written fast (deflate level 1).
    if (imagen.isNull() || !imagen.save(a[3], "PNG", gris ? 90 : -1)) {
        std::fprintf(
            stderr, "%s\n",
            (error.isEmpty() ? QStringLiteral("No se pudo leer la imagen %1.").arg(a[1]) : error)
                .toUtf8()
                .constData());
        return 1;
    }
    // The page count goes to standard output only on success, where leerAparte reads it.
    std::printf("%d\n", paginas);
    return 0;
}
