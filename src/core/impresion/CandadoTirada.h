// The run lock of a job: held for the whole life of a print run, by the
// desktop program and the batch tool alike, so that the same job is never
// printed by two programs of this machine at once (each would print every
// number). A lock file beside the job (".~<name>.tirada", the job file's own
// also through a link; in the temporary folder when the job's folder takes
// no file) names the process and host holding it; one whose process no
// longer runs is stale and taken over, however long ago it was made.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QLockFile;

class CandadoTirada {
public:
    CandadoTirada();
    ~CandadoTirada();
    CandadoTirada(const CandadoTirada&) = delete;
    CandadoTirada& operator=(const CandadoTirada&) = delete;

    // Takes the run lock of the job at `ruta` (empty: a job never saved,
    // which no other program can print). Nothing when the run may go on;
    // the refusal in Spanish, naming the holder when known, when another
    // live run holds it.
    std::optional<QString> Tomar(const QString& ruta);
    void Soltar();
    bool tomado() const { return m_candado != nullptr; }

    // The lock file beside the job, and the one in the temporary folder.
    static QString RutaCandado(const QString& rutaTrabajo);
    static QString RutaTemporal(const QString& rutaTrabajo);

private:
    std::unique_ptr<QLockFile> m_candado;
};
