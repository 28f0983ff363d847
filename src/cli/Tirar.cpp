/*
 * Turns command options into a run request and drives one run through CorridaTirada. Pedido fills
 * the Tirada from the options and the read job, checking the range only when a bound was given.
 * Pdf checks the output path, marks the request as PDF and hands a PDF printer to Tirar. Tirar
 * opens the ledger when the job numbers a ledger series, runs CorridaTirada with a console
 * interaction and the run log, then maps the run's final state to an exit code.
 */
#include "Tirar.h"

#include "cli/InteraccionConsola.h"
#include "cli/Opciones.h"

#include "core/fallas/Fallas.h"
#include "core/historial/RegistroTiradas.h"
#include "core/impresion/CorridaTirada.h"
#include "core/impresion/DestinoPdf.h"
#include "core/impresion/Tirada.h"
#include "core/puertos/Impresora.h"
#include "core/registro/LibroTiradaBloque.h"
#include "core/trabajo/Preferencias.h"

#include <QFileInfo>
#include <QLocale>

namespace cli {

std::optional<PedidoTirada> Pedido(const Opciones& o, const TrabajoLeido& leido,
                                   std::FILE* errores) {
    const qint32 hojas = leido.hojas;
    PedidoTirada p;
    Tirada& t = p.tirada;
    t.secuencia = leido.secuencia;
    t.unaHoja = o.prueba;
    // A missing `desde` starts at sheet 1 and a missing `hasta` becomes 0; with neither given,
    // ErrorRango is skipped.
    t.rango.desde = static_cast<qint32>(o.desde.value_or(1));
    t.rango.hasta = static_cast<qint32>(o.hasta.value_or(0));
    t.hojas = hojas;
    // A proof run never prints in reverse, even when --inverso is given.
    t.inverso = o.inverso && !o.prueba;
    if (o.desde || o.hasta) {
        if (const auto error = ErrorRango(t.rango, hojas)) {
            Escribir(errores, *error + u'\n');
            return std::nullopt;
        }
    }
    return p;
}

int Tirar(const Opciones& o, const TrabajoLeido& t, std::unique_ptr<Impresora> imp,
          const PedidoTirada& pedido, const QString& destino, Entorno& e, PoliticaFallas& politica,
          std::FILE* errores, const QString& reanudaDe) {
    const bool pdf = pedido.destino == DestinoTirada::Pdf;
    const QString nombre = imp->nombreDispositivo();
    InteraccionConsola consola(errores, destino, e.interrumpido, nombre);
    RegistroTiradas registro(e.carpetaTiradas);
    const EntornoTirada entorno{e.ajustes, e.carpetasAjusteAntiguo, QLocale(), politica};
    // A PDF run gets no press object, so there is no press to follow.
    CorridaTirada corrida(t.l.hoja, t.l.cuadros, o.archivo, entorno, registro,
                          pdf ? nullptr : e.prensa, consola);
    // A job bound to a ledger series prints only numbers the ledger gave it.
    std::unique_ptr<LibroTirada> numeros;
    // A proof sheet skips the ledger, so one test sheet can print even when the ledger cannot be
    // opened.
    if (!t.l.serieLibro.isEmpty() && !pedido.tirada.unaHoja) {
        QString error;
        numeros = AbrirLibroDelPuesto(Preferencias(e.ajustes).registro(), e.carpetaTiradas, error);
        if (!numeros) {
            Escribir(errores, QStringLiteral("El trabajo numera la serie %1 del registro de "
                                             "numeración, que no se puede abrir: %2 No se "
                                             "imprime nada.\n")
                                  .arg(t.l.serieLibro, error));
            return Fallo;
        }
        // The ledger's catch-up lines go to `errores` before anything prints.
        for (const QString& linea : numeros->alDia())
            Escribir(errores, linea + u'\n');
    }
    CorridaTirada::Opciones opciones;
    opciones.serieLibro = t.l.serieLibro;
    // The ledger is lent as a plain pointer; `numeros` stays alive until `correr` returns.
    opciones.libro = numeros.get();
    opciones.destino = pdf ? QFileInfo(o.salida).absoluteFilePath() : nombre;
    opciones.pdf = pdf;
    opciones.reanudaDe = reanudaDe;
    opciones.reimprime = o.numeros;
    opciones.esperarPrensa = !o.sinEsperar;
    const ResultadoCorrida r = corrida.correr(*imp, pedido, opciones);
    // The printer is released right after the run, before its result is examined.
    imp.reset();
    if (!r.empezada)
        return Fallo;
    // A run-log error only warns and never changes the exit code.
    if (r.errorRegistro)
        Avisar(errores, {*r.errorRegistro});
    const EstadoTirada estado = r.registro.estado;
    // Only a run that ended Completa or Enviada gives Exito; every other state gives Fallo.
    return estado == EstadoTirada::Completa || estado == EstadoTirada::Enviada ? Exito : Fallo;
}

int Pdf(const Opciones& o, const TrabajoLeido& t, Entorno& e, PoliticaFallas& politica,
        std::FILE* errores) {
    auto pedido = Pedido(o, t, errores);
    // A refused range ends with Uso, while a bad output path below ends with Fallo.
    if (!pedido)
        return Uso;
    if (const auto error = ErrorDestinoPdf(o.salida)) {
        Escribir(errores, *error + u'\n');
        return Fallo;
    }
    pedido->destino = DestinoTirada::Pdf;
    // The PDF pages take the sheet's HAncho and HAlto.
    return Tirar(o, t, e.impresoras.crearPdf(o.salida, t.l.hoja.HAncho, t.l.hoja.HAlto), *pedido,
                 QStringLiteral("Exportando a %1...\n").arg(o.salida), e, politica, errores);
}

} // namespace cli
