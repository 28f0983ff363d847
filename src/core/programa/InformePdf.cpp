/*
 * Writes the report lines as a PDF: checks the path, creates an A4 PDF printer from the catalogue,
 * draws with the delivery sheet's layout, then finishes the document.
 */
#include "core/programa/InformePdf.h"

#include "core/fallas/Falla.h"
#include "core/impresion/DestinoPdf.h"
#include "core/impresion/HojaEntrega.h"
#include "core/puertos/Impresora.h"

#include <QDir>

namespace {
// A4 in twips, as the paper table has it (21 x 29.7 cm).
constexpr qint32 kAnchoA4 = 11907;
constexpr qint32 kAltoA4 = 16840;
} // namespace

QString EscribirInformePdf(CatalogoImpresoras& catalogo, const QStringList& lineas,
                           const QString& ruta) {
    if (const auto error = ErrorDestinoPdf(ruta))
        return *error;
    std::unique_ptr<Impresora> pdf = catalogo.crearPdf(ruta, kAnchoA4, kAltoA4);
    if (!pdf)
        return QStringLiteral("No se pudo crear el PDF %1.").arg(QDir::toNativeSeparators(ruta));
    try {
        DibujarHojaEntrega(lineas, *pdf);
        pdf->terminarDocumento();
    } catch (const Falla& f) {
        // A failure while drawing aborts the document and returns its description rather than
        // propagating.
        pdf->abortarDocumento();
        return f.descripcion;
    }
    return {};
}
