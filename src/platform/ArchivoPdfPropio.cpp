/*
 * Serves as the file destination for the program's PDF writer. It works out the page from a sheet
 * given in twips, reports the device geometry at 1200 dots an inch, and replaces the output path
 * only on commit. abrir comes first; between it and entregar or descartar, m_archivo holds the
 * open QSaveFile, and either of those calls releases it.
 */
#include "ArchivoPdfPropio.h"

#include "core/fallas/Falla.h"
#include "core/impresion/DestinoPdf.h"

#include <QDir>

#include <algorithm>

namespace {
// The sheet's page in whole points, portrait (the short side first).
QSize PuntosVertical(qint32 ancho, qint32 alto) {
    // Twips over 20 give points. For example, 15840 x 12240 twips gives 612 x 792, the short side
    // first whatever the argument order.
    return {qRound(std::min(ancho, alto) / 20.0), qRound(std::max(ancho, alto) / 20.0)};
}

QSize Girada(QSize s, Orientacion o) {
    return o == Orientacion::Horizontal ? s.transposed() : s;
}
} // namespace

PaginaDestino PaginaHoja(qint32 ancho, qint32 alto, Orientacion orientacion) {
    PaginaDestino p;
    p.puntos = Girada(PuntosVertical(ancho, alto), orientacion);
    p.orientacion = orientacion;
    return p;
}

QSize PixelesHoja(qint32 ancho, qint32 alto, Orientacion orientacion, int resolucion) {
    const QSize puntos = PuntosVertical(ancho, alto);
    // Pixels are taken from the rounded points, not from the twips: 612 x 792 points at 1200 give
    // 10200 x 13200.
    const QSize pixeles(qRound(puntos.width() * resolucion / 72.0),
                        qRound(puntos.height() * resolucion / 72.0));
    return Girada(pixeles, orientacion);
}

ArchivoPdfPropio::ArchivoPdfPropio(const QString& ruta, qint32 ancho, qint32 alto,
                                   Respaldo respaldo)
    : m_ruta(ruta), m_ancho(ancho), m_alto(alto),
      m_orientacion(ancho > alto ? Orientacion::Horizontal : Orientacion::Vertical),
      m_respaldo(std::move(respaldo)) {}

PaginaDestino ArchivoPdfPropio::pagina() const {
    return PaginaHoja(m_ancho, m_alto, m_orientacion);
}

GeometriaDispositivo ArchivoPdfPropio::geometria() const {
    const QSize papel = PixelesHoja(m_ancho, m_alto, m_orientacion, kResolucion);
    GeometriaDispositivo g;
    g.puntosPorPulgadaX = g.puntosPorPulgadaY = kResolucion;
    // With no margins, the printable area equals the paper.
    g.anchoFisico = g.anchoImprimible = papel.width();
    g.altoFisico = g.altoImprimible = papel.height();
    return g;
}

QFileDevice& ArchivoPdfPropio::abrir() {
    // The path is checked before anything is created, so a refused path leaves no temporary file
    // behind.
    if (const auto error = ErrorDestinoPdf(m_ruta))
        throw Falla{CodigoFalla::SalidaFallida, *error};
    auto f = std::make_unique<QSaveFile>(m_ruta);
    // Without the direct-write fallback, a folder where no temporary file can be made fails the
    // open instead of overwriting the path in place.
    f->setDirectWriteFallback(false);
    if (!f->open(QIODevice::WriteOnly))
        throw Falla{CodigoFalla::SalidaFallida,
                    QStringLiteral("No se pudo crear %1.").arg(destino())};
    m_archivo = std::move(f);
    return *m_archivo;
}

void ArchivoPdfPropio::entregar() {
    // Calling this without abrir, or after a failed commit, throws; the save file is released
    // either way.
    const bool hecho = m_archivo && m_archivo->commit();
    m_archivo.reset();
    if (!hecho)
        throw Falla{CodigoFalla::SalidaFallida,
                    TextoEscrituraFallida(destino()) + QStringLiteral(" No se entregó nada.")};
}

void ArchivoPdfPropio::descartar() {
    if (m_archivo)
        m_archivo->cancelWriting(); // the temporary file beside the path goes
    m_archivo.reset();
}

QString ArchivoPdfPropio::destino() const {
    return QStringLiteral("el archivo %1").arg(QDir::toNativeSeparators(m_ruta));
}
