// A run follows the press, end to end: a real velquira-cli printing on a
// CUPS queue of the test's own whose backend (tests/fixtures/velquira-lenta)
// prints page by page, reports each page to CUPS, writes the text of every
// page it printed to a file (what reached paper), and can jam. A jam stops
// the run with exactly the confirmed count logged and nothing of it queued;
// the run resumes from the first sheet not confirmed when the printer is
// back; a cancel withdraws everything; a program killed at any point is
// resumed without a sheet twice. The queue lives on a CUPS server of the
// test's own (fakes/ServidorCups.h), which the cases stop and restart; the
// machine's print server is never touched. Without cupsd the cases are skipped.
#include "core/historial/RegistroTiradas.h"
#include "core/impresion/CorridaTirada.h"
#include "core/registro/Libro.h"
#include "core/registro/LibroTiradaSql.h"
#include "fakes/Banco.h"
#include "fakes/BasePrueba.h"
#include "fakes/Externos.h"
#include "fakes/ServidorCups.h"
#include "platform/ImpresoraQt.h"
#include "platform/PrensaCups.h"

#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <signal.h>

using namespace externos;

namespace {
const QString kCola = QStringLiteral("VelquiraLenta");
// Where the slow printer of the test's own server writes.
QString kDir;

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

// The slow printer's settings (see fixtures/velquira-lenta), read again
// before each page: written whole, by a rename, so that a printer speeding
// up mid-job never reads half of them.
void Configurar(const QString& texto) {
    QSaveFile f(kDir + u'/' + kCola + QStringLiteral(".conf"));
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
        qFatal("no se pudo configurar la impresora lenta");
}
// Once a case is made, the rest of what it prints needs no slow printer.
const QString kRapida = QStringLiteral("MS=1\n");

// The desktop program's progress window: Escape once the printer confirmed
// `umbral` sheets; what the printer had printed then goes to `alEscape`.
class VentanaEscape : public VentanaProgreso {
public:
    VentanaEscape(qint32 umbral, int& alEscape) : m_umbral(umbral), m_alEscape(alEscape) {}
    void mostrar(qint32) override {}
    void actualizar(qint32, const QString&) override {}
    void procesarEventos() override {}
    bool tomarCancelacion() override {
        if (m_pulsada || m_confirmadas < m_umbral)
            return false;
        m_pulsada = true;
        m_alEscape = int(Impresas().size());
        return true;
    }
    void cerrar() override {}
    void avance(const AvanceTirada& a) override { m_confirmadas = a.confirmadas; }
    void esperar(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }

private:
    qint32 m_umbral;
    int& m_alEscape;
    qint32 m_confirmadas = 0;
    bool m_pulsada = false;
};

// An operator who hesitates `vacilacion` ms over "¿Seguro desea cancelar la
// impresión?" and then answers `respuesta`; what the printer had printed by
// the answer goes to `alResponder`. From the answer on the printer is fast:
// it would print all the more of a run not withdrawn.
class MensajesVacilantes : public MensajesGuion {
public:
    int vacilacion = 0;
    Respuesta respuesta = Respuesta::Aceptar;
    int alResponder = -1;
    Respuesta mostrar(const QString& texto, const QString& titulo, Icono icono,
                      Botones botones) override {
        if (texto != QStringLiteral("¿Seguro desea cancelar la impresión?"))
            return MensajesGuion::mostrar(texto, titulo, icono, botones);
        QThread::msleep(static_cast<unsigned long>(vacilacion));
        alResponder = int(Impresas().size());
        Configurar(kRapida);
        mostrados.append({texto, titulo, icono, botones});
        return respuesta;
    }
};

// A database of its own on the tests' PostgreSQL server (VELQUIRA_PRUEBA_PG),
// which can be cut off as a shared database gone away is.
class BaseRegistro {
public:
    BaseRegistro() : m_nombre(QStringLiteral("prensa_%1").arg(QCoreApplication::applicationPid())) {
        administrar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nombre));
        administrar(QStringLiteral("CREATE DATABASE %1").arg(m_nombre));
    }
    ~BaseRegistro() {
        administrar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nombre));
    }
    QString conexion() const {
        return qEnvironmentVariable("VELQUIRA_PRUEBA_PG") + QStringLiteral(" dbname=") + m_nombre;
    }
    // New connections refused and the open ones ended; or let back.
    void cortar(bool cortar) { base_prueba::Cortar(m_nombre, cortar); }

private:
    static void administrar(const QString& sql) { base_prueba::Administrar(sql); }
    QString m_nombre;
};

} // namespace

class PruebaPrensa : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<ServidorCups> m_servidor;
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

    // The run's record once it says the run stopped (the parts withdrawn, the
    // run waiting for the printer), or what it said after five seconds.
    std::optional<RegistroTirada> EsperarDetenida() const {
        std::optional<RegistroTirada> r;
        for (int i = 0; i < 100 && !(r && r->estado == EstadoTirada::Detenida); ++i) {
            QTest::qWait(50);
            r = Ultima();
        }
        return r;
    }

    int Terminar(QProcess& p, QString& dicho) {
        const bool fin = p.waitForFinished(120000);
        dicho += QString::fromUtf8(p.readAllStandardError());
        return fin && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    int Cli(const QStringList& args, QString& dicho,
            const QProcessEnvironment& extra = QProcessEnvironment()) {
        QProcess p;
        Arrancar(p, args, extra);
        return Terminar(p, dicho);
    }

    // Series S1 of ledger `base`: numbers 1 to `n` confirmed once each,
    // nothing left reserved.
    static void NumerosUnaVez(BaseRegistro& base, int n) {
        QString error;
        auto libro = Libro::Abrir({ConexionLibro::Motor::Postgres, {}, base.conexion()}, error);
        QVERIFY2(libro, qPrintable(error));
        ConjuntoRangos confirmados;
        for (const EventoLibro& e : libro->eventos(QStringLiteral("S1")))
            if (e.tipo == TipoEvento::Confirmado)
                confirmados.agregar(e.numeros);
        QCOMPARE(confirmados.texto(), QStringLiteral("1-%1").arg(n));
        const auto c = libro->conciliar(QStringLiteral("S1"), error);
        QVERIFY2(c, qPrintable(error));
        QCOMPARE(c->dobles.texto(), QStringLiteral("—"));
        QCOMPARE(c->pendientes.texto(), QStringLiteral("—"));
    }

private slots:
    void initTestCase() {
        m_log = m_dir.filePath("log");
        QDir(m_dir.path()).mkdir("cups");
        m_servidor = std::make_unique<ServidorCups>(m_dir.filePath("cups"));
        kDir = m_servidor->carpetaLenta();
        // Every CUPS client of this test (the tools, velquira-cli, this
        // process) talks to the test's own server.
        qputenv("CUPS_SERVER", m_servidor->socket().toUtf8());
        m_env = EntornoCli(m_dir.path(), m_log);
        m_cola = m_servidor->arrancar();
        if (!m_cola)
            qWarning("%s", qPrintable(m_servidor->registroErrores()));
    }
    void cleanupTestCase() { m_servidor.reset(); }
    void init() {
        if (!m_cola)
            QSKIP("no arranca un servidor CUPS propio (hacen falta cupsd y root)");
        QVERIFY(m_servidor->arrancar()); // a case that stopped it and failed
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
        std::optional<RegistroTirada> r = EsperarDetenida();
        QVERIFY(r);
        QCOMPARE(TextoResultado(*r), "detenida en la hoja 151: atasco de papel");
        QCOMPARE(r->confirmadas, 150);
        QVERIFY2(TrabajosEnCola(kCola).isEmpty(), qPrintable(TrabajosEnCola(kCola).join('\n')));
        QCOMPARE(Impresas(), Serie(1, 150));
        QCOMPARE(p.state(), QProcess::Running); // it waits for the printer

        Configurar(kRapida);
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

    // The shared ledger goes away mid-run: the run sends nothing more and
    // says why, the printer finishes what it holds (nothing is withdrawn
    // from under it: a sheet withdrawn as it prints could come out twice),
    // the run goes on once the ledger answers again, and in the end every
    // sheet was printed once and every number noted once.
    void registroPerdido() {
        if (qEnvironmentVariableIsEmpty("VELQUIRA_PRUEBA_PG"))
            QSKIP(
                "VELQUIRA_PRUEBA_PG vacía: sin servidor PostgreSQL de prueba (test.sh lo arranca)");
        BaseRegistro base;
        QProcessEnvironment registro;
        registro.insert("VELQUIRA_REGISTRO", base.conexion());
        const QString trabajo = m_dir.filePath("ligado.zulx");
        QFile::remove(trabajo);
        QString dicho;
        QCOMPARE(Cli({"convertir", Trabajo(1000), trabajo}, dicho), 0);
        QCOMPARE(
            Cli({"registro", "serie-nueva", "--serie", "S1", "--desde", "1", "--hasta", "1000"},
                dicho, registro),
            0);
        QVERIFY2(Cli({"ligar", trabajo, "--serie", "S1"}, dicho, registro) == 0, qPrintable(dicho));
        Configurar("MS=10\n");
        QProcess p;
        Arrancar(p, {"imprimir", trabajo, "--impresora", kCola}, registro);
        for (int i = 0; i < 600 && Impresas().size() < 60; ++i)
            QTest::qWait(20);
        base.cortar(true);
        EsperarTexto(p, "el registro de numeración no responde", dicho);
        QVERIFY2(dicho.contains("el registro de numeración no responde"), qPrintable(dicho));
        // The printer ends what it was given, then nothing more comes.
        Configurar(kRapida);
        for (int i = 0; i < 1500 && !TrabajosEnCola(kCola).isEmpty(); ++i)
            QTest::qWait(20);
        const qsizetype sinRegistro = Impresas().size();
        QTest::qWait(LibroTiradaSql::kReintento);
        QCOMPARE(Impresas().size(), sinRegistro);
        QVERIFY2(sinRegistro < 1000, qPrintable(dicho));
        QCOMPARE(p.state(), QProcess::Running);

        base.cortar(false);
        QVERIFY2(Terminar(p, dicho) == 0, qPrintable(dicho));
        QCOMPARE(Impresas(), Serie(1, 1000));
        NumerosUnaVez(base, 1000);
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
        const auto detenida = EsperarDetenida(); // it stands waiting for the printer
        QVERIFY(detenida && detenida->estado == EstadoTirada::Detenida);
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
        Configurar(kRapida);
        QCOMPARE(Cli({"imprimir", trabajo, "--continuar"}, dicho), 0);
        QCOMPARE(Impresas(), Serie(1, 400));
    }

    // Killed at the worst moment (CUPS has taken a part, the log does not
    // know it yet; the first part too): --continuar asks CUPS what became of
    // every part before going on, so each sheet is printed exactly once, and
    // the killed run's record learns of the part it never logged.
    // Killed after its reservation in the shop's ledger (before the run log
    // hears of it), or as CUPS takes a part, with the job bound to a ledger
    // series or not: printed again or resumed, every sheet once and, bound,
    // every number noted once.
    void matarYReanudar_data() {
        QTest::addColumn<int>("parte"); // 0: after the reservation
        QTest::addColumn<bool>("ligado");
        QTest::newRow("tras la primera parte") << 1 << false;
        QTest::newRow("tras la segunda parte") << 2 << false;
        QTest::newRow("ligado, tras la reserva") << 0 << true;
        QTest::newRow("ligado, tras la segunda parte") << 2 << true;
    }
    void matarYReanudar() {
        QFETCH(int, parte);
        QFETCH(bool, ligado);
        if (ligado && qEnvironmentVariableIsEmpty("VELQUIRA_PRUEBA_PG"))
            QSKIP(
                "VELQUIRA_PRUEBA_PG vacía: sin servidor PostgreSQL de prueba (test.sh lo arranca)");
        Configurar("MS=10\n");
        QString trabajo = Trabajo(400);
        std::optional<BaseRegistro> base;
        QProcessEnvironment gancho, registro;
        QString dicho;
        if (ligado) {
            base.emplace();
            registro.insert("VELQUIRA_REGISTRO", base->conexion());
            gancho = registro;
            const QString zulx = m_dir.filePath("ligado.zulx");
            QFile::remove(zulx);
            QCOMPARE(Cli({"convertir", trabajo, zulx}, dicho), 0);
            QCOMPARE(
                Cli({"registro", "serie-nueva", "--serie", "S1", "--desde", "1", "--hasta", "1000"},
                    dicho, registro),
                0);
            QCOMPARE(Cli({"ligar", zulx, "--serie", "S1"}, dicho, registro), 0);
            trabajo = zulx;
        }
        gancho.insert(parte ? "VELQUIRA_PRUEBA_MATAR_TRAS_PARTE"
                            : "VELQUIRA_PRUEBA_MATAR_TRAS_RESERVA",
                      QString::number(parte));
        QProcess p;
        Arrancar(p, {"imprimir", trabajo, "--impresora", kCola}, gancho);
        QCOMPARE(Terminar(p, dicho), -1);
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        auto r = Ultima();
        if (parte == 0) {
            // Killed before the run log heard of the run: printed anew, the
            // new run takes over the numbers the dead one reserved.
            QVERIFY(!r);
            Configurar(kRapida);
            QVERIFY2(Cli({"imprimir", trabajo, "--impresora", kCola}, dicho, registro) == 0,
                     qPrintable(dicho));
            QCOMPARE(Impresas(), Serie(1, 400));
            NumerosUnaVez(*base, 400);
            return;
        }
        QVERIFY(r);
        QCOMPARE(r->estado, EstadoTirada::SinTerminar);
        QCOMPARE(int(r->partes.size()), parte - 1); // the last part reached CUPS, not the log
        const QString matada = r->id;
        // The printer prints what CUPS holds (withdrawing a part as it prints
        // may lose its last page's report, which no resume can know).
        Configurar(kRapida);
        for (int i = 0; i < 1500 && !TrabajosEnCola(kCola).isEmpty(); ++i)
            QTest::qWait(20);
        QCOMPARE(Impresas(), Serie(1, 100 * parte));
        QVERIFY2(Cli({"imprimir", trabajo, "--continuar"}, dicho, registro) == 0,
                 qPrintable(dicho));
        QCOMPARE(Impresas(), Serie(1, 400));
        if (base)
            NumerosUnaVez(*base, 400);
        const auto l = RegistroTiradas(m_log).leer().tiradas;
        const auto vieja = std::find_if(l.begin(), l.end(),
                                        [&](const RegistroTirada& t) { return t.id == matada; });
        QVERIFY(vieja != l.end());
        QCOMPARE(int(vieja->partes.size()), parte);
        QVERIFY(vieja->confirmadas > 0);
        QCOMPARE(l.front().reanudaDe, matada);
        QCOMPARE(l.front().desde, vieja->confirmadas + 1);
    }

    // A part's job id in the log names another job once the server was set
    // up anew (its ids start again): --continuar neither counts that job's
    // pages as the run's nor withdraws it, on any queue, and says it cannot
    // know what printed.
    void idDeOtroTrabajo_data() {
        QTest::addColumn<bool>("otraCola");
        QTest::newRow("esperando en otra cola") << true;
        QTest::newRow("terminado en la misma cola") << false;
    }
    void idDeOtroTrabajo() {
        QFETCH(bool, otraCola);
        Configurar("MS=2\n");
        const QString trabajo = Trabajo(300);
        QProcess p;
        QProcessEnvironment gancho;
        gancho.insert("VELQUIRA_PRUEBA_MATAR_TRAS_PARTE", "2");
        Arrancar(p, {"imprimir", trabajo, "--impresora", kCola}, gancho);
        QString dicho;
        QCOMPARE(Terminar(p, dicho), -1);
        const auto r = Ultima();
        QVERIFY(r && r->partes.size() == 1);
        const int id = r->partes[0].id;
        Configurar(kRapida);
        for (int i = 0; i < 1500 && !TrabajosEnCola(kCola).isEmpty(); ++i)
            QTest::qWait(20);
        // The server set up anew; other jobs take the ids again.
        m_servidor->parar();
        m_servidor->olvidarTrabajos();
        QVERIFY(m_servidor->arrancar());
        const QString otra = QStringLiteral("VelquiraOtra");
        if (otraCola) {
            QCOMPARE(Correr("lpadmin", {"-p", otra, "-E", "-v", "velquiralenta:/" + otra}), 0);
            QCOMPARE(Correr("cupsdisable", {otra}), 0);
        }
        const QString destino = otraCola ? otra : kCola;
        QFile nota(m_dir.filePath("nota.txt"));
        QVERIFY(nota.open(QIODevice::WriteOnly) && nota.write("otro trabajo\n") > 0);
        nota.close();
        QString respuesta;
        const QString esperado = QStringLiteral("%1-%2 ").arg(destino).arg(id);
        for (int i = 0; i <= id && !respuesta.contains(esperado); ++i)
            QCOMPARE(Correr("lp", {"-d", destino, nota.fileName()}, &respuesta), 0);
        QVERIFY2(respuesta.contains(esperado), qPrintable(respuesta));
        for (int i = 0; i < 1500 && !otraCola && !TrabajosEnCola(kCola).isEmpty(); ++i)
            QTest::qWait(20);
        const QStringList antes = Impresas();
        QCOMPARE(Cli({"imprimir", trabajo, "--continuar"}, dicho), 1);
        QVERIFY2(dicho.contains(QStringLiteral("el servidor de impresión ya no tiene el trabajo "
                                               "Nº %1")
                                    .arg(id)),
                 qPrintable(dicho));
        QCOMPARE(Impresas(), antes);
        if (otraCola) {
            QVERIFY(IdsEnCola(otra).contains(id)); // still waiting, never withdrawn
            QuitarCola(otra);
        }
        QCOMPARE(Ultima()->confirmadas, r->confirmadas);
    }

    // Escape, and the operator hesitates over "¿Seguro desea cancelar la
    // impresión?": meanwhile the run's parts wait held, so the printer takes
    // at most the sheet it was on. Aceptar withdraws them; Cancelar goes on,
    // and every sheet is printed exactly once.
    void dudaAlCancelar_data() {
        QTest::addColumn<bool>("cancelar");
        QTest::newRow("cancela") << true;
        QTest::newRow("sigue") << false;
    }
    void dudaAlCancelar() {
        QFETCH(bool, cancelar);
        Configurar("MS=20\n");
        const QString trabajo = Trabajo(250);
        MensajesVacilantes mensajes;
        mensajes.vacilacion = 1500;
        mensajes.respuesta = cancelar ? Respuesta::Aceptar : Respuesta::Cancelar;
        int alEscape = -1;
        {
            Banco b;
            CatalogoImpresorasQt impresoras;
            PrensaCups prensa;
            Preferencias(b.ajustes).fijarImpresora(kCola);
            Servicios s{b.ajustes,      mensajes,   b.dialogos,
                        b.portapapeles, impresoras, b.dialogosImpresion};
            s.crearVentanaProgreso = [&]() -> std::unique_ptr<VentanaProgreso> {
                return std::make_unique<VentanaEscape>(30, alEscape);
            };
            s.carpetaTiradas = m_log;
            s.prensa = &prensa;
            Programa p(s);
            QVERIFY(p.ciclo.AbrirRuta(trabajo));
            p.impresion.ImprimirTrabajo(false);
        }
        QVERIFY(alEscape >= 0 && mensajes.alResponder >= 0);
        const int durante = mensajes.alResponder - alEscape;
        qInfo("Hojas impresas entre Escape y la respuesta (%d ms): %d", mensajes.vacilacion,
              durante);
        QVERIFY2(durante <= 1, qPrintable(QString::number(durante)));
        const auto r = Ultima();
        QVERIFY(r);
        if (cancelar) {
            QCOMPARE(r->estado, EstadoTirada::Cancelada);
            QTest::qWait(300);
            const int impresas = int(Impresas().size());
            QCOMPARE(impresas, mensajes.alResponder); // nothing after the answer
            QCOMPARE(Impresas(), Serie(1, impresas));
            QVERIFY(r->confirmadas <= impresas);
            QVERIFY(TrabajosEnCola(kCola).isEmpty());
        } else {
            QCOMPARE(r->estado, EstadoTirada::Completa);
            QCOMPARE(Impresas(), Serie(1, 250));
        }
    }

    // A part cancelled in CUPS by somebody else, waiting or being printed
    // (the server then starts the next at once): the run holds the rest,
    // stops as failed, names exactly the sheets the printer printed past the
    // gap, leaves nothing queued and prints nothing more, exit 1.
    void parteCanceladaFuera_data() {
        QTest::addColumn<bool>("laQueImprime");
        QTest::newRow("la que espera") << false;
        QTest::newRow("la que se imprime") << true;
    }
    void parteCanceladaFuera() {
        QFETCH(bool, laQueImprime);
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
        const int id = laQueImprime ? ids.first() : ids.last();
        QCOMPARE(Correr("cancel", {kCola + u'-' + QString::number(id)}), 0);
        QString dicho;
        QCOMPARE(Terminar(p, dicho), 1);
        QVERIFY2(dicho.contains(QStringLiteral("se canceló fuera del programa")),
                 qPrintable(dicho));
        QVERIFY(TrabajosEnCola(kCola).isEmpty());
        const auto r = Ultima();
        QCOMPARE(r->estado, EstadoTirada::Fallida);
        const QStringList impresas = Impresas();
        QTest::qWait(300);
        QCOMPARE(Impresas(), impresas);
        int seguidas = 0;
        while (seguidas < impresas.size() && impresas[seguidas].toInt() == seguidas + 1)
            ++seguidas;
        QVERIFY(r->confirmadas <= seguidas);
        const QStringList sueltas = impresas.mid(seguidas);
        if (!sueltas.isEmpty()) {
            const int a = sueltas.first().toInt(), b = sueltas.last().toInt();
            QCOMPARE(sueltas, Serie(a, b));
            // Every loose sheet is named: counted, or the one being printed
            // when its part was withdrawn (it may reach the paper uncounted).
            const bool contadas =
                dicho.contains(QStringLiteral("salvo las hojas %1, que la impresora imprimió")
                                   .arg(TextoHojas(a, b)));
            const bool laUltimaEnCurso =
                b > a &&
                dicho.contains(QStringLiteral("salvo las hojas %1, que la impresora imprimió")
                                   .arg(TextoHojas(a, b - 1))) &&
                dicho.contains(QStringLiteral("La hoja %1 se imprimía cuando se retiró").arg(b));
            QVERIFY2(contadas || laUltimaEnCurso, qPrintable(dicho));
        } else {
            QVERIFY2(!dicho.contains("salvo las hojas"), qPrintable(dicho));
        }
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
        m_servidor->parar();
        QTest::qWait(500);
        QVERIFY(m_servidor->arrancar());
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
        // Every sheet that came out twice is among those named: the first
        // ones the server printed again, and those from the sheet named on.
        QMap<int, int> veces;
        for (const QString& h : impresas)
            ++veces[h.toInt()];
        static const QRegularExpression re(
            QStringLiteral("pudieron salir dos veces(?: las hojas (\\d+)(?: a (\\d+))? y)?, "
                           "desde la hoja (\\d+), las que imprimió sin contarlas"));
        const auto m = re.match(dicho);
        if (m.hasMatch())
            qInfo("%s", qPrintable(m.captured(0)));
        const int hasta = m.captured(2).isEmpty() ? m.captured(1).toInt() : m.captured(2).toInt();
        for (auto it = veces.begin(); it != veces.end(); ++it)
            if (it.value() > 1)
                QVERIFY2(m.hasMatch() &&
                             ((it.key() >= m.captured(1).toInt() && it.key() <= hasta) ||
                              it.key() >= m.captured(3).toInt()),
                         qPrintable(QStringLiteral("hoja %1 repetida y no nombrada: %2")
                                        .arg(it.key())
                                        .arg(dicho.right(400))));
        QCOMPARE(Ultima()->confirmadas, 300);
    }

    // The print server is down: the batch tool says so, never that the
    // printer does not exist, and does not exit 0.
    void servidorCaido() {
        m_servidor->parar();
        QString dicho, dicho2;
        const int impresoras = Cli({"impresoras"}, dicho);
        const int imprimir = Cli({"imprimir", Trabajo(5), "--impresora", kCola}, dicho2);
        QVERIFY(m_servidor->arrancar());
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
