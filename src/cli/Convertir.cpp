/*
 * Turns a job read from a ".zul" or ".zulx" back into bytes and saves them. Serializar picks the
 * format from the destination's name and refuses anything that could not be reopened. For a ".zul"
 * it also refuses what would lose content, unless told otherwise. GuardarTrabajo takes the job's
 * lock and replaces the file atomically. ConvertirTrabajo runs the two in that order, so the disk
 * is touched only when the complete bytes are already in hand.
 */
#include "Convertir.h"

#include "cli/ComandosCli.h"
#include "core/trabajo/CandadoTrabajo.h"
#include "core/trabajo/FormatoTrabajo.h"
#include "core/trabajo/PerdidaZul.h"

#include <QDir>

namespace cli {
namespace {

int NoGuardable(const QString& motivo, std::FILE* errores) {
    Escribir(errores, QStringLiteral("No se ha escrito nada: el archivo no podría volver a "
                                     "abrirse.\n%1\n")
                          .arg(motivo));
    return Fallo;
}
} // namespace

int Serializar(const TrabajoAEscribir& t, const QString& destino, bool perder,
               const QLocale& idioma, QByteArray& datos, std::FILE* errores) {
    // For ".zulx", the restos are written back with the model, and the finished bytes themselves
    // are checked. A non-empty reason refuses them.
    if (FormatoDeNombre(destino) == FormatoTrabajo::Zulx) {
        datos = SerializarZulx(t.estado, t.restos);
        const QString motivo = ZulxNoGuardable(t.estado, datos);
        return motivo.isEmpty() ? Exito : NoGuardable(motivo, errores);
    }
    // For ".zul", this is checked before serializing: a reason here means the written file could
    // not be opened again.
    if (const QString motivo = TrabajoNoGuardable(t.estado); !motivo.isEmpty())
        return NoGuardable(motivo, errores);
    QList<int> conPerdida;
    // `conPerdida` receives the indexes of the boxes whose characters the ".zul" cannot hold.
    datos = SerializarTrabajo(t.estado, idioma, &conPerdida);
    // A job read from a ".zul" has no restos to lose, so only characters matter. The first lossy
    // box is named one-based, so index 2 prints "Nº 3". `perder` does not override this case.
    if (!t.deZulx) {
        // A ".zul" written back as it always was.
        if (conPerdida.isEmpty())
            return Exito;
        Escribir(errores, QStringLiteral("No se ha escrito nada: el cuadro Nº %1 tiene caracteres "
                                         "que el archivo no puede guardar.\n")
                              .arg(conPerdida.first() + 1));
        return Fallo;
    }
    // Every loss is listed before the decision, so that with `perder` the user still sees what was
    // dropped. Without `perder`, the exit code is Perdida.
    const QStringList perdidas = PerdidasZul(t.estado, t.restos, conPerdida, idioma);
    for (const QString& p : perdidas)
        Escribir(errores, QStringLiteral("El formato .zul no guarda: %1.\n").arg(p));
    if (perdidas.isEmpty() || perder)
        return Exito;
    Escribir(errores, QStringLiteral("No se ha escrito nada; con --perder se escribe de todos "
                                     "modos, o guárdelo como .zulx.\n"));
    return Perdida;
}

bool GuardarTrabajo(const QString& destino, const QByteArray& datos, PoliticaFallas& politica,
                    std::FILE* errores) {
    // A copy of the program that has the file open would save over it.
    CandadoTrabajo candado;
    // Tomar yields the current holder when another copy has the lock. An unreadable lock is
    // reported with its own text instead of a process and machine.
    if (const auto dueno = candado.Tomar(destino)) {
        if (!dueno->legible) {
            Escribir(errores, CandadoTrabajo::TextoIlegible(destino, *dueno) +
                                  QStringLiteral(" No se ha escrito nada.\n"));
            return false;
        }
        Escribir(errores, QStringLiteral("El trabajo %1 está abierto en otra copia de Velquira "
                                         "(proceso %2 en %3): ciérrelo antes. No se ha escrito "
                                         "nada.\n")
                              .arg(QDir::toNativeSeparators(destino))
                              .arg(dueno->pid)
                              .arg(dueno->maquina));
        return false;
    }
    if (!EscribirArchivoAtomico(destino, datos, politica)) {
        Escribir(errores, QStringLiteral("No se ha escrito %1; el archivo anterior sigue como "
                                         "estaba.\n")
                              .arg(QDir::toNativeSeparators(destino)));
        return false;
    }
    // The lock is released explicitly only after a successful atomic write.
    candado.Soltar();
    return true;
}

int ConvertirTrabajo(const TrabajoAEscribir& t, const QString& destino, bool perder,
                     const QLocale& idioma, PoliticaFallas& politica, std::FILE* errores) {
    QByteArray datos;
    if (const int codigo = Serializar(t, destino, perder, idioma, datos, errores); codigo != Exito)
        return codigo;
    if (!GuardarTrabajo(destino, datos, politica, errores))
        return Fallo;
    Escribir(errores,
             QStringLiteral("Trabajo convertido en %1\n").arg(QDir::toNativeSeparators(destino)));
    return Exito;
}
} // namespace cli
