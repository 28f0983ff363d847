/*
 * Computes the main window's caption and status-bar panel texts as pure functions of snapshot
 * structs, and keeps EstadoVentana's cached copies current. The constructor wires the document,
 * view state, preferences, recent list and lifecycle signals either to RecalcularTitulo or,
 * through Seguir, to Recalcular for just the panels each signal affects, then fills every cache
 * once. Each recalculation builds a fresh SituacionTitulo or SituacionPaneles from the models,
 * runs the pure function, and signals only when the result differs, except for the sheet panel.
 */
#include "EstadoVentana.h"

#include "core/editor/EditorHoja.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/programa/CicloTrabajo.h"
#include "core/programa/TrabajosRecientes.h"
#include "core/puertos/Ajustes.h"
#include "core/puertos/Impresora.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Hoja.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/Valores.h"

#include <QFileInfo>

namespace {
// The name the caption gives the job: its file's, told apart from another of
// the recent jobs by its folder; empty for a bare name.
QString NombreEnTitulo(const SituacionTitulo& s) {
    // A job with no path yet shows the name the lifecycle offers it under.
    if (s.ruta.isEmpty())
        return s.nombreNuevo;
    // A path with neither separator is a bare name; the empty result sends TituloVentana to its
    // captions without a name.
    if (!s.ruta.contains(u'\\') && !s.ruta.contains(u'/'))
        return {};
    const QString distinguido = TrabajosRecientes::NombreDistinguido(s.ruta, s.recientes);
    // The distinguished form differs from the plain file name only when the recent list needs the
    // folder to tell this job from another of the same name.
    if (distinguido != QFileInfo(s.ruta).fileName())
        return distinguido;
    // Otherwise the text after the last separator of either kind, so mixed separators still work:
    // "C:/a\b.zulx" has '\' at 4 and '/' at 2, so mid(5) gives "b.zulx".
    const qsizetype i = std::max(s.ruta.lastIndexOf(u'\\'), s.ruta.lastIndexOf(u'/'));
    return s.ruta.mid(i + 1);
}

QString TextoImpresora(const SituacionPaneles& s) {
    // A chosen printer wins; the default is filled in by situacionPaneles only when none is
    // chosen.
    const QString impresora = s.impresora.value_or(s.predeterminada);
    if (!impresora.isEmpty())
        return impresora;
    // With no name at all, the text tells an unset choice among installed printers from a machine
    // with none.
    return s.hayImpresoras ? QStringLiteral("No hay impresora elegida")
                           : QStringLiteral("No hay impresora");
}

QString TextoHojaTirada(const SituacionPaneles& s) {
    if (!s.abierto)
        return {};
    // Without a run order the panel is the shown sheet against the run's count, e.g. "Hoja 3 de
    // 12".
    if (!s.secuencia)
        return QStringLiteral("Hoja %1 de %2").arg(s.hojaMostrada).arg(s.hojasTirada);
    // The run's totals beside the sheet, short: the sets and books (the line
    // TotalesSecuencia gives them) and the sheets to feed per part.
    const SecuenciaHojas& q = *s.secuencia;
    // Formatted with a Spanish locale whatever the user's idioma.
    QString totales = QStringLiteral("%1 hojas por parte")
                          .arg(FormatoMiles(q.disposicion.hojas, QLocale(QLocale::Spanish)));
    // Only a stacked layout adds the second line of TotalesSecuencia; value(1) gives an empty
    // string when that list is shorter.
    if (q.disposicion.apilada)
        totales.prepend(TotalesSecuencia(q).value(1) + QStringLiteral(" · "));
    // The 1-based shown sheet is passed as a 0-based index.
    return TextoHojaImpresa(q, s.hojaMostrada - 1) + QStringLiteral(" — ") + totales;
}
} // namespace

QString TituloVentana(const SituacionTitulo& s) {
    // A closed job never shows a name, even while a path remains.
    const QString nombre = s.abierto ? NombreEnTitulo(s) : QString();
    if (!nombre.isEmpty())
        return kNombreProducto + QStringLiteral(" [") + nombre + u']';
    return s.arranque ? kTituloAplicacion : kNombreProducto;
}

QString TextoPanel(Panel panel, const SituacionPaneles& s) {
    switch (panel) {
    case Panel::Posicion:
        return s.abierto ? s.posicion : QString();
    case Panel::Hoja:
        return TextoHoja(s.hoja, s.idioma);
    case Panel::Impresora:
        return TextoImpresora(s);
    case Panel::HojaTirada:
        return TextoHojaTirada(s);
    }
    // Reached only by a value outside the enumeration.
    return {};
}

EstadoVentana::EstadoVentana(const Documento& documento, const Preferencias& preferencias,
                             const TrabajosRecientes& recientes, CatalogoImpresoras& impresoras,
                             const EditorHoja& editor, const CicloTrabajo& ciclo, QObject* padre)
    : QObject(padre), m_doc(documento), m_pref(preferencias), m_recientes(recientes),
      m_impresoras(impresoras), m_editor(editor), m_ciclo(ciclo) {
    // One lambda serves the four signals the caption depends on.
    const auto titulo = [this] { RecalcularTitulo(); };
    connect(&m_doc, &Documento::abiertoCambiado, this, titulo);
    connect(&m_doc, &Documento::rutaCambiada, this, titulo);
    connect(&m_recientes, &TrabajosRecientes::cambiada, this, titulo);
    connect(&m_ciclo, &CicloTrabajo::nombreCambiado, this, titulo);
    const EstadoVista* vista = &m_editor.estadoVista();
    // Opening or closing changes both panels that go blank with no job.
    Seguir(&m_doc, &Documento::abiertoCambiado, {Panel::Posicion, Panel::HojaTirada});
    Seguir(vista, &EstadoVista::posicionCambiada, {Panel::Posicion});
    Seguir(&m_doc, &Documento::hojaCambiada, {Panel::Hoja});
    Seguir(&m_pref, &Preferencias::impresoraCambiada, {Panel::Impresora});
    // The run's order may change with its books or its table, its length not.
    Seguir(vista, &EstadoVista::hojaCambiada, {Panel::HojaTirada});
    Seguir(&m_doc, &Documento::talonarioCambiado, {Panel::HojaTirada});
    Seguir(&m_doc, &Documento::tablaCambiada, {Panel::HojaTirada});
    // Signals emitted here reach no one, as nothing can connect before construction ends; the
    // window reads titulo() and panel() for the starting texts.
    RecalcularTitulo();
    for (Panel p : kPaneles)
        Recalcular(p);
}

template <typename Emisor, typename Senal>
void EstadoVentana::Seguir(const Emisor* emisor, Senal senal,
                           std::initializer_list<Panel> paneles) {
    // The list is copied into a captured vector because an initializer_list's array does not
    // outlive this call.
    connect(emisor, senal, this, [this, lista = std::vector<Panel>(paneles)] {
        for (Panel p : lista)
            Recalcular(p);
    });
}

bool EstadoVentana::hojaVertical() const {
    return m_doc.Trabajo().HOrienta;
}

SituacionTitulo EstadoVentana::situacionTitulo() const {
    return {m_doc.abierto(), m_doc.RutaTrabajo(), m_ciclo.nombreNuevo(), m_recientes.lista(),
            m_ciclo.arranque()};
}

SituacionPaneles EstadoVentana::situacionPaneles(Panel p) const {
    SituacionPaneles s;
    s.abierto = m_doc.abierto();
    s.posicion = m_editor.estadoVista().posicion();
    s.hoja = m_doc.Trabajo();
    s.idioma = m_pref.idioma();
    // Only the printer panel asks the catalogue, and only when no printer is chosen.
    if (p == Panel::Impresora) {
        s.impresora = m_pref.impresora();
        if (!s.impresora) {
            s.predeterminada = m_impresoras.predeterminada();
            s.hayImpresoras = !m_impresoras.impresoras().isEmpty();
        }
    }
    s.hojaMostrada = m_editor.hojaMostrada();
    s.hojasTirada = m_editor.hojasTirada();
    // Null unless the editor has a run order; the pointer is only read during the same
    // recalculation.
    s.secuencia = m_editor.elementos().secuencia();
    return s;
}

void EstadoVentana::RecalcularTitulo() {
    const QString t = TituloVentana(situacionTitulo());
    // An unchanged caption emits nothing, so the overlapping triggers cost no repaint.
    if (m_titulo == t)
        return;
    m_titulo = t;
    emit tituloCambiado(t);
}

void EstadoVentana::Recalcular(Panel p) {
    // Panel values index the array in declaration order, as kPaneles lists them; at() throws on
    // anything outside.
    QString& actual = m_paneles.at(static_cast<size_t>(p));
    const QString texto = TextoPanel(p, situacionPaneles(p));
    // Equal text skips the signal for every panel but Hoja.
    if (actual == texto && p != Panel::Hoja)
        return;
    actual = texto;
    emit panelCambiado(p); // the sheet's picture may turn with the same text
}

#include "moc_EstadoVentana.cpp"
