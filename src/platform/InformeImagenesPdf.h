// Reports with pictures (a scan's crops beside the text) written with Qt's
// PDF writer: the program's own writer places no pictures. A4 portrait,
// 15 mm margins; a row never splits across pages.
#pragma once

#include "core/puertos/InformeImagenes.h"

class InformeImagenesPdf : public EscritorInformeImagenes {
public:
    QString escribirPdf(const InformeImagenes& informe, const QString& ruta) const override;
};
