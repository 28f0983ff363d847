/*
 * Moves a job's numbering on to its next run and writes it back. The continuation is computed
 * first and applied to a copy, so `trabajo` stays as read. The copy is serialized and saved under
 * the job's lock through Convertir's shared helpers. The per-box lines are printed only after the
 * save has succeeded.
 */
#include "Continuar.h"

#include "cli/ComandosCli.h"
#include "core/orden/ContinuacionTirada.h"

#include <QDir>

namespace cli {
int ContinuarTrabajo(const TrabajoAEscribir& trabajo, const QString& destino, bool perder,
                     const QLocale& idioma, PoliticaFallas& politica, std::FILE* salida,
                     std::FILE* errores) {
    const ContinuacionTirada k =
        CalcularContinuacionTirada(trabajo.estado.Talonario, trabajo.estado.Cuadros, idioma);
    // A continuation that cannot be computed stops the command before anything is serialized, so
    // the file on disk is untouched.
    if (!k.error.isEmpty()) {
        Escribir(errores, k.error + QStringLiteral("\nNo se ha escrito nada.\n"));
        return Fallo;
    }
    TrabajoAEscribir t = trabajo;
    ContinuarTirada(k, t.estado.Cuadros, t.estado.Talonario);
    QByteArray datos;
    if (const int codigo = Serializar(t, destino, perder, idioma, datos, errores); codigo != Exito)
        return codigo;
    if (!GuardarTrabajo(destino, datos, politica, errores))
        return Fallo;
    QString lineas;
    const auto valor = [](const std::optional<qint64>& n, const QString& texto) {
        return n ? QString::number(*n) : texto;
    };
    // Box numbers print one-based, so index 0 prints as 1. A side with no number prints its legend
    // text instead.
    for (const FilaTirada& f : k.filas)
        lineas += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                      .arg(f.cuadro + 1)
                      .arg(valor(f.esta.primero, f.esta.textoPrimero),
                           valor(f.esta.ultimo, f.esta.textoUltimo),
                           valor(f.siguiente.primero, f.siguiente.textoPrimero),
                           valor(f.siguiente.ultimo, f.siguiente.textoUltimo));
    Escribir(salida, lineas);
    Escribir(
        errores,
        QStringLiteral("Numeración continuada en %1\n").arg(QDir::toNativeSeparators(destino)));
    // A failed flush of standard output turns the exit code into Fallo, even though the job file
    // was already saved.
    return std::fflush(salida) == 0 ? Exito : Fallo;
}
} // namespace cli
