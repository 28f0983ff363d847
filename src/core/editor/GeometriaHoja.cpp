/*
 * Stateless helpers for the sheet's geometry: reading a zoom entry, laying ruler ticks, formatting
 * the pointer's position and sizing the tip label. Each takes the zoom as a factor, 1.0 being 100
 * %.
 */
#include "GeometriaHoja.h"

#include "core/editor/Vista.h"
#include "core/trabajo/Unidades.h"
#include "core/trabajo/Valores.h"

#include <algorithm>
#include <climits>
#include <cmath>

// A list entry takes any positive number as is; a typed one must lie in 5..1000 or falls back to
// 50 with a message. For example, typed "2000" gives a message, field "50" and zoom 0.5.
EntradaZoom CambiarZoom(const QString& texto, OrigenZoom origen) {
    EntradaZoom e;
    const auto v = LeerNumero(texto);
    if (origen == OrigenZoom::Lista) {
        if (!v || *v <= 0) {
            e.mensaje = QStringLiteral("El valor ingresado debe ser un número, mayor que cero");
            return e;
        }
        e.zoom = static_cast<float>(*v / 100);
        e.textoCampo = texto;
        return e;
    }
    e.textoCampo = texto;
    e.exclamacion = true;
    if (!v) {
        e.mensaje = QStringLiteral("El valor ingresado debe ser un número");
        e.textoCampo = QStringLiteral("50");
    } else if (*v < 5 || *v > 1000) {
        e.mensaje = QStringLiteral("El valor ingresado debe ser un número, mayor o igual que 5\r"
                                   "y menor o igual que 1000");
        e.textoCampo = QStringLiteral("50");
    }
    // Reading textoCampo again gives the typed value when accepted, or 50 after a refusal: typed
    // "150" gives 1.5.
    e.zoom = static_cast<float>(LeerNumero(e.textoCampo).value_or(50) / 100);
    return e;
}

QList<Marca> MarcasRegla(double inicio, double largo, float zoom, double desde, double hasta) {
    // A millimetre's pitch, unrounded: each tick is rounded at its own place,
    // so the ruler never drifts from the sheet however long it is.
    const double paso = kTwipsPorCm * static_cast<double>(zoom) / 10.0;
    if (!(paso > 0))
        return {};
    const double cm = kGrosorRegla - 283.5;
    const double medio = kGrosorRegla - 189;
    const double mm = kGrosorRegla - 141.75;
    // The product is compared in float, so exactly 100 % shows no millimetre ticks, only
    // centimetre and half-centimetre ones.
    const bool milimetros = static_cast<float>(zoom * 100.0f) > 100.0f;
    const double x0 = std::ceil(inicio);
    // Clamped to INT_MAX because each tick's position is cast to int.
    const double fin = std::min({largo, hasta, static_cast<double>(INT_MAX)});
    QList<Marca> marcas;
    if (fin < x0)
        return marcas;
    // Tick n stands at x0 + n x paso.
    const qint64 primera = std::max<qint64>(0, static_cast<qint64>(std::ceil((desde - x0) / paso)));
    const qint64 ultima = static_cast<qint64>(std::floor((fin - x0) / paso));
    for (qint64 n = primera; n <= ultima; ++n) {
        Marca m;
        m.posicion = static_cast<int>(RedondearPar(x0 + static_cast<double>(n) * paso));
        // Every tenth tick is a centimetre, labelled with its count; every fifth a half; the rest
        // appear only above 100 % and are otherwise skipped.
        if (n % 10 == 0) {
            m.desde = cm;
            m.numero = QString::number(n / 10);
        } else if (n % 5 == 0) {
            m.desde = medio;
        } else if (milimetros) {
            m.desde = mm;
        } else {
            continue;
        }
        marcas.append(m);
    }
    return marcas;
}

QString TextoPosicion(double x, double y, float zoom, const QLocale& idioma) {
    // Screen twips are taken back to model twips through the zoom, then to centimetres with two
    // decimals in the locale's format.
    const Vista vista(zoom);
    return QStringLiteral("X=%1 Y=%2 Cms")
        .arg(FormatoFijo(CmDeTwips(vista.enModelo(x)), idioma, 2),
             FormatoFijo(CmDeTwips(vista.enModelo(y)), idioma, 2));
}

double TamanoEtiqueta(int tamTip, float zoom) {
    const double t = tamTip * zoom;
    // The size follows the zoom but is capped at 14: a tip size of 10 gives 20, capped to 14, at
    // zoom 2, and 5 at 0.5.
    return t <= 14 ? t : 14;
}
