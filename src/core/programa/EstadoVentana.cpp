#include "EstadoVentana.h"

#include "core/puertos/Ajustes.h"
#include "core/puertos/Impresora.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Hoja.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/TablaPapeles.h"

EstadoVentana::EstadoVentana(Documento& documento, Preferencias& preferencias,
                             CatalogoImpresoras& impresoras, QObject* padre)
    : QObject(padre), m_doc(documento), m_pref(preferencias), m_impresoras(impresoras) {
    // The status bar follows the job's sheet and the program's printer.
    connect(&m_doc, &Documento::hojaCambiada, this, [this] {
        if (!m_doc.Trabajo().HName.isEmpty())
            MostrarPanelHoja();
    });
    connect(&m_pref, &Preferencias::impresoraCambiada, this, &EstadoVentana::MostrarImpresora);
}

void EstadoVentana::Construir() {
    fijarTitulo(kTituloAplicacion);
    LeerHoja();
    MostrarHoja();
    MostrarImpresora();
}

void EstadoVentana::MostrarImpresora() {
    const QString impresora = m_pref.impresora().value_or(m_impresoras.predeterminada());
    fijarPanel(3, !impresora.isEmpty() ? impresora
                  : m_impresoras.impresoras().isEmpty()
                      ? QStringLiteral("No hay impresora")
                      : QStringLiteral("No hay impresora elegida"));
}

void EstadoVentana::fijarTitulo(const QString& t) {
    if (m_titulo == t)
        return;
    m_titulo = t;
    emit tituloCambiado(t);
}

void EstadoVentana::fijarPanel(int n, const QString& texto) {
    m_paneles.at(n - 1) = texto;
    emit panelCambiado(n);
}

void EstadoVentana::LeerHoja() {
    m_doc.fijarHoja(m_pref.conHojaGuardada(m_doc.Trabajo()));
}

void EstadoVentana::PapelPorDefecto() {
    ::Trabajo h = m_doc.Trabajo();
    FijarCarta(h);
    m_doc.fijarHoja(h);
    m_pref.guardarHoja(h);
}

void EstadoVentana::MostrarHoja() {
    if (m_doc.Trabajo().HName.isEmpty())
        PapelPorDefecto();
    MostrarPanelHoja();
}

void EstadoVentana::MostrarPanelHoja() {
    m_vertical = m_doc.Trabajo().HOrienta;
    fijarPanel(2, TextoHoja(m_doc.Trabajo(), m_pref.idioma()));
}
