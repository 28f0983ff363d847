#include "CodigosTirada.h"

#include "core/codigos/DibujoCodigo.h"
#include "core/fallas/Falla.h"
#include "core/impresion/Tirada.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/puertos/Impresora.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Trabajo.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {
// The sheets (from 0) of `desde`..`hasta` (from 1) where box c's symbol
// changes shape: the ends, and where its number gains a digit or its sign.
QList<qint32> HojasDeCambio(const Cuadro& c, qint32 desde, qint32 hasta) {
    QSet<qint32> hojas{desde - 1, hasta - 1};
    const double paso = c.Inicio <= c.Fin ? c.Salto : -c.Salto;
    if (paso != 0) {
        double limite = 1;
        for (int m = 0; m <= 18; ++m, limite *= 10)
            for (const double v : {limite, -limite + 1, 0.0}) {
                const double k = std::ceil((v - c.Inicio) / paso);
                for (const double j : {k - 1, k})
                    if (j >= desde - 1 && j <= hasta - 1)
                        hojas.insert(static_cast<qint32>(j));
            }
    }
    QList<qint32> lista = hojas.values();
    std::sort(lista.begin(), lista.end());
    return lista;
}

// In a run of books a box prints the sets' numbers, which do not follow its
// own series place by place: the places (from 0, of `desde`..`hasta`) where
// its number first takes each count of digits and each sign, and the first
// and last place, found from the run's one rule.
QList<qint32> LugaresDeCambio(const std::vector<Cuadro>& cuadros, int slot, const SecuenciaHojas& s,
                              qint32 desde, qint32 hasta) {
    QSet<qint32> lugares{desde - 1, hasta - 1};
    QSet<int> vistas;
    for (qint32 k = desde - 1; k <= hasta - 1; ++k) {
        const auto v = NumeroEnHoja(cuadros, slot, s, s.en(k));
        if (!v)
            continue;
        const int clase = CuentaCifras(*v) * (*v < 0 ? -1 : 1);
        if (!vistas.contains(clase)) {
            vistas.insert(clase);
            lugares.insert(k);
        }
    }
    QList<qint32> lista = lugares.values();
    std::sort(lista.begin(), lista.end());
    return lista;
}

// Why box `slot` cannot print its symbol on sheet k of run t, or empty.
QString ErrorHoja(const std::vector<Cuadro>& cuadros, int slot, qint32 k, const ::Trabajo& hoja,
                  Impresora& imp, const Tirada& t, bool areaImprimible, const QRectF& area) {
    const Cuadro& c = cuadros[static_cast<size_t>(slot)];
    const QString texto = TextoDeTirada(cuadros, static_cast<size_t>(slot), t, k);
    if (texto.isEmpty())
        return {};
    const std::optional<qint64> valor =
        t.secuencia ? NumeroEnHoja(cuadros, slot, *t.secuencia, t.secuencia->en(k))
                    : NumeroCuadroHoja(c, k);
    const FiguraCodigo f = FigurarCodigo(c, texto, valor.value_or(0), [&](const QString& x) {
        return QSizeF(imp.anchoTexto(x), imp.altoCelda());
    });
    if (!f.error.isEmpty())
        return f.error;
    const QSizeF tamano =
        CalcularTextoRotado(c.Rotacion, f.tamano.width(), f.tamano.height()).tamano;
    const QRectF caja(QPointF(c.PosX, c.PosY), tamano);
    if (!QRectF(0, 0, hoja.HAncho, hoja.HAlto).contains(caja))
        return QStringLiteral("el código de barras queda fuera de la hoja (cortado no se lee)");
    if (areaImprimible && !area.contains(caja.translated(-t.ajusteX, -t.ajusteY)))
        return QStringLiteral("el código de barras queda fuera del área imprimible de %1 "
                              "(cortado no se lee)")
            .arg(imp.nombreDispositivo());
    return {};
}
} // namespace

QStringList CuadrosCodigoInvalidos(const std::vector<Cuadro>& cuadros, const ::Trabajo& hoja,
                                   Impresora& imp, const Tirada& t, bool areaImprimible) {
    QStringList errores;
    const auto hojas = HojasDeTirada(t, t.hojas ? *t.hojas : LongitudTirada(cuadros));
    if (!hojas)
        return errores;
    const GeometriaDispositivo g = imp.geometria();
    const QRectF area(0, 0, TwipsDeDispositivo(g.anchoImprimible, g.puntosPorPulgadaX),
                      TwipsDeDispositivo(g.altoImprimible, g.puntosPorPulgadaY));
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        if (!c.EnUso || !c.Codigo.activo())
            continue;
        const int n = static_cast<int>(i);
        if (const QString e = ErrorAjustesCodigo(c); !e.isEmpty()) {
            errores.append(MensajeCodigo(n, e));
            continue;
        }
        imp.fijarFuente(FuenteDeCuadro(c));
        const QList<qint32> lugares =
            t.secuencia ? LugaresDeCambio(cuadros, n, *t.secuencia, hojas->first, hojas->second)
                        : HojasDeCambio(c, hojas->first, hojas->second);
        for (const qint32 k : lugares) {
            QString e;
            try {
                e = ErrorHoja(cuadros, n, k, hoja, imp, t, areaImprimible, area);
            } catch (const Falla&) {
                break; // a number the run cannot make: the run reports it
            }
            if (!e.isEmpty()) {
                errores.append(MensajeCodigo(n, e));
                break;
            }
        }
    }
    return errores;
}
