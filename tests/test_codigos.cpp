// Barcode boxes: every symbology at every rotation and two module widths,
// exported by the program's own PDF writer (and by Qt's painter), rendered at
// 300 dpi with pdftoppm and read back with ZXing; the symbol must hold what
// the box prints on that sheet and lie inside the box's rectangle. Then the
// printer correction, the run that stops at a symbol that cannot be made,
// and the ".zulx" keys.
#define ZX_USE_UTF8
#include "core/codigos/DibujoCodigo.h"
#include "core/dialogos/PropiedadesCuadro.h"
#include "core/editor/ElementosHoja.h"
#include "core/fallas/Fallas.h"
#include "core/impresion/Tirada.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/PerdidaZul.h"
#include "core/trabajo/Unidades.h"
#include "fakes/ImpresoraGrabadora.h"
#include "fakes/Mesa.h"
#include "platform/CodificadorZint.h"
#include "platform/ImpresoraPdfPropia.h"
#include "platform/ImpresoraQt.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>
#include <ZXing/ReadBarcode.h>

namespace {
constexpr qint32 kLado = 9072;    // a 16 cm square sheet
constexpr qint32 kEsquina = 1134; // the box 2 cm from the sheet's corner

Cuadro Caja(Simbologia s, int rotacion, double modulo, const QString& plantilla, double inicio,
            qint16 cifras) {
    Cuadro c;
    c.EnUso = true;
    c.Inicio = inicio;
    c.Fin = inicio + 1;
    c.Salto = 1;
    c.Cifras = cifras;
    c.TextoIzq = QStringLiteral(" ");
    c.TextoDer = QStringLiteral(" ");
    c.FontName = QStringLiteral("Arial");
    c.FontSize = 10;
    c.PosX = kEsquina;
    c.PosY = kEsquina;
    c.Rotacion = static_cast<qint16>(rotacion);
    c.Codigo.simbologia = s;
    c.Codigo.modulo = modulo;
    c.Codigo.alto = 12;
    c.Codigo.silencio = 10;
    c.Codigo.legible = LineaLegible::Debajo;
    c.Codigo.contenido = plantilla;
    return c;
}

// A PDF export of `cuadros` on a square sheet prepared as a run prepares
// it (`secuencia`: a run of books, or none), its messages to `mensajes`.
PreparacionTirada Preparar(const std::vector<Cuadro>& cuadros,
                           std::shared_ptr<const SecuenciaHojas> secuencia, Impresora& imp,
                           MensajesGuion& mensajes) {
    ::Trabajo hoja;
    hoja.HAncho = hoja.HAlto = kLado;
    PoliticaFallas politica(mensajes, {});
    AjustesMemoria ajustes;
    const EntornoTirada entorno{ajustes, {}, QLocale(), politica};
    PedidoTirada pedido;
    pedido.destino = DestinoTirada::Pdf;
    pedido.tirada.secuencia = std::move(secuencia);
    return PrepararTirada(hoja, cuadros, imp, pedido, entorno);
}

ZXing::BarcodeFormat FormatoZxing(Simbologia s) {
    using F = ZXing::BarcodeFormat;
    switch (s) {
    case Simbologia::Code128:
        return F::Code128;
    case Simbologia::Code39:
        return F::Code39;
    case Simbologia::Itf:
        return F::ITF;
    case Simbologia::Ean13:
        return F::EAN13;
    case Simbologia::Qr:
        return F::QRCode;
    case Simbologia::DataMatrix:
        return F::DataMatrix;
    case Simbologia::Pdf417:
        return F::PDF417;
    case Simbologia::Ninguna:
        break;
    }
    return F::None;
}

struct Leido {
    QString texto;
    QPolygonF lugar; // pixels of the page at 300 dpi
};

// What ZXing reads on a page rendered at 300 dpi, with where it lies. Its
// multi-symbol reading trips over its own assertion on linear symbols
// (ZXing 1.4), so those are read one per page; zbarimg counts them.
// `zona` (pixels) is where to look: ZXing 1.4 misses a small Data Matrix
// on a whole page, as a scanner held over the sheet would not.
QList<Leido> Leer(const QString& png, Simbologia s, const QRect& zona) {
    const QRect corte = zona & QRect(QPoint(0, 0), QImage(png).size());
    const QImage img = QImage(png).copy(corte).convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView vista(img.constBits(), img.width(), img.height(),
                                 ZXing::ImageFormat::Lum, static_cast<int>(img.bytesPerLine()));
    ZXing::DecodeHints pistas;
    pistas.setFormats(FormatoZxing(s));
    pistas.setTryHarder(true);
    pistas.setTryRotate(true);
    const ZXing::Results resultados = EsLineal(s)
                                          ? ZXing::Results{ZXing::ReadBarcode(vista, pistas)}
                                          : ZXing::ReadBarcodes(vista, pistas);
    QList<Leido> leidos;
    for (const ZXing::Result& r : resultados) {
        if (!r.isValid())
            continue;
        Leido l{QString::fromStdString(r.text()), {}};
        for (const ZXing::PointI& p : r.position())
            l.lugar << QPointF(p.x + corte.x(), p.y + corte.y());
        leidos.append(l);
    }
    return leidos;
}

// What zbarimg (another reader) finds on the page: one line per symbol.
QStringList LeerZbar(const QString& png) {
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The pages of `pdf` as PNG files at 300 dpi, in order; with `zona`, only
// those pixels of each page (reading a box needs no more of it).
QStringList Renderizar(const QString& pdf, const QString& prefijo, const QRect& zona = {}) {
    QStringList args = {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                        QStringLiteral("-png")};
    if (zona.isValid())
        for (const auto& [opcion, valor] :
             {std::pair{"-x", zona.x()}, std::pair{"-y", zona.y()}, std::pair{"-W", zona.width()},
              std::pair{"-H", zona.height()}})
            args << QString::fromLatin1(opcion) << QString::number(valor);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args << pdf << prefijo);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList paginas;
    for (int i = 1; QFile::exists(QStringLiteral("%1-%2.png").arg(prefijo).arg(i)); ++i)
        paginas.append(QStringLiteral("%1-%2.png").arg(prefijo).arg(i));
    return paginas;
}

// What a reader gives back of box c's symbol on sheet k: what it holds
// (EAN-13 with its check digit).
QString Esperado(const Cuadro& c, qint32 k) {
    const QString texto = TextoCuadroHoja(c, k);
    const FiguraCodigo f = FigurarCodigo(c, texto, *NumeroCuadroHoja(c, k),
                                         [](const QString&) { return QSizeF(100, 100); });
    if (c.Codigo.simbologia == Simbologia::Ean13 && f.contenido.size() == 12)
        return f.contenido + QString::number(ValorControl(MetodoControl::Pesos31, f.contenido));
    return f.contenido;
}

// The box's rectangle on the page, pixels at 300 dpi.
QRectF RectanguloPixeles(Impresora& imp, const Cuadro& c, qint32 k) {
    imp.fijarFuente(FuenteDeCuadro(c));
    const FiguraCodigo f =
        FigurarCodigo(c, TextoCuadroHoja(c, k), *NumeroCuadroHoja(c, k),
                      [&](const QString& t) { return QSizeF(imp.anchoTexto(t), imp.altoCelda()); });
    const QSizeF giro = CalcularTextoRotado(c.Rotacion, f.tamano.width(), f.tamano.height()).tamano;
    const double k300 = 300.0 / kTwipsPorPulgada;
    return QRectF(c.PosX * k300, c.PosY * k300, giro.width() * k300, giro.height() * k300);
}
} // namespace

Q_DECLARE_METATYPE(Simbologia)

class PruebaCodigos : public QObject {
    Q_OBJECT
    CodificadorZint m_zint;

private slots:
    void initTestCase() { InstalarCodificadorBarras(&m_zint); }

    void leidoDelPdf_data() {
        QTest::addColumn<Simbologia>("simbologia");
        QTest::addColumn<double>("modulo");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<double>("inicio");
        QTest::addColumn<int>("cifras");
        struct Caso {
            const char* nombre;
            Simbologia s;
            double modulos[2];
            const char* plantilla;
            double inicio;
            int cifras;
        };
        // Two module widths each: the smallest that a 300 dpi reading keeps
        // (three dots), and a larger one.
        const Caso casos[] = {
            {"Code 128", Simbologia::Code128, {0.254, 0.5}, "", 41, 6},
            {"Code 39", Simbologia::Code39, {0.254, 0.4}, "NUM-{numero}", 1234, 5},
            {"ITF", Simbologia::Itf, {0.254, 0.5}, "", 123456, 8},
            {"EAN-13", Simbologia::Ean13, {0.33, 0.5}, "7790001{numero}", 1, 5},
            {"QR", Simbologia::Qr, {0.5, 1.0}, "https://ejemplo.com/t/{numero}", 9999, 6},
            {"Data Matrix", Simbologia::DataMatrix, {0.5, 1.0}, "", 777, 7},
            {"PDF417", Simbologia::Pdf417, {0.3, 0.5}, "Factura {numero}", 12, 4},
        };
        for (const Caso& c : casos)
            for (const double m : c.modulos)
                QTest::addRow("%s %.3g mm", c.nombre, m)
                    << c.s << m << QString::fromUtf8(c.plantilla) << c.inicio << c.cifras;
    }
    // Each at 0, 90, 180 and 270 degrees: two sheets each, each sheet read
    // back with what the box prints on it, inside the box's rectangle.
    void leidoDelPdf() {
        QFETCH(Simbologia, simbologia);
        QFETCH(double, modulo);
        QFETCH(QString, plantilla);
        QFETCH(double, inicio);
        QFETCH(int, cifras);
        QTemporaryDir dir;
        for (const int rotacion : {0, 90, 180, 270}) {
            const Cuadro c =
                Caja(simbologia, rotacion, modulo, plantilla, inicio, static_cast<qint16>(cifras));
            const QString pdf = dir.filePath(QStringLiteral("r%1.pdf").arg(rotacion));
            MensajesGuion mensajes;
            PoliticaFallas politica(mensajes, {});
            ImpresoraPdfPropia imp(pdf, kLado, kLado);
            QCOMPARE(ImprimirHojas({c}, imp, Tirada{}, nullptr, politica), FinTirada::Terminada);
            QCOMPARE(imp.motivoRespaldo(), QString()); // drawn by the program's own writer
            // Both sheets' boxes with a 5 mm margin, cut out of the page as rendered.
            const QRect pagina(0, 0, qCeil(kLado * 300.0 / kTwipsPorPulgada),
                               qCeil(kLado * 300.0 / kTwipsPorPulgada));
            const QRect zona = (RectanguloPixeles(imp, c, 0) | RectanguloPixeles(imp, c, 1))
                                   .toAlignedRect()
                                   .adjusted(-60, -60, 60, 60) &
                               pagina;
            const QStringList paginas =
                Renderizar(pdf, dir.filePath(QStringLiteral("r%1").arg(rotacion)), zona);
            QCOMPARE(paginas.size(), 2);
            for (qint32 k = 0; k < 2; ++k) {
                const QRectF rect = RectanguloPixeles(imp, c, k);
                QList<Leido> leidos =
                    Leer(paginas[k], simbologia, QRect(QPoint(0, 0), zona.size()));
                for (Leido& l : leidos)
                    l.lugar.translate(zona.topLeft());
                const QString donde = QStringLiteral("%1 grados, hoja %2").arg(rotacion).arg(k + 1);
                QVERIFY2(leidos.size() == 1,
                         qPrintable(donde + QStringLiteral(": %1 símbolos").arg(leidos.size())));
                QCOMPARE(leidos[0].texto, Esperado(c, k));
                if (simbologia != Simbologia::DataMatrix && simbologia != Simbologia::Pdf417)
                    QCOMPARE(LeerZbar(paginas[k]), QStringList{Esperado(c, k)});
                const QRectF caja = rect.adjusted(-3, -3, 3, 3);
                for (const QPointF& p : leidos[0].lugar)
                    QVERIFY2(caja.contains(p), qPrintable(donde + QStringLiteral(": fuera")));
            }
        }
    }

    // Qt's painter (the printer's and the preview's path) draws the same bars.
    void leidoDelPdfDeQt() {
        QTemporaryDir dir;
        for (const Simbologia s : {Simbologia::Code128, Simbologia::Qr}) {
            const Cuadro c = Caja(s, 90, 0.5, QString(), 31416, 5);
            const QString pdf = dir.filePath(QStringLiteral("qt%1.pdf").arg(int(s)));
            MensajesGuion mensajes;
            PoliticaFallas politica(mensajes, {});
            {
                ImpresoraPdf imp(pdf, kLado, kLado);
                QCOMPARE(ImprimirHojas({c}, imp, Tirada{}, nullptr, politica),
                         FinTirada::Terminada);
            }
            // Both sheets' boxes with a 5 mm margin, as the program's writer
            // lays them out, cut out of the page as rendered.
            ImpresoraPdfPropia medida(dir.filePath(QStringLiteral("medida.pdf")), kLado, kLado);
            const QRect zona = (RectanguloPixeles(medida, c, 0) | RectanguloPixeles(medida, c, 1))
                                   .toAlignedRect()
                                   .adjusted(-60, -60, 60, 60);
            const QStringList paginas = Renderizar(pdf, dir.filePath(QStringLiteral("qt")), zona);
            QCOMPARE(paginas.size(), 2);
            for (qint32 k = 0; k < 2; ++k) {
                const QList<Leido> leidos = Leer(paginas[k], s, QRect(QPoint(0, 0), zona.size()));
                QCOMPARE(leidos.size(), 1);
                QCOMPARE(leidos[0].texto, Esperado(c, k));
            }
        }
    }

    // A text the program's writer leaves to Qt's painter sends the whole
    // document there, the symbols already drawn replayed from the journal.
    void respaldoDeQt() {
        QTemporaryDir dir;
        const Cuadro qr = Caja(Simbologia::Qr, 180, 0.5, QStringLiteral("V-{numero}"), 7, 4);
        Cuadro texto = Caja(Simbologia::Ninguna, 0, 0.5, QString(), 1, 1);
        texto.PosY = 6000;
        texto.TextoIzq = QStringLiteral("Revisado ✓ "); // Arial has no ✓
        const QString pdf = dir.filePath(QStringLiteral("respaldo.pdf"));
        MensajesGuion mensajes;
        PoliticaFallas politica(mensajes, {});
        ImpresoraPdfPropia imp(pdf, kLado, kLado);
        QCOMPARE(ImprimirHojas({qr, texto}, imp, Tirada{}, nullptr, politica),
                 FinTirada::Terminada);
        QVERIFY(!imp.motivoRespaldo().isEmpty());
        const QStringList paginas = Renderizar(pdf, dir.filePath(QStringLiteral("r")));
        QCOMPARE(paginas.size(), 2);
        for (qint32 k = 0; k < 2; ++k) {
            const QList<Leido> leidos = Leer(paginas[k], Simbologia::Qr, QRect(0, 0, 4096, 4096));
            QCOMPARE(leidos.size(), 1);
            QCOMPARE(leidos[0].texto, Esperado(qr, k));
        }
    }

    // The batch tool refuses to export a job whose symbol cannot be made:
    // the box named on standard error, exit 1, no file.
    void cliRehusa() {
        QTemporaryDir dir;
        Estado e;
        e.Trabajo.HAncho = e.Trabajo.HAlto = kLado;
        e.Trabajo.Zoom = 1;
        e.Trabajo.AltoCuadro = 310;
        e.Trabajo.AnchoCuadro = 500;
        e.Trabajo.TamTip = 10;
        e.Cuadros = {Caja(Simbologia::Ean13, 0, 0.33, QStringLiteral("A{numero}"), 1, 5)};
        QFile f(dir.filePath(QStringLiteral("malo.zulx")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SerializarZulx(e));
        f.close();
        const QString pdf = dir.filePath(QStringLiteral("malo.pdf"));
        QProcess cli;
        cli.start(QStringLiteral(VELQUIRA_CLI), {QStringLiteral("pdf"), f.fileName(), pdf});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY(QString::fromUtf8(cli.readAllStandardError())
                    .contains(QStringLiteral("El cuadro Nº 1: EAN-13 sólo lleva cifras, y el "
                                             "contenido «A00001» lleva «A»")));
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // The printer's correction moves the symbol as it moves a text; turned
    // 90 degrees, the frame's origin lies at the turned box's bottom-left
    // and the human-readable line is turned with it.
    void correccion() {
        const Cuadro c = Caja(Simbologia::Code128, 90, 0.5, QString(), 41, 6);
        ImpresoraGrabadora g;
        MensajesGuion mensajes;
        PoliticaFallas politica(mensajes, {});
        Tirada t;
        t.unaHoja = true;
        t.ajusteX = 100;
        t.ajusteY = 50;
        QCOMPARE(ImprimirHojas({c}, g, t, nullptr, politica), FinTirada::Terminada);
        const QList<LlamadaImpresora> barras = g.de(QStringLiteral("rectangulos"));
        QCOMPARE(barras.size(), 1);
        g.fijarFuente(FuenteDeCuadro(c));
        const FiguraCodigo f = FigurarCodigo(c, TextoCuadroHoja(c, 0), 41, [&](const QString& x) {
            return QSizeF(g.anchoTexto(x), g.altoCelda());
        });
        QCOMPARE(barras[0].grados, 90);
        QCOMPARE(barras[0].x, kEsquina - 100.0);
        QCOMPARE(barras[0].y, kEsquina - 50.0 + f.tamano.width());
        QCOMPARE(barras[0].rectangulos, f.barras);
        const QList<LlamadaImpresora> linea = g.de(QStringLiteral("rotado"));
        QCOMPARE(linea.size(), 1);
        QCOMPARE(linea[0].texto, QStringLiteral("000041"));
        // Its cell's top-left, turned: below the bars becomes right of them.
        QCOMPARE(linea[0].x, barras[0].x + f.lugarLegible.y());
        QCOMPARE(linea[0].y, barras[0].y - f.lugarLegible.x());
    }

    // A sheet whose symbol cannot be made stops the run with a message
    // naming the box; the document is abandoned, so nothing that would not
    // scan reaches the printer.
    void noSeImprimeLoQueNoSeLee() {
        Cuadro c = Caja(Simbologia::Itf, 0, 0.5, QString(), 98, 0);
        c.Fin = 101;
        ImpresoraGrabadora g;
        MensajesGuion mensajes;
        PoliticaFallas politica(mensajes, {});
        QCOMPARE(ImprimirHojas({Caja(Simbologia::Ninguna, 0, 0.5, {}, 1, 1), c}, g, Tirada{},
                               nullptr, politica),
                 FinTirada::Abandonada);
        QCOMPARE(g.de(QStringLiteral("fin")).size(), 0);
        QCOMPARE(g.de(QStringLiteral("abortar")).size(), 1);
        QCOMPARE(mensajes.mostrados.size(), 1);
        QCOMPARE(mensajes.mostrados[0].texto,
                 QStringLiteral("El cuadro Nº 2: Interleaved 2 of 5 lleva un número par de "
                                "cifras, y el contenido «100» tiene 3"));
    }

    // Saved and read back, a barcode box is the same box and the same bytes.
    void zulx() {
        Estado e;
        e.Trabajo.HAncho = e.Trabajo.HAlto = kLado;
        e.Trabajo.Zoom = 1;
        Cuadro c =
            Caja(Simbologia::Qr, 270, 0.75, QStringLiteral("https://x.es/{numero}?a=\"1\""), 5, 3);
        c.Codigo.legible = LineaLegible::Encima;
        c.Codigo.silencio = 4;
        e.Cuadros = {c, Caja(Simbologia::Ean13, 0, 0.33, QString(), 1, 12)};
        const QByteArray datos = SerializarZulx(e);
        QVERIFY(datos.contains("\"version\": 2,"));
        QVERIFY(
            datos.contains("\"ColorFondo\": 0,\n      \"Codigo\": \"qr\",\n"
                           "      \"CodigoModulo\": 0.75,\n      \"CodigoAlto\": 12,\n"
                           "      \"CodigoSilencio\": 4,\n      \"CodigoLegible\": \"encima\",\n"
                           "      \"CodigoContenido\": \"https://x.es/{numero}?a=\\\"1\\\"\"\n"));
        const LecturaZulx l = LeerZulx(datos);
        QCOMPARE(l.error, QString());
        QCOMPARE(l.lectura.cuadros[0].Codigo, c.Codigo);
        QCOMPARE(l.lectura.cuadros[1].Codigo, e.Cuadros[1].Codigo);
        Estado leido = e;
        leido.Cuadros = l.lectura.cuadros;
        QCOMPARE(SerializarZulx(leido, l.restos), datos);
        QCOMPARE(PerdidasDeContenido(leido, l.restos, {}),
                 QStringList{QStringLiteral("los códigos de barras (se imprime el texto), en los "
                                            "cuadros Nº 1, 2")});
    }

    void zulxRechazos_data() {
        QTest::addColumn<QByteArray>("de");
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QString>("error");
        QTest::newRow("módulo cero")
            << QByteArray("\"CodigoModulo\": 0.5") << QByteArray("\"CodigoModulo\": 0")
            << "cuadros[0].CodigoModulo (cuadro Nº 1): 0 está fuera de "
               "límites (de 0,05 a 10 mm).";
        QTest::newRow("módulo de 50 mm")
            << QByteArray("\"CodigoModulo\": 0.5") << QByteArray("\"CodigoModulo\": 50")
            << "cuadros[0].CodigoModulo (cuadro Nº 1): 50 está fuera "
               "de límites (de 0,05 a 10 mm).";
        QTest::newRow("alto cero")
            << QByteArray("\"CodigoAlto\": 12") << QByteArray("\"CodigoAlto\": 0")
            << "cuadros[0].CodigoAlto (cuadro Nº 1): 0 está fuera de "
               "límites (de 1 a 1.000 mm).";
        QTest::newRow("simbología") << QByteArray("\"code128\"") << QByteArray("\"aztec\"")
                                    << "cuadros[0].Codigo (cuadro Nº 1): debe ser «code128», "
                                       "«code39», «itf», «ean13», «qr», «datamatrix» o «pdf417».";
        QTest::newRow("versión 1") << QByteArray("\"version\": 2") << QByteArray("\"version\": 1")
                                   << "cuadros[0].Codigo (cuadro Nº 1): este dato no es de la "
                                      "versión 1 del formato.";
    }
    void zulxRechazos() {
        QFETCH(QByteArray, de);
        QFETCH(QByteArray, a);
        Estado e;
        e.Trabajo.HAncho = e.Trabajo.HAlto = kLado;
        e.Trabajo.Zoom = 1;
        e.Cuadros = {Caja(Simbologia::Code128, 0, 0.5, QString(), 1, 1)};
        QByteArray datos = SerializarZulx(e);
        QVERIFY(datos.contains(de));
        datos.replace(de, a);
        QTEST(LeerZulx(datos).error, "error");
    }

    // The dialog refuses what the symbology cannot hold, naming the box and
    // leaving it as it was; what it can hold is written on OK.
    void dialogo_data() {
        QTest::addColumn<int>("simbologia");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("error");
        QTest::newRow("ITF impar") << int(Simbologia::Itf) << QString()
                                   << "El cuadro Nº 2: Interleaved 2 of 5 lleva un número par de "
                                      "cifras, y el contenido «00001» tiene 5";
        QTest::newRow("letras en EAN")
            << int(Simbologia::Ean13) << "A{numero}"
            << "El cuadro Nº 2: EAN-13 sólo lleva cifras, y el contenido «A00001» lleva «A»";
        QTest::newRow("campo desconocido")
            << int(Simbologia::Code128) << "{numero}{libro}"
            << "El cuadro Nº 2: la plantilla lleva {libro} y el trabajo no está numerado por "
               "libros";
        QTest::newRow("campo que no existe")
            << int(Simbologia::Code128) << "{numerp}"
            << "El cuadro Nº 2: la plantilla lleva el campo {numerp}, que no existe (los campos "
               "son {numero} y {dvnumero}, o {dv})";
        QTest::newRow("QR demasiado largo")
            << int(Simbologia::Qr) << QString(7100, u'9') + "{numero}"
            << "El cuadro Nº 2: el contenido («" + QString(40, u'9') +
                   "», 7105 caracteres) es demasiado largo para QR Code";
        QTest::newRow("Code 128") << int(Simbologia::Code128) << "T-{numero}" << QString();
    }
    void dialogo() {
        QFETCH(int, simbologia);
        QFETCH(QString, plantilla);
        QFETCH(QString, error);
        Mesa m;
        m.conCuadros({QPoint(500, 500), QPoint(500, 3000)});
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        QVERIFY(d.Abrir(1));
        d.campo.Cifras = QStringLiteral("5");
        d.codigo.simbologia = static_cast<Simbologia>(simbologia);
        d.codigo.contenido = plantilla;
        QCOMPARE(d.Aceptar(), error.isEmpty() ? -1 : 10);
        if (error.isEmpty()) {
            QCOMPARE(m.documento.Cuadros()[1].Codigo, d.codigo);
            return;
        }
        QCOMPARE(m.mensajes.mostrados.last().texto, error);
        QCOMPARE(m.mensajes.mostrados.last().titulo, QStringLiteral("Código de barras"));
        QVERIFY(!m.documento.Cuadros()[1].Codigo.activo());
    }

    // Thinner than two dots of the program's printer: a warning, not a refusal.
    void moduloFino() {
        QCOMPARE(AvisoModuloFino(0.08, 600, QStringLiteral("Oficina")),
                 QStringLiteral("El módulo de 0,08 mm es más fino que dos puntos de Oficina (a "
                                "600 ppp, 0,085 mm): las barras pueden salir desiguales y no "
                                "leerse."));
        QCOMPARE(AvisoModuloFino(0.09, 600, QStringLiteral("Oficina")), QString());
        QCOMPARE(AvisoModuloFino(0.08, 0, QStringLiteral("Oficina")), QString());
    }

    // The editor shows the symbol at its size: the box's rectangle is the
    // symbol's, turned with the box, and a picture of it is drawn.
    void editor() {
        Cuadro c = Caja(Simbologia::Qr, 90, 1, QString(), 5, 3);
        c.Codigo.legible = LineaLegible::Ninguna;
        c.Codigo.silencio = 4;
        const auto f =
            ElementosHoja::Codigo(c, TextoCuadroHoja(c, 0), ElementosHoja::NumeroDeSerie(c, 0));
        QVERIFY(f);
        // QR version 1: 21 modules and 4 of quiet zone each side, 1 mm each.
        QCOMPARE(f->tamano, QSizeF(29 * 56.7, 29 * 56.7));
        QCOMPARE(ElementosHoja::Rectangulo(c).size(), f->tamano);
        c.Codigo.simbologia = Simbologia::Code128;
        c.Codigo.alto = 10;
        const auto g =
            ElementosHoja::Codigo(c, TextoCuadroHoja(c, 0), ElementosHoja::NumeroDeSerie(c, 0));
        QVERIFY(g);
        QCOMPARE(ElementosHoja::Rectangulo(c).size(), g->tamano.transposed());
        QImage img(200, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            DibujarCodigo(p, c, *g, 0.1);
        }
        int oscuros = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                oscuros += qGray(img.pixel(x, y)) < 128;
        QVERIFY(oscuros > 1000);
    }

    // Before a run: a symbol that would be cut by the sheet's edge once
    // turned, or that cannot hold its content on a later sheet, stops the
    // run with the boxes named.
    void antesDeLaTirada() {
        Cuadro cortado = Caja(Simbologia::Code128, 90, 0.5, QString(), 1, 6);
        cortado.PosY = kLado - 2000; // upright it fits; turned it runs off the bottom
        Cuadro impar = Caja(Simbologia::Itf, 0, 0.5, QString(), 9, 0);
        impar.Fin = 1000;
        impar.Inicio = 98; // 98, 99 fit; 100 has three digits
        ImpresoraGrabadora g;
        MensajesGuion mensajes;
        const PreparacionTirada p =
            Preparar({Caja(Simbologia::Qr, 0, 0.5, {}, 1, 1), cortado, impar}, {}, g, mensajes);
        QVERIFY(!p.lista);
        QCOMPARE(mensajes.mostrados.size(), 1);
        QCOMPARE(mensajes.mostrados[0].texto,
                 QStringLiteral("El cuadro Nº 2: el código de barras queda fuera de la hoja "
                                "(cortado no se lee)\rEl cuadro Nº 3: Interleaved 2 of 5 lleva "
                                "un número par de cifras, y el contenido «100» tiene 3\rNo se "
                                "imprime nada hasta corregirlo."));
        QVERIFY(g.llamadas.isEmpty());
    }

    // In a run of books a box prints the sets' numbers, not its own series
    // place by place: cut in piles of 30, the first stack's box (its own
    // series 1 to 90) prints 121 on the third pile, which Interleaved 2 of 5
    // cannot hold in two digits. Without piles it prints 1 to 90 and runs.
    void antesDeLaTiradaDeTalonarios_data() {
        QTest::addColumn<qint32>("pila");
        QTest::addColumn<QString>("error");
        QTest::newRow("pilas de 30") << 30
                                     << "El cuadro Nº 1: Interleaved 2 of 5 lleva un número "
                                        "par de cifras, y el contenido «121» tiene 3";
        QTest::newRow("una sola pila") << 0 << QString();
    }
    void antesDeLaTiradaDeTalonarios() {
        QFETCH(qint32, pila);
        QFETCH(QString, error);
        Cuadro codigo = Caja(Simbologia::Itf, 0, 0.5, QString(), 1, 2);
        codigo.Fin = 90;
        Cuadro numero = Caja(Simbologia::Ninguna, 0, 0.5, QString(), 91, 3);
        numero.Fin = 180;
        numero.PosX += 6000;
        const std::vector<Cuadro> cuadros{codigo, numero};
        Talonario t;
        t.juegosPorTalonario = 10;
        t.hojasPorPila = pila;
        const PreparacionSecuencia s = PrepararSecuencia(t, cuadros);
        QVERIFY2(s.valida(), qPrintable(s.errores.join(u'\n')));
        ImpresoraGrabadora g;
        MensajesGuion mensajes;
        const PreparacionTirada p =
            Preparar(cuadros, std::make_shared<const SecuenciaHojas>(s.secuencia), g, mensajes);
        QCOMPARE(p.lista, error.isEmpty());
        if (!error.isEmpty()) {
            QCOMPARE(mensajes.mostrados.size(), 1);
            QVERIFY2(mensajes.mostrados[0].texto.startsWith(error),
                     qPrintable(mensajes.mostrados[0].texto));
        }
    }
};

QTEST_MAIN(PruebaCodigos)
#include "test_codigos.moc"
