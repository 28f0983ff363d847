/*
 * Keeps, in one JSON file per Qt platform, the fonts Qt's engine matched, and gives them back only
 * while the environment and the files they were matched on are unchanged. Vigente is the gate on
 * both paths. Leer turns the store it accepts into FuenteGuardada values through DeJson. Guardar
 * starts from that store, or from nothing when it is refused, merges the new fonts over the old
 * ones and records each file's state from Estado. Entorno and Estado are worked out again on every
 * call and compared whole with what was kept, so a store written under other variables, another
 * program version or changed files is dropped entirely.
 */
#include "AlmacenFuentesPdf.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {
// Raised whenever what is kept, or what it is kept for, changes meaning.
constexpr int kVersion = 1;
// 16 << 20 is 16 MiB; Vigente treats a larger store file as absent.
constexpr qint64 kMaximo = 16 << 20;

// The variables that steer fontconfig's and Qt's matching of fonts.
bool Influye(const QString& nombre) {
    // A name counts when it has one of the three prefixes or is one of these exact names. For
    // example, QT_SCALE_FACTOR is recorded and a change to it refuses the store, while PATH is
    // ignored.
    static const QStringList exactas{"LANG",          "LC_ALL",        "LC_CTYPE",
                                     "LANGUAGE",      "HOME",          "XDG_CONFIG_HOME",
                                     "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};
    return nombre.startsWith(u"FC_") || nombre.startsWith(u"FONTCONFIG") ||
           nombre.startsWith(u"QT_") || exactas.contains(nombre);
}

// The platform and program keys start with a space, which no name Influye admits does, so they
// never clash with a recorded variable.
QJsonObject Entorno(const QString& plataforma) {
    QJsonObject e;
    const QProcessEnvironment sistema = QProcessEnvironment::systemEnvironment();
    for (const QString& nombre : sistema.keys())
        if (Influye(nombre))
            e.insert(nombre, sistema.value(nombre));
    e.insert(QStringLiteral(" plataforma"), plataforma);
    // A different VELQUIRA_VERSION in the build makes every older store stale.
    e.insert(QStringLiteral(" programa"), QStringLiteral(VELQUIRA_VERSION));
    return e;
}

// A file's state: when it last changed, its size and which file it is ("-"
// for none), so a file replaced, rewritten or removed tells.
QString Estado(const QString& ruta) {
    // Nanoseconds, size, inode and device together mean that a file rewritten within the same
    // second, or replaced by a rename, gives a different string. A file missing both at save and
    // now keeps "-" and stays valid; one that appears later refuses the store.
    struct stat s {};
    if (::stat(QFile::encodeName(ruta).constData(), &s) != 0)
        return QStringLiteral("-");
    return QStringLiteral("%1.%2 %3 %4 %5")
        .arg(qint64(s.st_mtim.tv_sec))
        .arg(qint64(s.st_mtim.tv_nsec))
        .arg(qint64(s.st_size))
        .arg(quint64(s.st_ino))
        .arg(quint64(s.st_dev));
}

// Only the sections whose flags are set are written. The five metrics go as a positional array, in
// the order DeJson reads them back.
QJsonObject AJson(const FuenteGuardada& f) {
    QJsonObject o;
    if (f.conMedidas)
        o.insert(QStringLiteral("medidas"),
                 QJsonArray{f.medidas.ascenso, f.medidas.alto, f.medidas.descenso, f.medidas.grosor,
                            f.medidas.subrayado});
    if (f.conCara) {
        o.insert(QStringLiteral("archivo"), f.archivo);
        o.insert(QStringLiteral("indice"), f.indice);
        o.insert(QStringLiteral("familia"), f.familia);
        o.insert(QStringLiteral("estilo"), f.estilo);
        o.insert(QStringLiteral("pixeles"), f.pixeles);
        o.insert(QStringLiteral("negrita"), f.negrita);
        o.insert(QStringLiteral("cursiva"), f.cursiva);
        // The hash is hex text, so the Latin-1 round trip keeps its bytes exactly.
        o.insert(QStringLiteral("cabecera"), QString::fromLatin1(f.cabecera));
    }
    return o;
}

FuenteGuardada DeJson(const QJsonObject& o) {
    FuenteGuardada f;
    const QJsonArray m = o.value(QStringLiteral("medidas")).toArray();
    // Metrics count only with exactly five entries; a shorter or missing array leaves conMedidas
    // false.
    if (m.size() == 5) {
        f.conMedidas = true;
        f.medidas = {m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble(),
                     m[4].toDouble()};
    }
    f.archivo = o.value(QStringLiteral("archivo")).toString();
    f.cabecera = o.value(QStringLiteral("cabecera")).toString().toLatin1();
    // The face counts only with a file name and a 64-character hash, which is SHA-256 in hex. A
    // missing key gives an empty object, and so a value with both flags false, which Guardar
    // relies on.
    f.conCara = !f.archivo.isEmpty() && f.cabecera.size() == 64;
    f.indice = o.value(QStringLiteral("indice")).toInt();
    f.familia = o.value(QStringLiteral("familia")).toString();
    f.estilo = o.value(QStringLiteral("estilo")).toString();
    f.pixeles = o.value(QStringLiteral("pixeles")).toDouble();
    f.negrita = o.value(QStringLiteral("negrita")).toBool();
    f.cursiva = o.value(QStringLiteral("cursiva")).toBool();
    return f;
}

// The store at `ruta` when it was kept for this environment and none of
// its files changed.
std::optional<QJsonObject> Vigente(const QString& ruta, const QString& plataforma) {
    // A plain file of a sensible size: a pipe in its place would never end
    // (nor open), and a store holds a few hundred fonts at most.
    const QFileInfo info(ruta);
    if (!info.isFile() || info.size() > kMaximo)
        return std::nullopt;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Unparsable JSON gives an empty object, whose version reads as 0 and is refused.
    const QJsonObject raiz = QJsonDocument::fromJson(archivo.readAll()).object();
    if (raiz.value(QStringLiteral("version")).toInt() != kVersion ||
        raiz.value(QStringLiteral("entorno")).toObject() != Entorno(plataforma))
        return std::nullopt;
    const QJsonObject archivos = raiz.value(QStringLiteral("archivos")).toObject();
    // Every recorded file must report the same state as now; a single mismatch refuses the whole
    // store.
    for (auto it = archivos.begin(); it != archivos.end(); ++it)
        if (it.value().toString() != Estado(it.key()))
            return std::nullopt;
    return raiz;
}
} // namespace

namespace AlmacenFuentesPdf {

// For example, "Arial" at 10 points, bold only, at 1200 gives "Arial|10|1000|1200". The 17
// significant digits keep distinct sizes on distinct keys.
QString Clave(const FuenteImpresion& f, int resolucion) {
    return QStringLiteral("%1|%2|%3%4%5%6|%7")
        .arg(f.nombre, QString::number(f.puntos, 'g', 17))
        .arg(int(f.negrita))
        .arg(int(f.cursiva))
        .arg(int(f.subrayado))
        .arg(int(f.tachado))
        .arg(resolucion);
}

// With VELQUIRA_CACHE unset and platform "offscreen", the file is fuentes-pdf-offscreen.json under
// the generic cache folder plus /velquira.
QString Ruta(const QString& plataforma) {
    QString carpeta = qEnvironmentVariable("VELQUIRA_CACHE");
    if (carpeta.isEmpty())
        carpeta = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                  QStringLiteral("/velquira");
    return carpeta + QStringLiteral("/fuentes-pdf-%1.json").arg(plataforma);
}

QHash<QString, FuenteGuardada> Leer(const QString& plataforma) {
    QHash<QString, FuenteGuardada> fuentes;
    const auto raiz = Vigente(Ruta(plataforma), plataforma);
    // A refused store reads as an empty hash, so every font is matched again.
    if (!raiz)
        return fuentes;
    const QJsonObject guardadas = raiz->value(QStringLiteral("fuentes")).toObject();
    for (auto it = guardadas.begin(); it != guardadas.end(); ++it)
        fuentes.insert(it.key(), DeJson(it.value().toObject()));
    return fuentes;
}

bool Guardar(const QString& plataforma, const QHash<QString, FuenteGuardada>& nuevas,
             const QStringList& archivos) {
    const QString ruta = Ruta(plataforma);
    // A refused store starts from an empty object, so its fonts and file states are discarded
    // rather than merged.
    const QJsonObject anterior = Vigente(ruta, plataforma).value_or(QJsonObject());
    QJsonObject fuentes = anterior.value(QStringLiteral("fuentes")).toObject();
    QJsonObject estados = anterior.value(QStringLiteral("archivos")).toObject();
    for (auto it = nuevas.begin(); it != nuevas.end(); ++it) {
        // What a font already had (its metrics, or its face) stays with it.
        FuenteGuardada f = DeJson(fuentes.value(it.key()).toObject());
        if (it->conMedidas) {
            f.conMedidas = true;
            f.medidas = it->medidas;
        }
        // A new face replaces every face field but keeps the metrics merged above. If the store
        // had metrics and the new entry only a face, both survive.
        if (it->conCara) {
            const MedidasFuente medidas = f.medidas;
            const bool conMedidas = f.conMedidas;
            f = *it;
            f.medidas = medidas;
            f.conMedidas = conMedidas;
            // The face's own file becomes a dependency, and its state is taken now.
            estados.insert(f.archivo, Estado(f.archivo));
        }
        fuentes.insert(it.key(), AJson(f));
    }
    // The states of the given files are taken at save time and overwrite older entries for the
    // same path.
    for (const QString& a : archivos)
        estados.insert(a, Estado(a));
    QJsonObject raiz;
    raiz.insert(QStringLiteral("version"), kVersion);
    raiz.insert(QStringLiteral("entorno"), Entorno(plataforma));
    raiz.insert(QStringLiteral("archivos"), estados);
    raiz.insert(QStringLiteral("fuentes"), fuentes);
    // When Vigente refused, `anterior` is empty, so this comparison never skips the write.
    if (raiz == anterior) // nothing new: the file stays as it is
        return true;
    if (!QDir().mkpath(QFileInfo(ruta).absolutePath()))
        return false;
    // QSaveFile leaves the path holding either the old store or the complete new one.
    QSaveFile archivo(ruta);
    return archivo.open(QIODevice::WriteOnly) &&
           archivo.write(QJsonDocument(raiz).toJson(QJsonDocument::Compact)) >= 0 &&
           archivo.commit();
}

// The 32-byte digest in hex is the 64 characters DeJson requires of `cabecera`.
QByteArray HuellaCabecera(const QByteArray& head) {
    return QCryptographicHash::hash(head, QCryptographicHash::Sha256).toHex();
}

} // namespace AlmacenFuentesPdf
