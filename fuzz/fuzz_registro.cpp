// libFuzzer entry over the run log's reader. Each input is written as the
// log of a scratch folder and read as the history and a resume read it;
// every record read back must hold numbers a run can hold, and what a resume
// computes from it must stay inside the run.
#include "core/historial/RegistroTiradas.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    static QTemporaryDir carpeta;
    if (!carpeta.isValid())
        std::abort();
    const RegistroTiradas registro(carpeta.path());
    {
        QFile f(registro.ruta());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(datos), static_cast<qint64>(tam)) !=
                static_cast<qint64>(tam))
            std::abort(); // the harness itself is broken, not the reader
    }
    const RegistroTiradas::Lectura l = registro.leer();
    for (const RegistroTirada& r : l.tiradas) {
        if (r.desde < 1 || r.hasta < r.desde || r.enviadas < 0 || r.enviadas > r.total() ||
            r.confirmadas < 0 || r.confirmadas > r.total())
            std::abort();
        if (const auto resto = r.restantes())
            if (resto->desde < r.desde || resto->hasta > r.hasta || resto->desde > resto->hasta)
                std::abort();
        r.siguiente();
        r.reanudable();
        TextoResultado(r);
        TextoEnviadas(r);
        TextoConfirmadas(r);
        for (const ParteTirada& p : r.partes)
            if (p.primera < 0 || p.hojas < 1 || p.primera + p.hojas > r.total())
                std::abort();
    }
    return 0;
}
