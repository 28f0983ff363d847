// "Verificar tirada...": its presenter over scans made from the program's own
// PDF export (pdftoppm at 300 dpi) with faults planted, read by the real
// barcode and digit readers; a scanner that is a fake and vanishes
// mid-batch; the ledger of a bound job (SQLite in a scratch folder) with the
// operator's decisions; the window driven once offscreen; the report read
// back from its PDF with pdftotext, from the window and from velquira-cli
// verificar --pdf.
#include "core/dialogos/VerificarTirada.h"
#include "core/puertos/Escaner.h"
#include "core/registro/Libro.h"
#include "core/trabajo/ArchivoZulx.h"
#include "fakes/Externos.h"
#include "fakes/Guiones.h"
#include "fakes/Lectura.h"
#include "platform/CodificadorZint.h"
#include "platform/InformeImagenesPdf.h"
#include "platform/LectorCodigosZxing.h"
#include "platform/LectorDigitosTesseract.h"
#include "platform/LectorImagenesQt.h"
#include "ui/FrmVerificar.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A scanner that hands out `paginas` in turn, then is gone.
class EscanerFalso : public Escaner {
public:
    QList<QImage> paginas;
    int pedidas = 0;
    QList<DispositivoEscaner> dispositivos(QString*) override { return {{"falso:0", "Falso"}}; }
    QImage escanear(const QString& nombre, int, QString* error,
                    const std::function<bool(int)>& seguir) override {
        ++pedidas;
        if (paginas.isEmpty()) {
            *error = QStringLiteral("No se encuentra el escáner %1. Compruebe que esté encendido y "
                                    "conectado.")
                         .arg(nombre);
            return {};
        }
        if (seguir && !seguir(50))
            return {};
        return paginas.takeFirst();
    }
};

bool Correr(const QString& programa, const QStringList& args, QString* salida = nullptr) {
    QProcess p;
    p.start(programa, args);
    const bool ok =
        p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (salida)
        *salida = QString::fromUtf8(p.readAllStandardOutput());
    return ok;
}

// The PDF's text, its lines' runs of blanks made one.
QString TextoPdf(const QString& ruta) {
    QString texto;
    if (!Correr("pdftotext", {ruta, "-"}, &texto))
        return {};
    return texto.simplified();
}
} // namespace

class PruebaVerificarVentana : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    TrabajoAVerificar m_trabajo;
    const LectorImagenesQt m_imagenes;
    const LectorCodigosZxing m_codigos;
    EscanerFalso m_escaner;
    MensajesGuion m_mensajes;
    const InformeImagenesPdf m_informes;

    QString ruta(const QString& n) const { return m_dir.filePath(n); }
    LectoresEscaneo lectores() {
        return {&m_imagenes, &m_codigos, [] { return std::make_unique<LectorDigitosTesseract>(); },
                &m_escaner};
    }
    std::unique_ptr<VerificarTirada> presentador(const TrabajoAVerificar& t) {
        auto v =
            std::make_unique<VerificarTirada>(t, lectores(), m_mensajes, ruta("tiradas"), "ana");
        v->informes = &m_informes;
        const QString registro = ruta("registro.sqlite");
        v->abrirLibro = [registro](QString& error) {
            return Libro::AbrirElegido(registro, {}, error);
        };
        return v;
    }
    QStringList eventos();

private slots:
    void initTestCase();
    void cuenta_data();
    void cuenta();
    void tirada();
    void escanerQueSeVa();
    void cancelada();
    void decisiones();
    void ventana();
    void ventanaCancelada();
    void cli();
};

// The read-back job (fakes/Lectura.h) and another, exported and rasterised.
void PruebaVerificarVentana::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Where a barcode's bars lie is the encoder's to say, as in the program.
    static const CodificadorZint codificador;
    InstalarCodificadorBarras(&codificador);
    for (const auto& [nombre, inicio, rojo] : {std::tuple{QStringLiteral("trabajo"), 1001, 51},
                                               std::tuple{QStringLiteral("otro"), 2001, 71}}) {
        QFile f(ruta(nombre + ".zulx"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(TrabajoDeLectura(inicio, rojo));
        f.close();
        QProcess p;
        p.setProcessEnvironment(externos::EntornoCli(m_dir.path(), ruta("tiradas")));
        p.start(VELQUIRA_CLI, {"pdf", ruta(nombre + ".zulx"), ruta(nombre + ".pdf")});
        QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
        QVERIFY(Correr("pdftoppm", {"-r", "300", "-png", ruta(nombre + ".pdf"), ruta(nombre)}));
    }
    // Sheet 4 with sheet 2's barcode pasted over its own.
    QVERIFY(Correr("convert",
                   {ruta("trabajo-4.png"), "(", ruta("trabajo-2.png"), "-crop", "420x160+80+255",
                    ")", "-geometry", "+80+255", "-composite", ruta("tachada.png")}));
    QVERIFY(QImage(1, 1, QImage::Format_RGB32).save(ruta("punto.png")));
    QFile entera(ruta("trabajo-4.png")), cortada(ruta("cortada.png")), basura(ruta("basura.jpg"));
    QVERIFY(entera.open(QIODevice::ReadOnly) && cortada.open(QIODevice::WriteOnly) &&
            basura.open(QIODevice::WriteOnly));
    cortada.write(entera.read(3000));
    basura.write(QByteArray(5000, '\x7f'));
    QFile zulx(ruta("trabajo.zulx"));
    QVERIFY(zulx.open(QIODevice::ReadOnly));
    const LecturaTrabajo l = LeerZulx(zulx.readAll()).lectura;
    m_trabajo = {ruta("trabajo.zulx"), l.cuadros, l.hoja, l.talonario, nullptr, 4, QString()};
}

void PruebaVerificarVentana::cuenta_data() {
    QTest::addColumn<QStringList>("paginas");
    QTest::addColumn<QStringList>("lineas");
    QTest::addColumn<QStringList>("problemas");
    // Sheet 2 missing, a page of another job, sheet 4's barcode drawn over.
    QTest::newRow("faltas plantadas")
        << QStringList{"trabajo-1.png", "otro-1.png", "trabajo-3.png", "tachada.png"}
        << QStringList{"Hojas 1 a 4 de la tirada.", "Hojas verificadas: 2 de 4 (1, 3).",
                       "Hojas que faltan: 1 (2).", "Páginas que no son de esta tirada: 1 (2)."}
        << QStringList{"Página 4 (tachada.png), hoja 4, cuadro Nº 2: se esperaba «001004», se "
                       "leyó «001002» (distinto).",
                       "Página 2 (otro-1.png): no es de esta tirada"};
    // Hostile files each said for their page; the good ones still checked.
    QTest::newRow("archivos malos")
        << QStringList{"cortada.png", "trabajo-1.png", "punto.png", "basura.jpg", "trabajo-2.png"}
        << QStringList{"Hojas verificadas: 2 de 4 (1-2).", "Páginas ilegibles: 3 (1, 3-4)."}
        << QStringList{"Página 1 (cortada.png): La imagen cortada.png está dañada o es demasiado "
                       "grande.",
                       "Página 3 (punto.png): la imagen está vacía o es demasiado pequeña para ser "
                       "una hoja."};
}

// Every problem has its line; every box read otherwise has its crop, small.
void PruebaVerificarVentana::cuenta() {
    QFETCH(QStringList, paginas);
    QFETCH(QStringList, lineas);
    QFETCH(QStringList, problemas);
    auto v = presentador(m_trabajo);
    for (const QString& p : paginas)
        v->AgregarArchivos({ruta(p)});
    QVERIFY(v->Preparar());
    QVERIFY(v->Leer());
    v->Terminar(true);
    for (const QString& l : lineas)
        QVERIFY2(v->resumen().contains(l), qPrintable(l + u'\n' + v->resumen().join(u'\n')));
    QStringList textos;
    for (const ProblemaLectura& p : v->problemas()) {
        textos << p.texto;
        if (p.slot >= 0) {
            QVERIFY2(!p.recorte.isNull(), qPrintable(p.texto));
            QVERIFY(p.recorte.width() <= kMaxRecorte && p.recorte.height() <= kMaxRecorte);
            QCOMPARE(p.recorte.format(), QImage::Format_Grayscale8);
        }
    }
    for (const QString& p : problemas)
        QVERIFY2(textos.contains(p), qPrintable(p + u'\n' + textos.join(u'\n')));
    // Nothing planted reads as correct: no problem is left out of the list.
    QCOMPARE(textos.size(), problemas.size() + (paginas.contains("basura.jpg") ? 1 : 0));
}

// The runs offered are this job's (not the other job's, exported to the same
// log); the one chosen decides the sheets checked.
void PruebaVerificarVentana::tirada() {
    QProcess p;
    p.setProcessEnvironment(externos::EntornoCli(m_dir.path(), ruta("tiradas")));
    p.start(VELQUIRA_CLI,
            {"pdf", ruta("trabajo.zulx"), ruta("parte.pdf"), "--desde", "2", "--hasta", "3"});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
    auto v = presentador(m_trabajo);
    QStringList textos;
    for (const OpcionTirada& t : v->tiradas())
        textos << t.texto;
    QCOMPARE(textos.size(), 3); // the whole job, the export of 2-3, the export of 1-4
    QCOMPARE(textos[0], "Todo el trabajo (hojas 1 a 4)");
    QVERIFY2(textos[1].contains("hojas 2 a 3") && textos[1].contains("parte.pdf"),
             qPrintable(textos[1]));
    v->ElegirTirada(1);
    v->AgregarArchivos({ruta("trabajo-2.png"), ruta("trabajo-3.png")});
    QVERIFY(v->Preparar());
    QVERIFY(v->Leer());
    v->Terminar(true);
    QVERIFY2(v->resumen().contains("Hojas 2 a 3 de la tirada.") &&
                 v->resumen().contains("Hojas verificadas: 2 de 2 (2-3)."),
             qPrintable(v->resumen().join(u'\n')));
    QVERIFY(v->problemas().empty());
    // The job changed since that run: said, and checked as it prints now.
    TrabajoAVerificar cambiado = m_trabajo;
    cambiado.cuadros[2].Color = 0;
    auto otra = presentador(cambiado);
    otra->ElegirTirada(1);
    otra->AgregarArchivos({ruta("trabajo-2.png")});
    m_mensajes.mostrados.clear();
    QVERIFY(otra->Preparar());
    QVERIFY2(m_mensajes.mostrados.value(0).texto.startsWith("Aviso: el trabajo cambió desde la "
                                                            "tirada ") &&
                 m_mensajes.mostrados.value(0).texto.contains("(el cuadro Nº 3 cambió)"),
             qPrintable(m_mensajes.mostrados.value(0).texto));
}

// Two good pages, then the scanner is gone: each later page is said with
// why, nothing is verified that was not read, and the batch was not cut.
void PruebaVerificarVentana::escanerQueSeVa() {
    m_escaner.pedidas = 0;
    m_escaner.paginas = {QImage(ruta("trabajo-1.png")), QImage(ruta("trabajo-2.png"))};
    for (QImage& i : m_escaner.paginas)
        i.setDotsPerMeterX(11811), i.setDotsPerMeterY(11811); // 300 dpi
    auto v = presentador(m_trabajo);
    QString error;
    QCOMPARE(v->Escaneres(error).value(0).nombre, "falso:0");
    v->PedirEscaneo(EscaneoPedido{"falso:0", "Falso", 300, 4});
    QVERIFY(v->Preparar());
    QVERIFY(v->Leer());
    v->Terminar(true);
    QCOMPARE(m_escaner.pedidas, 4);
    const QStringList r = v->resumen();
    for (const QString& l :
         QStringList{"Hojas verificadas: 2 de 4 (1-2).", "Páginas ilegibles: 2 (3-4).",
                     "Página 4: No se encuentra el escáner falso:0. Compruebe que esté encendido y "
                     "conectado."})
        QVERIFY2(r.contains(l), qPrintable(r.join(u'\n')));
}

QStringList PruebaVerificarVentana::eventos() {
    QString error;
    const auto libro = Libro::AbrirElegido(ruta("registro.sqlite"), {}, error);
    QStringList l;
    for (const EventoLibro& e : libro ? libro->eventos() : std::vector<EventoLibro>{})
        l << QStringLiteral("%1 %2-%3 %4 %5")
                 .arg(NombreTipo(e.tipo))
                 .arg(e.numeros.lo)
                 .arg(e.numeros.hi)
                 .arg(e.operador, e.motivo);
    return l;
}

// Stopped after its first page: no account, nothing in the ledger.
void PruebaVerificarVentana::cancelada() {
    QFile::remove(ruta("registro.sqlite"));
    TrabajoAVerificar t = m_trabajo;
    t.serieLibro = "S1";
    auto v = presentador(t);
    v->AgregarArchivos({ruta("trabajo-1.png"), ruta("trabajo-2.png")});
    QVERIFY(v->Preparar());
    int llamadas = 0;
    QVERIFY(!v->Leer([&](int) { return ++llamadas < 2; }));
    v->Terminar(false);
    QVERIFY(!v->hayCuenta());
    QCOMPARE(v->resumen(), QStringList{"Lectura cancelada: no se contó ni se anotó nada."});
    QVERIFY(v->problemas().empty());
    QVERIFY(eventos().isEmpty());
}

// A bound job: the reading notes what it proved and each mismatch; the
// operator's decisions are noted as `registro` notes them, each once; a void
// needs its reason.
void PruebaVerificarVentana::decisiones() {
    QFile::remove(ruta("registro.sqlite"));
    {
        QString error;
        const auto libro = Libro::AbrirElegido(ruta("registro.sqlite"), {}, error);
        QVERIFY2(libro, qPrintable(error));
        SerieLibro s;
        s.clave = "S1";
        s.rango = {1, 5000};
        s.siguiente = 1;
        QVERIFY2(libro->nuevaSerie(s, error), qPrintable(error));
    }
    TrabajoAVerificar t = m_trabajo;
    t.serieLibro = "S1";
    auto v = presentador(t);
    v->AgregarArchivos({ruta("trabajo-1.png"), ruta("otro-1.png"), ruta("tachada.png")});
    QVERIFY(v->Preparar());
    QVERIFY(v->Leer());
    v->Terminar(true);
    QVERIFY2(v->sinDecisiones().isEmpty(), qPrintable(v->sinDecisiones()));
    // Only what was read as printed is verified: sheets 1 and 4's numbers
    // (1004 by its text box, its barcode read otherwise), nothing of the
    // sheets not scanned nor of the other job's page.
    QCOMPARE(eventos().filter("verificado"),
             (QStringList{"verificado 51-51 ana ", "verificado 54-54 ana ",
                          "verificado 1001-1001 ana ", "verificado 1004-1004 ana "}));
    QCOMPARE(v->problemas().size(), size_t(2));
    QVERIFY(v->decidible(0));
    QVERIFY(!v->decidible(1)); // a page of another job: nothing to decide
    m_mensajes.mostrados.clear();
    QVERIFY(!v->Decidir(0, Decision::Anular, "  "));
    QCOMPARE(m_mensajes.mostrados.value(0).texto, "Anular números necesita un motivo.");
    QVERIFY(v->Decidir(0, Decision::LecturaErronea, {}));
    QCOMPARE(v->decidido(0), "Lectura errónea");
    QVERIFY(!v->decidible(0));
    QVERIFY(!v->Decidir(0, Decision::Reimprimir, {}));
    const QStringList e = eventos();
    QVERIFY2(e.contains("verificado 51-51 ana "), qPrintable(e.join(u'\n')));
    QVERIFY2(e.contains("discrepancia 1004-1004 ana página 3, cuadro Nº 2: se esperaba «001004», "
                        "se leyó «001002»"),
             qPrintable(e.join(u'\n')));
    QVERIFY2(e.contains("verificado 1004-1004 ana Lectura errónea tras verificar: se esperaba "
                        "«001004», se leyó «001002»"),
             qPrintable(e.join(u'\n')));
    QCOMPARE(e.filter("Lectura errónea").size(), 1);
}

// The window offscreen: read without blocking, the problems with their crops,
// a decision, the report as PDF and CSV.
void PruebaVerificarVentana::ventana() {
    QFile::remove(ruta("registro.sqlite"));
    {
        QString error;
        const auto libro = Libro::AbrirElegido(ruta("registro.sqlite"), {}, error);
        SerieLibro s;
        s.clave = "S1";
        s.rango = {1, 5000};
        s.siguiente = 1;
        QVERIFY(libro && libro->nuevaSerie(s, error));
    }
    TrabajoAVerificar t = m_trabajo;
    t.serieLibro = "S1";
    auto v = presentador(t);
    FrmVerificar w(*v);
    w.elegirEscaneos = [&] {
        return QStringList{ruta("trabajo-1.png"), ruta("tachada.png"), ruta("otro-1.png")};
    };
    w.show();
    QCOMPARE(w.tirada()->itemText(0), "Todo el trabajo (hojas 1 a 4)");
    w.elegirEscaner = [] { return EscaneoPedido{"falso:0", "Falso", 300, 2}; };
    w.findChild<QPushButton*>("BtnEscanear")->click();
    QCOMPARE(w.escaneos()->item(0)->text(), "Escáner Falso: 2 página(s) a 300 ppp");
    w.escaneos()->setCurrentRow(0);
    w.findChild<QPushButton*>("BtnQuitar")->click();
    QCOMPARE(w.escaneos()->count(), 0);
    QVERIFY(!w.findChild<QPushButton*>("BtnLeer")->isEnabled());
    w.findChild<QPushButton*>("BtnAgregar")->click();
    QCOMPARE(w.escaneos()->count(), 3);
    w.findChild<QPushButton*>("BtnLeer")->click();
    QVERIFY(w.leyendo());
    QVERIFY(w.findChild<QPushButton*>("BtnCancelar")->isEnabled());
    QVERIFY(!w.findChild<QPushButton*>("BtnLeer")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!w.leyendo(), 60000);
    QVERIFY(w.resumen()->toPlainText().contains("Hojas verificadas: 1 de 4 (1)."));
    QCOMPARE(w.problemas()->rowCount(), 2);
    const auto* recorte = qobject_cast<QLabel*>(w.problemas()->cellWidget(0, 0));
    QVERIFY(recorte && !recorte->pixmap().isNull());
    QCOMPARE(w.problemas()->item(0, 1)->text(), "001004");
    QCOMPARE(w.problemas()->item(0, 2)->text(), "001002");
    auto* reimprimir = w.findChild<QPushButton*>("BtnReimprimir");
    QVERIFY(!reimprimir->isEnabled());
    w.problemas()->selectRow(0);
    QVERIFY(reimprimir->isEnabled());
    QStringList aReimprimir; // the reprint that follows, with its number
    w.reimprimir = [&](const QString& numero) { aReimprimir << numero; };
    reimprimir->click();
    QCOMPARE(w.problemas()->item(0, 4)->text(), "Reimprimir");
    QCOMPARE(aReimprimir, QStringList{"1004"});
    QVERIFY(eventos().filter("estropeado 1004-1004").size() == 1);
    w.problemas()->selectRow(1);
    QVERIFY(!reimprimir->isEnabled());
    for (const QString& extension : {QStringLiteral("pdf"), QStringLiteral("csv")}) {
        const QString destino = ruta("informe." + extension);
        w.elegirInforme = [&](const QString& nombre) {
            return nombre == u"verificacion-trabajo" ? destino : QString();
        };
        w.findChild<QPushButton*>("BtnGuardarInforme")->click();
        QVERIFY2(QFile::exists(destino), qPrintable(destino));
    }
    const QString pdf = TextoPdf(ruta("informe.pdf"));
    for (const QString& l : QStringList{
             "Verificación de la tirada: trabajo.zulx", "Hojas verificadas: 1 de 4 (1).",
             "Página 2 (tachada.png), hoja 4, cuadro Nº 2: se esperaba «001004», se leyó «001002» "
             "(distinto).",
             "Página 3 (otro-1.png): no es de esta tirada"})
        QVERIFY2(pdf.contains(l), qPrintable(l + u'\n' + pdf));
    QFile csv(ruta("informe.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(csv.readAll().contains("2;tachada.png;4;2;001004;001002;distinto"));
    // A new reading that cannot start forgets the last account: nothing to save or decide.
    m_mensajes.mostrados.clear();
    for (int i = 0; i < 3; ++i)
        v->QuitarArchivo(0);
    v->PedirEscaneo(std::nullopt);
    w.leer();
    QCOMPARE(m_mensajes.mostrados.value(0).texto,
             "Agregue los escaneos de la tirada o elija un escáner.");
    QCOMPARE(w.problemas()->rowCount(), 0);
    QVERIFY(!w.findChild<QPushButton*>("BtnGuardarInforme")->isEnabled());
    QVERIFY(!v->GuardarPdf(ruta("nada.pdf")) && !QFile::exists(ruta("nada.pdf")));
    w.close();
}

// "Cancelar" while reading: the window stays live, the reading stops at its
// next page, and nothing is counted.
void PruebaVerificarVentana::ventanaCancelada() {
    auto v = presentador(m_trabajo);
    FrmVerificar w(*v);
    QStringList paginas;
    for (const char* n : {"trabajo", "otro"})
        for (int i = 1; i <= 4; ++i)
            paginas << ruta(QStringLiteral("%1-%2.png").arg(n).arg(i));
    w.elegirEscaneos = [&] { return paginas; };
    w.show();
    w.agregar();
    w.findChild<QPushButton*>("BtnLeer")->click();
    QVERIFY(w.leyendo());
    w.findChild<QPushButton*>("BtnCancelar")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.leyendo(), 60000);
    QCOMPARE(w.resumen()->toPlainText(), "Lectura cancelada: no se contó ni se anotó nada.");
    QCOMPARE(w.problemas()->rowCount(), 0);
    QVERIFY(!w.findChild<QPushButton*>("BtnGuardarInforme")->isEnabled());
    QVERIFY(w.findChild<QPushButton*>("BtnLeer")->isEnabled());
}

// verificar --pdf writes the same report; the CLI's output is as before.
void PruebaVerificarVentana::cli() {
    QProcess p;
    p.setProcessEnvironment(externos::EntornoCli(m_dir.path(), ruta("tiradas")));
    p.start(VELQUIRA_CLI, {"verificar", ruta("trabajo.zulx"), "--pdf", ruta("cli.pdf"), "--escaneo",
                           ruta("trabajo-1.png"), ruta("tachada.png")});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 1);
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(salida.contains("Hojas verificadas: 1 de 4 (1).\n"), qPrintable(salida));
    const QString pdf = TextoPdf(ruta("cli.pdf"));
    QVERIFY2(pdf.contains("Página 2 (tachada.png), hoja 4, cuadro Nº 2: se esperaba «001004», se "
                          "leyó «001002» (distinto)."),
             qPrintable(pdf));
    // A report that cannot be written is said, and fails the command.
    p.start(VELQUIRA_CLI, {"verificar", ruta("trabajo.zulx"), "--pdf", ruta("no-hay/cli.pdf"),
                           "--escaneo", ruta("trabajo-1.png")});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(!QString::fromUtf8(p.readAllStandardError()).isEmpty());
}

QTEST_MAIN(PruebaVerificarVentana)
#include "test_verificar_ventana.moc"
