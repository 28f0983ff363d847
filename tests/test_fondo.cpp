// The form's picture under the boxes: reading each kind of file (and
// refusing damaged ones), remembering it per job in the settings, drawing it
// in the editor and the preview, and never putting it in the job file or in
// anything printed.
#include "core/programa/Herramientas.h"
#include "core/programa/Programa.h"
#include "fakes/Mesa.h"
#include "fakes/Modal.h"
#include "platform/AjustesQt.h"
#include "platform/DialogosImpresionQt.h"
#include "platform/ImpresoraQt.h"
#include "platform/LectorImagenesQt.h"
#include "ui/FrmDrag.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {
// A sheet-shaped picture: white, with a red block over its top-left quarter.
QImage Formulario(QSize tamano = {600, 848}) {
    QImage i(tamano, QImage::Format_RGB32);
    i.fill(Qt::white);
    QPainter(&i).fillRect(QRect(0, 0, tamano.width() / 2, tamano.height() / 2), Qt::red);
    return i;
}

void EscribirPdf(const QString& ruta) {
    QPdfWriter pdf(ruta);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins({});
    pdf.setResolution(72);
    QPainter p(&pdf);
    const QRect pagina = p.viewport();
    p.fillRect(QRect(0, 0, pagina.width() / 2, pagina.height() / 2), Qt::red);
    pdf.newPage(); // only the first page counts
    p.fillRect(pagina, Qt::blue);
}

// Red where the form is red, at any fade: red stays full, green and blue drop.
bool Rojizo(QRgb c) {
    return qRed(c) > 230 && qGreen(c) < qRed(c) - 40 && qBlue(c) < qRed(c) - 40;
}
bool Blanco(QRgb c) {
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}

// The fixture `ruta` names (a kind of picture file a scanner or an editor
// writes), made from the form by Qt or, for what Qt does not write,
// ImageMagick.
bool HacerVariante(const QString& ruta) {
    const QString nombre = QFileInfo(ruta).fileName();
    QImage f = Formulario();
    if (nombre == u"transparente.png") {
        f = f.convertToFormat(QImage::Format_ARGB32);
        QPainter p(&f);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(f.width() / 2, 0, f.width() / 2, f.height()), Qt::transparent);
        return f.save(ruta);
    }
    if (nombre == u"paleta.png")
        return f.convertToFormat(QImage::Format_Indexed8).save(ruta);
    if (nombre == u"dieciseis.png")
        return f.convertToFormat(QImage::Format_RGBX64).save(ruta);
    if (nombre.startsWith(u"ppp600")) {
        f = Formulario({1200, 1696});
        f.setDotsPerMeterX(qRound(600 / 0.0254));
        f.setDotsPerMeterY(qRound(600 / 0.0254));
        return f.save(ruta, nullptr, 90);
    }
    if (nombre == u"color.tif") {
        f.setDotsPerMeterX(qRound(300 / 0.0254));
        f.setDotsPerMeterY(qRound(300 / 0.0254));
        return f.save(ruta, "TIFF");
    }
    if (nombre == u"gris.tif")
        return f.convertToFormat(QImage::Format_Grayscale8).save(ruta, "TIFF");
    const QString fuente = QFileInfo(ruta).dir().filePath(QStringLiteral("base-variante.png"));
    if (!f.save(fuente))
        return false;
    QStringList opciones;
    if (nombre == u"entrelazado.png")
        opciones = {QStringLiteral("-interlace"), QStringLiteral("PNG")};
    else if (nombre == u"cmyk.jpg")
        opciones = {QStringLiteral("-colorspace"), QStringLiteral("CMYK")};
    else if (nombre == u"mosaico.tif")
        opciones = {QStringLiteral("-define"), QStringLiteral("tiff:tile-geometry=128x128")};
    else
        return false;
    QProcess p;
    p.start(QStringLiteral("convert"), QStringList{fuente} + opciones + QStringList{ruta});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// The pages' images in a PDF file, as poppler's pdfimages lists them (its
// two heading lines left out).
QStringList ImagenesPdf(const QString& ruta) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ruta});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("pdfimages falló: ") + QString::fromUtf8(p.readAllStandardError())};
    QStringList lineas =
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return lineas.mid(2);
}

// A whole program on fakes, but with the real picture reader and, when
// asked, the real printers (for PDF exports).
struct Taller {
    AjustesMemoria ajustes;
    MensajesGuion mensajes;
    DialogosGuion dialogos;
    PortapapelesMemoria portapapeles;
    CatalogoFalso falsas;
    CatalogoImpresorasQt reales;
    DialogosImpresionFalsos dialogosImpresion;
    LectorImagenesQt lector;
    std::unique_ptr<Programa> programa;

    explicit Taller(bool impresorasReales = false) {
        falsas.lista = {"Laser"};
        falsas.defecto = "Laser";
        CatalogoImpresoras& catalogo =
            impresorasReales ? static_cast<CatalogoImpresoras&>(reales) : falsas;
        Servicios s{ajustes, mensajes, dialogos, portapapeles, catalogo, dialogosImpresion};
        s.lectorImagenes = &lector;
        programa = std::make_unique<Programa>(s);
    }
    Programa& p() { return *programa; }
    FondoHoja& fondo() { return programa->fondo; }
    // A new job with one box printing 1 to 3.
    void nuevo() {
        p().barra().pulsar(herramienta::BtnNuevo);
        const int i = p().documento().agregarCuadro(p().preferencias().defectosCuadro(), {});
        p().documento().cambiarCuadro(i, [](Cuadro& c) {
            c.Fin = 3;
            c.PosX = 1000;
            c.PosY = 1000;
        });
    }
    void ejecutar(const QString& id, std::optional<QString> ruta = std::nullopt) {
        if (ruta)
            dialogos.rutas = {*ruta};
        p().barra().pulsar(id);
    }
};
} // namespace

class PruebaFondo : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString archivo(const QString& nombre) const { return m_dir.filePath(nombre); }
    // Good pictures of each kind, and damaged ones, in the test's folder.
    QString png() const { return archivo(QStringLiteral("formulario.png")); }
    QString jpeg() const { return archivo(QStringLiteral("formulario.jpg")); }
    QString pdf() const { return archivo(QStringLiteral("formulario.pdf")); }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        QVERIFY(m_dir.isValid());
        QVERIFY(Formulario().save(png()));
        QVERIFY(Formulario().save(jpeg(), "JPEG", 90));
        EscribirPdf(pdf());
        QVERIFY(Formulario().save(archivo("png-con-nombre.jpg"), "PNG"));
        QVERIFY(Formulario({2480, 3508}).save(archivo("escaneo300.png")));
        QFile png(this->png());
        QVERIFY(png.open(QIODevice::ReadOnly));
        const QByteArray bytes = png.readAll();
        const auto escribir = [&](const char* nombre, const QByteArray& datos) {
            QFile f(archivo(QString::fromLatin1(nombre)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(datos);
        };
        escribir("cortado.png", bytes.left(bytes.size() / 3));
        escribir("vacio.png", {});
        escribir("texto.png", "esto no es una imagen\n");
        escribir("danado.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog >>\nbasura\n");
        QByteArray jpegDanado;
        {
            QFile j(jpeg());
            QVERIFY(j.open(QIODevice::ReadOnly));
            jpegDanado = j.read(200);
        }
        escribir("cortado.jpg", jpegDanado);
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("carpeta.png")));
    }

    // Each kind of file reads as the form, the right way up, reduced to the
    // size asked and never enlarged.
    void leeCadaClase_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("maxLado");
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("png") << "formulario.png" << 3600 << QSize(600, 848);
        QTest::newRow("png reducido") << "formulario.png" << 424 << QSize(300, 424);
        QTest::newRow("jpeg") << "formulario.jpg" << 3600 << QSize(600, 848);
        QTest::newRow("jpeg reducido") << "formulario.jpg" << 212 << QSize(150, 212);
        QTest::newRow("png llamado jpg") << "png-con-nombre.jpg" << 3600 << QSize(600, 848);
        QTest::newRow("escaneo 300 ppp") << "escaneo300.png" << 3600 << QSize(2480, 3508);
        // A4 is 595 x 842 points; the first page is drawn at up to 4 pixels a point.
        QTest::newRow("pdf") << "formulario.pdf" << 3600 << QSize(2380, 3368);
        QTest::newRow("pdf reducido") << "formulario.pdf" << 842 << QSize(595, 842);
    }
    void leeCadaClase() {
        QFETCH(QString, nombre);
        QFETCH(int, maxLado);
        QFETCH(QSize, tamano);
        LectorImagenesQt lector;
        QString error;
        const QImage i = lector.leer(archivo(nombre), maxLado, &error);
        QVERIFY2(!i.isNull(), qPrintable(error));
        QVERIFY(error.isEmpty());
        QVERIFY2(qAbs(i.width() - tamano.width()) <= 2 && qAbs(i.height() - tamano.height()) <= 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(i.width()).arg(i.height())));
        QVERIFY(Rojizo(i.pixel(i.width() / 4, i.height() / 4)));
        QVERIFY(Blanco(i.pixel(i.width() * 3 / 4, i.height() * 3 / 4)));
        QVERIFY(Blanco(i.pixel(i.width() * 3 / 4, i.height() / 4)));
    }

    // A scan read straight to gray is the colour picture's gray: the same
    // size, resolution and shades, whatever the file's kind (the ones the
    // row reader takes and the ones left to Qt's readers alike).
    void grisComoElColor_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("maxLado");
        QTest::newRow("png 600 ppp reducido") << "ppp600.png" << 848;
        QTest::newRow("tiff 600 ppp reducido") << "ppp600.tif" << 848;
        QTest::newRow("png") << "formulario.png" << 3600;
        QTest::newRow("jpeg") << "formulario.jpg" << 3600;
        QTest::newRow("jpeg reducido al decodificar") << "formulario.jpg" << 212;
        QTest::newRow("png llamado jpg") << "png-con-nombre.jpg" << 3600;
        QTest::newRow("pdf") << "formulario.pdf" << 842;
        QTest::newRow("png con transparencia") << "transparente.png" << 3600;
        QTest::newRow("png de paleta") << "paleta.png" << 3600;
        QTest::newRow("png entrelazado") << "entrelazado.png" << 3600;
        QTest::newRow("png de 16 bits") << "dieciseis.png" << 3600;
        QTest::newRow("jpeg 600 ppp") << "ppp600.jpg" << 3600;
        QTest::newRow("jpeg cmyk") << "cmyk.jpg" << 3600;
        QTest::newRow("tiff color") << "color.tif" << 3600;
        QTest::newRow("tiff gris") << "gris.tif" << 3600;
        QTest::newRow("tiff en mosaico") << "mosaico.tif" << 3600;
    }
    void grisComoElColor() {
        QFETCH(QString, nombre);
        QFETCH(int, maxLado);
        const QString ruta = archivo(nombre);
        if (!QFile::exists(ruta))
            QVERIFY(HacerVariante(ruta));
        LectorImagenesQt lector;
        QString error;
        const QImage color = lector.leer(ruta, maxLado, &error);
        QVERIFY2(!color.isNull(), qPrintable(error));
        const QImage gris = lector.leerGris(ruta, maxLado, &error);
        QVERIFY2(!gris.isNull(), qPrintable(error));
        QCOMPARE(gris.format(), QImage::Format_Grayscale8);
        QVERIFY2(qAbs(gris.width() - color.width()) <= 1 &&
                     qAbs(gris.height() - color.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(gris.width()).arg(gris.height())));
        // A scan reduced keeps the length it shows: 600 ppp halved is 300.
        if (nombre.startsWith(u"ppp600"))
            QVERIFY2(qAbs(color.dotsPerMeterX() - (color.width() < 1200 ? 11811 : 23622)) <= 10,
                     qPrintable(QString::number(color.dotsPerMeterX())));
        QVERIFY2(qAbs(gris.dotsPerMeterX() - color.dotsPerMeterX()) <= color.dotsPerMeterX() / 100,
                 qPrintable(QStringLiteral("%1 en lugar de %2")
                                .arg(gris.dotsPerMeterX())
                                .arg(color.dotsPerMeterX())));
        QVERIFY(qAbs(gris.dotsPerMeterY() - color.dotsPerMeterY()) <= color.dotsPerMeterY() / 100);
        // The paper is white where the picture is transparent.
        QImage blanca(color.size(), QImage::Format_RGB32);
        blanca.fill(Qt::white);
        QPainter(&blanca).drawImage(0, 0, color);
        const QImage esperado = blanca.convertToFormat(QImage::Format_Grayscale8);
        for (const QPointF donde :
             {QPointF(0.25, 0.25), QPointF(0.75, 0.75), QPointF(0.75, 0.25)}) {
            const int x = int(donde.x() * gris.width()), y = int(donde.y() * gris.height());
            const int a = qGray(gris.pixel(x, y));
            const int b = qGray(esperado.pixel(int(donde.x() * esperado.width()),
                                               int(donde.y() * esperado.height())));
            QVERIFY2(qAbs(a - b) <= 6,
                     qPrintable(QStringLiteral("%1 en lugar de %2").arg(a).arg(b)));
        }
        // Through the child process, as the calibration reads it.
        const QImage aparte = LectorImagenesAparte(VELQUIRA_BIN).leerGris(ruta, maxLado, &error);
        QVERIFY2(aparte == gris, qPrintable(error));
        QCOMPARE(aparte.dotsPerMeterX(), gris.dotsPerMeterX());
    }

    // Whatever cannot be read gives a null picture and a Spanish reason
    // naming the file; nothing crashes.
    void rechazaLoQueNoSePuedeLeer_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("no existe") << "no-existe.png"
                                   << "No se encuentra";
        QTest::newRow("png cortado") << "cortado.png"
                                     << "dañada";
        QTest::newRow("jpeg cortado") << "cortado.jpg"
                                      << "dañada";
        QTest::newRow("vacío") << "vacio.png"
                               << "";
        QTest::newRow("texto") << "texto.png"
                               << "no es una imagen";
        QTest::newRow("pdf dañado") << "danado.pdf"
                                    << "no es un PDF";
        QTest::newRow("carpeta") << "carpeta.png"
                                 << "No se puede leer";
    }
    void rechazaLoQueNoSePuedeLeer() {
        QFETCH(QString, nombre);
        QFETCH(QString, motivo);
        LectorImagenesQt lector;
        QString error;
        QVERIFY(lector.leer(archivo(nombre), 3600, &error).isNull());
        QVERIFY2(error.contains(motivo) && error.contains(nombre), qPrintable(error));
        error.clear();
        QVERIFY(lector.leerGris(archivo(nombre), 3600, &error).isNull());
        QVERIFY2(error.contains(motivo) && error.contains(nombre), qPrintable(error));
    }

    // Hostile pictures read in the child process: a PDF whose page tree holds
    // itself, a page of millions of lines, a PNG that claims 30000 x 30000
    // pixels. Each comes back refused with a Spanish reason, within the time
    // limit (2 s here) and never hanging the caller.
    void hostilesConLimites_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("pdf que se contiene") << "bucle.pdf";
        QTest::newRow("pdf de millones de líneas") << "lineas.pdf";
        QTest::newRow("png enorme") << "enorme.png";
    }
    void hostilesConLimites() {
        QFETCH(QString, nombre);
        const QString ruta = m_dir.filePath(nombre);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (nombre == u"bucle.pdf") {
            f.write("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                    "2 0 obj << /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >> endobj\n"
                    "3 0 obj << /Type /Pages /Kids [2 0 R] /Parent 2 0 R /Count 1 >> endobj\n"
                    "trailer << /Root 1 0 R /Size 4 >>\n%%EOF\n");
        } else if (nombre == u"lineas.pdf") {
            QByteArray trazos;
            for (int i = 0; i < 400000; ++i)
                trazos += "0 0 m 595 842 l 595 0 m 0 842 l S\n";
            const QByteArray comprimido = qCompress(trazos).mid(4); // zlib, no Qt length
            QByteArray pdf = "%PDF-1.4\n";
            QList<qsizetype> objetos;
            const auto objeto = [&](const QByteArray& cuerpo) {
                objetos.append(pdf.size());
                pdf += QByteArray::number(objetos.size()) + " 0 obj\n" + cuerpo + "\nendobj\n";
            };
            objeto("<< /Type /Catalog /Pages 2 0 R >>");
            objeto("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
            objeto("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>");
            objeto("<< /Length " + QByteArray::number(comprimido.size()) +
                   " /Filter /FlateDecode >>\nstream\n" + comprimido + "\nendstream");
            const qsizetype xref = pdf.size();
            pdf += "xref\n0 5\n0000000000 65535 f \n";
            for (qsizetype o : objetos)
                pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
            pdf += "trailer << /Root 1 0 R /Size 5 >>\nstartxref\n" + QByteArray::number(xref) +
                   "\n%%EOF\n";
            f.write(pdf);
        } else {
            QImage pequena(1, 1, QImage::Format_Grayscale8);
            pequena.fill(0);
            QByteArray png;
            QBuffer b(&png);
            pequena.save(&b, "PNG");
            // The header claims 30000 x 30000; its CRC is not checked by every reader.
            const QByteArray lado = QByteArray::fromHex("00007530");
            png.replace(16, 4, lado);
            png.replace(20, 4, lado);
            f.write(png);
        }
        f.close();
        LectorImagenesAparte lector(VELQUIRA_BIN, 2);
        QString error;
        QElapsedTimer reloj;
        for (const bool gris : {false, true}) {
            error.clear();
            reloj.start();
            const QImage i =
                gris ? lector.leerGris(ruta, 3600, &error) : lector.leer(ruta, 3600, &error);
            QVERIFY2(reloj.elapsed() < 20000, qPrintable(QString::number(reloj.elapsed())));
            if (!i.isNull()) // a reader that managed it, within the limits, is fine too
                continue;
            QVERIFY2(error.contains(nombre), qPrintable(error));
            QVERIFY2(!error.contains("QStandardPaths"), qPrintable(error));
        }
    }

    // A good picture read through the child process is the same picture.
    void lecturaAparte() {
        LectorImagenesAparte lector(VELQUIRA_BIN);
        QString error;
        const QImage i = lector.leer(archivo("formulario.pdf"), 842, &error);
        QVERIFY2(!i.isNull(), qPrintable(error));
        QVERIFY(qAbs(i.height() - 842) <= 2);
        QVERIFY(Rojizo(i.pixel(i.width() / 4, i.height() / 4)));
    }

    // A stored picture that took more than its limits is offered to be
    // forgotten at the job's next open; "Sí" forgets it for that job.
    void fondoExcedidoSeOfreceOlvidar() {
        struct LectorExcedido : LectorImagenes {
            QImage leer(const QString&, int, QString* error, bool* excedido) const override {
                *error = QStringLiteral("Leer la imagen x.pdf tardó más de 20 segundos: se "
                                        "abandonó.");
                if (excedido)
                    *excedido = true;
                return {};
            }
        } lento;
        Taller t;
        t.nuevo();
        const QString ruta = m_dir.filePath("excedido.zul");
        t.dialogos.rutas = {ruta};
        t.p().barra().pulsar(herramienta::BtnGuardComo);
        t.p().preferencias().fijarImagenFondo(ruta, png());
        t.p().barra().pulsar(herramienta::BtnCerrarTrabajo);
        Servicios s{t.ajustes,      t.mensajes, t.dialogos,
                    t.portapapeles, t.falsas,   t.dialogosImpresion};
        s.lectorImagenes = &lento;
        Programa p(s);
        t.mensajes.mostrados.clear();
        t.mensajes.respuestas = {Respuesta::Si};
        QVERIFY(p.ciclo.AbrirRuta(ruta));
        QCOMPARE(t.mensajes.mostrados.size(), 1);
        QVERIFY2(t.mensajes.mostrados[0].texto.endsWith("¿Olvidar esta imagen para este trabajo?"),
                 qPrintable(t.mensajes.mostrados[0].texto));
        QCOMPARE(t.mensajes.mostrados[0].botones, Botones::SiNo);
        QVERIFY(p.preferencias().imagenFondo(ruta).isEmpty());
        QVERIFY(p.fondo.imagen().isNull());
    }

    // A new job keeps its picture for the session; the first save stores it
    // under the job's path, reopening shows it, "Guardar como" takes it to
    // the new file, and "Quitar" forgets it. Paths with "=", "[" and spaces.
    void fondoSigueAlTrabajo() {
        Taller t;
        BarraHerramientas& barra = t.p().barra();
        QVERIFY(!barra.habilitada(herramienta::BtnImagenFondo));
        t.nuevo();
        QVERIFY(barra.habilitada(herramienta::BtnImagenFondo));
        QVERIFY(!barra.habilitada(herramienta::BtnQuitarFondo));
        t.ejecutar(herramienta::BtnImagenFondo, png());
        QCOMPARE(t.dialogos.titulos.last(), QStringLiteral("Imagen de fondo"));
        QVERIFY(!t.fondo().imagen().isNull());
        QCOMPARE(t.fondo().ruta(), png());
        QVERIFY(barra.habilitada(herramienta::BtnQuitarFondo));
        QVERIFY(!t.ajustes.valores().values().contains(png())); // no path to keep it under yet

        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("a=b [c]")));
        const QString primero = archivo(QStringLiteral("a=b [c]/tra=bajo [1].zul"));
        t.ejecutar(herramienta::BtnGuardar, primero);
        QCOMPARE(t.p().preferencias().imagenFondo(primero), png());

        t.ejecutar(herramienta::BtnCerrarTrabajo);
        QVERIFY(t.fondo().imagen().isNull());
        QVERIFY(t.fondo().ruta().isEmpty());
        QVERIFY(!barra.habilitada(herramienta::BtnQuitarFondo));

        t.ejecutar(herramienta::BtnAbrir, primero);
        QVERIFY(t.p().documento().abierto());
        QCOMPARE(t.fondo().ruta(), png());
        QVERIFY(!t.fondo().imagen().isNull());

        const QString segundo = archivo(QStringLiteral("segundo.zul"));
        t.ejecutar(herramienta::BtnGuardComo, segundo);
        QCOMPARE(t.p().preferencias().imagenFondo(segundo), png());
        QCOMPARE(t.p().preferencias().imagenFondo(primero), png()); // the old file keeps its own

        t.ejecutar(herramienta::BtnQuitarFondo);
        QVERIFY(t.fondo().imagen().isNull());
        QVERIFY(t.p().preferencias().imagenFondo(segundo).isEmpty());
        QVERIFY(!barra.habilitada(herramienta::BtnQuitarFondo));
        QCOMPARE(t.p().preferencias().imagenFondo(primero), png());
        QVERIFY(t.mensajes.mostrados.isEmpty());
    }

    // A ".zulx" holds its form's picture, relative to its folder: the folder
    // copied elsewhere keeps it, choosing or removing it is a change of the
    // job, and the settings are not what it rests on.
    void zulxLlevaSuFondo() {
        QTemporaryDir carpeta;
        const QString imagen = carpeta.filePath(QStringLiteral("formulario.png"));
        QVERIFY(QFile::copy(png(), imagen));
        const QString trabajo = carpeta.filePath(QStringLiteral("rifa.zulx"));
        {
            Taller t;
            t.nuevo();
            t.ejecutar(herramienta::BtnGuardar, trabajo);
            QVERIFY(!t.p().documento().Modificado());
            t.ejecutar(herramienta::BtnImagenFondo, imagen);
            QVERIFY(t.p().documento().Modificado());
            t.ejecutar(herramienta::BtnGuardar);
            QFile f(trabajo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().contains("\"fondo\": \"formulario.png\""));
        }
        QTemporaryDir otra;
        for (const QString& n : {QStringLiteral("formulario.png"), QStringLiteral("rifa.zulx")})
            QVERIFY(QFile::copy(carpeta.filePath(n), otra.filePath(n)));
        Taller t; // another computer: nothing in its settings
        t.ejecutar(herramienta::BtnAbrir, otra.filePath(QStringLiteral("rifa.zulx")));
        QVERIFY(t.p().documento().abierto());
        QCOMPARE(t.fondo().ruta(), otra.filePath(QStringLiteral("formulario.png")));
        QVERIFY(!t.fondo().imagen().isNull());
        QVERIFY(!t.p().documento().Modificado());
        t.ejecutar(herramienta::BtnQuitarFondo);
        QVERIFY(t.p().documento().Modificado());
        t.ejecutar(herramienta::BtnGuardar);
        QFile f(otra.filePath(QStringLiteral("rifa.zulx")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("\"fondo\""));
        QVERIFY(t.mensajes.mostrados.isEmpty());
    }

    // A job saved under a name that another job had: that job's picture is
    // not taken over.
    void guardarEncimaNoHeredaElFondo() {
        Taller t;
        const QString ruta = archivo(QStringLiteral("encima.zul"));
        t.p().preferencias().fijarImagenFondo(ruta, png());
        t.nuevo();
        t.ejecutar(herramienta::BtnGuardar, ruta);
        QVERIFY(t.p().preferencias().imagenFondo(ruta).isEmpty());
    }

    // A picture that is gone or damaged when the job opens: one message, a
    // white sheet, the job open; the setting stays for when the file comes
    // back, until "Quitar" forgets it. Zooming asks nothing more.
    void fondoPerdidoAlAbrir_data() {
        QTest::addColumn<QString>("imagen");
        QTest::newRow("no existe") << "ya-no-existe.png";
        QTest::newRow("dañada") << "cortado.png";
        QTest::newRow("pdf dañado") << "danado.pdf";
    }
    void fondoPerdidoAlAbrir() {
        QFETCH(QString, imagen);
        Taller t;
        t.nuevo();
        const QString ruta = archivo(QStringLiteral("perdido-%1.zul").arg(QTest::currentDataTag()));
        t.ejecutar(herramienta::BtnGuardar, ruta);
        t.ejecutar(herramienta::BtnCerrarTrabajo);
        t.p().preferencias().fijarImagenFondo(ruta, archivo(imagen));

        t.ejecutar(herramienta::BtnAbrir, ruta);
        QVERIFY(t.p().documento().abierto());
        QCOMPARE(t.mensajes.mostrados.size(), 1);
        QCOMPARE(t.mensajes.mostrados[0].titulo, QStringLiteral("Imagen de fondo"));
        QVERIFY2(t.mensajes.mostrados[0].texto.contains(imagen) &&
                     t.mensajes.mostrados[0].texto.contains(QStringLiteral("en blanco")),
                 qPrintable(t.mensajes.mostrados[0].texto));
        QVERIFY(t.fondo().imagen().isNull());
        QCOMPARE(t.fondo().ruta(), archivo(imagen));
        t.p().vista().PasoZoom(1);
        t.p().vista().PasoZoom(1);
        QCOMPARE(t.mensajes.mostrados.size(), 1);
        QCOMPARE(t.p().preferencias().imagenFondo(ruta), archivo(imagen));
        QVERIFY(t.p().barra().habilitada(herramienta::BtnQuitarFondo));
        t.ejecutar(herramienta::BtnQuitarFondo);
        QVERIFY(t.p().preferencias().imagenFondo(ruta).isEmpty());
    }

    // Choosing a file that cannot be read keeps the picture there was.
    void elegirImagenDanadaDejaLaAnterior() {
        Taller t;
        t.nuevo();
        const QString ruta = archivo(QStringLiteral("anterior.zul"));
        t.ejecutar(herramienta::BtnGuardar, ruta);
        t.ejecutar(herramienta::BtnImagenFondo, jpeg());
        QVERIFY(!t.p().documento().Modificado()); // the picture is no change to the job
        const quint64 version = t.fondo().version();
        t.ejecutar(herramienta::BtnImagenFondo, archivo("texto.png"));
        QCOMPARE(t.mensajes.mostrados.size(), 1);
        QCOMPARE(t.fondo().ruta(), jpeg());
        QCOMPARE(t.fondo().version(), version);
        QVERIFY(!t.fondo().imagen().isNull());
        QCOMPARE(t.p().preferencias().imagenFondo(ruta), jpeg());
        // Cancelling the dialog changes nothing either.
        t.ejecutar(herramienta::BtnImagenFondo);
        QCOMPARE(t.fondo().ruta(), jpeg());
    }

    // The job file is the same, byte for byte, with or without a picture.
    void archivoIgualConYSinFondo() {
        Taller t;
        t.nuevo();
        const QString sin = archivo(QStringLiteral("sin-fondo.zul"));
        const QString con = archivo(QStringLiteral("con-fondo.zul"));
        t.ejecutar(herramienta::BtnGuardar, sin);
        t.ejecutar(herramienta::BtnImagenFondo, pdf());
        QVERIFY(!t.fondo().imagen().isNull());
        t.ejecutar(herramienta::BtnGuardComo, con);
        t.ejecutar(herramienta::BtnGuardar);
        QFile a(sin), b(con);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray datos = b.readAll();
        QCOMPARE(datos, a.readAll());
        QVERIFY(!datos.contains("formulario"));
    }

    // The settings files keep any path as it was; paths that differ only in
    // case are two jobs; the oldest of too many is forgotten.
    void ajustesGuardanCualquierRuta() {
        QTemporaryDir carpeta;
        const QString trabajo = QStringLiteral("/tmp/a=b/[Sección]/tra;bajo #1 .zul");
        const QString imagen = QStringLiteral("/srv/formas/=raro [x] ;\"comillas\".png");
        {
            AjustesQt ajustes(carpeta.path());
            Preferencias pref(ajustes);
            pref.fijarImagenFondo(trabajo, imagen);
            pref.fijarImagenFondo(QStringLiteral("/tmp/a=b/[sección]/tra;bajo #1 .zul"), png());
        }
        AjustesQt ajustes(carpeta.path());
        Preferencias pref(ajustes);
        QCOMPARE(pref.imagenFondo(trabajo), imagen);
        QCOMPARE(pref.imagenFondo(QStringLiteral("/tmp/a=b/[sección]/tra;bajo #1 .zul")), png());
        for (int i = 0; i < Preferencias::kMaxImagenesFondo; ++i)
            pref.fijarImagenFondo(QStringLiteral("/t/%1.zul").arg(i), png());
        QVERIFY(pref.imagenFondo(trabajo).isEmpty());
        QCOMPARE(pref.imagenFondo(QStringLiteral("/t/0.zul")), png());
        QCOMPARE(
            pref.imagenFondo(QStringLiteral("/t/%1.zul").arg(Preferencias::kMaxImagenesFondo - 1)),
            png());
    }

    // A PDF export of a job with a picture holds no image, whichever writer
    // makes it; nor does a printer object that was told about a picture
    // outside a preview.
    void exportarNoLlevaImagen_data() {
        QTest::addColumn<bool>("motorQt");
        QTest::newRow("escritor propio") << false;
        QTest::newRow("motor de Qt") << true;
    }
    void exportarNoLlevaImagen() {
        QFETCH(bool, motorQt);
        if (motorQt)
            qputenv("VELQUIRA_PDF", "qt");
        const auto volver = qScopeGuard([] { qunsetenv("VELQUIRA_PDF"); });
        Taller t(true);
        t.nuevo();
        t.ejecutar(herramienta::BtnImagenFondo, png());
        QVERIFY(!t.fondo().imagen().isNull());
        const QString salida = archivo(QStringLiteral("exportado-%1.pdf").arg(motorQt));
        t.ejecutar(herramienta::BtnExportarPdf, salida);
        QVERIFY2(QFile::exists(salida), qPrintable(t.mensajes.titulos().join(", ")));
        QCOMPARE(ImagenesPdf(salida), QStringList());
    }
    void impresoraFueraDeVistaNoDibujaElFondo() {
        const QString salida = archivo(QStringLiteral("impresora.pdf"));
        {
            ImpresoraPdf imp(salida, 11907, 16840);
            imp.fijarFondoVista(Formulario(), QRectF(0, 0, 11907, 16840));
            imp.fijarPosicion(1000, 1000);
            imp.imprimirTexto(QStringLiteral("123"));
            imp.nuevaPagina();
            imp.imprimirTexto(QStringLiteral("124"));
            imp.terminarDocumento();
        }
        QVERIFY(QFile::exists(salida));
        QCOMPARE(ImagenesPdf(salida), QStringList());
    }

    // The preview is handed the picture where the sheet lies under the
    // run's correction and margin.
    void vistaRecibeElFondoDondeCaeLaHoja() {
        struct Dialogos : DialogosImpresionFalsos {
            std::optional<FondoVista> fondo;
            void vistaPreliminarConFondo(Impresora& imp, const RangoHojas& hojas, qint32 tirada,
                                         const FondoVista& f,
                                         const std::function<void(Impresora&)>& dibujar) override {
                fondo = f;
                vistaPreliminar(imp, hojas, tirada, dibujar);
            }
        };
        AjustesMemoria ajustes;
        MensajesGuion mensajes;
        DialogosGuion dialogos;
        PortapapelesMemoria portapapeles;
        CatalogoFalso impresoras;
        impresoras.lista = {"Laser"};
        impresoras.defecto = "Laser";
        Dialogos dialogosImpresion;
        LectorImagenesQt lector;
        Servicios s{ajustes, mensajes, dialogos, portapapeles, impresoras, dialogosImpresion};
        s.lectorImagenes = &lector;
        Programa p(s);
        p.barra().pulsar(herramienta::BtnNuevo);
        p.documento().agregarCuadro(p.preferencias().defectosCuadro(), {500, 500});
        p.barra().pulsar(herramienta::BtnVistaPreliminar);
        QCOMPARE(dialogosImpresion.preliminares.size(), 1);
        QVERIFY(!dialogosImpresion.fondo); // no picture, no offer

        dialogos.rutas = {png()};
        p.barra().pulsar(herramienta::BtnImagenFondo);
        p.barra().pulsar(herramienta::BtnVistaPreliminar);
        QCOMPARE(dialogosImpresion.preliminares.size(), 2);
        QVERIFY(dialogosImpresion.fondo);
        const ImpresoraGrabadora& g = *impresoras.creadas.last();
        const auto textos = g.de("texto");
        QVERIFY(!textos.isEmpty());
        // The box at (500, 500) of the sheet prints where the sheet's corner plus 500 lies.
        const QRectF r = dialogosImpresion.fondo->twips;
        QCOMPARE(textos[0].x, r.x() + 500);
        QCOMPARE(textos[0].y, r.y() + 500);
        QCOMPARE(r.width(), double(p.documento().Trabajo().HAncho));
        QCOMPARE(r.height(), double(p.documento().Trabajo().HAlto));
        QVERIFY(!dialogosImpresion.fondo->imagen.isNull());
        QVERIFY(mensajes.mostrados.isEmpty());
    }

    // On a real queue's printer object: "Ver con el fondo" draws the picture
    // under the numbers on the preview's pages, and nothing is sent.
    void vistaPreliminarConFondo() {
        const QString cola = qEnvironmentVariable("VELQUIRA_COLA");
        if (cola.isEmpty())
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        ImpresoraQt imp(cola);
        DialogosImpresionQt dialogos;
        FondoVista fondo{FondoHoja::Atenuar(Formulario()), QRectF(0, 0, 11907, 16840)};
        int rojoSin = -1, rojoCon = -1;
        const auto contarRojo = [](QWidget* vista) {
            const QImage i = vista->grab().toImage();
            int n = 0;
            for (int y = 0; y < i.height(); y += 2)
                for (int x = 0; x < i.width(); x += 2)
                    n += Rojizo(i.pixel(x, y)) ? 1 : 0;
            return n;
        };
        AlAbrirse([&](QWidget* d) {
            auto* vista = d->findChild<QPrintPreviewWidget*>();
            auto* accion = d->findChild<QAction*>(QStringLiteral("BtnVerConFondo"));
            QVERIFY(vista && accion);
            QVERIFY(accion->isCheckable() && !accion->isChecked());
            QCOMPARE(accion->text(), QStringLiteral("Ver con el fondo"));
            rojoSin = contarRojo(vista);
            accion->setChecked(true);
            QApplication::processEvents();
            rojoCon = contarRojo(vista);
            qobject_cast<QDialog*>(d)->reject();
        });
        int dibujos = 0;
        dialogos.vistaPreliminarConFondo(imp, {1, 1}, 1, fondo, [&](Impresora& vista) {
            ++dibujos;
            vista.fijarPosicion(1000, 1000);
            vista.imprimirTexto(QStringLiteral("0000001"));
        });
        QCOMPARE(rojoSin, 0);
        QVERIFY2(rojoCon > 100, qPrintable(QString::number(rojoCon)));
        QVERIFY(dibujos >= 2);
        QCOMPARE(imp.trabajoCups(), 0);
        QVERIFY(!imp.enVista());
    }

    // The editor draws the form faint under the boxes at every zoom (reduced
    // below the picture's size, enlarged above it, drawn straight from the
    // picture at the highest), and a white sheet once it is taken away.
    void editorDibujaElFondo_data() {
        QTest::addColumn<float>("zoom");
        QTest::newRow("25 %") << 0.25f;
        QTest::newRow("100 %") << 1.0f;
        QTest::newRow("400 %") << 4.0f;
        QTest::newRow("1000 %") << 10.0f;
    }
    void editorDibujaElFondo() {
        QFETCH(float, zoom);
        Mesa m;
        LectorImagenesQt lector;
        DialogosGuion dialogos;
        FondoHoja fondo(m.documento, m.preferencias, m.mensajes, dialogos, &lector);
        m.conCuadros({{5000, 5000}}, zoom);
        QVERIFY(fondo.Fijar(png()));
        VistaHoja vista(m.documento, m.editor);
        vista.fijarFondo(&fondo);
        vista.resize(vista.tamanoHoja() + QSize(40, 40));
        vista.ajustar();
        const QRect hoja(vista.origenHoja(), vista.tamanoHoja());
        const auto pixel = [&](double fx, double fy) {
            // Drawn from the exposed part only: paint just around the point.
            const QPoint punto(hoja.x() + int(hoja.width() * fx),
                               hoja.y() + int(hoja.height() * fy));
            const QRect zona(punto - QPoint(2, 2), QSize(5, 5));
            QImage i(zona.size(), QImage::Format_RGB32);
            i.fill(Qt::black);
            vista.render(&i, QPoint(), QRegion(zona));
            return i.pixel(2, 2);
        };
        const QRgb rojo = pixel(0.1, 0.45);
        QVERIFY2(Rojizo(rojo), qPrintable(QString::number(rojo, 16)));
        QVERIFY2(qGreen(rojo) > 150, qPrintable(QString::number(rojo, 16))); // faint, not full red
        QVERIFY(Blanco(pixel(0.9, 0.9)));
        // Made once for the zoom at the sheet's size, but for a sheet so
        // large on screen that it is drawn from the picture itself.
        const QSize enPantalla = vista.tamanoHoja();
        if (qint64(enPantalla.width()) * enPantalla.height() <= VistaHoja::kMaxPixelesFondo)
            QCOMPARE(vista.pixelesFondo(), qint64(enPantalla.width()) * enPantalla.height());
        else
            QCOMPARE(vista.pixelesFondo(), 0);
        fondo.Quitar();
        QVERIFY(Blanco(pixel(0.1, 0.45)));
    }
};

QTEST_MAIN(PruebaFondo)
#include "test_fondo.moc"
