// A report of text lines followed by rows that each show a picture (a crop
// of a scan) beside a text, written as a PDF file. The program's own PDF
// writer draws text, lines and bars only, so pictures go through this port.
#pragma once

#include <QImage>
#include <QStringList>
#include <vector>

struct FilaInforme {
    QString texto;
    QImage imagen; // may be null: the text alone
};

struct InformeImagenes {
    QString titulo;
    QStringList lineas;
    std::vector<FilaInforme> filas;
};

class EscritorInformeImagenes {
public:
    virtual ~EscritorInformeImagenes() = default;
    // Writes `informe` to `ruta` whole or not at all: empty when written,
    // else why not (Spanish).
    virtual QString escribirPdf(const InformeImagenes& informe, const QString& ruta) const = 0;
};
