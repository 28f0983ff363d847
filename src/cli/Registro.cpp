/*
 * Runs the "registro" subcommands against the shop's number ledger: customers, authorisations,
 * series, reservations of number blocks, people's decisions on numbers, deliveries,
 * reconciliations, the seal chain and the import of the run log. Registro picks a Subcomando by
 * the first word, Leer turns the rest into an Orden limited to that subcommand's options, the
 * required ones are checked, and only then is the ledger opened and handed, with the output
 * streams, to the subcommand in a Contexto. Each subcommand writes plain tab-separated lines or,
 * with --json, a JSON document to `salida`, and every error goes to `errores` with the exit code
 * Uso for bad input, NoLeido when the ledger does not open, and Fallo otherwise.
 */
#include "cli/Registro.h"

#include "cli/ComandosCli.h"
#include "core/historial/RegistroTiradas.h"
#include "core/registro/Libro.h"
#include "core/registro/LibroPuesto.h"
#include "core/trabajo/Preferencias.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSysInfo>
#include <functional>
#include <memory>

namespace cli {
namespace {
// The options that take no value. A word is read as a flag only when it is in this list and the
// subcommand also allows it; any other allowed option takes the next word as its value.
const QStringList kBanderas{QStringLiteral("json"), QStringLiteral("csv"),
                            QStringLiteral("sin-conexion")};

struct Orden {
    QMap<QString, QString> valores; // --clave valor
    QStringList banderas;           // --json, --csv
    bool tiene(const QString& b) const { return banderas.contains(b); }
    // An option not given reads as an empty text, so an empty value ("--nombre ''") and a missing
    // one look alike to every caller.
    QString operator[](const QString& c) const { return valores.value(c); }
};

// "--clave valor" pairs and the flags; nothing (and why) for anything else.
std::optional<Orden> Leer(const QStringList& a, const QStringList& permitidas, QString& error) {
    Orden o;
    for (int i = 0; i < a.size(); ++i) {
        // A word without the leading "--" (a stray positional, or a value with no option before
        // it) gets an empty key, which no subcommand allows, so it ends in the error branch.
        const QString clave = a[i].startsWith(u"--") ? a[i].mid(2) : QString();
        if (kBanderas.contains(clave) && permitidas.contains(clave)) {
            o.banderas << clave;
        } else if (permitidas.contains(clave) && i + 1 < a.size()) {
            // The next word is taken as the value whatever it looks like, even "--json"; a key
            // given twice keeps its last value, and a value option that ends the line has no value
            // and is an error.
            o.valores[clave] = a[++i];
        } else {
            error = QStringLiteral("Opción no válida para registro: %1").arg(a[i]);
            return std::nullopt;
        }
    }
    return o;
}

// Built by Registro once the arguments are checked and the ledger is open; it holds references, so
// it must not outlive that call.
struct Contexto {
    Libro& libro;
    const Orden& o;
    std::FILE* salida;
    std::FILE* errores;
    // Filled from the environment's run-log folder; Reservar keeps its offline blocks there.
    QString carpetaDatos; // this workstation's (see LibroPuesto.h)
};

int Fallar(std::FILE* errores, const QString& error, int codigo = Fallo) {
    Escribir(errores, error + u'\n');
    return codigo;
}

// A flush that fails (a closed pipe, a full disk) turns a finished command into Fallo, so a
// truncated listing is never reported as success.
int Listo(std::FILE* salida) {
    return std::fflush(salida) == 0 ? Exito : Fallo;
}

// Every caller passes an array or an object; the document is printed indented, with a newline at
// the end.
int Json(std::FILE* salida, const QJsonValue& v) {
    Escribir(salida, QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson()
                                                   : QJsonDocument(v.toObject()).toJson()));
    return Listo(salida);
}

// An empty or absent value fails toLongLong too, so a missing number is reported the same way as
// "--cantidad 10x".
std::optional<qint64> Entero(const Orden& o, const QString& clave, QString& error) {
    bool ok = false;
    const qint64 v = o[clave].toLongLong(&ok);
    if (!ok)
        error = QStringLiteral("--%1 debe ser un número entero.").arg(clave);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// An empty value is no date; a bad one is said.
std::optional<QDate> Fecha(const Orden& o, const QString& clave, QString& error) {
    // An absent date is returned as an invalid QDate, not as nothing: callers tell "no date given"
    // by isValid(), and nothing means a badly written one.
    if (o[clave].isEmpty())
        return QDate();
    const QDate d = QDate::fromString(o[clave], Qt::ISODate);
    if (!d.isValid())
        error = QStringLiteral("--%1 debe ser una fecha AAAA-MM-DD.").arg(clave);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QString Puesto(const Orden& o) {
    return o["puesto"].isEmpty() ? QSysInfo::machineHostName() : o["puesto"];
}

int Clientes(Contexto& c) {
    const auto lista = c.libro.clientes();
    if (c.o.tiene("json")) {
        QJsonArray a;
        for (const ClienteLibro& x : lista)
            a.append(QJsonObject{{"id", x.id},
                                 {"nombre", x.nombre},
                                 {"cuit", x.cuit},
                                 {"pais", x.pais},
                                 {"creado", x.creado}});
        return Json(c.salida, a);
    }
    for (const ClienteLibro& x : lista)
        Escribir(c.salida,
                 QStringLiteral("%1\t%2\t%3\t%4\n").arg(x.id).arg(x.nombre, x.pais, x.cuit));
    return Listo(c.salida);
}

int ClienteNuevo(Contexto& c) {
    QString error;
    // The country is "AR" when --pais is not given at all.
    const auto id =
        c.libro.nuevoCliente(c.o["nombre"], c.o["cuit"], error,
                             c.o.valores.value(QStringLiteral("pais"), QStringLiteral("AR")));
    if (!id)
        return Fallar(c.errores, error);
    Escribir(c.salida, QStringLiteral("%1\n").arg(*id));
    return Listo(c.salida);
}

int Autorizaciones(Contexto& c) {
    const auto lista = c.libro.autorizaciones();
    if (c.o.tiene("json")) {
        QJsonArray a;
        for (const AutorizacionLibro& x : lista)
            a.append(QJsonObject{{"id", x.id},
                                 {"cliente", x.cliente},
                                 {"tipo", x.tipo},
                                 {"numero", x.numero},
                                 {"comprobante", x.comprobante},
                                 {"serie", x.serie},
                                 {"desde", x.rango.lo},
                                 {"hasta", x.rango.hi},
                                 {"validaHasta", x.validaHasta.toString(Qt::ISODate)},
                                 {"archivoSha256", x.archivoSha256},
                                 {"estado", x.estado}});
        return Json(c.salida, a);
    }
    for (const AutorizacionLibro& x : lista)
        Escribir(c.salida, QStringLiteral("%1\t%2 %3\t%4\t%5-%6\t%7\t%8\n")
                               .arg(x.id)
                               .arg(x.tipo, x.numero, x.serie)
                               .arg(x.rango.lo)
                               .arg(x.rango.hi)
                               .arg(x.validaHasta.toString(Qt::ISODate), x.estado));
    return Listo(c.salida);
}

// The SHA-256 of the authorisation's source file, read whole.
std::optional<QString> Huella(const QString& ruta, QString& error) {
    QFile f(ruta);
    QCryptographicHash h(QCryptographicHash::Sha256);
    // addData reads the whole file from the opened device and fails on a read error; the error
    // text then comes from the file.
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f)) {
        error = QStringLiteral("No se pudo leer %1: %2")
                    .arg(QDir::toNativeSeparators(ruta), f.errorString());
        return std::nullopt;
    }
    // The digest as 64 lowercase hex characters.
    return QString::fromLatin1(h.result().toHex());
}

int AutorizacionNueva(Contexto& c) {
    QString error;
    AutorizacionLibro a;
    // Each value is read only if the one before it was read, so `error` holds the first bad option
    // and a `vence` that is set means all of the earlier ones are too.
    const auto cliente = Entero(c.o, "cliente", error);
    const auto desde = cliente ? Entero(c.o, "desde", error) : std::nullopt;
    const auto hasta = desde ? Entero(c.o, "hasta", error) : std::nullopt;
    const auto valida = hasta ? Fecha(c.o, "valida-desde", error) : std::nullopt;
    const auto vence = valida ? Fecha(c.o, "vence", error) : std::nullopt;
    if (!vence)
        return Fallar(c.errores, error, Uso);
    a.cliente = *cliente;
    a.tipo = c.o["tipo"];
    a.numero = c.o["numero"];
    a.comprobante = c.o["comprobante"];
    a.serie = c.o["serie"];
    a.rango = {*desde, *hasta};
    // Dates not given stay invalid QDates here, and the ledger receives them as they are.
    a.validaDesde = *valida;
    a.validaHasta = *vence;
    // The source file is optional; when given, only its bare file name and the hash of its
    // contents are stored, not its path.
    if (!c.o["archivo"].isEmpty()) {
        const auto sha = Huella(c.o["archivo"], error);
        if (!sha)
            return Fallar(c.errores, error);
        a.archivo = QFileInfo(c.o["archivo"]).fileName();
        a.archivoSha256 = *sha;
    }
    const auto id = c.libro.nuevaAutorizacion(a, error);
    if (!id)
        return Fallar(c.errores, error);
    Escribir(c.salida, QStringLiteral("%1\n").arg(*id));
    return Listo(c.salida);
}

int Series(Contexto& c) {
    const auto lista = c.libro.series();
    if (c.o.tiene("json")) {
        QJsonArray a;
        for (const SerieLibro& x : lista)
            a.append(QJsonObject{{"serie", x.clave},
                                 {"desde", x.rango.lo},
                                 {"hasta", x.rango.hi},
                                 {"siguiente", x.siguiente},
                                 {"validaHasta", x.validaHasta.toString(Qt::ISODate)},
                                 {"autorizacion", x.autorizacion}});
        return Json(c.salida, a);
    }
    for (const SerieLibro& x : lista)
        Escribir(c.salida, QStringLiteral("%1\t%2-%3\t%4\t%5\n")
                               .arg(x.clave)
                               .arg(x.rango.lo)
                               .arg(x.rango.hi)
                               .arg(x.siguiente)
                               .arg(x.validaHasta.toString(Qt::ISODate)));
    return Listo(c.salida);
}

int SerieNueva(Contexto& c) {
    QString error;
    const auto desde = Entero(c.o, "desde", error);
    const auto hasta = desde ? Entero(c.o, "hasta", error) : std::nullopt;
    const auto vence = hasta ? Fecha(c.o, "vence", error) : std::nullopt;
    if (!vence)
        return Fallar(c.errores, error, Uso);
    // Nothing is printed on success: the exit code alone tells it.
    if (!c.libro.nuevaSerie({c.o["serie"], {*desde, *hasta}, *desde, *vence, 0}, error))
        return Fallar(c.errores, error);
    return Listo(c.salida);
}

int Reservar(Contexto& c) {
    QString error;
    const auto cantidad = Entero(c.o, "cantidad", error);
    if (!cantidad)
        return Fallar(c.errores, error, Uso);
    PedidoReserva p;
    p.serie = c.o["serie"];
    p.cantidad = *cantidad;
    p.puesto = Puesto(c.o);
    // With no --tirada, the id is "bloque-", the workstation and the current UTC time down to
    // milliseconds (yyyyMMddHHmmsszzz), so two blocks reserved from one workstation get different
    // ids unless they fall in the same millisecond.
    p.tirada =
        c.o["tirada"].isEmpty()
            ? QStringLiteral("bloque-%1-%2")
                  .arg(p.puesto, QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmsszzz"))
            : c.o["tirada"];
    // Checked before anything is reserved, so a refused --sin-conexion reserves no numbers.
    if (c.o.tiene("sin-conexion") && p.puesto != QSysInfo::machineHostName())
        return Fallar(c.errores,
                      QStringLiteral("Un bloque para imprimir sin conexión es de este puesto "
                                     "(%1): sin --puesto.")
                          .arg(QSysInfo::machineHostName()),
                      Uso);
    // The numbers are reserved first and the local copy written after; if that write fails the
    // numbers stay reserved, which is why the message names them and the run.
    const auto r = c.libro.reservar(p, error);
    if (!r)
        return Fallar(c.errores, error);
    // Kept on this workstation too: a run may print from it while the
    // shared ledger does not answer.
    if (c.o.tiene("sin-conexion") &&
        !GuardarBloque(c.carpetaDatos,
                       {c.libro.conexion().descripcion(), r->serie, r->tirada, r->numeros, {}},
                       error))
        return Fallar(c.errores, QStringLiteral("Se reservaron los números %1-%2 (tirada %3), "
                                                "pero no se pudieron guardar en este puesto: %4")
                                     .arg(r->numeros.lo)
                                     .arg(r->numeros.hi)
                                     .arg(r->tirada, error));
    // Output: the reserved range and the run id, e.g. "101-150\tbloque-...".
    Escribir(c.salida,
             QStringLiteral("%1-%2\t%3\n").arg(r->numeros.lo).arg(r->numeros.hi).arg(r->tirada));
    return Listo(c.salida);
}

std::optional<Rango> Numeros(const Orden& o, QString& error) {
    // "7" and "7-9" are accepted; "9-7" is not.
    const auto r = LeerRango(o["numeros"]);
    if (!r)
        error = QStringLiteral("--numeros debe ser N o N-M (con N ≤ M): %1").arg(o["numeros"]);
    return r;
}

// A person's word on numbers, with its reason: voided (destroyed), spoiled
// (a sheet spoiled, to be reprinted or voided), or seen printed right where
// a scan read them otherwise.
int Decidir(Contexto& c, TipoEvento tipo, const QString& que) {
    QString error;
    const auto numeros = Numeros(c.o, error);
    if (!numeros)
        return Fallar(c.errores, error, Uso);
    // A reason made only of spaces counts as missing; a real one is stored as typed, not trimmed.
    if (c.o["motivo"].trimmed().isEmpty())
        return Fallar(c.errores, QStringLiteral("%1 necesita un motivo (--motivo).").arg(que), Uso);
    EventoLibro e;
    e.serie = c.o["serie"];
    e.numeros = *numeros;
    e.tipo = tipo;
    e.motivo = c.o["motivo"];
    e.operador = c.o["operador"];
    if (!c.libro.anotar(e, error))
        return Fallar(c.errores, error);
    return Listo(c.salida);
}

int Confirmado(Contexto& c) {
    QString error;
    const auto numeros = Numeros(c.o, error);
    if (!numeros)
        return Fallar(c.errores, error, Uso);
    if (!c.libro.confirmarEnviados(c.o["serie"], *numeros, c.o["motivo"], c.o["operador"], error))
        return Fallar(c.errores, error);
    return Listo(c.salida);
}

int Entrega(Contexto& c) {
    QString error;
    const auto numeros = Numeros(c.o, error);
    // The date is read only when the numbers are right, so the error reported is the first one.
    const auto fecha = numeros ? Fecha(c.o, "fecha", error) : std::nullopt;
    if (!fecha)
        return Fallar(c.errores, error, Uso);
    EntregaLibro d;
    d.serie = c.o["serie"];
    d.numeros = *numeros;
    d.libros = c.o["libros"];
    d.retiradoPor = c.o["retira"];
    // With no --fecha the date is invalid and its ISO text is empty.
    d.retirado = fecha->toString(Qt::ISODate);
    if (!c.libro.nuevaEntrega(d, c.o["operador"], error))
        return Fallar(c.errores, error);
    return Listo(c.salida);
}

// The series a reconciliation covers: the one named, an authorisation's, or
// every authorisation's of a customer; nothing, and why, otherwise.
std::optional<QStringList> SeriesPedidas(Contexto& c, QString& error) {
    // Each non-empty option adds one: "--serie A --cliente 3" gives 2 and is refused, as is giving
    // none.
    const int dadas =
        !c.o["serie"].isEmpty() + !c.o["autorizacion"].isEmpty() + !c.o["cliente"].isEmpty();
    if (dadas != 1) {
        error = QStringLiteral("La conciliación es de una serie (--serie), una autorización "
                               "(--autorizacion) o un cliente (--cliente): una de las tres.");
        return std::nullopt;
    }
    if (!c.o["serie"].isEmpty())
        return QStringList{c.o["serie"]};
    const bool porCliente = !c.o["cliente"].isEmpty();
    const auto id =
        Entero(c.o, porCliente ? QStringLiteral("cliente") : QStringLiteral("autorizacion"), error);
    if (!id)
        return std::nullopt;
    QStringList series;
    // A series shared by several of the customer's authorisations is listed once, in the order the
    // ledger returns the authorisations.
    for (const AutorizacionLibro& a : c.libro.autorizaciones())
        if ((porCliente ? a.cliente : a.id) == *id && !series.contains(a.serie))
            series << a.serie;
    if (series.isEmpty())
        error =
            porCliente
                ? QStringLiteral("El cliente %1 no tiene autorizaciones en el registro.").arg(*id)
                : QStringLiteral("La autorización %1 no está en el registro.").arg(*id);
    return series.isEmpty() ? std::nullopt : std::optional(series);
}

// --desde/--hasta: the period whose activity is added; either alone runs
// from the beginning or to today. Nothing, and why, when they are no dates.
std::optional<std::optional<std::pair<QDate, QDate>>> Periodo(const Orden& o, QString& error) {
    // Three outcomes: nothing (a bad date, told in `error`), an empty optional (no period: all
    // activity), or a pair of dates.
    const auto desde = Fecha(o, QStringLiteral("desde"), error);
    const auto hasta = desde ? Fecha(o, QStringLiteral("hasta"), error) : std::nullopt;
    if (!hasta)
        return std::nullopt;
    if (!desde->isValid() && !hasta->isValid())
        return std::optional<std::pair<QDate, QDate>>();
    // Only --hasta given runs from 0001-01-01; only --desde runs to today, so a --desde later than
    // today with no --hasta is refused below.
    const std::pair<QDate, QDate> p{desde->isValid() ? *desde : QDate(1, 1, 1),
                                    hasta->isValid() ? *hasta : QDate::currentDate()};
    if (p.first > p.second) {
        error = QStringLiteral("El período termina (--hasta) antes de empezar (--desde).");
        return std::nullopt;
    }
    return std::optional(p);
}

int Conciliacion_(Contexto& c) {
    QString error;
    const auto series = SeriesPedidas(c, error);
    if (!series)
        return Fallar(c.errores, error, error.startsWith(u"La conciliación") ? Uso : Fallo);
    const auto periodo = Periodo(c.o, error);
    if (!periodo)
        return Fallar(c.errores, error, Uso);
    QJsonArray json;
    QStringList textos;
    for (const QString& serie : *series) {
        // The first series that fails stops everything; since output is gathered before writing,
        // nothing is printed then.
        const auto k = c.libro.conciliar(serie, error, *periodo);
        if (!k)
            return Fallar(c.errores, error);
        json.append(JsonConciliacion(*k));
        // With both --csv and --json the JSON wins below; the CSV or text form is built anyway.
        textos << (c.o.tiene("csv") ? CsvConciliacion(*k) : TextoConciliacion(*k));
    }
    // One series as before (an object); an authorisation's or a customer's
    // as a list, one reconciliation a series.
    if (c.o.tiene("json"))
        return Json(c.salida, c.o["serie"].isEmpty() ? QJsonValue(json) : json.first());
    Escribir(c.salida, textos.join(u'\n'));
    return Listo(c.salida);
}

int Sello(Contexto& c) {
    const VerificacionSello v = c.libro.verificarSello();
    if (!v.integra)
        return Fallar(
            c.errores,
            QStringLiteral("La cadena de sellos del registro se rompe: %1.").arg(v.motivo));
    Escribir(c.salida, QStringLiteral("Cadena íntegra: %1 eventos, último sello SHA-256 %2\n")
                           .arg(v.eventos)
                           .arg(v.ultimo.isEmpty() ? QStringLiteral("—") : v.ultimo));
    return Listo(c.salida);
}
} // namespace

namespace {
// The state noted for a run: "completa", or the result text of an unfinished one.
QString Estado(const RegistroTirada& r) {
    return r.completa() ? QStringLiteral("completa") : TextoResultado(r);
}

// The run log's runs, noted once: a second import adds only runs new since.
int ImportarHistorial(Contexto& c, const QString& carpetaTiradas) {
    const RegistroTiradas::Lectura l = RegistroTiradas(carpetaTiradas).leer();
    if (l.ilegible)
        return Fallar(c.errores, QStringLiteral("No se pudo leer el historial de tiradas."));
    int nuevas = 0, ya = 0;
    QString error;
    for (const RegistroTirada& r : l.tiradas) {
        // The ledger answers true for a run it notes now, false for one it already had, and
        // nothing on error; an error stops the import with the runs before it already noted.
        const auto nueva = c.libro.anotarTirada({r.id, r.huella, r.destino, QString(),
                                                 r.inicio.toUTC().toString(Qt::ISODateWithMs),
                                                 Estado(r), r.confirmadas},
                                                error);
        if (!nueva)
            return Fallar(c.errores, error);
        (*nueva ? nuevas : ya)++;
    }
    Escribir(c.salida,
             QStringLiteral("Tiradas importadas: %1; ya estaban: %2.\n").arg(nuevas).arg(ya));
    return Listo(c.salida);
}

// `opciones` is the whitelist handed to Leer; each name in `obligatorias` must have a non-empty
// value before the ledger is opened.
struct Subcomando {
    const char* nombre;
    QStringList opciones;
    QStringList obligatorias;
    std::function<int(Contexto&)> correr;
};

// Built on each call so that importar-historial can carry the run-log folder by value in its
// lambda.
std::vector<Subcomando> Subcomandos(const QString& carpetaTiradas) {
    return {
        {"clientes", {"json"}, {}, Clientes},
        {"cliente-nuevo", {"nombre", "cuit", "pais"}, {"nombre"}, ClienteNuevo},
        {"autorizaciones", {"json"}, {}, Autorizaciones},
        {"autorizacion-nueva",
         {"cliente", "tipo", "numero", "comprobante", "serie", "desde", "hasta", "valida-desde",
          "vence", "archivo"},
         {"cliente", "tipo", "numero", "serie", "desde", "hasta"},
         AutorizacionNueva},
        {"series", {"json"}, {}, Series},
        {"serie-nueva",
         {"serie", "desde", "hasta", "vence"},
         {"serie", "desde", "hasta"},
         SerieNueva},
        {"reservar",
         {"serie", "cantidad", "puesto", "tirada", "sin-conexion"},
         {"serie", "cantidad"},
         Reservar},
        {"anular",
         {"serie", "numeros", "motivo", "operador"},
         {"serie", "numeros", "motivo"},
         [](Contexto& c) {
             return Decidir(c, TipoEvento::Anulado, QStringLiteral("Anular números"));
         }},
        {"estropeado",
         {"serie", "numeros", "motivo", "operador"},
         {"serie", "numeros", "motivo"},
         [](Contexto& c) {
             return Decidir(c, TipoEvento::Estropeado, QStringLiteral("Anotar hojas estropeadas"));
         }},
        {"verificado",
         {"serie", "numeros", "motivo", "operador"},
         {"serie", "numeros", "motivo"},
         [](Contexto& c) {
             return Decidir(c, TipoEvento::Verificado, QStringLiteral("Dar por verificados"));
         }},
        {"confirmado",
         {"serie", "numeros", "motivo", "operador"},
         {"serie", "numeros", "motivo"},
         Confirmado},
        {"entrega",
         {"serie", "numeros", "retira", "libros", "fecha", "operador"},
         {"serie", "numeros", "retira"},
         Entrega},
        {"conciliacion",
         {"serie", "autorizacion", "cliente", "desde", "hasta", "csv", "json"},
         {},
         Conciliacion_},
        {"sello", {}, {}, Sello},
        {"importar-historial",
         {},
         {},
         [carpetaTiradas](Contexto& c) { return ImportarHistorial(c, carpetaTiradas); }},
    };
}

} // namespace

std::unique_ptr<Libro> AbrirLibro(Entorno& e, QString& error) {
    // The ledger chosen in the preferences; the run-log folder is also passed to it.
    return Libro::AbrirElegido(Preferencias(e.ajustes).registro(), e.carpetaTiradas, error);
}

int Registro(const QStringList& argumentos, Entorno& entorno, std::FILE* salida,
             std::FILE* errores) {
    const auto subcomandos = Subcomandos(entorno.carpetaTiradas);
    const QString nombre = argumentos.value(0);
    // Help is answered before any option is read and before the ledger is opened, so it works
    // without a ledger. An empty command line gives an empty name, which matches no subcommand and
    // gets the usage text with Uso.
    if (nombre == u"ayuda" || nombre == u"--help") {
        Escribir(salida, QStringLiteral("Uso:\n") + TextoUsoRegistro());
        return Listo(salida);
    }
    const auto s = std::find_if(subcomandos.begin(), subcomandos.end(), [&](const Subcomando& x) {
        return nombre == QLatin1String(x.nombre);
    });
    if (s == subcomandos.end())
        return Fallar(errores,
                      QStringLiteral("Subcomando de registro no válido: %1\n%2")
                          .arg(nombre, TextoUsoRegistro()),
                      Uso);
    QString error;
    // The subcommand's name is dropped; only its options are read.
    const auto o = Leer(argumentos.mid(1), s->opciones, error);
    if (!o)
        return Fallar(errores, error, Uso);
    for (const QString& falta : s->obligatorias)
        if ((*o)[falta].isEmpty())
            return Fallar(errores, QStringLiteral("registro %1 necesita --%2.").arg(nombre, falta),
                          Uso);
    // Opened only once the arguments are right, so a usage error never touches the ledger.
    auto libro = AbrirLibro(entorno, error);
    if (!libro)
        return Fallar(errores, error, NoLeido);
    // The ledger's notices go to `errores`, leaving `salida` with only the command's result (a
    // JSON listing stays parseable).
    for (const QString& linea : libro->alDia())
        Escribir(errores, linea + u'\n');
    Contexto c{*libro, *o, salida, errores, entorno.carpetaTiradas};
    return s->correr(c);
}

// The usage of every subcommand, one line each, shared by the help text and the error for an
// unknown subcommand.
QString TextoUsoRegistro() {
    return QStringLiteral(
        "  velquira-cli registro clientes [--json]\n"
        "  velquira-cli registro cliente-nuevo --nombre NOMBRE [--cuit ID] [--pais AR|PE|CO|PY]\n"
        "  velquira-cli registro autorizaciones [--json]\n"
        "  velquira-cli registro autorizacion-nueva --cliente ID --tipo TIPO --numero N --serie "
        "CLAVE --desde N --hasta M [--comprobante COD] [--valida-desde AAAA-MM-DD] [--vence "
        "AAAA-MM-DD] [--archivo ARCHIVO]\n"
        "  velquira-cli registro series [--json]\n"
        "  velquira-cli registro serie-nueva --serie CLAVE --desde N --hasta M [--vence "
        "AAAA-MM-DD]\n"
        "  velquira-cli registro reservar --serie CLAVE --cantidad N [--puesto P] [--tirada ID] "
        "[--sin-conexion]\n"
        "  velquira-cli registro anular --serie CLAVE --numeros N-M --motivo TEXTO [--operador O]\n"
        "  velquira-cli registro verificado --serie CLAVE --numeros N-M --motivo TEXTO [--operador "
        "O]\n"
        "  velquira-cli registro estropeado --serie CLAVE --numeros N-M --motivo TEXTO [--operador "
        "O]\n"
        "  velquira-cli registro confirmado --serie CLAVE --numeros N-M --motivo TEXTO "
        "[--operador O]\n"
        "  velquira-cli registro entrega --serie CLAVE --numeros N-M --retira NOMBRE [--libros "
        "TEXTO] [--fecha AAAA-MM-DD]\n"
        "  velquira-cli registro conciliacion (--serie CLAVE | --autorizacion ID | --cliente ID) "
        "[--desde AAAA-MM-DD] [--hasta AAAA-MM-DD] [--csv | --json]\n"
        "  velquira-cli registro sello\n"
        "  velquira-cli registro importar-historial\n");
}
} // namespace cli
