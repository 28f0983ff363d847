// Reading a printed run back from scans: the comparison rule (only a read
// equal to what was printed is proof; length and check digit guard every
// read), the account of a batch with its faults, the ink search a page is
// placed by, and velquira-cli verificar on scans made from the program's own
// PDF export (pdftoppm at 300 dpi, degraded with ImageMagick) with faults
// planted: the counts exact, and no planted fault reported as correct.
#include "core/lectura/Comparacion.h"
#include "core/lectura/CuentaTirada.h"
#include "core/lectura/EsperadoTirada.h"
#include "core/lectura/LecturaPagina.h"
#include "fakes/Externos.h"
#include "fakes/Lectura.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A number box of `cifras` digits with a Luhn check digit after a "-" when
// `luhn`, between `izq` and nothing.
Cuadro Caja(qint16 cifras, bool luhn, const QString& izq = {}) {
    Cuadro c;
    c.EnUso = true;
    c.Cifras = cifras;
    c.Inicio = 51;
    c.Fin = 56;
    c.Salto = 1;
    c.TextoIzq = izq;
    c.FontSize = 10;
    if (luhn) {
        c.Control.metodo = MetodoControl::Luhn;
        c.Control.separador = QStringLiteral("-");
    }
    return c;
}

// Sizes text without fonts, so expected boxes get the same size on every machine: 100 units a
// character by 200 high, the Cuadro ignored; "0051" measures 400 by 200.
QSizeF MedidaFija(const Cuadro&, const QString& t) {
    return QSizeF(100.0 * t.size(), 200);
}

// A batch described a word a page: "3" the sheet at place 3 read as printed,
// "3!" that sheet with its box read as another number, "?" a page nothing was
// read on, "x" a page of another run.
std::vector<PaginaLeida> Lote(const TiradaEsperada& t, const QString& paginas) {
    std::vector<PaginaLeida> lote;
    for (const QString& w : paginas.split(u' ', Qt::SkipEmptyParts)) {
        PaginaLeida p;
        p.nombre = w;
        if (w == u"x") {
            p.ajena = true;
        } else if (w == u"?") {
            p.error = QStringLiteral("la página está en blanco.");
        } else {
            // A copy is edited because w is const; "3!" gives place 3.
            p.lugar = QString(w).remove(u'!').toLongLong();
            // The first box's expected text and number come from the run itself, so a plain "3"
            // page reads back exactly what sheet 3 expects.
            const CasillaEsperada e = t.hoja(*p.lugar)->casillas[0];
            // A "!" page reads "0099" as number 99; cuenta checks that this 99 is what the
            // discrepancy reports as read.
            p.casillas.push_back(w.endsWith(u'!')
                                     ? Comprobacion{Veredicto::Distinto, "0099", 99}
                                     : Comprobacion{Veredicto::Correcto, e.texto, e.numero});
        }
        lote.push_back(p);
    }
    return lote;
}

struct Resultado {
    // Stays -1 when the process does not finish in time, because cli then returns a default
    // Resultado; every comparison of a code against 0 or 1 then fails.
    int codigo = -1;
    QString salida;
    QString errores;
};
} // namespace

class PruebaLectura : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set only once initTestCase has written both jobs; each later test verifies against this
    // file.
    QString m_trabajo;

    QString ruta(const QString& n) const { return m_dir.filePath(n); }
    // True only if the program finished within 60 s, exited normally and returned 0, so a missing
    // pdftoppm or convert fails the setup rather than leaving images unmade.
    bool correr(const QString& programa, const QStringList& args) {
        QProcess p;
        p.start(programa, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }
    // Runs the CLI with an environment built by externos::EntornoCli on the temporary directory,
    // so its history and runs stay inside it; output and errors are kept apart for the checks.
    Resultado cli(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = externos::EntornoCli(m_dir.path(), m_dir.filePath("tiradas"));
        // Fixes the locale, so the Spanish lines the tests compare word for word do not depend on
        // the machine's settings.
        env.insert("LC_ALL", "es_ES.UTF-8");
        // SANE's "test" backend only: two scanners that scan a black page.
        env.insert("SANE_CONFIG_DIR", m_dir.filePath("sane"));
        p.setProcessEnvironment(env);
        p.start(VELQUIRA_CLI, args);
        // On a two-minute timeout the result is the default one, with codigo -1.
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    void escribirTrabajo(const QString& nombre, int inicio, int inicioRojo);

private slots:
    void initTestCase();
    void comparar_data();
    void comparar();
    void codigo_data();
    void codigo();
    void rangos_data();
    void rangos();
    void cuenta_data();
    void cuenta();
    void tinta();
    void escaneos_data();
    void escaneos();
    void tirada();
    void libro();
    void escaner();
};

// The read-back job (fakes/Lectura.h) as file `nombre`.
void PruebaLectura::escribirTrabajo(const QString& nombre, int inicio, int inicioRojo) {
    QFile f(ruta(nombre));
    // QVERIFY here only leaves this helper, so its caller must ask QTest::currentTestFailed
    // afterwards.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(TrabajoDeLectura(inicio, inicioRojo));
}

void PruebaLectura::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Two different jobs; the numbers escaneos expects, 51-54 and 1001-1004, come from this job's
    // two starts, and "otro" gives a page that belongs to no sheet of this run.
    escribirTrabajo("trabajo.zulx", 1001, 51);
    escribirTrabajo("otro.zulx", 2001, 71);
    // A failed QVERIFY inside escribirTrabajo does not stop initTestCase, so the failure is
    // checked here before anything uses the files.
    if (QTest::currentTestFailed())
        return;
    m_trabajo = ruta("trabajo.zulx");
    for (const QString& n : {QStringLiteral("trabajo"), QStringLiteral("otro")}) {
        // The PDF is the program's own export, so the scans carry exactly what it prints.
        const Resultado r = cli({"pdf", ruta(n + ".zulx"), ruta(n + ".pdf")});
        QVERIFY2(r.codigo == 0, qPrintable(r.errores));
        // pdftoppm writes one PNG per page, named after the given prefix (trabajo-1.png,
        // trabajo-2.png, …), which is how every later step finds its sheets.
        QVERIFY(correr("pdftoppm", {"-r", "300", "-png", ruta(n + ".pdf"), ruta(n)}));
    }
    // Degraded as a feeder scans: turned, blurred, noisy, a JPEG; upside down.
    const auto convertir = [&](const QString& de, const QStringList& como, const QString& a) {
        QVERIFY(correr("convert", QStringList{ruta(de)} + como + QStringList{ruta(a)}));
    };
    // Turned 1.5 degrees, with -extent cropping the turned canvas back to 1181x591 around its
    // centre, then blurred, given Gaussian noise and saved as a JPEG at quality 70.
    convertir("trabajo-1.png",
              {"-rotate", "1.5", "-gravity", "center", "-extent", "1181x591", "-blur", "0x1",
               "-attenuate", "0.6", "+noise", "Gaussian", "-quality", "70"},
              "g1.jpg");
    convertir("trabajo-2.png",
              {"-rotate", "-2", "-blur", "0x1.2", "-attenuate", "0.5", "+noise", "Gaussian"},
              "g2.png");
    // Upside down only; the first escaneos row still expects all four sheets verified with it.
    convertir("trabajo-3.png", {"-rotate", "180"}, "g3.png");
    // Sheet 4 with sheet 2's barcode pasted over its own.
    convertir("trabajo-4.png",
              {"(", ruta("trabajo-2.png"), "-crop", "420x160+80+255", ")", "-geometry", "+80+255",
               "-composite"},
              "tachada.png");
    // Fully white and fully black pages, reported as "en blanco" and "negra o casi negra".
    convertir("trabajo-1.png", {"-fill", "white", "-colorize", "100%"}, "blanca.png");
    convertir("trabajo-1.png", {"-fill", "black", "-colorize", "100%"}, "negra.png");
    // A feeder's batch as one TIFF, sheet 3 missing from it.
    QVERIFY(correr("convert", {ruta("trabajo-1.png"), ruta("trabajo-2.png"), ruta("trabajo-4.png"),
                               "-compress", "lzw", ruta("lote.tif")}));
    // A 1x1 image, reported as empty or too small to be a sheet.
    QVERIFY(QImage(1, 1, QImage::Format_RGB32).save(ruta("punto.png")));
    QVERIFY(QDir().mkpath(ruta("sane")));
    // dll.conf enables only the "test" backend, and test.conf gives it two grey 8-bit devices, so
    // test:0 exists and test:9 does not.
    QFile dll(ruta("sane/dll.conf")), prueba(ruta("sane/test.conf"));
    QVERIFY(dll.open(QIODevice::WriteOnly) && prueba.open(QIODevice::WriteOnly));
    dll.write("test\n");
    prueba.write("number_of_devices 2\nmode Gray\ndepth 8\n");
    QFile entera(ruta("trabajo-4.png")), cortada(ruta("cortada.png"));
    QVERIFY(entera.open(QIODevice::ReadOnly) && cortada.open(QIODevice::WriteOnly));
    // The first 3000 bytes of a real PNG make a truncated file, reported as damaged.
    cortada.write(entera.read(3000));
}

void PruebaLectura::comparar_data() {
    QTest::addColumn<Cuadro>("cuadro");
    QTest::addColumn<QString>("leido");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("veredicto");
    QTest::addColumn<qint64>("numero"); // -1: none
    // Six digits with a Luhn digit and the letters "Nº " before them; for 001001 the check comes
    // out as 7: doubling every second digit from the right gives 2+0+0+1+0+0 = 3, and 10 − 3 = 7.
    const Cuadro luhn = Caja(6, true, QStringLiteral("Nº "));
    const Cuadro llano = Caja(4, false);
    const auto C = int(Veredicto::Correcto), D = int(Veredicto::Distinto),
               I = int(Veredicto::Ilegible);
    QTest::newRow("igual") << luhn << "Nº 001001-7"
                           << "Nº 001001-7" << C << qint64(1001);
    QTest::newRow("sin las letras") << luhn << "001001-7"
                                    << "Nº 001001-7" << C << qint64(1001);
    // 001002 has its own valid check digit, 5 (4+1 = 5, 10 − 5 = 5), so this is a good read of
    // another number: Distinto, with 1002 reported.
    QTest::newRow("otro número") << luhn << "001002-5"
                                 << "Nº 001001-7" << D << qint64(1002);
    // The check digit belongs to 1001 and not to 1002, so the read is distrusted: Ilegible with no
    // number, never Distinto.
    QTest::newRow("dígito de control mal") << luhn << "001002-7"
                                           << "Nº 001001-7" << I << -1ll;
    // Missing a digit, missing the separator or having one digit too many breaks the length rule,
    // so each of these is Ilegible.
    QTest::newRow("una cifra menos") << luhn << "01001-7"
                                     << "Nº 001001-7" << I << -1ll;
    QTest::newRow("sin separador") << luhn << "0010017"
                                   << "Nº 001001-7" << I << -1ll;
    QTest::newRow("cifra de más") << luhn << "001001-78"
                                  << "Nº 001001-7" << I << -1ll;
    QTest::newRow("nada") << luhn << ""
                          << "Nº 001001-7" << I << -1ll;
    // Without a check digit, the digit count alone decides between a number and an unreadable
    // read.
    QTest::newRow("llano igual") << llano << "0051"
                                 << "0051" << C << qint64(51);
    QTest::newRow("llano otro") << llano << "0057"
                                << "0051" << D << qint64(57);
    QTest::newRow("llano corto") << llano << "051"
                                 << "0051" << I << -1ll;
    QTest::newRow("llano largo") << llano << "00051"
                                 << "0051" << I << -1ll;
    // A box that printed nothing on the sheet.
    QTest::newRow("en blanco") << llano << ""
                               << "" << C << -1ll;
    // Clean digits where nothing was printed are a real other number, so this is Distinto with 51
    // reported, while stains that do not make a number are Ilegible.
    QTest::newRow("número donde no iba") << llano << "0051"
                                         << "" << D << qint64(51);
    QTest::newRow("manchas donde no iba") << llano << "5-"
                                          << "" << I << -1ll;
}

void PruebaLectura::comparar() {
    QFETCH(Cuadro, cuadro);
    QFETCH(QString, leido);
    QFETCH(QString, esperado);
    QFETCH(qint64, numero);
    const Comprobacion c = CompararTexto(cuadro, leido, esperado);
    QTEST(int(c.veredicto), "veredicto");
    // A verdict without a number is compared as -1, matching the column's marker.
    QCOMPARE(c.numero.value_or(-1), numero);
}

void PruebaLectura::codigo_data() {
    QTest::addColumn<QString>("plantilla");
    QTest::addColumn<QString>("leido");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("veredicto");
    const auto C = int(Veredicto::Correcto), D = int(Veredicto::Distinto),
               I = int(Veredicto::Ilegible);
    // With an empty template the code is expected to hold the same text as the number box, check
    // digit included.
    QTest::newRow("igual") << ""
                           << "001001-7"
                           << "001001-7" << C;
    QTest::newRow("otro número") << ""
                                 << "001002-5"
                                 << "001001-7" << D;
    QTest::newRow("control mal") << ""
                                 << "001002-7"
                                 << "001001-7" << I;
    QTest::newRow("parcial") << ""
                             << "01001-7"
                             << "001001-7" << I;
    QTest::newRow("nada") << ""
                          << ""
                          << "001001-7" << I;
    // With a template, the expected content is "FAC" and then six digits, so one digit too few is
    // Ilegible and a whole different number is Distinto.
    QTest::newRow("plantilla otro") << "FAC{numero}"
                                    << "FAC001002"
                                    << "FAC001001" << D;
    QTest::newRow("plantilla corto") << "FAC{numero}"
                                     << "FAC00100"
                                     << "FAC001001" << I;
}

void PruebaLectura::codigo() {
    QFETCH(QString, plantilla);
    QFETCH(QString, leido);
    QFETCH(QString, esperado);
    // Every row uses the same six-digit Luhn box; only the symbology and the template change.
    Cuadro c = Caja(6, true);
    c.Codigo.simbologia = Simbologia::Code128;
    c.Codigo.contenido = plantilla;
    QTEST(int(CompararCodigo(c, leido, esperado).veredicto), "veredicto");
}

void PruebaLectura::rangos_data() {
    QTest::addColumn<QList<qint64>>("valores");
    QTest::addColumn<qint64>("mas");
    QTest::addColumn<QString>("texto");
    QTest::newRow("nada") << QList<qint64>{} << 0ll << "";
    QTest::newRow("uno") << QList<qint64>{7} << 0ll << "7";
    // Values are sorted and runs of consecutive values merged: 9,1,3,2,7,10 sorts to 1,2,3,7,9,10
    // and prints as "1-3, 7, 9-10".
    QTest::newRow("tramos") << QList<qint64>{9, 1, 3, 2, 7, 10} << 0ll << "1-3, 7, 9-10";
    // Duplicates fold into a single value.
    QTest::newRow("repetidos") << QList<qint64>{2, 3, 2} << 0ll << "2-3";
    // mas is added to each value before printing, so places counted from 0 print counted from 1:
    // 0,1,4 becomes "1-2, 5".
    QTest::newRow("desde 1") << QList<qint64>{0, 1, 4} << 1ll << "1-2, 5";
}

void PruebaLectura::rangos() {
    QFETCH(QList<qint64>, valores);
    QFETCH(qint64, mas);
    QTEST(Rangos(valores, mas), "texto");
}

void PruebaLectura::cuenta_data() {
    QTest::addColumn<QString>("lote");
    QTest::addColumn<QString>("verificadas");
    QTest::addColumn<QString>("faltan");
    QTest::addColumn<QString>("repetidas");
    QTest::addColumn<QString>("fuera");
    QTest::addColumn<QString>("ilegibles");
    QTest::addColumn<QString>("ajenas");
    QTest::addColumn<QString>("numeros");
    // Sheets from 1 and pages from 1, as the operator reads them.
    QTest::newRow("entera") << "0 1 2 3 4 5"
                            << "1-6"
                            << ""
                            << ""
                            << ""
                            << ""
                            << ""
                            << "51-56";
    QTest::newRow("falta una") << "0 1 3 4 5"
                               << "1-2, 4-6"
                               << "3"
                               << ""
                               << ""
                               << ""
                               << ""
                               << "51-52, 54-56";
    QTest::newRow("dos veces") << "0 1 2 2 3 4 5"
                               << "1-6"
                               << ""
                               << "3"
                               << ""
                               << ""
                               << ""
                               << "51-56";
    // fuera names pages, not sheets: sheet 1 read after sheet 2 is the third page, hence "3".
    QTest::newRow("cambiadas") << "0 2 1 3 4 5"
                               << "1-6"
                               << ""
                               << ""
                               << "3"
                               << ""
                               << ""
                               << "51-56";
    // A sheet read again later is a repeat (sheet 2 counted from 1) and is not also listed as out
    // of order.
    QTest::newRow("repetida tarde") << "0 1 2 3 1 4 5"
                                    << "1-6"
                                    << ""
                                    << "2"
                                    << ""
                                    << ""
                                    << ""
                                    << "51-56";
    QTest::newRow("ajena") << "0 1 x 2 3 4 5"
                           << "1-6"
                           << ""
                           << ""
                           << ""
                           << ""
                           << "3"
                           << "51-56";
    QTest::newRow("ilegible") << "0 ? 1 2 3 4 5"
                              << "1-6"
                              << ""
                              << ""
                              << ""
                              << "2"
                              << ""
                              << "51-56";
    // A box read as another number removes its sheet from the verified sheets and its number, 53,
    // from the verified numbers, but the sheet is neither missing nor unreadable.
    QTest::newRow("otro número") << "0 1 2! 3 4 5"
                                 << "1-2, 4-6"
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "51-52, 54-56";
    // An empty batch leaves all six sheets missing.
    QTest::newRow("ninguna") << ""
                             << ""
                             << "1-6"
                             << ""
                             << ""
                             << ""
                             << ""
                             << "";
}

void PruebaLectura::cuenta() {
    QFETCH(QString, lote);
    // Places 0 to 5 give six sheets, whose one plain box carries 51 to 56.
    const TiradaEsperada t({Caja(4, false)}, nullptr, 0, 5, MedidaFija);
    const std::vector<PaginaLeida> paginas = Lote(t, lote);
    const CuentaTirada c = ContarTirada(t, paginas);
    QCOMPARE(c.hojas, 6);
    // Sheet and page lists count from 0 and are printed from 1; fueraDeOrden, ilegibles and ajenas
    // are converted to lists for Rangos first.
    QTEST(Rangos(c.hojasVerificadas, 1), "verificadas");
    QTEST(Rangos(c.faltan, 1), "faltan");
    QTEST(Rangos(c.repetidas, 1), "repetidas");
    QTEST(Rangos(QList<qint64>(c.fueraDeOrden.begin(), c.fueraDeOrden.end()), 1), "fuera");
    QTEST(Rangos(QList<qint64>(c.ilegibles.begin(), c.ilegibles.end()), 1), "ilegibles");
    QTEST(Rangos(QList<qint64>(c.ajenas.begin(), c.ajenas.end()), 1), "ajenas");
    // Numbers are the printed ones, so nothing is added to them.
    QTEST(Rangos(c.numerosVerificados), "numeros");
    const bool otro = lote.contains(u'!');
    QCOMPARE(c.discrepancias.size(), size_t(otro ? 1 : 0));
    if (otro)
        QCOMPARE(c.discrepancias[0].leida.numero, 99);
    // Every row but "entera" has a fault, and an empty batch counts as one.
    QCOMPARE(c.hayFalla(), QString(QTest::currentDataTag()) != u"entera");
}

// Two lines of "digits" (bars 3 px wide, 4 px apart) 40 px apart: each is
// one block, the one nearer the point asked about; a blank or black crop has none.
void PruebaLectura::tinta() {
    QImage gris(400, 200, QImage::Format_Grayscale8);
    gris.fill(240);
    {
        QPainter p(&gris);
        for (int i = 0; i < 6; ++i) {
            // Six bars at x 20, 27 … 55, each 3 wide, covering x 20-58 and y 40-64; the grey set
            // starts at x 200.
            p.fillRect(20 + 7 * i, 40, 3, 24, Qt::black);
            p.fillRect(200 + 7 * i, 40, 3, 24, QColor(90, 90, 90)); // red ink's gray
        }
        p.fillRect(20, 150, 300, 1, Qt::black); // a rule: too thin to be a line of digits
    }
    // 300 dpi in pixels per millimetre, about 11.8.
    const double porMm = 300 / 25.4;
    const auto izq = lectura::TintaCerca(gris, {30, 50}, porMm);
    QVERIFY(izq);
    // The block must cover the bars' inside, 21-59 by 41-63, and end before x 100, so it does not
    // join the grey bars 140 px away.
    QVERIFY2(izq->contains(QRectF(21, 41, 38, 22)) && izq->right() < 100,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(izq->x())
                            .arg(izq->y())
                            .arg(izq->width())
                            .arg(izq->height())));
    const auto der = lectura::TintaCerca(gris, {390, 60}, porMm);
    // From x 390 the nearer line is the grey one, whose block starts between x 190 and 200, so
    // grey still counts as ink.
    QVERIFY(der && der->left() >= 190 && der->left() <= 200);
    // Asked from the one-pixel rule, the search takes a line of digits above y 100, not the rule.
    QVERIFY(lectura::TintaCerca(gris, {100, 150}, porMm)->top() < 100);
    QImage blanca(100, 50, QImage::Format_Grayscale8), negra = blanca;
    blanca.fill(255);
    negra.fill(0);
    // A crop that is all white or all black has no block.
    QVERIFY(!lectura::TintaCerca(blanca, {50, 25}, porMm));
    QVERIFY(!lectura::TintaCerca(negra, {50, 25}, porMm));
}

void PruebaLectura::escaneos_data() {
    QTest::addColumn<QStringList>("paginas");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QStringList>("lineas");
    // Three degraded pages, one upside down, and one clean page must verify every sheet and exit
    // with code 0.
    QTest::newRow("degradadas y del revés")
        << QStringList{"g1.jpg", "g2.png", "g3.png", "trabajo-4.png"} << 0
        << QStringList{"Hojas verificadas: 4 de 4 (1-4).",
                       "Números verificados: 8 (51-54, 1001-1004).",
                       "Hojas que faltan: ninguna.",
                       "Hojas repetidas: ninguna.",
                       "Páginas fuera de orden: ninguna.",
                       "Páginas ilegibles: ninguna.",
                       "Páginas que no son de esta tirada: ninguna."};
    // Every page of a PDF (the export itself, rendered) and of a TIFF.
    QTest::newRow("PDF de varias páginas")
        << QStringList{"trabajo.pdf"} << 0
        << QStringList{"Páginas leídas: 4.", "Hojas verificadas: 4 de 4 (1-4)."};
    // A missing sheet makes the exit code 1.
    QTest::newRow("TIFF de varias páginas")
        << QStringList{"lote.tif"} << 1
        << QStringList{"Páginas leídas: 3.", "Hojas verificadas: 3 de 4 (1-2, 4).",
                       "Hojas que faltan: 1 (3)."};
    // Sheet 4 missing, a page of another job, sheets 2 and 3 swapped and
    // sheet 2 twice.
    QTest::newRow("falta, ajena, cambiadas y repetida")
        << QStringList{"trabajo-1.png", "otro-1.png", "trabajo-3.png", "trabajo-2.png",
                       "trabajo-2.png"}
        << 1
        << QStringList{
               "Hojas verificadas: 3 de 4 (1-3).", "Hojas que faltan: 1 (4).",
               "Hojas repetidas: 1 (2).",          "Páginas fuera de orden: 1 (4).",
               "Páginas ilegibles: ninguna.",      "Páginas que no son de esta tirada: 1 (2)."};
    // The first four pages are unreadable, each with its own reason, and the last is sheet 4 with
    // sheet 2's number pasted over its box Nº 2.
    QTest::newRow("tapada, blanca, negra, cortada y de un punto")
        << QStringList{"blanca.png",    "negra.png",     "cortada.png",   "punto.png",
                       "trabajo-1.png", "trabajo-2.png", "trabajo-3.png", "tachada.png"}
        << 1
        << QStringList{"Hojas verificadas: 3 de 4 (1-3).",
                       "Hojas repetidas: ninguna.",
                       "Páginas ilegibles: 4 (1-4).",
                       "Página 1: la página está en blanco.",
                       "Página 2: la página está negra o casi negra.",
                       "Página 3: La imagen cortada.png está dañada o es demasiado grande.",
                       "Página 4: la imagen está vacía o es demasiado pequeña para ser una hoja.",
                       "Página 8 (tachada.png), hoja 4, cuadro Nº 2: se esperaba «001004», se "
                       "leyó «001002» (distinto)."};
}

void PruebaLectura::escaneos() {
    QFETCH(QStringList, paginas);
    QFETCH(QStringList, lineas);
    QStringList args{"verificar", m_trabajo, "--csv", ruta("cuenta.csv"), "--escaneo"};
    for (const QString& p : paginas)
        args << ruta(p);
    const Resultado r = cli(args);
    QTEST(r.codigo, "codigo");
    // Each expected line must appear whole in the output, in any order.
    const QStringList dichas = r.salida.split(u'\n');
    for (const QString& l : lineas)
        QVERIFY2(dichas.contains(l), qPrintable(l + u'\n' + r.salida + r.errores));
    // No planted fault reads as correct: every page that is not the sheet
    // it says, and the pasted-over box, are said so in the CSV too.
    QFile csv(ruta("cuenta.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList filas = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The first row is skipped as the header.
    for (const QString& f : filas.mid(1)) {
        const QStringList c = f.split(u';');
        // Rows have seven fields separated by ';': the second is the file name and the seventh the
        // verdict.
        QCOMPARE(c.size(), 7);
        // On tachada.png only the row whose fourth field is "2" is planted; its other rows must
        // still be "correcto".
        const bool plantada = c[1] == u"otro-1.png" || c[1].startsWith(u"blanca") ||
                              c[1].startsWith(u"negra") || c[1].startsWith(u"cortada") ||
                              c[1].startsWith(u"punto") || (c[1] == u"tachada.png" && c[3] == u"2");
        // A planted row may never read "correcto", and any other row must.
        QVERIFY2(plantada != (c[6] == u"correcto"), qPrintable(f));
    }
}

// --tirada checks the sheets a run of the log printed: here an export of
// sheets 2 and 3. A run the log does not hold is refused.
void PruebaLectura::tirada() {
    // This export is logged in the history as a run of sheets 2 and 3.
    Resultado r = cli({"pdf", m_trabajo, ruta("parte.pdf"), "--desde", "2", "--hasta", "3"});
    QCOMPARE(r.codigo, 0);
    r = cli({"historial", "--json"});
    QString id;
    // The run's id is the one whose destino ends in parte.pdf.
    for (const QJsonValue v : QJsonDocument::fromJson(r.salida.toUtf8()).array())
        if (v[u"destino"].toString().endsWith(u"parte.pdf"))
            id = v[u"id"].toString();
    QVERIFY2(!id.isEmpty(), qPrintable(r.salida));
    r = cli({"verificar", m_trabajo, "--tirada", id, "--escaneo", ruta("trabajo-2.png"),
             ruta("trabajo-3.png")});
    QCOMPARE(r.codigo, 0);
    QVERIFY2(r.salida.contains(u"Hojas verificadas: 2 de 2 (2-3).\n"), qPrintable(r.salida));
    // An id missing from the history is refused with code 1 and exactly this one error line.
    r = cli({"verificar", m_trabajo, "--tirada", "no-existe", "--escaneo", ruta("trabajo-2.png")});
    QCOMPARE(r.codigo, 1);
    QCOMPARE(r.errores, "La tirada no-existe no está en el historial.\n");
}

// A job bound to a ledger series: what the scans read as printed is noted
// "verificado", a box read otherwise a "discrepancia" naming what was read.
void PruebaLectura::libro() {
    const QString registro = ruta("registro.sqlite");
    // Points the register at a file in the temporary directory; the guard unsets it on every way
    // out, failed checks included.
    qputenv("VELQUIRA_REGISTRO", registro.toUtf8());
    const auto fin = qScopeGuard([] { qunsetenv("VELQUIRA_REGISTRO"); });
    // Binding happens on a copy, so trabajo.zulx, used by the other tests, stays unbound.
    QVERIFY(QFile::copy(m_trabajo, ruta("ligado.zulx")));
    // Series S1 covers 1 to 5000, which takes in both the 51 and the 1001 numbers.
    QCOMPARE(
        cli({"registro", "serie-nueva", "--serie", "S1", "--desde", "1", "--hasta", "5000"}).codigo,
        0);
    QCOMPARE(cli({"ligar", ruta("ligado.zulx"), "--serie", "S1"}).codigo, 0);
    const Resultado r = cli({"verificar", ruta("ligado.zulx"), "--escaneo", ruta("trabajo-1.png"),
                             ruta("trabajo-2.png"), ruta("trabajo-3.png"), ruta("tachada.png")});
    // The pasted-over box makes this run fail, yet the register must be written without a warning.
    QCOMPARE(r.codigo, 1);
    QVERIFY2(!r.errores.contains(u"Aviso: el registro"), qPrintable(r.errores));
    // A named connection, kept apart from Qt's default connection.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "lectura");
    db.setDatabaseName(registro);
    QVERIFY(db.open());
    QStringList eventos;
    {
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT tipo, lo, hi, motivo FROM evento ORDER BY id"));
        while (q.next())
            eventos << QStringLiteral("%1 %2-%3 %4")
                           .arg(q.value(0).toString())
                           .arg(q.value(1).toLongLong())
                           .arg(q.value(2).toLongLong())
                           .arg(q.value(3).toString());
    }
    db.close();
    // The expected text ends in a space, so the event's motivo must be empty; 51-54 are verified
    // because sheet 4's other box still read correctly.
    QVERIFY2(eventos.contains(u"verificado 51-54 "), qPrintable(eventos.join(u'\n')));
    // Only the pasted-over number, 1004, is noted as a discrepancy, naming the page, box and read.
    QVERIFY2(eventos.contains(u"discrepancia 1004-1004 página 4, cuadro Nº 2: se esperaba "
                              "«001004», se leyó «001002»"),
             qPrintable(eventos.join(u'\n')));
}

// Pages straight from a scanner (SANE's test device, whose page is black):
// each page scanned is checked and said; a scanner that is not there is
// said for its page, and nothing is verified.
void PruebaLectura::escaner() {
    // Two pages from test:0 at 75 dpi; both are black, so both are unreadable and no sheet is
    // verified.
    Resultado r = cli(
        {"verificar", m_trabajo, "--escaner", "test:0", "--paginas", "2", "--resolucion", "75"});
    QCOMPARE(r.codigo, 1);
    for (const QString& l :
         {"Páginas leídas: 2.", "Hojas verificadas: 0 de 4.", "Páginas ilegibles: 2 (1-2).",
          "Página 2: la página está negra o casi negra."})
        QVERIFY2(r.salida.contains(l + u'\n'), qPrintable(r.salida + r.errores));
    // test.conf defines only two devices, so test:9 does not exist; this is reported for page 1
    // and the code is 1.
    r = cli({"verificar", m_trabajo, "--escaner", "test:9"});
    QCOMPARE(r.codigo, 1);
    QVERIFY2(r.salida.contains(u"Página 1: No se encuentra el escáner test:9. Compruebe que esté "
                               "encendido y conectado.\n"),
             qPrintable(r.salida));
}

// initTestCase runs before the other slots, so every test can use the files it made.
QTEST_MAIN(PruebaLectura)
#include "test_lectura.moc"
