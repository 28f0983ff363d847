// A PDF file written as it is drawn: each page is compressed and written when
// the next one starts, and the fonts are written last, each embedded as the
// subset of glyphs the document used (IncrustarCara.h). The file's bytes go
// through SalidaPdf, which keeps the cross-reference rows in memory.
//
// Text is shaped with HarfBuzz on the face Qt's font engine chose, with the
// advances Qt's engine gives an unhinted face (FreeType's linear advance,
// truncated to 1/64 of a device unit), so glyphs land where Qt's painter
// puts them. What cannot be drawn that way throws NoExacto (NoExacto.h says
// when, and what follows).
//
// Coordinates are device units at `resolucion` per inch, y downwards, as on
// Qt's PDF device; the page's content maps them to points.
#pragma once

#include "NoExacto.h"
#include "core/impresora/Matriz.h"

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class FormadorTexto;
class QIODevice;
class FuenteCara;
class SalidaPdf;
struct CaraPdf;
struct TamanoCara;

// A text shaped in one face at one size: what a run draws and measures.
struct TextoFormado {
    std::vector<quint16> cids;           // the document's codes for the glyphs
    std::vector<qint32> avances;         // 1/64 device unit each
    std::vector<qint32> desplazamientos; // each glyph off its pen position (kerning)
    qint64 ancho = 0;                    // sum of the advances, 1/64 device unit
};

class EscritorPdf {
public:
    // A colour: 0xRRGGBB.
    using Rgb = quint32;

    EscritorPdf();
    ~EscritorPdf();
    EscritorPdf(const EscritorPdf&) = delete;
    EscritorPdf& operator=(const EscritorPdf&) = delete;

    // The face of `fuente` (a font engine's face at device resolution) at
    // its pixel size, `puntos` being the size asked for. Throws NoExacto.
    TamanoCara& tamano(const std::shared_ptr<const FuenteCara>& fuente, double puntos);
    // Shapes `texto`. Throws NoExacto. The result lives until the next call.
    const TextoFormado& formar(TamanoCara& t, const QString& texto);
    // Whether every text of `caracteres` in `t` is drawn by this writer,
    // whatever the text: none of them throws NoExacto, when drawn or at the end.
    bool previsible(const TamanoCara& t, const QString& caracteres) const;
    // Whether Qt synthesizes bold or italic for this face and request.
    static bool NegritaSintetica(const TamanoCara& t);
    static bool CursivaSintetica(const TamanoCara& t);

    // Draws the shaped text with its baseline origin at `origen`, in the
    // coordinates `m` maps to the device. `desplazamientoNegrita` > 0 draws it
    // a second time that far to the left (Qt's synthetic bold).
    void texto(TamanoCara& t, const TextoFormado& f, const Matriz& m, QPointF origen, Rgb color,
               bool cursiva, double desplazamientoNegrita);
    // A stroked line in device coordinates; `cuadrado` extends its ends by
    // half the width (square caps), else they are flat.
    void linea(QPointF a, QPointF b, double ancho, bool cuadrado, Rgb color);
    // Filled rectangles, no outline (a barcode's bars and modules), given in
    // the coordinates `m` maps to the device: one path, one fill.
    void rectangulos(const std::vector<QRectF>& r, const Matriz& m, Rgb color);

    // Begins a document written into `salida` (open for writing); pages
    // `ancho` x `alto` points. Drawing coordinates start at `origen` device
    // units from the page's top-left corner (a printer's printable area, as
    // Qt's PDF engine puts a painter's origin there). Faces found meanwhile
    // are kept from one document to the next; what a document embedded is not.
    void abrir(QIODevice& salida, double ancho, double alto, double resolucion,
               const QString& titulo, QPointF origen = {});
    bool abierto() const;
    // Forgets the open document (nothing more is written to its output).
    void descartar();

    // Ends the current page (when one was begun) and begins the next.
    void nuevaPagina();
    bool paginaEmpezada() const { return m_paginaEmpezada; }
    // Writes the last page, the fonts and the trailer, and closes the
    // document. False when the output refused a write. Throws NoExacto when
    // a font cannot be subset; the output is then unusable.
    bool terminar();
    // The output refused a write.
    bool fallo() const;

private:
    // The colour a page last set for filling or for stroking.
    struct ColorFijado {
        Rgb rgb = 0;
        bool hay = false;
    };

    void empezarPagina();
    void cerrarPagina();
    // Ends the page's open text object, before a path or the page's end.
    void cerrarTexto();
    void fijarColor(Rgb c, ColorFijado& fijado, const char* operador);
    // One showing of a shaped text: `matriz` is the text matrix's a b c d,
    // `e` its origin on the device.
    void correr(const TamanoCara& t, const TextoFormado& f, const double (&matriz)[4], QPointF e);
    void escribirGlifos(const TamanoCara& t, const TextoFormado& f, double umbral);
    // The objects written last: catalog, page tree, resources and info.
    void escribirCatalogo();
    void escribirArbolPaginas();
    void escribirRecursos();
    void escribirInfo();

    std::unique_ptr<SalidaPdf> m_salida;
    double m_ancho = 0;
    double m_alto = 0;
    double m_escala = 0.06; // points per device unit
    QPointF m_origen;       // device units
    QString m_titulo;

    std::string m_pagina; // the current page's content
    bool m_paginaEmpezada = false;
    quint32 m_paginas = 0;
    ColorFijado m_relleno;
    ColorFijado m_trazo;
    bool m_enTexto = false;                    // a text object is open on the page
    const TamanoCara* m_fuenteTexto = nullptr; // the font it set last

    // The last text showing's matrix turn (a b c d), and what it was for.
    struct Comienzo {
        const TamanoCara* tamano = nullptr;
        double matriz[4] = {};
        double umbral = 0;
        std::string texto;
    };
    Comienzo m_comienzo;
    // A run draws its boxes in the same order on every page, each where it
    // was on the last: the n-th showing's matrix and origin, spelled once
    // ("1 0 0 -1 472.5 653.563 Tm [<") and written again while they hold.
    struct Lugar {
        double matriz[4] = {};
        QPointF e;
        std::string texto;
    };
    std::vector<Lugar> m_lugares;
    size_t m_enPagina = 0; // showings on the page so far

    std::vector<std::unique_ptr<CaraPdf>> m_caras;
    std::vector<std::unique_ptr<TamanoCara>> m_tamanos;
    QHash<QByteArray, CaraPdf*> m_carasPorClave;
    std::unique_ptr<FormadorTexto> m_formador;
};
