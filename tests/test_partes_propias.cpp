// The parts a CUPS queue gets, written by the program's own PDF writer,
// against the same parts drawn by Qt's painter (VELQUIRA_PDF=qt): the same
// drawing sent through a queue of the test's own that holds its jobs, and
// the spooled documents read back. The queue's paper has an unprintable
// margin, so the painter's origin at the printable area is exercised, in
// both orientations; a text the writer cannot draw sends the part to Qt.
// Without root (lpadmin) the cases are skipped.
#include "core/impresora/GeometriaImpresora.h"
#include "fakes/Externos.h"
#include "fakes/PalabrasPdf.h"
#include "platform/Fuentes.h"
#include "platform/ImpresoraQt.h"

#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace externos;

namespace {
const QString kCola = QStringLiteral("VelquiraPartesPropias");

// The document CUPS keeps for a job of a held queue.
QString Spool(int trabajo) {
    return QStringLiteral("/var/spool/cups/d%1-001").arg(trabajo, 5, 10, QLatin1Char('0'));
}

// Page `pagina` at 300 dots per inch, grey, no smoothing.
QImage Pagina(const QString& pdf, const QString& base, int pagina) {
    Ejecutar("pdftoppm",
             {"-r", "300", "-gray", "-aa", "no", "-aaVector", "no", "-f", QString::number(pagina),
              "-l", QString::number(pagina), "-singlefile", "-png", pdf, base});
    return QImage(base + ".png");
}

// The ink inside `zona` (pixels), as a rectangle.
QRect Tinta(const QImage& img, const QRect& zona) {
    QRect r;
    const QRect z = zona.intersected(img.rect());
    for (int y = z.top(); y <= z.bottom(); ++y)
        for (int x = z.left(); x <= z.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

// A barcode's bars: 20 of them, alternately thin and thick, 1,000 twips high.
std::vector<QRectF> Barras() {
    std::vector<QRectF> r;
    double x = 0;
    for (int i = 0; i < 20; ++i) {
        const double ancho = i % 2 ? 45 : 15;
        r.emplace_back(x, 0, ancho, 1000);
        x += ancho + 30;
    }
    return r;
}

// A few boxes of a run, turned every way, a line and two barcodes, on two sheets.
void Dibujar(Impresora& imp, const QString& texto) {
    const FuenteImpresion sans{QStringLiteral("Arial"), 12};
    const FuenteImpresion serif{QStringLiteral("Times New Roman"), 10, true, false, true};
    for (int hoja = 0; hoja < 2; ++hoja) {
        if (hoja > 0)
            imp.nuevaPagina();
        const QString n = QString::number(hoja + 1).rightJustified(6, u'0');
        imp.fijarColor(0);
        imp.rellenarRectangulos(Barras(), 0, 1000, 6000);
        imp.rellenarRectangulos(Barras(), 90, 5000, 9000);
        imp.fijarFuente(sans);
        imp.fijarPosicion(567, 567);
        imp.imprimirTexto(texto + n);
        imp.fijarColor(0x0000C0);
        const int grados[] = {90, 180, 270};
        for (int i = 0; i < 3; ++i) {
            Cuadro q;
            EscribirFuente(q, i == 1 ? serif : sans);
            q.Rotacion = qint16(grados[i]);
            ImprimirTextoRotado(imp, q, QStringLiteral("Nº ") + n, 3000 + 2000 * i, 3000);
        }
        imp.dibujarLinea(1000, 1000, 3000, 1000);
    }
    imp.terminarDocumento();
}
} // namespace

class PruebaPartesPropias : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    bool m_cola = false;

    // The spooled document of the job the printer object sent, copied out.
    QString Copiar(const ImpresoraQt& imp, const QString& nombre) {
        const QString destino = m_dir.filePath(nombre);
        QFile::remove(destino);
        if (imp.trabajoCups() <= 0 || !QFile::copy(Spool(imp.trabajoCups()), destino))
            return {};
        return destino;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        RegistrarFuentes();
        QuitarCola(kCola);
        // The tests' PDF printer with an unprintable margin, as scripts/cups.sh makes it.
        QFile f(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"));
        if (!f.open(QIODevice::ReadOnly))
            return;
        QString ppd = QString::fromLatin1(f.readAll());
        static const QRegularExpression a4(QStringLiteral("\\*ImageableArea A4/A4: [^\\n]*"));
        ppd.replace(a4, QStringLiteral("*ImageableArea A4/A4: \"18 36 577 806\""));
        QFile salida(m_dir.filePath("margen.ppd"));
        if (!salida.open(QIODevice::WriteOnly) || salida.write(ppd.toLatin1()) < 0)
            return;
        salida.close();
        m_cola = Correr("lpadmin", {"-p", kCola, "-E", "-v", "cups-pdf:/velquira", "-P",
                                    salida.fileName(), "-o", "PageSize=A4"}) == 0 &&
                 Correr("cupsdisable", {kCola}) == 0;
    }
    void cleanupTestCase() { QuitarCola(kCola); }

    void igualQueQt_data() {
        QTest::addColumn<bool>("apaisada");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("motivo"); // of a part given to Qt; empty when the writer's
        QTest::newRow("vertical") << false << "Nº "
                                  << "";
        QTest::newRow("apaisada") << true << "Nº "
                                  << "";
        QTest::newRow("respaldo") << false << "Revisado ✓ "
                                  << "no tiene el carácter «✓» (U+2713)";
    }
    void igualQueQt() {
        QFETCH(bool, apaisada);
        QFETCH(QString, texto);
        QFETCH(QString, motivo);
        if (!m_cola)
            QSKIP("no se pudo crear una cola de CUPS de prueba (hace falta root)");
        const Orientacion orientacion = OrientacionDe(!apaisada);
        ImpresoraQt propia(kCola);
        qputenv("VELQUIRA_PDF", "qt");
        ImpresoraQt qt(kCola);
        qunsetenv("VELQUIRA_PDF");
        for (ImpresoraQt* imp : {&propia, &qt}) {
            imp->fijarOrientacion(orientacion);
            imp->fijarTitulo(QStringLiteral("Partes propias"));
            QVERIFY(imp->geometria().desplazamientoX > 0);
            Dibujar(*imp, texto);
            QVERIFY(imp->trabajoCups() > 0);
        }
        QCOMPARE(propia.geometria().desplazamientoY, qt.geometria().desplazamientoY);
        QVERIFY2(motivo.isEmpty() ? propia.motivoRespaldo().isEmpty()
                                  : propia.motivoRespaldo().contains(motivo),
                 qPrintable(propia.motivoRespaldo()));
        const QString a = Copiar(propia, "propia.pdf");
        const QString b = Copiar(qt, "qt.pdf");
        QVERIFY2(!a.isEmpty() && !b.isEmpty(), "CUPS no guardó los documentos de los trabajos");
        // Who wrote each part, and the paper the queue gave them.
        const QString infoA = Ejecutar("pdfinfo", {a});
        const QString infoB = Ejecutar("pdfinfo", {b});
        QVERIFY2(infoA.contains(motivo.isEmpty() ? "ZUL Velquira" : "Qt"), qPrintable(infoA));
        QVERIFY2(infoB.contains(QRegularExpression("Producer:\\s+Qt")), qPrintable(infoB));
        static const QRegularExpression papel(QStringLiteral("Page size:[^\\n]*"));
        QCOMPARE(papel.match(infoA).captured(0), papel.match(infoB).captured(0));
        QVERIFY(papel.match(infoA).captured(0).contains(apaisada ? "842 x 595" : "595 x 842"));
        static const QRegularExpression titulo(QStringLiteral("Title:\\s+Partes propias\n"));
        QVERIFY2(infoA.contains(titulo), qPrintable(infoA));
        QVERIFY2(infoB.contains(titulo), qPrintable(infoB));
        CompararPalabras(a, b);
        // The barcodes' ink where Qt puts it, to a dot at 300 dpi.
        const GeometriaDispositivo g = qt.geometria();
        const QPoint o(qRound(g.desplazamientoX * 300 / g.puntosPorPulgadaX),
                       qRound(g.desplazamientoY * 300 / g.puntosPorPulgadaY));
        for (int p = 1; p <= 2; ++p) {
            const QImage x = Pagina(a, m_dir.filePath("a"), p);
            const QImage y = Pagina(b, m_dir.filePath("b"), p);
            QVERIFY(!x.isNull() && x.size() == y.size());
            // The bars' frames from the printable area's corner, in dots.
            for (const QRect& zona : {QRect(o + QPoint(180, 1220), QSize(300, 270)),
                                      QRect(o + QPoint(1000, 1600), QSize(300, 320))}) {
                const QRect donde = Tinta(y, zona);
                const QRect real = Tinta(x, zona);
                QVERIFY(!donde.isEmpty());
                QVERIFY2(std::abs(real.left() - donde.left()) <= 1 &&
                             std::abs(real.top() - donde.top()) <= 1 &&
                             std::abs(real.right() - donde.right()) <= 1 &&
                             std::abs(real.bottom() - donde.bottom()) <= 1,
                         qPrintable(QStringLiteral("barras en %1,%2 %3x%4 y no en %5,%6 %7x%8")
                                        .arg(real.x())
                                        .arg(real.y())
                                        .arg(real.width())
                                        .arg(real.height())
                                        .arg(donde.x())
                                        .arg(donde.y())
                                        .arg(donde.width())
                                        .arg(donde.height())));
            }
        }
        Correr("cancel", {"-a", kCola});
    }

    // A part given to Qt leaves the printer object as it was: the run's next
    // part is the program's writer's again, with its own job.
    void trasElRespaldo() {
        if (!m_cola)
            QSKIP("no se pudo crear una cola de CUPS de prueba (hace falta root)");
        ImpresoraQt imp(kCola);
        Dibujar(imp, QStringLiteral("Revisado ✓ "));
        QVERIFY(!imp.motivoRespaldo().isEmpty());
        const int primero = imp.trabajoCups();
        const QString qt = Copiar(imp, "respaldo.pdf");
        Dibujar(imp, QStringLiteral("Nº "));
        QCOMPARE(imp.motivoRespaldo(), QString());
        QVERIFY(imp.trabajoCups() > primero);
        const QString propia = Copiar(imp, "siguiente.pdf");
        QVERIFY(!qt.isEmpty() && !propia.isEmpty());
        QVERIFY(Ejecutar("pdfinfo", {qt}).contains(QRegularExpression("Producer:\\s+Qt")));
        QVERIFY(Ejecutar("pdfinfo", {propia}).contains(QRegularExpression("Producer:\\s+ZUL")));
        Correr("cancel", {"-a", kCola});
    }
};

QTEST_MAIN(PruebaPartesPropias)
#include "test_partes_propias.moc"
