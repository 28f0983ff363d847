/*
 * Tool state is set on the toolbar by tool id, and clicks are routed to commands. The dispatcher
 * keeps commands in a hash keyed by the case-folded id. It runs a command only when the tool is
 * enabled and no update is in progress. The free functions set enabled and pressed states from the
 * open job, the selected box, the undo stack and the clipboard. Each of them does its changes
 * inside a BarraHerramientas::Actualizar, so the clicks those changes fire fall into the ignored
 * branch of ejecutar.
 */
#include "Despachador.h"
#include "core/programa/Herramientas.h"

#include "core/editor/SeleccionHoja.h"
#include "core/programa/Principal.h"
#include "core/puertos/Portapapeles.h"

namespace {
// Sets tool states inside an update, so the dispatcher ignores any
// notification the change itself causes.
void Fijar(BarraHerramientas& barra, std::initializer_list<QString> ids, bool si) {
    BarraHerramientas::Actualizar actualizando(barra);
    for (const QString& id : ids)
        barra.habilitar(id, si);
}

void HabilitarHerramientas(Principal& p) {
    // Only the job's tools are switched on here. The box tools (Cortar, Copiar, Borrar and the
    // others) stay as they were, and ReflejarHerramientasCuadro sets them once a selection is
    // reported.
    Fijar(p.barra,
          {herramienta::CboMag, herramienta::TxtHoja, herramienta::BtnImprimir,
           herramienta::BtnPrueba, herramienta::BtnEjes, herramienta::BtnRegla,
           herramienta::BtnGuardar, herramienta::BtnNuevocuadro, herramienta::BtnMargenes,
           herramienta::BtnGuardComo, herramienta::BtnCerrarTrabajo, herramienta::BtnExportarPdf,
           herramienta::BtnHojaEntrega, herramienta::BtnVistaPreliminar,
           herramienta::BtnSeleccionarTodo, herramienta::BtnAcercar, herramienta::BtnAlejar,
           herramienta::BtnContinuarNumeracion},
          true);
}

void DeshabilitarHerramientas(Principal& p) {
    // This list is wider than the one Habilitar uses: it also takes down every box tool, so
    // closing a job leaves no box command usable.
    Fijar(p.barra,
          {herramienta::CboMag,
           herramienta::TxtHoja,
           herramienta::BtnLineasGuia,
           herramienta::BtnPropiedades,
           herramienta::BtnCortar,
           herramienta::BtnBloquear,
           herramienta::BtnMargenes,
           herramienta::BtnRegla,
           herramienta::BtnNuevocuadro,
           herramienta::BtnEjes,
           herramienta::BtnGuardar,
           herramienta::BtnCerrarTrabajo,
           herramienta::BtnBorrar,
           herramienta::BtnImprimir,
           herramienta::BtnPrueba,
           herramienta::BtnCopiar,
           herramienta::BtnGuardComo,
           herramienta::BtnExportarPdf,
           herramienta::BtnHojaEntrega,
           herramienta::BtnVistaPreliminar,
           herramienta::BtnSeleccionarTodo,
           herramienta::BtnAcercar,
           herramienta::BtnAlejar,
           herramienta::BtnRepetir,
           herramienta::BtnContinuarNumeracion},
          false);
}
} // namespace

Despachador::Despachador(BarraHerramientas& barra, QObject* padre)
    : QObject(padre), m_barra(barra) {
    // Each click on the bar goes through ejecutar, which applies the update and enabled checks.
    connect(&m_barra, &BarraHerramientas::clic, this, &Despachador::ejecutar);
    // The tools that are never disabled.
    Fijar(m_barra,
          {herramienta::BtnNuevo, herramienta::BtnAbrir, herramienta::MnuRecientes,
           herramienta::BtnSalir, herramienta::BtnConfigurarHoja, herramienta::BtnSeleccionarPrint,
           herramienta::BtnAjustesImpresion, herramienta::BtnHistorialTiradas,
           herramienta::BtnOpciones, herramienta::BtnAyuda, herramienta::BtnHelp,
           herramienta::BtnAcercade},
          true);
}

void Despachador::registrar(const QString& id, std::function<void()> accion) {
    // Keys are case-folded, so "BtnGuardar" and "btnguardar" are one entry. Registering the same
    // id again replaces the earlier command.
    m_acciones.insert(id.toCaseFolded(), std::move(accion));
    m_barra.marcarImplementada(id);
}

bool Despachador::registrada(const QString& id) const {
    return m_acciones.contains(id.toCaseFolded());
}

void Despachador::ejecutar(const QString& id) {
    // Clicks fired while the program itself sets tools end here.
    if (m_barra.actualizando())
        return;
    const auto it = m_acciones.constFind(id.toCaseFolded());
    // An id with no command does nothing. So does a disabled tool, even when ejecutar is called
    // directly rather than by a click.
    if (it != m_acciones.cend() && m_barra.habilitada(id))
        (*it)();
}

void ActualizarHerramientas(Principal& p) {
    if (p.documento.abierto()) {
        HabilitarHerramientas(p);
        return;
    }
    // No job is open.
    DeshabilitarHerramientas(p);
    // No box, so no box's state: the box toggles stand up.
    BarraHerramientas::Actualizar actualizando(p.barra);
    p.barra.fijarPulsada(herramienta::BtnLineasGuia, false);
    p.barra.fijarPulsada(herramienta::BtnBloquear, false);
}

void ReflejarHerramientasCuadro(Principal& p, const HerramientasCuadro& h) {
    BarraHerramientas::Actualizar actualizando(p.barra);
    // Each optional that is not set leaves its tools untouched. For example, cuadro = false with
    // the others empty disables the seven box tools, and the pressed states stay as they were.
    if (h.cuadro)
        for (const QString& id :
             {herramienta::BtnCortar, herramienta::BtnLineasGuia, herramienta::BtnPropiedades,
              herramienta::BtnCopiar, herramienta::BtnBorrar, herramienta::BtnBloquear,
              herramienta::BtnRepetir})
            p.barra.habilitar(id, *h.cuadro);
    if (h.alinear)
        for (const QString& id :
             {herramienta::BtnAlinearHorizontal, herramienta::BtnAlinearvertical})
            p.barra.habilitar(id, *h.alinear);
    if (h.lineasGuia)
        p.barra.fijarPulsada(herramienta::BtnLineasGuia, *h.lineasGuia);
    if (h.bloqueado)
        p.barra.fijarPulsada(herramienta::BtnBloquear, *h.bloqueado);
}

void ActualizarHistoria(Principal& p) {
    const QUndoStack& h = p.documento.historia();
    const bool abierto = p.documento.abierto();
    BarraHerramientas::Actualizar actualizando(p.barra);
    const auto fijar = [&](const QString& id, const QString& verbo, bool puede,
                           const QString& texto) {
        // With a step named "Mover", the menu title becomes "&Deshacer Mover" and the tip becomes
        // "Deshacer Mover". With nothing to undo, or an empty name, only "&Deshacer" is shown.
        const QString que = puede && !texto.isEmpty() ? u' ' + texto : QString();
        p.barra.fijarTitulo(id, u'&' + verbo + que, verbo + que);
        // The tool is enabled only when a job is open and there is a step to take.
        p.barra.habilitar(id, abierto && puede);
    };
    fijar(herramienta::BtnDeshacer, QStringLiteral("Deshacer"), h.canUndo(), h.undoText());
    fijar(herramienta::BtnRehacer, QStringLiteral("Rehacer"), h.canRedo(), h.redoText());
}

void ActualizarPegar(Principal& p) {
    BarraHerramientas::Actualizar actualizando(p.barra);
    // A paste needs a job to go into.
    if (!p.documento.abierto()) {
        p.barra.habilitar(herramienta::BtnPegar, false);
        return;
    }
    const auto texto = p.portapapeles().texto();
    // When the clipboard gives no text, Pegar keeps whatever state it had.
    if (!texto)
        return;
    // The match is case-sensitive: only text beginning with "ZUL" enables Pegar.
    p.barra.habilitar(herramienta::BtnPegar, texto->startsWith(QStringLiteral("ZUL")));
}
