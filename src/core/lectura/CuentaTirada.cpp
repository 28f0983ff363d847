/*
 * Turns a batch of already-read pages into the run's account and its two reports. ContarTirada
 * walks the pages once in scan order. It sorts each page into foreign, unreadable or found at a
 * place, counts sightings per place to find doubled, missing and out-of-order sheets, and collects
 * verified sheets, verified numbers and every box that did not read as printed. LineasCuenta
 * renders the account as operator lines. CsvCuenta reads the pages again on its own and lists
 * every box.
 */
#include "CuentaTirada.h"

#include "EsperadoTirada.h"

#include <QSet>
#include <algorithm>

namespace {
// Every box as printed (a box that printed nothing read as blank).
bool TodoCorrecto(const PaginaLeida& p) {
    // A page with no checked boxes is never verified, since all_of is true on an empty list.
    return !p.casillas.empty() &&
           std::all_of(p.casillas.begin(), p.casillas.end(),
                       [](const Comprobacion& c) { return c.veredicto == Veredicto::Correcto; });
}

QList<qint64> Ordenados(const QSet<qint64>& s) {
    QList<qint64> l(s.begin(), s.end());
    std::sort(l.begin(), l.end());
    return l;
}

// The boxes of page `i` that did not read as printed, and the numbers that did.
void Casillas(const TiradaEsperada& t, const PaginaLeida& p, int i, CuentaTirada& c,
              QSet<qint64>& numeros) {
    // The caller passes only pages whose place lies in the range, so hoja returns a sheet. The
    // double bound on k keeps it within both the page's reads and the sheet's boxes.
    const std::optional<HojaEsperada> h = t.hoja(*p.lugar);
    for (size_t k = 0; k < p.casillas.size() && k < h->casillas.size(); ++k) {
        const CasillaEsperada& e = h->casillas[k];
        const Comprobacion& leida = p.casillas[k];
        // A correct box that printed nothing has no number, so it proves nothing and is not a
        // discrepancy either.
        if (leida.veredicto == Veredicto::Correcto && e.numero)
            numeros.insert(*e.numero);
        else if (leida.veredicto != Veredicto::Correcto)
            c.discrepancias.push_back({i, *p.lugar, t.lugares()[k].slot,
                                       t.lugares()[k].codigo ? e.codigo : e.texto, leida});
    }
}
} // namespace

CuentaTirada ContarTirada(const TiradaEsperada& t, const std::vector<PaginaLeida>& paginas) {
    CuentaTirada c;
    // Clamped so an empty range (hasta below desde) counts 0 sheets.
    c.hojas = std::max<qint64>(0, t.hasta() - t.desde() + 1);
    QHash<qint64, int> vistas;
    QSet<qint64> verificadas, numeros;
    // Places start at 0, so the first page is never out of order.
    qint64 anterior = -1;
    for (int i = 0; i < static_cast<int>(paginas.size()); ++i) {
        const PaginaLeida& p = paginas[static_cast<size_t>(i)];
        if (p.ajena) {
            c.ajenas.append(i);
            continue;
        }
        if (!p.lugar || !t.contiene(*p.lugar)) {
            c.ilegibles.append(i);
            continue;
        }
        const int veces = ++vistas[*p.lugar];
        // Only the second sighting appends, so a place seen three times is listed once.
        if (veces == 2)
            c.repetidas.append(*p.lugar);
        // A second copy is a double, whatever it came after.
        if (*p.lugar < anterior && veces == 1)
            c.fueraDeOrden.append(i);
        // This is a running maximum, not the last place. With places 0, 5, 1, 2 in scan order, the
        // pages holding 1 and 2 are both out of order, since anterior stays 5.
        anterior = std::max(anterior, *p.lugar);
        if (TodoCorrecto(p))
            verificadas.insert(*p.lugar);
        // Copies go through here too, so a double's mismatches are reported and its numbers merge
        // into the set.
        Casillas(t, p, i, c, numeros);
    }
    for (qint64 lugar = t.desde(); lugar <= t.hasta(); ++lugar)
        if (!vistas.contains(lugar))
            c.faltan.append(lugar);
    std::sort(c.repetidas.begin(), c.repetidas.end());
    c.hojasVerificadas = Ordenados(verificadas);
    c.numerosVerificados = Ordenados(numeros);
    return c;
}

// Taken by copy so it can sort and drop duplicates. Example: {3, 1, 2, 7, 2} with mas 1 becomes 1,
// 2, 3, 7, runs 1-3 and 7, shown as "2-4, 8". An empty list gives an empty string.
QString Rangos(QList<qint64> valores, qint64 mas) {
    std::sort(valores.begin(), valores.end());
    valores.erase(std::unique(valores.begin(), valores.end()), valores.end());
    QStringList partes;
    for (qsizetype i = 0; i < valores.size();) {
        qsizetype j = i;
        while (j + 1 < valores.size() && valores[j + 1] == valores[j] + 1)
            ++j;
        partes.append(j == i ? QString::number(valores[i] + mas)
                             : QStringLiteral("%1-%2").arg(valores[i] + mas).arg(valores[j] + mas));
        i = j + 1;
    }
    return partes.join(QStringLiteral(", "));
}

namespace {
// An empty list reads as "ninguna." rather than a count of 0 with empty parentheses.
QString Linea(const QString& titulo, qsizetype n, const QString& rangos) {
    return n == 0 ? QStringLiteral("%1: ninguna.").arg(titulo)
                  : QStringLiteral("%1: %2 (%3).").arg(titulo).arg(n).arg(rangos);
}

QList<qint64> Anchas(const QList<int>& l) {
    return QList<qint64>(l.begin(), l.end());
}

} // namespace

// Blank reads and blank expectations are spelled out in words. The last three values go through
// one multi-argument arg call, which fills them in a single pass, so a read holding a percent
// marker is not substituted again.
QString LineaDiscrepancia(const Discrepancia& d, const std::vector<PaginaLeida>& paginas) {
    const QString leido = d.leida.leido.trimmed().isEmpty()
                              ? QStringLiteral("nada legible")
                              : QStringLiteral("«%1»").arg(d.leida.leido.trimmed());
    const QString esperado =
        d.esperado.isEmpty() ? QStringLiteral("nada") : QStringLiteral("«%1»").arg(d.esperado);
    return QStringLiteral("Página %1 (%2), hoja %3, cuadro Nº %4: se esperaba %5, se leyó %6 "
                          "(%7).")
        .arg(d.pagina + 1)
        .arg(paginas[static_cast<size_t>(d.pagina)].nombre)
        .arg(d.lugar + 1)
        .arg(d.slot + 1)
        .arg(esperado, leido, NombreVeredicto(d.leida.veredicto));
}

QStringList LineasCuenta(const CuentaTirada& c, const TiradaEsperada&,
                         const std::vector<PaginaLeida>& paginas) {
    QStringList l;
    l << QStringLiteral("Páginas leídas: %1.").arg(paginas.size());
    l << QStringLiteral("Hojas verificadas: %1 de %2%3.")
             .arg(c.hojasVerificadas.size())
             .arg(c.hojas)
             .arg(c.hojasVerificadas.isEmpty()
                      ? QString()
                      : QStringLiteral(" (%1)").arg(Rangos(c.hojasVerificadas, 1)));
    // Numbers are printed values, so Rangos adds no offset; places and page indices are shown from
    // 1.
    l << QStringLiteral("Números verificados: %1%2.")
             .arg(c.numerosVerificados.size())
             .arg(c.numerosVerificados.isEmpty()
                      ? QString()
                      : QStringLiteral(" (%1)").arg(Rangos(c.numerosVerificados)));
    l << Linea(QStringLiteral("Hojas que faltan"), c.faltan.size(), Rangos(c.faltan, 1));
    l << Linea(QStringLiteral("Hojas repetidas"), c.repetidas.size(), Rangos(c.repetidas, 1));
    l << Linea(QStringLiteral("Páginas fuera de orden"), c.fueraDeOrden.size(),
               Rangos(Anchas(c.fueraDeOrden), 1));
    l << Linea(QStringLiteral("Páginas ilegibles"), c.ilegibles.size(),
               Rangos(Anchas(c.ilegibles), 1));
    l << Linea(QStringLiteral("Páginas que no son de esta tirada"), c.ajenas.size(),
               Rangos(Anchas(c.ajenas), 1));
    // Only unreadable pages that carry an error text get a line of their own.
    for (int i : c.ilegibles)
        if (const QString& e = paginas[static_cast<size_t>(i)].error; !e.isEmpty())
            l << QStringLiteral("Página %1: %2").arg(i + 1).arg(e);
    for (const Discrepancia& d : c.discrepancias)
        l << LineaDiscrepancia(d, paginas);
    return l;
}

namespace {
// Quotes a field holding the separator, a quote or a line break, doubling inner quotes: a"b;c
// becomes "a""b;c".
QString CampoCsv(QString s) {
    if (s.contains(u';') || s.contains(u'"') || s.contains(u'\n')) {
        s.replace(u'"', QStringLiteral("\"\""));
        return u'"' + s + u'"';
    }
    return s;
}
} // namespace

QString CsvCuenta(const TiradaEsperada& t, const std::vector<PaginaLeida>& paginas) {
    QString csv = QStringLiteral("pagina;archivo;hoja;cuadro;esperado;leido;resultado\n");
    for (size_t i = 0; i < paginas.size(); ++i) {
        const PaginaLeida& p = paginas[i];
        // There is no sheet both when no place was found and when hoja refuses a place outside the
        // range.
        const std::optional<HojaEsperada> h = p.lugar ? t.hoja(*p.lugar) : std::nullopt;
        const QString inicio = QStringLiteral("%1;%2;").arg(i + 1).arg(CampoCsv(p.nombre));
        if (!h) {
            const QString motivo =
                p.ajena ? QStringLiteral("no es de esta tirada") : QStringLiteral("ilegible");
            // Hoja, cuadro and esperado stay empty, the error takes the leido column and the
            // motive the resultado column, keeping seven fields.
            csv += inicio + QStringLiteral(";;;%1;%2\n").arg(CampoCsv(p.error), motivo);
            continue;
        }
        // Box k pairs with the run's k-th LugarCasilla, the order hoja builds casillas in.
        for (size_t k = 0; k < p.casillas.size() && k < h->casillas.size(); ++k) {
            const LugarCasilla& l = t.lugares()[k];
            const CasillaEsperada& e = h->casillas[k];
            // Sheets and boxes are written from 1; the verdict is a plain word needing no quoting.
            csv += inicio + QStringLiteral("%1;%2;%3;%4;%5\n")
                                .arg(*p.lugar + 1)
                                .arg(l.slot + 1)
                                .arg(CampoCsv(l.codigo ? e.codigo : e.texto),
                                     CampoCsv(p.casillas[k].leido.trimmed()),
                                     NombreVeredicto(p.casillas[k].veredicto));
        }
    }
    return csv;
}
