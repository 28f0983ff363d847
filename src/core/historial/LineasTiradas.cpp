// The run log's lines, and reading them from the end. A line is a run's
// record whole (its first line, marked "comienzo", and whenever it is set
// right) or a change of a run in its course, a few hundred bytes whatever
// the job: the sheets sent and confirmed, the state, the parts added since
// the line before. A record whole names every box once with what it prints
// (its series), so that the first and last texts of the sheets sent follow
// from it at reading.
#include "RegistroTiradas.h"

#include "core/fallas/Falla.h"
#include "core/trabajo/EscritorJson.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Talonarios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <climits>
#include <utility>

namespace {
const QString kEstados[] = {QStringLiteral("sin terminar"), QStringLiteral("completa"),
                            QStringLiteral("cancelada"),    QStringLiteral("fallida"),
                            QStringLiteral("detenida"),     QStringLiteral("enviada")};
constexpr int kNumEstados = int(std::size(kEstados));

// Sheets past this are not a run's: the largest number a box prints.
constexpr qint64 kMaxHoja = 999999999;

int EstadoDe(const QJsonObject& o) {
    return static_cast<int>(
        std::find(std::begin(kEstados), std::end(kEstados), o.value(u"estado").toString()) -
        std::begin(kEstados));
}

QJsonArray Partes(const std::vector<ParteTirada>& partes, size_t desde) {
    QJsonArray lista;
    for (size_t i = desde; i < partes.size(); ++i) {
        const ParteTirada& p = partes[i];
        QJsonObject j{{QStringLiteral("id"), p.id},
                      {QStringLiteral("primera"), p.primera},
                      {QStringLiteral("hojas"), p.hojas}};
        if (p.copias > 1) {
            j[u"copias"] = p.copias;
            j[u"intercaladas"] = p.intercaladas;
        }
        if (p.retirada)
            j[u"retirada"] = true;
        lista.append(j);
    }
    return lista;
}

// The parts of `lista` after those of `r`; false when one does not fit the run.
bool LeerPartes(RegistroTirada& r, const QJsonArray& lista) {
    for (const QJsonValue& v : lista) {
        const QJsonObject b = v.toObject();
        const qint64 id = b.value(u"id").toInteger(), primera = b.value(u"primera").toInteger(-1),
                     hojas = b.value(u"hojas").toInteger(),
                     copias = b.value(u"copias").toInteger(1);
        if (id <= 0 || id > INT_MAX || primera < 0 || hojas < 1 || primera + hojas > r.total() ||
            copias < 1 || copias > 9999)
            return false;
        r.partes.push_back({int(id), qint32(primera), qint32(hojas), int(copias),
                            b.value(u"intercaladas").toBool(), b.value(u"retirada").toBool()});
    }
    return true;
}

std::optional<SerieTirada> LeerSerie(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (a.size() != 6 || !a[4].isString() || !a[5].isString())
        return std::nullopt;
    const qint64 salto = a[2].toInteger(-1), cifras = a[3].toInteger(-1);
    if (salto < 0 || salto > 32767 || cifras < 0 || cifras > 32767)
        return std::nullopt;
    return SerieTirada{a[0].toDouble(), a[1].toDouble(), qint16(salto),
                       qint16(cifras),  a[4].toString(), a[5].toString()};
}

// The state and counts a change carries; false when they do not fit the run.
bool LeerCuentas(RegistroTirada& r, const QJsonObject& o) {
    const int estado = EstadoDe(o);
    const qint64 total = r.total();
    const qint64 enviadas = o.value(u"enviadas").toInteger(-1);
    const qint64 confirmadas = o.value(u"confirmadas").toInteger(-1);
    if (estado >= kNumEstados || enviadas < 0 || enviadas > total || confirmadas < 0 ||
        confirmadas > total)
        return false;
    r.estado = static_cast<EstadoTirada>(estado);
    r.enviadas = qint32(enviadas);
    r.confirmadas = qint32(confirmadas);
    r.enEnvio = qint32(std::clamp<qint64>(o.value(u"enEnvio").toInteger(0), enviadas, total));
    r.hojaFin = qint32(std::clamp<qint64>(o.value(u"hojaFin").toInteger(0), 0, kMaxHoja));
    r.falla = o.value(u"falla").toString();
    r.fin = o.contains(u"fin")
                ? QDateTime::fromString(o.value(u"fin").toString(), Qt::ISODateWithMs)
                : QDateTime();
    return true;
}
QJsonArray Paradas(const std::vector<ParadaTirada>& paradas) {
    QJsonArray a;
    for (const ParadaTirada& p : paradas)
        a.append(QJsonObject{{QStringLiteral("hoja"), p.hoja},
                             {QStringLiteral("motivo"), p.motivo},
                             {QStringLiteral("reanudada"), p.reanudada}});
    return a;
}

// The stops of a whole record; false when one does not fit the run.
bool LeerParadas(RegistroTirada& r, const QJsonArray& paradas) {
    if (paradas.size() > kMaxParadas)
        return false;
    for (const QJsonValue& v : paradas) {
        const QJsonObject p = v.toObject();
        const qint64 hoja = p.value(u"hoja").toInteger(-1);
        if (hoja < 1 || hoja > kMaxHoja || !p.value(u"motivo").isString())
            return false;
        r.paradas.push_back(
            {qint32(hoja), p.value(u"motivo").toString(), p.value(u"reanudada").toBool()});
    }
    return true;
}

} // namespace

namespace {
QByteArray Compacto(const QJsonArray& a) {
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

void EscribirCuadro(EscritorJson& j, const CuadroTirada& c) {
    j.abrir('{');
    j.miembro("\"cuadro\"", EnteroJson(c.numero));
    j.miembro("\"huella\"", TextoJson(c.huella));
    j.miembro("\"primero\"", TextoJson(c.primero));
    j.miembro("\"ultimo\"", TextoJson(c.ultimo));
    if (const auto& s = c.serie) {
        j.clave("\"serie\"");
        j.abrir('[');
        j.elemento(RealJson(s->inicio));
        j.elemento(RealJson(s->fin));
        j.elemento(EnteroJson(s->salto));
        j.elemento(EnteroJson(s->cifras));
        j.elemento(TextoJson(s->izquierda));
        j.elemento(TextoJson(s->derecha));
        j.cerrar(']');
    }
    j.cerrar('}');
}
} // namespace

// Written straight, not through QJsonObject: a job of thousands of boxes
// writes its record whole as every run begins.
QByteArray LineaTirada(const RegistroTirada& r, bool comienzo) {
    EscritorJson j(true);
    j.salida().reserve(qsizetype(640 + 112 * r.cuadros.size()));
    j.abrir('{');
    j.miembro("\"id\"", TextoJson(r.id));
    j.miembro("\"inicio\"", TextoJson(r.inicio.toString(Qt::ISODateWithMs)));
    if (r.fin.isValid())
        j.miembro("\"fin\"", TextoJson(r.fin.toString(Qt::ISODateWithMs)));
    j.miembro("\"trabajo\"", TextoJson(r.trabajo));
    j.miembro("\"huella\"", TextoJson(r.huella));
    j.miembro("\"huellaHoja\"", TextoJson(r.huellaHoja));
    j.miembro("\"destino\"", TextoJson(r.destino));
    j.miembro("\"pdf\"", BooleanoJson(r.pdf));
    j.clave("\"correccion\"");
    j.abrir('{');
    j.miembro("\"x\"", RealJson(r.correccionX));
    j.miembro("\"y\"", RealJson(r.correccionY));
    j.cerrar('}');
    j.miembro("\"hojasTirada\"", EnteroJson(r.hojasTirada));
    j.miembro("\"desde\"", EnteroJson(r.desde));
    j.miembro("\"hasta\"", EnteroJson(r.hasta));
    j.miembro("\"inverso\"", BooleanoJson(r.inverso));
    j.miembro("\"enviadas\"", EnteroJson(r.enviadas));
    if (const auto u = r.ultimaEnviada())
        j.miembro("\"ultimaEnviada\"", EnteroJson(*u));
    j.miembro("\"confirmadas\"", EnteroJson(r.confirmadas));
    if (r.enEnvio > r.enviadas)
        j.miembro("\"enEnvio\"", EnteroJson(r.enEnvio));
    j.miembro("\"estado\"", TextoJson(kEstados[static_cast<int>(r.estado)]));
    j.miembro("\"resultado\"", TextoJson(TextoResultado(r)));
    if (r.hojaFin > 0)
        j.miembro("\"hojaFin\"", EnteroJson(r.hojaFin));
    if (!r.falla.isEmpty())
        j.miembro("\"falla\"", TextoJson(r.falla));
    if (!r.reanudaDe.isEmpty())
        j.miembro("\"continuaDe\"", TextoJson(r.reanudaDe));
    if (!r.reimprime.isEmpty())
        j.miembro("\"reimprime\"", TextoJson(r.reimprime));
    if (!r.partesImpresas.isEmpty()) {
        j.clave("\"partesImpresas\"");
        j.abrir('[');
        for (const int p : r.partesImpresas)
            j.elemento(EnteroJson(p + 1));
        j.cerrar(']');
    }
    j.miembro("\"programa\"", TextoJson(r.programa));
    j.miembro("\"pid\"", EnteroJson(r.pid));
    if (comienzo)
        j.miembro("\"comienzo\"", BooleanoJson(true));
    j.clave("\"cuadros\"");
    j.abrir('[');
    for (const CuadroTirada& c : r.cuadros) {
        j.elemento();
        EscribirCuadro(j, c);
    }
    j.cerrar(']');
    if (!r.partes.empty())
        j.miembro("\"partes\"", Compacto(Partes(r.partes, 0)));
    if (!r.paradas.empty())
        j.miembro("\"paradas\"", Compacto(Paradas(r.paradas)));
    j.cerrar('}');
    j.salida() += '\n';
    return j.salida();
}

QJsonObject AJson(const RegistroTirada& r) {
    return QJsonDocument::fromJson(LineaTirada(r, false)).object();
}

namespace {
// The parts a run printed (from 1 in the file), ascending and each once.
bool LeerPartesImpresas(RegistroTirada& r, const QJsonArray& partes) {
    for (const QJsonValue& v : partes) {
        const qint64 p = v.toInteger(0);
        if (p < 1 || p > kMaxPartes ||
            (!r.partesImpresas.isEmpty() && p - 1 <= r.partesImpresas.last()))
            return false;
        r.partesImpresas.append(static_cast<int>(p - 1));
    }
    return true;
}
} // namespace

std::optional<RegistroTirada> DeJson(const QJsonObject& o) {
    RegistroTirada r;
    r.id = o.value(u"id").toString();
    r.inicio = QDateTime::fromString(o.value(u"inicio").toString(), Qt::ISODateWithMs);
    const int estado = EstadoDe(o);
    // Every number is checked against what a run can hold before it is used.
    const auto entero = [&](QStringView clave, qint64 defecto = -1) {
        const QJsonValue v = o.value(clave);
        return v.isUndefined() ? defecto : v.toInteger(-1);
    };
    const qint64 desde = entero(u"desde"), hasta = entero(u"hasta");
    const qint64 total = hasta - desde + 1;
    const qint64 enviadas = entero(u"enviadas");
    // A record of an older version has no count of its own: what it sent.
    const qint64 confirmadas = entero(u"confirmadas", enviadas);
    const qint64 hojasTirada = entero(u"hojasTirada", 0);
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
    r.enEnvio = static_cast<qint32>(std::clamp<qint64>(entero(u"enEnvio", 0), enviadas, total));
    r.hojaFin = static_cast<qint32>(std::clamp<qint64>(entero(u"hojaFin", 0), 0, kMaxHoja));
    r.falla = o.value(u"falla").toString();
    r.reanudaDe = o.value(u"continuaDe").toString();
    r.reimprime = o.value(u"reimprime").toString();
    if (!LeerPartesImpresas(r, o.value(u"partesImpresas").toArray()))
        return std::nullopt;
    r.programa = o.value(u"programa").toString();
    r.pid = o.value(u"pid").toInteger();
    for (const QJsonValue& v : o.value(u"cuadros").toArray()) {
        const QJsonObject b = v.toObject();
        r.cuadros.push_back(
            {static_cast<qint32>(std::clamp<qint64>(b.value(u"cuadro").toInteger(), 0, 1 << 20)),
             b.value(u"huella").toString(), b.value(u"primero").toString(),
             b.value(u"ultimo").toString(), LeerSerie(b.value(u"serie"))});
    }
    if (!LeerPartes(r, o.value(u"partes").toArray()) ||
        !LeerParadas(r, o.value(u"paradas").toArray()))
        return std::nullopt;
    CompletarTextos(r);
    return r;
}

QJsonObject AJsonCambio(const RegistroTirada& r, size_t partesEscritas, bool retiradas) {
    QJsonObject o{{QStringLiteral("id"), r.id},
                  {QStringLiteral("cambio"), true},
                  {QStringLiteral("estado"), kEstados[static_cast<int>(r.estado)]},
                  {QStringLiteral("enviadas"), r.enviadas},
                  {QStringLiteral("confirmadas"), r.confirmadas}};
    if (r.enEnvio > r.enviadas)
        o[u"enEnvio"] = r.enEnvio;
    if (r.fin.isValid())
        o[u"fin"] = r.fin.toString(Qt::ISODateWithMs);
    if (r.hojaFin > 0)
        o[u"hojaFin"] = r.hojaFin;
    if (!r.falla.isEmpty())
        o[u"falla"] = r.falla;
    if (partesEscritas < r.partes.size())
        o[u"partes"] = Partes(r.partes, partesEscritas);
    if (retiradas)
        o[u"retiradas"] = true;
    // A box without its series in the record (books, parts, a check digit)
    // has its texts noted here once, when the run ended.
    if (r.estado != EstadoTirada::SinTerminar) {
        QJsonArray textos;
        for (const CuadroTirada& c : r.cuadros)
            if (!c.serie)
                textos.append(QJsonArray{c.numero, c.primero, c.ultimo});
        if (!textos.isEmpty())
            o[u"textos"] = textos;
    }
    return o;
}

bool EsCambio(const QJsonObject& o) {
    return o.value(u"cambio").toBool();
}

bool AplicarCambio(RegistroTirada& r, const QJsonObject& o) {
    RegistroTirada c = r;
    if (!LeerCuentas(c, o))
        return false;
    SeguirParadas(c, r.estado);
    // Withdrawn: every part the printer had not finished when the change was noted.
    if (o.value(u"retiradas").toBool())
        for (ParteTirada& p : c.partes)
            if (p.primera + p.hojas > c.confirmadas)
                p.retirada = true;
    if (!LeerPartes(c, o.value(u"partes").toArray()))
        return false;
    for (const QJsonValue& v : o.value(u"textos").toArray()) {
        const QJsonArray t = v.toArray();
        const auto b = std::find_if(c.cuadros.begin(), c.cuadros.end(), [&](const CuadroTirada& x) {
            return x.numero == t.at(0).toInt(-1) && !x.serie;
        });
        if (b == c.cuadros.end() || t.size() != 3 || !t.at(1).isString() || !t.at(2).isString())
            return false;
        b->primero = t.at(1).toString();
        b->ultimo = t.at(2).toString();
    }
    r = std::move(c);
    return true;
}

void CompletarTextos(RegistroTirada& r) {
    const auto ultima = r.ultimaEnviada();
    for (CuadroTirada& c : r.cuadros) {
        if (!c.serie)
            continue;
        c.primero.clear();
        c.ultimo.clear();
        if (!ultima)
            continue;
        Cuadro q;
        q.Inicio = c.serie->inicio;
        q.Fin = c.serie->fin;
        q.Salto = c.serie->salto;
        q.Cifras = c.serie->cifras;
        q.TextoIzq = c.serie->izquierda;
        q.TextoDer = c.serie->derecha;
        try {
            c.primero = TextoCuadroHoja(q, r.primera() - 1);
            c.ultimo = TextoCuadroHoja(q, *ultima - 1);
        } catch (const Falla&) {
            // A series the run could not number past: it printed nothing there.
        }
    }
}

namespace {
// The lines of a file from the last to the first, read in blocks from its end.
class LectorInverso {
public:
    explicit LectorInverso(const QString& ruta) : m_archivo(ruta) {
        // Opening a pipe put in the log's place would wait for a writer
        // forever, deaf to Ctrl+C: only a plain file is read.
        if (QFileInfo(ruta).isFile() && m_archivo.open(QIODevice::ReadOnly))
            m_posicion = m_archivo.size();
    }
    std::optional<QByteArray> siguiente() {
        while (m_lineas.isEmpty()) {
            if (m_posicion == 0) {
                if (m_resto.isEmpty())
                    return std::nullopt;
                return std::exchange(m_resto, {});
            }
            const qint64 n = std::min<qint64>(1 << 16, m_posicion);
            m_posicion -= n;
            if (!m_archivo.seek(m_posicion))
                return std::nullopt;
            QByteArray bloque = m_archivo.read(n) + m_resto;
            // The bytes before the block's first line end may be the tail of a line.
            const qsizetype fin = bloque.indexOf('\n');
            if (m_posicion > 0 && fin < 0) {
                m_resto = bloque;
                continue;
            }
            m_resto = m_posicion > 0 ? bloque.left(fin) : QByteArray();
            m_lineas = (m_posicion > 0 ? bloque.mid(fin + 1) : bloque).split('\n');
        }
        return m_lineas.takeLast();
    }

private:
    QFile m_archivo;
    qint64 m_posicion = 0;
    QByteArray m_resto;
    QList<QByteArray> m_lineas;
};

// A string as a JSON record spells it.
QByteArray EnJson(const QString& s) {
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

QString IdDe(const QByteArray& linea) {
    const QByteArray clave = "\"id\":\"";
    const qsizetype i = linea.indexOf(clave);
    const qsizetype f = i < 0 ? -1 : linea.indexOf('"', i + clave.size());
    return f < 0 ? QString() : QString::fromUtf8(linea.mid(i + clave.size(), f - i - clave.size()));
}
} // namespace

// The log must be a plain file: a pipe or a device in its place would hang
// every reader and writer.
std::optional<QString> RegistroTiradas::NoArchivo(const QString& ruta) {
    const QFileInfo info(ruta);
    if (!info.exists() || info.isFile())
        return std::nullopt;
    return QStringLiteral("El historial de tiradas %1 no es un archivo normal: quítelo o "
                          "renómbrelo para que el programa empiece uno nuevo.")
        .arg(QDir::toNativeSeparators(ruta));
}

std::optional<QString> RegistroTiradas::noArchivo() const {
    if (!activo())
        return std::nullopt;
    if (auto error = NoArchivo(ruta()))
        return error;
    return NoArchivo(rutaAnterior());
}

// From the end back: the changes of every run are kept (unread) until the
// run's record whole comes; a record of another job is passed over without
// being read. The newest run of the job is known once its first line is
// reached (every run begun later has its first line after it); a log of an
// older version, without first lines marked, is read to its beginning.
std::optional<RegistroTirada> RegistroTiradas::ultimaDe(const QString& trabajo) const {
    if (!activo() || trabajo.isEmpty())
        return std::nullopt;
    const QFileInfo info(trabajo);
    QList<QByteArray> claves{"\"trabajo\":" + EnJson(info.absoluteFilePath())};
    if (!info.canonicalFilePath().isEmpty())
        claves.append("\"trabajo\":" + EnJson(info.canonicalFilePath()));
    std::optional<RegistroTirada> mejor;
    QHash<QString, QList<QByteArray>> cambios; // newest first
    QSet<QString> leidas;                      // runs whose latest record whole was read
    for (const QString& archivo : {ruta(), rutaAnterior()}) {
        LectorInverso lector(archivo);
        while (const auto linea = lector.siguiente()) {
            if (linea->contains("\"cambio\":true")) {
                cambios[IdDe(*linea)].append(*linea);
                continue;
            }
            if (std::none_of(claves.begin(), claves.end(),
                             [&](const QByteArray& c) { return linea->contains(c); }))
                continue;
            const QJsonObject o = QJsonDocument::fromJson(*linea).object();
            auto r = DeJson(o);
            if (!r || !DelTrabajo(*r, trabajo))
                continue;
            if (!leidas.contains(r->id)) {
                leidas.insert(r->id);
                const QList<QByteArray> suyos = cambios.take(r->id);
                for (auto c = suyos.rbegin(); c != suyos.rend(); ++c)
                    AplicarCambio(*r, QJsonDocument::fromJson(*c).object());
                if (!mejor || r->inicio > mejor->inicio)
                    mejor = *r;
            }
            if (mejor && o.value(u"comienzo").toBool() && r->id == mejor->id) {
                CompletarTextos(*mejor);
                return mejor;
            }
        }
    }
    if (mejor)
        CompletarTextos(*mejor);
    return mejor;
}

QString TextoHojasPedidas(const RegistroTirada& r) {
    const QString hojas = TextoHojas(r.primera(), r.inverso ? r.desde : r.hasta);
    return r.reimprime.isEmpty()
               ? hojas
               : QStringLiteral("%1 (reimpresión de los números %2)").arg(hojas, r.reimprime);
}

void AnotarParada(RegistroTirada& r, qint32 hoja, const QString& motivo) {
    if (!r.paradas.empty() && !r.paradas.back().reanudada && r.paradas.back().hoja == hoja) {
        r.paradas.back().motivo = motivo; // the same stop, told again
        return;
    }
    if (r.paradas.size() < static_cast<size_t>(kMaxParadas))
        r.paradas.push_back({hoja, motivo, false});
}

QString TextoParadas(const RegistroTirada& r) {
    QStringList t;
    for (const ParadaTirada& p : r.paradas)
        t.append(QStringLiteral("%1 en la hoja %2%3")
                     .arg(p.motivo)
                     .arg(p.hoja)
                     .arg(p.reanudada ? QStringLiteral("; reanudada") : QString()));
    return t.join(QStringLiteral(", "));
}

void SeguirParadas(RegistroTirada& r, EstadoTirada antes) {
    if (r.estado == EstadoTirada::Detenida)
        AnotarParada(r, r.hojaFin, r.falla);
    else if (antes == EstadoTirada::Detenida && r.estado == EstadoTirada::SinTerminar &&
             !r.paradas.empty())
        r.paradas.back().reanudada = true;
}
