/*
 * Finds the places of a run that carry the numbers asked for, makes a copy of the run limited to
 * those places, and writes the operator's messages about them. BuscarReimpresion gathers the
 * places range by range and SecuenciaReimpresion turns them into a run. The two text functions
 * list numbers no sheet carries, or name the chosen sheets as they sit in the pile.
 */
#include "Reimpresion.h"

#include "core/trabajo/Valores.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

Reimpresion BuscarReimpresion(const SecuenciaHojas& s, const std::vector<Cuadro>& cuadros,
                              const QList<std::pair<qint64, qint64>>& tramos, bool tapas) {
    Reimpresion r;
    // Each range appends its places, and the numbers no sheet carries go into r.fuera; the
    // duplicates are removed only after every range is done.
    for (const auto& [desde, hasta] : tramos)
        r.lugares += HojasConNumeros(s, cuadros, desde, hasta, tapas, &r.fuera);
    // Ranges may overlap ("10-20, 15"): each sheet is printed once, in run order.
    std::sort(r.lugares.begin(), r.lugares.end());
    r.lugares.erase(std::unique(r.lugares.begin(), r.lugares.end()), r.lugares.end());
    return r;
}

std::shared_ptr<const SecuenciaHojas> SecuenciaReimpresion(const SecuenciaHojas& s,
                                                           const QList<qint64>& lugares) {
    // The copy keeps everything of s except its selection, so s itself is left unchanged.
    auto r = std::make_shared<SecuenciaHojas>(s);
    r->seleccion = std::make_shared<const QList<qint64>>(lugares);
    return r;
}

QString TextoNumerosFuera(const QList<qint64>& fuera) {
    QStringList n;
    // With twelve numbers left out, the first ten are listed and " ..." follows.
    for (const qint64 x : fuera.first(std::min<qsizetype>(fuera.size(), 10)))
        n.append(QString::number(x));
    return QStringLiteral("ninguna hoja de la tirada lleva %1%2")
        .arg(n.join(QStringLiteral(", ")), fuera.size() > 10 ? QStringLiteral(" ...") : QString());
}

QString TextoHojasReimpresion(const SecuenciaHojas& s, const QList<qint64>& lugares, int maximo) {
    const QLocale es(QLocale::Spanish);
    QStringList hojas;
    for (const qint64 l : lugares.first(std::min<qsizetype>(lugares.size(), maximo))) {
        const HojaImpresa h = s.en(l);
        const QString detalle = DetalleHoja(s, h);
        // A cover is named by its book; a sheet of the sets by its place in the pile.
        hojas.append(h.clase == ClaseHoja::Tapa ? detalle
                     : detalle.isEmpty()        ? FormatoMiles(h.hoja + 1, es)
                                                : FormatoMiles(h.hoja + 1, es) + u' ' + detalle);
    }
    if (lugares.size() > maximo)
        hojas.append(QStringLiteral("..."));
    // Only a single place takes the singular; larger counts use FormatoMiles with the Spanish
    // locale.
    const QString cuantas = lugares.size() == 1
                                ? QStringLiteral("1 hoja")
                                : QStringLiteral("%1 hojas").arg(FormatoMiles(lugares.size(), es));
    return cuantas + QStringLiteral(": ") + hojas.join(QStringLiteral(", "));
}
