// A face the document draws with, read through the very font engine Qt
// draws with (its tables, FuenteCara.h), and the codes the document gave its
// glyphs; and the face at one pixel size with the advances Qt's engine
// gives (TamanoCara). Sizes are in font units unless said otherwise.
#pragma once

#include "FuenteCara.h"
#include "ManejadoresC.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// The big-endian numbers of a font table; 0 past its end.
inline quint16 Be16(const QByteArray& t, int i) {
    if (i + 2 > t.size())
        return 0;
    return quint16((uchar(t[i]) << 8) | uchar(t[i + 1]));
}

inline qint16 BeS16(const QByteArray& t, int i) {
    return qint16(Be16(t, i));
}

inline quint32 Be32(const QByteArray& t, int i) {
    return (quint32(Be16(t, i)) << 16) | Be16(t, i + 2);
}

struct CaraPdf {
    // The face of `fuente`, whose "head" table is `cabecera`; it is
    // /F<numero> in the document. Throws NoExacto when the face is not
    // TrueType or is damaged.
    static std::unique_ptr<CaraPdf> Abrir(std::shared_ptr<const FuenteCara> fuente,
                                          const QByteArray& cabecera, int numero);
    // The document's code for glyph `g`, drawn for texto[desde, hasta). A
    // glyph first met gets a new code. Throws NoExacto.
    quint16 codigo(hb_codepoint_t g, const QString& texto, unsigned desde, unsigned hasta);
    // The next document gives its glyphs codes of its own.
    void olvidarDocumento();

    // Declared before the HarfBuzz face that reads them, so they outlive it.
    std::shared_ptr<const FuenteCara> origen; // whose tables these are
    QString familia;
    QHash<hb_tag_t, QByteArray> tablas;
    CaraHb cara;
    FuenteHb base; // scaled to font units
    unsigned upem = 1000;
    unsigned glifos = 0;
    bool negrita = false; // the face's own style, as FreeType reads it
    bool cursiva = false;
    // Whether HarfBuzz shapes a simple text of this face as its glyphs one
    // after another, each pair at most kerned by the first glyph's advance,
    // as long as no glyph of it is `tocado`: one a substitution (ligature,
    // contextual form) or a positioning other than such kerning may touch.
    // A text of free glyphs is then put together from the shaping of its
    // characters and pairs (FormadorTexto).
    bool componible = false;
    std::vector<bool> tocado;
    int numero = 0;     // /F<numero> in the resources
    quint32 objeto = 0; // the Type0 font's object

    // The document's codes: each a glyph with the text it stands for, so a
    // glyph drawn for two different texts extracts as each.
    std::vector<quint32> gidDeCid{0};
    std::vector<QString> textoDeCid{QString()};
    std::vector<int> anchoDeCid{0};
    std::vector<double> milesimasDeCid{0}; // the width as /W gives it, thousandths of the size
    std::vector<quint16> cidSimple;        // per glyph: its code for a single UTF-16 unit
    std::vector<char16_t> unidadSimple;
    QHash<QString, quint16> cidsOtros;

private:
    void leerEstilo(const QByteArray& cabecera);
    void leerComposicion();
    quint16 codigoNuevo(hb_codepoint_t g, const QString& trozo, const QString& clave);
};

struct TamanoCara {
    // `cara` at `ppem` pixels, asked for as `puntos` points, bold and italic
    // as asked (Qt synthesizes what the face lacks).
    static std::unique_ptr<TamanoCara> Crear(CaraPdf& cara, int ppem, bool negrita, bool cursiva,
                                             double puntos);

    CaraPdf* cara = nullptr;
    FuenteHb fuente;
    int ppem = 0;
    qint64 escalaX = 0; // FreeType's 16.16 scale from font units to 26.6 pixels
    bool negritaPedida = false;
    bool cursivaPedida = false;
};
