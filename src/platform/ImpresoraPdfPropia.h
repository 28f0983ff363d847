// The printer object whose documents the program writes itself (EscritorPdf),
// page by page as the run draws, with the geometry, fonts and metrics of Qt's
// painter on the same page (ImpresoraPintor) so that both files put every
// glyph in the same place: the fonts' faces and metrics are its FuentesPdf's
// (Qt's engine itself, or its answers kept on disk). Qt Core only. Where the
// document goes is its destination's
// business (DestinoPdfPropio): a PDF export's file, or a part for a CUPS
// queue (ImpresoraQt), laid out as the queue's printer lays out its paper.
//
// A document the writer gives up goes whole to Qt's painter (the
// destination's fallback printer object), as pdf/NoExacto.h says: for that,
// what the run asks is noted in a journal in memory, unless the run told
// beforehand every font and character it prints (PrevisionTextos) and the
// writer found it can draw them all: then nothing is noted, and a run of any
// length keeps to a few MB. The destination only gets a complete document,
// whichever of the two wrote it.
#pragma once

#include "FuentesPdf.h"
#include "core/puertos/Impresora.h"
#include "core/puertos/PrevisionTextos.h"

#include <QHash>
#include <QPoint>
#include <QSize>
#include <memory>
#include <optional>

class EscritorPdf;
class QDataStream;
class QFileDevice;
class QBuffer;
struct TamanoCara;

// A destination's page as the writer lays it out: the paper in whole points
// (as oriented), and where the drawing's coordinates start, device units
// from its top-left corner (the printable area's corner).
struct PaginaDestino {
    QSize puntos;
    QPoint origen;
    Orientacion orientacion = Orientacion::Vertical;
};

// Where a document of the program's writer goes. Failures are thrown as
// Falla with the code CodigoFalla::SalidaFallida and a Spanish description.
class DestinoPdfPropio {
public:
    virtual ~DestinoPdfPropio() = default;
    virtual QString nombreDispositivo() const = 0;
    // The page: paper, orientation and the printable area, whose corner is
    // where the drawing's coordinates start.
    virtual PaginaDestino pagina() const = 0;
    virtual void fijarOrientacion(Orientacion orientacion) = 0;
    virtual GeometriaDispositivo geometria() const = 0;
    virtual int resolucion() const = 0;
    // The file the document is written into.
    virtual QFileDevice& abrir() = 0;
    // The document in the file is complete: deliver it.
    virtual void entregar() = 0;
    // Nothing of the document reaches the destination.
    virtual void descartar() = 0;
    // Where the document goes, for messages ("el archivo x.pdf").
    virtual QString destino() const = 0;
    virtual QString titulo() const = 0;
    // A printer object drawing with Qt's painter to the same destination,
    // for a document the writer gives up.
    virtual std::unique_ptr<Impresora> respaldo() const = 0;
    virtual std::optional<TrabajoEnviado> trabajoEnviado() const { return std::nullopt; }
};

class ImpresoraPdfPropia : public Impresora, public PrevisionTextos {
public:
    // Whether exports to `ruta` are written by this object: a regular file or
    // a new one, unless VELQUIRA_PDF=qt asks for Qt's painter.
    static bool Admite(const QString& ruta);
    // Whether the program's writer may write at all (VELQUIRA_PDF=qt asks
    // for Qt's painter everywhere).
    static bool Permitido();
    // A PDF export: the sheet in twips, as oriented.
    ImpresoraPdfPropia(const QString& ruta, qint32 ancho, qint32 alto);
    // Fonts as Qt's engine matches them on the destination (FuentesPdfQt).
    explicit ImpresoraPdfPropia(std::unique_ptr<DestinoPdfPropio> destino);
    ImpresoraPdfPropia(std::unique_ptr<DestinoPdfPropio> destino,
                       std::unique_ptr<FuentesPdf> fuentes);
    ~ImpresoraPdfPropia() override;

    QString nombreDispositivo() const override;
    Orientacion orientacion() const override;
    void fijarOrientacion(Orientacion orientacion) override;
    GeometriaDispositivo geometria() const override;

    qint32 colorFrente() const override { return m_color; }
    void fijarColor(qint32 color) override;
    void fijarFuente(const FuenteImpresion& fuente) override;
    void fijarPosicion(double x, double y) override;
    void imprimirTexto(const QString& texto) override;
    void imprimirLineaVacia() override;
    void imprimirTextoRotado(const QString& texto, int grados, double x, double y) override;
    void dibujarLinea(double x1, double y1, double x2, double y2) override;
    void rellenarRectangulos(const std::vector<QRectF>& r, int grados, double x, double y) override;
    double anchoTexto(const QString& texto) const override;
    double altoCelda() const override;
    bool documentoAbierto() const override;
    // Whether the run told beforehand everything it prints and the writer
    // draws all of it (preverTextos): no journal, and Qt's painter never needed.
    bool previsto() const { return m_previsto; }
    void nuevaPagina() override;
    void terminarDocumento() override;
    void abortarDocumento() override;
    void preverTextos(const std::vector<TextosPrevistos>& textos) override;
    std::optional<TrabajoEnviado> trabajoEnviado() const override;

    // Why the current or last document went to Qt's painter; empty when the
    // program's writer drew it.
    QString motivoRespaldo() const { return m_motivo; }

private:
    enum class Op : quint8;
    // The journal of the open document (begun with the state it starts from).
    QDataStream& diario();
    template <typename... Datos> void anotar(Op op, const Datos&... datos);
    void reiniciarDiario();
    // Throws the document written so far away and hands it, from the start,
    // to Qt's painter.
    void recurrir(const QString& motivo);
    void comprobarCarpetaTemporal();
    // Ends the journal; fails when it could not be written whole.
    void cerrarDiario();
    // Replays the journal into `imp`, then forgets it.
    void repetirDiario(Impresora& imp);
    static void RepetirOperacion(Op op, QDataStream& d, Impresora& imp);
    template <typename F> void intentar(F&& dibujar);
    void abrir();
    void descartar();
    QString destino() const;
    [[noreturn]] void fallar(const QString& descripcion);

    // A font as Qt draws it on the device: the font asked of the engine (a
    // huge one at a reduced size), its metrics (device units, at that size)
    // and, once drawn, its face.
    struct FuenteLista {
        FuenteImpresion reducida;
        double escala = 1; // the painter's scale for the reduced font
        MedidasFuente m;
        mutable TamanoCara* tamano = nullptr;
    };
    // The current font; a run switches between a few for every sheet.
    const FuenteLista& fuente() const;
    const FuenteLista& lista(const FuenteImpresion& f) const;
    TamanoCara& tamano(const FuenteLista& l) const;
    void pintar(const QString& texto, double x, double y, int grados);
    double px(double twips) const;
    double twips(double px) const;

    std::unique_ptr<DestinoPdfPropio> m_destino;
    const int m_resolucion;
    std::unique_ptr<FuentesPdf> m_motor;
    std::unique_ptr<EscritorPdf> m_escritor;
    QFileDevice* m_archivo = nullptr; // the destination's, while a document is open
    std::unique_ptr<Impresora> m_qt;  // after a fallback: Qt's painter
    QString m_motivo;
    // The journal is kept in memory: a full temporary folder must never
    // cost a page (a few MB for the longest parts).
    std::unique_ptr<QBuffer> m_diarioArchivo;
    std::unique_ptr<QDataStream> m_diario;
    std::optional<QString> m_falla;
    bool m_abierto = false;
    // The run told what it prints, and the writer draws all of it: no journal.
    bool m_previsto = false;

    FuenteImpresion m_fuente;
    qint32 m_color = 0;
    double m_x = 0;
    double m_y = 0;
    mutable QHash<QString, FuenteLista> m_fuentes;
    mutable const FuenteLista* m_actual = nullptr;
};
