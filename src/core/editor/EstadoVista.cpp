/*
 * Holds the editor's view state around the open job. The zoom is read from and written to the
 * document's job, while the sheet shown, the view aids and the pointer text live here. Each setter
 * compares first and emits its signal only on a real change, so views repaint once per change.
 * Zoom entries go through CambiarZoom, whose message is shown before any zoom it returns is
 * applied.
 */
#include "EstadoVista.h"

#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Valores.h"

#include <iterator>

EstadoVista::EstadoVista(Documento& documento, Mensajes& mensajes, const QLocale& idioma,
                         QObject* padre)
    : QObject(padre), m_doc(documento), m_mensajes(mensajes), m_idioma(idioma) {
    // The document's own zoom signal is relayed, so listeners hear of every zoom change, whichever
    // way the job's zoom was set.
    connect(&m_doc, &Documento::zoomCambiado, this, &EstadoVista::zoomCambiado);
}

QList<int> EstadoVista::EntradasZoom() {
    QList<int> entradas;
    // 10, 15, ..., 200: 39 entries.
    for (int z = 10; z <= 200; z += 5)
        entradas.append(z);
    return entradas;
}

QList<int> EstadoVista::PasosZoom() {
    return {10, 25, 50, 75, 100, 125, 150, 175, 200};
}

float EstadoVista::zoom() const {
    return m_doc.Trabajo().Zoom;
}

QString EstadoVista::textoZoom() const {
    return FormatoGeneral(static_cast<double>(zoom()) * 100, m_idioma);
}

bool EstadoVista::IntroducirZoom(const QString& texto, OrigenZoom origen) {
    if (!m_doc.abierto())
        return false;
    // A typed value out of range yields both a message and a 50 % zoom, so the message is shown
    // and the zoom still taken.
    const EntradaZoom e = ::CambiarZoom(texto, origen);
    if (!e.mensaje.isEmpty())
        m_mensajes.mostrar(e.mensaje, QStringLiteral("Error"),
                           e.exclamacion ? Icono::Exclamacion : Icono::Ninguno, Botones::Aceptar);
    if (!e.zoom)
        return false;
    m_doc.fijarZoom(*e.zoom);
    // PasoZoom enters its step as a list entry, so a step also emits zoomElegido.
    if (origen == OrigenZoom::Lista)
        emit zoomElegido();
    return true;
}

void EstadoVista::PasoZoom(int sentido) {
    const QList<int> pasos = PasosZoom();
    const double actual = static_cast<double>(zoom()) * 100;
    std::optional<int> destino;
    if (sentido > 0) {
        // The 0.5 margin treats a zoom within half a per cent of a step as on it: at 100 % this
        // gives 125, and at 49.7 % it gives 75, not 50.
        for (int z : pasos)
            if (z > actual + 0.5) {
                destino = z;
                break;
            }
    } else {
        // Out walks down from the top: at 100 % it gives 75. At 10 % or below, as at 200 % or
        // above going in, no step is found and nothing changes.
        for (auto it = pasos.crbegin(); it != pasos.crend(); ++it)
            if (*it < actual - 0.5) {
                destino = *it;
                break;
            }
    }
    if (destino)
        IntroducirZoom(QString::number(*destino), OrigenZoom::Lista);
}

void EstadoVista::fijarHoja(qint32 hoja, qint32 hojas) {
    if (m_hoja == hoja && m_hojas == hojas)
        return;
    m_hoja = hoja;
    m_hojas = hojas;
    emit hojaCambiada();
}

void EstadoVista::fijarAyudas(const VistaEditor& v) {
    if (m_ayudas == v)
        return;
    m_ayudas = v;
    emit ayudasCambiadas();
}

void EstadoVista::fijarPosicion(const QString& texto) {
    if (m_posicion == texto)
        return;
    m_posicion = texto;
    emit posicionCambiada();
}

#include "moc_EstadoVista.cpp"
