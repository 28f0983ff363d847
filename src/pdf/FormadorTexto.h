// Texts shaped with HarfBuzz as Qt's engine lays them out, in the document's
// codes (CaraPdf::codigo). Only simple texts: one glyph after another on the
// baseline, left to right; anything else throws NoExacto. The last text is
// kept: a run measures a turned text and then draws it, shaped once.
//
// A run prints the same few characters over and over ("Nº 000123", then
// "Nº 000124"): where the face allows it (CaraPdf::componible), a text is put
// together from its characters and its pairs shaped once each, which gives
// what shaping it whole gives, in a fraction of the time. A pair's kerning
// is what HarfBuzz gives the pair: the first glyph's advance, and for a
// kerning it splits between the two ("11" in Liberation Sans: half on the
// first's advance, half moving the second and its advance) the second's
// offset and advance; each pair adds its own, as HarfBuzz adds them.
#pragma once

#include "EscritorPdf.h"
#include "ManejadoresC.h"

#include <QString>

#include <climits>
#include <unordered_map>
#include <vector>

struct CaraPdf;
struct TamanoCara;

class FormadorTexto {
public:
    FormadorTexto();
    // Throws NoExacto. The result lives until the next call.
    const TextoFormado& formar(TamanoCara& t, const QString& texto);
    // Forgets the last text (its codes belonged to the document that ended).
    void olvidar();
    // Whether every text of `caracteres` in `t` is put together as said
    // above, so that none of them can throw NoExacto; their glyphs are
    // added to `glifos`. False when that is not sure.
    bool previsible(const TamanoCara& t, const QString& caracteres,
                    std::vector<quint32>& glifos) const;

private:
    // A UTF-16 unit of a face at a size, as the composition uses it.
    struct Caracter {
        bool visto = false;  // looked at already
        bool libre = false;  // shaped alone, and with its neighbours, as said above
        bool latino = false; // a Latin letter (the text is then shaped as Latin)
        quint16 cid = 0;
        qint32 avance = 0;
    };
    // How a pair's shaping moves its glyphs off their own advances, 1/64
    // device unit: `primero` is kNoPar for a pair that is not put together
    // (shaped whole instead), kSinVer before it was shaped.
    struct Par {
        qint32 primero = kSinVer;  // the first glyph's advance
        qint32 desplazamiento = 0; // the second glyph, off its pen position
        qint32 segundo = 0;        // the second glyph's advance
    };
    // What the composition knows of one face at one size: Latin-1 units and
    // ASCII pairs in tables (a run's texts are mostly those), others hashed.
    struct Composicion {
        std::vector<Caracter> latin1 = std::vector<Caracter>(256);
        std::unordered_map<char16_t, Caracter> otros;
        // Per script: each pair's kerning.
        std::vector<Par> paresAscii[2];
        std::unordered_map<quint32, Par> pares[2];
    };
    static constexpr qint32 kNoPar = INT32_MIN;
    static constexpr qint32 kSinVer = INT32_MIN + 1;

    // m_formado is `texto` in `t`.
    void recordar(const TamanoCara& t, const QString& texto);
    // Shapes `texto` into m_hb; `latino` chooses the script.
    void darForma(const TamanoCara& t, const QString& texto, bool latino);
    // The shaped glyphs into m_formado, each with its code in `c`.
    void recoger(CaraPdf& c, const QString& texto);
    // `texto` put together into m_formado; false when it cannot be.
    bool componer(TamanoCara& t, const QString& texto);
    const Caracter& caracter(TamanoCara& t, Composicion& k, char16_t u);
    const Par& par(TamanoCara& t, Composicion& k, const Caracter& a, const Caracter& b, char16_t ua,
                   char16_t ub, bool latino);
    Par formarPar(TamanoCara& t, const Caracter& a, const Caracter& b, char16_t ua, char16_t ub,
                  bool latino);

    BufferHb m_hb;
    std::unordered_map<const TamanoCara*, Composicion> m_composiciones;
    const TamanoCara* m_ultimoTamano = nullptr; // the last composition looked up
    Composicion* m_ultima = nullptr;
    std::vector<const Caracter*> m_caracteres; // the text's, while it is put together
    TextoFormado m_formado;
    const TamanoCara* m_formadoEn = nullptr; // what m_formado was shaped with
    QString m_formadoTexto;
};
