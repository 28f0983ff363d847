// A run follows the press, end to end: a real velquira-cli printing on a
// CUPS queue of the test's own whose backend (tests/fixtures/velquira-lenta)
// prints page by page, reports each page to CUPS, writes the text of every
// page it printed to a file (what reached paper), and can jam. A jam stops
// the run with exactly the confirmed count logged and nothing of it queued;
// the run resumes from the first sheet not confirmed when the printer is
// back; a cancel withdraws everything; a program killed at any point is
// resumed without a sheet twice. Without root the cases are skipped.
#include "core/impresion/CorridaTirada.h"
#include "core/impresion/RegistroTiradas.h"
#include "fakes/Externos.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <signal.h>

using namespace externos;

namespace {
const QString kCola = QStringLiteral("VelquiraLenta");
const QString kDir = QStringLiteral("/var/spool/velquira-lenta");

QStringList Serie(int desde, int hasta) {
    QStringList t;
    for (int k = desde; k <= hasta; ++k)
        t.append(QString::number(k).rightJustified(6, QLatin1Char('0')));
    return t;
}

// What the printer printed, a page a line, in order.
QStringList Impresas() {
    QFile f(kDir + u'/' + kCola + QStringLiteral(".impresas"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void Configurar(const QString& texto) {
    QFile f(kDir + u'/' + kCola + QStringLiteral(".conf"));
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0)
        qFatal("no se pudo configurar la impresora lenta");
}
} // namespace

class PruebaPrensa : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QString m_log;
    bool m_cola = false;

    std::optional<RegistroTirada> Ultima() const {
        const auto l = RegistroTiradas(m_log).leer();
        if (l.tiradas.empty())
            return std::nullopt;
        return l.tiradas.front();
    }

    QString Trabajo(int hojas) {
        QFile f(m_dir.filePath("prensa.zul"));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("no se pudo escribir %s", qPrintable(f.fileName()));
        f.write(TrabajoDeHojas(hojas));
        return f.fileName();
    }

    void Arrancar(QProcess& p, const QStringList& args,
                  const QProcessEnvironment& extra = QProcessEnvironment()) {
        QProcessEnvironment env = m_env;
        for (const QString& k : extra.keys())
            env.insert(k, extra.value(k));
        p.setProcessEnvironment(env);
        p.setReadChannel(QProcess::StandardError);
        p.start(VELQUIRA_CLI, args);
        QVERIFY(p.waitForStarted());
    }

    // Reads the process's messages until `texto` shows (or it ends, or a
    // minute passes); all it said so far.
    QString EsperarTexto(QProcess& p, const QString& texto, QString& dicho) {
        QElapsedTimer t;
        t.start();
        while (!dicho.contains(texto) && t.elapsed() < 60000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(200);
            dicho += QString::fromUtf8(p.readAllStandardError());
        }
        dicho += QString::fromUtf8(p.readAllStandardError());
        return dicho;
    }

    int Terminar(QProcess& p, QString& dicho) {
        const bool fin = p.waitForFinished(120000);
        dicho += QString::fromUtf8(p.readAllStandardError());
        return fin && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    int Cli(const QStringList& args, QString& dicho) {
        QProcess p;
        Arrancar(p, args);
        return Terminar(p, dicho);
    }

private slots:
    void initTestCase() {
        m_log = m_dir.filePath("log");
        m_env = EntornoCli(m_dir.path(), m_log);
        QuitarCola(kCola);
        m_cola = QFileInfo(kDir).isDir() &&
                 Correr("lpadmin", {"-p", kCola, "-E", "-v", "velquiralenta:/" + kCola}) == 0;
    }
    void cleanupTestCase() {
        QuitarCola(kCola);
        for (const char* f : {".conf", ".impresas", ".contador", ".atasco"})
            QFile::remove(kDir + u'/' + kCola + f);
    }
    void init() {
        if (!m_cola)
            QSKIP("no se pudo crear la cola lenta de CUPS (hace falta root y scripts/cups.sh)");
        // A queue made anew: a jam of the last case leaves its reason on the
        // queue until the backend runs again, as no real printer would.
        QuitarCola(kCola);
        QVERIFY(Correr("lpadmin", {"-p", kCola, "-E", "-v", "velquiralenta:/" + kCola}) == 0);
        for (const char* f : {".impresas", ".contador", ".atasco"})
            QFile::remove(kDir + u'/' + kCola + f);
        Configurar("MS=5\n");
        QDir(m_log).removeRecursively();
    }

    // The printer jams before its 151st page: the run stops sending, its
    // record says "detenida" with exactly 150 sheets confirmed, nothing of it
    // waits in the queue. Back, the printer gets exactly sheets 151 to 400,
    // and the tool returns 0 only once the last one is printed.
    void atascoSinHuecoNiRepeticion() {
        Configurar("MS=5\nATASCO=151\n");
        const QString trabajo = Trabajo(400);
        QProcess p;
        Arrancar(p, {"imprimir", trabajo, "--impresora", kCola});
        QString dicho;
        EsperarTexto(p, "atasco de papel", dicho);
        QVERIFY2(dicho.contains("Impresora VelquiraLenta: atasco de papel (Atasco de papel en la "
                                "bandeja 2). Se espera a que vuelva"),
                 qPrintable(dicho));
        // The record follows once the parts are withdrawn.
        std::optional<RegistroTirada> r;
        for (int i = 0; i < 100 && !(r && r->estado == EstadoTirada::Detenida); ++i) {
            QTest::qWait(50);
            r = Ultima();
        }
        QVERIFY(r);
        QCOMPARE(TextoResultado(*r), "detenida en la hoja 151: atasco de papel");
        QCOMPARE(r->confirmadas, 150);
        QVERIFY2(TrabajosEnCola(kCola).isEmpty(), qPrintable(TrabajosEnCola(kCola).join('\n')));
        QCOMPARE(Impresas(), Serie(1, 150));
        QCOMPARE(p.state(), QProcess::Running); // it waits for the printer

        QCOMPARE(Correr("cupsenable", {kCola}), 0);
        QCOMPARE(Terminar(p, dicho), 0);
        QCOMPARE(Impresas(), Serie(1, 400));
        r = Ultima();
        QCOMPARE(TextoResultado(*r), "completa");
        QCOMPARE(r->confirmadas, 400);
        QProcess h;
        Arrancar(h, {"historial"});
        QVERIFY(h.waitForFinished(60000));
        const QString historial = QString::fromUtf8(h.readAllStandardOutput());
        QVERIFY2(historial.contains("\t1 a 400\t1 a 400\t1 a 400\tcompleta"),
                 qPrintable(historial));
    }

    // Cancelled while the printer stands jammed: the sheets it printed before
    // the jam stay confirmed, the rest is withdrawn.
    void cancelarDuranteElAtasco() {
        Configurar("MS=5\nATASCO=151\n");
        const QString trabajo = Trabajo(400);
        QProcess p;
        Arrancar(p, {"imprimir", trabajo, "--impresora", kCola});
        QString dicho;
        EsperarTexto(p, "atasco de papel", dicho);
        QTest::qWait(500);
        QVERIFY(externos::Senalar(p.processId(), SIGTERM));
        QCOMPARE(Terminar(p, dicho), 1);
        QVERIFY2(dicho.contains("Tirada cancelada. La impresora confirmó las hojas 1 a 150; se "
                                "retiraron de la cola las hojas 151 a 400."),
                 qPrintable(dicho));
        QCOMPARE(Ultima()->confirmadas, 150);
        QVERIFY(TrabajosEnCola(kCola).isEmpty());
        QCOMPARE(Impresas(), Serie(1, 150));
    }

    // Ctrl+C mid-run: everything of the run the printer had not printed is
    // withdrawn, the message says what the printer confirmed, and nothing
    // more reaches paper. --continuar prints exactly the rest.
    void cancelarRetiraYReanudar() {
        Configurar("MS=15\n");
        const QString trabajo = Trabajo(400);
        QProcess p;
        Arrancar(p, {"imprimir", trabajo, "--impresora", kCola});
        for (int i = 0; i < 600 && Impresas().size() < 120; ++i)
            QTest::qWait(20);
        QVERIFY(externos::Senalar(p.processId(), SIGINT));
        QString dicho;
        QCOMPARE(Terminar(p, dicho), 1);
        const auto r = Ultima();
        QVERIFY(r);
        const int c = r->confirmadas;
        QVERIFY2(dicho.contains(QStringLiteral("Tirada cancelada. La impresora confirmó las hojas "
                                               "1 a %1; se retiraron de la cola las hojas %2 a "
                                               "400.\nCon --continuar se sigue desde la hoja %2.")
                                    .arg(c)
                                    .arg(c + 1)),
                 qPrintable(dicho));
        QVERIFY(TrabajosEnCola(kCola).isEmpty());
        // Nothing is reported printed that was not; nothing more reaches
        // paper once the tool returned. Pages the printer printed and had
        // not yet reported when it was stopped are what a cancel cannot know.
        const int impresas = int(Impresas().size());
        QVERIFY2(impresas >= c,
                 qPrintable(QStringLiteral("%1 impresas, %2 confirmadas").arg(impresas).arg(c)));
        QTest::qWait(500);
        QCOMPARE(int(Impresas().size()), impresas);
        if (impresas > c)
            QSKIP("hojas impresas sin confirmar al cancelar: no se comprueba la continuación");
        QCOMPARE(Cli({"imprimir", trabajo, "--continuar"}, dicho), 0);
        QCOMPARE(Impresas(), Serie(1, 400));
    }

    // Killed at the worst moment (CUPS has taken part 2, the log does not
    // know it yet), and again mid-run: --continuar asks CUPS what became of
    // every part before going on, so each sheet is printed exactly once.
    void matarYReanudar() {
        Configurar("MS=10\n");
        const QString trabajo = Trabajo(400);
        QProcess p;
        QProcessEnvironment gancho;
        gancho.insert("VELQUIRA_PRUEBA_MATAR_TRAS_PARTE", "2");
        Arrancar(p, {"imprimir", trabajo, "--impresora", kCola}, gancho);
        QString dicho;
        QCOMPARE(Terminar(p, dicho), -1);
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        auto r = Ultima();
        QVERIFY(r);
        QCOMPARE(r->estado, EstadoTirada::SinTerminar);
        QCOMPARE(r->partes.size(), size_t(1)); // part 2 reached CUPS, not the log
        QCOMPARE(Cli({"imprimir", trabajo, "--continuar"}, dicho), 0);
        QCOMPARE(Impresas(), Serie(1, 400));
    }

    // A part cancelled in CUPS by somebody else: the run stops as failed, says
    // which sheets the printer confirmed, leaves nothing queued, exit 1.
    void parteCanceladaFuera() {
        Configurar("MS=15\n");
        const QString trabajo = Trabajo(400);
        QProcess p;
        Arrancar(p, {"imprimir", trabajo, "--impresora", kCola});
        QList<int> ids;
        for (int i = 0; i < 600 && ids.size() < 2; ++i) {
            QTest::qWait(20);
            ids = IdsEnCola(kCola);
        }
        QVERIFY(ids.size() >= 2);
        QCOMPARE(Correr("cancel", {kCola + u'-' + QString::number(ids.last())}), 0);
        QString dicho;
        QCOMPARE(Terminar(p, dicho), 1);
        QVERIFY2(dicho.contains(QStringLiteral("se canceló fuera del programa")),
                 qPrintable(dicho));
        QVERIFY(TrabajosEnCola(kCola).isEmpty());
        const auto r = Ultima();
        QCOMPARE(r->estado, EstadoTirada::Fallida);
        QVERIFY(int(Impresas().size()) >= r->confirmadas);
    }

    // The print server restarted mid-run: CUPS would print the part it was
    // printing again from its first page; the run withdraws it and goes on
    // from the first sheet not confirmed, so each sheet is printed once.
    void servidorReiniciado() {
        Configurar("MS=15\n");
        const QString trabajo = Trabajo(300);
        QProcess p;
        Arrancar(p, {"imprimir", trabajo, "--impresora", kCola});
        for (int i = 0; i < 600 && Impresas().size() < 130; ++i)
            QTest::qWait(20);
        Correr("pkill", {"-x", "cupsd"});
        for (int i = 0; i < 100 && Correr("pgrep", {"-x", "cupsd"}) == 0; ++i)
            QTest::qWait(50);
        QTest::qWait(500);
        QCOMPARE(Correr("cupsd", {}), 0);
        QString dicho;
        QCOMPARE(Terminar(p, dicho), 0);
        QVERIFY2(dicho.contains("el servidor de impresión no responde"), qPrintable(dicho));
        const QStringList impresas = Impresas();
        // No sheet is missing. CUPS itself prints the first pages of the part
        // it was printing again as soon as it is back, before the run can
        // withdraw it: the operator is told to look for them.
        QCOMPARE(QSet<QString>(impresas.begin(), impresas.end()).size(), 300);
        QVERIFY2(impresas.size() < 300 + kHojasPorEntrega,
                 qPrintable(QString::number(impresas.size())));
        if (impresas.size() > 300)
            QVERIFY2(dicho.contains("pudo imprimir de nuevo las primeras de ellas"),
                     qPrintable(dicho));
        QCOMPARE(Ultima()->confirmadas, 300);
    }

    // The print server is down: the batch tool says so, never that the
    // printer does not exist, and does not exit 0.
    void servidorCaido() {
        Correr("pkill", {"-x", "cupsd"});
        for (int i = 0; i < 100 && Correr("pgrep", {"-x", "cupsd"}) == 0; ++i)
            QTest::qWait(50);
        QString dicho, dicho2;
        const int impresoras = Cli({"impresoras"}, dicho);
        const int imprimir = Cli({"imprimir", Trabajo(5), "--impresora", kCola}, dicho2);
        QCOMPARE(Correr("cupsd", {}), 0);
        for (int i = 0; i < 100 && Correr("lpstat", {"-r"}) != 0; ++i)
            QTest::qWait(50);
        QCOMPARE(impresoras, 1);
        QCOMPARE(dicho, "El servidor de impresión no responde.\n");
        QCOMPARE(imprimir, 1);
        QVERIFY2(dicho2.contains("El servidor de impresión no responde."), qPrintable(dicho2));
    }

    // A printer that reports no page counts: a part is confirmed when its job
    // completes, and the run still ends complete.
    void sinCuentaDePaginas() {
        Configurar("MS=1\nSINPAGINAS=1\n");
        const QString trabajo = Trabajo(250);
        QString dicho;
        QCOMPARE(Cli({"imprimir", trabajo, "--impresora", kCola}, dicho), 0);
        QCOMPARE(Impresas(), Serie(1, 250));
        QCOMPARE(Ultima()->confirmadas, 250);
    }

    // A queue stopped before the run: nothing is sent; the operator's cancel
    // leaves nothing queued and no exit 0.
    void colaDetenidaAntesYCancelada() {
        QCOMPARE(Correr("cupsdisable", {kCola}), 0);
        const QString trabajo = Trabajo(150);
        QProcess p;
        Arrancar(p, {"imprimir", trabajo, "--impresora", kCola});
        QString dicho;
        EsperarTexto(p, "impresora detenida", dicho);
        QVERIFY(TrabajosEnCola(kCola).isEmpty());
        QVERIFY(externos::Senalar(p.processId(), SIGTERM));
        QCOMPARE(Terminar(p, dicho), 1);
        QVERIFY(TrabajosEnCola(kCola).isEmpty());
        QVERIFY(Impresas().isEmpty());
        QCOMPARE(Ultima()->estado, EstadoTirada::Cancelada);
    }

    // --sin-esperar hands the parts over and returns: logged "enviada".
    void sinEsperar() {
        Configurar("MS=50\n");
        const QString trabajo = Trabajo(200);
        QString dicho;
        QCOMPARE(Cli({"imprimir", trabajo, "--impresora", kCola, "--sin-esperar"}, dicho), 0);
        QCOMPARE(TextoResultado(*Ultima()), "enviada");
        QVERIFY(Impresas().size() < 200);
    }
};

QTEST_MAIN(PruebaPrensa)
#include "test_prensa.moc"
