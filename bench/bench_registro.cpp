// The ledger's speed: one reservation on each store (SQLite in a scratch
// file, PostgreSQL on the server VELQUIRA_PRUEBA_PG names, skipped without
// one), and the reconciliation of 10^6 numbers printed by 10^4 runs, as
// pure maths and read from the store with the seal chain checked.
#include "core/registro/Libro.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Each run prints kPorTirada numbers, so the reconciliation covers 10000 × 100 = 10^6 numbers.
constexpr int kReservas = 200;
constexpr int kTiradas = 10000;
constexpr qint64 kPorTirada = 100;
const QString kSerie = QStringLiteral("BANCO");

// Times kReservas reservations one after another on `libro` and prints the mean, stopping at the
// first one refused and printing its error instead.
void Reservas(Libro& libro, const char* nombre) {
    QString error;
    libro.nuevaSerie({kSerie, {1, 100000000}, 1, {}, 0}, error);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kReservas; ++i) {
        // Each request carries its own tag, B0 to B199, so no two are alike.
        PedidoReserva p{kSerie, 10, {}, QStringLiteral("B%1").arg(i), QStringLiteral("PC")};
        if (!libro.reservar(p, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return;
        }
    }
    // Total nanoseconds / 1e6 / 200 gives milliseconds a reservation.
    std::printf("%-10s reservation: %.2f ms each (%d in a row)\n", nombre,
                double(t.nsecsElapsed()) / 1e6 / kReservas, kReservas);
}

// 10^4 runs of 100 numbers, each reserved and confirmed.
void Datos(std::vector<ReservaLibro>& reservas, std::vector<EventoLibro>& eventos) {
    // Holds the seal of the event before, so each event is sealed over the one before it; the
    // first one's selloPrevio is a null string.
    QString previo;
    for (int i = 0; i < kTiradas; ++i) {
        // Runs sit end to end with no gap: i = 0 takes 1–100, i = 9999 takes 999901–1000000.
        const Rango r{1 + i * kPorTirada, (i + 1) * kPorTirada};
        reservas.push_back({i + 1, kSerie, r, QStringLiteral("T%1").arg(i), "PC", "impresa", "x"});
        EventoLibro e;
        e.serie = kSerie;
        e.numeros = r;
        e.tirada = reservas.back().tirada;
        e.hojaDesde = 1;
        e.hojaHasta = 100;
        e.momento = QStringLiteral("2026-12-14T00:00:00.000Z");
        e.selloPrevio = previo;
        e.sello = previo = Sellar(previo, e);
        e.id = i + 1;
        eventos.push_back(e);
    }
}

// The same rows written straight into a fresh SQLite ledger, in one transaction.
void Cargar(const QString& ruta, const std::vector<ReservaLibro>& reservas,
            const std::vector<EventoLibro>& eventos) {
    // A connection named "carga", kept apart from the ledger's own; main removes it only once `db`
    // here has gone out of scope.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "carga");
    db.setDatabaseName(ruta);
    db.open();
    QSqlQuery q(db);
    // One transaction around the 20001 inserts, so they reach the file in one commit.
    q.exec("BEGIN");
    // The same bounds and last figure that Conciliar is given in Conciliaciones, so both readings
    // judge the same series.
    q.exec(QStringLiteral("INSERT INTO serie VALUES ('%1', 1, %2, %3, NULL, NULL)")
               .arg(kSerie)
               .arg(kTiradas * kPorTirada)
               .arg(kTiradas * kPorTirada + 1));
    // Prepared once and rebound for each row; values are bound by position, in the order of the
    // placeholders.
    q.prepare("INSERT INTO reserva(serie, lo, hi, tirada, puesto, reservada) VALUES (?,?,?,?,?,?)");
    for (const ReservaLibro& r : reservas) {
        const QVariantList v{r.serie, r.numeros.lo, r.numeros.hi, r.tirada, r.puesto, r.reservada};
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        q.exec();
    }
    // Every event goes in as part 0, of kind 'confirmado', with an empty reason and operator.
    q.prepare("INSERT INTO evento(serie, lo, hi, tirada, hoja_desde, hoja_hasta, parte, tipo, "
              "motivo, operador, momento, sello_previo, sello) VALUES "
              "(?,?,?,?,?,?,0,'confirmado','','',?,?,?)");
    for (const EventoLibro& e : eventos) {
        // The first event's null previous seal is written as an empty string.
        const QVariantList v{
            e.serie,      e.numeros.lo,
            e.numeros.hi, e.tirada,
            e.hojaDesde,  e.hojaHasta,
            e.momento,    e.selloPrevio.isNull() ? QStringLiteral("") : e.selloPrevio,
            e.sello};
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        q.exec();
    }
    q.exec("COMMIT");
    db.close();
}

void Conciliaciones(const QString& carpeta) {
    std::vector<ReservaLibro> reservas;
    std::vector<EventoLibro> eventos;
    Datos(reservas, eventos);
    QElapsedTimer t;
    t.start();
    const Conciliacion c =
        Conciliar(kSerie, {1, kTiradas * kPorTirada}, kTiradas * kPorTirada + 1, reservas, eventos);
    std::printf("reconciliation of %lld numbers in %d runs, maths only: %.1f ms (%s)\n",
                c.impresos.cantidad(), kTiradas, double(t.nsecsElapsed()) / 1e6,
                c.cerrable() ? "closes" : "does not close");
    QString error;
    const ConexionLibro conexion{
        ConexionLibro::Motor::Sqlite, carpeta + "/conciliacion.sqlite", {}};
    { auto libro = Libro::Abrir(conexion, error); }
    Cargar(conexion.ruta, reservas, eventos);
    QSqlDatabase::removeDatabase("carga");
    auto libro = Libro::Abrir(conexion, error);
    t.restart();
    // Reads the rows back and checks the seal chain; if no result comes back, the event count
    // prints as 0.
    const auto d = libro->conciliar(kSerie, error);
    std::printf("reconciliation read from SQLite, seal chain of %lld events checked: %.1f ms\n",
                d ? d->eventos : 0, double(t.nsecsElapsed()) / 1e6);
}
} // namespace

int main(int argc, char** argv) {
    // The Qt SQL drivers need a QCoreApplication.
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    if (auto libro =
            Libro::Abrir({ConexionLibro::Motor::Sqlite, dir.filePath("r.sqlite"), {}}, error))
        Reservas(*libro, "SQLite");
    // Holds connection options; " dbname=banco_registro" is appended to them to reach the
    // benchmark's own database.
    const QString pg = qEnvironmentVariable("VELQUIRA_PRUEBA_PG");
    if (pg.isEmpty()) {
        std::printf("PostgreSQL: skipped (VELQUIRA_PRUEBA_PG is empty)\n");
    } else {
        // A database of its own, made anew each time.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "admin");
            db.setConnectOptions(pg);
            db.open();
            // WITH (FORCE) drops the database even while other sessions are connected to it, so
            // each run starts from an empty ledger.
            QSqlQuery(db).exec("DROP DATABASE IF EXISTS banco_registro WITH (FORCE)");
            QSqlQuery(db).exec("CREATE DATABASE banco_registro");
            db.close();
        }
        // Removed only after the block, once `db` no longer exists.
        QSqlDatabase::removeDatabase("admin");
        if (auto libro = Libro::Abrir(
                {ConexionLibro::Motor::Postgres, {}, pg + " dbname=banco_registro"}, error))
            Reservas(*libro, "PostgreSQL");
        else
            std::fprintf(stderr, "%s\n", qPrintable(error));
    }
    // Uses the same scratch folder as the SQLite reservations; it is deleted when `dir` goes out
    // of scope.
    Conciliaciones(dir.path());
    return 0;
}
