#include "Verificar.h"

#include "ComandosCli.h"
#include "Opciones.h"

#include "cli/Registro.h"
#include "core/lectura/VerificacionTirada.h"
#include "core/registro/Libro.h"
#include "core/trabajo/ArchivoTrabajo.h"

#include <QDir>
#include <QSaveFile>

namespace cli {
namespace {
bool EscribirCsv(const QString& ruta, const QString& csv, std::FILE* errores) {
    QSaveFile f(ruta);
    if (f.open(QIODevice::WriteOnly) && f.write(csv.toUtf8()) >= 0 && f.commit())
        return true;
    Escribir(errores,
             QStringLiteral("No se pudo escribir %1.\n").arg(QDir::toNativeSeparators(ruta)));
    return false;
}

// The pages: every file in turn, then the scanner's batch.
void Leer(const Opciones& o, VerificacionTirada& v) {
    const double ppp = o.resolucion.isEmpty() ? 0 : o.resolucion.toDouble();
    for (const QString& ruta : o.escaneos)
        v.leerArchivo(ruta, ppp);
    if (!o.escaner.isEmpty())
        v.escanear(o.escaner, o.resolucion.isEmpty() ? 300 : qRound(o.resolucion.toDouble()),
                   o.paginas.value_or(1));
}

// A job bound to a ledger series: what was read noted in the ledger. Why
// not, when the ledger could not note it.
std::optional<QString> Anotar(const VerificacionTirada& v, const CuentaTirada& c, const Opciones& o,
                              Entorno& e) {
    QString error;
    const auto libro = AbrirLibro(e, error);
    if (!libro)
        return error;
    for (const EventoLibro& ev : v.eventos(c, o.tirada, qEnvironmentVariable("USER")))
        if (!libro->anotar(ev, error))
            return error;
    return std::nullopt;
}
} // namespace

int Verificar(const Opciones& o, const LecturaTrabajo& l,
              const std::shared_ptr<const SecuenciaHojas>& secuencia, qint32 hojas, Entorno& e,
              std::FILE* salida, std::FILE* errores) {
    if (!e.imagenes || !e.codigos || !e.digitos || (!o.escaner.isEmpty() && !e.escaner)) {
        Escribir(errores, QStringLiteral("Esta instalación no puede leer escaneos.\n"));
        return Fallo;
    }
    const TrabajoAVerificar trabajo{o.archivo, l.cuadros, l.hoja,      l.talonario,
                                    secuencia, hojas,     l.serieLibro};
    QString error;
    QStringList avisos;
    const auto rango =
        ElegirHojas(trabajo, o.tirada, o.desde, o.hasta, e.carpetaTiradas, error, &avisos);
    if (!rango) {
        Escribir(errores, error + u'\n');
        return Fallo;
    }
    VerificacionTirada v(trabajo, *rango, {e.imagenes, e.codigos, e.digitos, e.escaner});
    if (!v.preparar(error, avisos)) {
        Escribir(errores, error + u'\n');
        return Fallo;
    }
    for (const QString& a : avisos)
        Escribir(errores, a + u'\n');
    Leer(o, v);
    const CuentaTirada cuenta = v.contar();
    Escribir(salida, v.lineas(cuenta).join(u'\n') + u'\n');
    if (!o.csv.isEmpty() && !EscribirCsv(o.csv, v.csv(), errores))
        return Fallo;
    if (!o.salida.isEmpty()) {
        const QString no = e.informes
                               ? e.informes->escribirPdf(v.informe(cuenta), o.salida)
                               : QStringLiteral("Esta instalación no escribe informes en PDF.");
        if (!no.isEmpty()) {
            Escribir(errores, no + u'\n');
            return Fallo;
        }
    }
    if (!l.serieLibro.isEmpty())
        if (const auto sinAnotar = Anotar(v, cuenta, o, e))
            Escribir(errores, QStringLiteral("Aviso: el registro de numeración no anotó la "
                                             "verificación: %1\n")
                                  .arg(*sinAnotar));
    if (std::fflush(salida) != 0)
        return Fallo;
    return cuenta.hayFalla() ? Fallo : Exito;
}
} // namespace cli
