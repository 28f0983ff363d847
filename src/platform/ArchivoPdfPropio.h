// A PDF export written by the program's writer (ImpresoraPdfPropia): the
// page as ImpresoraPdf lays it out (the sheet in whole points, no margins,
// 1200 dots an inch), the file at the path replaced only by a complete
// document. Qt Core only: the page is worked out as Qt's page layout works
// it out (PaginaHoja, tested against it), and the printer object for a
// document the writer gives up is the caller's (`respaldo`).
#pragma once

#include "ImpresoraPdfPropia.h"

#include <QSaveFile>
#include <functional>

// The page of a sheet of `ancho` x `alto` twips at `resolucion`, turned to
// `orientacion`: as QPageLayout gives it for a page size of exactly the
// sheet's points, no margins.
PaginaDestino PaginaHoja(qint32 ancho, qint32 alto, Orientacion orientacion);
// The same page's size in device units at `resolucion`.
QSize PixelesHoja(qint32 ancho, qint32 alto, Orientacion orientacion, int resolucion);

class ArchivoPdfPropio : public DestinoPdfPropio {
public:
    static constexpr int kResolucion = 1200; // ImpresoraPdf's
    using Respaldo = std::function<std::unique_ptr<Impresora>()>;

    ArchivoPdfPropio(const QString& ruta, qint32 ancho, qint32 alto, Respaldo respaldo);

    QString nombreDispositivo() const override { return QStringLiteral("PDF"); }
    PaginaDestino pagina() const override;
    void fijarOrientacion(Orientacion o) override { m_orientacion = o; }
    GeometriaDispositivo geometria() const override;
    int resolucion() const override { return kResolucion; }
    QFileDevice& abrir() override;
    void entregar() override;
    void descartar() override;
    QString destino() const override;
    QString titulo() const override { return QStringLiteral("ZUL Velquira"); }
    std::unique_ptr<Impresora> respaldo() const override { return m_respaldo(); }

private:
    QString m_ruta;
    qint32 m_ancho;
    qint32 m_alto;
    Orientacion m_orientacion;
    Respaldo m_respaldo;
    std::unique_ptr<QSaveFile> m_archivo;
};
