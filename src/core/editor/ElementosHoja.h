// What the editor shows of each box, decided without widgets: the box's
// picture (the text it prints on the sheet of the run shown, sized by its
// font at the zoom),
// its six handles, its two guide lines and the position label. Index i is box
// i. Lengths are screen twips inside the sheet (model twips x Zoom).
#pragma once

#include "core/codigos/DibujoCodigo.h"
#include "core/editor/IndiceCuadros.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/Estado.h"

#include <QList>
#include <QLocale>
#include <QRectF>
#include <QString>
#include <array>
#include <memory>
#include <vector>

struct Elemento {
    QRectF rect;          // the box's picture
    bool visible = false; // the slot holds a live box
    bool manijas = false; // its handles are shown
    bool lineas = false;  // its guide lines are shown
    QString texto;        // what it prints on the sheet shown
    qint32 fondo = 0;     // background colour, 0x00BBGGRR
    // Its picture does not lie whole on the sheet. One wholly off it is shown
    // at the sheet's edge (its record keeps its position) so it can be
    // dragged back.
    bool fuera = false;
    bool enBorde = false; // shown at the sheet's edge, not at its position
    QPointF borde;        // where, while it stays there
    // Its series has ended before the sheet shown: an empty frame of the
    // size of its first number, so it can still be grabbed.
    bool vacio = false;
    // A barcode box's symbol on the sheet shown, laid out at zoom 1; none
    // for a text box, or when the symbol cannot be made (the box then shows
    // its text, and the dialog and the run say why).
    std::shared_ptr<const FiguraCodigo> codigo;
};

struct Etiqueta {
    QRectF rect;
    QString texto;
    bool visible = false;
};

class EstadoVista;

class ElementosHoja {
public:
    // The boxes show their texts for the sheet `vista` shows; the first
    // sheet without one.
    explicit ElementosHoja(const EstadoVista* vista = nullptr) : m_vista(vista) {}

    const std::vector<Elemento>& elementos() const { return m_elementos; }
    const Etiqueta& etiqueta() const { return m_etiqueta; }
    // Where the shown boxes and their guide lines are.
    const IndiceCuadros& indice() const { return m_indice; }

    // Every box placed and drawn again from its record; handles for the
    // selected boxes of a group, guide lines where set.
    void RedibujarHoja(const Estado& estado);
    // The same for the listed boxes only (their records changed).
    void RedibujarCuadros(const Estado& estado, const QList<int>& cuadros);
    // The listed boxes moved and nothing else of theirs changed: their
    // pictures are placed anew, as they are (shown or hidden, drawn).
    void ReubicarCuadros(const Estado& estado, const QList<int>& cuadros);
    // Box i's text and size, at its current place.
    void DibujarCuadro(const Estado& estado, int i);
    // The sheet of the run the boxes show their texts for, 0 the first.
    // Taken by the next placing or drawing of a box.
    qint32 hoja() const;
    // A job of books of sets: the run's order, whose sheet k (a part, a
    // cover) the boxes show; null for any other job.
    void fijarSecuencia(std::shared_ptr<const SecuenciaHojas> s) { m_secuencia = std::move(s); }
    const SecuenciaHojas* secuencia() const { return m_secuencia.get(); }

    void MostrarManijas(int i) { elemento(i).manijas = true; }
    void OcultarManijas(int i) { elemento(i).manijas = false; }
    // Handle k (0 top-left, 1 first middle, 2 top-right, 3 bottom-left,
    // 4 second middle, 5 bottom-right) of box i.
    QRectF Manija(const Estado& estado, int i, int k) const;

    // The label beside the current box, with its position ("X= 01,00 Y= 02,00").
    void PosicionLbl(const Estado& estado, QSizeF hoja, const QLocale& idioma);
    void OcultarEtiqueta() { m_etiqueta.visible = false; }

    // The tooltip and label text of a box's picture at (left, top).
    static QString TextoUbicacion(QPointF esquina, float zoom, const QLocale& idioma,
                                  const QString& separadorY = QStringLiteral(" Y= "));

    // The text of a box's first number with its texts.
    static QString PrimerTexto(const Cuadro& c);
    // The text box c prints on sheet k of the run (0 the first), as the print
    // run has it; empty once its series has ended or cannot be numbered.
    static QString TextoEnHoja(const Cuadro& c, qint32 k);
    // Box c's picture at zoom 1, twips on the sheet.
    static QRectF Rectangulo(const Cuadro& c);
    // Box c's number on sheet k of its own series; nothing past its end or
    // when it cannot be counted.
    static std::optional<qint64> NumeroDeSerie(const Cuadro& c, qint32 k);
    // Box c's symbol for its text `texto`, whose number is `valor`, measured
    // in its font; none when c prints no barcode or it cannot be made.
    static std::shared_ptr<const FiguraCodigo> Codigo(const Cuadro& c, const QString& texto,
                                                      std::optional<qint64> valor);
    // The live boxes whose picture does not lie whole on sheet `hoja`.
    static QList<int> FueraDeHoja(const std::vector<Cuadro>& cuadros, const ::Trabajo& hoja);

    // Text size at zoom 1, twips, in the box's font (bold, italic, face, size).
    static QSizeF MedirTexto(const Cuadro& c, const QString& texto);
    // The label's size for a text at a point size, twips.
    static QSizeF MedirEtiqueta(const QString& texto, double puntos);

    // The topmost live box under a point, or -1.
    int CuadroEn(QPointF punto) const;

    // Showing and hiding pictures (a dragged group shows its outline only).
    void Mostrar(int i, bool si);
    void MostrarLineas(int i, bool si);
    // The label beside the pointer during a drag of the current box.
    void EtiquetaArrastre(const Estado& estado, QPointF puntero, QSizeF hoja,
                          const QLocale& idioma);

private:
    Elemento& elemento(int i);
    void ColocarCuadro(const Estado& estado, int i);
    // Box i's picture where its record puts it (held at the sheet's edge
    // when wholly off it).
    void ubicar(const Estado& estado, int i);
    // Box i listed again where it is now shown.
    void indexar(int i);
    // An empty index, its grid laid over the sheet for the job's boxes.
    void vaciarIndice(const Estado& estado);
    std::vector<Elemento> m_elementos;
    Etiqueta m_etiqueta;
    IndiceCuadros m_indice;
    int m_indicePara = 0; // the boxes the index's grid was laid for
    const EstadoVista* m_vista = nullptr;
    std::shared_ptr<const SecuenciaHojas> m_secuencia;
};
