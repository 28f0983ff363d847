/*
 * Keeps the recent jobs both in memory and in Preferencias. Agregar and Quitar build a new list
 * and hand it to Fijar, which trims it to the limit. Fijar stores the list and emits cambiada only
 * when it differs from the current one. Entries are stored absolute and clean but compared by
 * Identidad, so two spellings of one existing file count once. The static helpers turn an entry
 * into its menu caption, adding the folder only when another entry shares the file name.
 */
#include "TrabajosRecientes.h"

#include "core/trabajo/Preferencias.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The path as listed: absolute and clean, as the operator named the file.
QString Absoluta(const QString& ruta) {
    // cleanPath removes "." and ".." segments and doubled separators from the absolute path.
    return QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
}

// What two paths are compared by: the canonical file (links and ".."
// resolved) while it exists, else the clean absolute path.
QString Identidad(const QString& ruta) {
    const QFileInfo info(ruta);
    const QString canonica = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that no longer exists. A missing file therefore still
    // compares by its clean absolute path.
    return canonica.isEmpty() ? Absoluta(ruta) : canonica;
}
} // namespace

TrabajosRecientes::TrabajosRecientes(Preferencias& preferencias, QObject* padre)
    : QObject(padre), m_pref(preferencias) {
    // A hand-edited store may repeat a file or hold a relative path.
    QStringList vistas;
    for (const QString& ruta : m_pref.trabajosRecientes()) {
        // The first occurrence of a file wins, and the store's order is kept. The cleaned list is
        // not written back until the next Fijar.
        const QString id = Identidad(ruta);
        if (vistas.contains(id))
            continue;
        vistas.append(id);
        m_lista.append(Absoluta(ruta));
    }
}

bool TrabajosRecientes::MismoArchivo(const QString& a, const QString& b) {
    return Identidad(a) == Identidad(b);
}

void TrabajosRecientes::Agregar(const QString& ruta) {
    if (ruta.isEmpty())
        return;
    QStringList lista = m_lista;
    // Every entry naming the same file is removed before the path is put on top. Re-adding a file
    // therefore moves it up instead of repeating it.
    lista.removeIf([&](const QString& r) { return MismoArchivo(r, ruta); });
    lista.prepend(Absoluta(ruta));
    Fijar(std::move(lista));
}

void TrabajosRecientes::Quitar(const QString& ruta) {
    QStringList lista = m_lista;
    lista.removeIf([&](const QString& r) { return MismoArchivo(r, ruta); });
    Fijar(std::move(lista));
}

void TrabajosRecientes::Fijar(QStringList lista) {
    // Trimming drops the oldest entries, which sit at the end.
    if (lista.size() > Preferencias::kMaxTrabajosRecientes)
        lista.resize(Preferencias::kMaxTrabajosRecientes);
    // An unchanged list, such as one from re-adding the top entry, writes nothing and emits no
    // signal.
    if (lista == m_lista)
        return;
    m_lista = std::move(lista);
    m_pref.fijarTrabajosRecientes(m_lista);
    emit cambiada();
}

QString TrabajosRecientes::NombreDistinguido(const QString& ruta, const QStringList& todas) {
    const QFileInfo info(ruta);
    const QString nombre = info.fileName();
    const QString carpeta = info.absoluteDir().dirName();
    bool repite = false, repiteCarpeta = false;
    for (const QString& otra : todas) {
        const QFileInfo o(otra);
        // Only other files with the same name count. The entry itself, when it is in `todas`, is
        // skipped.
        if (o.fileName() != nombre || MismoArchivo(otra, ruta))
            continue;
        repite = true;
        // A same-named file in a same-named folder needs the whole path. For example,
        // "/a/ana/rifa.zul" beside "/b/ana/rifa.zul" shows as "rifa.zul — /a/ana".
        repiteCarpeta = repiteCarpeta || o.absoluteDir().dirName() == carpeta;
    }
    if (!repite)
        return nombre;
    return nombre + QStringLiteral(" — ") +
           (repiteCarpeta ? QDir::toNativeSeparators(info.absolutePath()) : carpeta);
}

QString TrabajosRecientes::Titulo(int i, const QString& ruta, const QStringList& todas) {
    QString nombre = NombreDistinguido(ruta, todas);
    // The ampersand is doubled before the mnemonic is added. For example, entry 0 "a&b.zul"
    // becomes "&1 a&&b.zul".
    nombre.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(QString::number(i + 1), nombre);
}

#include "moc_TrabajosRecientes.cpp"
