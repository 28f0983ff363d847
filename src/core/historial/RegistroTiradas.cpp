#include "RegistroTiradas.h"

#include "core/fallas/Falla.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Talonarios.h"
#include "core/trabajo/Trabajo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unistd.h>
#include <utility>

namespace {
const QString kArchivo = QStringLiteral("tiradas.jsonl");
const QString kAnterior = QStringLiteral("tiradas.1.jsonl");

// The most damaged lines a reading names one by one; the rest are counted.
constexpr int kAvisosLineas = 5;

QString Resumen(const QByteArray& datos) {
    return QString::fromLatin1(
        QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex().left(32));
}

QString Nativa(const QString& ruta) {
    return QDir::toNativeSeparators(ruta);
}

QString TextoNoEscrito(const QString& ruta) {
    return QStringLiteral("No se pudo escribir en el historial de tiradas %1: el disco está lleno "
                          "o la carpeta no admite escritura.")
        .arg(Nativa(ruta));
}
} // namespace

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

std::optional<RangoHojas> RegistroTirada::restantes() const {
    if (confirmadas >= total())
        return std::nullopt;
    return inverso ? RangoHojas{desde, hasta - confirmadas}
                   : RangoHojas{desde + confirmadas, hasta};
}

qint32 RegistroTirada::siguiente() const {
    return hojaEn(confirmadas);
}

bool RegistroTirada::reanudable() const {
    // A reprint's sheets are places among those its numbers chose.
    return !pdf && reimprime.isEmpty() && estado != EstadoTirada::Completa &&
           restantes().has_value();
}

QString TextoReimpresion(const RegistroTirada& r) {
    return QStringLiteral("Esa tirada reimprimió los números %1: sus hojas no son las de la "
                          "tirada. Con «Reimprimir números...» (o --numeros) puede imprimirlos "
                          "de nuevo.")
        .arg(r.reimprime);
}

QString TextoHojas(qint32 primera, qint32 ultima) {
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

QString HuellaHoja(const ::Trabajo& h) {
    return Resumen(QStringLiteral("%1|%2|%3").arg(h.HAncho).arg(h.HAlto).arg(h.HOrienta).toUtf8());
}

namespace {
// A box's fields as its hash reads them, written straight into one array:
// each field's UTF-8 in base64, then '|'. A long job hashes every box at the
// start of each run.
class CamposHuella {
public:
    CamposHuella() { m_datos.reserve(512); }

    void texto(const QString& s) { base64(s.toUtf8()); }
    void entero(qint64 v) {
        char b[24];
        const auto r = std::to_chars(b, b + sizeof b, v);
        base64(QByteArrayView(b, r.ptr - b));
    }
    // A whole number below 2^53 (a box's numbers nearly always are) as 'g'
    // with 17 digits writes it, without its cost.
    void numero(double v) {
        if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v) && !(v == 0 && std::signbit(v)))
            entero(static_cast<qint64>(v));
        else
            texto(QString::number(v, 'g', 17));
    }
    void base64(QByteArrayView v) {
        m_datos += QByteArray::fromRawData(v.data(), v.size()).toBase64();
        m_datos += '|';
    }

    const QByteArray& datos() const { return m_datos; }

private:
    QByteArray m_datos;
};
} // namespace

QString HuellaCuadro(const Cuadro& c) {
    CamposHuella h;
    h.entero(c.Cifras);
    h.numero(c.Inicio);
    h.numero(c.Fin);
    h.entero(c.Salto);
    h.texto(c.TextoIzq);
    h.texto(c.TextoDer);
    h.texto(c.FontName);
    h.numero(c.FontSize);
    h.entero(c.FontBold);
    h.entero(c.FontItalic);
    h.entero(c.FontUnderline);
    h.entero(c.FontStrikethru);
    h.entero(c.PosX);
    h.entero(c.PosY);
    h.entero(c.Color);
    h.entero(c.Rotacion);
    // A check digit, a barcode or a kind other than a number box changes what
    // the box prints; a box without them keeps the hash it always had.
    if (const QByteArray nuevos = CamposVersion2(c); !nuevos.isEmpty())
        h.base64(nuevos);
    return Resumen(h.datos());
}

QString HuellaDeHuellas(const ::Trabajo& hoja, const std::vector<QString>& cuadros,
                        const Talonario& talonario) {
    QByteArray datos = HuellaHoja(hoja).toLatin1();
    for (size_t i = 0; i < cuadros.size(); ++i)
        if (!cuadros[i].isEmpty())
            datos += QStringLiteral("|%1:%2").arg(i + 1).arg(cuadros[i]).toLatin1();
    // The parts, books, piles and covers decide which number lands on which
    // sheet: a run goes on only with the settings it began with.
    if (const QByteArray t = TalonarioEscrito(talonario); !t.isEmpty())
        datos += "|talonario:" + t.toBase64();
    return Resumen(datos);
}

std::vector<QString> HuellasCuadros(const std::vector<Cuadro>& cuadros) {
    std::vector<QString> h(cuadros.size());
    for (size_t i = 0; i < cuadros.size(); ++i)
        if (cuadros[i].EnUso)
            h[i] = HuellaCuadro(cuadros[i]);
    return h;
}

QString HuellaTrabajo(const ::Trabajo& hoja, const std::vector<Cuadro>& cuadros,
                      const Talonario& talonario) {
    return HuellaDeHuellas(hoja, HuellasCuadros(cuadros), talonario);
}

QStringList CambiosDesde(const RegistroTirada& r, const ::Trabajo& hoja,
                         const std::vector<Cuadro>& cuadros, const Talonario& talonario) {
    QStringList cambios;
    if (r.huella == HuellaTrabajo(hoja, cuadros, talonario))
        return cambios;
    if (r.huellaHoja != HuellaHoja(hoja))
        cambios.append(QStringLiteral("la hoja (tamaño u orientación)"));
    QHash<qint32, QString> antes;
    for (const CuadroTirada& c : r.cuadros)
        antes.insert(c.numero, c.huella);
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
    if (cambios.isEmpty() &&
        (!talonario.porDefecto() || r.huella == HuellaTrabajo(hoja, cuadros, Talonario{})))
        cambios.append(QStringLiteral("los ajustes de talonarios (partes, leyendas, juegos, "
                                      "pilas o tapas)"));
    else if (cambios.isEmpty()) // a record without the parts' hashes
        cambios.append(QStringLiteral("el contenido del trabajo"));
    return cambios;
}

RegistroTiradas::RegistroTiradas(QString carpeta, qint64 tamanoMaximo)
    : m_carpeta(std::move(carpeta)), m_tamanoMaximo(tamanoMaximo) {}

QString RegistroTiradas::CarpetaPorDefecto() {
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

namespace {
QByteArray Linea(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}
} // namespace

std::optional<QString> RegistroTiradas::anotar(const RegistroTirada& r, int esperaCandado,
                                               bool comienzo) {
    // A PDF export's record is not synced: it has no sheet to go on from
    // after a power cut (the file is whole or absent), only its history.
    return escribir(LineaTirada(r, comienzo), false, comienzo, r, !r.pdf, esperaCandado);
}

std::optional<QString> RegistroTiradas::anotarCambio(const RegistroTirada& r,
                                                     const QJsonObject& cambio, bool duradero,
                                                     int esperaCandado) {
    return escribir(Linea(cambio), true, false, r, duradero, esperaCandado);
}

// Two programs may append at once: each line goes out in one write to a
// file opened for appending, which lands whole at its end. Only renaming the
// log needs the lock; a program that holds it and hangs never stops a record.
std::optional<QString> RegistroTiradas::escribir(QByteArray linea, bool cambio, bool comienzo,
                                                 const RegistroTirada& r, bool duradero,
                                                 int esperaCandado) {
    if (!activo())
        return std::nullopt;
    if (!QDir().mkpath(m_carpeta))
        return TextoNoEscrito(ruta());
    if (const auto error = NoArchivo(ruta()))
        return error;
    // Never begun anew by a run's first line or a change in its course,
    // only as a run ends or a record is set right: reading the log for the
    // runs to carry must not delay a run's first part.
    const bool renovable = cambio ? r.estado != EstadoTirada::SinTerminar : !comienzo;
    const auto renovado = renovable ? renovar(esperaCandado) : std::optional<bool>(false);
    if (!renovado)
        return TextoNoEscrito(ruta());
    if (*renovado && cambio) {
        // The run's lines before are in the older generation now: whole.
        linea = LineaTirada(r, false);
        duradero = true;
    }
    // Unbuffered: what failed to be written is not written later either.
    QFile f(ruta());
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return TextoNoEscrito(ruta());
    const qint64 tamano = f.size();
    // A line a killed program left without its end stays a line of its own.
    char ultimo = '\n';
    if (tamano > 0 && ::pread(f.handle(), &ultimo, 1, tamano - 1) != 1)
        return TextoNoEscrito(ruta());
    if (ultimo != '\n')
        linea.prepend('\n');
    // A run's changes in its course are not synced one by one: one lost to a
    // power cut leaves the log behind the printer, which a resume asks anyway.
    if (::write(f.handle(), linea.constData(), linea.size()) != linea.size() ||
        (duradero && ::fsync(f.handle()) != 0)) {
        // No half line behind: cut the file back to where this line began.
        [[maybe_unused]] const int cortado = ::ftruncate(f.handle(), tamano);
        return TextoNoEscrito(ruta());
    }
    return std::nullopt;
}

std::optional<bool> RegistroTiradas::renovar(int esperaCandado) {
    if (QFileInfo(ruta()).size() <= m_tamanoMaximo)
        return false;
    QLockFile candado(ruta() + QStringLiteral(".lock"));
    if (!candado.tryLock(esperaCandado)) {
        if (candado.error() == QLockFile::PermissionError)
            return std::nullopt;
        return false; // another program is at it, or hangs holding the lock
    }
    if (QFileInfo(ruta()).size() <= m_tamanoMaximo)
        return false; // begun anew by another program meanwhile
    std::vector<RegistroTirada> enCurso;
    for (const RegistroTirada& t : leer().tiradas)
        if (t.estado == EstadoTirada::SinTerminar)
            enCurso.push_back(t);
    QFile::remove(rutaAnterior());
    if (!QFile::rename(ruta(), rutaAnterior()))
        return std::nullopt;
    // Oldest first, as they began.
    QByteArray lineas;
    for (auto it = enCurso.rbegin(); it != enCurso.rend(); ++it)
        lineas += LineaTirada(*it, false);
    QFile f(ruta());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
        f.write(lineas) != lineas.size() || ::fsync(f.handle()) != 0)
        return std::nullopt;
    return true;
}

namespace {
// Line `linea` of the log into `l`: a record whole replaces what `l` had of
// its run, a change is applied to it. False when the line is damaged.
bool Anadir(const QByteArray& linea, RegistroTiradas::Lectura& l, QHash<QString, size_t>& indice) {
    const QJsonDocument doc = QJsonDocument::fromJson(linea);
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    if (EsCambio(o)) {
        const auto it = indice.constFind(o.value(u"id").toString());
        // A change of a run whose first lines went with an older generation.
        if (it == indice.cend())
            return true;
        return AplicarCambio(l.tiradas[*it], o);
    }
    const auto r = DeJson(o);
    if (!r)
        return false;
    const auto it = indice.constFind(r->id);
    if (it != indice.cend()) {
        l.tiradas[*it] = *r;
    } else {
        indice.insert(r->id, l.tiradas.size());
        l.tiradas.push_back(*r);
    }
    return true;
}
} // namespace

RegistroTiradas::Lectura RegistroTiradas::leer() const {
    Lectura l;
    if (!activo())
        return l;
    QHash<QString, size_t> indice;
    for (const QString& ruta : {rutaAnterior(), ruta()}) {
        QFile f(ruta);
        if (!f.exists())
            continue;
        if (const auto error = NoArchivo(ruta)) {
            l.avisos.append(*error);
            l.ilegible = true;
            continue;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            l.ilegible = true;
            l.avisos.append(
                QStringLiteral("No se pudo leer el historial de tiradas %1.").arg(Nativa(ruta)));
            continue;
        }
        qint64 numero = 0;
        qint64 danadas = 0;
        while (!f.atEnd()) {
            const QByteArray linea = f.readLine().trimmed();
            ++numero;
            if (linea.isEmpty() || Anadir(linea, l, indice))
                continue;
            if (++danadas <= kAvisosLineas)
                l.avisos.append(QStringLiteral("La línea %1 del historial de tiradas %2 está "
                                               "dañada: se omite.")
                                    .arg(numero)
                                    .arg(Nativa(ruta)));
        }
        if (danadas > kAvisosLineas)
            l.avisos.append(QStringLiteral("Otras %1 líneas del historial de tiradas %2 están "
                                           "dañadas: se omiten.")
                                .arg(danadas - kAvisosLineas)
                                .arg(Nativa(ruta)));
    }
    for (RegistroTirada& r : l.tiradas)
        CompletarTextos(r);
    // Newest first; of two begun in the same instant, the later in the log.
    std::reverse(l.tiradas.begin(), l.tiradas.end());
    std::stable_sort(
        l.tiradas.begin(), l.tiradas.end(),
        [](const RegistroTirada& a, const RegistroTirada& b) { return a.inicio > b.inicio; });
    return l;
}

bool DelTrabajo(const RegistroTirada& r, const QString& trabajo) {
    if (trabajo.isEmpty() || r.trabajo.isEmpty())
        return false;
    const QFileInfo info(trabajo);
    const QString canonica = info.canonicalFilePath();
    return r.trabajo == info.absoluteFilePath() ||
           (!canonica.isEmpty() &&
            (r.trabajo == canonica || QFileInfo(r.trabajo).canonicalFilePath() == canonica));
}

std::optional<RegistroTirada> TiradaConId(const RegistroTiradas::Lectura& l, const QString& id) {
    for (const RegistroTirada& r : l.tiradas)
        if (r.id == id)
            return r;
    return std::nullopt;
}

std::optional<RegistroTirada> UltimaTiradaDe(const RegistroTiradas::Lectura& l,
                                             const QString& trabajo) {
    for (const RegistroTirada& r : l.tiradas)
        if (DelTrabajo(r, trabajo))
            return r;
    return std::nullopt;
}
