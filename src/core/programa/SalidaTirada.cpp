/*
 * Carries out the run's outputs other than printing it. Each command first has Impresion measure
 * the job under the command's title, and stops when that yields nothing. The delivery sheet and
 * the reprint go through TiradaEntera, which also builds the sequence of a plain job. Windows are
 * reached through the hojaEntrega and reimprimirNumeros functions. Without its window, the
 * delivery sheet goes to a PDF file, while a reprint does nothing. Outcomes are reported through
 * the program's messages.
 */
#include "SalidaTirada.h"

#include "core/dialogos/ReimprimirNumeros.h"
#include "core/fallas/Fallas.h"
#include "core/impresion/HojaEntrega.h"
#include "core/impresion/Impresion.h"
#include "core/impresion/ImpresionEntrega.h"
#include "core/programa/CicloTrabajo.h"
#include "core/programa/Principal.h"
#include "core/puertos/DialogosArchivo.h"
#include "core/puertos/Mensajes.h"

#include <QDir>
#include <QFileInfo>

SalidaTirada::SalidaTirada(Principal& principal, Impresion& impresion, ImpresoraPrograma& impresora)
    : m_p(principal), m_impresion(impresion), m_impresora(impresora) {}

Documento& SalidaTirada::documento() {
    return m_p.documento;
}

std::optional<SecuenciaHojas> SalidaTirada::TiradaEntera(const QString& titulo) {
    const auto medida = m_impresion.MedirTrabajo(titulo, false);
    if (!medida)
        return std::nullopt;
    // When the measurement already holds a sequence, that sequence is the whole run.
    if (medida->secuencia)
        return *medida->secuencia;
    // A job of one part and no books still has its run and its one pile.
    SecuenciaHojas s;
    // The plain job's sequence is built from the boxes under the failure policy. Any result other
    // than Hecho gives nothing.
    if (m_p.politica.ejecutar([&] {
            s = PrepararSecuencia({}, documento().Cuadros()).secuencia;
        }) != PoliticaFallas::Resultado::Hecho)
        return std::nullopt;
    return s;
}

void SalidaTirada::ReimprimirPorNumeros(const QString& numeros) {
    // Without an open job or a reprint window the command does nothing.
    if (!documento().abierto() || !reimprimirNumeros)
        return;
    auto s = TiradaEntera(QStringLiteral("Reimprimir números"));
    if (!s)
        return;
    ReimprimirNumeros r(documento().Cuadros(), std::move(*s), m_p.mensajes());
    // The dialog opens with the numbers passed in; by default they are empty.
    r.numeros = numeros;
    // The reprint happens only when the operator accepted and a selection exists. It passes along
    // the numbers the presenter noted.
    if (reimprimirNumeros(r) && r.seleccion())
        m_impresion.ReimprimirSeleccion(r.seleccion(), r.numerosAnotados());
}

void SalidaTirada::HojaEntrega() {
    const Documento& d = documento();
    const auto tirada = TiradaEntera(QStringLiteral("Hoja de entrega"));
    if (!tirada)
        return;
    // A job not yet saved is named kNombreNuevo. Only the file name, without its folder, goes into
    // the lines.
    const QString ruta = d.RutaTrabajo().isEmpty() ? CicloTrabajo::kNombreNuevo : d.RutaTrabajo();
    HojaEntregaPresentada h;
    h.lineas = LineasHojaEntrega(QFileInfo(ruta).fileName(), d.Cuadros(), *tirada);
    // Each action keeps its own copy of the lines, so they stay valid after `h` goes out of scope.
    // Each also captures `this`, so the SalidaTirada must outlive the window's use of them.
    h.imprimir = [this, l = h.lineas] { Entrega().Imprimir(l); };
    h.vistaPreliminar = [this, l = h.lineas] { Entrega().VistaPreliminar(l); };
    h.guardarPdf = [this, l = h.lineas] { GuardarPdfEntrega(l); };
    if (hojaEntrega)
        hojaEntrega(h);
    else
        h.guardarPdf();
}

// A new delivery printer is built for each use, over the shared pipeline, printer and failure
// policy.
ImpresionEntrega SalidaTirada::Entrega() {
    return ImpresionEntrega(m_impresion, m_impresora, m_p.politica, m_p.mensajes(),
                            m_p.dialogosImpresion());
}

void SalidaTirada::GuardarPdfEntrega(const QStringList& lineas) {
    const QString titulo = QStringLiteral("Hoja de entrega");
    const Documento& d = documento();
    // completeBaseName drops only the last extension. For example, "rifa.zul" becomes "rifa", and
    // the suggested file is "rifa entrega.pdf".
    const QString nombre =
        QFileInfo(d.RutaTrabajo().isEmpty() ? CicloTrabajo::kNombreNuevo : d.RutaTrabajo())
            .completeBaseName();
    const auto ruta = m_p.dialogos().exportarPdf(nombre + QStringLiteral(" entrega.pdf"));
    if (!ruta)
        return;
    const QString error = EscribirPdfEntrega(lineas, *ruta);
    // An empty error means the file was written. The operator then sees its native path as
    // information; otherwise the error is shown with an exclamation icon.
    m_p.mensajes().mostrar(
        error.isEmpty()
            ? QStringLiteral("Hoja de entrega escrita en %1").arg(QDir::toNativeSeparators(*ruta))
            : error,
        titulo, error.isEmpty() ? Icono::Informacion : Icono::Exclamacion, Botones::Aceptar);
}

void SalidaTirada::ExportarPdf() {
    const Documento& d = documento();
    const auto medida = m_impresion.MedirTrabajo(QStringLiteral("Exportar a PDF"), false);
    if (!medida)
        return;
    const qint32 hojas = medida->hojas;
    // A run of zero sheets is reported and exported nowhere.
    if (hojas <= 0) {
        m_p.mensajes().mostrar(QStringLiteral("No hay hojas que exportar: ningún cuadro "
                                              "imprime un número."),
                               QStringLiteral("Exportar a PDF"), Icono::Informacion,
                               Botones::Aceptar);
        return;
    }
    // The range starts as every sheet, 1 to hojas. The operator may narrow it, and a false return
    // cancels the export.
    RangoHojas rango{1, hojas};
    if (!m_impresion.ElegirRangoPdf(hojas, rango))
        return;
    QString nombre = d.RutaTrabajo().isEmpty() ? CicloTrabajo::kNombreNuevo : d.RutaTrabajo();
    // The suggestion keeps the job's whole path and drops a ".zul" or ".zulx" ending in any case.
    // For example, "Rifa.ZULX" becomes "Rifa.pdf".
    for (const QString& extension : {QStringLiteral(".zul"), QStringLiteral(".zulx")})
        if (nombre.endsWith(extension, Qt::CaseInsensitive))
            nombre.chop(extension.size());
    nombre += QStringLiteral(".pdf");
    const auto ruta = m_p.dialogos().exportarPdf(nombre);
    if (!ruta)
        return;
    const auto escritas = m_impresion.ExportarPdf(*ruta, rango, hojas);
    // No count back means no file to announce.
    if (!escritas)
        return;
    const QString archivo = QDir::toNativeSeparators(*ruta);
    // One sheet is announced in the singular and any other count in the plural.
    m_p.mensajes().mostrar(
        *escritas == 1 ? QStringLiteral("1 hoja exportada a %1").arg(archivo)
                       : QStringLiteral("%1 hojas exportadas a %2").arg(*escritas).arg(archivo),
        QStringLiteral("Exportar a PDF"), Icono::Informacion, Botones::Aceptar);
}
