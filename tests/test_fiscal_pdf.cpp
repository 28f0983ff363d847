// A whole fiscal run per country, from the preset file to the PDF the batch
// tool writes, read back: the header fields, the number in its legal form,
// the legend of each part, the footer's range, and Argentina's barcode as a
// reader decodes it, with its check digit.
#include "core/fiscal/BarrasArgentina.h"
#include "core/fiscal/GuardasFiscales.h"
#include "core/fiscal/TrabajoFiscal.h"
#include "core/trabajo/ArchivoZulx.h"
#include "fakes/Externos.h"
#include "fakes/PedidosFiscales.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Builds a request for country `pais` whose last number is `ultimo` (8 unless given), filling each
// preset field with its key and the country, so field razonSocial for AR becomes "razonSocial-AR",
// the text the "AR" row of tirada expects on page one.
PedidoFiscal Pedido(const QString& pais, qint64 ultimo = 8) {
    return PedidoDePrueba(pais, ultimo, [&pais](const CampoPreset& c) {
        return QStringLiteral("%1-%2").arg(c.clave, pais);
    });
}

// The shop's profile in the settings of the batch tool run under `dir`.
bool EscribirPerfil(const QTemporaryDir& dir) {
    // The profile lives in the "ajustes" folder under `dir`; the file name keeps its space as
    // written.
    QFile ini(dir.filePath(QStringLiteral("ajustes/ZUL Velquira.ini")));
    // The chain short-circuits: the folder is made before the file is opened, since the open fails
    // without it, and a write of zero bytes counts as failure.
    return QDir().mkpath(dir.filePath(QStringLiteral("ajustes"))) &&
           ini.open(QIODevice::WriteOnly) &&
           ini.write(QStringLiteral("[Settings]\nImprentaNombre=Imprenta Lugo\n"
                                    "ImprentaIdAR=30-71234567-1\nImprentaRegistroAR=1234\n")
                         .toUtf8()) > 0;
}

// One string per page, its words joined by single spaces, so a phrase such as "CAI N°
// 12345678901234 Fecha de Vto. 31/12/2027" matches however the page breaks or spaces it.
QStringList Paginas(const QString& pdf) {
    QStringList paginas;
    for (const auto& pagina : externos::Palabras(pdf)) {
        QStringList palabras;
        for (const auto& p : pagina)
            palabras.append(p.texto);
        paginas.append(palabras.join(u' '));
    }
    return paginas;
}
// The pages of a PDF the test queue wrote, as read off the paper: its
// printer redraws the texts as glyphs pdftotext cannot name, so the first
// and last page are rendered at 300 dpi and read by tesseract. An empty
// page stands for one not read.
QStringList Leidas(const QString& pdf, const QTemporaryDir& dir) {
    // The page count comes from pdfinfo's "Pages:" line; with no match the capture is empty and
    // toInt gives 0.
    const QRegularExpression paginas(QStringLiteral("Pages:\\s+(\\d+)"));
    const int n = paginas.match(externos::Ejecutar("pdfinfo", {pdf})).captured(1).toInt();
    // One empty string per page, filled only for the pages that are read.
    QStringList leidas(n);
    // Only the first and the last page are read; a page number below 1 is skipped.
    for (const int p : {1, n}) {
        if (p < 1)
            continue;
        // The name has no extension: with -singlefile pdftoppm adds ".png" itself, which is the
        // file tesseract is handed below.
        const QString png = dir.filePath(QStringLiteral("p%1").arg(p));
        externos::Ejecutar("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile", "-f",
                                        QString::number(p), "-l", QString::number(p), pdf, png});
        // "-" sends tesseract's text to standard output; page segmentation mode 6 reads the page
        // as one block of text.
        leidas[p - 1] = externos::Ejecutar("tesseract", {png + ".png", "-", "--psm", "6"});
    }
    // Unread pages drop out, so the 4 pages of the "cola 5 a 8" row come back as 2 strings, the
    // count that row expects.
    leidas.removeAll(QString());
    return leidas;
}
} // namespace

// Runs the batch tool as a separate process against temporary folders and checks what it writes,
// through pdftotext, OCR or zbar.
class PruebaFiscalPdf : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a country, its page count, and phrases that must appear on page one and on
    // page two.
    void tirada_data() {
        QTest::addColumn<QString>("pais");
        QTest::addColumn<int>("paginas"); // sheets x parts
        QTest::addColumn<QStringList>("primera");
        QTest::addColumn<QStringList>("segunda");
        // For AR, page two repeats the first sheet's numbers from 00003-00000001 under DUPLICADO,
        // while only page one carries the footer, the CAI and the printer's line.
        QTest::newRow("AR") << "AR" << 4
                            << QStringList{"razonSocial-AR",
                                           "CUIT: 20-05536168-2",
                                           "COD. 01",
                                           "Nº 00003-00000001",
                                           "Nº 00003-00000007",
                                           "ORIGINAL",
                                           "Del N° 00003-00000001 al N° 00003-00000008",
                                           "CAI N° 12345678901234 Fecha de Vto. 31/12/2027",
                                           "Imprenta Lugo – CUIT 30-71234567-1 – Hab. N° 1234"}
                            << QStringList{"DUPLICADO", "Nº 00003-00000001"};
        QTest::newRow("PE") << "PE" << 12
                            << QStringList{"COMPROBANTE DE PAGO EMITIDO EN CONTINGENCIA",
                                           "R.U.C. 20512333797",
                                           "Nº 0001-00000001",
                                           "Nº 0001-00000005",
                                           "ADQUIRENTE o USUARIO",
                                           "Autorización SUNAT N° 123456789"}
                            << QStringList{"EMISOR – COPIA SIN DERECHO A CRÉDITO FISCAL DEL IGV",
                                           "Nº 0001-00000001"};
        // For CO, "Rango autorizado" is the authorisation's range (1 to 1000), while "Del N° … al
        // N° …" is the run's own (1 to 8).
        QTest::newRow("CO") << "CO" << 8
                            << QStringList{"NIT 213.123.432-1", "Nº SETP-1", "Nº SETP-5",
                                           "Rango autorizado: del SETP-1 al SETP-1000",
                                           "Del N° SETP-1 al N° SETP-8"}
                            << QStringList{"COPIA", "Nº SETP-1"};
        // PY's first part says "ORIGINAL: CLIENTE", not the bare "ORIGINAL", so the negative check
        // at the end of tirada does not bind for this row.
        QTest::newRow("PY") << "PY" << 4
                            << QStringList{"TIMBRADO N° 12345678", "RUC 80028061-0",
                                           "Nº 001-001-0000001", "ORIGINAL: CLIENTE",
                                           "Fin de vigencia: 31/12/2027"}
                            << QStringList{"DUPLICADO: ARCHIVO TRIBUTARIO"};
    }
    // Checks the request with the guards, serialises its job to a .zulx file, has the batch tool
    // turn that file into a PDF, and looks for each row's phrases on the first two pages.
    void tirada() {
        QFETCH(QString, pais);
        QFETCH(QStringList, primera);
        QFETCH(QStringList, segunda);
        const PedidoFiscal q = Pedido(pais);
        const VeredictoFiscal v = ComprobarPedido(q);
        // On failure the message lists the guards' errors, one per line.
        QVERIFY2(v.imprimible(), qPrintable(v.errores.join(u'\n')));
        QTemporaryDir dir;
        const QString zulx = dir.filePath(QStringLiteral("fiscal.zulx"));
        const QString pdf = dir.filePath(QStringLiteral("fiscal.pdf"));
        QFile f(zulx);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SerializarZulx(TrabajoDePedido(q)));
        f.close();
        QString salida;
        // The tool's environment is built around this test's temporary folder, with a "tiradas"
        // folder inside it.
        const QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        int codigo = -1;
        // The exit code goes into `codigo` and the tool's output into `salida`, which becomes the
        // failure message below.
        salida = externos::Ejecutar(QStringLiteral(VELQUIRA_CLI),
                                    {QStringLiteral("pdf"), zulx, pdf}, &codigo, env);
        QVERIFY2(codigo == 0, qPrintable(salida));
        const QStringList paginas = Paginas(pdf);
        // Compared against the row's "paginas" column.
        QTEST(int(paginas.size()), "paginas");
        for (const QString& t : primera)
            QVERIFY2(paginas[0].contains(t), qPrintable(t + " / " + paginas[0]));
        for (const QString& t : segunda)
            QVERIFY2(paginas[1].contains(t), qPrintable(t + " / " + paginas[1]));
        // Applies only when page one's list holds exactly "ORIGINAL": then page two must not say
        // it; otherwise it looks for a control character, as for the PY row.
        QVERIFY(!paginas[1].contains(primera.contains("ORIGINAL") ? "ORIGINAL" : "\x01"));
    }

    // The footer says the range of the run that prints it, not the
    // request's: 40 forms 4 to a sheet in two parts are 20 places, and
    // places 5 to 8 are sheets 3 and 4, numbers 3-4, 13-14, 23-24 and 33-34.
    // Written to a file by the batch tool and printed on the test queue
    // alike, read back with pdftotext.
    void rangoDeLaTirada_data() {
        // `cola` picks the test printer over a file; `hojas` are extra arguments limiting the run.
        QTest::addColumn<bool>("cola");
        QTest::addColumn<QStringList>("hojas");
        QTest::addColumn<int>("paginas");
        QTest::addColumn<QString>("dice");
        // The whole run: 40 forms make 20 pages, and every footer gives 1 to 40.
        QTest::newRow("pdf entera")
            << false << QStringList{} << 20 << "Del N° 00003-00000001 al N° 00003-00000040";
        // Places 5 to 8 are sheets 3 and 4, two parts each, so 4 pages, with the footer giving 3
        // to 34, the run's first and last numbers.
        QTest::newRow("pdf 5 a 8") << false << QStringList{"--desde", "5", "--hasta", "8"} << 4
                                   << "Del N° 00003-00000003 al N° 00003-00000034";
        // Its first and last page, read by OCR.
        QTest::newRow("cola 5 a 8") << true << QStringList{"--desde", "5", "--hasta", "8"} << 2
                                    << "Del N° 00003-00000003 al N° 00003-00000034";
    }
    // Prints the same 40-form AR job either to a file or to the test queue, and checks that every
    // form on every page has the footer of the run actually printed.
    void rangoDeLaTirada() {
        QFETCH(bool, cola);
        QFETCH(QStringList, hojas);
        QFETCH(QString, dice);
        // The queue's name and the folder where its printer leaves the PDFs both come from the
        // environment.
        const QString queue = qEnvironmentVariable("VELQUIRA_COLA");
        const QDir carpeta(qEnvironmentVariable("VELQUIRA_COLA_DIR"));
        // Only the queue rows need the printer and OCR; the file rows always run.
        if (cola && queue.isEmpty())
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        if (cola && QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty())
            QSKIP("sin tesseract para leer lo impreso");
        QTemporaryDir dir;
        // A name of its own: other tests print on the same queue meanwhile.
        const QString nombre = QStringLiteral("rango%1").arg(QCoreApplication::applicationPid());
        // The job file carries the name, so the PDF the queue writes can be found by it in the
        // shared folder.
        const QString zulx = dir.filePath(nombre + QStringLiteral(".zulx"));
        QFile f(zulx);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SerializarZulx(TrabajoDePedido(Pedido(QStringLiteral("AR"), 40))));
        f.close();
        const QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        // The matching PDFs already there are noted first, so leftovers from earlier runs are not
        // mistaken for this one.
        const QStringList antes = carpeta.entryList({"*" + nombre + "*.pdf"}, QDir::Files);
        QString pdf = dir.filePath(QStringLiteral("rango.pdf"));
        // The queue rows print with "imprimir"; the others write the PDF with "pdf". Either way
        // the `hojas` arguments are appended.
        const QStringList args = cola ? QStringList{"imprimir", zulx, "--impresora", queue}
                                      : QStringList{"pdf", zulx, pdf};
        int codigo = -1;
        const QString salida =
            externos::Ejecutar(QStringLiteral(VELQUIRA_CLI), args + hojas, &codigo, env);
        QVERIFY2(codigo == 0, qPrintable(salida));
        // The queue's printable area ends 0.5 in from the top and bottom.
        QVERIFY2(!salida.contains(QStringLiteral("fuera del área imprimible")), qPrintable(salida));
        // The queue writes its PDF later, in its own folder; pdf is cleared and filled with the
        // first new file that turns up.
        if (cola) {
            pdf.clear();
            // Up to 300 tries 100 ms apart, about 30 seconds, stopping as soon as a new name shows
            // up.
            for (int i = 0; i < 300 && pdf.isEmpty(); ++i) {
                for (const QString& n : carpeta.entryList({"*" + nombre + "*.pdf"}, QDir::Files))
                    if (!antes.contains(n))
                        pdf = carpeta.filePath(n);
                if (pdf.isEmpty())
                    QTest::qWait(100);
            }
            QVERIFY2(!pdf.isEmpty(), "CUPS no produjo el PDF");
            QTest::qWait(500); // written whole
        }
        // The queue's PDF is read by OCR, since pdftotext cannot name its glyphs; the tool's own
        // file is read as text.
        const QStringList paginas = cola ? Leidas(pdf, dir) : Paginas(pdf);
        // The queue's PDF is removed before the checks, so it stays out of the shared folder even
        // when a check fails.
        if (cola)
            QFile::remove(pdf);
        QTEST(int(paginas.size()), "paginas");
        for (const QString& p : paginas)
            QVERIFY2(p.count(dice) == 4, qPrintable(p)); // every form of the sheet
    }

    // The symbol as zbar reads it from the page at 300 dpi: all 42 digits
    // (zbar would return a shorter ITF read by default), ending in their
    // own check digit.
    void barrasLeidas() {
        // The default request, numbers 1 to 8.
        const PedidoFiscal q = Pedido(QStringLiteral("AR"));
        QTemporaryDir dir;
        const QString zulx = dir.filePath(QStringLiteral("ar.zulx"));
        const QString pdf = dir.filePath(QStringLiteral("ar.pdf"));
        QFile f(zulx);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SerializarZulx(TrabajoDePedido(q)));
        f.close();
        const QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        int codigo = -1;
        const QString salida = externos::Ejecutar(
            QStringLiteral(VELQUIRA_CLI),
            {QStringLiteral("pdf"), zulx, pdf, QStringLiteral("--prueba")}, &codigo, env);
        QVERIFY2(codigo == 0, qPrintable(salida));
        // Only page one is rendered, in gray at 300 dpi; pdftoppm adds a page suffix to "hoja", so
        // the file is then found by pattern and must be the only one.
        QVERIFY(
            externos::Correr(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                              QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                              QStringLiteral("-l"), QStringLiteral("1"), pdf,
                              dir.filePath(QStringLiteral("hoja"))}) == 0);
        const QStringList png = QDir(dir.path()).entryList({QStringLiteral("hoja*.png")});
        QCOMPARE(png.size(), 1);
        // zbar merges equal symbols of one image: each form is read on its own.
        const QImage hoja(dir.filePath(png[0]));
        for (int t = 0; t < 4; ++t) {
            const QString corte = dir.filePath(QStringLiteral("formulario%1.png").arg(t));
            // Four equal horizontal bands, one per form; integer division drops any leftover rows,
            // so a page 3508 px high gives bands of 877 px.
            const int alto = hoja.height() / 4;
            QVERIFY(hoja.copy(0, t * alto, hoja.width(), alto).save(corte));
            QString leido;
            // Every symbology is disabled except interleaved 2 of 5, held to exactly 42 digits;
            // --raw prints only the data.
            QCOMPARE(externos::Correr(QStringLiteral("zbarimg"),
                                      {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                       QStringLiteral("-Sdisable"), QStringLiteral("-Si25.enable"),
                                       QStringLiteral("-Si25.min-length=42"),
                                       QStringLiteral("-Si25.max-length=42"), corte},
                                      &leido),
                     0);
            // The first non-empty line zbar printed, trimmed of its line ending.
            const QString s = leido.split(u'\n', Qt::SkipEmptyParts).value(0).trimmed();
            // Every one of the four forms must carry this same symbol.
            QCOMPARE(s, QStringLiteral("200553616820010000312345678901234202712315"));
            // The last digit must be the check digit of the rest.
            QVERIFY(BarrasArgentinaValidas(s));
        }
    }

    // A request naming the ledger's authorisation takes it from there and
    // binds the job to its series: the job's run reserves its numbers; a
    // request that says otherwise than the ledger is refused.
    void comandoFiscalDelRegistro() {
        // Builds a ledger with one client and one CAI authorisation, then sends one request that
        // contradicts it and one that defers to it, and checks the job, its PDF and the series
        // listing.
        QTemporaryDir dir;
        QVERIFY(EscribirPerfil(dir));
        QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        // The ledger database sits in the temporary folder, so each run starts from an empty
        // ledger.
        env.insert("VELQUIRA_REGISTRO", dir.filePath("registro.sqlite"));
        // The series key, as the job file and the series listing are expected to show it.
        const QString serie = QStringLiteral("AR:20055361682:001:00003");
        const auto cli = [&](const QStringList& args, int* codigo) {
            return externos::Ejecutar(QStringLiteral(VELQUIRA_CLI), args, codigo, env);
        };
        int codigo = -1;
        // The authorisation below names client 1, the first one made in this new ledger.
        cli({"registro", "cliente-nuevo", "--nombre", "Panadería Sol", "--cuit", "20-05536168-2"},
            &codigo);
        QCOMPARE(codigo, 0);
        // The authorisation covers numbers 1 to 1000 of `serie`.
        const QString salida = cli({"registro",       "autorizacion-nueva",
                                    "--cliente",      "1",
                                    "--tipo",         "CAI",
                                    "--numero",       "12345678901234",
                                    "--serie",        serie,
                                    "--desde",        "1",
                                    "--hasta",        "1000",
                                    "--valida-desde", "2026-01-02",
                                    "--vence",        "2027-12-31",
                                    "--comprobante",  "1"},
                                   &codigo);
        QVERIFY2(codigo == 0, qPrintable(salida));
        // Writes pedido.json with the given members put inside "autorizacion"; each call
        // overwrites the last. An empty path is returned when the file cannot be opened.
        const auto pedir = [&](const QString& autorizacion) {
            QFile f(dir.filePath(QStringLiteral("pedido.json")));
            if (!f.open(QIODevice::WriteOnly))
                return QString();
            f.write(QStringLiteral(
                        R"({"autorizacion": {%1},
                            "valores": {"razonSocial": "Panadería Sol", "domicilio": "Calle 1",
                            "condicionIva": "IVA Responsable Inscripto", "ingresosBrutos": "901-1",
                            "inicioActividades": "01/03/2020"},
                            "primero": 1, "ultimo": 8, "fecha": "2026-12-14"})")
                        .arg(autorizacion)
                        .toUtf8());
            return f.fileName();
        };
        const QString zulx = dir.filePath(QStringLiteral("fiscal.zulx"));
        // The request's number differs from the ledger's, so the tool must fail, name the field in
        // its message and write no job file.
        QString dice =
            cli({"fiscal", "ar-factura-a",
                 pedir(R"("registro": 1, "serie": "3", "numero": "99999999999999")"), zulx},
                &codigo);
        QVERIFY2(codigo != 0 && dice.contains(u"«autorizacion.numero»: el pedido dice "
                                              "99999999999999 y la autorización"),
                 qPrintable(dice));
        QVERIFY(!QFileInfo::exists(zulx));
        // The same request without a number of its own takes the ledger's and succeeds.
        dice =
            cli({"fiscal", "ar-factura-a", pedir(R"("registro": 1, "serie": "3")"), zulx}, &codigo);
        QVERIFY2(codigo == 0, qPrintable(dice));
        QFile f(zulx);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The job is bound to the ledger's series under "libro".
        QCOMPARE(QJsonDocument::fromJson(f.readAll()).object()["libro"].toObject()["serie"], serie);
        dice = cli({"pdf", zulx, dir.filePath(QStringLiteral("fiscal.pdf"))}, &codigo);
        QVERIFY2(codigo == 0, qPrintable(dice));
        // The printed PDF shows the CAI and the expiry date held in the ledger, which the request
        // never stated.
        QVERIFY(Paginas(dir.filePath(QStringLiteral("fiscal.pdf")))[0].contains(
            u"CAI N° 12345678901234 Fecha de Vto. 31/12/2027"));
        dice = cli({"registro", "series"}, &codigo);
        // The series listing shows the range 1-1000 and 9, one past 8, the last number of the
        // job's run.
        QVERIFY2(dice.contains(serie + QStringLiteral("\t1-1000\t9")), qPrintable(dice));
    }

    // velquira-cli fiscal: the shop's profile from the settings, the request
    // from its file; a request the guards refuse writes nothing.
    void comandoFiscal_data() {
        QTest::addColumn<QString>("cai");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("dice");
        // A 14-digit CAI is accepted and the tool reports the job it wrote.
        QTest::newRow("bien") << "12345678901234" << 0 << "Trabajo escrito en";
        // A 3-digit CAI is refused with exit code 1 and the guards' reason.
        QTest::newRow("cai corto")
            << "123" << 1 << "El número de CAI (123) no es válido: debe tener 14 cifras.";
    }
    void comandoFiscal() {
        QFETCH(QString, cai);
        QTemporaryDir dir;
        QVERIFY(EscribirPerfil(dir));
        QFile pedido(dir.filePath(QStringLiteral("pedido.json")));
        QVERIFY(pedido.open(QIODevice::WriteOnly));
        // The run asks for 1 to 950 out of an authorisation for 1 to 1000.
        pedido.write(QStringLiteral(
                         R"({"autorizacion": {"numero": "%1", "identificacion": "20-05536168-2",
                             "serie": "3", "desde": 1, "hasta": 1000,
                             "emision": "2026-01-02", "vencimiento": "2027-12-31"},
                             "valores": {"razonSocial": "Panadería Sol", "domicilio": "Calle 1",
                             "condicionIva": "IVA Responsable Inscripto", "ingresosBrutos": "901-1",
                             "inicioActividades": "01/03/2020"},
                             "primero": 1, "ultimo": 950, "fecha": "2026-12-14"})")
                         .arg(cai)
                         .toUtf8());
        pedido.close();
        const QString zulx = dir.filePath(QStringLiteral("fiscal.zulx"));
        const QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        int codigo = -1;
        // The preset is given here as a file path; the last check names it by its bare name.
        const QString salida = externos::Ejecutar(
            QStringLiteral(VELQUIRA_CLI),
            {QStringLiteral("fiscal"), QStringLiteral(VELQUIRA_FISCAL_DIR "/ar-factura-a.json"),
             pedido.fileName(), zulx},
            &codigo, env);
        QFETCH(QString, dice);
        QVERIFY2(salida.contains(dice), qPrintable(salida));
        QTEST(codigo, "codigo");
        // The job file exists exactly when the command succeeded, so a refused request leaves
        // nothing behind.
        QCOMPARE(QFileInfo::exists(zulx), codigo == 0);
        if (codigo != 0)
            return;
        // 1000 authorised minus 950 printed leaves the 50 that the warning mentions.
        QVERIFY2(salida.contains(u"Aviso: Después de esta tirada quedan 50 de los 1.000"),
                 qPrintable(salida));
        QString textos;
        QCOMPARE(externos::Correr(QStringLiteral(VELQUIRA_CLI),
                                  {QStringLiteral("textos"), zulx, QStringLiteral("--hasta"),
                                   QStringLiteral("1")},
                                  &textos),
                 0);
        QVERIFY2(textos.contains(u"Imprenta Lugo – CUIT 30-71234567-1 – Hab. N° 1234"),
                 qPrintable(textos));
        QVERIFY2(textos.contains(u"Panadería Sol"), qPrintable(textos));
        // The footer's range lists the whole run's.
        QVERIFY2(textos.contains(u"Del N° 00003-00000001 al N° 00003-00000950"),
                 qPrintable(textos));
        // Not over a job that is there.
        QCOMPARE(externos::Correr(QStringLiteral(VELQUIRA_CLI),
                                  {QStringLiteral("fiscal"), QStringLiteral("ar-factura-a"),
                                   pedido.fileName(), zulx}),
                 2);
    }
};

// The tests run under a QCoreApplication, since they create no widgets.
QTEST_GUILESS_MAIN(PruebaFiscalPdf)
#include "test_fiscal_pdf.moc"
