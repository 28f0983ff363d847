// The shop's number ledger: the range maths, the seal, and the store on
// SQLite and on PostgreSQL from one table of cases. The PostgreSQL rows run
// on the server VELQUIRA_PRUEBA_PG names (test.sh starts one) and are
// skipped, saying so, without it.
#include "core/impresion/NumerosTirada.h"
#include "core/registro/Libro.h"
#include "core/registro/LibroPuesto.h"
#include "core/registro/LibroTiradaBloque.h"
#include "core/registro/LibroTiradaSql.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/Estado.h"
#include "fakes/BasePrueba.h"
#include "fakes/Externos.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <memory>
#include <unistd.h>

namespace {
const QString kSerie = QStringLiteral("AR:20055361682:001:00003");

// A store of its own for one test: a new SQLite file, or a new database on
// the test server.
class Almacen {
public:
    explicit Almacen(const QString& motor) : m_motor(motor) {}
    ~Almacen() { borrar(); }

    // The ledger's connection; nothing (and QSKIP by the caller) without a server.
    std::optional<ConexionLibro> conexion() {
        if (m_motor == u"sqlite")
            return ConexionLibro{
                ConexionLibro::Motor::Sqlite, m_dir.filePath("registro.sqlite"), {}};
        const QString pg = qEnvironmentVariable("VELQUIRA_PRUEBA_PG");
        if (pg.isEmpty())
            return std::nullopt;
        if (m_base.isEmpty()) {
            static int n = 0;
            m_base = QStringLiteral("prueba_%1_%2").arg(getpid()).arg(++n);
            administrar(QStringLiteral("CREATE DATABASE %1").arg(m_base));
        }
        return ConexionLibro{
            ConexionLibro::Motor::Postgres, {}, pg + QStringLiteral(" dbname=") + m_base};
    }
    // A connection of its own to the raw tables, past the ledger's rules.
    QSqlDatabase crudo() {
        const auto c = conexion();
        QSqlDatabase db = QSqlDatabase::addDatabase(m_motor == u"sqlite" ? "QSQLITE" : "QPSQL",
                                                    QStringLiteral("crudo"));
        if (m_motor == u"sqlite")
            db.setDatabaseName(c->ruta);
        else
            db.setConnectOptions(c->opciones);
        if (!db.open())
            qWarning() << db.lastError().text();
        return db;
    }
    static void cerrarCrudo() {
        QSqlDatabase::database(QStringLiteral("crudo"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("crudo"));
    }
    QString ruta() const { return m_dir.filePath("registro.sqlite"); }
    QString textoConexion() {
        const auto c = conexion();
        return c->motor == ConexionLibro::Motor::Sqlite ? c->ruta : c->opciones;
    }

    // Connections to this store refused (`cortar`), the open ones ended: a
    // shared database gone away, as a stopped server or a cut network is to
    // its clients; and let back. Only for PostgreSQL.
    void cortar(bool cortar) { base_prueba::Cortar(m_base, cortar); }

private:
    static void administrar(const QString& sql) { base_prueba::Administrar(sql); }
    void borrar() {
        if (!m_base.isEmpty())
            administrar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_base));
    }

    QString m_motor;
    QTemporaryDir m_dir;
    QString m_base;
};

#define ABRIR(almacen, libro)                                                                      \
    const auto conexion_ = (almacen).conexion();                                                   \
    if (!conexion_)                                                                                \
        QSKIP("VELQUIRA_PRUEBA_PG vacía: sin servidor PostgreSQL de prueba (test.sh lo arranca)"); \
    QString error_;                                                                                \
    auto libro = Libro::Abrir(*conexion_, error_);                                                 \
    QVERIFY2(libro, qPrintable(error_))

// A step of the ledger that must not be refused: why it was, when it was.
#define BIEN(paso)                                                                                 \
    do {                                                                                           \
        const std::optional<QString> negada_ = (paso);                                             \
        QVERIFY2(!negada_, qPrintable(negada_.value_or(QString())));                               \
    } while (0)

void Motores() {
    QTest::addColumn<QString>("motor");
}

// A series 1-100, valid until 2026-12-31, with numbers 1-10 held by run T1 at PC-1.
void Preparar(Libro& libro) {
    QString error;
    QVERIFY2(libro.nuevaSerie({kSerie, {1, 100}, 1, QDate(2026, 12, 31), 0}, error),
             qPrintable(error));
    PedidoReserva p{kSerie, 10, {}, QStringLiteral("T1"), QStringLiteral("PC-1")};
    p.hoy = QDate(2026, 6, 1);
    QVERIFY2(libro.reservar(p, error), qPrintable(error));
}

EventoLibro Evento(TipoEvento tipo, Rango numeros, const QString& tirada = QStringLiteral("T1")) {
    EventoLibro e;
    e.serie = kSerie;
    e.numeros = numeros;
    e.tirada = tirada;
    e.tipo = tipo;
    e.hojaDesde = 1;
    e.hojaHasta = static_cast<qint32>(numeros.cantidad());
    e.operador = QStringLiteral("JP");
    return e;
}
} // namespace

class TestLibro : public QObject {
    Q_OBJECT
private slots:
    void rangos_data();
    void rangos();
    void repetidos();
    void conexion_data();
    void conexion();
    void eleccion_data();
    void eleccion();
    void inalcanzable();
    void rangosEnLosExtremos();
    void cuit_data();
    void cuit();
    void conciliacion();
    void actividad_data();
    void actividad();
    void verificacion();

    void reservar_data();
    void reservar();
    void intrusoSolapado_data() {
        Motores();
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgres") << "postgres";
    }
    void intrusoSolapado();
    void liberar_data() { intrusoSolapado_data(); }
    void liberar();
    void sello_data();
    void sello();
    void eventoAjeno_data() { intrusoSolapado_data(); }
    void eventoAjeno();
    void esquemaNuevo_data() { intrusoSolapado_data(); }
    void esquemaNuevo();
    void soloLectura();
    void dosPuestos_data() { intrusoSolapado_data(); }
    void dosPuestos();
    void reservarTirada_data() { intrusoSolapado_data(); }
    void reservarTirada();
    void corridaSeLibera_data() { intrusoSolapado_data(); }
    void corridaSeLibera();
    void corridaInversa();
    void corridaMatada_data() { intrusoSolapado_data(); }
    void corridaMatada();
    void corridaLigada_data() { intrusoSolapado_data(); }
    void corridaLigada();
    void matarYContinuar();
    void registroPerdido();
    void bloqueSinConexion();
    void huerfana_data();
    void huerfana();
    void cli_data() { intrusoSolapado_data(); }
    void cli();
    void cliSelloRoto();
};

void TestLibro::rangos_data() {
    QTest::addColumn<QList<qint64>>("agregados"); // lo, hi pairs
    QTest::addColumn<QList<qint64>>("quitados");
    QTest::addColumn<QString>("resto");
    QTest::addColumn<qint64>("cantidad");
    QTest::newRow("contiguos se unen")
        << QList<qint64>{1, 5, 6, 10} << QList<qint64>{} << "1-10" << 10LL;
    QTest::newRow("desordenados") << QList<qint64>{20, 30, 1, 2, 25, 40} << QList<qint64>{}
                                  << "1-2, 20-40" << 23LL;
    QTest::newRow("un hueco en medio")
        << QList<qint64>{1, 100} << QList<qint64>{40, 59} << "1-39, 60-100" << 80LL;
    QTest::newRow("quitar de más")
        << QList<qint64>{10, 20} << QList<qint64>{1, 15, 18, 30} << "16-17" << 2LL;
    QTest::newRow("todo quitado") << QList<qint64>{10, 20} << QList<qint64>{0, 100} << "—" << 0LL;
    QTest::newRow("pasado 2^31") << QList<qint64>{4294967296LL, 4294967305LL}
                                 << QList<qint64>{4294967300LL, 4294967300LL}
                                 << "4294967296-4294967299, 4294967301-4294967305" << 9LL;
}

void TestLibro::rangos() {
    QFETCH(QList<qint64>, agregados);
    QFETCH(QList<qint64>, quitados);
    ConjuntoRangos a, b;
    for (int i = 0; i + 1 < agregados.size(); i += 2)
        a.agregar({agregados[i], agregados[i + 1]});
    for (int i = 0; i + 1 < quitados.size(); i += 2)
        b.agregar({quitados[i], quitados[i + 1]});
    const ConjuntoRangos r = a.menos(b);
    QTEST(r.texto(), "resto");
    QTEST(r.cantidad(), "cantidad");
    QCOMPARE(r.comun(b).cantidad(), 0);
    QCOMPARE(a.comun(b).cantidad() + r.cantidad(), a.cantidad());
}

void TestLibro::repetidos() {
    QCOMPARE(Repetidos({{1, 10}, {11, 20}}).cantidad(), 0);
    QCOMPARE(Repetidos({{1, 10}, {5, 12}, {12, 15}}).texto(), QStringLiteral("5-10, 12"));
    QCOMPARE(Repetidos({{1, 100}, {20, 30}, {25, 26}}).texto(), QStringLiteral("20-30"));
}

void TestLibro::conexion_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("motor"); // -1: refused
    QTest::addColumn<QString>("esperado");
    QTest::newRow("archivo") << "/var/lib/velquira/registro.sqlite" << 0
                             << "/var/lib/velquira/registro.sqlite";
    QTest::newRow("uri")
        << "postgresql://ana@servidor:5433/imprenta?sslmode=require" << 1
        << "host='servidor' port=5433 user='ana' dbname='imprenta' sslmode='require'";
    QTest::newRow("claves") << "host=/tmp/pg dbname=libro" << 1 << "host=/tmp/pg dbname=libro";
    QTest::newRow("servicio") << "service=imprenta" << 1 << "service=imprenta";
    QTest::newRow("contraseña en la uri")
        << "postgresql://ana:secreto@servidor/imprenta" << -1 << ".pgpass";
    QTest::newRow("contraseña en claves") << "host=x dbname=y password=secreto" << -1 << ".pgpass";
    QTest::newRow("punto y coma") << "host=x dbname=y;sslmode=disable" << -1 << "«;»";
}

void TestLibro::conexion() {
    QFETCH(QString, texto);
    QFETCH(int, motor);
    QFETCH(QString, esperado);
    QString error;
    const auto c = LeerConexion(texto, error);
    if (motor < 0) {
        QVERIFY(!c);
        QVERIFY2(error.contains(esperado), qPrintable(error));
        QVERIFY(!error.contains(u"secreto"));
        return;
    }
    QVERIFY2(c, qPrintable(error));
    QCOMPARE(static_cast<int>(c->motor), motor);
    QCOMPARE(motor == 0 ? c->ruta : c->opciones, esperado);
}

void TestLibro::eleccion_data() {
    QTest::addColumn<QString>("entorno");
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("el entorno primero") << "/a/r.sqlite"
                                        << "host=x dbname=y"
                                        << "/a/r.sqlite";
    QTest::newRow("luego el ajuste") << ""
                                     << "host=x dbname=y"
                                     << "host=x dbname=y";
    QTest::newRow("si no, la carpeta de datos") << ""
                                                << "  "
                                                << "/datos/registro.sqlite";
}

void TestLibro::eleccion() {
    QFETCH(QString, entorno);
    QFETCH(QString, ajuste);
    const QByteArray antes = qgetenv("VELQUIRA_REGISTRO");
    qputenv("VELQUIRA_REGISTRO", entorno.toUtf8());
    QString error;
    const auto c = ConexionElegida(ajuste, QStringLiteral("/datos"), error);
    qputenv("VELQUIRA_REGISTRO", antes);
    QVERIFY2(c, qPrintable(error));
    QTEST(c->motor == ConexionLibro::Motor::Sqlite ? c->ruta : c->opciones, "esperado");
}

// A shared database that does not answer: said, and nothing opened.
void TestLibro::inalcanzable() {
    QTemporaryDir vacia;
    QString error;
    const auto c = LeerConexion(QStringLiteral("host=%1 dbname=libro").arg(vacia.path()), error);
    QVERIFY(c);
    QVERIFY(!Libro::Abrir(*c, error));
    QVERIFY2(error.startsWith(u"No se pudo abrir el registro de numeración (PostgreSQL"),
             qPrintable(error));
}

// A ledger edited by hand may hold ranges at the ends of the 64-bit line: the
// range maths stays exact there and a count too large is held at the top,
// never overflowing.
void TestLibro::rangosEnLosExtremos() {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const ConjuntoRangos todo{{0, kMax}};
    QCOMPARE(todo.menos(ConjuntoRangos{{5, kMax}}), (ConjuntoRangos{{0, 4}}));
    QCOMPARE(todo.comun(ConjuntoRangos{{kMax - 1, kMax}}), (ConjuntoRangos{{kMax - 1, kMax}}));
    ConjuntoRangos juntos{{0, 9}};
    juntos.agregar({10, kMax});
    QCOMPARE(juntos, todo);
    QCOMPARE(todo.cantidad(), kMax);
    QCOMPARE((Rango{kMin, kMax}).cantidad(), kMax);
    QCOMPARE((ConjuntoRangos{{kMin, -2}, {0, kMax}}).cantidad(), kMax);
    QCOMPARE(SumaLimitada(kMax, 1), kMax);
}

// A customer's tax ID is checked by its country's rule, so that a shop's
// Peruvian, Colombian or Paraguayan customers are not refused as bad CUITs.
void TestLibro::cuit_data() {
    QTest::addColumn<QString>("pais");
    QTest::addColumn<QString>("cuit");
    QTest::addColumn<bool>("valido");
    QTest::newRow("con guiones") << "AR"
                                 << "20-05536168-2" << true;
    QTest::newRow("sin guiones") << "AR"
                                 << "30500010912" << true;
    QTest::newRow("dígito mal") << "AR"
                                << "20-05536168-3" << false;
    QTest::newRow("corto") << "AR"
                           << "2005536168" << false;
    QTest::newRow("letras") << "AR"
                            << "2005536168X" << false;
    QTest::newRow("ruc de Perú") << "PE"
                                 << "20512333797" << true;
    QTest::newRow("ruc de Perú, dígito mal") << "PE"
                                             << "20512333798" << false;
    QTest::newRow("nit de Colombia") << "CO"
                                     << "213.123.432-1" << true;
    QTest::newRow("ruc de Paraguay") << "PY"
                                     << "80028061-0" << true;
    QTest::newRow("país desconocido") << "BR"
                                      << "20-05536168-2" << false;
}

void TestLibro::cuit() {
    QFETCH(QString, pais);
    QFETCH(QString, cuit);
    QFETCH(bool, valido);
    QCOMPARE(ErrorIdentificacionCliente(pais, cuit).isEmpty(), valido);
}

// Printed, reprinted, voided, pending, gaps and doubles each in their row,
// and together exactly the authorised range.
void TestLibro::conciliacion() {
    const std::vector<ReservaLibro> reservas{{1, kSerie, {1, 50}, "T1", "PC-1", "impresa", {}},
                                             {2, kSerie, {61, 80}, "T2", "PC-2", "reservada", {}}};
    std::vector<EventoLibro> eventos{
        Evento(TipoEvento::Confirmado, {1, 40}),  Evento(TipoEvento::Confirmado, {38, 45}),
        Evento(TipoEvento::Estropeado, {44, 45}), Evento(TipoEvento::Reimpreso, {44, 45}),
        Evento(TipoEvento::Anulado, {46, 50}),    Evento(TipoEvento::Confirmado, {61, 70}, "T2")};
    const Conciliacion c = Conciliar(kSerie, {1, 100}, 81, reservas, eventos);
    QCOMPARE(c.impresos.texto(), QStringLiteral("1-45, 61-70"));
    QCOMPARE(c.reimpresos.texto(), QStringLiteral("44-45"));
    QCOMPARE(c.anulados.texto(), QStringLiteral("46-50"));
    QCOMPARE(c.pendientes.texto(), QStringLiteral("71-80"));
    QCOMPARE(c.faltantes.texto(), QStringLiteral("51-60"));
    QCOMPARE(c.sinReservar.texto(), QStringLiteral("81-100"));
    QCOMPARE(c.dobles.texto(), QStringLiteral("38-40"));
    QCOMPARE(c.hojas, 40 + 8 + 2 + 2 + 10);
    QVERIFY(c.cuadra());
    QVERIFY(!c.cerrable());
    // Delivered 1-20; 21-45 and 61-70 wait, confirmed 61 days ago.
    Conciliacion d = c;
    d.entregas.push_back({1, kSerie, {1, 20}, "2 talonarios", "Juan", "2026-03-01", {}});
    for (EventoLibro& e : eventos)
        e.momento = QStringLiteral("2026-01-01T10:00:00.000Z");
    AnotarSinRetirar(d, eventos, QDate(2026, 3, 3));
    QCOMPARE(d.sinRetirar.texto(), QStringLiteral("21-45, 61-70"));
    QCOMPARE(d.diasSinRetirar, 61);
    QVERIFY2(TextoConciliacion(d).contains(u"Aviso: 35 números impresos sin retirar hace 61 días"),
             qPrintable(TextoConciliacion(d)));
    AnotarSinRetirar(d, eventos, QDate(2026, 2, 28));
    QVERIFY(!TextoConciliacion(d).contains(u"Aviso"));
    const QString csv = CsvConciliacion(c);
    QVERIFY2(csv.contains(u"Faltantes,51-60,10\n"), qPrintable(csv));
    QVERIFY2(csv.contains(u"Duplicados,38-40,3\n"), qPrintable(csv));
}

// What a scan read back: read right, or otherwise until read right again,
// reprinted or voided; an undecided mismatch keeps the series from closing.
void TestLibro::verificacion() {
    const std::vector<ReservaLibro> reservas{{1, kSerie, {1, 20}, "T1", "PC-1", "impresa", {}}};
    const std::vector<EventoLibro> eventos{
        Evento(TipoEvento::Confirmado, {1, 20}),    Evento(TipoEvento::Verificado, {1, 10}),
        Evento(TipoEvento::Discrepancia, {11, 13}), Evento(TipoEvento::Verificado, {12, 12}),
        Evento(TipoEvento::Reimpreso, {13, 13}),    Evento(TipoEvento::Discrepancia, {15, 15})};
    const Conciliacion c = Conciliar(kSerie, {1, 20}, 21, reservas, eventos);
    QCOMPARE(c.verificados.texto(), QStringLiteral("1-10, 12"));
    QCOMPARE(c.discrepancias.texto(), QStringLiteral("11, 15"));
    QVERIFY(c.cuadra());
    QVERIFY(!c.cerrable());
    QVERIFY2(CsvConciliacion(c).contains(u"Discrepancias sin resolver,\"11, 15\",2\n"),
             qPrintable(CsvConciliacion(c)));
    std::vector<EventoLibro> decididos = eventos;
    decididos.push_back(Evento(TipoEvento::Verificado, {11, 11}));
    decididos.push_back(Evento(TipoEvento::Anulado, {15, 15}));
    QVERIFY(Conciliar(kSerie, {1, 20}, 21, reservas, decididos).discrepancias.vacio());
}

void TestLibro::reservar_data() {
    QTest::addColumn<QString>("motor");
    QTest::addColumn<qint64>("cantidad");
    QTest::addColumn<qint64>("lo"); // explicit numbers when cantidad is 0
    QTest::addColumn<qint64>("hi");
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QString>("esperado"); // the range granted, or a piece of the refusal
    QTest::addColumn<qint64>("siguiente"); // the watermark after
    const QDate hoy(2026, 6, 1);
    for (const char* m : {"sqlite", "postgres"}) {
        const auto fila = [m](const char* caso) -> QTestData& {
            return QTest::addRow("%s: %s", m, caso);
        };
        fila("desde la marca") << m << 5LL << 0LL << 0LL << hoy << "11-15" << 16LL;
        fila("números libres") << m << 0LL << 50LL << 60LL << hoy << "50-60" << 61LL;
        fila("solapa otra tirada")
            << m << 0LL << 5LL << 12LL << hoy << "tirada T1 (puesto PC-1" << 11LL;
        fila("más allá del rango") << m << 0LL << 95LL << 105LL << hoy << "fuera del rango" << 11LL;
        fila("más de los que quedan") << m << 95LL << 0LL << 0LL << hoy << "Quedan sólo 90" << 11LL;
        fila("una cantidad enorme") << m << std::numeric_limits<qint64>::max() << 0LL << 0LL << hoy
                                    << "Quedan sólo 90" << 11LL;
        fila("rango invertido") << m << 0LL << 20LL << 15LL << hoy << "invertido" << 11LL;
        fila("autorización vencida")
            << m << 1LL << 0LL << 0LL << QDate(2027, 1, 1) << "venció" << 11LL;
    }
}

void TestLibro::reservar() {
    QFETCH(QString, motor);
    QFETCH(qint64, cantidad);
    QFETCH(qint64, lo);
    QFETCH(qint64, hi);
    QFETCH(QDate, hoy);
    QFETCH(QString, esperado);
    Almacen almacen(motor);
    ABRIR(almacen, libro);
    Preparar(*libro);
    PedidoReserva p{kSerie, cantidad, {}, QStringLiteral("T2"), QStringLiteral("PC-2")};
    if (cantidad == 0)
        p.numeros = Rango{lo, hi};
    p.hoy = hoy;
    QString error;
    const auto r = libro->reservar(p, error);
    if (r)
        QCOMPARE(ConjuntoRangos{r->numeros}.texto(), esperado);
    else
        QVERIFY2(error.contains(esperado), qPrintable(error));
    // A refusal leaves the ledger as it was.
    QCOMPARE(libro->reservas().size(), r ? 2u : 1u);
    QTEST(libro->serie(kSerie)->siguiente, "siguiente");
}

// A faulty client writing straight into the table cannot overlap either.
void TestLibro::intrusoSolapado() {
    QFETCH(QString, motor);
    Almacen almacen(motor);
    ABRIR(almacen, libro);
    Preparar(*libro);
    {
        QSqlQuery q(almacen.crudo());
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO reserva(serie, lo, hi, tirada, puesto, "
                                       "reservada) VALUES ('%1', 10, 20, 'X', 'PC-9', 'hoy')")
                            .arg(kSerie)));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO reserva(serie, lo, hi, tirada, puesto, "
                                      "reservada) VALUES ('%1', 11, 20, 'X', 'PC-9', 'hoy')")
                           .arg(kSerie)));
        QVERIFY(!q.exec(QStringLiteral("UPDATE reserva SET hi = 12 WHERE tirada = 'T1'")));
    }
    Almacen::cerrarCrudo();
    QCOMPARE(libro->reservas().size(), 2u);
}

// A cancel hands back only the tail the printer never took; numbers
// reserved after it stay aside for a resume or a void.
void TestLibro::liberar() {
    QFETCH(QString, motor);
    Almacen almacen(motor);
    ABRIR(almacen, libro);
    Preparar(*libro);
    QString error;
    const qint64 t1 = libro->reservas()[0].id;
    QVERIFY2(libro->liberar(t1, 7, error), qPrintable(error));
    QCOMPARE(libro->serie(kSerie)->siguiente, 7);
    PedidoReserva p{kSerie, 4, {}, QStringLiteral("T2"), QStringLiteral("PC-2")};
    p.hoy = QDate(2026, 6, 1);
    QCOMPARE(ConjuntoRangos{libro->reservar(p, error)->numeros}.texto(), QStringLiteral("7-10"));
    p.tirada = QStringLiteral("T3");
    QVERIFY(libro->reservar(p, error));
    QVERIFY2(libro->liberar(libro->reservas()[1].id, 9, error), qPrintable(error));
    QCOMPARE(libro->serie(kSerie)->siguiente, 15);
    const auto rs = libro->reservas();
    QCOMPARE(rs.size(), 4u);
    QCOMPARE(rs[2].estado, QStringLiteral("liberada"));
    QCOMPARE(ConjuntoRangos{rs[2].numeros}.texto(), QStringLiteral("9-10"));
}

void TestLibro::sello_data() {
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("alteracion");
    QTest::addColumn<int>("rotoEn"); // the event where the chain breaks, 0: whole
    for (const char* m : {"sqlite", "postgres"}) {
        QTest::addRow("%s: intacto", m) << m << "" << 0;
        QTest::addRow("%s: editado", m) << m << "UPDATE evento SET hi = 9 WHERE id = 2" << 2;
        QTest::addRow("%s: borrado", m) << m << "DELETE FROM evento WHERE id = 2" << 3;
        QTest::addRow("%s: resellado", m)
            << m << "UPDATE evento SET motivo = 'otro', sello = 'x' WHERE id = 3" << 3;
    }
}

// The seal finds an edited or deleted event, even when done past the
// triggers that refuse it.
void TestLibro::sello() {
    QFETCH(QString, motor);
    QFETCH(QString, alteracion);
    QFETCH(int, rotoEn);
    Almacen almacen(motor);
    {
        ABRIR(almacen, libro);
        Preparar(*libro);
        QString error;
        for (const auto& e :
             {Evento(TipoEvento::Confirmado, {1, 5}), Evento(TipoEvento::Confirmado, {6, 10}),
              Evento(TipoEvento::Anulado, {11, 12})}) {
            const auto anotado = libro->anotar(e, error);
            QVERIFY2(anotado, qPrintable(error));
        }
        QVERIFY(libro->verificarSello().integra);
        QCOMPARE(libro->verificarSello().eventos, 3);
    }
    if (!alteracion.isEmpty()) {
        QSqlQuery q(almacen.crudo());
        QVERIFY(!q.exec(alteracion)); // the triggers refuse it
        QVERIFY(q.exec(motor == u"sqlite" ? "DROP TRIGGER evento_sin_cambios"
                                          : "ALTER TABLE evento DISABLE TRIGGER USER"));
        QVERIFY(motor != u"sqlite" || q.exec("DROP TRIGGER evento_sin_borrado"));
        QVERIFY2(q.exec(alteracion), qPrintable(q.lastError().text()));
    }
    Almacen::cerrarCrudo();
    QString error;
    auto libro = Libro::Abrir(*almacen.conexion(), error);
    QVERIFY2(libro, qPrintable(error));
    const VerificacionSello v = libro->verificarSello();
    QCOMPARE(v.integra, rotoEn == 0);
    QCOMPARE(v.rotoEn, rotoEn);
    QVERIFY(v.integra == v.motivo.isEmpty());
}

// Printing numbers of another run, or outside the series, is refused.
void TestLibro::eventoAjeno() {
    QFETCH(QString, motor);
    Almacen almacen(motor);
    ABRIR(almacen, libro);
    Preparar(*libro);
    QString error;
    QVERIFY(!libro->anotar(Evento(TipoEvento::Confirmado, {8, 12}), error));
    QVERIFY2(error.contains(u"11-12") && error.contains(u"T1"), qPrintable(error));
    QVERIFY(!libro->anotar(Evento(TipoEvento::Anulado, {99, 101}), error));
    QVERIFY2(error.contains(u"fuera del rango"), qPrintable(error));
    QVERIFY(!libro->anotar(Evento(TipoEvento::Anulado, {9, 3}), error));
    QVERIFY2(error.contains(u"invertido"), qPrintable(error));
    QCOMPARE(libro->eventos().size(), 0u);
}

void TestLibro::esquemaNuevo() {
    QFETCH(QString, motor);
    Almacen almacen(motor);
    {
        ABRIR(almacen, libro);
        Preparar(*libro);
    }
    {
        QSqlQuery q(almacen.crudo());
        QVERIFY(q.exec("UPDATE version SET numero = 99"));
    }
    Almacen::cerrarCrudo();
    QString error;
    QVERIFY(!Libro::Abrir(*almacen.conexion(), error));
    QVERIFY2(error.contains(u"versión más nueva") && error.contains(u"99"), qPrintable(error));
    {
        QSqlQuery q(almacen.crudo());
        QVERIFY(q.exec("SELECT COUNT(*) FROM reserva") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    Almacen::cerrarCrudo();
}

// A ledger file the user may only read: lists work, a reservation is
// refused in Spanish and the file stays as it was. Root writes any file, so
// as root the second program runs as "nobody".
void TestLibro::soloLectura() {
    Almacen almacen(QStringLiteral("sqlite"));
    {
        ABRIR(almacen, libro);
        Preparar(*libro);
    }
    const QByteArray antes = [&] {
        QFile f(almacen.ruta());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QFile(almacen.ruta()).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile(QFileInfo(almacen.ruta()).absolutePath())
        .setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                        QFile::ReadOther | QFile::ExeOther);
    QProcess p;
    QStringList args{almacen.ruta(), kSerie, "1", "PC-3"};
    if (geteuid() == 0)
        p.start("runuser", QStringList{"-u", "nobody", "--", VELQUIRA_AYUDANTE} + args);
    else
        p.start(VELQUIRA_AYUDANTE, args);
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains(u"sólo lectura"), qPrintable(err));
    QFile f(almacen.ruta());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
}

// Two workstations reserving from one series at once, 1,000 times between them:
// every number handed out once, none skipped.
void TestLibro::dosPuestos() {
    QFETCH(QString, motor);
    Almacen almacen(motor);
    {
        ABRIR(almacen, libro);
        QString error;
        QVERIFY(libro->nuevaSerie({kSerie, {1, 1000000}, 1, {}, 0}, error));
    }
    std::array<QProcess, 2> puestos;
    for (int i = 0; i < 2; ++i)
        puestos[i].start(VELQUIRA_AYUDANTE,
                         {almacen.textoConexion(), kSerie, "500", QStringLiteral("PC-%1").arg(i)});
    std::vector<Rango> rangos;
    for (QProcess& p : puestos) {
        QVERIFY(p.waitForFinished(240000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        for (const QByteArray& linea : p.readAllStandardOutput().split('\n'))
            if (!linea.isEmpty())
                rangos.push_back(
                    {linea.split(' ')[0].toLongLong(), linea.split(' ')[1].toLongLong()});
    }
    QCOMPARE(rangos.size(), 1000u);
    QCOMPARE(Repetidos(rangos).cantidad(), 0);
    ConjuntoRangos todos;
    for (const Rango& r : rangos)
        todos.agregar(r);
    QCOMPARE(todos.rangos().size(), 1u);
    QCOMPARE(todos.rangos()[0].lo, 1);
    QString error;
    auto libro = Libro::Abrir(*almacen.conexion(), error);
    QCOMPARE(libro->serie(kSerie)->siguiente, todos.rangos()[0].hi + 1);
    QCOMPARE(libro->reservas().size(), 1000u);
}

// A run's numbers are reserved whole or not at all; a resumed run takes
// over what its first run still holds; a cancel gives back what was never
// printed, the series' tail to the watermark.
void TestLibro::reservarTirada() {
    QFETCH(QString, motor);
    Almacen almacen(motor);
    ABRIR(almacen, libro);
    Preparar(*libro); // T1 holds 1-10
    QString error;
    PedidoReserva p{kSerie, 0, {}, QStringLiteral("T2"), QStringLiteral("PC-2")};
    p.hoy = QDate(2026, 6, 1);
    QVERIFY2(libro->reservarTirada(p, {{11, 20}, {51, 60}}, {}, error), qPrintable(error));
    QCOMPARE(libro->serie(kSerie)->siguiente, 61);
    // One range free, one held by T2: nothing is reserved.
    p.tirada = QStringLiteral("T3");
    QVERIFY(!libro->reservarTirada(p, {{30, 40}, {60, 62}}, {}, error));
    QVERIFY2(error.contains(u"ya los reservó la tirada T2"), qPrintable(error));
    QCOMPARE(libro->reservas().size(), 3u);
    QCOMPARE(libro->serie(kSerie)->siguiente, 61);
    // Past its validity no run reserves, not even a resumed one.
    p.hoy = QDate(2027, 1, 1);
    QVERIFY(!libro->reservarTirada(p, {{30, 40}}, {}, error));
    QVERIFY2(error.contains(u"venció"), qPrintable(error));
    p.hoy = QDate(2026, 6, 1);

    // T2 printed 11-15 and 51-55: the rest goes back.
    QVERIFY2(libro->liberarTirada(QStringLiteral("T2"), {{16, 20}, {56, 60}}, error),
             qPrintable(error));
    QCOMPARE(libro->serie(kSerie)->siguiente, 56);
    // T4 goes on with T2: 16-20 pass to it, 56-60 are reserved anew.
    p.tirada = QStringLiteral("T4");
    p.puesto = QStringLiteral("PC-4");
    const auto r = libro->reservarTirada(p, {{16, 20}, {56, 60}}, QStringLiteral("T2"), error);
    QVERIFY2(r, qPrintable(error));
    QCOMPARE(libro->serie(kSerie)->siguiente, 61);
    QMap<QString, ConjuntoRangos> porTirada;
    for (const ReservaLibro& q : libro->reservas()) {
        porTirada[q.tirada].agregar(q.numeros);
        if (q.tirada == u"T4")
            QCOMPARE(q.estado, QStringLiteral("reservada"));
    }
    QCOMPARE(porTirada[QStringLiteral("T2")].texto(), QStringLiteral("11-15, 51-55"));
    QCOMPARE(porTirada[QStringLiteral("T4")].texto(), QStringLiteral("16-20, 56-60"));
    // Another run cannot take what a resume holds.
    p.tirada = QStringLiteral("T5");
    QVERIFY(!libro->reservarTirada(p, {{18, 18}}, QStringLiteral("T2"), error));
    QVERIFY2(error.contains(u"T4"), qPrintable(error));
}

namespace {
// A job of two number boxes on ten sheets: 11-20 and 51-60.
std::vector<Cuadro> DosCuadros() {
    std::vector<Cuadro> cuadros;
    for (int inicio : {11, 51}) {
        Cuadro c;
        c.EnUso = true;
        c.Cifras = 4;
        c.Inicio = inicio;
        c.Fin = inicio + 9;
        c.Salto = 1;
        c.FontName = QStringLiteral("DejaVu Sans");
        c.FontSize = 12;
        c.PosX = 1000;
        c.PosY = inicio * 100;
        cuadros.push_back(c);
    }
    return cuadros;
}

// Series 1-100 with nothing reserved.
void SerieDeCien(Libro& libro) {
    QString error;
    QVERIFY2(libro.nuevaSerie({kSerie, {1, 100}, 1, {}, 0}, error), qPrintable(error));
}

// A run's numbers kept in `libro` by workstation `puesto`, as a run does.
struct Corredor {
    Corredor(Libro& libro, const std::vector<Cuadro>& cuadros,
             const QString& puesto = QStringLiteral("PC-1"))
        : sql(libro, puesto, QStringLiteral("JP")), n(sql, cuadros, Tirada{}) {}
    LibroTiradaSql sql;
    NumerosCorrida n;
};

RegistroTirada Corrida(const QString& id, qint32 desde, qint32 hasta, qint32 hechas,
                       const QString& reanudaDe = {}, const QString& reimprime = {}) {
    RegistroTirada r;
    r.id = id;
    r.desde = desde;
    r.hasta = hasta;
    r.enviadas = r.confirmadas = hechas;
    r.reanudaDe = reanudaDe;
    r.reimprime = reimprime;
    return r;
}

// What the ledger's events say was put on paper, by kind.
QMap<TipoEvento, ConjuntoRangos> Eventos(Libro& libro) {
    QMap<TipoEvento, ConjuntoRangos> m;
    for (const EventoLibro& e : libro.eventos(kSerie))
        m[e.tipo].agregar(e.numeros);
    return m;
}
} // namespace

// A run noted as it goes: what the printer confirmed is printed, the rest
// handed back; its resume prints the rest, a reprint only numbers printed
// before; at the end every number is printed once.
void TestLibro::corridaSeLibera() {
    QFETCH(QString, motor);
    Almacen almacen(motor);
    ABRIR(almacen, libro);
    QString error;
    SerieDeCien(*libro);
    const std::vector<Cuadro> cuadros = DosCuadros();
    {
        // Sheets 1-4 of 10 confirmed when the run was cancelled.
        Corredor c(*libro, cuadros);
        NumerosCorrida& n = c.n;
        RegistroTirada r = Corrida(QStringLiteral("T1"), 1, 10, 0);
        BIEN(n.reservar(r, kSerie));
        r.confirmadas = r.enviadas = 4;
        BIEN(n.anotar(r, false));
        BIEN(n.terminar(r, false));
    }
    QCOMPARE(Eventos(*libro)[TipoEvento::Confirmado].texto(), QStringLiteral("11-14, 51-54"));
    QCOMPARE(libro->serie(kSerie)->siguiente, 55);
    {
        // A reprint of numbers never printed is refused.
        Corredor c(*libro, cuadros, QStringLiteral("PC-1"));
        NumerosCorrida& n = c.n;
        const auto negada = n.reservar(Corrida("R1", 4, 5, 0, {}, "14-15"), kSerie);
        QVERIFY(negada && negada->contains(u"Los números 15, 55 de la serie"));
    }
    {
        // The resume prints sheets 5-10; killed before its first part, it
        // is resumed again.
        Corredor c(*libro, cuadros, QStringLiteral("PC-2"));
        NumerosCorrida& n = c.n;
        BIEN(n.reservar(Corrida(QStringLiteral("T2"), 5, 10, 0, "T1"), kSerie));
    }
    {
        Corredor c(*libro, cuadros, QStringLiteral("PC-2"));
        NumerosCorrida& n = c.n;
        const RegistroTirada r = Corrida(QStringLiteral("T3"), 5, 10, 6, "T2");
        BIEN(n.reservar(r, kSerie));
        BIEN(n.terminar(r, false));
    }
    {
        Corredor c(*libro, cuadros, QStringLiteral("PC-1"));
        NumerosCorrida& n = c.n;
        const RegistroTirada r = Corrida(QStringLiteral("R2"), 2, 3, 2, {}, "12-13");
        BIEN(n.reservar(r, kSerie));
        BIEN(n.terminar(r, false));
    }
    QCOMPARE(Eventos(*libro)[TipoEvento::Reimpreso].texto(), QStringLiteral("12-13, 52-53"));
    const auto c = libro->conciliar(kSerie, error);
    QVERIFY2(c, qPrintable(error));
    QCOMPARE(c->impresos.texto(), QStringLiteral("11-20, 51-60"));
    QCOMPARE(c->dobles.texto(), QStringLiteral("—"));
    QCOMPARE(c->pendientes.texto(), QStringLiteral("—"));
    // Sheets 1-4 and 5-10, and the two reprinted: each sheet once, whatever
    // the ranges its boxes were noted in.
    QCOMPARE(c->hojas, 12);
    // The runs asked for these very numbers: those below them were never reserved.
    QCOMPARE(c->faltantes.texto(), QStringLiteral("1-10, 21-50"));
}

// A run in reverse order prints its last sheets first: those are what the
// printer confirmed, and the first sheets what goes back.
void TestLibro::corridaInversa() {
    Almacen almacen(QStringLiteral("sqlite"));
    ABRIR(almacen, libro);
    SerieDeCien(*libro);
    const std::vector<Cuadro> cuadros = DosCuadros();
    {
        Corredor c(*libro, cuadros);
        RegistroTirada r = Corrida(QStringLiteral("T1"), 1, 10, 0);
        r.inverso = true;
        BIEN(c.n.reservar(r, kSerie));
        r.confirmadas = r.enviadas = 3;
        BIEN(c.n.terminar(r, false));
    }
    QString error;
    const auto k = libro->conciliar(kSerie, error);
    QVERIFY2(k, qPrintable(error));
    QCOMPARE(k->impresos.texto(), QStringLiteral("18-20, 58-60"));
    QCOMPARE(k->hojas, 3);
    ConjuntoRangos liberados;
    for (const ReservaLibro& q : libro->reservas(kSerie))
        if (q.estado == u"liberada")
            liberados.agregar(q.numeros);
    QCOMPARE(liberados.texto(), QStringLiteral("11-17, 51-57"));
}

// A run killed after the printer confirmed more than the ledger heard:
// its resume notes those sheets as the killed run's before taking the rest
// over, and at the end every number is printed once.
void TestLibro::corridaMatada() {
    QFETCH(QString, motor);
    Almacen almacen(motor);
    ABRIR(almacen, libro);
    QString error;
    SerieDeCien(*libro);
    const std::vector<Cuadro> cuadros = DosCuadros();
    RegistroTirada matada = Corrida(QStringLiteral("T1"), 1, 10, 0);
    {
        Corredor c(*libro, cuadros, QStringLiteral("PC-1"));
        NumerosCorrida& n = c.n;
        BIEN(n.reservar(matada, kSerie));
        matada.confirmadas = matada.enviadas = 4;
        BIEN(n.anotar(matada, false));
    } // killed: no end; CUPS says 6 sheets were printed
    matada.confirmadas = matada.enviadas = 6;
    {
        Corredor c(*libro, cuadros, QStringLiteral("PC-1"));
        NumerosCorrida& n = c.n;
        const RegistroTirada r = Corrida(QStringLiteral("T2"), 7, 10, 4, "T1");
        BIEN(n.reservar(r, kSerie, &matada));
        BIEN(n.terminar(r, false));
    }
    const auto c = libro->conciliar(kSerie, error);
    QVERIFY2(c, qPrintable(error));
    QCOMPARE(c->impresos.texto(), QStringLiteral("11-20, 51-60"));
    QCOMPARE(c->dobles.texto(), QStringLiteral("—"));
    QCOMPARE(c->pendientes.texto(), QStringLiteral("—"));
    QCOMPARE(c->fueraDeReserva.texto(), QStringLiteral("—"));
    ConjuntoRangos alContinuar;
    for (const EventoLibro& e : libro->eventos(kSerie))
        if (e.tirada == u"T1" && e.motivo.contains(u"al continuar"))
            alContinuar.agregar(e.numeros);
    QCOMPARE(alContinuar.texto(), QStringLiteral("15-16, 55-56"));
}

namespace {
struct Salida {
    int codigo = -1;
    QString texto;
    QString errores;
};

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `subcomando`: "registro" unless the arguments begin with another command.
Salida Cli(const QString& registro, const QStringList& args,
           const QStringList& subcomando = {QStringLiteral("registro")},
           const QProcessEnvironment& mas = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELQUIRA_REGISTRO", registro);
    for (const QString& k : mas.keys())
        env.insert(k, mas.value(k));
    // Never the user's own settings.
    static QTemporaryDir ajustes;
    env.insert("VELQUIRA_AJUSTES", ajustes.path());
    p.setProcessEnvironment(env);
    p.start(VELQUIRA_CLI, subcomando + args);
    if (!p.waitForFinished(60000))
        return {};
    // A program killed or crashed says -1, never an exit code of its own.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

// The batch tool's run of a job bound to a ledger series: its numbers
// reserved and noted; the same numbers again, a series the ledger lacks or a
// ledger it cannot reach print nothing.
void TestLibro::corridaLigada() {
    QFETCH(QString, motor);
    Almacen almacen(motor);
    {
        ABRIR(almacen, libro);
        QString error;
        QVERIFY(libro->nuevaSerie({kSerie, {1, 100}, 1, {}, 0}, error));
    }
    QTemporaryDir dir;
    const auto trabajo = [&](const QString& serie) {
        Estado e;
        e.Trabajo.HName = QStringLiteral("A4");
        e.Trabajo.HAncho = 11906;
        e.Trabajo.HAlto = 16838;
        e.Cuadros = DosCuadros();
        e.SerieLibro = serie;
        const QString ruta = dir.filePath(
            (serie.isEmpty() ? QStringLiteral("suelto") : serie.left(8)) + QStringLiteral(".zulx"));
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(SerializarZulx(e)) <= 0)
            qWarning() << "no se escribió" << ruta;
        return ruta;
    };
    const QString ligado = trabajo(kSerie);
    const QJsonObject escrito = QJsonDocument::fromJson(Leer(ligado)).object();
    QCOMPARE(escrito["version"].toInt(), 4);
    QCOMPARE(escrito["libro"].toObject()["serie"].toString(), kSerie);
    const auto pdf = [&](const QString& job, const QString& salida, QStringList mas = {}) {
        return Cli(almacen.textoConexion(), QStringList{"pdf", job, dir.filePath(salida)} + mas,
                   {});
    };
    Salida s = pdf(ligado, "a.pdf");
    QVERIFY2(s.codigo == 0, qPrintable(s.errores));
    {
        ABRIR(almacen, libro);
        QCOMPARE(Eventos(*libro)[TipoEvento::Enviado].texto(), QStringLiteral("11-20, 51-60"));
        QCOMPARE(libro->serie(kSerie)->siguiente, 61);
    }
    s = pdf(ligado, "b.pdf");
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.errores.contains(u"ya los reservó la tirada"), qPrintable(s.errores));
    QVERIFY(!QFile::exists(dir.filePath("b.pdf")));
    // A test sheet holds no numbers: it prints.
    s = pdf(ligado, "prueba.pdf", {"--prueba"});
    QVERIFY2(s.codigo == 0, qPrintable(s.errores));
    // ligar binds a job to a series the ledger has, and frees it.
    const QString suelto = trabajo(QString());
    const auto ligar = [&](const QStringList& args) {
        return Cli(almacen.textoConexion(), QStringList{"ligar", suelto} + args, {});
    };
    QCOMPARE(ligar({}).codigo, 2);
    s = ligar({"--serie", "otra"});
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.errores.contains(u"La serie otra no está en el registro"), qPrintable(s.errores));
    QCOMPARE(ligar({"--serie", kSerie}).codigo, 0);
    QCOMPARE(QJsonDocument::fromJson(Leer(suelto)).object()["libro"].toObject()["serie"].toString(),
             kSerie);
    QCOMPARE(ligar({"--sin-serie"}).codigo, 0);
    QVERIFY(!QJsonDocument::fromJson(Leer(suelto)).object().contains("libro"));
    s = pdf(trabajo(QStringLiteral("no-existe")), "c.pdf");
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.errores.contains(u"no está en el registro de numeración"), qPrintable(s.errores));
    QVERIFY(!QFile::exists(dir.filePath("c.pdf")));
    s = Cli(QStringLiteral("host=/nonexistent dbname=nada"), {"pdf", ligado, dir.filePath("d.pdf")},
            {});
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.errores.contains(u"no se puede abrir"), qPrintable(s.errores));
    QVERIFY(!QFile::exists(dir.filePath("d.pdf")));
}

// A bound run on the test printer, killed as CUPS has its second part and
// the log does not know it yet; --continuar brings the ledger up to what
// the printer printed and prints the rest: every number printed once.
void TestLibro::matarYContinuar() {
    const QString cola = qEnvironmentVariable("VELQUIRA_COLA");
    if (cola.isEmpty())
        QSKIP("VELQUIRA_COLA vacía: sin la cola de prueba de CUPS (test.sh la crea)");
    Almacen almacen(QStringLiteral("sqlite"));
    {
        ABRIR(almacen, libro);
        SerieDeCien(*libro);
        QString error;
        QVERIFY(libro->nuevaSerie({QStringLiteral("S2"), {1, 1000}, 1, {}, 0}, error));
    }
    QTemporaryDir dir;
    Estado e;
    e.Trabajo.HName = QStringLiteral("A4");
    e.Trabajo.HAncho = 11906;
    e.Trabajo.HAlto = 16838;
    e.Cuadros = DosCuadros();
    e.Cuadros[0].Inicio = 1;
    e.Cuadros[0].Fin = 250;
    e.Cuadros.resize(1);
    e.SerieLibro = QStringLiteral("S2");
    const QString trabajo = dir.filePath(QStringLiteral("matar.zulx"));
    {
        QFile f(trabajo);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(SerializarZulx(e)) > 0);
    }
    QProcessEnvironment env;
    env.insert("VELQUIRA_TIRADAS", dir.filePath(QStringLiteral("tiradas")));
    QProcessEnvironment matar = env;
    matar.insert("VELQUIRA_PRUEBA_MATAR_TRAS_PARTE", "2");
    Salida s = Cli(almacen.textoConexion(), {"imprimir", trabajo, "--impresora", cola}, {}, matar);
    QCOMPARE(s.codigo, -1); // killed
    // The printer prints what CUPS holds: the part the log never heard of.
    for (int i = 0; i < 1500 && !externos::TrabajosEnCola(cola).isEmpty(); ++i)
        QTest::qWait(20);
    s = Cli(almacen.textoConexion(), {"imprimir", trabajo, "--continuar"}, {}, env);
    QVERIFY2(s.codigo == 0, qPrintable(s.errores));
    ABRIR(almacen, libro);
    QString error;
    const auto c = libro->conciliar(QStringLiteral("S2"), error);
    QVERIFY2(c, qPrintable(error));
    QCOMPARE(c->impresos.texto(), QStringLiteral("1-250"));
    QCOMPARE(c->dobles.texto(), QStringLiteral("—"));
    QCOMPARE(c->pendientes.texto(), QStringLiteral("—"));
    // The second part, which the killed run never logged, was noted as its
    // own when the run went on.
    ConjuntoRangos alContinuar;
    for (const EventoLibro& ev : libro->eventos(QStringLiteral("S2")))
        if (ev.motivo.contains(u"al continuar"))
            alContinuar.agregar(ev.numeros);
    QVERIFY2(!alContinuar.comun({{101, 200}}).vacio(), qPrintable(alContinuar.texto()));
}

// The shared database goes away mid-run: what the printer confirms meanwhile
// is refused, and noted once it is back; a run that ends without it leaves
// what it owes on the workstation, noted at the next opening, where a write
// whose answer was lost (it did reach the ledger) is not noted twice.
void TestLibro::registroPerdido() {
    Almacen almacen(QStringLiteral("postgresql"));
    QTemporaryDir datos;
    const base_prueba::SinVariable sinRegistro("VELQUIRA_REGISTRO"); // the ledger named here
    {
        ABRIR(almacen, libro);
        SerieDeCien(*libro);
    }
    const std::vector<Cuadro> cuadros = DosCuadros();
    QString error;
    auto sql = LibroTiradaSql::Abrir(almacen.textoConexion(), datos.path(), error);
    QVERIFY2(sql, qPrintable(error));
    NumerosCorrida n(*sql, cuadros, Tirada{});
    RegistroTirada r = Corrida(QStringLiteral("T1"), 1, 10, 0);
    BIEN(n.reservar(r, kSerie));
    r.confirmadas = r.enviadas = 3;
    BIEN(n.anotar(r, false));

    almacen.cortar(true);
    r.confirmadas = r.enviadas = 6;
    QVERIFY(n.anotar(r, false));
    almacen.cortar(false);
    QTest::qWait(LibroTiradaSql::kReintento + 100); // the next try
    r.confirmadas = r.enviadas = 8;
    BIEN(n.anotar(r, false));

    almacen.cortar(true);
    r.enviadas = 10;
    const auto negada = n.terminar(r, false);
    QVERIFY(negada);
    QVERIFY2(negada->contains(u"quedó guardado en este puesto"), qPrintable(*negada));
    const auto conexion = ConexionElegida(almacen.textoConexion(), datos.path(), error);
    QCOMPARE(Pendientes(datos.path(), conexion->descripcion()).size(), 1);
    sql.reset();
    almacen.cortar(false);
    {
        // The sends of sheet 9 reached the ledger though their answer was lost.
        ABRIR(almacen, libro);
        EventoLibro e = Evento(TipoEvento::Enviado, {19, 19});
        QVERIFY2(libro->anotar(e, error), qPrintable(error));
    }
    auto libro = Libro::AbrirElegido(almacen.textoConexion(), datos.path(), error);
    QVERIFY2(libro, qPrintable(error));
    QCOMPARE(libro->alDia().size(), 1);
    QVERIFY2(libro->alDia()[0].startsWith(u"Se anotó en el registro de numeración lo que faltaba "
                                          u"de la tirada T1"),
             qPrintable(libro->alDia().join('\n')));
    QVERIFY(Pendientes(datos.path(), libro->conexion().descripcion()).empty());
    const auto m = Eventos(*libro);
    QCOMPARE(m[TipoEvento::Confirmado].texto(), QStringLiteral("11-18, 51-58"));
    QCOMPARE(m[TipoEvento::Enviado].texto(), QStringLiteral("19-20, 59-60"));
    const auto c = libro->conciliar(kSerie, error);
    QVERIFY2(c, qPrintable(error));
    QCOMPARE(c->dobles.texto(), QStringLiteral("—"));
    // Opened again, nothing is left to note.
    QVERIFY(Libro::AbrirElegido(almacen.textoConexion(), datos.path(), error)->alDia().isEmpty());
}

// A period's activity: the events of its days, both ends included, by the
// local day of each; deliveries by the day they were collected.
void TestLibro::actividad_data() {
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QString>("impresos");
    QTest::addColumn<QString>("anulados");
    QTest::addColumn<QString>("reimpresos");
    QTest::addColumn<qint64>("hojas");
    QTest::addColumn<int>("entregas");
    QTest::newRow("marzo") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << "1-10"
                           << "5"
                           << "—" << qint64(10) << 1;
    QTest::newRow("abril") << QDate(2026, 4, 1) << QDate(2026, 4, 30) << "3"
                           << "—"
                           << "3" << qint64(1) << 0;
    QTest::newRow("un día, el último") << QDate(2026, 3, 15) << QDate(2026, 3, 15) << "—"
                                       << "5"
                                       << "—" << qint64(0) << 0;
    QTest::newRow("antes de todo") << QDate(2025, 1, 1) << QDate(2026, 2, 28) << "—"
                                   << "—"
                                   << "—" << qint64(0) << 0;
}

void TestLibro::actividad() {
    const auto momento = [](int mes, int dia) {
        return QDateTime(QDate(2026, mes, dia), QTime(12, 0)).toUTC().toString(Qt::ISODateWithMs);
    };
    EventoLibro impreso = Evento(TipoEvento::Confirmado, {1, 10});
    impreso.momento = momento(3, 1);
    EventoLibro anulado = Evento(TipoEvento::Anulado, {5, 5});
    anulado.momento = momento(3, 15);
    EventoLibro reimpreso = Evento(TipoEvento::Reimpreso, {3, 3}, {});
    reimpreso.motivo = QStringLiteral("reimpresión (tirada R1)");
    reimpreso.momento = momento(4, 2);
    EntregaLibro entrega;
    entrega.numeros = {1, 10};
    entrega.retiradoPor = QStringLiteral("Juan");
    entrega.retirado = QStringLiteral("2026-03-20");
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    const ActividadPeriodo a = Actividad({impreso, anulado, reimpreso}, {entrega}, desde, hasta);
    QTEST(a.impresos.texto(), "impresos");
    QTEST(a.anulados.texto(), "anulados");
    QTEST(a.reimpresos.texto(), "reimpresos");
    QTEST(a.hojas, "hojas");
    QTEST(int(a.entregas.size()), "entregas");
}

// One box numbering sheets 1-10 from `inicio`.
std::vector<Cuadro> UnCuadro(qint64 inicio) {
    std::vector<Cuadro> c = DosCuadros();
    c.resize(1);
    c[0].Inicio = inicio;
    c[0].Fin = inicio + 9;
    return c;
}

// A block reserved in advance for this workstation: with the shared ledger
// away a run prints only from it, and what it printed is noted once the
// ledger is back, under the block's reservation; with the ledger there, a
// run of its numbers takes them from the block.
void TestLibro::bloqueSinConexion() {
    Almacen almacen(QStringLiteral("postgresql"));
    QTemporaryDir datos;
    const base_prueba::SinVariable sinRegistro("VELQUIRA_REGISTRO"); // the ledger named here
    {
        ABRIR(almacen, libro);
        SerieDeCien(*libro);
    }
    QProcessEnvironment env;
    env.insert("VELQUIRA_TIRADAS", datos.path());
    Salida s = Cli(almacen.textoConexion(),
                   {"reservar", "--serie", kSerie, "--cantidad", "40", "--sin-conexion"},
                   {"registro"}, env);
    QVERIFY2(s.codigo == 0, qPrintable(s.errores));
    QVERIFY2(s.texto.startsWith("1-40\tbloque-"), qPrintable(s.texto));
    const QString bloque = s.texto.section(u'\t', 1).trimmed();

    almacen.cortar(true);
    QString error;
    const std::vector<Cuadro> dentro = UnCuadro(11), fuera = UnCuadro(51);
    {
        auto sinRed = AbrirLibroDelPuesto(almacen.textoConexion(), datos.path(), error);
        QVERIFY2(sinRed, qPrintable(error));
        QVERIFY(sinRed->alDia().join(' ').contains(u"no responde"));
        NumerosCorrida n(*sinRed, fuera, Tirada{});
        const auto negada = n.reservar(Corrida(QStringLiteral("T1"), 1, 10, 0), kSerie);
        QVERIFY(negada && negada->contains(u"no están libres en ningún bloque"));
    }
    {
        auto sinRed = AbrirLibroDelPuesto(almacen.textoConexion(), datos.path(), error);
        NumerosCorrida n(*sinRed, dentro, Tirada{});
        RegistroTirada r = Corrida(QStringLiteral("T2"), 1, 10, 0);
        BIEN(n.reservar(r, kSerie));
        r.confirmadas = 6;
        r.enviadas = 8;
        BIEN(n.anotar(r, false));
        // Kept as it goes: a run killed now loses nothing.
        const QString registro =
            ConexionElegida(almacen.textoConexion(), datos.path(), error)->descripcion();
        QCOMPARE(Pendientes(datos.path(), registro).size(), size_t(1));
        QCOMPARE(Pendientes(datos.path(), registro)[0].confirmados.texto(),
                 QStringLiteral("11-16"));
        const auto dicho = n.terminar(r, false);
        QCOMPARE(Pendientes(datos.path(), registro).size(), size_t(1)); // in its place
        QVERIFY(dicho && dicho->contains(u"se anotará cuando el registro vuelva"));
    }
    {
        // Its numbers were taken: the same run again is refused.
        auto sinRed = AbrirLibroDelPuesto(almacen.textoConexion(), datos.path(), error);
        NumerosCorrida n(*sinRed, dentro, Tirada{});
        QVERIFY(n.reservar(Corrida(QStringLiteral("T3"), 1, 10, 0), kSerie));
    }
    almacen.cortar(false);
    auto libro = Libro::AbrirElegido(almacen.textoConexion(), datos.path(), error);
    QVERIFY2(libro, qPrintable(error));
    QCOMPARE(libro->alDia().size(), 1);
    ConjuntoRangos confirmados, enviados;
    for (const EventoLibro& e : libro->eventos(kSerie)) {
        QCOMPARE(e.tirada, bloque);
        (e.tipo == TipoEvento::Confirmado ? confirmados : enviados).agregar(e.numeros);
    }
    QCOMPARE(confirmados.texto(), QStringLiteral("11-16"));
    QCOMPARE(enviados.texto(), QStringLiteral("17-18"));
    {
        // Back, a run of the block's numbers takes them from it.
        auto sql = LibroTiradaSql::Abrir(almacen.textoConexion(), datos.path(), error);
        QVERIFY2(sql, qPrintable(error));
        const std::vector<Cuadro> delBloque = UnCuadro(21);
        NumerosCorrida n(*sql, delBloque, Tirada{});
        BIEN(n.reservar(Corrida(QStringLiteral("T4"), 1, 10, 0), kSerie));
    }
    ConjuntoRangos deT4;
    for (const ReservaLibro& r : libro->reservas(kSerie))
        if (r.tirada == u"T4")
            deT4.agregar(r.numeros);
    QCOMPARE(deT4.texto(), QStringLiteral("21-30"));
    const auto c = libro->conciliar(kSerie, error);
    QVERIFY2(c, qPrintable(error));
    QCOMPARE(c->dobles.texto(), QStringLiteral("—"));
}

// A run of this workstation killed between its reservation and its record
// in the run log holds numbers nobody prints or hands back: the next run of
// them takes them over. Not a run the log knows (it may be resumed), not
// another workstation's, not one that printed, not one still alive in a
// program of another run log, not a block reserved by hand.
void TestLibro::huerfana_data() {
    QTest::addColumn<QString>("puesto");
    QTest::addColumn<bool>("enElLog");
    QTest::addColumn<bool>("imprimio");
    QTest::addColumn<bool>("tomada");
    QTest::newRow("muerta antes del log") << "PC-1" << false << false << true;
    QTest::newRow("en el log") << "PC-1" << true << false << false;
    QTest::newRow("de otro puesto") << "PC-2" << false << false << false;
    QTest::newRow("imprimió") << "PC-1" << false << true << false;
    QTest::newRow("viva, de otro historial") << "PC-1" << false << false << false;
    QTest::newRow("bloque reservado a mano") << "PC-1" << false << false << false;
}

void TestLibro::huerfana() {
    QFETCH(QString, puesto);
    QFETCH(bool, enElLog);
    QFETCH(bool, imprimio);
    QFETCH(bool, tomada);
    Almacen almacen(QStringLiteral("sqlite"));
    ABRIR(almacen, libro);
    SerieDeCien(*libro);
    const std::vector<Cuadro> cuadros = UnCuadro(11);
    // A run still printing in a program that keeps another run log: its
    // reservation is alive though this log does not know it.
    const bool viva = QByteArray(QTest::currentDataTag()).startsWith("viva");
    auto primera = std::make_unique<Corredor>(*libro, cuadros, puesto);
    const bool bloque = QByteArray(QTest::currentDataTag()).startsWith("bloque");
    if (bloque) { // what `registro reservar` keeps: never a dead run's
        QString error;
        PedidoReserva r{kSerie, 0, Rango{11, 20}, QStringLiteral("bloque-PC-1-1"), puesto};
        QVERIFY2(libro->reservar(r, error), qPrintable(error));
    } else {
        RegistroTirada r = Corrida(QStringLiteral("T1"), 1, 10, 0);
        BIEN(primera->n.reservar(r, kSerie));
        if (imprimio) {
            r.confirmadas = r.enviadas = 1;
            BIEN(primera->n.anotar(r, false));
        }
    }
    if (!viva)
        primera.reset(); // killed: nothing handed back
    Corredor c(*libro, cuadros);
    const auto negada = c.n.reservar(Corrida(QStringLiteral("T2"), 1, 10, 0), kSerie, nullptr,
                                     [&](const QString& id) { return enElLog && id == u"T1"; });
    QCOMPARE(!negada, tomada);
    if (negada)
        QVERIFY2(negada->contains(bloque ? u"ya los reservó la tirada bloque-PC-1-1"
                                         : u"ya los reservó la tirada T1"),
                 qPrintable(*negada));
    ConjuntoRangos deT2;
    for (const ReservaLibro& r : libro->reservas(kSerie))
        if (r.tirada == u"T2")
            deT2.agregar(r.numeros);
    QCOMPARE(deT2.texto(), tomada ? QStringLiteral("11-20") : QStringLiteral("—"));
}

// The batch tool's ledger commands, one after another as a shop would run
// them: what each prints and its exit code.
void TestLibro::cli() {
    QFETCH(QString, motor);
    Almacen almacen(motor);
    { ABRIR(almacen, libro); }
    QTemporaryDir dir;
    QFile cai(dir.filePath("cai.pdf"));
    QVERIFY(cai.open(QIODevice::WriteOnly) && cai.write("CAI 12345678901234") > 0);
    cai.close();
    struct Paso {
        QStringList args;
        int codigo;
        QString esperado; // on standard output, or on standard error when it failed
    };
    const QString hoy = QDate::currentDate().toString(Qt::ISODate);
    const QList<Paso> pasos{
        {{"cliente-nuevo", "--nombre", "Ferretería Sur", "--cuit", "20-05536168-2"}, 0, "1\n"},
        {{"cliente-nuevo", "--nombre", "Otro", "--cuit", "20-05536168-3"}, 1, "dígito verificador"},
        {{"autorizacion-nueva", "--cliente", "1", "--tipo", "CAI", "--numero", "12345678901234",
          "--serie", kSerie, "--desde", "1", "--hasta", "1000", "--vence", "2099-12-31",
          "--archivo", cai.fileName()},
         0,
         "1\n"},
        {{"autorizacion-nueva", "--cliente", "1", "--tipo", "CAI", "--numero", "9", "--serie",
          "AR:otra", "--desde", "50", "--hasta", "10"},
         1,
         "invertido"},
        {{"autorizaciones", "--json"},
         0,
         QString::fromLatin1(
             QCryptographicHash::hash("CAI 12345678901234", QCryptographicHash::Sha256).toHex())},
        {{"reservar", "--serie", kSerie, "--cantidad", "100", "--puesto", "PC-1", "--tirada", "T1"},
         0,
         "1-100\tT1"},
        {{"reservar", "--serie", kSerie, "--cantidad", "901"}, 1, "Quedan sólo 900"},
        {{"reservar", "--serie", kSerie}, 2, "--cantidad"},
        {{"anular", "--serie", kSerie, "--numeros", "5-7", "--motivo", "atasco"}, 0, ""},
        {{"anular", "--serie", kSerie, "--numeros", "7-5", "--motivo", "atasco"}, 2, "N ≤ M"},
        {{"verificado", "--serie", kSerie, "--numeros", "8"}, 2, "--motivo"},
        {{"verificado", "--serie", kSerie, "--numeros", "8", "--motivo", "leído a ojo"}, 0, ""},
        {{"estropeado", "--serie", kSerie, "--numeros", "9", "--motivo", "atasco"}, 0, ""},
        {{"confirmado", "--serie", kSerie, "--numeros", "10", "--motivo", "visto"},
         1,
         "no constan como enviados"},
        {{"entrega", "--serie", kSerie, "--numeros", "1-100", "--retira", "Juan Pérez"}, 0, ""},
        {{"conciliacion", "--serie", kSerie, "--csv"},
         0,
         "Reservados sin imprimir,\"1-4, 8-100\",97"},
        {{"conciliacion", "--serie", kSerie, "--json"},
         0,
         "\"sinReservar\": [\n        [\n            101"},
        // A customer's or an authorisation's: each of its series.
        {{"conciliacion", "--cliente", "1", "--csv"},
         0,
         "Reservados sin imprimir,\"1-4, 8-100\",97"},
        {{"conciliacion", "--autorizacion", "1", "--json"}, 0, "[\n    {\n        \"anulados\""},
        {{"conciliacion", "--autorizacion", "9"}, 1, "La autorización 9 no está en el registro"},
        {{"conciliacion", "--cliente", "1", "--serie", kSerie}, 2, "una de las tres"},
        // With a period: what happened in it, beside the whole account.
        {{"conciliacion", "--serie", kSerie, "--desde", hoy, "--hasta", hoy},
         0,
         "Período del " + QDate::currentDate().toString("dd/MM/yyyy")},
        {{"conciliacion", "--serie", kSerie, "--desde", "2020-01-01", "--hasta", "2020-01-31"},
         0,
         "  Anulados en el período\t—\t0\n"},
        {{"conciliacion", "--serie", kSerie, "--desde", "2026-05-01", "--hasta", "2026-04-01"},
         2,
         "antes de empezar"},
        {{"conciliacion", "--serie", kSerie, "--desde", "1/5/2026"}, 2, "AAAA-MM-DD"},
        {{"sello"}, 0, "Cadena íntegra: 4 eventos"},
        {{"series"}, 0, kSerie + "\t1-1000\t101"},
        {{"reservar", "--serie", "no-existe", "--cantidad", "1"}, 1, "no está en el registro"},
    };
    for (const Paso& paso : pasos) {
        const Salida s = Cli(almacen.textoConexion(), paso.args);
        const QString donde = paso.args.join(u' ') + u'\n' + s.texto + s.errores;
        QVERIFY2(s.codigo == paso.codigo, qPrintable(donde));
        QVERIFY2((paso.codigo == 0 ? s.texto : s.errores).contains(paso.esperado),
                 qPrintable(donde));
    }
}

// The seal check says where an edited ledger breaks, with exit 1; a ledger
// of a newer schema is not opened (exit 3).
void TestLibro::cliSelloRoto() {
    Almacen almacen(QStringLiteral("sqlite"));
    {
        ABRIR(almacen, libro);
        Preparar(*libro);
        QString error;
        QVERIFY(libro->anotar(Evento(TipoEvento::Confirmado, {1, 5}), error));
        QVERIFY(libro->anotar(Evento(TipoEvento::Confirmado, {6, 10}), error));
    }
    {
        QSqlQuery q(almacen.crudo());
        QVERIFY(q.exec("DROP TRIGGER evento_sin_cambios"));
        QVERIFY(q.exec("UPDATE evento SET tirada = 'T9' WHERE id = 1"));
    }
    Almacen::cerrarCrudo();
    Salida s = Cli(almacen.ruta(), {"sello"});
    QCOMPARE(s.codigo, 1);
    QVERIFY2(s.errores.contains(u"evento 1 fue modificado"), qPrintable(s.errores));
    {
        QSqlQuery q(almacen.crudo());
        QVERIFY(q.exec("UPDATE version SET numero = 99"));
    }
    Almacen::cerrarCrudo();
    s = Cli(almacen.ruta(), {"series"});
    QCOMPARE(s.codigo, 3);
    QVERIFY2(s.errores.contains(u"versión más nueva"), qPrintable(s.errores));
}

QTEST_GUILESS_MAIN(TestLibro)
#include "test_libro.moc"
