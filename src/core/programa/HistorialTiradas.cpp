/*
 * Gives the history dialog the run log and acts on a chosen run. The log is read into m_lectura at
 * construction and again after every Reimprimir or Reanudar, whatever their outcome, so the dialog
 * sees any entries those actions add. Both actions first pass through AbrirTrabajoDe, which keeps
 * the open job when it is the run's file or opens it through the lifecycle, and only then hand the
 * run to Impresion.
 */
#include "HistorialTiradas.h"

#include "core/impresion/Impresion.h"
#include "core/programa/CicloTrabajo.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"

#include <QDir>
#include <QFileInfo>

HistorialTiradas::HistorialTiradas(CicloTrabajo& ciclo, Documento& documento, Impresion& impresion,
                                   Mensajes& mensajes)
    : m_ciclo(ciclo), m_doc(documento), m_impresion(impresion), m_mensajes(mensajes) {
    Releer();
}

void HistorialTiradas::Releer() {
    // Replaces the whole reading, runs and damaged-line warnings alike, with a fresh read of the
    // log.
    m_lectura = m_impresion.registro().leer();
}

QString HistorialTiradas::rutaRegistro() const {
    return QDir::toNativeSeparators(m_impresion.registro().ruta());
}

QStringList HistorialTiradas::Encabezados() {
    // Eight headers, in the order of the eight fields Columnas returns.
    return {QStringLiteral("Fecha"),     QStringLiteral("Trabajo"),  QStringLiteral("Impresora"),
            QStringLiteral("Hojas"),     QStringLiteral("Enviadas"), QStringLiteral("Impresas"),
            QStringLiteral("Resultado"), QStringLiteral("Paradas")};
}

QStringList HistorialTiradas::Columnas(const RegistroTirada& r) {
    return {r.inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            r.trabajo.isEmpty() ? QStringLiteral("(sin guardar)")
                                : QDir::toNativeSeparators(r.trabajo),
            r.pdf ? QStringLiteral("PDF: %1").arg(QDir::toNativeSeparators(r.destino)) : r.destino,
            TextoHojasPedidas(r) + (r.inverso ? QStringLiteral(" (orden inverso)") : QString()),
            TextoEnviadas(r),
            TextoConfirmadas(r),
            TextoResultado(r),
            TextoParadas(r)};
}

bool HistorialTiradas::AbrirTrabajoDe(const RegistroTirada& r, const QString& titulo) {
    if (r.trabajo.isEmpty()) {
        m_mensajes.mostrar(QStringLiteral("Esa tirada es de un trabajo que no se había guardado "
                                          "en un archivo: no hay trabajo que abrir."),
                           titulo, Icono::Exclamacion, Botones::Aceptar);
        return false;
    }
    // A run of the open file works on the job as it stands, with no reopening and no save prompt;
    // DelTrabajo decides whether the paths name the same job.
    if (m_doc.abierto() && DelTrabajo(r, m_doc.RutaTrabajo()))
        return true;
    // Checked before opening, so a moved or deleted file gets its own message rather than going
    // through the lifecycle.
    if (!QFileInfo(r.trabajo).isFile()) {
        m_mensajes.mostrar(QStringLiteral("El trabajo de esa tirada ya no está: %1")
                               .arg(QDir::toNativeSeparators(r.trabajo)),
                           titulo, Icono::Exclamacion, Botones::Aceptar);
        return false;
    }
    // Success needs both the lifecycle's answer and a job open afterwards.
    return m_ciclo.AbrirRuta(r.trabajo) && m_doc.abierto();
}

void HistorialTiradas::Reimprimir(const RegistroTirada& r) {
    if (AbrirTrabajoDe(r, QStringLiteral("Reimprimir hojas")))
        m_impresion.Reimprimir(r);
    // Re-read even when nothing was opened or printed.
    Releer();
}

void HistorialTiradas::Reanudar(const RegistroTirada& r) {
    // A run that cannot go on gets its reason: a PDF export is all or nothing, a reprint explains
    // itself through TextoReimpresion, anything else is complete.
    if (!r.reanudable()) {
        m_mensajes.mostrar(r.pdf ? QStringLiteral("Una exportación a PDF se escribe entera o no "
                                                  "se escribe: no se continúa.")
                           : !r.reimprime.isEmpty()
                               ? TextoReimpresion(r)
                               : QStringLiteral("Esa tirada está completa: no quedan hojas por "
                                                "imprimir."),
                           QStringLiteral("Continuar la tirada"), Icono::Informacion,
                           Botones::Aceptar);
        return;
    }
    if (AbrirTrabajoDe(r, QStringLiteral("Continuar la tirada")))
        m_impresion.Reanudar(r);
    Releer();
}
