// Where the test page's targets go: pure geometry, apart from the measuring
// of a scan, so that the print run (which reads the printer correction
// beside it) links no pictures.
#include "MedicionEscaneo.h"

std::array<QPointF, 5> PatronPrueba::centros() const {
    return {esquinas[0], esquinas[1], esquinas[2], esquinas[3], guia};
}

PatronPrueba PatronDePagina(QSizeF pagina) {
    const double m = PatronPrueba::kMargen;
    const double w = pagina.width(), h = pagina.height();
    return {pagina,
            {QPointF(m, m), QPointF(w - m, m), QPointF(w - m, h - m), QPointF(m, h - m)},
            QPointF(m + PatronPrueba::kSeparacion, m)};
}
