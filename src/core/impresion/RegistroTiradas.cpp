/*
 * Keeps the run log: one JSON object per line, appended whenever a run's record changes, with the
 * file moved aside to a single older file once it grows past a size limit. AJson and DeJson turn
 * records into lines and back, DeJson refusing numbers a run cannot hold. leer reads the older
 * file then the current one, keeps each run id's last line and sorts newest first. AnotacionTirada
 * holds one run's record, updates it as sheets are sent, confirmed, withdrawn or the run ends, and
 * appends it whole each time; hashes of sheet and boxes let CambiosDesde tell what changed.
 */
#include "RegistroTiradas.h"

#include "core/fallas/Falla.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Trabajo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {
const QString kArchivo = QStringLiteral("tiradas.jsonl");
// The single older file: rotation deletes it and renames the current log to it, so at most two
// files exist.
const QString kAnterior = QStringLiteral("tiradas.1.jsonl");

// The most damaged lines a reading names one by one; the rest are counted.
constexpr int kAvisosLineas = 5;

// Indexed by EstadoTirada's value when writing and searched for its index when reading, so its
// order must follow the enum's.
const QString kEstados[] = {QStringLiteral("sin terminar"), QStringLiteral("completa"),
                            QStringLiteral("cancelada"),    QStringLiteral("fallida"),
                            QStringLiteral("detenida"),     QStringLiteral("enviada")};
// DeJson's search yields this count for a name not in the table, which refuses the record.
constexpr int kNumEstados = int(std::size(kEstados));

// Sheets past this are not a run's: the largest number a box prints.
constexpr qint64 kMaxHoja = 999999999;

// The first 32 hex digits (128 bits) of the data's SHA-256.
QString Resumen(const QByteArray& datos) {
    return QString::fromLatin1(
        QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex().left(32));
}

// 17 significant digits, enough for a double to keep its exact value in the text that is hashed.
QString Numero(double v) {
    return QString::number(v, 'g', 17);
}

QString Nativa(const QString& ruta) {
    return QDir::toNativeSeparators(ruta);
}

// The log must be a plain file: a pipe or a device in its place would hang
// every reader and writer.
std::optional<QString> ErrorNoArchivo(const QString& ruta) {
    const QFileInfo info(ruta);
    // A path that does not exist is accepted: the log is then created there.
    if (!info.exists() || info.isFile())
        return std::nullopt;
    return QStringLiteral("El historial de tiradas %1 no es un archivo normal: quítelo o "
                          "renómbrelo para que el programa empiece uno nuevo.")
        .arg(Nativa(ruta));
}

QString TextoNoEscrito(const QString& ruta) {
    return QStringLiteral("No se pudo escribir en el historial de tiradas %1: el disco está lleno "
                          "o la carpeta no admite escritura.")
        .arg(Nativa(ruta));
}
} // namespace

// A sheet number, not a count: with 3 sent it is the sheet at place 2, as hojaEn maps places to
// sheets.
std::optional<qint32> RegistroTirada::ultimaEnviada() const {
    if (enviadas <= 0)
        return std::nullopt;
    return hojaEn(enviadas - 1);
}

std::optional<qint32> RegistroTirada::ultimaConfirmada() const {
    if (confirmadas <= 0)
        return std::nullopt;
    return hojaEn(confirmadas - 1);
}

// Example: desde 10, hasta 20 and 4 confirmed leave 14 to 20 going forward, and 10 to 16 for an
// inverse run, whose confirmed sheets are the top ones.
std::optional<RangoHojas> RegistroTirada::restantes() const {
    if (confirmadas >= total())
        return std::nullopt;
    return inverso ? RangoHojas{desde, hasta - confirmadas}
                   : RangoHojas{desde + confirmadas, hasta};
}

qint32 RegistroTirada::siguiente() const {
    return hojaEn(confirmadas);
}

// Never for a PDF, a run marked complete, or one with every sheet confirmed.
bool RegistroTirada::reanudable() const {
    return !pdf && estado != EstadoTirada::Completa && restantes().has_value();
}

// Optional fields are written only when they tell something (fin when valid, enEnvio beyond
// enviadas, hojaFin above 0); ultimaEnviada and resultado are for people reading the file, since
// DeJson does not read them.
QJsonObject AJson(const RegistroTirada& r) {
    QJsonObject o;
    o[u"id"] = r.id;
    o[u"inicio"] = r.inicio.toString(Qt::ISODateWithMs);
    if (r.fin.isValid())
        o[u"fin"] = r.fin.toString(Qt::ISODateWithMs);
    o[u"trabajo"] = r.trabajo;
    o[u"huella"] = r.huella;
    o[u"huellaHoja"] = r.huellaHoja;
    o[u"destino"] = r.destino;
    o[u"pdf"] = r.pdf;
    o[u"correccion"] =
        QJsonObject{{QStringLiteral("x"), r.correccionX}, {QStringLiteral("y"), r.correccionY}};
    o[u"hojasTirada"] = r.hojasTirada;
    o[u"desde"] = r.desde;
    o[u"hasta"] = r.hasta;
    o[u"inverso"] = r.inverso;
    o[u"enviadas"] = r.enviadas;
    if (const auto u = r.ultimaEnviada())
        o[u"ultimaEnviada"] = *u;
    o[u"confirmadas"] = r.confirmadas;
    if (r.enEnvio > r.enviadas)
        o[u"enEnvio"] = r.enEnvio;
    o[u"estado"] = kEstados[static_cast<int>(r.estado)];
    o[u"resultado"] = TextoResultado(r);
    if (r.hojaFin > 0)
        o[u"hojaFin"] = r.hojaFin;
    if (!r.falla.isEmpty())
        o[u"falla"] = r.falla;
    // Stored under the key continuaDe, which DeJson reads back into reanudaDe.
    if (!r.reanudaDe.isEmpty())
        o[u"continuaDe"] = r.reanudaDe;
    if (!r.reimprime.isEmpty())
        o[u"reimprime"] = r.reimprime;
    o[u"programa"] = r.programa;
    o[u"pid"] = r.pid;
    QJsonArray cuadros;
    for (const CuadroTirada& c : r.cuadros)
        cuadros.append(QJsonObject{{QStringLiteral("cuadro"), c.numero},
                                   {QStringLiteral("huella"), c.huella},
                                   {QStringLiteral("primero"), c.primero},
                                   {QStringLiteral("ultimo"), c.ultimo}});
    o[u"cuadros"] = cuadros;
    if (!r.partes.empty()) {
        QJsonArray partes;
        for (const ParteTirada& p : r.partes) {
            QJsonObject j{{QStringLiteral("id"), p.id},
                          {QStringLiteral("primera"), p.primera},
                          {QStringLiteral("hojas"), p.hojas}};
            // Copies are written only when more than one; DeJson then reads copias as 1 and
            // intercaladas as false.
            if (p.copias > 1) {
                j[u"copias"] = p.copias;
                j[u"intercaladas"] = p.intercaladas;
            }
            if (p.retirada)
                j[u"retirada"] = true;
            partes.append(j);
        }
        o[u"partes"] = partes;
    }
    return o;
}

std::optional<RegistroTirada> DeJson(const QJsonObject& o) {
    RegistroTirada r;
    r.id = o.value(u"id").toString();
    r.inicio = QDateTime::fromString(o.value(u"inicio").toString(), Qt::ISODateWithMs);
    // The state name's index in kEstados; a missing or unknown name gives kNumEstados.
    const int estado = static_cast<int>(
        std::find(std::begin(kEstados), std::end(kEstados), o.value(u"estado").toString()) -
        std::begin(kEstados));
    // Every number is checked against what a run can hold before it is used.
    const auto entero = [&](QStringView clave, qint64 defecto = -1) {
        const QJsonValue v = o.value(clave);
        return v.isUndefined() ? defecto : v.toInteger(-1);
    };
    const qint64 desde = entero(u"desde"), hasta = entero(u"hasta");
    // Both ends count: desde 1 and hasta 100 hold 100 sheets.
    const qint64 total = hasta - desde + 1;
    const qint64 enviadas = entero(u"enviadas");
    // A record of an older version has no count of its own: what it sent.
    const qint64 confirmadas = entero(u"confirmadas", enviadas);
    const qint64 hojasTirada = entero(u"hojasTirada", 0);
    // Any failed check drops the whole line, which leer then counts as damaged.
    if (r.id.isEmpty() || !r.inicio.isValid() || estado >= kNumEstados || desde < 1 ||
        hasta < desde || hasta > kMaxHoja || enviadas < 0 || enviadas > total || confirmadas < 0 ||
        confirmadas > total || hojasTirada < 0 || hojasTirada > kMaxHoja ||
        !o.value(u"destino").isString())
        return std::nullopt;
    r.estado = static_cast<EstadoTirada>(estado);
    if (o.contains(u"fin"))
        r.fin = QDateTime::fromString(o.value(u"fin").toString(), Qt::ISODateWithMs);
    r.trabajo = o.value(u"trabajo").toString();
    r.huella = o.value(u"huella").toString();
    r.huellaHoja = o.value(u"huellaHoja").toString();
    r.destino = o.value(u"destino").toString();
    r.pdf = o.value(u"pdf").toBool();
    const QJsonObject c = o.value(u"correccion").toObject();
    r.correccionX = c.value(u"x").toDouble();
    r.correccionY = c.value(u"y").toDouble();
    r.hojasTirada = static_cast<qint32>(hojasTirada);
    r.desde = static_cast<qint32>(desde);
    r.hasta = static_cast<qint32>(hasta);
    r.inverso = o.value(u"inverso").toBool();
    r.enviadas = static_cast<qint32>(enviadas);
    r.confirmadas = static_cast<qint32>(confirmadas);
    // enEnvio is held between enviadas and the total; a missing key gives 0, which the clamp
    // raises to enviadas.
    r.enEnvio = static_cast<qint32>(std::clamp<qint64>(entero(u"enEnvio", 0), enviadas, total));
    r.hojaFin = static_cast<qint32>(std::clamp<qint64>(entero(u"hojaFin", 0), 0, kMaxHoja));
    r.falla = o.value(u"falla").toString();
    r.reanudaDe = o.value(u"continuaDe").toString();
    r.reimprime = o.value(u"reimprime").toString();
    r.programa = o.value(u"programa").toString();
    r.pid = o.value(u"pid").toInteger();
    for (const QJsonValue& v : o.value(u"cuadros").toArray()) {
        const QJsonObject b = v.toObject();
        r.cuadros.push_back(
            {static_cast<qint32>(std::clamp<qint64>(b.value(u"cuadro").toInteger(), 0, 1 << 20)),
             b.value(u"huella").toString(), b.value(u"primero").toString(),
             b.value(u"ultimo").toString()});
    }
    for (const QJsonValue& v : o.value(u"partes").toArray()) {
        const QJsonObject b = v.toObject();
        const qint64 id = b.value(u"id").toInteger(), primera = b.value(u"primera").toInteger(-1),
                     hojas = b.value(u"hojas").toInteger(),
                     copias = b.value(u"copias").toInteger(1);
        // Each part must lie inside the run (primera plus hojas at most the total) with 1 to 9999
        // copies, or the whole record is refused.
        if (id <= 0 || id > INT_MAX || primera < 0 || hojas < 1 || primera + hojas > total ||
            copias < 1 || copias > 9999)
            return std::nullopt;
        r.partes.push_back({int(id), qint32(primera), qint32(hojas), int(copias),
                            b.value(u"intercaladas").toBool(), b.value(u"retirada").toBool()});
    }
    return r;
}

QString TextoHojas(qint32 primera, qint32 ultima) {
    // One sheet as a single number, otherwise "a a b": 7,7 gives "7" and 7,9 gives "7 a 9".
    return primera == ultima ? QString::number(primera)
                             : QStringLiteral("%1 a %2").arg(primera).arg(ultima);
}

QString TextoEnviadas(const RegistroTirada& r) {
    const auto u = r.ultimaEnviada();
    return u ? TextoHojas(r.primera(), *u) : QStringLiteral("ninguna");
}

QString TextoConfirmadas(const RegistroTirada& r) {
    const auto u = r.ultimaConfirmada();
    return u ? TextoHojas(r.primera(), *u) : QStringLiteral("ninguna");
}

// An unfinished run names its last sheet sent and, when a part may have been on its way (enEnvio
// above enviadas), the sheets that part held.
QString TextoResultado(const RegistroTirada& r) {
    switch (r.estado) {
    case EstadoTirada::Completa:
        return QStringLiteral("completa");
    case EstadoTirada::Cancelada:
        return QStringLiteral("cancelada en la hoja %1").arg(r.hojaFin);
    case EstadoTirada::Fallida:
        return r.hojaFin > 0 ? QStringLiteral("falló en la hoja %1: %2").arg(r.hojaFin).arg(r.falla)
                             : QStringLiteral("falló: %1").arg(r.falla);
    case EstadoTirada::Detenida:
        return QStringLiteral("detenida en la hoja %1: %2").arg(r.hojaFin).arg(r.falla);
    case EstadoTirada::Enviada:
        return QStringLiteral("enviada");
    case EstadoTirada::SinTerminar:
        break;
    }
    const auto u = r.ultimaEnviada();
    QString texto = u ? QStringLiteral("sin terminar (última hoja enviada: %1").arg(*u)
                      : QStringLiteral("sin terminar (no se envió ninguna hoja");
    if (r.enEnvio > r.enviadas)
        texto += QStringLiteral("; las hojas %1 pudieron enviarse")
                     .arg(TextoHojas(r.hojaEn(r.enviadas), r.hojaEn(r.enEnvio - 1)));
    return texto + u')';
}

// Only the sheet's width, height and orientation feed its hash.
QString HuellaHoja(const ::Trabajo& h) {
    return Resumen(QStringLiteral("%1|%2|%3").arg(h.HAncho).arg(h.HAlto).arg(h.HOrienta).toUtf8());
}

QString HuellaCuadro(const Cuadro& c) {
    // Each field is Base64-encoded before joining with '|', a sign Base64 never produces, so text
    // holding '|' cannot make two different boxes hash alike.
    const QStringList campos = {QString::number(c.Cifras),
                                Numero(c.Inicio),
                                Numero(c.Fin),
                                QString::number(c.Salto),
                                c.TextoIzq,
                                c.TextoDer,
                                c.FontName,
                                Numero(c.FontSize),
                                QString::number(c.FontBold),
                                QString::number(c.FontItalic),
                                QString::number(c.FontUnderline),
                                QString::number(c.FontStrikethru),
                                QString::number(c.PosX),
                                QString::number(c.PosY),
                                QString::number(c.Color),
                                QString::number(c.Rotacion)};
    QByteArray datos;
    for (const QString& campo : campos)
        datos += campo.toUtf8().toBase64() + '|';
    return Resumen(datos);
}

QString HuellaTrabajo(const ::Trabajo& hoja, const std::vector<Cuadro>& cuadros) {
    // Boxes not in use are skipped, and each used box is hashed with its position counted from 1,
    // so moving a box to another slot changes the job's hash.
    QByteArray datos = HuellaHoja(hoja).toLatin1();
    for (size_t i = 0; i < cuadros.size(); ++i)
        if (cuadros[i].EnUso)
            datos += QStringLiteral("|%1:%2").arg(i + 1).arg(HuellaCuadro(cuadros[i])).toLatin1();
    return Resumen(datos);
}

QStringList CambiosDesde(const RegistroTirada& r, const ::Trabajo& hoja,
                         const std::vector<Cuadro>& cuadros) {
    QStringList cambios;
    // An equal job hash means no change; otherwise the sheet and each box are compared one by one.
    if (r.huella == HuellaTrabajo(hoja, cuadros))
        return cambios;
    if (r.huellaHoja != HuellaHoja(hoja))
        cambios.append(QStringLiteral("la hoja (tamaño u orientación)"));
    QHash<qint32, QString> antes;
    for (const CuadroTirada& c : r.cuadros)
        antes.insert(c.numero, c.huella);
    // Each used box is checked and struck off `antes`; what is left afterwards was in the run but
    // is not used now, listed by ascending number.
    for (size_t i = 0; i < cuadros.size(); ++i) {
        if (!cuadros[i].EnUso)
            continue;
        const qint32 n = static_cast<qint32>(i + 1);
        const auto it = antes.constFind(n);
        if (it == antes.cend())
            cambios.append(QStringLiteral("el cuadro Nº %1 es nuevo").arg(n));
        else if (*it != HuellaCuadro(cuadros[i]))
            cambios.append(QStringLiteral("el cuadro Nº %1 cambió").arg(n));
        antes.remove(n);
    }
    QList<qint32> quitados = antes.keys();
    std::sort(quitados.begin(), quitados.end());
    for (const qint32 n : quitados)
        cambios.append(QStringLiteral("el cuadro Nº %1 ya no está").arg(n));
    if (cambios.isEmpty()) // a record without the parts' hashes
        cambios.append(QStringLiteral("el contenido del trabajo"));
    return cambios;
}

RegistroTirada NuevaTirada(const ::Trabajo& hoja, const std::vector<Cuadro>& cuadros,
                           const QString& ruta, const QString& destino, bool pdf,
                           const Tirada& tirada) {
    RegistroTirada r;
    // A fresh UUID per run: the log keeps only the latest line of each id.
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.inicio = QDateTime::currentDateTime();
    if (!ruta.isEmpty()) {
        const QFileInfo info(ruta);
        // The canonical path when it can be resolved, else the absolute one; DelTrabajo matches
        // against either form.
        r.trabajo =
            info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    }
    r.huella = HuellaTrabajo(hoja, cuadros);
    r.huellaHoja = HuellaHoja(hoja);
    r.destino = destino;
    r.pdf = pdf;
    r.correccionX = tirada.ajusteX;
    r.correccionY = tirada.ajusteY;
    r.hojasTirada = tirada.hojas.value_or(0);
    // Without a sheet range from HojasDeTirada the run covers sheet 1 alone.
    const auto hojas = HojasDeTirada(tirada, r.hojasTirada);
    r.desde = hojas ? hojas->first : 1;
    r.hasta = hojas ? hojas->second : 1;
    r.inverso = tirada.inverso;
    r.programa = QCoreApplication::applicationName();
    r.pid = QCoreApplication::applicationPid();
    // Only used boxes are listed, in job order with their numbers from 1; textosCuadros later
    // relies on that order.
    for (size_t i = 0; i < cuadros.size(); ++i)
        if (cuadros[i].EnUso)
            r.cuadros.push_back({static_cast<qint32>(i + 1), HuellaCuadro(cuadros[i]), {}, {}});
    return r;
}

RegistroTiradas::RegistroTiradas(QString carpeta, qint64 tamanoMaximo)
    : m_carpeta(std::move(carpeta)), m_tamanoMaximo(tamanoMaximo) {}

QString RegistroTiradas::CarpetaPorDefecto() {
    // A non-empty environment variable overrides the per-user data folder.
    const QString env = qEnvironmentVariable("VELQUIRA_TIRADAS");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/ZUL Velquira");
}

QString RegistroTiradas::ruta() const {
    return m_carpeta + u'/' + kArchivo;
}

QString RegistroTiradas::rutaAnterior() const {
    return m_carpeta + u'/' + kAnterior;
}

// Nothing when the line is on disk or when activo() is false; otherwise the message to show.
std::optional<QString> RegistroTiradas::anotar(const RegistroTirada& r, int esperaCandado) {
    if (!activo())
        return std::nullopt;
    if (!QDir().mkpath(m_carpeta))
        return TextoNoEscrito(ruta());
    if (const auto error = ErrorNoArchivo(ruta()))
        return error;
    // The lock keeps two programs from renaming the log under each other.
    // One that holds it and hangs must not stop this run's record: past the
    // wait the line is appended without it (one write to a file opened for
    // appending lands whole at its end), and the log is not renamed then.
    QLockFile candado(ruta() + QStringLiteral(".lock"));
    // tryLock waits up to esperaCandado milliseconds; any failure other than a permission error
    // still goes on to append unlocked.
    const bool conCandado = candado.tryLock(esperaCandado);
    if (!conCandado && candado.error() == QLockFile::PermissionError)
        return TextoNoEscrito(ruta());
    // Rotation only under the lock: a log past m_tamanoMaximo replaces the older file, and this
    // line begins a new log.
    if (conCandado && QFileInfo(ruta()).size() > m_tamanoMaximo) {
        QFile::remove(rutaAnterior());
        if (!QFile::rename(ruta(), rutaAnterior()))
            return TextoNoEscrito(ruta());
    }
    // Unbuffered: what failed to be written is not written later either.
    QFile f(ruta());
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return TextoNoEscrito(ruta());
    // The size before writing is where ftruncate cuts back to if the write fails.
    const qint64 tamano = f.size();
    QByteArray linea = QJsonDocument(AJson(r)).toJson(QJsonDocument::Compact) + '\n';
    // A line a killed program left without its end stays a line of its own.
    char ultimo = '\n';
    // pread reads the last byte without moving the file offset the append relies on.
    if (tamano > 0 && ::pread(f.handle(), &ultimo, 1, tamano - 1) != 1)
        return TextoNoEscrito(ruta());
    if (ultimo != '\n')
        linea.prepend('\n');
    // fsync before success is reported, so a record called written is on disk.
    if (::write(f.handle(), linea.constData(), linea.size()) != linea.size() ||
        ::fsync(f.handle()) != 0) {
        // No half line behind: cut the file back to where this line began.
        [[maybe_unused]] const int cortado = ::ftruncate(f.handle(), tamano);
        return TextoNoEscrito(ruta());
    }
    return std::nullopt;
}

RegistroTiradas::Lectura RegistroTiradas::leer() const {
    Lectura l;
    if (!activo())
        return l;
    QHash<QString, size_t> indice;
    // The older file first, so a run's line in the current file replaces its earlier one in place,
    // keeping the run where it first appeared.
    for (const QString& ruta : {rutaAnterior(), ruta()}) {
        QFile f(ruta);
        if (!f.exists())
            continue;
        if (const auto error = ErrorNoArchivo(ruta)) {
            l.avisos.append(*error);
            continue;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            l.avisos.append(
                QStringLiteral("No se pudo leer el historial de tiradas %1.").arg(Nativa(ruta)));
            continue;
        }
        qint64 numero = 0;
        qint64 danadas = 0;
        while (!f.atEnd()) {
            // Trimmed so a line with trailing spaces or "\r" still parses; numero counts empty
            // lines too, so a warning names the line's place in its file.
            const QByteArray linea = f.readLine().trimmed();
            ++numero;
            if (linea.isEmpty())
                continue;
            const QJsonDocument doc = QJsonDocument::fromJson(linea);
            const auto r = doc.isObject() ? DeJson(doc.object()) : std::nullopt;
            if (!r) {
                // Only the first kAvisosLineas damaged lines of each file are named; the rest are
                // summed in one warning after that file.
                if (++danadas <= kAvisosLineas)
                    l.avisos.append(QStringLiteral("La línea %1 del historial de tiradas %2 está "
                                                   "dañada: se omite.")
                                        .arg(numero)
                                        .arg(Nativa(ruta)));
                continue;
            }
            const auto it = indice.constFind(r->id);
            if (it != indice.cend()) {
                l.tiradas[*it] = *r;
            } else {
                indice.insert(r->id, l.tiradas.size());
                l.tiradas.push_back(*r);
            }
        }
        if (danadas > kAvisosLineas)
            l.avisos.append(QStringLiteral("Otras %1 líneas del historial de tiradas %2 están "
                                           "dañadas: se omiten.")
                                .arg(danadas - kAvisosLineas)
                                .arg(Nativa(ruta)));
    }
    // Newest first; of two begun in the same instant, the later in the log.
    std::reverse(l.tiradas.begin(), l.tiradas.end());
    std::stable_sort(
        l.tiradas.begin(), l.tiradas.end(),
        [](const RegistroTirada& a, const RegistroTirada& b) { return a.inicio > b.inicio; });
    return l;
}

bool DelTrabajo(const RegistroTirada& r, const QString& trabajo) {
    // An empty path on either side never matches; otherwise the stored path may match the given
    // one's absolute path, its canonical path, or share a canonical path with it, so a link or
    // relative path still finds the job.
    if (trabajo.isEmpty() || r.trabajo.isEmpty())
        return false;
    const QFileInfo info(trabajo);
    const QString canonica = info.canonicalFilePath();
    return r.trabajo == info.absoluteFilePath() ||
           (!canonica.isEmpty() &&
            (r.trabajo == canonica || QFileInfo(r.trabajo).canonicalFilePath() == canonica));
}

std::optional<RegistroTirada> UltimaTiradaDe(const RegistroTiradas::Lectura& l,
                                             const QString& trabajo) {
    // The reading is newest first, so the first match is the job's latest run.
    for (const RegistroTirada& r : l.tiradas)
        if (DelTrabajo(r, trabajo))
            return r;
    return std::nullopt;
}

AnotacionTirada::AnotacionTirada(RegistroTiradas& registro, RegistroTirada tirada,
                                 const std::vector<Cuadro>& cuadros)
    : m_registro(registro), m_r(std::move(tirada)), m_cuadros(cuadros) {}

// The error from writing the opening record, if the log refused it.
std::optional<QString> AnotacionTirada::iniciar() {
    escribir();
    return m_error;
}

// Stores each used box's text on the first sheet and on the last sheet sent; sheets count from 1,
// so TextoCuadroHoja is given the sheet minus one. Nothing before any sheet is sent.
void AnotacionTirada::textosCuadros() {
    const auto ultima = m_r.ultimaEnviada();
    if (!ultima)
        return;
    size_t j = 0;
    for (const Cuadro& c : m_cuadros) {
        if (!c.EnUso)
            continue;
        // Stops when the job now has more used boxes than the record lists.
        if (j >= m_r.cuadros.size())
            break;
        CuadroTirada& t = m_r.cuadros[j++];
        try {
            t.primero = TextoCuadroHoja(c, m_r.primera() - 1);
            t.ultimo = TextoCuadroHoja(c, *ultima - 1);
        } catch (const Falla&) {
            // The sheet loop met the same failure and tells it.
        }
    }
}

void AnotacionTirada::entregadas(qint32 hojas) {
    // Sheets delivered with nothing left to confirm: sent, in transit and confirmed all move to
    // the same count.
    m_r.enviadas = m_r.enEnvio = m_r.confirmadas = hojas;
    textosCuadros();
    escribir();
}

void AnotacionTirada::parteEnviada(qint32 hojas, const ParteTirada& parte) {
    // A part handed over is sent but not yet confirmed; confirmar raises confirmadas later.
    m_r.enviadas = m_r.enEnvio = hojas;
    m_r.partes.push_back(parte);
    textosCuadros();
    escribir();
}

void AnotacionTirada::confirmar(qint32 hojas) {
    // An unchanged count adds no line to the log.
    if (hojas == m_r.confirmadas)
        return;
    m_r.confirmadas = hojas;
    escribir();
}

void AnotacionTirada::retirar() {
    // Parts that reach past the confirmed sheets are marked withdrawn, and the sent counts fall
    // back to the confirmed one.
    for (ParteTirada& p : m_r.partes)
        if (p.primera + p.hojas > m_r.confirmadas)
            p.retirada = true;
    m_r.enviadas = m_r.enEnvio = m_r.confirmadas;
    textosCuadros();
    escribir();
}

void AnotacionTirada::terminar(EstadoTirada estado, qint32 hoja, const QString& motivo) {
    m_r.fin = QDateTime::currentDateTime();
    m_r.enEnvio = m_r.enviadas; // a part that failed on its way was not delivered
    m_r.estado = estado;
    // hojaFin only for runs that stopped short; complete and sent runs keep 0, which AJson then
    // leaves out.
    if (estado != EstadoTirada::Completa && estado != EstadoTirada::Enviada)
        m_r.hojaFin = hoja;
    m_r.falla = motivo;
    escribir();
}

// Clears the end under the same id, so the record reads as unfinished again and its next line
// replaces this one when leer reads the log.
void AnotacionTirada::reanudar() {
    m_r.fin = {};
    m_r.estado = EstadoTirada::SinTerminar;
    m_r.hojaFin = 0;
    m_r.falla.clear();
    escribir();
}

void AnotacionTirada::terminada(FinTirada fin, qint32 hoja, const QString& falla) {
    // Interrupted runs are logged as cancelled; an abandoned run without a reason is given one.
    switch (fin) {
    case FinTirada::Terminada:
        return terminar(EstadoTirada::Completa);
    case FinTirada::Cancelada:
    case FinTirada::Interrumpida:
        return terminar(EstadoTirada::Cancelada, hoja);
    case FinTirada::SinHojas:
        return terminar(EstadoTirada::Fallida, hoja, QStringLiteral("No hay hojas que imprimir."));
    case FinTirada::Abandonada:
        return terminar(EstadoTirada::Fallida, hoja,
                        falla.isEmpty() ? QStringLiteral("la impresión se abandonó") : falla);
    }
}

void AnotacionTirada::escribir() {
    // The record of a run that began or ended may wait for the lock a while;
    // one written mid-run hardly: the run must not slow down for it.
    const bool enCurso = m_r.estado == EstadoTirada::SinTerminar && m_r.enviadas > 0;
    // An error is kept for iniciar to return; a later successful write does not clear it.
    if (auto e = m_registro.anotar(m_r, enCurso ? kEsperaEnCurso : kEsperaLarga))
        m_error = e;
}
