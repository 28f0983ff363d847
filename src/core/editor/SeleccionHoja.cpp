/*
 * Turns presses, pointer moves, releases and keys on the sheet into selection changes and box
 * moves in the Documento. A press picks the drag mode in m_arrastre (one box, a rubber band, or
 * the selected group), Arrastrar follows that mode, and Soltar ends it and resets it; from press
 * to release m_paso holds one history step, so the whole drag undoes at once. Points go from
 * screen twips to the model through posicion and Vista. The selection lives in the boxes'
 * Seleccionado flags, which ArmarSeleccion turns into the job's selection list, and tool states go
 * out only through herramientas, which does nothing when no callback is set.
 */
#include "SeleccionHoja.h"

#include "core/editor/Arrastre.h"
#include "core/editor/ElementosHoja.h"
#include "core/editor/Vista.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Valores.h"

#include <QScopeGuard>
#include <QtGui/qtguiglobal.h>

SeleccionHoja::SeleccionHoja(Documento& documento, ElementosHoja& elementos, const QLocale& idioma,
                             PuntoInsercion& insercion)
    : m_doc(documento), m_el(elementos), m_idioma(idioma), m_insercion(insercion) {}

// The sheet's size in screen twips, its model size times the job's zoom; every point given to this
// class is in that space.
QSizeF SeleccionHoja::hoja() const {
    const ::Trabajo& t = m_doc.Trabajo();
    return {t.HAncho * static_cast<double>(t.Zoom), t.HAlto * static_cast<double>(t.Zoom)};
}

// No place is returned when the picture sits at the edge and the corner given is that edge spot,
// so showing a box there writes no new model position.
std::optional<PosicionCuadro> SeleccionHoja::posicion(int i, QPointF esquina) const {
    const Elemento& el = m_el.elementos().at(i);
    // A box shown at the edge and not moved from there keeps its position.
    if (el.enBorde && esquina == el.borde)
        return std::nullopt;
    return PosicionCuadro{i, Vista(m_doc.Trabajo().Zoom).aModelo(esquina)};
}

void SeleccionHoja::mover(int i, QPointF esquina) {
    if (const auto p = posicion(i, esquina))
        m_doc.fijarPosiciones({*p});
}

void SeleccionHoja::lineasGuia(int i) {
    m_el.MostrarLineas(i, m_doc.Cuadros()[i].LineasGuia);
}

// Clears every drag, nudge and focus without writing to the job; dropping m_paso ends any open
// step.
void SeleccionHoja::Olvidar() {
    m_paso.reset();
    m_empujon.reset();
    m_arrastre = Arrastre::Ninguno;
    m_cajaVisible = false;
    m_foco = -1;
    for (int i = 0; i < static_cast<int>(m_el.elementos().size()); ++i)
        m_el.OcultarManijas(i);
    m_el.OcultarEtiqueta();
    DeshabilitarHerramientasCuadro();
}

// Only slots that exist are unmarked, and the list left is the single entry 0, as PulsarHoja
// leaves it. Only the align tools change.
void SeleccionHoja::QuitarSeleccion() {
    for (qint16 s : m_doc.Seleccion()) {
        if (!m_doc.existe(s))
            continue;
        m_el.OcultarManijas(s);
        m_doc.marcarSeleccionado(s, false);
    }
    m_doc.fijarSeleccion({0});
    herramientas({.alinear = false});
}

// Rebuilds the list from the Seleccionado flags of visible pictures, slots 0 to limiteSuperior
// inclusive; group mode is on exactly when one or more of them are selected.
void SeleccionHoja::ArmarSeleccion() {
    QList<qint16> seleccion;
    for (int i = 0; i <= m_doc.limiteSuperior(); ++i) {
        if (!m_el.elementos().at(i).visible)
            continue;
        if (m_doc.Cuadros()[i].Seleccionado) {
            seleccion.append(static_cast<qint16>(i));
            m_el.MostrarManijas(i);
        } else {
            m_el.OcultarManijas(i);
        }
    }
    m_doc.fijarModoGrupo(!seleccion.isEmpty());
    m_doc.fijarSeleccion(seleccion);
}

// The focus is dropped first, because losing it in group mode refreshes the group tools from the
// old selection. Then exactly the in-use boxes are marked, so a job with none in use ends with
// nothing selected and group mode off.
void SeleccionHoja::SeleccionarTodo() {
    if (m_foco >= 0)
        Foco(m_foco, false);
    for (int i = 0; i <= m_doc.limiteSuperior(); ++i)
        m_doc.marcarSeleccionado(i, m_doc.Cuadros()[i].EnUso);
    ArmarSeleccion();
    if (m_doc.ModoGrupo())
        HabilitarHerramientasGrupo();
    else
        DeshabilitarHerramientasCuadro();
}

// Outside group mode a shift-click only marks i, which starts a group with it; in group mode it
// flips i.
void SeleccionHoja::AlternarSeleccion(int i) {
    const Cuadro& c = m_doc.Cuadros()[i];
    m_doc.marcarSeleccionado(i, m_doc.ModoGrupo() ? !c.Seleccionado : true);
    ArmarSeleccion();
}

bool SeleccionHoja::SeleccionarEnRectangulo(const QRectF& r) {
    bool alguno = false;
    QList<qint16> seleccion;
    for (int i = 0; i <= m_doc.limiteSuperior(); ++i) {
        const Elemento& el = m_el.elementos().at(i);
        if (!el.visible)
            continue;
        const QRectF b = el.rect;
        // Strictly inside: a picture touching the band's edge is not taken, and every visible
        // picture is marked in or out.
        const bool dentro = b.top() > r.top() && b.left() > r.left() &&
                            b.bottom() < r.top() + r.height() && b.right() < r.left() + r.width();
        m_doc.marcarSeleccionado(i, dentro);
        if (dentro) {
            seleccion.append(static_cast<qint16>(i));
            m_el.MostrarManijas(i);
            alguno = true;
        } else {
            m_el.OcultarManijas(i);
        }
    }
    m_doc.fijarSeleccion(seleccion);
    return alguno;
}

// A toggle shows pressed only if every existing selected box has it set; an empty selection leaves
// both pressed.
void SeleccionHoja::HabilitarHerramientasGrupo() {
    bool lineas = true, bloqueados = true;
    for (qint16 s : m_doc.Seleccion()) {
        if (!m_doc.existe(s))
            continue;
        lineas = lineas && m_doc.Cuadros()[s].LineasGuia;
        bloqueados = bloqueados && m_doc.Cuadros()[s].Bloqueado;
    }
    herramientas({.cuadro = true, .alinear = true, .lineasGuia = lineas, .bloqueado = bloqueados});
}

void SeleccionHoja::DeshabilitarHerramientasCuadro() {
    herramientas({.cuadro = false, .alinear = false});
    m_el.OcultarEtiqueta();
}

// Gaining the focus sets the box tools from the box's own toggles. Losing it clears m_foco only if
// it was this box, then hides the box's handles, or in group mode refreshes the group tools.
void SeleccionHoja::Foco(int i, bool gana) {
    if (!m_doc.existe(i))
        return;
    if (gana) {
        m_foco = i;
        const Cuadro& c = m_doc.Cuadros()[i];
        herramientas({.cuadro = true, .lineasGuia = c.LineasGuia, .bloqueado = c.Bloqueado});
        return;
    }
    if (m_foco == i)
        m_foco = -1;
    if (!m_doc.ModoGrupo())
        m_el.OcultarManijas(i);
    else
        HabilitarHerramientasGrupo();
}

// The cases run in order. The right button opens the box menu without changing the selection, and
// Shift flips the box in the group. A click on an unselected box ends the group and carries on as
// a single box, and a selected, unlocked box in a group starts a group drag. A locked box only
// gets its handles, the position label and the focus; any other box starts a one-box drag.
Emergente SeleccionHoja::PulsarCuadro(int i, Boton boton, bool mayusculas, QPointF enCuadro) {
    m_paso.reset(); // a drag whose release never came ends here
    m_doc.fijarCuadroActual(i);
    const Cuadro& c = m_doc.Cuadros()[i];
    if (boton == Boton::Derecho) {
        herramientas({.lineasGuia = c.LineasGuia});
        m_el.MostrarManijas(i);
        return Emergente::Cuadro;
    }
    if (mayusculas) {
        if (m_foco >= 0)
            Foco(m_foco, false);
        AlternarSeleccion(i);
        if (m_doc.ModoGrupo())
            HabilitarHerramientasGrupo();
        return Emergente::Ninguno;
    }
    if (m_doc.ModoGrupo() && !c.Seleccionado) {
        QuitarSeleccion();
        m_doc.fijarModoGrupo(false);
    } else if (m_doc.ModoGrupo() && !c.Bloqueado) {
        iniciarGrupo(i, enCuadro);
        return Emergente::Ninguno;
    }
    if (m_foco >= 0 && m_foco != i)
        Foco(m_foco, false);
    if (c.Bloqueado) {
        m_el.MostrarManijas(i);
        m_el.PosicionLbl(m_doc.estado(), hoja(), m_idioma);
        Foco(i, true);
        return Emergente::Ninguno;
    }
    m_arrastre = Arrastre::Cuadro;
    // The step opened here stays open until Soltar, a new press or Olvidar resets it.
    m_paso.emplace(m_doc, QStringLiteral("mover %n"));
    m_desvio = enCuadro;
    m_el.OcultarManijas(i);
    return Emergente::Ninguno;
}

// prepararArrastreGrupo must run before LimitesArrastreGrupo, which reads the group outline that
// it stores in m_caja.
void SeleccionHoja::iniciarGrupo(int i, QPointF enCuadro) {
    m_fuente = m_el.elementos().at(i).rect.topLeft();
    m_desvio = enCuadro;
    prepararArrastreGrupo();
    m_limites = LimitesArrastreGrupo(m_fuente, enCuadro, m_caja, hoja());
    m_arrastre = Arrastre::Grupo;
    m_paso.emplace(m_doc, QStringLiteral("mover %n"));
}

void SeleccionHoja::prepararArrastreGrupo() {
    QList<QRectF> cuadros;
    m_inicioGrupo.clear();
    // The group's pictures and guide lines are hidden while it moves, and only the outline box is
    // shown.
    for (qint16 s : m_doc.Seleccion()) {
        const QRectF r = m_el.elementos().at(s).rect;
        cuadros.append(r);
        // Every box moves from where it is shown by what the pointer moved.
        m_inicioGrupo.append({s, r.topLeft()});
        m_el.MostrarLineas(s, false);
        m_el.Mostrar(s, false);
        m_el.OcultarManijas(s);
    }
    m_fuenteInicial = m_fuente;
    m_caja = CajaGrupo(cuadros, hoja());
    m_cajaVisible = true;
}

Emergente SeleccionHoja::PulsarHoja(Boton boton, QPointF p) {
    m_paso.reset();
    if (boton == Boton::Derecho) {
        // The right button marks the insertion point at the click, each coordinate passed through
        // RedondearPar, and opens the sheet's menu.
        m_insercion.punto = QPointF(RedondearPar(p.x()), RedondearPar(p.y()));
        m_insercion.marcado = true;
        return Emergente::Hoja;
    }
    if (m_foco >= 0)
        Foco(m_foco, false);
    if (m_doc.ModoGrupo())
        QuitarSeleccion();
    // A left press on the sheet ends any group and starts a rubber band from a 1×1 box at the
    // press.
    m_doc.fijarSeleccion({0});
    m_doc.fijarModoGrupo(false);
    m_arrastre = Arrastre::Banda;
    m_origen = p;
    m_caja = QRectF(p, QSizeF(1, 1));
    m_cajaVisible = true;
    return Emergente::Ninguno;
}

void SeleccionHoja::Arrastrar(QPointF p, EstadoArrastre estado) {
    switch (m_arrastre) {
    case Arrastre::Cuadro: {
        const int c = m_doc.CuadroActual();
        // When the pointer leaves the sheet, the box is placed with its corner held kBorde inside
        // the sheet and the drag label is hidden.
        if (estado == EstadoArrastre::Sale) {
            m_el.OcultarEtiqueta();
            m_el.MostrarManijas(c);
            mover(c, DentroDeHoja(p - m_desvio, hoja(), kBorde));
            lineasGuia(c);
            return;
        }
        m_el.OcultarManijas(c);
        mover(c, p - m_desvio);
        m_el.EtiquetaArrastre(m_doc.estado(), p, hoja(), m_idioma);
        lineasGuia(c);
        return;
    }
    case Arrastre::Banda:
        // normalized keeps the band valid when it is dragged up or left of its origin.
        m_caja = QRectF(m_origen, p).normalized();
        return;
    case Arrastre::Grupo:
        arrastrarGrupo(p, estado == EstadoArrastre::Sale);
        return;
    case Arrastre::Ninguno:
        return;
    }
}

void SeleccionHoja::arrastrarGrupo(QPointF p, bool saliendo) {
    // The pointer is held so that the group's outline stays on the sheet.
    const QPointF puntero = PunteroDentro(p, m_limites);
    // d is this event's move of the source corner. Each box is placed from its starting corner
    // plus the total travel, so rounding does not build up from one event to the next.
    const QPointF d = (puntero - m_desvio) - m_fuente;
    m_fuente += d;
    m_caja.translate(d);
    const QPointF recorrido = m_fuente - m_fuenteInicial;
    QList<PosicionCuadro> posiciones;
    // With zero travel, a box held at the edge yields no place and is not moved.
    for (const auto& [s, esquina] : m_inicioGrupo)
        if (const auto nueva = posicion(s, esquina + recorrido))
            posiciones.append(*nueva);
    // All the places go to the job in a single call.
    m_doc.fijarPosiciones(posiciones);
    // The pictures stay hidden until the pointer leaves the sheet; then they are shown at their
    // new places and the outline is hidden.
    for (qint16 s : m_doc.Seleccion())
        m_el.Mostrar(s, saliendo);
    const int actual = m_doc.CuadroActual();
    m_el.MostrarLineas(actual, m_doc.Cuadros()[actual].LineasGuia && saliendo);
    m_el.EtiquetaArrastre(m_doc.estado(), puntero, hoja(), m_idioma);
    m_cajaVisible = !saliendo;
    if (saliendo)
        m_el.OcultarEtiqueta();
}

// Shows the group again with its handles and guide lines once a group drag ends.
void SeleccionHoja::terminarGrupo() {
    m_cajaVisible = false;
    for (qint16 s : m_doc.Seleccion()) {
        m_el.Mostrar(s, true);
        m_el.MostrarManijas(s);
        lineasGuia(s);
    }
    m_el.OcultarEtiqueta();
}

void SeleccionHoja::Soltar(QPointF p, DondeSuelta donde) {
    // The whole drag is one step, ended with it.
    const auto fin = qScopeGuard([this] { m_paso.reset(); });
    // The mode is cleared before the release is handled, so a later Arrastrar does nothing.
    const Arrastre a = m_arrastre;
    m_arrastre = Arrastre::Ninguno;
    switch (a) {
    case Arrastre::Cuadro: {
        const int c = m_doc.CuadroActual();
        // Off the sheet the box lands where the pointer left it, kept inside.
        mover(c, DentroDeHoja(p - m_desvio, hoja(), kBorde));
        m_el.MostrarManijas(c);
        m_el.OcultarEtiqueta();
        lineasGuia(c);
        // The dropped box takes the focus, which sets the single-box tools.
        Foco(c, true);
        return;
    }
    case Arrastre::Banda: {
        m_cajaVisible = false;
        const bool grupo = SeleccionarEnRectangulo(m_caja);
        m_doc.fijarModoGrupo(grupo);
        // The tools change only for a release on the sheet; from the ruler or from outside, only
        // the selection and group mode are set.
        if (donde == DondeSuelta::Hoja) {
            if (grupo)
                HabilitarHerramientasGrupo();
            else
                DeshabilitarHerramientasCuadro();
        }
        m_el.OcultarEtiqueta();
        return;
    }
    case Arrastre::Grupo:
        terminarGrupo();
        return;
    case Arrastre::Ninguno:
        return;
    }
}

// Only arrow keys, or any key with Shift or Ctrl held, reach the box; a key that gives no nudge
// still updates the label, guide lines and handles.
void SeleccionHoja::Tecla(int i, int tecla, bool mayusculas, bool ctrl) {
    const bool flecha = tecla >= Qt::Key_Left && tecla <= Qt::Key_Down;
    if (!flecha && !mayusculas && !ctrl)
        return;
    m_doc.fijarCuadroActual(i);
    const QPointF d = Empujon(tecla, mayusculas, ctrl);
    if (!d.isNull()) {
        // Only a real move counts as a change: holding Ctrl to see the label
        // changes nothing. A run of nudges of one box is one step, and moves
        // on from where the last one left the box, to the fraction of a twip.
        Documento::Paso paso(m_doc, QStringLiteral("mover %n"), Documento::kFusionEmpujar);
        const Cuadro& c = m_doc.Cuadros()[i];
        const bool sigue =
            m_empujon && m_empujon->cuadro == i && m_empujon->modelo == QPoint(c.PosX, c.PosY);
        const QPointF desde = sigue ? m_empujon->esquina : m_el.elementos().at(i).rect.topLeft();
        const QPointF esquina = DentroDeHoja(desde + d, hoja(), kBorde);
        mover(i, esquina);
        // c is read after the move, so this stores the place that this nudge gave.
        m_empujon = Empujado{i, esquina, QPoint(c.PosX, c.PosY)};
    }
    m_el.PosicionLbl(m_doc.estado(), hoja(), m_idioma);
    lineasGuia(i);
    m_el.MostrarManijas(i);
}

// Hides the label that a nudge or held Ctrl showed.
void SeleccionHoja::SoltarTecla() {
    m_el.OcultarEtiqueta();
}
