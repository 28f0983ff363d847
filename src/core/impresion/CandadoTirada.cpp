/*
 * Takes a job's run lock: tries a QLockFile beside the job first, then one in the temporary
 * folder. Both paths come from the job's canonical path, so a link and its target share one lock.
 * A lock held by another process turns into a Spanish refusal naming its holder. Soltar drops the
 * QLockFile, and Tomar calls it first, so taking a new lock always lets go of the previous one.
 */
#include "CandadoTirada.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// canonicalFilePath is empty for a file that does not exist, so the absolute path stands in for it
// then.
QString Canonica(const QString& ruta) {
    const QString c = QFileInfo(ruta).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(ruta).absoluteFilePath() : c;
}

QString Rechazo(const QString& ruta, QLockFile& candado) {
    qint64 pid = 0;
    QString maquina, programa;
    const QString trabajo = QDir::toNativeSeparators(ruta);
    // Without readable info or a positive pid there is no holder to name, so the refusal points
    // the user at the lock file itself.
    if (!candado.getLockInfo(&pid, &maquina, &programa) || pid <= 0)
        return QStringLiteral("El trabajo %1 tiene un candado de tirada que no se puede leer: %2. "
                              "Si no se está imprimiendo en ningún programa, borre ese archivo.")
            .arg(trabajo, QDir::toNativeSeparators(candado.fileName()));
    const QString quien = programa.isEmpty()
                              ? QStringLiteral("proceso %1").arg(pid)
                              : QStringLiteral("%1, proceso %2").arg(programa).arg(pid);
    return QStringLiteral("El trabajo %1 ya se está imprimiendo en otra tirada (%2 en %3). "
                          "Espere a que termine o cancélela: dos tiradas a la vez imprimirían "
                          "cada número dos veces.")
        .arg(trabajo, quien, maquina.isEmpty() ? QStringLiteral("esta máquina") : maquina);
}

} // namespace

CandadoTirada::CandadoTirada() = default;
CandadoTirada::~CandadoTirada() = default;

QString CandadoTirada::RutaCandado(const QString& rutaTrabajo) {
    const QFileInfo info(Canonica(rutaTrabajo));
    return info.absolutePath() + QStringLiteral("/.~") + info.fileName() +
           QStringLiteral(".tirada");
}

QString CandadoTirada::RutaTemporal(const QString& rutaTrabajo) {
    // The name is the first 32 hex digits of the canonical path's SHA-256, so every program
    // computes the same name for the same job.
    const QByteArray h =
        QCryptographicHash::hash(Canonica(rutaTrabajo).toUtf8(), QCryptographicHash::Sha256);
    return QDir::tempPath() + QStringLiteral("/velquira-tirada-") +
           QString::fromLatin1(h.toHex().left(32)) + QStringLiteral(".lock");
}

std::optional<QString> CandadoTirada::Tomar(const QString& ruta) {
    Soltar();
    if (ruta.isEmpty())
        return std::nullopt;
    for (const QString& archivo : {RutaCandado(ruta), RutaTemporal(ruta)}) {
        auto candado = std::make_unique<QLockFile>(archivo);
        // Stale only when its process is gone, however long a run lasts.
        candado->setStaleLockTime(0);
        if (candado->tryLock(0)) {
            m_candado = std::move(candado);
            return std::nullopt;
        }
        // Only a lock held by another process is a refusal; any other error moves on to the
        // temporary folder.
        if (candado->error() == QLockFile::LockFailedError)
            return Rechazo(ruta, *candado);
        // The job's folder takes no file (read-only): the temporary folder's lock.
    }
    // No lock can be made anywhere: the run is not held back for it.
    return std::nullopt;
}

void CandadoTirada::Soltar() {
    m_candado.reset(); // QLockFile removes its file when it goes
}
