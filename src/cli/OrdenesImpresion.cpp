// The batch tool's commands that draw or print: the run to a printer or a
// PDF, the printers, the test page and its scan, the check of a run's
// scans and the delivery sheet as a PDF. Linked by the programs that draw
// (velquira-cli-impresion, velquira-cli-pdf); velquira-cli-nucleo runs the
// rest without them.
#include "cli/Calibrar.h"
#include "cli/ComandosCli.h"
#include "cli/Opciones.h"
#include "cli/TiradaJuegos.h"
#include "cli/Tirar.h"
#include "cli/TrabajoLeido.h"
#include "cli/Verificar.h"

#include "core/historial/RegistroTiradas.h"
#include "core/impresion/CandadoTirada.h"
#include "core/impresion/CorridaTirada.h"
#include "core/impresion/HojaEntrega.h"
#include "core/impresion/PartesTirada.h"
#include "core/puertos/Prensa.h"
#include "core/trabajo/Preferencias.h"

#include <memory>
#include <optional>

namespace cli {

namespace {

// What a missing printer means: none installed, or a print server that does
// not answer (then nothing about the printers can be told).
QString TextoSinImpresora(Entorno& e, const QString& nombre) {
    if (e.prensa && !e.prensa->responde())
        return QStringLiteral("El servidor de impresión no responde.");
    if (nombre.isEmpty())
        return e.impresoras.impresoras().isEmpty()
                   ? QStringLiteral("No hay impresora")
                   : QStringLiteral("No hay impresora elegida: indíquela con --impresora NOMBRE");
    return QStringLiteral("La impresora %1 no existe").arg(nombre);
}

int Impresoras(Entorno& e, std::FILE* salida, std::FILE* errores) {
    if (e.prensa && !e.prensa->responde()) {
        Escribir(errores, TextoSinImpresora(e, {}) + u'\n');
        return Fallo;
    }
    const QString defecto = e.impresoras.predeterminada();
    for (const QString& n : e.impresoras.impresoras())
        Escribir(salida,
                 n + (n == defecto ? QStringLiteral(" (predeterminada)\n") : QStringLiteral("\n")));
    return std::fflush(salida) == 0 ? Exito : Fallo;
}

// --continuar: the job's last run, when it did not complete and the job
// prints what it printed then (else said on `errores`; nothing then).
std::optional<RegistroTirada> TiradaAReanudar(const Opciones& o, const TrabajoLeido& t, Entorno& e,
                                              std::FILE* errores) {
    RegistroTiradas registro(e.carpetaTiradas);
    const RegistroTiradas::Lectura l = registro.leer();
    Avisar(errores, l.avisos);
    auto r = UltimaTiradaDe(l, o.archivo);
    QString error;
    if (l.ilegible)
        error = QStringLiteral("No se pudo leer el historial de tiradas: no se sabe dónde se "
                               "detuvo la última tirada.");
    else if (!r)
        error = QStringLiteral("No hay tiradas de este trabajo en el historial.");
    else if (r->pdf)
        error = QStringLiteral("La última tirada de este trabajo fue una exportación a PDF, que "
                               "se escribe entera o no se escribe: no se continúa.");
    else if (const QStringList cambios = CambiosDesde(*r, t.l.hoja, t.l.cuadros, t.l.talonario);
             !cambios.isEmpty())
        error = QStringLiteral("El trabajo cambió desde su última tirada: %1. No se continúa: "
                               "las hojas que siguen no llevarían los números de esa tirada.")
                    .arg(cambios.join(QStringLiteral(", ")));
    else if (const auto distinta = TextoTiradaDistinta(*r, t.l.talonario, t.l.cuadros))
        error = *distinta; // its sheets are places of its own order, not the job's run
    else if (o.impresora.isEmpty() && !e.impresoras.impresoras().contains(r->destino))
        error = QStringLiteral("La impresora de esa tirada (%1) no existe: con --impresora NOMBRE "
                               "se continúa en otra.")
                    .arg(r->destino);
    else if (e.prensa && r->reanudable()) {
        // What the printer made of the parts decides where to go on; the
        // run's parts still queued are withdrawn, so nothing prints twice.
        QString sinSaber;
        std::optional<QString> sinAnotar;
        const auto c = ReconciliarYAnotar(registro, *r, *e.prensa, true, sinSaber, &sinAnotar);
        if (sinAnotar)
            Avisar(errores, {*sinAnotar});
        if (!c)
            error = sinSaber;
        else
            r = c;
    }
    if (error.isEmpty() && !r->reanudable())
        error = QStringLiteral("La última tirada de este trabajo está completa: no hay nada que "
                               "continuar.");
    if (!error.isEmpty()) {
        Escribir(errores, error + u'\n');
        return std::nullopt;
    }
    return r;
}

// The run on a printer as the desktop program prints it: the one named, else
// (going on with a run) that run's, else the program's ("Printer"), else the
// system's default.
int Imprimir(const Opciones& o, const TrabajoLeido& t, Entorno& e, PoliticaFallas& politica,
             std::FILE* errores) {
    auto pedido = Pedido(o, t, errores);
    if (!pedido)
        return Uso;
    // A run is noted before its first sheet: a log that cannot be kept
    // stops it here, before anything opens the log (a pipe would hang).
    if (const auto error = RegistroTiradas(e.carpetaTiradas).noArchivo()) {
        Escribir(errores, *error + u'\n');
        return Fallo;
    }
    // Held until the run ends, before the queue is asked about an earlier
    // run: another run of the job alive would have its parts withdrawn.
    CandadoTirada candado;
    if (const auto ocupado = candado.Tomar(o.archivo)) {
        Escribir(errores, *ocupado + u'\n');
        return Fallo;
    }
    std::optional<RegistroTirada> anterior;
    if (o.reanudar) {
        anterior = TiradaAReanudar(o, t, e, errores);
        if (!anterior)
            return Fallo;
        pedido->tirada.rango = *anterior->restantes();
        pedido->tirada.inverso = anterior->inverso;
        // A run of some parts goes on in the order of those parts.
        if (auto s = SecuenciaDeTirada(*anterior, t.l.talonario, t.l.cuadros)) {
            pedido->tirada.hojas = static_cast<qint32>(s->total());
            pedido->tirada.secuencia = std::move(s);
        }
    } else if (!o.prueba) {
        auto r = RegistroTiradas(e.carpetaTiradas).ultimaDe(o.archivo);
        QString sinSaber;
        if (r && r->reanudable() && e.prensa)
            r = ReconciliarTirada(*r, *e.prensa, false, sinSaber).value_or(*r);
        if (r && r->reanudable())
            Escribir(errores, QStringLiteral("Aviso: la última tirada de este trabajo no se "
                                             "completó (la impresora confirmó: %1); con "
                                             "--continuar se sigue desde la hoja %2.\n")
                                  .arg(TextoConfirmadas(*r))
                                  .arg(r->siguiente()));
    }
    QString nombre = o.impresora;
    if (nombre.isEmpty() && anterior)
        nombre = anterior->destino; // checked: a resume never moves to another printer unasked
    if (nombre.isEmpty())
        nombre = Preferencias(e.ajustes).impresora().value_or(QString());
    if (nombre.isEmpty() || !e.impresoras.impresoras().contains(nombre))
        nombre = o.impresora.isEmpty() ? e.impresoras.predeterminada() : nombre;
    std::unique_ptr<Impresora> imp = e.impresoras.crear(nombre);
    if (!imp) {
        Escribir(errores, TextoSinImpresora(e, nombre) + u'\n');
        return Fallo;
    }
    pedido->destino = DestinoTirada::Impresora;
    pedido->orientar = true;
    pedido->tirada.hojasPorEntrega = kHojasPorEntrega;
    const QString destino = QStringLiteral("Imprimiendo en %1...\n").arg(imp->nombreDispositivo());
    return Tirar(o, t, std::move(imp), *pedido, destino, e, politica, errores,
                 anterior ? anterior->id : QString());
}

class Dibujo : public OrdenesQueDibujan {
public:
    int sinTrabajo(const Opciones& o, Entorno& e, std::FILE* salida, std::FILE* errores) override {
        if (o.comando == u"impresoras")
            return Impresoras(e, salida, errores);
        if (o.comando == u"prueba-ajuste")
            return PruebaAjuste(o, e, salida, errores);
        return Calibrar(o, e, salida, errores);
    }

    int conTrabajo(const Opciones& o, const TrabajoLeido& t, Entorno& e, PoliticaFallas& politica,
                   std::FILE* salida, std::FILE* errores) override {
        if (o.comando == u"verificar")
            return Verificar(o, t.l, t.secuencia, t.hojas, e, salida, errores);
        if (o.comando == u"pdf")
            return Pdf(o, t, e, politica, errores);
        if (o.comando == u"entrega")
            return EntregaPdf(o, t, politica, errores);
        return Imprimir(o, t, e, politica, errores);
    }

private:
    // The delivery sheet into the PDF o.salida.
    static int EntregaPdf(const Opciones& o, const TrabajoLeido& t, PoliticaFallas& politica,
                          std::FILE* errores) {
        const auto lineas = LineasEntrega(o.archivo, t.l, t.secuencia, politica);
        if (!lineas)
            return Fallo;
        if (const QString error = EscribirPdfEntrega(*lineas, o.salida); !error.isEmpty()) {
            Escribir(errores, error + u'\n');
            return Fallo;
        }
        return Exito;
    }
};

} // namespace

int Ejecutar(const QStringList& argumentos, Entorno& entorno, std::FILE* salida,
             std::FILE* errores) {
    Dibujo dibujo;
    return EjecutarCon(argumentos, entorno, salida, errores, &dibujo);
}

} // namespace cli
