/*
 * Records every drawing call in `llamadas`, stamped with the colour and font current at that
 * moment. It keeps a pen position that text and blank lines move down by one cell height. A
 * document opens on the first recorded call and counts pages from 1, with each nuevaPagina adding
 * one. terminarDocumento adds those pages to the finished total, while abortarDocumento drops
 * them. Orientation changes swap the width and height of the geometry.
 */
#include "ImpresoraGrabadora.h"

#include "core/fallas/Falla.h"

// US Letter at 600 dpi: 8.5 × 600 = 5100 by 11 × 600 = 6600 dots, with the printable area equal to
// the page and zero offsets.
ImpresoraGrabadora::ImpresoraGrabadora(const QString& nombre) : m_nombre(nombre) {
    geo.puntosPorPulgadaX = geo.puntosPorPulgadaY = 600;
    geo.anchoFisico = geo.anchoImprimible = 8.5 * 600;
    geo.altoFisico = geo.altoImprimible = 11 * 600;
}

void ImpresoraGrabadora::fijarOrientacion(Orientacion o) {
    // The axes swap only on a real change, so setting the same orientation twice does not flip
    // them back.
    if (o != orient) {
        std::swap(geo.anchoFisico, geo.altoFisico);
        std::swap(geo.anchoImprimible, geo.altoImprimible);
        std::swap(geo.desplazamientoX, geo.desplazamientoY);
    }
    orient = o;
}

QList<LlamadaImpresora> ImpresoraGrabadora::de(const QString& operacion) const {
    QList<LlamadaImpresora> r;
    for (const auto& l : llamadas)
        if (l.operacion == operacion)
            r.append(l);
    return r;
}

int ImpresoraGrabadora::paginas() const {
    return m_paginasTerminadas;
}

void ImpresoraGrabadora::grabar(LlamadaImpresora l) {
    // The first call of a document opens it with one page, so a document with no nuevaPagina
    // counts 1 page; a leading nuevaPagina is itself that first call and makes 2.
    if (!m_abierto) {
        m_abierto = true;
        m_paginasDocumento = 1;
    }
    l.color = m_color;
    l.fuente = m_fuente;
    // The hook runs before the call is appended, so if it throws, the call is not recorded but the
    // document stays open.
    if (alImprimir)
        alImprimir(l);
    llamadas.append(l);
}

void ImpresoraGrabadora::fijarPosicion(double x, double y) {
    m_x = x;
    m_y = y;
}

void ImpresoraGrabadora::imprimirTexto(const QString& texto) {
    grabar({QStringLiteral("texto"), texto, m_x, m_y});
    // The next text starts at the left edge one cell lower: at 10 pt that is 230 twips.
    m_x = 0;
    m_y += altoCelda();
}

void ImpresoraGrabadora::imprimirLineaVacia() {
    grabar({QStringLiteral("vacia"), {}, m_x, m_y});
    m_x = 0;
    m_y += altoCelda();
}

void ImpresoraGrabadora::imprimirTextoRotado(const QString& texto, int grados, double x, double y) {
    LlamadaImpresora l{QStringLiteral("rotado"), texto, x, y};
    l.grados = grados;
    grabar(l);
}

void ImpresoraGrabadora::dibujarLinea(double x1, double y1, double x2, double y2) {
    grabar({QStringLiteral("linea"), {}, x1, y1, x2, y2});
}

void ImpresoraGrabadora::rellenarRectangulos(const std::vector<QRectF>& r, int grados, double x,
                                             double y) {
    LlamadaImpresora l{QStringLiteral("rectangulos"), {}, x, y};
    l.grados = grados;
    l.rectangulos = r;
    grabar(l);
}

double ImpresoraGrabadora::anchoTexto(const QString& texto) const {
    // "123" at 10 pt measures 3 × 10 × 10 = 300 twips.
    return texto.size() * m_fuente.puntos * 10.0; // half an em per character
}

double ImpresoraGrabadora::altoCelda() const {
    return m_fuente.puntos * 23.0; // 1.15 em, twips
}

void ImpresoraGrabadora::nuevaPagina() {
    grabar({QStringLiteral("pagina")});
    ++m_paginasDocumento;
}

void ImpresoraGrabadora::terminarDocumento() {
    if (!m_abierto)
        return;
    // The throw comes before "fin" is appended and before the document is closed, so it stays open
    // and its pages are not counted.
    if (fallarAlTerminar)
        throw Falla{CodigoFalla::DispositivoNoDisponible,
                    QStringLiteral("La impresora no responde")};
    // "fin" and "abortar" bypass grabar, so they carry default colour and font and never reach
    // alImprimir.
    llamadas.append({QStringLiteral("fin")});
    m_paginasTerminadas += m_paginasDocumento;
    m_abierto = false;
}

void ImpresoraGrabadora::abortarDocumento() {
    if (!m_abierto)
        return;
    llamadas.append({QStringLiteral("abortar")});
    m_abierto = false;
}
