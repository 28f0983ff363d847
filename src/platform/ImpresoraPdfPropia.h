// The printer object for PDF exports: the program writes the file itself
// (EscritorPdf), page by page as the run draws, with the geometry, fonts and
// metrics of ImpresoraPdf (Qt's painter on a PDF device) so that both files
// put every glyph in the same place.
//
// A document the writer gives up goes whole to Qt's painter (an
// ImpresoraPdf), as pdf/NoExacto.h says: for that, what the run asks is
// noted in a journal in memory, unless the run told beforehand every font
// and character it prints (PrevisionTextos) and the writer found it can draw
// them all: then nothing is noted, and a run of any length keeps to a few
// MB. The file at the path is only replaced by a complete document,
// whichever of the two wrote it.
#pragma once

#include "core/puertos/Impresora.h"
#include "core/puertos/PrevisionTextos.h"

#include <QFont>
#include <QHash>
#include <memory>
#include <optional>

class EscritorPdf;
class QDataStream;
class QPdfWriter;
class QSaveFile;
class QBuffer;
struct TamanoCara;

class ImpresoraPdfPropia : public Impresora, public PrevisionTextos {
public:
    // Whether exports to `ruta` are written by this object: a regular file or
    // a new one, unless VELQUIRA_PDF=qt asks for Qt's painter.
    static bool Admite(const QString& ruta);
    // The sheet in twips, as oriented.
    ImpresoraPdfPropia(const QString& ruta, qint32 ancho, qint32 alto);
    ~ImpresoraPdfPropia() override;

    QString nombreDispositivo() const override { return QStringLiteral("PDF"); }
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
    void nuevaPagina() override;
    void terminarDocumento() override;
    void abortarDocumento() override;
    void preverTextos(const std::vector<TextosPrevistos>& textos) override;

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

    // A font as Qt draws it on the device: the QFont, its metrics (device
    // units, at the reduced size of a huge font) and, once drawn, its face.
    struct FuenteLista {
        QFont qfont;
        double puntos = 10;
        double escala = 1; // the painter's scale for qfont
        double ascenso = 0;
        double alto = 0;
        double descenso = 0;
        double grosor = 0;    // of underline and strike-out
        double subrayado = 0; // the underline below the baseline
        mutable TamanoCara* tamano = nullptr;
    };
    // The current font; a run switches between a few for every sheet.
    const FuenteLista& fuente() const;
    const FuenteLista& lista(const FuenteImpresion& f) const;
    TamanoCara& tamano(const FuenteLista& l) const;
    void pintar(const QString& texto, double x, double y, int grados);
    double px(double twips) const;
    double twips(double px) const;

    QString m_ruta;
    qint32 m_ancho;
    qint32 m_alto;
    std::unique_ptr<QPdfWriter> m_plantilla; // layout and metrics only; never drawn on
    std::unique_ptr<EscritorPdf> m_escritor;
    std::unique_ptr<QSaveFile> m_archivo;
    std::unique_ptr<Impresora> m_qt; // after a fallback: Qt's painter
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
