/*
 * Keeps one lock file per open job beside the job file, held through a QLockFile that
 * CandadoTrabajo owns. Tomar drops any earlier lock before trying the new one, and reports the
 * holder only when another process already holds it.
 */
#include "CandadoTrabajo.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

CandadoTrabajo::CandadoTrabajo() = default;
CandadoTrabajo::~CandadoTrabajo() = default;

// Resolves links first, so that every path to the same job gives one lock; a path that does not
// resolve yet is used as given. "/trabajos/a.zulx" gives "/trabajos/.~a.zulx.bloqueo".
QString CandadoTrabajo::RutaCandado(const QString& rutaTrabajo) {
    const QString canonica = QFileInfo(rutaTrabajo).canonicalFilePath();
    const QFileInfo info(canonica.isEmpty() ? rutaTrabajo : canonica);
    return info.absolutePath() + QStringLiteral("/.~") + info.fileName() +
           QStringLiteral(".bloqueo");
}

std::optional<CandadoTrabajo::Dueno> CandadoTrabajo::Tomar(const QString& ruta) {
    // The earlier lock goes even if this one then fails, so at most one job is locked at a time.
    Soltar();
    auto candado = std::make_unique<QLockFile>(RutaCandado(ruta));
    // Stale only when its process is gone, however long a job stays open.
    candado->setStaleLockTime(0);
    if (candado->tryLock(0)) {
        m_candado = std::move(candado);
        return std::nullopt;
    }
    // Any failure other than a lock held by someone else, such as a folder without write access,
    // is treated as no lock and not as a conflict.
    if (candado->error() != QLockFile::LockFailedError)
        return std::nullopt;
    Dueno d;
    d.candado = RutaCandado(ruta);
    QString programa;
    // A holder with no readable info or no positive pid is marked unreadable, for TextoIlegible.
    d.legible = candado->getLockInfo(&d.pid, &d.maquina, &programa) && d.pid > 0;
    return d;
}

QString CandadoTrabajo::TextoIlegible(const QString& rutaTrabajo, const Dueno& d) {
    return QStringLiteral("El trabajo %1 tiene un candado que no se puede leer: %2. Si ninguna "
                          "otra copia de Velquira tiene el trabajo abierto, borre ese archivo.")
        .arg(QDir::toNativeSeparators(rutaTrabajo), QDir::toNativeSeparators(d.candado));
}

void CandadoTrabajo::Soltar() {
    m_candado.reset(); // QLockFile removes its file when it goes
}

bool CandadoTrabajo::tomado() const {
    return m_candado != nullptr;
}

// Compares resolved lock paths, so a link to the locked job also matches.
bool CandadoTrabajo::esDe(const QString& ruta) const {
    return m_candado && m_candado->fileName() == RutaCandado(ruta);
}
