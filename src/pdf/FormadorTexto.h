// Texts shaped with HarfBuzz as Qt's engine lays them out, in the document's
// codes (CaraPdf::codigo). Only simple texts: one glyph after another on the
// baseline, left to right; anything else throws NoExacto. The last text is
// kept: a run measures a turned text and then draws it, shaped once.
#pragma once

#include "EscritorPdf.h"
#include "ManejadoresC.h"

#include <QString>

struct CaraPdf;
struct TamanoCara;

class FormadorTexto {
public:
    FormadorTexto();
    // Throws NoExacto. The result lives until the next call.
    const TextoFormado& formar(TamanoCara& t, const QString& texto);
    // Forgets the last text (its codes belonged to the document that ended).
    void olvidar();

private:
    // Shapes `texto` into m_hb; `latino` chooses the script.
    void darForma(const TamanoCara& t, const QString& texto, bool latino);
    // The shaped glyphs into m_formado, each with its code in `c`.
    void recoger(CaraPdf& c, const QString& texto);

    BufferHb m_hb;
    TextoFormado m_formado;
    const TamanoCara* m_formadoEn = nullptr; // what m_formado was shaped with
    QString m_formadoTexto;
};
