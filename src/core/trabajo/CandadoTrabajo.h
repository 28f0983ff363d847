// The lock beside an open job file (".~<name>.bloqueo" in its folder), so
// that a second copy of the program opening the job is warned. The lock file
// names the process and host holding it; one whose process no longer runs on
// this host is stale and taken over. It is removed when the job closes.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QLockFile;

class CandadoTrabajo {
public:
    CandadoTrabajo();
    ~CandadoTrabajo();

    struct Dueno {
        qint64 pid = 0;
        QString maquina;
        QString candado;     // the lock file
        bool legible = true; // false: its holder cannot be read from it
    };

    // Takes the lock of the job at `ruta`, leaving any other. Returns who
    // holds it when another running copy does (it is then not ours); nothing
    // when it is ours, or when no lock can be made there (a read-only folder).
    std::optional<Dueno> Tomar(const QString& ruta);
    void Soltar();
    bool tomado() const;
    // The lock held is the one of the job at `ruta` (or of a link to it).
    bool esDe(const QString& ruta) const;

    // The lock of the job file itself: a link to a job shares its lock.
    static QString RutaCandado(const QString& rutaTrabajo);
    // "El candado ... no se puede leer ...": where an unreadable lock is and
    // how to remove it.
    static QString TextoIlegible(const QString& rutaTrabajo, const Dueno& d);

private:
    std::unique_ptr<QLockFile> m_candado;
};
