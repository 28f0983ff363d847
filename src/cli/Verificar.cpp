#include "Verificar.h"

#include "ComandosCli.h"
#include "Opciones.h"

#include "cli/Registro.h"
#include "core/calibracion/MedicionEscaneo.h"
#include "core/editor/ElementosHoja.h"
#include "core/fallas/Falla.h"
#include "core/historial/RegistroTiradas.h"
#include "core/lectura/CuentaTirada.h"
#include "core/lectura/EsperadoTirada.h"
#include "core/lectura/LecturaPagina.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/puertos/Escaner.h"
#include "core/puertos/LectorCodigos.h"
#include "core/puertos/LectorDigitos.h"
#include "core/puertos/LectorImagenes.h"
#include "core/registro/Libro.h"
#include "core/trabajo/ArchivoTrabajo.h"
#include "core/trabajo/Numeracion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace cli {
namespace {
struct Rango {
    qint64 desde = 0; // places, from 0
    qint64 hasta = 0;
};

// The sheets checked: run `--tirada ID` of the log, --desde/--hasta, or the
// whole run. Nothing, said on `errores`, when the run is not in the log or
// the range is past the run.
std::optional<Rango> Hojas(const Opciones& o, qint32 hojas, Entorno& e, std::FILE* errores) {
    qint64 desde = o.desde.value_or(1), hasta = o.hasta.value_or(hojas);
    if (!o.tirada.isEmpty()) {
        const auto r = TiradaConId(RegistroTiradas(e.carpetaTiradas).leer(), o.tirada);
        if (!r) {
            Escribir(errores,
                     QStringLiteral("La tirada %1 no está en el historial.\n").arg(o.tirada));
            return std::nullopt;
        }
        const QString trabajo = QFileInfo(o.archivo).absoluteFilePath();
        if (!r->trabajo.isEmpty() && QFileInfo(r->trabajo).absoluteFilePath() != trabajo) {
            Escribir(errores, QStringLiteral("La tirada %1 es de otro trabajo (%2).\n")
                                  .arg(o.tirada, QDir::toNativeSeparators(r->trabajo)));
            return std::nullopt;
        }
        if (r->hojasTirada != hojas) {
            Escribir(errores, QStringLiteral("La tirada %1 tenía %2 hojas y el trabajo tiene ahora "
                                             "%3: no es la misma tirada.\n")
                                  .arg(o.tirada)
                                  .arg(r->hojasTirada)
                                  .arg(hojas));
            return std::nullopt;
        }
        desde = r->desde;
        hasta = r->hasta;
    }
    if (hojas < 1 || desde > hasta || hasta > hojas) {
        Escribir(errores, QStringLiteral("La tirada tiene %1 hojas: no hay hojas %2 a %3.\n")
                              .arg(hojas)
                              .arg(desde)
                              .arg(hasta));
        return std::nullopt;
    }
    return Rango{desde - 1, hasta - 1};
}

// Every page of file `ruta` (a PDF or TIFF of a feeder's batch holds
// several), read in turn: a page that cannot be read is said and the next
// one tried; a file that cannot be opened is one page that could not be read.
void Paginas(const QString& ruta, const Opciones& o, LecturaPagina& lectura, Entorno& e,
             std::vector<PaginaLeida>& paginas) {
    const QString archivo = QFileInfo(ruta).fileName();
    int cuantas = 1;
    for (int i = 0; i < cuantas; ++i) {
        QString error;
        const QImage escaneo = e.imagenes->leerPaginaGris(ruta, i, kMaxLadoEscaneo, &error,
                                                          i == 0 ? &cuantas : nullptr);
        const QString nombre =
            cuantas > 1 ? QStringLiteral("%1, página %2").arg(archivo).arg(i + 1) : archivo;
        if (escaneo.isNull()) {
            PaginaLeida p;
            p.nombre = nombre;
            p.error = error;
            paginas.push_back(p);
            continue;
        }
        const double ppp = o.resolucion.isEmpty() ? PppDeImagen(escaneo) : o.resolucion.toDouble();
        paginas.push_back(lectura.leer(escaneo, ppp, nombre));
    }
}

// `paginas` pages scanned on `nombre` one after another (a feeder feeds the
// next): a page the scanner fails on is said with SANE's reason, and the
// batch goes on, so a scanner gone mid-batch leaves every later page unread.
void Escanear(const Opciones& o, LecturaPagina& lectura, Escaner& escaner,
              std::vector<PaginaLeida>& paginas) {
    const int ppp = o.resolucion.isEmpty() ? 300 : qRound(o.resolucion.toDouble());
    for (qint64 i = 0; i < o.paginas.value_or(1); ++i) {
        const QString nombre = QStringLiteral("%1, página %2").arg(o.escaner).arg(i + 1);
        QString error;
        const QImage escaneo = escaner.escanear(o.escaner, ppp, &error, {});
        if (escaneo.isNull()) {
            PaginaLeida p;
            p.nombre = nombre;
            p.error = error;
            paginas.push_back(p);
            continue;
        }
        paginas.push_back(lectura.leer(escaneo, PppDeImagen(escaneo), nombre));
    }
}

bool EscribirCsv(const QString& ruta, const QString& csv, std::FILE* errores) {
    QSaveFile f(ruta);
    if (f.open(QIODevice::WriteOnly) && f.write(csv.toUtf8()) >= 0 && f.commit())
        return true;
    Escribir(errores,
             QStringLiteral("No se pudo escribir %1.\n").arg(QDir::toNativeSeparators(ruta)));
    return false;
}
// The number box `slot` carries on sheet `lugar` (from 0) of the job.
std::optional<qint64> NumeroEsperado(const LecturaTrabajo& l, const SecuenciaHojas* secuencia,
                                     int slot, qint64 lugar) {
    const auto hoja = static_cast<qint32>(lugar);
    return secuencia ? NumeroEnHoja(l.cuadros, slot, *secuencia, secuencia->en(hoja))
                     : NumeroCuadroHoja(l.cuadros[static_cast<size_t>(slot)], hoja);
}

// What was read, as the ledger may keep it: a barcode may carry control
// characters, which a sealed row refuses.
QString Visible(QString leido) {
    for (QChar& c : leido)
        if (c.category() == QChar::Other_Control)
            c = u'\uFFFD';
    return leido.left(200);
}

// A job bound to a ledger series: the numbers read as printed become
// "verificado" events, each one read otherwise a "discrepancia" with what
// was read. Why not, when the ledger could not note them.
std::optional<QString> AnotarVerificacion(const LecturaTrabajo& l, const SecuenciaHojas* secuencia,
                                          const CuentaTirada& cuenta, const Opciones& o,
                                          Entorno& e) {
    QString error;
    const auto libro = AbrirLibro(e, error);
    if (!libro)
        return error;
    EventoLibro base;
    base.serie = l.serieLibro;
    base.tirada = o.tirada;
    base.operador = qEnvironmentVariable("USER");
    ConjuntoRangos leidos;
    for (const qint64 n : cuenta.numerosVerificados)
        leidos.agregar({n, n});
    std::vector<EventoLibro> eventos;
    for (const ::Rango& r : leidos.rangos()) {
        EventoLibro v = base;
        v.numeros = r;
        v.tipo = TipoEvento::Verificado;
        eventos.push_back(v);
    }
    for (const Discrepancia& d : cuenta.discrepancias) {
        const auto n = NumeroEsperado(l, secuencia, d.slot, d.lugar);
        if (!n)
            continue;
        EventoLibro m = base;
        m.numeros = {*n, *n};
        m.tipo = TipoEvento::Discrepancia;
        m.hojaDesde = m.hojaHasta = static_cast<qint32>(d.lugar + 1);
        m.motivo = QStringLiteral("página %1, cuadro Nº %2: se esperaba «%3», se leyó «%4»")
                       .arg(d.pagina + 1)
                       .arg(d.slot + 1)
                       .arg(d.esperado, Visible(d.leida.leido));
        eventos.push_back(m);
    }
    for (const EventoLibro& ev : eventos)
        if (!libro->anotar(ev, error))
            return error;
    return std::nullopt;
}
} // namespace

int Verificar(const Opciones& o, const LecturaTrabajo& l, const SecuenciaHojas* secuencia,
              qint32 hojas, Entorno& e, std::FILE* salida, std::FILE* errores) {
    if (!e.imagenes || !e.codigos || !e.digitos || (!o.escaner.isEmpty() && !e.escaner)) {
        Escribir(errores, QStringLiteral("Esta instalación no puede leer escaneos.\n"));
        return Fallo;
    }
    const auto rango = Hojas(o, hojas, e, errores);
    if (!rango)
        return Fallo;
    std::optional<TiradaEsperada> tirada;
    try {
        tirada.emplace(l.cuadros, secuencia, rango->desde, rango->hasta,
                       &ElementosHoja::MedirTexto);
    } catch (const Falla& f) {
        Escribir(errores, f.descripcion + u'\n');
        return Fallo;
    }
    if (tirada->lugares().empty()) {
        Escribir(errores, QStringLiteral("El trabajo no tiene cuadros de número sin girar que se "
                                         "puedan verificar.\n"));
        return Fallo;
    }
    const std::unique_ptr<LectorDigitos> digitos = e.digitos();
    if (!digitos) {
        Escribir(errores, QStringLiteral("Esta instalación no puede leer escaneos.\n"));
        return Fallo;
    }
    if (!digitos->disponible())
        Escribir(errores, QStringLiteral("Aviso: no se pueden leer cifras impresas (falta "
                                         "Tesseract con su idioma inglés); sólo se leen los "
                                         "códigos de barras.\n"));
    LecturaPagina lectura(*tirada, QSizeF(l.hoja.HAncho, l.hoja.HAlto), *e.codigos, *digitos);
    std::vector<PaginaLeida> paginas;
    for (const QString& ruta : o.escaneos)
        Paginas(ruta, o, lectura, e, paginas);
    if (!o.escaner.isEmpty())
        Escanear(o, lectura, *e.escaner, paginas);
    const CuentaTirada cuenta = ContarTirada(*tirada, paginas);
    Escribir(salida, QStringLiteral("Hojas %1 a %2 de la tirada.\n")
                         .arg(rango->desde + 1)
                         .arg(rango->hasta + 1));
    Escribir(salida, LineasCuenta(cuenta, *tirada, paginas).join(u'\n') + u'\n');
    if (!o.csv.isEmpty() && !EscribirCsv(o.csv, CsvCuenta(*tirada, paginas), errores))
        return Fallo;
    if (!l.serieLibro.isEmpty())
        if (const auto sinAnotar = AnotarVerificacion(l, secuencia, cuenta, o, e))
            Escribir(errores, QStringLiteral("Aviso: el registro de numeración no anotó la "
                                             "verificación: %1\n")
                                  .arg(*sinAnotar));
    if (std::fflush(salida) != 0)
        return Fallo;
    return cuenta.hayFalla() ? Fallo : Exito;
}
} // namespace cli
