// The shop's number ledger over Qt SQL, the same schema and rules on SQLite
// and PostgreSQL (see EsquemaLibro.h). Every write is one short transaction:
// SQLite's BEGIN IMMEDIATE (one writer at a time, waiting up to
// kEsperaOcupado ms), PostgreSQL's row lock on the series. A refused or failed
// write leaves nothing behind and says why in Spanish in `error`.
#pragma once

#include "core/registro/Conciliacion.h"
#include "core/registro/ConexionLibro.h"
#include "core/registro/Rangos.h"
#include "core/registro/Sello.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QSqlDatabase;

struct ClienteLibro {
    qint64 id = 0;
    QString nombre;
    QString cuit; // the tax ID as given: a CUIT, RUC or NIT, by `pais`
    QString creado;
    QString pais = QStringLiteral("AR"); // "AR", "PE", "CO", "PY"
};

// Why `id` is not a tax ID of country `pais` ("AR", "PE", "CO", "PY") with
// its check digit right, in Spanish; empty when it is.
QString ErrorIdentificacionCliente(const QString& pais, const QString& id);

struct AutorizacionLibro {
    qint64 id = 0;
    qint64 cliente = 0;
    QString tipo; // CAI, timbrado, resolución...
    QString numero;
    QString comprobante; // document type code
    QString serie;       // the ledger series it authorises
    Rango rango;
    QDate validaDesde, validaHasta; // invalid: no bound
    QString archivo, archivoSha256;
    QString estado = QStringLiteral("activa"); // activa | agotada | vencida | inhabilitada
};

struct SerieLibro {
    QString clave;
    Rango rango;
    qint64 siguiente = 0; // the watermark: the first number never handed out
    QDate validaHasta;
    qint64 autorizacion = 0; // 0: none (a raffle needs none)
};

// A run as the ledger keeps it (also one of the run log's, imported).
struct TiradaLibro {
    QString id;
    QString huella;
    QString puesto;
    QString operador;
    QString creada; // ISO 8601
    QString estado;
    qint64 hojas = 0;
};

struct PedidoReserva {
    QString serie;
    qint64 cantidad = 0;          // from the watermark on...
    std::optional<Rango> numeros; // ...or these very numbers
    QString tirada;
    QString puesto;
    QString operador;
    QString huella; // the job's hash
    QDate hoy = QDate::currentDate();
};

class Libro {
public:
    static constexpr int kEsperaOcupado = 10000;

    // Opens the ledger and brings its schema up to date; nothing (and why)
    // when it cannot be reached, is of a newer schema, or cannot be made.
    static std::unique_ptr<Libro> Abrir(const ConexionLibro& conexion, QString& error);
    // The ledger the program uses (ConexionElegida: VELQUIRA_REGISTRO, the
    // setting `ajuste`, the file in `carpetaDatos`), opened as Abrir does,
    // and told first what runs of this workstation still owe it (see
    // LibroPuesto.h; `alDia` says what that did).
    static std::unique_ptr<Libro> AbrirElegido(const QString& ajuste, const QString& carpetaDatos,
                                               QString& error);
    ~Libro();
    Libro(const Libro&) = delete;
    Libro& operator=(const Libro&) = delete;

    bool postgres() const { return m_conexion.motor == ConexionLibro::Motor::Postgres; }
    // Whether the store answers; a shared database that went away and came
    // back is connected to anew (a file needs nothing). Why not, in `error`.
    bool conectado(QString& error);
    const ConexionLibro& conexion() const { return m_conexion; }
    int version();

    std::optional<qint64> nuevoCliente(const QString& nombre, const QString& cuit, QString& error,
                                       const QString& pais = QStringLiteral("AR"));
    std::vector<ClienteLibro> clientes();
    // Also makes its series (unless one of that key exists) bound to it.
    std::optional<qint64> nuevaAutorizacion(const AutorizacionLibro& a, QString& error);
    std::vector<AutorizacionLibro> autorizaciones();
    bool nuevaSerie(const SerieLibro& s, QString& error);
    std::vector<SerieLibro> series();
    std::optional<SerieLibro> serie(const QString& clave);

    // Reserves numbers for a run before it prints anything.
    std::optional<ReservaLibro> reservar(const PedidoReserva& p, QString& error);
    std::vector<ReservaLibro> reservas(const QString& serie = {});
    // The numbers of a print run, all in one transaction or none: those that
    // run `reanudaDe` (the run it goes on with) still holds pass to run
    // `p.tirada`; the rest are reserved for it as `reservar` would.
    std::optional<std::vector<ReservaLibro>> reservarTirada(const PedidoReserva& p,
                                                            const ConjuntoRangos& numeros,
                                                            const QString& reanudaDe,
                                                            QString& error);
    // Run `tirada` ended: the `numeros` of its reservations it never printed
    // are handed back, as `liberar` does with a reservation's tail.
    bool liberarTirada(const QString& tirada, const ConjuntoRangos& numeros, QString& error);
    // Notes run `t` unless the ledger has it: true when it was noted now.
    std::optional<bool> anotarTirada(const TiradaLibro& t, QString& error);
    // The runs the ledger knows, oldest first (LibroConsultas.cpp).
    std::vector<TiradaLibro> tiradas();
    // A run cancelled: the numbers from `desde` on of reservation `id` that
    // the printer never took are handed back (to the watermark when they are
    // the series' tail, else kept aside as released, still to be accounted).
    bool liberar(qint64 id, qint64 desde, QString& error);

    // Seals and appends event `e` (its id, moment and seals are set here).
    std::optional<EventoLibro> anotar(EventoLibro e, QString& error);
    // `leidos`, when given, says whether the store could be read (an empty
    // list from a lost connection is no ledger without events).
    std::vector<EventoLibro> eventos(const QString& serie = {}, bool* leidos = nullptr);
    // Numbers a run only handed over (a PDF, a queue not followed) seen
    // printed by a person: "confirmado" events of the runs that sent them,
    // with the reason. Refused, whole, when any was never sent or is noted
    // printed already.
    bool confirmarEnviados(const QString& serie, Rango numeros, const QString& motivo,
                           const QString& operador, QString& error);
    std::optional<qint64> nuevaEntrega(const EntregaLibro& e, const QString& operador,
                                       QString& error);
    std::vector<EntregaLibro> entregas(const QString& serie = {});

    // With `periodo` (from, to), also what happened between those days.
    std::optional<Conciliacion> conciliar(const QString& serie, QString& error,
                                          std::optional<std::pair<QDate, QDate>> periodo = {});
    VerificacionSello verificarSello();

    // What opening it brought up to date, a line a run (AbrirElegido).
    const QStringList& alDia() const { return m_alDia; }

    // The store's native handle name (tests reach the raw tables with it).
    QString nombreConexion() const { return m_nombre; }

private:
    Libro(ConexionLibro conexion, QString nombre);
    bool migrar(QString& error);
    bool empezar(QString& error);
    bool terminar(bool confirmar, QString& error);
    std::optional<ReservaLibro> reservarEn(const PedidoReserva& p, QString& error);
    QString titular(const QString& serie, Rango numeros);
    QString negativaEvento(const EventoLibro& e);
    bool anotarEn(EventoLibro& e, QString& error);
    bool devolverCola(const ReservaLibro& r, qint64 lo, QString& error);
    bool soltar(const ReservaLibro& r, Rango numeros, QString& error);
    bool anotarTiradaReservada(const PedidoReserva& p, Rango numeros, QString& error);
    bool reservarTramo(const PedidoReserva& p, Rango numeros, const QString& reanudaDe,
                       std::vector<ReservaLibro>& hechas, QString& error);
    bool partir(const ReservaLibro& r, Rango numeros, const QString& tirada, const QString& puesto,
                const QString& estado, QString& error);
    std::vector<ReservaLibro> reservasDe(const QString& tirada, Rango numeros);
    QSqlDatabase base() const;

    ConexionLibro m_conexion;
    QString m_nombre;
    QStringList m_alDia;
};
