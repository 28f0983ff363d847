/*
 * Binds a ".zulx" job to a series of the numbering ledger, or unbinds it when the series is empty,
 * and writes the job back in place. The job must have been read from a ".zulx" and keep that
 * extension. A series is checked for length and surrounding spaces, then looked up in the ledger,
 * before SerieLibro is set. The save goes through Serializar and GuardarTrabajo, as convertir
 * does.
 */
#include "cli/Ligar.h"

#include "cli/ComandosCli.h"
#include "cli/Registro.h"
#include "core/registro/Libro.h"

#include <QDir>

namespace cli {
namespace {
// Why `serie` cannot be bound: not in the ledger, or the ledger cannot be
// opened; empty when it can.
QString SinSerie(const QString& serie, Entorno& e) {
    // The ledger is opened only to confirm that the series exists.
    QString error;
    const auto libro = AbrirLibro(e, error);
    if (!libro)
        return QStringLiteral("El registro de numeración no se puede abrir: %1").arg(error);
    if (!libro->serie(serie))
        return QStringLiteral("La serie %1 no está en el registro de numeración (%2).")
            .arg(serie, libro->conexion().descripcion());
    return {};
}
} // namespace

int LigarTrabajo(TrabajoAEscribir t, const QString& ruta, const QString& serie, Entorno& e,
                 PoliticaFallas& politica, std::FILE* salida, std::FILE* errores) {
    if (!t.deZulx || !ruta.endsWith(QStringLiteral(".zulx"), Qt::CaseInsensitive)) {
        Escribir(errores, QStringLiteral("Sólo un trabajo .zulx puede ligarse al registro de "
                                         "numeración: conviértalo antes (velquira-cli "
                                         "convertir %1 OTRO.zulx).\n")
                              .arg(QDir::toNativeSeparators(ruta)));
        return Fallo;
    }
    // An empty series skips both checks, which clears the binding.
    if (!serie.isEmpty()) {
        // A key with surrounding spaces, such as " A1", is refused because trimming changes it. A
        // malformed key exits with Uso, while a series missing from the ledger exits with Fallo.
        if (serie.size() > kMaxSerieLibro || serie != serie.trimmed()) {
            Escribir(errores, QStringLiteral("La clave de la serie debe tener de 1 a %1 "
                                             "caracteres, sin espacios a los lados.\n")
                                  .arg(kMaxSerieLibro));
            return Uso;
        }
        if (const QString error = SinSerie(serie, e); !error.isEmpty()) {
            Escribir(errores, error + u'\n');
            return Fallo;
        }
    }
    t.estado.SerieLibro = serie;
    QByteArray datos;
    // The destination is always ".zulx" here, so Serializar takes its ".zulx" branch, which does
    // not use `perder` or the locale.
    if (const int codigo = Serializar(t, ruta, false, QLocale(), datos, errores); codigo != Exito)
        return codigo;
    if (!GuardarTrabajo(ruta, datos, politica, errores))
        return Fallo;
    Escribir(salida, serie.isEmpty()
                         ? QStringLiteral("El trabajo ya no numera ninguna serie del registro.\n")
                         : QStringLiteral("El trabajo numera la serie %1 del registro: cada "
                                          "tirada reserva antes sus números.\n")
                               .arg(serie));
    // A failed flush of standard output makes the exit code Fallo even though the job was already
    // saved.
    return std::fflush(salida) == 0 ? Exito : Fallo;
}
} // namespace cli
