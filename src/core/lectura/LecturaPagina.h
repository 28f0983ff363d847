// One scanned page placed against the run and read: the page is found by
// where its boxes' ink and barcodes lie (a shift, a small turn and a scale
// fitted from them, upside down tried too), each checked box is cropped
// where the fit puts it and read (the barcode first, the digits where there
// is none), and the sheet is the one most of the reads name.
#pragma once

#include "CuentaTirada.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

class LectorCodigos;
class LectorDigitos;
class TiradaEsperada;

namespace lectura {

// The ink of one printed line nearest `cerca` in a gray picture: the
// characters joined into one block; nothing on a blank crop. Pixels.
std::optional<QRectF> TintaCerca(const QImage& gris, QPointF cerca, double pixelesPorMm);

} // namespace lectura

class LecturaPagina {
public:
    // `hoja`: the sheet's size, twips, as laid on the scanner's glass from
    // its top-left corner.
    LecturaPagina(const TiradaEsperada& tirada, QSizeF hoja, const LectorCodigos& codigos,
                  LectorDigitos& digitos);

    // Reads `escaneo` of `ppp` dots per inch (0: the scan is taken to be the
    // sheet, edge to edge). Never throws: a page that cannot be read says why.
    PaginaLeida leer(const QImage& escaneo, double ppp, const QString& nombre);

private:
    PaginaLeida leerHoja(const QImage& escaneo, double ppp, const QString& nombre);
    struct Intento;
    Intento intentar(const QImage& gris, double escala, QPointF origen);
    PaginaLeida juzgar(const Intento& intento, const QString& nombre);

    const TiradaEsperada& m_tirada;
    QSizeF m_hoja;
    const LectorCodigos& m_codigos;
    LectorDigitos& m_digitos;
};
