/*
 * Every tool's state is worked out again from one snapshot. The snapshot holds whether a job is
 * open, the selection, the view aids, the form's picture, the clipboard and the undo stack.
 * DerivarHerramientas turns it into a list of states with no side effects. EstadoHerramientas
 * keeps the snapshot in m_s, and each of its methods updates one part of it. Each method then
 * calls Aplicar, which pushes the full list to the bar.
 */
#include "EstadoHerramientas.h"
#include "core/programa/Herramientas.h"

#include "core/programa/BarraHerramientas.h"
#include "core/puertos/Portapapeles.h"
#include "core/trabajo/Documento.h"

namespace {
void Agregar(std::vector<EstadoHerramienta>& v, std::initializer_list<QString> ids, bool si) {
    // Each id gets the same enabled state, with no pressed state and no title.
    for (const QString& id : ids)
        v.push_back({id, si});
}

// Undo and redo: enabled while there is a step to take, named after it.
EstadoHerramienta Paso(const QString& id, const QString& verbo, bool abierto, bool puede,
                       const QString& texto) {
    const QString que = puede && !texto.isEmpty() ? u' ' + texto : QString();
    // The entry has no pressed state. It carries a title and a tip, and Aplicar sets those only
    // because they are not empty.
    return {id, abierto && puede, std::nullopt, u'&' + verbo + que, verbo + que};
}
} // namespace

std::vector<EstadoHerramienta> DerivarHerramientas(const SituacionHerramientas& s) {
    std::vector<EstadoHerramienta> v;
    // The tools that are never disabled.
    Agregar(v,
            {herramienta::BtnNuevo, herramienta::BtnNuevoPlantilla, herramienta::BtnNuevoFiscal,
             herramienta::BtnAbrir, herramienta::MnuRecientes, herramienta::BtnSalir,
             herramienta::BtnConfigurarHoja, herramienta::BtnSeleccionarPrint,
             herramienta::BtnAjustesImpresion, herramienta::BtnHistorialTiradas,
             herramienta::BtnRegistroNumeracion, herramienta::BtnOpciones, herramienta::BtnAyuda,
             herramienta::BtnHelp, herramienta::BtnAcercade},
            true);
    // The job's tools follow whether a job is open.
    Agregar(v,
            {herramienta::CboMag, herramienta::TxtHoja, herramienta::BtnImprimir,
             herramienta::BtnPrueba, herramienta::BtnReimprimirNumeros, herramienta::BtnGuardar,
             herramienta::BtnNuevocuadro, herramienta::BtnGuardComo, herramienta::BtnCerrarTrabajo,
             herramienta::BtnExportarPdf, herramienta::BtnTalonarios, herramienta::BtnHojaEntrega,
             herramienta::BtnVerificarTirada, herramienta::BtnVistaPreliminar,
             herramienta::BtnSeleccionarTodo, herramienta::BtnAcercar, herramienta::BtnAlejar,
             herramienta::BtnContinuarNumeracion, herramienta::BtnImagenFondo},
            s.abierto);
    // Quitar fondo needs both an open job and a picture.
    v.push_back({herramienta::BtnQuitarFondo, s.abierto && s.fondo});
    // The view toggles show the editor's aids, and stand up with no job.
    v.push_back({herramienta::BtnRegla, s.abierto, s.abierto && s.vista.reglas});
    v.push_back({herramienta::BtnEjes, s.abierto, s.abierto && s.vista.ejes});
    v.push_back({herramienta::BtnMargenes, s.abierto, s.abierto && s.vista.margenes});
    // The selection decides the box tools.
    const bool cuadro = s.abierto && s.cuadro;
    Agregar(v,
            {herramienta::BtnCortar, herramienta::BtnPropiedades, herramienta::BtnCopiar,
             herramienta::BtnBorrar, herramienta::BtnRepetir},
            cuadro);
    v.push_back({herramienta::BtnLineasGuia, cuadro, s.abierto && s.lineasGuia});
    v.push_back({herramienta::BtnBloquear, cuadro, s.abierto && s.bloqueado});
    // The alignment tools follow s.alinear alone, with no check on whether a job is open.
    Agregar(v, {herramienta::BtnAlinearHorizontal, herramienta::BtnAlinearvertical}, s.alinear);
    // A paste needs a job to go into.
    v.push_back({herramienta::BtnPegar, s.abierto && s.pegar});
    v.push_back(Paso(herramienta::BtnDeshacer, QStringLiteral("Deshacer"), s.abierto,
                     s.puedeDeshacer, s.textoDeshacer));
    v.push_back(Paso(herramienta::BtnRehacer, QStringLiteral("Rehacer"), s.abierto, s.puedeRehacer,
                     s.textoRehacer));
    return v;
}

EstadoHerramientas::EstadoHerramientas(BarraHerramientas& barra, const Documento& documento,
                                       Portapapeles& portapapeles)
    : m_barra(barra), m_doc(documento), m_portapapeles(portapapeles) {}

void EstadoHerramientas::Cuadros(const HerramientasCuadro& h) {
    // Only the parts the selection reports overwrite the snapshot, and every other part keeps its
    // last value.
    if (h.cuadro)
        m_s.cuadro = *h.cuadro;
    if (h.alinear)
        m_s.alinear = *h.alinear;
    if (h.lineasGuia)
        m_s.lineasGuia = *h.lineasGuia;
    if (h.bloqueado)
        m_s.bloqueado = *h.bloqueado;
    Aplicar();
}

void EstadoHerramientas::LeerPortapapeles() {
    if (m_doc.abierto()) {
        // With no job, or no text on the clipboard, pegar keeps its value. With no job, Actualizar
        // then clears it anyway.
        if (const auto texto = m_portapapeles.texto())
            m_s.pegar = texto->startsWith(QStringLiteral("ZUL"));
    }
    Actualizar();
}

void EstadoHerramientas::Fondo(bool hay) {
    // An unchanged value returns early, so the bar is not set again.
    if (m_s.fondo == hay)
        return;
    m_s.fondo = hay;
    Aplicar();
}

void EstadoHerramientas::Vista(const VistaEditor& v) {
    m_s.vista = v;
    Aplicar();
}

void EstadoHerramientas::Actualizar() {
    m_s.abierto = m_doc.abierto();
    const QUndoStack& h = m_doc.historia();
    m_s.puedeDeshacer = h.canUndo();
    m_s.puedeRehacer = h.canRedo();
    m_s.textoDeshacer = h.undoText();
    m_s.textoRehacer = h.redoText();
    if (!m_s.abierto) {
        // No job, no box: what the box tools and Pegar said goes with it.
        m_s.cuadro = m_s.lineasGuia = m_s.bloqueado = false;
        m_s.pegar = false;
    }
    Aplicar();
}

void EstadoHerramientas::Aplicar() {
    for (const EstadoHerramienta& e : DerivarHerramientas(m_s)) {
        m_barra.habilitar(e.id, e.habilitada);
        // Shown only: a state the program derived runs no command.
        if (e.pulsada)
            m_barra.reflejarPulsada(e.id, *e.pulsada);
        if (!e.titulo.isEmpty())
            m_barra.fijarTitulo(e.id, e.titulo, e.consejo);
    }
}
