#include "Continuar.h"

#include "cli/ComandosCli.h"
#include "core/trabajo/Continuacion.h"

#include <QDir>

namespace cli {
int ContinuarTrabajo(const TrabajoAEscribir& trabajo, const QString& destino, bool perder,
                     const QLocale& idioma, PoliticaFallas& politica, std::FILE* salida,
                     std::FILE* errores) {
    const Continuacion k = CalcularContinuacion(trabajo.estado.Cuadros, idioma);
    if (!k.error.isEmpty()) {
        Escribir(errores, k.error + QStringLiteral("\nNo se ha escrito nada.\n"));
        return Fallo;
    }
    TrabajoAEscribir t = trabajo;
    for (const FilaContinuacion& f : k.filas)
        Continuar(t.estado.Cuadros[f.cuadro], f, k);
    QByteArray datos;
    if (const int codigo = Serializar(t, destino, perder, idioma, datos, errores); codigo != Exito)
        return codigo;
    if (!GuardarTrabajo(destino, datos, politica, errores))
        return Fallo;
    QString lineas;
    for (const FilaContinuacion& f : k.filas)
        lineas += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                      .arg(f.cuadro + 1)
                      .arg(f.primero)
                      .arg(f.ultimo)
                      .arg(f.siguientePrimero)
                      .arg(f.siguienteUltimo);
    Escribir(salida, lineas);
    Escribir(
        errores,
        QStringLiteral("Numeración continuada en %1\n").arg(QDir::toNativeSeparators(destino)));
    return std::fflush(salida) == 0 ? Exito : Fallo;
}
} // namespace cli
