/*
 * Keeps the open job's background picture. The picture is read through the optional image reader,
 * faded, and its path stored in the preferences under the job's path; a ".zulx" job is also marked
 * changed. Opening or closing a job reloads it from the preferences, while Elegir, Fijar,
 * DelTrabajo, Quitar and Guardado change it. Every change goes through Poner, which bumps version
 * and emits cambiado so views drop cached copies. A path whose file cannot be read may stay set
 * with a null image.
 */
#include "FondoHoja.h"

#include "core/puertos/DialogosArchivo.h"
#include "core/puertos/LectorImagenes.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/FormatoTrabajo.h"
#include "core/trabajo/Preferencias.h"

#include <QFileInfo>

namespace {
const QString kTitulo = QStringLiteral("Imagen de fondo");
}

FondoHoja::FondoHoja(Documento& documento, Preferencias& preferencias, Mensajes& mensajes,
                     DialogosArchivo& dialogos, const LectorImagenes* lector, QObject* padre)
    : QObject(padre), m_doc(documento), m_pref(preferencias), m_mensajes(mensajes),
      m_dialogos(dialogos), m_lector(lector) {
    connect(&m_doc, &Documento::abiertoCambiado, this, &FondoHoja::TrabajoAbierto);
}

QImage FondoHoja::Atenuar(const QImage& origen) {
    // Converting to RGB32 first lets each pixel be rewritten as one QRgb per scan line, whatever
    // the source format.
    QImage r = origen.convertToFormat(QImage::Format_RGB32);
    // 256 entries: c' = 255 - (255 - c) * kTinte, the same for every channel.
    uchar tabla[256];
    // With kTinte 0.3: 0 becomes 255 - lround(76.5) = 178, 128 becomes 255 - 38 = 217, and 255
    // stays 255.
    for (int c = 0; c < 256; ++c)
        tabla[c] = static_cast<uchar>(255 - std::lround((255 - c) * kTinte));
    for (int y = 0; y < r.height(); ++y) {
        auto* linea = reinterpret_cast<QRgb*>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x) {
            const QRgb p = linea[x];
            linea[x] = qRgb(tabla[qRed(p)], tabla[qGreen(p)], tabla[qBlue(p)]);
        }
    }
    return r;
}

void FondoHoja::TrabajoAbierto(bool abierto) {
    QString ruta;
    QImage imagen;
    // When the job closes, path and image stay empty, so Poner clears the picture.
    if (abierto) {
        ruta = m_pref.imagenFondo(m_doc.RutaTrabajo());
        // A failed read keeps the path named, unless Leer cleared the preference because the
        // operator chose to forget a too-large picture; then nothing stays named.
        if (!ruta.isEmpty() && !Leer(ruta, imagen, true) &&
            m_pref.imagenFondo(m_doc.RutaTrabajo()).isEmpty())
            ruta.clear(); // forgotten
    }
    Poner(ruta, imagen);
}

bool FondoHoja::Leer(const QString& ruta, QImage& imagen, bool guardada) {
    QString error;
    bool excedido = false;
    // Without a reader every read fails with a message and no picture is ever shown.
    if (m_lector)
        imagen = m_lector->leer(ruta, kMaxLado, &error, &excedido);
    else
        error = QStringLiteral("Este programa no puede leer imágenes.");
    if (imagen.isNull()) {
        const QString texto = QStringLiteral("No se puede mostrar la imagen de fondo:\r%1\rLa hoja "
                                             "se muestra en blanco.")
                                  .arg(error);
        // A picture too heavy to read will be as heavy at every open of the
        // job: the operator may forget it (a missing one may come back).
        if (guardada && excedido) {
            if (m_mensajes.mostrar(texto + QStringLiteral("\r¿Olvidar esta imagen para este "
                                                          "trabajo?"),
                                   kTitulo, Icono::Exclamacion, Botones::SiNo) == Respuesta::Si)
                m_pref.fijarImagenFondo(m_doc.RutaTrabajo(), {});
            return false;
        }
        m_mensajes.mostrar(texto, kTitulo, Icono::Exclamacion, Botones::Aceptar);
        return false;
    }
    // The faded copy replaces the read one, so m_imagen only ever holds faded pictures.
    imagen = Atenuar(imagen);
    return true;
}

void FondoHoja::Poner(const QString& ruta, const QImage& imagen) {
    // Images are not compared: any non-null image counts as a change even with the same path, and
    // only an unchanged path with both images null is skipped.
    if (ruta == m_ruta && imagen.isNull() && m_imagen.isNull())
        return;
    m_ruta = ruta;
    m_imagen = imagen;
    ++m_version;
    emit cambiado();
}

void FondoHoja::Elegir() {
    if (!m_doc.abierto())
        return;
    QString inicial = m_ruta;
    // The dialog starts at the current picture, else at the job's file, else, for an unsaved job,
    // at the preferences' starting folder.
    if (inicial.isEmpty())
        inicial = m_doc.RutaTrabajo().isEmpty() ? m_pref.carpetaInicial() : m_doc.RutaTrabajo();
    if (const auto ruta = m_dialogos.imagenFondo(inicial))
        Fijar(*ruta);
}

bool FondoHoja::Fijar(const QString& ruta) {
    if (!m_doc.abierto())
        return false;
    // The absolute path is what is shown and stored, so the setting does not depend on the working
    // folder.
    const QString completa = QFileInfo(ruta).absoluteFilePath();
    QImage imagen;
    // On a refused read nothing changes: the old picture, its path and the preference stay.
    if (!Leer(completa, imagen, false))
        return false;
    Poner(completa, imagen);
    m_pref.fijarImagenFondo(m_doc.RutaTrabajo(), completa);
    cambioDelTrabajo();
    return true;
}

void FondoHoja::DelTrabajo(const QString& ruta) {
    QImage imagen;
    // One that cannot be read stays named (it may come back), as a stored one.
    if (!ruta.isEmpty())
        Leer(ruta, imagen, false);
    Poner(ruta, imagen);
    // An unsaved job has no path to key the setting; the picture is held for the session and
    // stored by Guardado.
    if (!m_doc.RutaTrabajo().isEmpty())
        m_pref.fijarImagenFondo(m_doc.RutaTrabajo(), ruta);
}

void FondoHoja::cambioDelTrabajo() {
    // Only a ".zulx" job holds the picture in its file, so only such a job is marked changed; a
    // ".zul" job relies on the preference alone.
    if (FormatoDeNombre(m_doc.RutaTrabajo()) == FormatoTrabajo::Zulx)
        m_doc.marcarDistinto();
}

void FondoHoja::Quitar() {
    if (m_ruta.isEmpty())
        return;
    m_pref.fijarImagenFondo(m_doc.RutaTrabajo(), {});
    Poner({}, {});
    cambioDelTrabajo();
}

void FondoHoja::Guardado() {
    // An empty m_ruta is also written, which drops an entry another job of the same path left.
    if (m_doc.RutaTrabajo().isEmpty() || m_pref.imagenFondo(m_doc.RutaTrabajo()) == m_ruta)
        return;
    m_pref.fijarImagenFondo(m_doc.RutaTrabajo(), m_ruta);
}

#include "moc_FondoHoja.cpp"
