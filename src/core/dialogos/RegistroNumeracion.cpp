/*
 * Holds the numbering register's operations for its dialog. Abrir opens a book chosen from a
 * setting and a data folder. The book's clients, authorizations, series, runs, events and
 * deliveries are turned into text tables with fixed headers. Fields the operator typed are read
 * and checked before a client, authorization, void or delivery is written. A series is reconciled
 * over an optional period and exported as CSV or PDF, and the chain of seals is checked. Without
 * an open book, the tables hold only their headers and the writes return false with no message.
 * Other failures are shown through Mensajes under kTitulo and return false.
 */
#include "core/dialogos/RegistroNumeracion.h"

#include "core/puertos/Mensajes.h"
#include "core/registro/Libro.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QSaveFile>
#include <algorithm>

const QString RegistroNumeracion::kTitulo = QStringLiteral("Registro de numeración");

namespace {
// One range, written the way its set writes ranges.
QString Numeros(Rango r) {
    return ConjuntoRangos{r}.texto();
}

// An invalid date gives empty text; a valid one gives YYYY-MM-DD.
QString Fecha(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// "N" or "N-M"; nothing and why for anything else.
std::optional<Rango> LeerNumeros(const QString& texto, QString& error) {
    // The text is trimmed before it is parsed, but the message quotes it as typed. `error` is only
    // set on failure.
    const auto r = LeerRango(texto.trimmed());
    if (!r)
        error = QStringLiteral("Los números deben ser N o N-M (con N ≤ M): «%1».").arg(texto);
    return r;
}

// `error` is only touched on failure, so in a chain of reads it keeps the first field that went
// wrong.
std::optional<qint64> LeerEntero(const QString& texto, const QString& campo, QString& error) {
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        error = QStringLiteral("%1 debe ser un número entero: «%2».").arg(campo, texto);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// An empty text is no date; a bad one is said.
std::optional<QDate> LeerFecha(const QString& texto, const QString& campo, QString& error) {
    // A blank field gives an invalid QDate inside a present optional. Callers can then tell "no
    // date" (a value) from a bad date (nullopt).
    if (texto.trimmed().isEmpty())
        return QDate();
    const QDate d = QDate::fromString(texto.trimmed(), Qt::ISODate);
    if (!d.isValid())
        error = QStringLiteral("%1 debe ser una fecha AAAA-MM-DD: «%2».").arg(campo, texto);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Lines whose fields are split by tabs, each field padded to its column's
// widest, so the columns line up in a fixed-pitch face.
QStringList Alinear(const QStringList& lineas) {
    // Widths are kept only for fields before a line's last one. The last field is never padded,
    // and a line without tabs only passes through trimmed. For example, "a\tbb\tc" and "ccc\td"
    // give widths 3 and 2, and come out as "a    bb  c" and "ccc  d".
    QList<qsizetype> anchos;
    for (const QString& l : lineas) {
        const QStringList campos = l.split(u'\t');
        for (qsizetype i = 0; campos.size() > 1 && i + 1 < campos.size(); ++i) {
            if (anchos.size() <= i)
                anchos.append(0);
            anchos[i] = std::max(anchos[i], campos[i].size());
        }
    }
    QStringList salida;
    for (const QString& l : lineas) {
        QStringList campos = l.split(u'\t');
        for (qsizetype i = 0; campos.size() > 1 && i + 1 < campos.size(); ++i)
            campos[i] = campos[i].leftJustified(anchos[i]);
        // Fields are joined by two spaces, and trimming drops the padding left at the end.
        salida.append(campos.join(QStringLiteral("  ")).trimmed());
    }
    return salida;
}
} // namespace

RegistroNumeracion::RegistroNumeracion(Mensajes& mensajes, QString operador)
    : m_mensajes(mensajes), m_operador(std::move(operador)) {}

RegistroNumeracion::~RegistroNumeracion() = default;

bool RegistroNumeracion::Abrir(const QString& ajuste, const QString& carpetaDatos) {
    // The old book goes first, so a failed open leaves none, and m_error then holds only this
    // attempt's reason.
    m_libro.reset();
    m_error.clear();
    m_libro = Libro::AbrirElegido(ajuste, carpetaDatos, m_error);
    return abierto();
}

QStringList RegistroNumeracion::alDia() const {
    return m_libro ? m_libro->alDia() : QStringList();
}

QString RegistroNumeracion::ubicacion() const {
    return m_libro ? m_libro->conexion().descripcion() : QString();
}

// Returns false so that callers can end with `return Negar(...)`.
bool RegistroNumeracion::Negar(const QString& error) {
    m_mensajes.mostrar(error, kTitulo, Icono::Exclamacion, Botones::Aceptar);
    return false;
}

// Returns true, the counterpart of Negar for a finished action.
bool RegistroNumeracion::Hecho(const QString& aviso) {
    m_mensajes.mostrar(aviso, kTitulo, Icono::Informacion, Botones::Aceptar);
    return true;
}

TablaRegistro RegistroNumeracion::Clientes() {
    TablaRegistro t{{"Id", "Nombre", "País", "Identificación", "Alta"}, {}};
    // With no book the loop runs over an empty list, so only the headers come back.
    for (const ClienteLibro& c : m_libro ? m_libro->clientes() : std::vector<ClienteLibro>{})
        t.filas.append({QString::number(c.id), c.nombre, c.pais, c.cuit, c.creado});
    return t;
}

QList<std::pair<qint64, QString>> RegistroNumeracion::NombresClientes() {
    QList<std::pair<qint64, QString>> l;
    for (const ClienteLibro& c : m_libro ? m_libro->clientes() : std::vector<ClienteLibro>{})
        l.append({c.id, QStringLiteral("%1 — %2").arg(c.id).arg(c.nombre)});
    return l;
}

TablaRegistro RegistroNumeracion::Autorizaciones() {
    TablaRegistro t{{"Id", "Cliente", "Tipo", "Número", "Comprobante", "Serie", "Números",
                     "Válida desde", "Vence", "Estado"},
                    {}};
    if (!m_libro)
        return t;
    // Client names by id. An authorization whose client is not listed shows the id number instead.
    QMap<qint64, QString> nombres;
    for (const ClienteLibro& c : m_libro->clientes())
        nombres.insert(c.id, c.nombre);
    for (const AutorizacionLibro& a : m_libro->autorizaciones())
        t.filas.append({QString::number(a.id), nombres.value(a.cliente, QString::number(a.cliente)),
                        a.tipo, a.numero, a.comprobante, a.serie, Numeros(a.rango),
                        Fecha(a.validaDesde), Fecha(a.validaHasta), a.estado});
    return t;
}

TablaRegistro RegistroNumeracion::Series() {
    TablaRegistro t{{"Serie", "Números", "Siguiente libre", "Quedan", "Vence", "Autorización"}, {}};
    for (const SerieLibro& s : m_libro ? m_libro->series() : std::vector<SerieLibro>{}) {
        // What is left runs from the next free number to the series' top. When that range is empty
        // the column shows 0 rather than asking its count.
        const Rango quedan{s.siguiente, s.rango.hi};
        t.filas.append({s.clave, Numeros(s.rango), QString::number(s.siguiente),
                        QString::number(quedan.vacio() ? 0 : quedan.cantidad()),
                        Fecha(s.validaHasta),
                        s.autorizacion > 0 ? QString::number(s.autorizacion) : QString()});
    }
    return t;
}

TablaRegistro RegistroNumeracion::Tiradas() {
    TablaRegistro t{{"Tirada", "Creada", "Puesto", "Operador", "Estado", "Hojas", "Reservas"}, {}};
    if (!m_libro)
        return t;
    // Reservations are grouped by run id and joined with "; ". A run without any shows an empty
    // column.
    QMap<QString, QStringList> reservas; // by run: "serie números (estado)"
    for (const ReservaLibro& r : m_libro->reservas())
        reservas[r.tirada].append(
            QStringLiteral("%1 %2 (%3)").arg(r.serie, Numeros(r.numeros), r.estado));
    for (const TiradaLibro& x : m_libro->tiradas())
        t.filas.append({x.id, x.creada, x.puesto, x.operador, x.estado, QString::number(x.hojas),
                        reservas.value(x.id).join(QStringLiteral("; "))});
    return t;
}

TablaRegistro RegistroNumeracion::Eventos() {
    TablaRegistro t{
        {"Id", "Momento", "Serie", "Números", "Tipo", "Tirada", "Motivo", "Operador", "Sello"}, {}};
    for (const EventoLibro& e : m_libro ? m_libro->eventos() : std::vector<EventoLibro>{})
        t.filas.append({QString::number(e.id), e.momento, e.serie, Numeros(e.numeros),
                        NombreTipo(e.tipo), e.tirada, e.motivo, e.operador, e.sello});
    return t;
}

TablaRegistro RegistroNumeracion::Entregas() {
    TablaRegistro t{
        {"Id", "Serie", "Números", "Libros", "Retirado por", "Fecha", "Confirmación del cliente"},
        {}};
    for (const EntregaLibro& e : m_libro ? m_libro->entregas() : std::vector<EntregaLibro>{})
        t.filas.append({QString::number(e.id), e.serie, Numeros(e.numeros), e.libros, e.retiradoPor,
                        e.retirado, e.confirmado});
    return t;
}

QStringList RegistroNumeracion::ClavesSeries() {
    QStringList l;
    for (const SerieLibro& s : m_libro ? m_libro->series() : std::vector<SerieLibro>{})
        l.append(s.clave);
    return l;
}

bool RegistroNumeracion::NuevoCliente(const DatosCliente& d) {
    QString error;
    if (!m_libro)
        return false;
    // The identification is trimmed; the name is passed as typed.
    return m_libro->nuevoCliente(d.nombre, d.identificacion.trimmed(), error, d.pais)
               ? true
               : Negar(error);
}

bool RegistroNumeracion::NuevaAutorizacion(const DatosNuevaAutorizacion& d) {
    if (!m_libro)
        return false;
    QString error;
    // Each field is read only when the one before it succeeded, so the message names the first bad
    // field. Blank dates pass as no date. The order of «Desde» and «Hasta» is not checked here.
    const auto desde = LeerEntero(d.desde, QStringLiteral("«Desde»"), error);
    const auto hasta = desde ? LeerEntero(d.hasta, QStringLiteral("«Hasta»"), error) : std::nullopt;
    const auto valida =
        hasta ? LeerFecha(d.validaDesde, QStringLiteral("«Válida desde»"), error) : std::nullopt;
    const auto vence = valida ? LeerFecha(d.vence, QStringLiteral("«Vence»"), error) : std::nullopt;
    if (!vence)
        return Negar(error);
    AutorizacionLibro a;
    a.cliente = d.cliente;
    a.tipo = d.tipo.trimmed();
    a.numero = d.numero.trimmed();
    a.comprobante = d.comprobante.trimmed();
    a.serie = d.serie.trimmed();
    a.rango = {*desde, *hasta};
    a.validaDesde = *valida;
    a.validaHasta = *vence;
    return m_libro->nuevaAutorizacion(a, error) ? true : Negar(error);
}

bool RegistroNumeracion::Anular(const DatosAnulacion& d) {
    if (!m_libro)
        return false;
    QString error;
    const auto numeros = LeerNumeros(d.numeros, error);
    if (!numeros)
        return Negar(error);
    // A reason is required, checked only after the numbers parse.
    if (d.motivo.trimmed().isEmpty())
        return Negar(QStringLiteral("Anular números necesita un motivo."));
    EventoLibro e;
    e.serie = d.serie;
    e.numeros = *numeros;
    e.tipo = TipoEvento::Anulado;
    e.motivo = d.motivo.trimmed();
    // The operator given at construction signs every void.
    e.operador = m_operador;
    return m_libro->anotar(e, error) ? true : Negar(error);
}

bool RegistroNumeracion::Entrega(const DatosEntrega& d) {
    if (!m_libro)
        return false;
    QString error;
    const auto numeros = LeerNumeros(d.numeros, error);
    const auto fecha =
        numeros ? LeerFecha(d.fecha, QStringLiteral("«Fecha»"), error) : std::nullopt;
    if (!fecha)
        return Negar(error);
    EntregaLibro e;
    e.serie = d.serie;
    e.numeros = *numeros;
    e.libros = d.libros.trimmed();
    e.retiradoPor = d.retira.trimmed();
    // The date is stored as ISO text, so a blank field stores empty text.
    e.retirado = Fecha(*fecha);
    e.confirmado = d.confirmacion.trimmed();
    return m_libro->nuevaEntrega(e, m_operador, error) ? true : Negar(error);
}

// On failure `error` gets the reason and nullopt comes back. Without a book the reason is the one
// left by Abrir.
std::optional<Conciliacion> RegistroNumeracion::Conciliar(const QString& serie, QString& error) {
    if (!m_libro) {
        error = m_error;
        return std::nullopt;
    }
    // A period that is set but ends before it starts is refused before the book is asked.
    if (m_periodo && m_periodo->first > m_periodo->second) {
        error = QStringLiteral("El período termina antes de empezar.");
        return std::nullopt;
    }
    return m_libro->conciliar(serie, error, m_periodo);
}

QStringList RegistroNumeracion::Lineas(const Conciliacion& c) {
    // Trailing empty lines, such as the one a final newline leaves, are dropped before aligning.
    QStringList lineas = TextoConciliacion(c).split(u'\n');
    while (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return Alinear(lineas);
}

QString RegistroNumeracion::AvisoSinRetirar(const Conciliacion& c) {
    // No warning when nothing is unretired, or when the days are at most kDiasAviso. Only strictly
    // more than kDiasAviso warns.
    if (c.sinRetirar.vacio() || c.diasSinRetirar <= Conciliacion::kDiasAviso)
        return {};
    return QStringLiteral("Aviso: %1 números impresos sin retirar hace %2 días (más de %3): %4.")
        .arg(c.sinRetirar.cantidad())
        .arg(c.diasSinRetirar)
        .arg(Conciliacion::kDiasAviso)
        .arg(c.sinRetirar.texto());
}

bool RegistroNumeracion::ExportarCsv(const QString& serie, const QString& ruta) {
    QString error;
    const auto c = Conciliar(serie, error);
    if (!c)
        return Negar(error);
    // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves any
    // existing file as it was. Each failure is reported with the file's error text.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(CsvConciliacion(*c).toUtf8()) < 0 || !f.commit())
        return Negar(QStringLiteral("No se pudo escribir %1: %2")
                         .arg(QDir::toNativeSeparators(ruta), f.errorString()));
    return Hecho(QStringLiteral("Conciliación de la serie %1 escrita en %2.")
                     .arg(serie, QDir::toNativeSeparators(ruta)));
}

bool RegistroNumeracion::ExportarPdf(const QString& serie, const QString& ruta) {
    QString error;
    const auto c = Conciliar(serie, error);
    if (!c)
        return Negar(error);
    // The PDF writer is an optional callable. Reconciliation errors are shown before its absence
    // is.
    if (!escribirPdf)
        return Negar(QStringLiteral("Esta instalación no escribe PDF."));
    // Header: the title with the book's location, the time of issue, then a blank line before the
    // reconciliation lines.
    QStringList lineas{QStringLiteral("%1: %2").arg(kTitulo, ubicacion()),
                       QStringLiteral("Emitida el %1")
                           .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm")),
                       QString()};
    lineas += Lineas(*c);
    // An empty string from the writer means success; anything else is shown as the error.
    error = escribirPdf(lineas, ruta);
    if (!error.isEmpty())
        return Negar(error);
    return Hecho(QStringLiteral("Conciliación de la serie %1 escrita en %2.")
                     .arg(serie, QDir::toNativeSeparators(ruta)));
}

// Without a book, reports not intact with the reason Abrir left.
EstadoSello RegistroNumeracion::Sello() {
    if (!m_libro)
        return {false, m_error};
    const VerificacionSello v = m_libro->verificarSello();
    // A broken chain reports the book's reason. An intact one reports the event count and the last
    // seal, or a dash when there is none.
    if (!v.integra)
        return {false,
                QStringLiteral("La cadena de sellos del registro se rompe: %1.").arg(v.motivo)};
    return {true, QStringLiteral("Cadena de sellos íntegra: %1 eventos, último sello SHA-256 %2")
                      .arg(v.eventos)
                      .arg(v.ultimo.isEmpty() ? QStringLiteral("—") : v.ultimo)};
}
