/*
 * Prints or writes a printer's test page, and measures a scan of that page. Both commands start
 * from Elegida, which picks a printer the way the desktop program does and applies --orientacion
 * to it. PruebaAjuste prints the page on that printer or, with --pdf, writes it to a PDF whose
 * page has that printer's size. Calibrar reads the scan in grey and takes its resolution from the
 * image or from --resolucion. The page size comes from a printer or, when only measuring with no
 * printer installed, from the nearest table paper; the result is printed and stored only with
 * --guardar.
 */
#include "Calibrar.h"

#include "cli/ComandosCli.h"
#include "cli/Opciones.h"

#include "core/calibracion/Correccion.h"
#include "core/calibracion/MedicionEscaneo.h"
#include "core/fallas/Fallas.h"
#include "core/impresion/Impresion.h"
#include "core/puertos/Impresora.h"
#include "core/puertos/LectorImagenes.h"
#include "core/trabajo/Hoja.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/TablaPapeles.h"

#include <QDateTime>
#include <cmath>
#include <memory>
#include <optional>

namespace cli {
namespace {

// The printer as the desktop program would take it: the one named, else the
// program's ("Printer"), else the system's default.
std::unique_ptr<Impresora> Elegida(const Opciones& o, Entorno& e, std::FILE* errores) {
    // An explicit --impresora always wins; the stored preference is only a fallback when none is
    // given.
    QString nombre = o.impresora;
    if (nombre.isEmpty())
        nombre = Preferencias(e.ajustes).impresora().value_or(QString());
    // A stored preference that is no longer installed falls back to the system default. A name
    // given with --impresora is kept even when it is not installed, so crear receives it and a
    // null result is reported under that name. For example, --impresora X with X absent gives "La
    // impresora X no existe".
    if (nombre.isEmpty() || !e.impresoras.impresoras().contains(nombre))
        nombre = o.impresora.isEmpty() ? e.impresoras.predeterminada() : nombre;
    // An empty name means there is neither a preference nor a default, so crear is never called
    // and the message says there is no printer.
    std::unique_ptr<Impresora> imp = nombre.isEmpty() ? nullptr : e.impresoras.crear(nombre);
    if (!imp) {
        Escribir(errores, nombre.isEmpty()
                              ? QStringLiteral("No hay impresora\n")
                              : QStringLiteral("La impresora %1 no existe\n").arg(nombre));
        return nullptr;
    }
    // Only "vertical" gives the vertical orientation; any other non-empty text is taken as
    // horizontal.
    if (!o.orientacion.isEmpty())
        imp->fijarOrientacion(OrientacionDe(o.orientacion == u"vertical"));
    return imp;
}

QString TextoOrientacion(Orientacion o) {
    return o == Orientacion::Vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal");
}

// A failure of the printer or the file, said; false then.
bool Imprimir(Impresora& imp, const QString& nombre, std::FILE* errores) {
    // Only a Falla is caught here, and then the document is aborted on that same printer before
    // false is returned; any other exception passes on to the caller.
    try {
        ImprimirPrueba(imp, QDateTime::currentDateTime(), nombre);
        return true;
    } catch (const Falla& f) {
        Escribir(errores, f.descripcion + u'\n');
        imp.abortarDocumento();
        return false;
    }
}

} // namespace

int PruebaAjuste(const Opciones& o, Entorno& e, std::FILE* salida, std::FILE* errores) {
    std::unique_ptr<Impresora> imp = Elegida(o, e, errores);
    if (!imp)
        return Fallo;
    // Read before printing, so the success line can still name the printer and orientation after
    // the printer object has been released.
    const QString nombre = imp->nombreDispositivo();
    const QString orientacion = TextoOrientacion(imp->orientacion());
    // Without --pdf the page goes to the chosen printer itself.
    if (o.salida.isEmpty()) {
        if (!Imprimir(*imp, nombre, errores))
            return Fallo;
        imp.reset();
        Escribir(salida, QStringLiteral("Página de prueba enviada a %1 (orientación %2).\n")
                             .arg(nombre, orientacion));
        // The exit code also covers standard output: if the flush fails, the command fails even
        // though the page went out.
        return std::fflush(salida) == 0 ? Exito : Fallo;
    }
    // The destination is checked before the PDF object is created, so a bad path leaves no file
    // behind.
    if (const auto error = ErrorDestinoPdf(o.salida)) {
        Escribir(errores, *error + u'\n');
        return Fallo;
    }
    // The PDF's page is that printer's paper, as oriented.
    std::unique_ptr<Impresora> pdf =
        e.impresoras.crearPdf(o.salida, imp->anchoPagina(), imp->altoPagina());
    // The printer's name still goes on the PDF's page, so the file says which printer it was laid
    // out for.
    if (!Imprimir(*pdf, nombre, errores))
        return Fallo;
    pdf.reset();
    Escribir(salida, QStringLiteral("Página de prueba de %1 (orientación %2) escrita en %3.\n")
                         .arg(nombre, orientacion, o.salida));
    return std::fflush(salida) == 0 ? Exito : Fallo;
}

namespace {
// The standard paper (millimetres, turned as the scan is) nearest to the
// scan's size at `ppp`: a flatbed's page, or its glass a little larger.
std::optional<QSizeF> PapelDeEscaneo(const QImage& escaneo, double ppp) {
    // Written as !(ppp > 0) so that zero, negative values and NaN all give no paper. A
    // --resolucion that is not a number converts to 0 and ends up here.
    if (!(ppp > 0))
        return std::nullopt;
    // Pixels over dots per inch gives inches, and times 25.4 gives millimetres: 2550 × 3300 pixels
    // at 300 ppp is 215.9 × 279.4 mm.
    const double ancho = escaneo.width() / ppp * 25.4, alto = escaneo.height() / ppp * 25.4;
    const bool apaisado = ancho > alto;
    std::optional<QSizeF> mejor;
    double distancia = 0;
    for (const Papel& p : TablaPapeles()) {
        // The table's sizes are multiplied by 10 and turned to match the scan, so a landscape scan
        // is compared with each paper laid sideways.
        const QSizeF mm =
            apaisado ? QSizeF(p.alto * 10, p.ancho * 10) : QSizeF(p.ancho * 10, p.alto * 10);
        // The distance is the sum of the width and height differences. A strict < keeps the
        // earlier table entry on a tie, and an empty table gives no paper.
        const double d = std::fabs(mm.width() - ancho) + std::fabs(mm.height() - alto);
        if (!mejor || d < distancia) {
            mejor = mm;
            distancia = d;
        }
    }
    return mejor;
}
} // namespace

int Calibrar(const Opciones& o, Entorno& e, std::FILE* salida, std::FILE* errores) {
    if (!e.imagenes) {
        Escribir(errores, QStringLiteral("Esta instalación no lee imágenes.\n"));
        return Fallo;
    }
    QString error;
    // kMaxLadoEscaneo bounds the size of the image that is read.
    const QImage escaneo = e.imagenes->leerGris(o.escaneo, kMaxLadoEscaneo, &error);
    if (escaneo.isNull()) {
        Escribir(errores, error + QStringLiteral(" Escanee de nuevo la página de prueba a 300 "
                                                 "ppp, en gris, y guárdela como PNG, JPEG, TIFF "
                                                 "o PDF.\n"));
        return Fallo;
    }
    // --resolucion overrides whatever resolution the image itself records.
    const double ppp = o.resolucion.isEmpty() ? PppDeImagen(escaneo) : o.resolucion.toDouble();
    // Only a correction to store needs a printer; measuring alone, with no
    // printer here, takes the paper the scan is the size of.
    std::unique_ptr<Impresora> imp;
    std::optional<QSizeF> pagina;
    // With --guardar, or a named printer, or any installed printer, this step is skipped, so a
    // stored correction always belongs to a real printer.
    if (!o.guardar && o.impresora.isEmpty() && e.impresoras.impresoras().isEmpty())
        pagina = PapelDeEscaneo(escaneo, ppp);
    // Also reached when no paper could be derived, for example with a bad resolution, so that a
    // printer is chosen after all.
    if (!pagina) {
        imp = Elegida(o, e, errores);
        if (!imp)
            return Fallo;
        pagina = PaginaMm(*imp);
    }
    // The scanner scale stored in the settings is passed on to the measurement.
    const Medicion m =
        MedirEscaneo(escaneo, PatronDePagina(*pagina), ppp, LeerEscalaEscaner(e.ajustes));
    // Warnings are written even when the measurement then fails.
    for (const QString& aviso : m.avisos)
        Escribir(errores, QStringLiteral("Aviso: %1\n").arg(aviso));
    if (!m.medida) {
        Escribir(errores, m.error + u'\n');
        // Targets that were not found give NoLeido, which scripts can tell apart from a missing
        // scan or printer (Fallo).
        return NoLeido;
    }
    QStringList lineas = LineasMedicion(m, QLocale());
    if (const QString aviso = AvisoEscala(m, QLocale()); !aviso.isEmpty())
        lineas.append(aviso);
    Escribir(salida, lineas.join(u'\n') + u'\n');
    // imp is always set when --guardar is given, since the paper-only path requires --guardar to
    // be absent.
    if (o.guardar && imp) {
        const QString nombre = imp->nombreDispositivo();
        const QString noGuardada =
            GuardarMedicion(e.ajustes, nombre, imp->orientacion(), m, o.escala, QLocale());
        // GuardarMedicion reports failure as a non-empty reason, and an empty string means it was
        // stored.
        if (!noGuardada.isEmpty()) {
            Escribir(errores, QStringLiteral("La corrección para %1 no pudo guardarse: %2.\n")
                                  .arg(nombre, noGuardada));
            return Fallo;
        }
        Escribir(salida, QStringLiteral("%1 para %2 (orientación %3).\n")
                             .arg(o.escala ? QStringLiteral("Corrección y escala guardadas")
                                           : QStringLiteral("Corrección guardada"),
                                  nombre, TextoOrientacion(imp->orientacion())));
    }
    return std::fflush(salida) == 0 ? Exito : Fallo;
}

} // namespace cli
