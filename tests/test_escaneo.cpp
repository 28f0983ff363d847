// The printer's error measured on scans of its test page. The scans are made
// here from the test page itself (written as a PDF, or printed to the test
// CUPS queue), rasterised by pdftoppm and then laid on a scanner's glass with
// a known printer error: shifted, stretched and turned, the paper askew on a
// grey lid, blurred and noisy, turned 90 or 180 degrees.
#include "cli/Opciones.h"
#include "core/calibracion/Correccion.h"
#include "core/calibracion/MedicionEscaneo.h"
#include "core/fallas/Fallas.h"
#include "core/impresion/Tirada.h"
#include "core/puertos/Ajustes.h"
#include "core/trabajo/Trabajo.h"
#include "core/trabajo/Valores.h"
#include "fakes/Banco.h"
#include "fakes/Externos.h"
#include "fakes/ImpresoraGrabadora.h"
#include "platform/EscanerSane.h"
#include "platform/ImpresoraPdfPropia.h"
#include "platform/ImpresoraQt.h"
#include "platform/LectorImagenesQt.h"
#include "ui/FrmSetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtMath>
#include <QtTest>
#include <numeric>
#include <random>

using namespace externos;

namespace {
// A4 in twips, as the program's sheets measure it.
constexpr qint32 kAncho = 11906, kAlto = 16838;
// The quality a scan's PNG is written with: Qt's 80 is zlib's fastest
// level (the default takes seconds on a 600 dpi page).
constexpr int kPngRapido = 80;

// The printer's error and the scanner's circumstances of one synthetic scan.
struct Escena {
    int ppp = 300;
    QPointF desplazamiento; // mm at the page's centre
    double escalaX = 1, escalaY = 1;
    double giro = 0;   // degrees, clockwise
    double vidrio = 0; // the paper askew on the glass, degrees
    int vuelta = 0;    // the whole scan turned, degrees
    bool desenfoque = false;
    double ruido = 0; // standard deviation of the gray levels
    int fondo = 110;  // the lid behind the paper
};
} // namespace
Q_DECLARE_METATYPE(Escena)

namespace {
// The affine map from the page's pixels to the paper's pixels of `e`.
QTransform Error(const Escena& e, QSizeF paginaMm) {
    const double porMm = e.ppp / 25.4;
    const double g = qDegreesToRadians(e.giro);
    const double a00 = e.escalaX * std::cos(g), a01 = -e.escalaY * std::sin(g);
    const double a10 = e.escalaX * std::sin(g), a11 = e.escalaY * std::cos(g);
    const QPointF c(paginaMm.width() / 2 * porMm, paginaMm.height() / 2 * porMm);
    const QPointF t = c + e.desplazamiento * porMm -
                      QPointF(a00 * c.x() + a01 * c.y(), a10 * c.x() + a11 * c.y());
    return QTransform(a00, a10, a01, a11, t.x(), t.y());
}

// A 3 x 3 box blur, each row's column sums taken once (the tests are built
// unoptimised, and a 600 dpi scan has 42 million pixels).
void Desenfocar(QImage& g) {
    const QImage o = g.copy();
    const int ancho = g.width();
    std::vector<int> columnas(static_cast<size_t>(ancho));
    int* const s = columnas.data();
    for (int y = 1; y < g.height() - 1; ++y) {
        const uchar* a = o.constScanLine(y - 1);
        const uchar* b = o.constScanLine(y);
        const uchar* c = o.constScanLine(y + 1);
        for (int x = 0; x < ancho; ++x)
            s[x] = a[x] + b[x] + c[x];
        uchar* d = g.scanLine(y);
        for (int x = 1; x < ancho - 1; ++x)
            d[x] = uchar((s[x - 1] + s[x] + s[x + 1]) / 9);
    }
}

// Gaussian noise of standard deviation `sigma` on every pixel: normal draws
// from a table, picked by xorshift (a draw of its own per pixel takes
// seconds on a 600 dpi scan in an unoptimised build).
void Ensuciar(QImage& g, double sigma) {
    std::mt19937 azar(12345);
    std::normal_distribution<double> n(0, sigma);
    constexpr uint32_t kMascara = (1u << 16) - 1;
    std::vector<double> tabla(kMascara + 1);
    for (double& v : tabla)
        v = n(azar);
    const double* const t = tabla.data();
    uint32_t estado = 2463534242u;
    for (int y = 0; y < g.height(); ++y) {
        uchar* l = g.scanLine(y);
        for (int x = 0; x < g.width(); ++x) {
            estado ^= estado << 13;
            estado ^= estado >> 17;
            estado ^= estado << 5;
            const double v = l[x] + t[estado & kMascara];
            l[x] = uchar(v < 0 ? 0.0 : v > 255 ? 255.0 : v);
        }
    }
}

// The scan of `pagina` (the test page at e.ppp) as `e` says.
QImage Escanear(const QImage& pagina, QSizeF paginaMm, const Escena& e) {
    const double porMm = e.ppp / 25.4;
    const QSizeF papel = paginaMm * porMm;
    const double borde = 12 * porMm;
    QImage lienzo(int(papel.width() + 2 * borde), int(papel.height() + 2 * borde),
                  QImage::Format_RGB32);
    lienzo.fill(QColor(e.fondo, e.fondo, e.fondo));
    QTransform vidrio;
    vidrio.translate(borde + papel.width() / 2, borde + papel.height() / 2);
    vidrio.rotate(e.vidrio);
    vidrio.translate(-papel.width() / 2, -papel.height() / 2);
    {
        QPainter p(&lienzo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(vidrio);
        const QRectF hoja(QPointF(0, 0), papel);
        p.fillRect(hoja, QColor(242, 242, 242));
        p.setClipRect(hoja);
        p.setTransform(Error(e, paginaMm) * vidrio);
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.drawImage(0, 0, pagina);
    }
    QImage g = lienzo.convertToFormat(QImage::Format_Grayscale8);
    if (e.desenfoque)
        Desenfocar(g);
    if (e.ruido > 0)
        Ensuciar(g, e.ruido);
    if (e.vuelta != 0)
        g = g.transformed(QTransform().rotate(e.vuelta));
    g.setDotsPerMeterX(qRound(e.ppp / 0.0254));
    g.setDotsPerMeterY(qRound(e.ppp / 0.0254));
    return g;
}

// The first page of `pdf` at `ppp`; with `zona` (pixels), only that part of
// it. A PGM, not a PNG: nothing to compress and decompress on the way.
QImage Rasterizar(const QString& pdf, int ppp, const QString& carpeta, const QRect& zona = {}) {
    const QString base = carpeta + QStringLiteral("/pagina%1").arg(ppp);
    QStringList args = {"-r", QString::number(ppp), "-gray", "-singlefile"};
    if (zona.isValid())
        args << "-x" << QString::number(zona.x()) << "-y" << QString::number(zona.y()) << "-W"
             << QString::number(zona.width()) << "-H" << QString::number(zona.height());
    Ejecutar("pdftoppm", args << pdf << base);
    return QImage(base + ".pgm").convertToFormat(QImage::Format_RGB32);
}

// A scan kept as a PDF, the way scanners write them: the picture on a page
// of its size.
void GuardarPdf(const QImage& entera, const QString& ruta, int ppp) {
    // A page a whole number of points wide and high (what QPageSize keeps).
    const int paso = ppp % 72 == 0 ? ppp / 72 : ppp / std::gcd(ppp, 72);
    const QImage img =
        entera.copy(0, 0, entera.width() / paso * paso, entera.height() / paso * paso);
    QPdfWriter w(ruta);
    w.setResolution(ppp);
    w.setPageSize(QPageSize(QSizeF(img.width() * 25.4 / ppp, img.height() * 25.4 / ppp),
                            QPageSize::Millimeter));
    w.setPageMargins({});
    QPainter p(&w);
    p.drawImage(QRectF(0, 0, w.width(), w.height()), img);
}
// A printer that misses as real ones do: all it draws lands shifted by
// `desplazamiento` (twips, at the paper's centre) and stretched about that
// centre. The sheet's own printer, a PDF, does not miss.
class ImpresoraTorcida : public Impresora {
public:
    ImpresoraTorcida(std::unique_ptr<Impresora> hoja, QPointF desplazamiento, double sx, double sy)
        : m_hoja(std::move(hoja)), m_d(desplazamiento), m_sx(sx), m_sy(sy),
          m_centro(m_hoja->anchoPagina() / 2.0, m_hoja->altoPagina() / 2.0) {}
    QString nombreDispositivo() const override { return QStringLiteral("Torcida"); }
    Orientacion orientacion() const override { return m_hoja->orientacion(); }
    void fijarOrientacion(Orientacion o) override { m_hoja->fijarOrientacion(o); }
    GeometriaDispositivo geometria() const override { return m_hoja->geometria(); }
    qint32 colorFrente() const override { return m_hoja->colorFrente(); }
    void fijarColor(qint32 c) override { m_hoja->fijarColor(c); }
    void fijarFuente(const FuenteImpresion& f) override { m_hoja->fijarFuente(f); }
    void fijarPosicion(double x, double y) override {
        const QPointF p = Mover(x, y);
        m_hoja->fijarPosicion(p.x(), p.y());
    }
    void imprimirTexto(const QString& t) override { m_hoja->imprimirTexto(t); }
    void imprimirLineaVacia() override { m_hoja->imprimirLineaVacia(); }
    void imprimirTextoRotado(const QString& t, int g, double x, double y) override {
        const QPointF p = Mover(x, y);
        m_hoja->imprimirTextoRotado(t, g, p.x(), p.y());
    }
    void dibujarLinea(double x1, double y1, double x2, double y2) override {
        const QPointF a = Mover(x1, y1), b = Mover(x2, y2);
        m_hoja->dibujarLinea(a.x(), a.y(), b.x(), b.y());
    }
    void rellenarRectangulos(const std::vector<QRectF>& r, int g, double x, double y) override {
        const QPointF p = Mover(x, y);
        m_hoja->rellenarRectangulos(r, g, p.x(), p.y());
    }
    double anchoTexto(const QString& t) const override { return m_hoja->anchoTexto(t); }
    double altoCelda() const override { return m_hoja->altoCelda(); }
    bool documentoAbierto() const override { return m_hoja->documentoAbierto(); }
    void nuevaPagina() override { m_hoja->nuevaPagina(); }
    void terminarDocumento() override { m_hoja->terminarDocumento(); }
    void abortarDocumento() override { m_hoja->abortarDocumento(); }

private:
    QPointF Mover(double x, double y) const {
        return {m_centro.x() + m_d.x() + (x - m_centro.x()) * m_sx,
                m_centro.y() + m_d.y() + (y - m_centro.y()) * m_sy};
    }
    std::unique_ptr<Impresora> m_hoja;
    QPointF m_d;
    double m_sx, m_sy;
    QPointF m_centro;
};

// The centre of the ink inside `zona` (pixels) of a gray page.
QPointF CentroTinta(const QImage& g, const QRect& zona) {
    double sw = 0, sx = 0, sy = 0;
    const QRect r = zona.intersected(g.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const double w = 255 - qGray(g.pixel(x, y));
            sw += w, sx += w * (x + 0.5), sy += w * (y + 0.5);
        }
    return sw > 0 ? QPointF(sx / sw, sy / sw) : QPointF(-1, -1);
}

// Answers the next message box with the button `boton` as soon as it shows,
// keeping its text in `texto`.
void Responder(const QString& boton, QString* texto = nullptr) {
    auto* reloj = new QTimer;
    QObject::connect(reloj, &QTimer::timeout, reloj, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            if (!caja || !caja->isVisible())
                continue;
            for (QAbstractButton* b : caja->buttons())
                if (b->text() == boton || (boton.isEmpty() && caja->buttons().size() == 1)) {
                    if (texto)
                        *texto = caja->text();
                    reloj->deleteLater();
                    reloj->stop();
                    b->click();
                    return;
                }
        }
    });
    reloj->start(50);
}

// A SANE configuration of the test's own: the "test" backend only, with
// `opciones` over its defaults.
QString ConfiguracionSane(const QString& carpeta, const QStringList& opciones = {}) {
    QDir().mkpath(carpeta);
    QFile dll(carpeta + "/dll.conf");
    if (!dll.open(QIODevice::WriteOnly) || dll.write("test\n") < 0)
        return {};
    QFile conf(carpeta + "/test.conf");
    if (!conf.open(QIODevice::WriteOnly))
        return {};
    conf.write(
        ("number_of_devices 2\nmode Gray\ndepth 8\n" + opciones.join(u'\n') + u'\n').toUtf8());
    return carpeta;
}

struct Resultado {
    int codigo = -1;
    QString salida;
    QString errores;
};

// velquira-cli with its settings in `carpeta`, in Spanish.
// `sinImpresoras`: as on a machine with no printer (no print server answers).
Resultado Cli(const QString& carpeta, const QStringList& args, bool sinImpresoras = false) {
    QProcess p;
    QProcessEnvironment env = EntornoCli(carpeta, carpeta + "/tiradas");
    env.insert("LC_ALL", "es_ES.UTF-8");
    if (sinImpresoras)
        env.insert("CUPS_SERVER", carpeta + "/no-hay-servidor.sock");
    p.setProcessEnvironment(env);
    p.start(VELQUIRA_CLI, args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A PNG of `lado` x `lado` white gray pixels, written here: Qt's writer
// tries every row filter on each row, seconds for so large a picture.
QByteArray PngBlanco(int lado) {
    const auto crc = [](const QByteArray& d) {
        quint32 c = 0xFFFFFFFFu;
        for (const char b : d) {
            c ^= static_cast<uchar>(b);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    const auto entero = [](quint32 v) {
        QByteArray b(4, 0);
        qToBigEndian(v, b.data());
        return b;
    };
    const auto trozo = [&](const QByteArray& tipo, const QByteArray& datos) {
        return entero(quint32(datos.size())) + tipo + datos + entero(crc(tipo + datos));
    };
    QByteArray fila(lado + 1, char(0xFF));
    fila[0] = 0; // the row unfiltered
    const QByteArray ihdr = entero(quint32(lado)) + entero(quint32(lado)) +
                            QByteArray::fromHex("0800000000"); // 8-bit gray
    return QByteArray::fromHex("89504e470d0a1a0a") + trozo("IHDR", ihdr) +
           trozo("IDAT", qCompress(fila.repeated(lado), 1).mid(4)) + trozo("IEND", {});
}

// The settings file velquira-cli keeps in `carpeta`, as text.
QString AjustesGuardados(const QString& carpeta) {
    QFile f(carpeta + QStringLiteral("/ajustes/ZUL Velquira®.ini"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The number after `antes` in `texto` (a Spanish decimal comma, a minus sign).
double Numero(const QString& texto, const QString& antes) {
    const qsizetype i = texto.indexOf(antes);
    if (i < 0)
        return qQNaN();
    QString n = texto.mid(i + antes.size()).section(u' ', 0, 0);
    n.replace(u'\u2212', u'-').replace(u',', u'.').remove(u'%').remove(u'°').remove(u'"');
    n = n.section(u'\n', 0, 0);
    while (n.endsWith(u'.'))
        n.chop(1);
    return n.toDouble();
}
} // namespace

class PruebaEscaneo : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_pdf; // the test page written as a PDF
    QSizeF m_pagina;
    QHash<int, QImage> m_rasters;
    // SANE reads where its configuration lies once a process: the tests
    // rewrite the one configuration there.
    QString m_sane;

    const QImage& Raster(int ppp) {
        if (!m_rasters.contains(ppp))
            m_rasters.insert(ppp, Rasterizar(m_pdf, ppp, m_dir.path()));
        return m_rasters[ppp];
    }

    Medicion Medir(const QImage& scan, double ppp) {
        return MedirEscaneo(scan, PatronDePagina(m_pagina), ppp);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        m_sane = ConfiguracionSane(m_dir.filePath("sane"));
        qputenv("SANE_CONFIG_DIR", m_sane.toUtf8());
        QImageReader::setAllocationLimit(1024); // the 600 dpi page, in colour to be drawn on
        m_pdf = m_dir.filePath("prueba.pdf");
        ImpresoraPdfPropia imp(m_pdf, kAncho, kAlto);
        m_pagina = PaginaMm(imp);
        ImprimirPrueba(imp, QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
        QVERIFY(QFileInfo(m_pdf).size() > 0);
    }

    // The targets are where the pattern puts them on the paper, whatever the
    // printable area's corner, and the page names printer, orientation and day.
    void paginaConDianas() {
        ImpresoraGrabadora imp(QStringLiteral("Laser"));
        imp.geo.desplazamientoX = 600 * 0.5 / 2.54; // 0.5 cm
        imp.geo.desplazamientoY = 600 * 0.3 / 2.54;
        ImprimirPrueba(imp, QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
        const PatronPrueba patron = PatronDePagina(PaginaMm(imp));
        const double aTwips = 1440 / 25.4;
        for (const QPointF& c : patron.centros()) {
            // The chords through the centre of each disc, in printer twips.
            const double x = c.x() * aTwips - 283.5, y = c.y() * aTwips - 170.1;
            int cuerdas = 0;
            double izquierda = 1e9, derecha = -1e9;
            for (const auto& l : imp.de("linea"))
                if (qAbs((l.x + l.x2) / 2 - x) < 0.01 && qAbs(l.y - y) < 20 && l.y == l.y2) {
                    ++cuerdas;
                    izquierda = std::min(izquierda, l.x), derecha = std::max(derecha, l.x2);
                }
            QVERIFY2(cuerdas > 0, qPrintable(QStringLiteral("%1,%2").arg(c.x()).arg(c.y())));
            QVERIFY(derecha - izquierda > 1.5 * aTwips);
        }
        const auto textos = imp.de("texto");
        QCOMPARE(textos.value(textos.size() - 2).texto,
                 QStringLiteral("Página de prueba de ZUL Velquira para Laser"));
        QCOMPARE(textos.last().texto, QStringLiteral("Orientación: Vertical · 13/12/2026 10:30"));
        // A long name is cut to the page.
        ImpresoraGrabadora larga(QString(200, u'L'));
        ImprimirPrueba(larga);
        const auto nombre = larga.de("texto").value(larga.de("texto").size() - 2);
        QVERIFY(nombre.texto.endsWith(u'…'));
        QVERIFY(nombre.x + larga.anchoTexto(nombre.texto) <= larga.anchoPagina());
    }

    void medida_data() {
        QTest::addColumn<Escena>("e");
        const auto fila = [](const char* nombre, Escena e) { QTest::newRow(nombre) << e; };
        fila("sin error 300", {});
        fila("desplazada 200", {200, {1.52, -0.84}});
        fila("desplazada 600", {600, {-2.3, 1.1}, 1, 1, 0, 0.4});
        fila("escala +0,5 %", {300, {0.4, 0.2}, 1.005, 1.005});
        fila("escala -0,5 % y 0,2 %", {300, {}, 0.995, 1.002});
        fila("girada 1°", {300, {0.7, -0.3}, 1, 1, 1.0});
        fila("girada -0,6° hoja torcida", {300, {}, 1.003, 0.998, -0.6, 0.8});
        fila("vuelta 90", {300, {1.0, 0.5}, 1.002, 1, 0.3, 0, 90});
        fila("vuelta 180", {300, {-0.8, 1.3}, 1, 1.004, -0.2, -0.5, 180});
        fila("vuelta 270 200 ppp", {200, {0.3, 0.3}, 0.997, 1, 0.1, 0.3, 270});
        fila("borrosa y ruidosa", {300, {1.2, -0.6}, 1.002, 0.999, 0.15, 0.6, 0, true, 8});
        fila("600 ppp borrosa", {600, {0.25, 0.75}, 0.996, 1.004, -0.4, 0.2, 0, true, 5});
        fila("fondo claro", {300, {0.5, 0.5}, 1, 1, 0, 0.3, 0, true, 4, 190});
    }

    void medida() {
        QFETCH(Escena, e);
        const QImage scan = Escanear(Raster(e.ppp), m_pagina, e);
        const Medicion m = Medir(scan, e.ppp);
        QVERIFY2(m.medida, qPrintable(m.error));
        const QString dicho = LineasMedicion(m, QLocale(QLocale::Spanish)).join(u' ');
        QVERIFY2(qAbs(m.desplazamiento.x() - e.desplazamiento.x()) <= 0.1, qPrintable(dicho));
        QVERIFY2(qAbs(m.desplazamiento.y() - e.desplazamiento.y()) <= 0.1, qPrintable(dicho));
        QVERIFY2(qAbs(m.escalaX - e.escalaX) <= 0.0005, qPrintable(dicho));
        QVERIFY2(qAbs(m.escalaY - e.escalaY) <= 0.0005, qPrintable(dicho));
        QVERIFY2(qAbs(m.giro - e.giro) <= 0.05, qPrintable(dicho));
        QCOMPARE(m.vuelta, e.vuelta);
        QCOMPARE(m.ppp, double(e.ppp));
    }

    // The scan read from a file the way the program reads it: the
    // resolution from the file, PDF rendered from its page.
    void formatos_data() {
        QTest::addColumn<QString>("formato");
        QTest::newRow("png") << "png";
        QTest::newRow("jpeg") << "jpg";
        QTest::newRow("tiff") << "tif";
        QTest::newRow("pdf") << "pdf";
    }

    void formatos() {
        QFETCH(QString, formato);
        const Escena e{300, {1.52, -0.84}, 1.0021, 0.9996, 0.12, 0.4};
        const QImage scan = Escanear(Raster(300), m_pagina, e);
        const QString ruta = m_dir.filePath("escaneo." + formato);
        if (formato == u"pdf") {
            GuardarPdf(scan, ruta, 300);
        } else {
            if (formato == u"tif" && !QImageWriter::supportedImageFormats().contains("tiff")) {
                // Without Qt's TIFF plugin a TIFF is refused saying so.
                const QString png = m_dir.filePath("para-tiff.png");
                QVERIFY(scan.save(png));
                Ejecutar("convert", {png, ruta});
                QString error;
                QVERIFY(LectorImagenesQt().leer(ruta, 12000, &error).isNull());
                QCOMPARE(error, QStringLiteral("Este equipo no tiene con qué leer imágenes TIFF "
                                               "como escaneo.tif (falta el paquete "
                                               "qt6-image-formats-plugins): guárdela como PNG, "
                                               "JPEG o PDF."));
                QSKIP("Qt no tiene aquí el lector de TIFF (qt6-image-formats-plugins)");
            }
            QVERIFY(scan.save(ruta, nullptr, 92));
        }
        QString error;
        const QImage leida = LectorImagenesQt().leer(ruta, 12000, &error);
        QVERIFY2(!leida.isNull(), qPrintable(error));
        const Medicion m = Medir(leida, PppDeImagen(leida));
        QVERIFY2(m.medida, qPrintable(m.error));
        QVERIFY(qAbs(m.desplazamiento.x() - 1.52) <= 0.1);
        QVERIFY(qAbs(m.desplazamiento.y() + 0.84) <= 0.1);
        QVERIFY(qAbs(m.escalaX - 1.0021) <= 0.0005);
        QVERIFY(qAbs(m.escalaY - 0.9996) <= 0.0005);
        QVERIFY(qAbs(m.giro - 0.12) <= 0.05);
    }

    // A JPEG that stores its density per centimetre (ImageMagick writes 300
    // dpi as 118 px/cm, read back as 299.72 dpi) is measured at the 300 its
    // targets show: with 299.72 the scale misses by 0.09 % and the offset by
    // 0.1 mm across the page.
    void densidadPorCentimetro() {
        const Escena e{300, {1.2, -0.7}};
        QImage scan = Escanear(Raster(300), m_pagina, e);
        QByteArray jpeg;
        {
            QBuffer b(&jpeg);
            QVERIFY(b.open(QIODevice::WriteOnly));
            QVERIFY(scan.save(&b, "JPEG", 92));
        }
        // JFIF: units at byte 13 (2: per cm), densities at 14 and 16.
        QCOMPARE(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));
        jpeg[13] = 2;
        jpeg[14] = 0, jpeg[15] = 118, jpeg[16] = 0, jpeg[17] = 118;
        const QString ruta = m_dir.filePath("porcm.jpg");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size());
        f.close();
        QString error;
        const QImage leida = LectorImagenesQt().leer(ruta, 12000, &error);
        QVERIFY2(!leida.isNull(), qPrintable(error));
        QCOMPARE(PppDeImagen(leida), 299.72);
        const Medicion m = Medir(leida, PppDeImagen(leida));
        QVERIFY2(m.medida, qPrintable(m.error));
        QCOMPARE(m.ppp, 300.0);
        QVERIFY2(qAbs(m.escalaX - 1) <= 0.0005, qPrintable(QString::number(m.escalaX)));
        QVERIFY2(qAbs(m.escalaY - 1) <= 0.0005, qPrintable(QString::number(m.escalaY)));
        QVERIFY(qAbs(m.desplazamiento.x() - 1.2) <= 0.1);
        QVERIFY(qAbs(m.desplazamiento.y() + 0.7) <= 0.1);
    }

    // The page the test CUPS queue prints: measured as it comes, the
    // printer's correction is none.
    void colaDePrueba() {
        const QString cola = qEnvironmentVariable("VELQUIRA_COLA");
        const QDir salida(qEnvironmentVariable("VELQUIRA_COLA_DIR"));
        if (cola.isEmpty())
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        // A name of its own: other tests print on the same queue meanwhile,
        // and the queue names its PDFs after their jobs.
        const QString nombre =
            QStringLiteral("*prueba%1*.pdf").arg(QCoreApplication::applicationPid());
        const QStringList antes = salida.entryList({nombre}, QDir::Files);
        QSizeF pagina;
        {
            ImpresoraQt imp(cola);
            imp.fijarOrientacion(Orientacion::Vertical);
            imp.fijarTitulo(QStringLiteral("prueba%1").arg(QCoreApplication::applicationPid()));
            pagina = PaginaMm(imp);
            ImprimirPrueba(imp);
        }
        QString impreso;
        for (int i = 0; i < 600 && impreso.isEmpty(); ++i) {
            QTest::qWait(200);
            for (const QString& n : salida.entryList({nombre}, QDir::Files))
                if (!antes.contains(n) && Correr("pdfinfo", {salida.filePath(n)}) == 0)
                    impreso = salida.filePath(n);
        }
        QVERIFY2(!impreso.isEmpty(), "CUPS no produjo el PDF");
        const QImage raster = Rasterizar(impreso, 300, m_dir.path());
        const Escena e{300, {}, 1, 1, 0, 0.5};
        const Medicion m = MedirEscaneo(Escanear(raster, pagina, e), PatronDePagina(pagina), 300);
        QVERIFY2(m.medida, qPrintable(m.error));
        const QString dicho = LineasMedicion(m, QLocale(QLocale::Spanish)).join(u' ');
        QVERIFY2(qAbs(m.desplazamiento.x()) <= 0.1 && qAbs(m.desplazamiento.y()) <= 0.1,
                 qPrintable(dicho));
        QVERIFY2(qAbs(m.escalaX - 1) <= 0.0005 && qAbs(m.escalaY - 1) <= 0.0005, qPrintable(dicho));
    }

    void malas_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("dice");
        QTest::newRow("en blanco") << "blanco"
                                   << "No se encontraron en el escaneo las cinco marcas";
        QTest::newRow("otra cosa") << "otra"
                                   << "No se encontraron en el escaneo las cinco marcas";
        QTest::newRow("72 ppp") << "72"
                                << "El escaneo tiene 72 ppp";
        QTest::newRow("media hoja") << "media"
                                    << "(se vieron 3): puede que falte un trozo";
        QTest::newRow("sin borde") << "sinborde"
                                   << "No se ve el borde";
        QTest::newRow("otro papel") << "carta"
                                    << "No se encontraron en el escaneo las cinco marcas";
        QTest::newRow("vacía") << "vacia"
                               << "El escaneo está vacío.";
        QTest::newRow("motas") << "motas"
                               << "No se encontraron en el escaneo las cinco marcas";
    }

    void malas() {
        QFETCH(QString, caso);
        QFETCH(QString, dice);
        const Escena e{300, {0.5, 0.5}, 1, 1, 0, 0.3};
        QImage scan;
        double ppp = 300;
        PatronPrueba patron = PatronDePagina(m_pagina);
        if (caso == u"blanco") {
            scan = QImage(2480, 3508, QImage::Format_Grayscale8);
            scan.fill(240);
        } else if (caso == u"otra") {
            scan = QImage(2480, 3508, QImage::Format_RGB32);
            scan.fill(Qt::white);
            QPainter p(&scan);
            std::mt19937 azar(7);
            for (int i = 0; i < 300; ++i) {
                p.setBrush(QColor::fromHsv(int(azar() % 360), 200, int(azar() % 200)));
                p.drawRect(int(azar() % 2400), int(azar() % 3400), int(azar() % 300) + 5,
                           int(azar() % 300) + 5);
            }
        } else if (caso == u"72") {
            const QImage entera = Escanear(Raster(300), m_pagina, e);
            scan = entera.scaled(entera.size() * 72 / 300, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
            ppp = 72;
        } else if (caso == u"media") {
            const QImage entera = Escanear(Raster(300), m_pagina, e);
            scan = entera.copy(0, 0, entera.width(), entera.height() / 2);
        } else if (caso == u"sinborde") {
            Escena blanca = e;
            blanca.fondo = 242;
            scan = Escanear(Raster(300), m_pagina, blanca);
        } else if (caso == u"motas") {
            // Tens of thousands of round specks of every size.
            scan = QImage(2480, 3508, QImage::Format_RGB32);
            scan.fill(Qt::white);
            QPainter p(&scan);
            p.setBrush(Qt::black);
            std::mt19937 azar(3);
            for (int i = 0; i < 40000; ++i) {
                const int r = 2 + int(azar() % 30);
                p.drawEllipse(QPoint(int(azar() % 2480), int(azar() % 3508)), r, r);
            }
        } else if (caso == u"carta") {
            scan = Escanear(Raster(300), m_pagina, e);
            patron = PatronDePagina(QSizeF(215.9, 279.4));
        }
        const Medicion m = MedirEscaneo(scan, patron, ppp);
        QVERIFY(!m.medida);
        QVERIFY2(m.error.contains(dice), qPrintable(m.error));
    }

    // A printer that shifts and stretches its page: measured on a scan of
    // its test page, the correction accepted with its scale, a run's marks
    // land within 0.1 mm of where the same marks land from a true printer.
    void marcaCorregida() {
        const double aTwips = 56.7;
        const QPointF error(1.2 * aTwips, -0.9 * aTwips);
        const double sx = 1.004, sy = 0.997;
        const QString prueba = m_dir.filePath("torcida.pdf");
        {
            ImpresoraTorcida imp(std::make_unique<ImpresoraPdfPropia>(prueba, kAncho, kAlto), error,
                                 sx, sy);
            ImprimirPrueba(imp);
        }
        const Escena vidrio{300, {}, 1, 1, 0, 0.4};
        const Medicion m =
            Medir(Escanear(Rasterizar(prueba, 300, m_dir.path()), m_pagina, vidrio), 300);
        QVERIFY2(m.medida, qPrintable(m.error));
        QVERIFY(
            !AvisoEscala(m, QLocale()).isEmpty()); // 0,4 % over the sheet: the offset is not enough
        AjustesMemoria ajustes;
        QVERIFY(GuardarMedicion(ajustes, "Torcida", Orientacion::Vertical, m, true).isEmpty());

        ::Trabajo hoja;
        hoja.HAncho = kAncho;
        hoja.HAlto = kAlto;
        hoja.HOrienta = true;
        std::vector<Cuadro> cuadros;
        const QPoint lugares[] = {{1134, 1134}, {9639, 14742}, {5670, 8505}, {10200, 1400}};
        for (const QPoint& l : lugares) {
            Cuadro c;
            c.EnUso = true;
            c.Inicio = c.Fin = 8;
            c.Salto = 1;
            c.PosX = l.x();
            c.PosY = l.y();
            c.FontName = QStringLiteral("Arial");
            c.FontSize = 28;
            c.FontBold = true;
            cuadros.push_back(c);
        }
        MensajesGuion mensajes;
        PoliticaFallas politica(mensajes, {});
        const auto imprimir = [&](const QString& nombre, bool torcida, bool corregida) {
            const QString ruta = m_dir.filePath(nombre);
            std::unique_ptr<Impresora> imp =
                std::make_unique<ImpresoraPdfPropia>(ruta, kAncho, kAlto);
            if (torcida)
                imp = std::make_unique<ImpresoraTorcida>(std::move(imp), error, sx, sy);
            Tirada t;
            if (corregida) {
                PedidoTirada pedido;
                const PreparacionTirada p =
                    PrepararTirada(hoja, cuadros, *imp, pedido, {ajustes, {}, QLocale(), politica});
                t = p.tirada;
            }
            ImprimirHojas(cuadros, *imp, t, nullptr, politica);
            return ruta;
        };
        const QString verdad = imprimir("verdad.pdf", false, false);
        const QString sinCorregir = imprimir("sin.pdf", true, false);
        const QString corregida = imprimir("corregida.pdf", true, true);
        const double porMm = 600 / 25.4;
        // The ink's centre in `zona` (pixels of the page at 600 dpi, fine
        // enough that a glyph snapped to the pixel grid moves it little),
        // only that part of the page rendered.
        const auto centro = [&](const QString& pdf, const QRect& zona) {
            const QImage trozo = Rasterizar(pdf, 600, m_dir.path(), zona);
            return CentroTinta(trozo, trozo.rect()) + zona.topLeft();
        };
        double peor = 0, peorSin = 0;
        for (const QPoint& l : lugares) {
            const QRect zona(int(l.x() / 1440.0 * 600) - 80, int(l.y() / 1440.0 * 600) - 80, 400,
                             400);
            const QPointF v = centro(verdad, zona);
            const QPointF c = centro(corregida, zona);
            const QPointF s0 = centro(sinCorregir, zona.adjusted(-120, -120, 120, 120));
            peor = std::max(peor, QLineF(v, c).length() / porMm);
            peorSin = std::max(peorSin, QLineF(v, s0).length() / porMm);
        }
        QVERIFY2(peor <= 0.1, qPrintable(QString::number(peor)));
        QVERIFY2(peorSin > 1, qPrintable(QString::number(peorSin)));
    }

    // The batch tool: the test page written for the queue's paper, a scan of
    // it measured, and the correction stored only when asked.
    void lineaDeOrdenes() {
        const QString cola = qEnvironmentVariable("VELQUIRA_COLA");
        if (cola.isEmpty())
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("prueba.pdf");
        Resultado r = Cli(dir.path(), {"prueba-ajuste", "--impresora", cola, "--pdf", pdf});
        QVERIFY2(r.codigo == 0, qPrintable(r.errores));
        QVERIFY(r.salida.contains(cola));
        const Escena e{300, {1.52, -0.84}, 1.003, 1, 0.12, 0.3};
        QSizeF pagina;
        {
            ImpresoraQt imp(cola);
            imp.fijarOrientacion(Orientacion::Vertical);
            pagina = PaginaMm(imp);
        }
        const QString png = dir.filePath("escaneo.png");
        QVERIFY(
            Escanear(Rasterizar(pdf, 300, dir.path()), pagina, e).save(png, nullptr, kPngRapido));
        // With no printer at all, measuring alone takes the paper the scan
        // is the size of; storing still needs the printer.
        r = Cli(dir.path(), {"calibrar", "--escaneo", png}, true);
        QVERIFY2(r.codigo == 0 && std::fabs(Numero(r.salida, "X ") - 1.52) < 0.1 &&
                     std::fabs(Numero(r.salida, "Y ") + 0.84) < 0.1,
                 qPrintable(r.salida + r.errores));
        r = Cli(dir.path(), {"calibrar", "--escaneo", png, "--guardar"}, true);
        QVERIFY2(r.codigo != 0 && r.errores.contains("No hay impresora"), qPrintable(r.errores));
        r = Cli(dir.path(), {"calibrar", "--escaneo", png, "--impresora", cola});
        QVERIFY2(r.codigo == 0, qPrintable(r.errores));
        const QStringList lineas = r.salida.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 4); // the three, and what the offset cannot absorb
        QVERIFY(lineas[0].startsWith(u"Desplazamiento: X +1,5"));
        QVERIFY(qAbs(Numero(lineas[0], "X ") - 1.52) <= 0.1);
        QVERIFY(qAbs(Numero(lineas[0], "Y ") + 0.84) <= 0.1);
        QVERIFY(qAbs(Numero(lineas[1], "Escala: ") - 100.3) <= 0.05);
        QVERIFY(qAbs(Numero(lineas[2], "Giro: ") - 0.12) <= 0.05);
        QVERIFY(lineas[3].contains(u"en la esquina más alejada"));
        QVERIFY(!AjustesGuardados(dir.path()).contains(u"Xx="));
        r = Cli(dir.path(), {"calibrar", "--escaneo", png, "--impresora", cola, "--guardar"});
        QCOMPARE(r.codigo, 0);
        QVERIFY(r.salida.endsWith(QStringLiteral("Corrección guardada para %1 (orientación "
                                                 "vertical).\n")
                                      .arg(cola)));
        const QString guardado = AjustesGuardados(dir.path());
        QVERIFY2(qAbs(Numero(guardado, "Xx=") - 1.52 * 56.7) <= 0.1 * 56.7, qPrintable(guardado));
        QVERIFY(qAbs(Numero(guardado, "Yx=") + 0.84 * 56.7) <= 0.1 * 56.7);
        QVERIFY(!guardado.contains(u"Escala"));
        r = Cli(dir.path(),
                {"calibrar", "--escaneo", png, "--impresora", cola, "--guardar", "--escala"});
        QCOMPARE(r.codigo, 0);
        QVERIFY(qAbs(Numero(AjustesGuardados(dir.path()), "EscalaXx=") - 100.3) <= 0.05);
        // Accepted again without it, the older scale is turned off.
        r = Cli(dir.path(), {"calibrar", "--escaneo", png, "--impresora", cola, "--guardar"});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(Numero(AjustesGuardados(dir.path()), "EscalaXx="), 100.0);
        QCOMPARE(Numero(AjustesGuardados(dir.path()), "EscalaYx="), 100.0);
        // A blank page: nothing found (3), nothing stored.
        const QString blanca = dir.filePath("blanca.png");
        QImage vacia(2480, 3508, QImage::Format_Grayscale8);
        vacia.fill(235);
        QVERIFY(vacia.save(blanca, nullptr, kPngRapido));
        const QString antes = AjustesGuardados(dir.path());
        r = Cli(dir.path(), {"calibrar", "--escaneo", blanca, "--impresora", cola, "--guardar"});
        QCOMPARE(r.codigo, 3);
        QVERIFY(r.salida.isEmpty());
        QVERIFY(r.errores.startsWith(u"No se encontraron en el escaneo las cinco marcas"));
        QCOMPARE(AjustesGuardados(dir.path()), antes);
        r = Cli(dir.path(), {"calibrar", "--escaneo", dir.filePath("no-existe.png")});
        QCOMPARE(r.codigo, 1);
        QVERIFY(r.errores.startsWith(u"No se encuentra la imagen"));
        // A 600 dpi scan, larger decoded than Qt reads by default.
        const QString fino = dir.filePath("escaneo600.png");
        Escena e600 = e;
        e600.ppp = 600;
        QVERIFY(Escanear(Rasterizar(pdf, 600, dir.path()), pagina, e600)
                    .convertToFormat(QImage::Format_RGB32)
                    .save(fino, nullptr, kPngRapido));
        r = Cli(dir.path(), {"calibrar", "--escaneo", fino, "--impresora", cola});
        QVERIFY2(r.codigo == 0, qPrintable(r.errores));
        QVERIFY(qAbs(Numero(r.salida, "Escala: ") - 100.3) <= 0.05);
        // Landscape: the page laid out and measured as such, stored in its own keys.
        r = Cli(dir.path(), {"prueba-ajuste", "--impresora", cola, "--orientacion", "horizontal"});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.salida, QStringLiteral("Página de prueba enviada a %1 (orientación "
                                          "horizontal).\n")
                               .arg(cola));
        const QString apaisada = dir.filePath("apaisada.pdf");
        r = Cli(dir.path(), {"prueba-ajuste", "--impresora", cola, "--orientacion", "horizontal",
                             "--pdf", apaisada});
        QCOMPARE(r.codigo, 0);
        const QString pngH = dir.filePath("apaisada.png");
        const Escena h{300, {-0.6, 0.9}, 1, 1, 0, -0.3, 90};
        QVERIFY(Escanear(Rasterizar(apaisada, 300, dir.path()), pagina.transposed(), h)
                    .save(pngH, nullptr, kPngRapido));
        r = Cli(dir.path(), {"calibrar", "--escaneo", pngH, "--impresora", cola, "--orientacion",
                             "horizontal", "--guardar"});
        QVERIFY2(r.codigo == 0, qPrintable(r.errores));
        QVERIFY2(qAbs(Numero(AjustesGuardados(dir.path()), "Xy=") + 0.6 * 56.7) <= 0.1 * 56.7,
                 qPrintable(AjustesGuardados(dir.path())));
        QVERIFY(qAbs(Numero(AjustesGuardados(dir.path()), "Yy=") - 0.9 * 56.7) <= 0.1 * 56.7);
    }

    void ordenesMalEscritas_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("sin escaneo")
            << QStringList{"calibrar", "--guardar"}
            << "Falta el escaneo de la página de prueba: --escaneo ARCHIVO.";
        QTest::newRow("escaneo vacío")
            << QStringList{"calibrar", "--escaneo"} << "Falta el archivo después de --escaneo.";
        QTest::newRow("orientación") << QStringList{"prueba-ajuste", "--orientacion", "diagonal"}
                                     << "--orientacion es vertical u horizontal.";
        QTest::newRow("escala sin guardar")
            << QStringList{"calibrar", "--escaneo", "a.png", "--escala"}
            << "--escala acompaña a --guardar.";
        QTest::newRow("resolución")
            << QStringList{"calibrar", "--escaneo", "a.png", "--resolucion", "mucha"}
            << "--resolucion necesita los puntos por pulgada del "
               "escaneo, de 50 a 4800.";
        // toDouble takes "nan"; it is no resolution, not "none given".
        QTest::newRow("resolución nan")
            << QStringList{"calibrar", "--escaneo", "a.png", "--resolucion", "nan"}
            << "--resolucion necesita los puntos por pulgada del escaneo, de 50 a 4800.";
        QTest::newRow("guardar en prueba")
            << QStringList{"prueba-ajuste", "--guardar"} << "Argumento no válido: --guardar";
        QTest::newRow("sobra") << QStringList{"calibrar", "--escaneo", "a.png", "b.png"}
                               << "Sobran argumentos.";
    }

    void ordenesMalEscritas() {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QString dicho;
        QVERIFY(!cli::Analizar(args, dicho));
        QCOMPARE(dicho, error);
        QTemporaryDir dir;
        QCOMPARE(Cli(dir.path(), args).codigo, 2);
    }

    void ordenesBienEscritas() {
        QString error;
        const auto o =
            cli::Analizar({"calibrar", "--escaneo=a.pdf", "--impresora", "Laser", "--orientacion",
                           "horizontal", "--guardar", "--escala", "--resolucion", "300"},
                          error);
        QVERIFY2(o, qPrintable(error));
        QCOMPARE(o->escaneo, QStringLiteral("a.pdf"));
        QCOMPARE(o->impresora, QStringLiteral("Laser"));
        QCOMPARE(o->orientacion, QStringLiteral("horizontal"));
        QCOMPARE(o->resolucion, QStringLiteral("300"));
        QVERIFY(o->guardar && o->escala);
        const auto p = cli::Analizar({"prueba-ajuste", "--pdf", "p.pdf"}, error);
        QVERIFY2(p, qPrintable(error));
        QCOMPARE(p->salida, QStringLiteral("p.pdf"));
    }

    // The dialog: a scan file measured, the result said, stored only once
    // accepted, and the fields then show it.
    void dialogoMideUnArchivo() {
        Banco b;
        b.impresoras.lista = {"Laser"};
        b.impresoras.defecto = "Laser";
        Programa& p = b.crear();
        AjusteImpresora ajuste(p.preferencias(), p.principal.politica, p.principal.mensajes(),
                               p.principal.dialogosImpresion(), p.impresora, {});
        // The recording printer's paper: US Letter.
        const QString carta = m_dir.filePath("carta.pdf");
        {
            ImpresoraPdfPropia imp(carta, 12240, 15840);
            ImprimirPrueba(imp);
        }
        const QSizeF paginaCarta(215.9, 279.4);
        const Escena e{300, {1.52, -0.84}, 1.0021, 0.9996, 0.12, 0.4};
        const QString png = m_dir.filePath("carta.png");
        QVERIFY(Escanear(Rasterizar(carta, 300, m_dir.path()), paginaCarta, e)
                    .save(png, nullptr, kPngRapido));
        FrmSetup d(ajuste);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Cancelled: nothing stored.
        QString dicho;
        Responder("&Cancelar", &dicho);
        d.medirArchivo(png);
        QVERIFY2(dicho.startsWith(u"Desplazamiento: X +1,5"), qPrintable(dicho));
        QVERIFY(dicho.contains(u"Escala: 100,2"));
        QVERIFY(dicho.contains(u"¿Guardar esta corrección para Laser, orientación vertical?"));
        QVERIFY(!b.ajustes.leer(Aplicacion::Titulo, "Laser", "Xx"));
        // Accepted: stored as the typed correction is, and shown in the fields.
        Responder("&Aceptar la corrección");
        d.medirArchivo(png);
        QVERIFY(d.medicion() && d.medicion()->medida);
        const QPointF c = LeerCorreccion(b.ajustes, "Laser", Orientacion::Vertical);
        QVERIFY(qAbs(c.x() - 1.52 * 56.7) <= 0.1 * 56.7);
        QVERIFY(qAbs(c.y() + 0.84 * 56.7) <= 0.1 * 56.7);
        QCOMPARE(LeerEscala(b.ajustes, "Laser", Orientacion::Vertical), QPointF(1, 1));
        QCOMPARE(d.guardado()->text(), QStringLiteral("Corrección guardada para Laser"));
        QVERIFY(d.campoX()->isVisible());
        QVERIFY(qAbs(LeerNumero(d.campoX()->text()).value_or(0) - 1.52) <= 0.1);
        // With the scale too.
        Responder("Aceptar también la &escala");
        d.medirArchivo(png);
        QVERIFY(qAbs(LeerEscala(b.ajustes, "Laser", Orientacion::Vertical).x() - 1.0021) <= 0.0005);
        // The scale taken as the scanner's: from then on a scan of the same
        // page measures none.
        Responder("Es del es&cáner");
        d.medirArchivo(png);
        QCOMPARE(
            d.guardado()->text(),
            QStringLiteral("Escala del escáner guardada: 100,21 % horizontal, 99,96 % vertical"));
        QVERIFY(qAbs(LeerEscalaEscaner(b.ajustes).x - 1.0021) <= 0.0005);
        Responder("&Cancelar", &dicho);
        d.medirArchivo(png);
        QVERIFY(qAbs(d.medicion()->escalaX - 1) <= 0.0005);
        QVERIFY2(dicho.contains(u"Escala: 100,00 % horizontal"), qPrintable(dicho));
        // A blank page: said, and the stored correction stays.
        const auto antes = b.ajustes.valores();
        QImage vacia(2550, 3300, QImage::Format_Grayscale8);
        vacia.fill(235);
        const QString blanca = m_dir.filePath("blanca.png");
        QVERIFY(vacia.save(blanca, nullptr, kPngRapido));
        Responder({}, &dicho);
        d.medirArchivo(blanca);
        QVERIFY2(dicho.startsWith(u"No se encontraron en el escaneo las cinco marcas"),
                 qPrintable(dicho));
        Responder({}, &dicho);
        d.medirArchivo(m_dir.filePath("no-existe.png"));
        QVERIFY2(dicho.startsWith(u"No se encuentra la imagen"), qPrintable(dicho));
        QCOMPARE(b.ajustes.valores(), antes);
    }

    // The dialog's scan through SANE: made off the window's thread, then
    // measured; what SANE or the measurement says reaches the operator.
    void dialogoEscanea() {
        if (qEnvironmentVariableIsSet("VELQUIRA_PRUEBA_SANE_APARTE"))
            QSKIP("SANE: en un proceso propio (test_escaneo_sane_*)");
        Banco b;
        b.impresoras.lista = {"Laser"};
        b.impresoras.defecto = "Laser";
        Programa& p = b.crear();
        AjusteImpresora ajuste(p.preferencias(), p.principal.politica, p.principal.mensajes(),
                               p.principal.dialogosImpresion(), p.impresora, {});
        EscanerSane sane;
        FrmSetup d(ajuste, nullptr, &sane);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        ConfiguracionSane(m_sane);
        QString dicho;
        Responder({}, &dicho);
        d.medirEscaner("test:0", 300);
        QVERIFY2(dicho.startsWith(u"No se encontraron en el escaneo las cinco marcas"),
                 qPrintable(dicho));
        QCOMPARE(d.medicion()->ppp, 0.0);
        ConfiguracionSane(m_sane,
                          {"enable-test-options true", "read-status-code \"SANE_STATUS_NO_DOCS\""});
        Responder({}, &dicho);
        d.medirEscaner("test:0", 300);
        QCOMPARE(dicho,
                 QStringLiteral("El escáner test:0 no tiene papel. Ponga la página de prueba "
                                "y vuelva a escanear."));
        ConfiguracionSane(m_sane);
        QVERIFY(!b.ajustes.leer(Aplicacion::Titulo, "Laser", "Xx")); // nothing stored
    }

    // SANE, through its "test" backend: the scanners listed, a page scanned
    // in gray at the resolution asked, and its failures said in Spanish.
    void escanerSane() {
        if (qEnvironmentVariableIsSet("VELQUIRA_PRUEBA_SANE_APARTE"))
            QSKIP("SANE: en un proceso propio (test_escaneo_sane_*)");
        ConfiguracionSane(m_sane);
        EscanerSane sane;
        QString error;
        const auto lista = sane.dispositivos(&error);
        QVERIFY2(std::any_of(lista.begin(), lista.end(),
                             [](const DispositivoEscaner& d) { return d.nombre == u"test:0"; }),
                 qPrintable(error));
        int ultimo = -1;
        const QImage img = sane.escanear("test:0", 300, &error, [&](int parte) {
            ultimo = parte;
            return true;
        });
        QVERIFY2(!img.isNull(), qPrintable(error));
        QCOMPARE(PppDeImagen(img), 300.0);
        QVERIFY(img.width() > 2000); // the whole glass, not the backend's default window
        QCOMPARE(ultimo, 100);
        const Medicion m = MedirEscaneo(img, PatronDePagina(m_pagina), PppDeImagen(img));
        QVERIFY(!m.medida && m.error.startsWith(u"No se encontraron"));
        // Cancelled: no picture and nothing to say.
        QVERIFY(sane.escanear("test:0", 300, &error, [](int) { return false; }).isNull());
        QVERIFY(error.isEmpty());
        QVERIFY(sane.escanear("test:9", 300, &error, {}).isNull());
        QCOMPARE(error, QStringLiteral("No se encuentra el escáner test:9. Compruebe que esté "
                                       "encendido y conectado."));
        ConfiguracionSane(m_sane,
                          {"enable-test-options true", "read-status-code \"SANE_STATUS_JAMMED\""});
        QVERIFY(sane.escanear("test:0", 300, &error, {}).isNull());
        QCOMPARE(error, QStringLiteral("El papel se atascó en el escáner test:0. Retírelo y "
                                       "vuelva a escanear."));
        ConfiguracionSane(
            m_sane, {"enable-test-options true", "read-status-code \"SANE_STATUS_DEVICE_BUSY\""});
        QVERIFY(sane.escanear("test:0", 300, &error, {}).isNull());
        QVERIFY2(error.startsWith(u"El escáner test:0 está ocupado."), qPrintable(error));
        ConfiguracionSane(m_sane);
    }

    // The scale keys: 1 when none, percent as stored, a damaged one said
    // (the run reports it and prints nothing).
    void escalaGuardada() {
        AjustesMemoria a;
        QCOMPARE(LeerEscala(a, "Laser", Orientacion::Vertical), QPointF(1, 1));
        QVERIFY(GuardarEscala(a, "Laser", Orientacion::Horizontal, 1.0021, 0.99962).isEmpty());
        QCOMPARE(LeerEscala(a, "Laser", Orientacion::Vertical), QPointF(1, 1));
        const QPointF h = LeerEscala(a, "Laser", Orientacion::Horizontal);
        QVERIFY(qAbs(h.x() - 1.0021) < 1e-9 && qAbs(h.y() - 0.99962) < 1e-9);
        QVERIFY(a.leer(Aplicacion::Titulo, "Laser", "escalaxy")); // the store ignores case
        QVERIFY(!a.leer(Aplicacion::Titulo, "Laser", "Xy"));      // the legacy keys untouched
        a.escribir(Aplicacion::Titulo, "Laser", "EscalaYx", "150");
        QVERIFY_THROWS_EXCEPTION(Falla, LeerEscala(a, "Laser", Orientacion::Vertical));
        // Off, a run's positions are exactly the offset ones.
        Tirada t;
        t.centroEscala = QPointF(6000, 8000);
        QCOMPARE(PosicionCorregida(t, 1234.5678, -0.1), QPointF(1234.5678, -0.1));
        t.escalaX = 1.002;
        t.escalaY = 0.998;
        QCOMPARE(PosicionCorregida(t, 6000 + 1002, 8000 - 998), QPointF(7000, 7000));
    }

    // A PDF that holds no scan, only text, is read and found wanting.
    void pdfSinImagen() {
        const QString ruta = m_dir.filePath("texto.pdf");
        {
            QPdfWriter w(ruta);
            w.setPageSize(QPageSize(QPageSize::A4));
            QPainter p(&w);
            p.drawText(QPointF(500, 500), QStringLiteral("Factura Nº 0001"));
        }
        QString error;
        const QImage leida = LectorImagenesQt().leer(ruta, kMaxLadoEscaneo, &error);
        QVERIFY2(!leida.isNull(), qPrintable(error));
        const Medicion m = Medir(leida, PppDeImagen(leida));
        QVERIFY(!m.medida);
        QVERIFY2(m.error.startsWith(u"No se encontraron en el escaneo las cinco marcas"),
                 qPrintable(m.error));
    }

    // A scan too large to read is refused with its reason, not taken apart
    // in memory.
    void escaneoEnorme() {
        // Made small, the same file reads as the picture it is: the big one
        // is refused for its size, not for its bytes.
        const QImage pequena = QImage::fromData(PngBlanco(16));
        QCOMPARE(pequena.size(), QSize(16, 16));
        QCOMPARE(qGray(pequena.pixel(15, 15)), 255);
        const QString ruta = m_dir.filePath("enorme.png");
        {
            QFile f(ruta);
            const QByteArray png = PngBlanco(13000);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(png) == png.size());
        }
        const int limite = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(128); // Qt's own, as the programs run
        QString error;
        const QImage leida = LectorImagenesQt().leer(ruta, kMaxLadoEscaneo, &error);
        QImageReader::setAllocationLimit(limite);
        QVERIFY(leida.isNull());
        QCOMPARE(error, QStringLiteral("La imagen enorme.png está dañada o es demasiado grande."));
    }

    void lineas() {
        Medicion m;
        m.desplazamiento = QPointF(1.5249, -0.8351);
        m.escalaX = 1.0021;
        m.escalaY = 0.99962;
        m.giro = 0.1249;
        QCOMPARE(LineasMedicion(m, QLocale(QLocale::Spanish)),
                 QStringList({QStringLiteral("Desplazamiento: X +1,52 mm, Y \u22120,84 mm."),
                              QStringLiteral("Escala: 100,21 % horizontal, 99,96 % vertical."),
                              QStringLiteral("Giro: 0,12°.")}));
        m.giro = -0.004;
        m.desplazamiento = QPointF(-0.001, 0);
        QCOMPARE(LineasMedicion(m, QLocale(QLocale::Spanish)).value(0),
                 QStringLiteral("Desplazamiento: X +0,00 mm, Y +0,00 mm."));
        QCOMPARE(LineasMedicion(m, QLocale(QLocale::Spanish)).value(2),
                 QStringLiteral("Giro: 0,00°."));
        // 0,3 % on a 29,7 cm sheet: past what the offset absorbs, said with its cost.
        m.trasDesplazamiento = 0.45;
        QCOMPARE(AvisoEscala(m, QLocale(QLocale::Spanish)),
                 QStringLiteral("La escala y el giro de esta impresora no se corrigen con el "
                                "desplazamiento: aun corregido, en la esquina más alejada de la "
                                "hoja una marca queda a 0,45 mm de su sitio."));
        m.trasDesplazamiento = 0.29;
        QVERIFY(AvisoEscala(m, QLocale(QLocale::Spanish)).isEmpty());
    }
};

// The SANE cases may leave the C library's locks held (see EscanerSane):
// the process ends without exit handlers, as the programs do.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    PruebaEscaneo prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return EscanerSane::Terminar(QTest::qExec(&prueba, argc, argv));
}
#include "test_escaneo.moc"
