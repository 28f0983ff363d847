// The run log where runs really stop: a real CUPS queue of the test's own
// (it holds its jobs, documents and all, and is made to refuse them
// mid-run), real velquira-cli processes killed with SIGKILL or printing two
// at once, and a full disk under the log. End to end: a run cancelled at a
// sheet is logged so, "Continuar" prints exactly the sheets after the last
// one sent, the reverse order prints the same pages reversed, and the
// history lists them all. Without root (queues, tmpfs) the cases are skipped.
#include "core/fallas/Fallas.h"
#include "core/historial/RegistroTiradas.h"
#include "fakes/Banco.h"
#include "fakes/Externos.h"
#include "platform/ImpresoraQt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <signal.h>

using namespace externos;

namespace {
const QString kColaRetenida = QStringLiteral("VelquiraTiradas");

// The number on every page of the document of job `id`, as the program
// handed it to CUPS (a held queue keeps it in its spool folder).
QStringList PaginasDelTrabajo(int id) {
    QString texto;
    Correr("pdftotext",
           {"-layout", QStringLiteral("/var/spool/cups/d%1-001").arg(id, 5, 10, QLatin1Char('0')),
            "-"},
           &texto);
    QStringList paginas = texto.split(u'\f');
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    for (QString& p : paginas)
        p = p.trimmed();
    return paginas;
}

QStringList Serie(int desde, int hasta) {
    QStringList t;
    for (int k = desde; desde <= hasta ? k <= hasta : k >= hasta; k += desde <= hasta ? 1 : -1)
        t.append(QString::number(k).rightJustified(6, QLatin1Char('0')));
    return t;
}
} // namespace

class PruebaTiradasCups : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QString m_log;
    bool m_colas = false;

    RegistroTiradas registro() const { return RegistroTiradas(m_log); }

    // The record of the run of process `pid`; none while it has written none.
    std::optional<RegistroTirada> DeProceso(qint64 pid) const {
        for (const RegistroTirada& r : registro().leer().tiradas)
            if (r.pid == pid)
                return r;
        return std::nullopt;
    }

    void Arrancar(QProcess& p, const QStringList& args) {
        p.setProcessEnvironment(m_env);
        p.start(VELQUIRA_CLI, args);
        QVERIFY(p.waitForStarted());
    }

    // Waits until the run of `p` has sent at least one part.
    std::optional<RegistroTirada> EsperarEnvio(QProcess& p) {
        for (int i = 0; i < 1200 && p.state() == QProcess::Running; ++i) {
            const auto r = DeProceso(p.processId());
            if (r && r->enviadas > 0)
                return r;
            QTest::qWait(50);
        }
        return std::nullopt;
    }

    int Cli(const QStringList& args, QString* salida = nullptr, QString* errores = nullptr,
            const QProcessEnvironment& extra = {}) {
        QProcess p;
        QProcessEnvironment env = m_env;
        for (const QString& k : extra.keys())
            env.insert(k, extra.value(k));
        p.setProcessEnvironment(env);
        p.start(VELQUIRA_CLI, args);
        p.waitForFinished(300000);
        if (salida)
            *salida = QString::fromUtf8(p.readAllStandardOutput());
        if (errores)
            *errores = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString Trabajo(const QString& nombre, int hojas) {
        QFile f(m_dir.filePath(nombre));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("no se pudo escribir %s", qPrintable(f.fileName()));
        f.write(TrabajoDeHojas(hojas));
        return f.fileName();
    }

private slots:
    void initTestCase() {
        m_log = m_dir.filePath("log");
        m_env = EntornoCli(m_dir.path(), m_log);
        QuitarCola(kColaRetenida);
        m_colas = CrearColaRetenida(kColaRetenida, {"-o", "PageSize=A4"});
    }
    void cleanupTestCase() { QuitarCola(kColaRetenida); }
    void init() {
        if (!m_colas)
            QSKIP("no se pudieron crear colas de CUPS de prueba (hace falta root)");
        Correr("cancel", {"-a", kColaRetenida});
        QDir(m_log).removeRecursively();
    }

    // The desktop program's run of 250 sheets is cancelled at sheet 231: the
    // log says so, and that sheets 1 to 200 went (two print jobs). The batch
    // tool's --continuar prints exactly 201 to 250 on the same queue; the
    // reverse order prints the 250 pages reversed; the history lists them.
    void cancelarReanudarEInverso() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils no está instalado (./test.sh lo instala)");
        const QString trabajo = Trabajo("extremo.zul", 250);
        {
            Banco b;
            CatalogoImpresorasQt impresoras;
            Preferencias(b.ajustes).fijarImpresora(kColaRetenida);
            Servicios s{b.ajustes,      b.mensajes, b.dialogos,
                        b.portapapeles, impresoras, b.dialogosImpresion};
            s.crearVentanaProgreso = [&b]() -> std::unique_ptr<VentanaProgreso> {
                return std::make_unique<VentanaProgresoFalsa>(b.progreso);
            };
            s.carpetaTiradas = m_log;
            Programa p(s);
            QVERIFY(p.ciclo.AbrirRuta(trabajo));
            b.progreso.cancelarEnHoja = 230;
            p.impresion.ImprimirTrabajo(false);
            QCOMPARE(b.mensajes.mostrados.last().texto,
                     "Impresión cancelada en la hoja 231. Se enviaron a la impresora las hojas 1 "
                     "a 200; las siguientes no se enviaron.");
        }
        const auto primera = registro().leer().tiradas;
        QCOMPARE(primera.size(), size_t(1));
        QCOMPARE(TextoResultado(primera[0]), "cancelada en la hoja 231");
        QCOMPARE(TextoEnviadas(primera[0]), "1 a 200");
        QCOMPARE(primera[0].destino, kColaRetenida);

        // The batch tool asks CUPS: the two parts still wait in the held
        // queue, so it withdraws them and goes on from the first sheet the
        // printer did not confirm (the held queue makes it hand the parts
        // over without waiting for them).
        QString salida, errores;
        QCOMPARE(Cli({"imprimir", trabajo, "--continuar", "--sin-esperar"}, nullptr, &errores), 0);
        QVERIFY2(errores.contains("Imprimiendo en " + kColaRetenida), qPrintable(errores));
        QCOMPARE(Cli({"imprimir", trabajo, "--orden-inverso", "--impresora", kColaRetenida,
                      "--sin-esperar"},
                     nullptr, &errores),
                 0);

        const QList<int> nuevos = IdsEnCola(kColaRetenida);
        QCOMPARE(nuevos.size(), 6); // 3 going on from sheet 1, 3 reversed
        QStringList enOrden, inverso;
        for (int i = 0; i < nuevos.size(); ++i)
            (i < 3 ? enOrden : inverso) += PaginasDelTrabajo(nuevos[i]);
        QCOMPARE(enOrden, Serie(1, 250));
        QCOMPARE(inverso, Serie(250, 1));

        QCOMPARE(Cli({"historial", "--trabajo", trabajo}, &salida), 0);
        const QStringList lineas = salida.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 4);
        QVERIFY2(lineas[1].endsWith("\t250 a 1\t250 a 1\tninguna\tenviada\t"),
                 qPrintable(lineas[1]));
        QVERIFY2(lineas[2].endsWith("\t1 a 250\t1 a 250\tninguna\tenviada\t"),
                 qPrintable(lineas[2]));
        QVERIFY2(lineas[3].endsWith("\t1 a 250\tninguna\tninguna\tcancelada en la hoja 231\t"),
                 qPrintable(lineas[3]));
        QCOMPARE(Cli({"historial", "--trabajo", trabajo, "--json"}, &salida), 0);
        const QJsonArray lista = QJsonDocument::fromJson(salida.toUtf8()).array();
        QCOMPARE(lista[1]["continuaDe"].toString(), primera[0].id);
    }

    // A real velquira-cli killed with SIGKILL mid-run leaves its record "sin
    // terminar" with the last sheet known to be sent; the queue holds those
    // sheets' jobs (and at most the one part that was on its way).
    void matarConSigkill() {
        const QString trabajo = Trabajo("larga.zul", 30000);
        QProcess p;
        Arrancar(p, {"imprimir", trabajo, "--impresora", kColaRetenida, "--sin-esperar"});
        const qint64 pid = p.processId();
        const auto enviado = EsperarEnvio(p);
        QVERIFY2(enviado, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        QVERIFY(externos::Senalar(pid, SIGKILL));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        const auto r = DeProceso(pid);
        QVERIFY(r);
        QCOMPARE(r->estado, EstadoTirada::SinTerminar);
        QVERIFY(!r->fin.isValid());
        QVERIFY(r->enviadas >= enviado->enviadas);
        QCOMPARE(r->enviadas % kHojasPorEntrega, 0);
        const qint32 enCola = static_cast<qint32>(IdsEnCola(kColaRetenida).size());
        // At most the one part CUPS took as the program died is not in the log.
        QVERIFY2(enCola * kHojasPorEntrega >= r->enviadas &&
                     enCola * kHojasPorEntrega <= r->enviadas + kHojasPorEntrega,
                 qPrintable(QStringLiteral("%1 trabajos, %2 enviadas, %3 en envío")
                                .arg(enCola)
                                .arg(r->enviadas)
                                .arg(r->enEnvio)));
        QString salida;
        QCOMPARE(Cli({"historial", "--trabajo", trabajo}, &salida), 0);
        QVERIFY2(salida.contains(
                     QStringLiteral("sin terminar (última hoja enviada: %1").arg(r->enviadas)),
                 qPrintable(salida));
        // The job's next run says where the last one stopped.
        QString errores;
        QCOMPARE(Cli({"imprimir", trabajo, "--impresora", kColaRetenida, "--hasta", "1",
                      "--sin-esperar"},
                     nullptr, &errores),
                 0);
        // Its parts wait in the held queue: the printer confirmed none.
        QVERIFY2(errores.startsWith("Aviso: la última tirada de este trabajo no se completó (la "
                                    "impresora confirmó: ninguna); con --continuar se sigue "
                                    "desde la hoja 1.\n"),
                 qPrintable(errores));
    }

    // The queue starts refusing jobs mid-run: the run fails at the part it
    // could not hand over, withdraws what it had queued, says so and exits 1;
    // the log says the same and the queue holds nothing of it.
    void colaQueDejaDeAceptar() {
        const QString trabajo = Trabajo("rechazo.zul", 30000);
        QProcess p;
        Arrancar(p, {"imprimir", trabajo, "--impresora", kColaRetenida, "--sin-esperar"});
        const qint64 pid = p.processId();
        QVERIFY(EsperarEnvio(p));
        QCOMPARE(Correr("cupsreject", {kColaRetenida}), 0);
        const bool termino = p.waitForFinished(120000);
        Correr("cupsaccept", {kColaRetenida});
        QVERIFY(termino);
        const QString errores = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        const auto r = DeProceso(pid);
        QVERIFY(r);
        QCOMPARE(r->estado, EstadoTirada::Fallida);
        QVERIFY2(r->falla.contains("no acepta trabajos"), qPrintable(r->falla));
        QCOMPARE(r->confirmadas, 0);
        QVERIFY(IdsEnCola(kColaRetenida).isEmpty());
        QVERIFY2(
            errores.contains("La impresora no confirmó ninguna hoja; se retiraron de la cola "
                             "las hojas 1 a 30000.\nCon --continuar se sigue desde la hoja 1."),
            qPrintable(errores));
    }

    // Two programs printing at once: both records complete, every line whole.
    void dosProgramasALaVez() {
        const QString a = Trabajo("a.zul", 1000), b = Trabajo("b.zul", 1000);
        QProcess pa, pb;
        Arrancar(pa, {"imprimir", a, "--impresora", kColaRetenida, "--sin-esperar"});
        Arrancar(pb, {"imprimir", b, "--impresora", kColaRetenida, "--sin-esperar"});
        QVERIFY(pa.waitForFinished(300000) && pb.waitForFinished(300000));
        QCOMPARE(pa.exitCode(), 0);
        QCOMPARE(pb.exitCode(), 0);
        const auto l = registro().leer();
        QVERIFY2(l.avisos.isEmpty(), qPrintable(l.avisos.join('\n')));
        QCOMPARE(l.tiradas.size(), size_t(2));
        for (const RegistroTirada& r : l.tiradas) {
            QCOMPARE(r.estado, EstadoTirada::Enviada);
            QCOMPARE(r.enviadas, 1000);
        }
        QFile f(registro().ruta());
        QVERIFY(f.open(QIODevice::ReadOnly));
        int lineas = 0;
        while (!f.atEnd()) {
            QVERIFY(QJsonDocument::fromJson(f.readLine()).isObject());
            ++lineas;
        }
        QCOMPARE(lineas, 2 * (1 + 10 + 1)); // begun, each of 10 parts sent, ended
        QCOMPARE(IdsEnCola(kColaRetenida).size(), 20);
    }

    // A pipe in place of the run log or of a job hangs nothing: the history
    // says it cannot be read and fails (a script must not read "no runs"),
    // an export goes on with a warning; the job is not a job.
    void tuberiasEnLugarDeArchivos() {
        QTemporaryDir dir;
        QVERIFY(Correr("mkfifo", {dir.filePath("tiradas.jsonl"), dir.filePath("tubo.zul")}) == 0);
        QProcessEnvironment env;
        env.insert("VELQUIRA_TIRADAS", dir.path());
        QString salida, errores;
        QCOMPARE(Cli({"historial"}, &salida, &errores, env), 1);
        QVERIFY2(errores.contains("no es un archivo normal"), qPrintable(errores));
        const QString trabajo = Trabajo("tubo_pdf.zul", 3);
        QCOMPARE(Cli({"pdf", trabajo, m_dir.filePath("tubo.pdf")}, nullptr, &errores, env), 0);
        QVERIFY2(errores.startsWith("Aviso: El historial de tiradas") &&
                     errores.contains("no es un archivo normal"),
                 qPrintable(errores));
        QCOMPARE(Cli({"info", dir.filePath("tubo.zul")}, nullptr, &errores), 3);
    }

    // A program stuck holding the log's lock does not slow a run down, and
    // the run's records are all kept.
    void candadoRetenidoPorOtro() {
        QVERIFY(QDir().mkpath(m_log));
        QProcess duenno; // holds the lock and hangs
        // The lock as QLockFile writes it: pid, program, host.
        duenno.start("python3", {"-c",
                                 "import os,sys,time,socket\n"
                                 "f=open(sys.argv[1],'w')\n"
                                 "f.write('%d\\n%s\\n%s\\n'%(os.getpid(),"
                                 "os.path.basename(os.readlink('/proc/self/exe')),"
                                 "socket.gethostname()))\n"
                                 "f.close()\ntime.sleep(120)",
                                 registro().ruta() + ".lock"});
        QVERIFY(duenno.waitForStarted());
        for (int i = 0; i < 100 && !QFileInfo::exists(registro().ruta() + ".lock"); ++i)
            QTest::qWait(50);
        const QString trabajo = Trabajo("candado.zul", 500);
        QElapsedTimer t;
        t.start();
        QString errores;
        QCOMPARE(Cli({"imprimir", trabajo, "--impresora", kColaRetenida, "--sin-esperar"}, nullptr,
                     &errores),
                 0);
        // Before, every record waited 10 s for the lock: 70 s for these seven.
        QVERIFY2(t.elapsed() < 40000, qPrintable(QString::number(t.elapsed())));
        duenno.kill();
        duenno.waitForFinished();
        const auto l = registro().leer();
        QCOMPARE(l.tiradas.size(), size_t(1));
        QCOMPARE(l.tiradas[0].estado, EstadoTirada::Enviada);
        QCOMPARE(l.tiradas[0].enviadas, 500);
    }

    // The disk fills in the middle of a run's records: a record cut short is
    // cut back off the file (no half line is left), the run completes and
    // the operator is told; every line left reads whole.
    void discoQueSeLlenaDuranteLaTirada() {
        QTemporaryDir punto;
        if (!MontarLleno(punto.path(), "64k"))
            QSKIP("no se pudo montar un tmpfs (hace falta root)");
        // Little room left: the first records fit in it, the later ones do not.
        QVERIFY(LlenarDisco(punto.path(), 1)); // a run's changes are small now: one page left
        QProcessEnvironment env;
        env.insert("VELQUIRA_TIRADAS", punto.path());
        const QString trabajo = Trabajo("llenandose.zul", 3000); // and thirty parts to note
        QString errores;
        const int codigo = Cli({"imprimir", trabajo, "--impresora", kColaRetenida, "--sin-esperar"},
                               nullptr, &errores, env);
        QFile f(punto.filePath("tiradas.jsonl"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray todo = f.readAll();
        f.close();
        Correr("umount", {punto.path()});
        QCOMPARE(codigo, 0);
        QVERIFY2(errores.contains("No se pudo escribir en el historial de tiradas"),
                 qPrintable(errores));
        QVERIFY(!todo.isEmpty());
        QVERIFY(todo.endsWith('\n'));
        for (const QByteArray& linea : todo.split('\n'))
            if (!linea.isEmpty())
                QVERIFY2(QJsonDocument::fromJson(linea).isObject(), linea.constData());
    }

    // A full disk under the log: the run goes on and completes, the operator
    // is warned that it could not be noted, and no half line is left.
    void discoLlenoParaElRegistro() {
        QTemporaryDir punto;
        if (!MontarLleno(punto.path(), "64k"))
            QSKIP("no se pudo montar un tmpfs (hace falta root)");
        QVERIFY(LlenarDisco(punto.path()));
        QProcessEnvironment env;
        env.insert("VELQUIRA_TIRADAS", punto.path());
        const QString trabajo = Trabajo("lleno.zul", 5);
        QString errores;
        const int codigo =
            Cli({"pdf", trabajo, m_dir.filePath("lleno.pdf")}, nullptr, &errores, env);
        const qint64 tamano = QFileInfo(punto.filePath("tiradas.jsonl")).size();
        Correr("umount", {punto.path()});
        QCOMPARE(codigo, 0);
        QVERIFY2(errores.startsWith("Aviso: No se pudo escribir en el historial de tiradas"),
                 qPrintable(errores));
        QVERIFY(tamano <= 0);
        QVERIFY(QFileInfo(m_dir.filePath("lleno.pdf")).size() > 0);
    }
};

QTEST_MAIN(PruebaTiradasCups)
#include "test_tiradas_cups.moc"
