// Books of numbered sets, checked on paper: a job is exported to PDF by
// velquira-cli, poppler reads every page's texts with their places, each page
// is cut into its tickets, and the piles are stacked as a guillotine operator
// would; the books that result must be whole, in order, behind their covers.
#include "Guillotina.h"

#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/ArchivoZulx.h"
#include "fakes/Externos.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace guillotina;

namespace {

// Every page of the PDF as its tickets: a word belongs to the ticket whose
// column it lies in and to the box kind whose row it lies in.
std::vector<Hoja> LeerPaginas(const QString& html, int montones) {
    std::vector<Hoja> hojas;
    static const QRegularExpression pagina(QStringLiteral("<page[^>]*>(.*?)</page>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression palabra(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto p = pagina.globalMatch(html); p.hasNext();) {
        const QString contenido = p.next().captured(1);
        Hoja hoja(static_cast<size_t>(montones));
        for (auto w = palabra.globalMatch(contenido); w.hasNext();) {
            const auto m = w.next();
            // Points to twips; the box's corner is the text's top left.
            const double x = m.captured(1).toDouble() * 20;
            const double y = m.captured(2).toDouble() * 20;
            const int j = static_cast<int>(std::lround((x - XDeMonton(0)) / 1701.0));
            const int fila =
                static_cast<int>(std::lround((y - YDeTipo(TipoCuadro::Numero)) / 567.0));
            if (j < 0 || j >= montones || fila < 0 ||
                fila > static_cast<int>(TipoCuadro::TapaTexto))
                continue;
            QString& texto = hoja[static_cast<size_t>(j)][static_cast<TipoCuadro>(fila)];
            texto += m.captured(3); // digits and capitals: nothing to unescape
        }
        hojas.push_back(hoja);
    }
    return hojas;
}

} // namespace

// The 3-part invoice book job (Factura), written to `carpeta`.
QString Factura(const QTemporaryDir& carpeta) {
    const QString ruta = carpeta.filePath("factura.zulx");
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly))
        f.write(SerializarZulx(guillotina::Factura()));
    return ruta;
}

class PruebaTalonariosPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) no está instalado");
    }

    void cortar_data() {
        QTest::addColumn<int>("montones");
        QTest::addColumn<int>("juegos");
        QTest::addColumn<int>("partes");
        QTest::addColumn<bool>("intercalados");
        QTest::addColumn<int>("porTalonario");
        QTest::addColumn<int>("pila");
        QTest::addColumn<bool>("tapas");
        QTest::addColumn<bool>("inverso");
        const auto fila = [](const char* nombre, int montones, int juegos, int partes,
                             bool intercalados, int porTalonario, int pila, bool tapas,
                             bool inverso) {
            QTest::newRow(nombre) << montones << juegos << partes << intercalados << porTalonario
                                  << pila << tapas << inverso;
        };
        fila("1 por hoja, 1 parte, talonarios de 25", 1, 60, 1, true, 25, 0, false, false);
        fila("4 por hoja, 3 partes intercaladas, talonarios de 25, tapas", 4, 240, 3, true, 25, 0,
             true, false);
        fila("4 por hoja, 2 partes parte por parte, talonarios de 50, tapas", 4, 400, 2, false, 50,
             0, true, false);
        fila("1 por hoja, 3 partes parte por parte, orden inverso", 1, 80, 3, false, 25, 0, true,
             true);
        fila("4 por hoja, pilas de 500 y una corta, talonarios de 50", 4, 2480, 1, true, 50, 500,
             false, false);
        fila("4 por hoja, pilas de 500 y una corta, 2 partes, tapas, orden inverso", 4, 2300, 2,
             true, 50, 500, true, true);
    }
    void cortar() {
        QFETCH(int, montones);
        QFETCH(int, juegos);
        QFETCH(int, partes);
        QFETCH(bool, intercalados);
        QFETCH(int, porTalonario);
        QFETCH(int, pila);
        QFETCH(bool, tapas);
        QFETCH(bool, inverso);
        Estado e;
        e.Trabajo.HAlto = 15842;
        e.Trabajo.HAncho = 12242;
        e.Cuadros = CuadrosTalonario(montones, 1, juegos, porTalonario > 0, tapas);
        e.Talonario.partes = partes;
        e.Talonario.leyendas = kLeyendas.first(partes);
        e.Talonario.orden = intercalados ? OrdenPartes::Intercalados : OrdenPartes::PartePorParte;
        e.Talonario.juegosPorTalonario = porTalonario;
        e.Talonario.primerTalonario = 7;
        e.Talonario.hojasPorPila = pila;
        e.Talonario.tapas = tapas;

        QTemporaryDir dir;
        const QString trabajo = dir.filePath("talonarios.zulx");
        const QString pdf = dir.filePath("talonarios.pdf");
        QFile f(trabajo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SerializarZulx(e));
        f.close();
        QStringList args{"pdf", trabajo, pdf};
        if (inverso)
            args << "--orden-inverso";
        int codigo = -1;
        const QString salida = externos::Ejecutar(
            VELQUIRA_CLI, args, &codigo, externos::EntornoCli(dir.path(), dir.filePath("tiradas")));
        QVERIFY2(codigo == 0, qPrintable(salida));
        const QString html = externos::Ejecutar("pdftotext", {"-bbox", pdf, "-"});
        std::vector<Hoja> paginas = LeerPaginas(html, montones);
        // Reversed, the pages leave the printer last first: the stack the
        // operator takes up is the run's order again.
        if (inverso)
            std::reverse(paginas.begin(), paginas.end());

        const auto p = PrepararSecuencia(e.Talonario, e.Cuadros);
        QVERIFY(p.valida());
        QCOMPARE(static_cast<qint64>(paginas.size()), p.secuencia.total());
        Taller taller{montones, partes, intercalados, porTalonario, tapas, {}};
        for (const PilaImpresa& pi : PilasImpresas(p.secuencia))
            taller.pilas.push_back(pi.hasta - pi.desde + 1);
        const QStringList faltas =
            RevisarLibros(paginas, taller, 1, juegos, 7, e.Talonario.leyendas);
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(u'\n')));
    }

    // "textos" says what each sheet is: the part's legend, or the covers.
    void textos() {
        QTemporaryDir dir;
        int codigo = -1;
        const QString salida =
            externos::Ejecutar(VELQUIRA_CLI, {"textos", Factura(dir), "--hasta", "5"}, &codigo,
                               externos::EntornoCli(dir.path(), dir.filePath("tiradas")));
        QCOMPARE(codigo, 0);
        // The short last book is said on standard error (read here with the rest).
        QVERIFY2(salida.contains("Aviso: El último talonario tendrá 1 juego en lugar de 2.\n"),
                 qPrintable(salida));
        QStringList lineas = salida.split(u'\n', Qt::SkipEmptyParts);
        lineas.removeIf([](const QString& l) { return l.startsWith(u"Aviso: "); });
        QCOMPARE(lineas.size(), 5);
        QVERIFY2(lineas[0].startsWith("1\tTapas de los talonarios 7 y 9\t"), qPrintable(lineas[0]));
        QVERIFY2(lineas[2].startsWith("3\tDUPLICADO\t000001\tDUPLICADO\t0007\t\t\t\t000005"),
                 qPrintable(lineas[2]));
        QVERIFY2(lineas[4].startsWith("5\tORIGINAL\t000002"), qPrintable(lineas[4]));
    }

    // The delivery sheet: the books with their numbers, and the piles.
    void entrega() {
        QTemporaryDir dir;
        int codigo = -1;
        const QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        const QString salida =
            externos::Ejecutar(VELQUIRA_CLI, {"entrega", Factura(dir)}, &codigo, env);
        QCOMPARE(codigo, 0);
        for (const char* linea :
             {"Hoja de entrega: factura.zulx",
              "Juegos: del 000001 al 000007 (7 juegos, 2 por hoja)",
              "Partes: 3 (ORIGINAL, DUPLICADO, TRIPLICADO), juegos intercalados",
              "Talonarios: 4 de 2 juegos, del 0007 al 0010; el último tiene 1 juego",
              "0010         000007       000007       1",
              "Pila 1: hojas 1 a 14, talonarios 0007 a 0010"})
            QVERIFY2(salida.contains(QString::fromUtf8(linea)), qPrintable(salida));
        // info says the run's totals.
        const QString info = externos::Ejecutar(VELQUIRA_CLI, {"info", Factura(dir)}, &codigo, env);
        QVERIFY2(info.contains("Hojas: 14\n") && info.contains("Hojas de cada parte: 4\n") &&
                     info.contains("Pilas de la guillotina: 1 pila de 4 hojas\n"),
                 qPrintable(info));
        const QString pdf = dir.filePath("entrega.pdf");
        QCOMPARE(externos::Correr(VELQUIRA_CLI, {"entrega", Factura(dir), "--pdf", pdf}), 0);
        const QString texto = externos::Ejecutar("pdftotext", {"-layout", pdf, "-"});
        QVERIFY2(texto.contains("Talonarios: 4 de 2 juegos"), qPrintable(texto));
    }

    // A reprint by number: just the sheets that carry the spoiled numbers,
    // every part of them, the covers when asked; the run log says so.
    void reimprimir() {
        QTemporaryDir dir;
        const QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        const QString pdf = dir.filePath("reimpresion.pdf");
        int codigo = -1;
        const QString salida = externos::Ejecutar(
            VELQUIRA_CLI, {"pdf", Factura(dir), pdf, "--numeros", "2,6", "--con-tapas"}, &codigo,
            env);
        QVERIFY2(codigo == 0, qPrintable(salida));
        const std::vector<Hoja> paginas =
            LeerPaginas(externos::Ejecutar("pdftotext", {"-bbox", pdf, "-"}), 2);
        // Sets 2 and 6 share sheet 1 (stacks 0 and 1): its three parts, and
        // the cover sheet of their books (7 and 9).
        QCOMPARE(paginas.size(), size_t(4));
        QCOMPARE(paginas[0][0][TipoCuadro::TapaTalonario], QStringLiteral("0007"));
        QCOMPARE(paginas[0][1][TipoCuadro::TapaTalonario], QStringLiteral("0009"));
        for (int p = 1; p <= 3; ++p) {
            QCOMPARE(paginas[p][0][TipoCuadro::Numero], QStringLiteral("000002"));
            QCOMPARE(paginas[p][1][TipoCuadro::Numero], QStringLiteral("000006"));
            QCOMPARE(paginas[p][0][TipoCuadro::Leyenda], kLeyendas[p - 1]);
        }
        const QString historial =
            externos::Ejecutar(VELQUIRA_CLI, {"historial", "--json"}, &codigo, env);
        QVERIFY2(historial.contains("\"reimprime\": \"2,6\""), qPrintable(historial));

        // Numbers the run does not hold are refused, and nothing is written.
        const QString nada = externos::Ejecutar(
            VELQUIRA_CLI, {"pdf", Factura(dir), dir.filePath("nada.pdf"), "--numeros", "900-901"},
            &codigo, env);
        QCOMPARE(codigo, 1);
        QVERIFY2(nada.contains("La tirada lleva los números del 1 al 7: 900-901 no está en ella."),
                 qPrintable(nada));
        QVERIFY(!QFile::exists(dir.filePath("nada.pdf")));
    }

    // One spoiled number of a sheet of two: its ticket prints alone, the
    // other stays blank on every part and on the cover; with --hojas-enteras
    // it prints too and is named to be discarded.
    void reimprimirUnoDeLaHoja() {
        QTemporaryDir dir;
        const QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        const QString pdf = dir.filePath("uno.pdf");
        int codigo = -1;
        QString salida = externos::Ejecutar(
            VELQUIRA_CLI, {"pdf", Factura(dir), pdf, "--numeros", "6", "--con-tapas"}, &codigo,
            env);
        QVERIFY2(codigo == 0, qPrintable(salida));
        std::vector<Hoja> paginas =
            LeerPaginas(externos::Ejecutar("pdftotext", {"-bbox", pdf, "-"}), 2);
        QCOMPARE(paginas.size(), size_t(4));
        QCOMPARE(paginas[0][1][TipoCuadro::TapaTalonario], QStringLiteral("0009"));
        QVERIFY(paginas[0][0].isEmpty());
        for (int p = 1; p <= 3; ++p) {
            QCOMPARE(paginas[p][1][TipoCuadro::Numero], QStringLiteral("000006"));
            QCOMPARE(paginas[p][1][TipoCuadro::Leyenda], kLeyendas[p - 1]);
            QVERIFY2(paginas[p][0].isEmpty(), qPrintable(paginas[p][0].values().join(u' ')));
        }
        salida = externos::Ejecutar(
            VELQUIRA_CLI,
            {"pdf", Factura(dir), pdf, "--numeros", "6", "--con-tapas", "--hojas-enteras"}, &codigo,
            env);
        QCOMPARE(codigo, 0);
        QVERIFY2(salida.contains("Aviso: Las hojas enteras imprimen de nuevo otros números: "
                                 "descarte 2 y la tapa del talonario 7."),
                 qPrintable(salida));
        paginas = LeerPaginas(externos::Ejecutar("pdftotext", {"-bbox", pdf, "-"}), 2);
        QCOMPARE(paginas[1][0][TipoCuadro::Numero], QStringLiteral("000002"));
    }

    // The same reprint on the test printer (a CUPS queue writing PDFs, whose
    // texts come back redrawn, so its ink is measured): the spooled sheet of
    // one spoiled number has ink over one ticket only, and less of it than
    // the whole sheet the operator may choose instead.
    void reimprimirEnLaImpresoraDePrueba() {
        const QString cola = qEnvironmentVariable("VELQUIRA_COLA");
        const QDir salida(qEnvironmentVariable("VELQUIRA_COLA_DIR"));
        if (cola.isEmpty())
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        QTemporaryDir dir;
        const QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        // A name of its own: other tests print on the same queue meanwhile.
        const QString nombre =
            QStringLiteral("reimpresion%1").arg(QCoreApplication::applicationPid());
        const QString trabajo = dir.filePath(nombre + ".zulx");
        QVERIFY(QFile::rename(Factura(dir), trabajo));
        QList<QRect> cajas;
        QList<qint64> tintas;
        for (const bool enteras : {false, true}) {
            const QStringList antes = salida.entryList({"*" + nombre + "*.pdf"}, QDir::Files);
            QStringList args{"imprimir", trabajo, "--impresora", cola, "--numeros", "6"};
            if (enteras)
                args.append("--hojas-enteras");
            int codigo = -1;
            const QString dicho = externos::Ejecutar(VELQUIRA_CLI, args, &codigo, env);
            QVERIFY2(codigo == 0, qPrintable(dicho));
            QString impreso;
            for (int i = 0; i < 300 && impreso.isEmpty(); ++i) {
                for (const QString& n : salida.entryList({"*" + nombre + "*.pdf"}, QDir::Files))
                    if (!antes.contains(n))
                        impreso = salida.filePath(n);
                if (impreso.isEmpty())
                    QTest::qWait(100);
            }
            QVERIFY2(!impreso.isEmpty(), "CUPS no produjo el PDF");
            QTest::qWait(500); // written whole
            QCOMPARE(externos::Ejecutar("pdfinfo", {impreso})
                         .contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))),
                     true);
            const QString png = dir.filePath(enteras ? "entera" : "sola");
            externos::Ejecutar("pdftoppm",
                               {"-r", "40", "-gray", "-png", "-singlefile", impreso, png});
            const QImage pagina(png + ".png");
            QVERIFY(!pagina.isNull());
            QRect caja;
            qint64 tinta = 0;
            for (int y = 0; y < pagina.height(); ++y)
                for (int x = 0; x < pagina.width(); ++x)
                    if (qGray(pagina.pixel(x, y)) < 128) {
                        caja |= QRect(x, y, 1, 1);
                        ++tinta;
                    }
            cajas.append(caja);
            tintas.append(tinta);
            QFile::remove(impreso);
        }
        QVERIFY(tintas[0] > 0);
        QVERIFY2(tintas[0] * 3 < tintas[1] * 2,
                 qPrintable(QStringLiteral("%1 / %2").arg(tintas[0]).arg(tintas[1])));
        QVERIFY(cajas[1].contains(cajas[0]));
        const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
        QVERIFY2(area(cajas[0]) * 3 < area(cajas[1]) * 2,
                 qPrintable(QStringLiteral("%1 / %2").arg(area(cajas[0])).arg(area(cajas[1]))));
    }

    // The run log says what the first and last sheets carry, box by box, as
    // the tickets show it: a cover first, the last set's last part at the end.
    void registro() {
        QTemporaryDir dir;
        const QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        const QString pdf = dir.filePath("factura.pdf");
        int codigo = -1;
        const QString salida =
            externos::Ejecutar(VELQUIRA_CLI, {"pdf", Factura(dir), pdf}, &codigo, env);
        QVERIFY2(codigo == 0, qPrintable(salida));
        const std::vector<Hoja> paginas =
            LeerPaginas(externos::Ejecutar("pdftotext", {"-bbox", pdf, "-"}), 2);
        QVERIFY(paginas.size() > 2);
        const QJsonArray tiradas =
            QJsonDocument::fromJson(
                externos::Ejecutar(VELQUIRA_CLI, {"historial", "--json"}, &codigo, env).toUtf8())
                .array();
        QCOMPARE(tiradas.size(), 1);
        const QJsonArray cuadros = tiradas[0].toObject().value("cuadros").toArray();
        QCOMPARE(cuadros.size(), 12);
        for (const TipoCuadro tipo : {TipoCuadro::Numero, TipoCuadro::Leyenda,
                                      TipoCuadro::NumeroTalonario, TipoCuadro::TapaTalonario}) {
            // Stack 0's boxes are the first six slots, one of each kind.
            const QJsonObject b = cuadros[static_cast<int>(tipo)].toObject();
            QCOMPARE(b.value("cuadro").toInt(), static_cast<int>(tipo) + 1);
            QCOMPARE(b.value("primero").toString(), paginas.front()[0][tipo]);
            QCOMPARE(b.value("ultimo").toString(), paginas.back()[0][tipo]);
        }
        QCOMPARE(paginas.front()[0][TipoCuadro::TapaTalonario], QStringLiteral("0007"));
        QCOMPARE(paginas.back()[0][TipoCuadro::Leyenda], kLeyendas[2]);
    }

    // What cannot be printed as asked is said before anything is written.
    // A book run's legends are known from the job before its first sheet,
    // so the program's writer keeps no journal of the run for them; a legend
    // it cannot draw (an invisible control character) still sends the whole
    // document to Qt's painter, every book whole, instead of failing it.
    void leyendaPrevista_data() {
        QTest::addColumn<QString>("leyenda");
        QTest::addColumn<bool>("respaldo");
        QTest::newRow("latina") << QStringLiteral("DUPLICADO") << false;
        QTest::newRow("acentos") << QStringLiteral("COPIA-CAJA-ÑÁÉ") << false;
        QTest::newRow("control") << QStringLiteral("DUPLICADO\u200B") << true;
    }
    void leyendaPrevista() {
        QFETCH(QString, leyenda);
        QFETCH(bool, respaldo);
        QTemporaryDir dir;
        Estado e = guillotina::Factura();
        e.Talonario.leyendas[1] = leyenda;
        const QString trabajo = dir.filePath("factura.zulx");
        const QString pdf = dir.filePath("factura.pdf");
        QFile f(trabajo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SerializarZulx(e));
        f.close();
        int codigo = -1;
        const QString salida =
            externos::Ejecutar(VELQUIRA_CLI, {"pdf", trabajo, pdf}, &codigo,
                               externos::EntornoCli(dir.path(), dir.filePath("tiradas")));
        QVERIFY2(codigo == 0, qPrintable(salida));
        QCOMPARE(salida.contains(QStringLiteral("motor de Qt")), respaldo);
        const QString html = externos::Ejecutar("pdftotext", {"-bbox", pdf, "-"});
        const std::vector<Hoja> paginas = LeerPaginas(html, 2);
        const auto p = PrepararSecuencia(e.Talonario, e.Cuadros);
        QCOMPARE(static_cast<qint64>(paginas.size()), p.secuencia.total());
        QStringList leidas = e.Talonario.leyendas;
        leidas[1].remove(QChar(0x200B));
        Taller taller{2, 3, true, 2, true, {}};
        const QStringList faltas = RevisarLibros(paginas, taller, 1, 7, 7, leidas);
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(u'\n')));
    }

    void rechazado() {
        QTemporaryDir dir;
        Estado e;
        e.Trabajo.HAlto = 15842;
        e.Trabajo.HAncho = 12242;
        e.Cuadros = CuadrosTalonario(1, 1, 100, true, false);
        e.Talonario.juegosPorTalonario = 50;
        e.Talonario.hojasPorPila = 480;
        QFile f(dir.filePath("mal.zulx"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SerializarZulx(e));
        f.close();
        int codigo = -1;
        const QString pdf = dir.filePath("mal.pdf");
        const QString salida =
            externos::Ejecutar(VELQUIRA_CLI, {"pdf", f.fileName(), pdf}, &codigo,
                               externos::EntornoCli(dir.path(), dir.filePath("tiradas")));
        QCOMPARE(codigo, 1);
        QVERIFY2(salida.contains("deben ser múltiplo de los juegos por talonario (50)"),
                 qPrintable(salida));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(PruebaTalonariosPdf)
#include "test_talonarios_pdf.moc"
