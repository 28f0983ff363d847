// Two PDF files of the same drawing compared as poppler reads them: the
// same words on the same pages, each word's box within 0.05 mm of the
// other's, and the same text laid out.
#pragma once

#include "Externos.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

namespace externos {

constexpr double kPtPorMm = 72.0 / 25.4;
constexpr double kTolerancia = 0.05 * kPtPorMm; // 0.05 mm, in points

// The two files hold the same words, each within the tolerance of the other.
inline void CompararPalabras(const QString& propio, const QString& qt) {
    const auto a = Palabras(propio);
    const auto b = Palabras(qt);
    QVERIFY(!b.isEmpty());
    QCOMPARE(a.size(), b.size());
    for (qsizetype p = 0; p < a.size(); ++p) {
        QCOMPARE(a[p].size(), b[p].size());
        for (qsizetype i = 0; i < a[p].size(); ++i) {
            const Palabra& x = a[p][i];
            const Palabra& y = b[p][i];
            QCOMPARE(x.texto, y.texto);
            const double desvio = std::max({std::abs(x.caja.left() - y.caja.left()),
                                            std::abs(x.caja.top() - y.caja.top()),
                                            std::abs(x.caja.right() - y.caja.right()),
                                            std::abs(x.caja.bottom() - y.caja.bottom())});
            QVERIFY2(desvio <= kTolerancia,
                     qPrintable(QStringLiteral("«%1» en la página %2 se desvía %3 mm")
                                    .arg(x.texto)
                                    .arg(p + 1)
                                    .arg(desvio / kPtPorMm)));
        }
    }
    QCOMPARE(Ejecutar("pdftotext", {"-layout", propio, "-"}),
             Ejecutar("pdftotext", {"-layout", qt, "-"}));
}

} // namespace externos
