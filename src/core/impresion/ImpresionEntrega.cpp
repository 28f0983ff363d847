/*
 * Puts a delivery sheet's lines on paper or in the print preview, on the printer that
 * Impresion::ImpresoraParaImprimir yields, opened through ConImpresora and set to portrait.
 * Printing runs the print dialog, calls TerminarDocumento on the program's printer, then draws
 * through the printer object m_imp holds, aborting the document when drawing fails. The preview
 * first counts the pages, then hands a drawing callback and a per-page caption to the preview
 * dialog. Every printer call runs through PoliticaFallas::ejecutar, whose result decides whether
 * to go on.
 */
#include "ImpresionEntrega.h"

#include "core/fallas/Fallas.h"
#include "core/impresion/HojaEntrega.h"
#include "core/impresion/Impresion.h"
#include "core/impresora/ImpresoraPrograma.h"
#include "core/puertos/DialogosImpresion.h"
#include "core/puertos/Impresora.h"
#include "core/puertos/Mensajes.h"

namespace {
using R = PoliticaFallas::Resultado;
const QString kTitulo = QStringLiteral("Hoja de entrega");
} // namespace

void ImpresionEntrega::Imprimir(const QStringList& lineas) {
    const QString& titulo = kTitulo;
    const auto programa = m_impresion.ImpresoraParaImprimir(titulo);
    if (!programa)
        return;
    ConImpresora con(m_imp, m_politica, *programa);
    Impresora* imp = con.objeto();
    if (!imp)
        return;
    imp->fijarOrientacion(Orientacion::Vertical);
    if (!m_dialogos.imprimirDocumento(*imp, titulo))
        return;
    // The printer chosen in the dialog is the current one now.
    m_imp.FijarImpresoraPredeterminada(imp->nombreDispositivo());
    // An abandoned TerminarDocumento stops the print; any other result goes on.
    if (m_politica.ejecutar([&] { m_imp.TerminarDocumento(); }) == R::Abandonado)
        return;
    imp = m_imp.objeto();
    if (!imp)
        return;
    const QString usada = imp->nombreDispositivo();
    const bool hecho = m_politica.ejecutar([&] {
        imp->fijarTitulo(lineas.value(0));
        DibujarHojaEntrega(lineas, *imp);
        imp->terminarDocumento();
    }) == R::Hecho;
    // Any result but Hecho aborts the document on the program's printer, and no confirmation is
    // shown.
    if (!hecho) {
        m_imp.AbortarDocumento();
        return;
    }
    m_mensajes.mostrar(QStringLiteral("Hoja de entrega enviada a %1.").arg(usada), titulo,
                       Icono::Informacion, Botones::Aceptar);
}

void ImpresionEntrega::VistaPreliminar(const QStringList& lineas) {
    const QString& titulo = kTitulo;
    // The preview shows the sheet on a printer's paper: with none chosen,
    // the operator chooses one, as for printing.
    const auto programa = m_impresion.ImpresoraParaImprimir(titulo);
    if (!programa)
        return;
    ConImpresora con(m_imp, m_politica, *programa);
    Impresora* imp = con.objeto();
    if (!imp)
        return;
    // A device name missing from the printer catalogue is refused before any page is counted.
    if (!m_imp.catalogo().impresoras().contains(imp->nombreDispositivo())) {
        m_mensajes.mostrar(
            QStringLiteral("La impresora %1 no existe.").arg(imp->nombreDispositivo()), titulo,
            Icono::Exclamacion, Botones::Aceptar);
        return;
    }
    imp->fijarOrientacion(Orientacion::Vertical);
    int paginas = 1;
    // A failed count shows no preview.
    if (m_politica.ejecutar([&] { paginas = PaginasHojaEntrega(lineas, *imp); }) != R::Hecho)
        return;
    const auto dibujar = [&](Impresora& vista) {
        m_politica.ejecutar([&] { DibujarHojaEntrega(lineas, vista); });
    };
    // paginas is captured by value; with 3 pages, page 2 reads "Hoja de entrega, página 2 de 3".
    const auto textoHoja = [paginas](qint32 k) {
        return QStringLiteral("Hoja de entrega, página %1 de %2").arg(k).arg(paginas);
    };
    m_dialogos.vistaPreliminarNombrada(*imp, {1, paginas}, paginas, nullptr, dibujar, textoHoja);
}
