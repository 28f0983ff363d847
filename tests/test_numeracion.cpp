// Which text every box prints on every sheet of a run.
#include "core/fallas/Falla.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Valores.h"

#include <QtTest>
#include <limits>

namespace {
// Builds a box that is in use, with the given series, digit mask and texts. Every other field
// keeps Cuadro's defaults, so the box's type is the default one.
Cuadro Caja(double inicio, double fin, qint16 salto, qint16 cifras = 5, const QString& izq = {},
            const QString& der = {}) {
    Cuadro c;
    c.Inicio = inicio;
    c.Fin = fin;
    c.Salto = salto;
    c.Cifras = cifras;
    c.TextoIzq = izq;
    c.TextoDer = der;
    c.EnUso = true;
    return c;
}

// Returns the texts of sheets 0 to n-1, making one TextoCuadroHoja call per sheet. With n = 0 the
// list is empty.
QStringList Hojas(const Cuadro& c, int n) {
    QStringList t;
    for (int k = 0; k < n; ++k)
        t.append(TextoCuadroHoja(c, k));
    return t;
}
} // namespace

// Registers Cuadro so QFETCH can carry a whole box through the data tables of textos and
// hojasLejanas.
Q_DECLARE_METATYPE(Cuadro)

class PruebaNumeracion : public QObject {
    Q_OBJECT
private slots:
    // The numbering fields read a number as the operator's locale groups
    // it: "12.500" typed in Spanish is 12500, never 12.5.
    void numeroAgrupado_data() {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor"); // NaN: not a number
        // The column cannot hold an empty optional, so NaN marks the rows where LeerNumeroAgrupado
        // must return no value.
        const double no = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("es miles") << "es_ES"
                                  << "12.500" << 12500.0;
        QTest::newRow("es millones") << "es_ES"
                                     << "-1.250.000" << -1250000.0;
        QTest::newRow("es decimal") << "es_ES"
                                    << "12,5" << 12.5;
        // A point followed by a single digit is not a thousands group, so "12.5" still reads as
        // 12.5 in Spanish.
        QTest::newRow("es punto no agrupado") << "es_ES"
                                              << "12.5" << 12.5;
        // Every group after the first must be three digits wide. The two-digit group in "1.25.000"
        // makes the whole text unreadable.
        QTest::newRow("es grupo roto") << "es_ES"
                                       << "1.25.000" << no;
        QTest::newRow("en miles") << "en_US"
                                  << "12,500" << 12500.0;
        QTest::newRow("en decimal") << "en_US"
                                    << "12.500" << 12.5;
        // Spaces around the number are accepted, and a text with no grouping at all reads as it
        // stands.
        QTest::newRow("sin grupos") << "es_ES"
                                    << " 12500 " << 12500.0;
    }
    void numeroAgrupado() {
        QFETCH(QString, idioma);
        QFETCH(QString, texto);
        QFETCH(double, valor);
        const auto v = LeerNumeroAgrupado(texto, QLocale(idioma));
        // A NaN row expects no value. Any other row expects a value equal to the column.
        QCOMPARE(v.has_value(), !std::isnan(valor));
        if (v)
            QCOMPARE(*v, valor);
    }

    // A box that numbers with decimals is named; a whole one, a legend or a
    // free slot is not.
    void seriesConDecimales() {
        // All four boxes number 1..10 by 1. Box 1 then starts at 12.5, box 2 ends at 99.25 but is
        // not in use, and box 3 is a legend with a fractional start.
        std::vector<Cuadro> c(4);
        for (Cuadro& x : c)
            x.EnUso = true, x.Inicio = 1, x.Fin = 10, x.Salto = 1;
        c[1].Inicio = 12.5;
        c[2].Fin = 99.25;
        c[2].EnUso = false;
        c[3].Tipo = TipoCuadro::Leyenda;
        c[3].Inicio = 0.5;
        // Only box 1 is named, counted from 1 as "Nº 2", with its values in the locale's decimals
        // ("12,5"). The slot not in use and the legend are both skipped.
        QCOMPARE(SeriesConDecimales(c, QLocale(QLocale::Spanish)),
                 QStringList{"El cuadro Nº 2 numera con decimales (inicio 12,5, fin 10): los "
                             "números de inicio y de fin deben ser enteros."});
        c[2].EnUso = true;
        // Once box 2 is back in use it is reported as well, so there are two messages. In English
        // only their count is checked.
        QCOMPARE(SeriesConDecimales(c, QLocale(QLocale::English)).size(), 2);
    }

    void mascara_data() {
        QTest::addColumn<int>("cifras");
        QTest::addColumn<QString>("mascara");
        // The mask is one "0" per digit. A digit count of zero or below gives no mask at all.
        QTest::newRow("cinco") << 5 << "00000";
        QTest::newRow("cero") << 0 << "";
        QTest::newRow("negativo") << -2 << "";
    }
    void mascara() {
        QFETCH(int, cifras);
        QTEST(MascaraCifras(Caja(1, 1, 1, static_cast<qint16>(cifras))), "mascara");
    }

    // The digits of a number as the run compares them with a box's: the
    // extremes of 64 bits included.
    void cuentaCifras_data() {
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<int>("cifras");
        // Zero counts as one digit, and the sign is never counted, so -100 has 3 digits.
        QTest::newRow("cero") << qint64(0) << 1;
        QTest::newRow("nueve") << qint64(9) << 1;
        QTest::newRow("diez") << qint64(10) << 2;
        QTest::newRow("negativo") << qint64(-100) << 3;
        QTest::newRow("máximo") << std::numeric_limits<qint64>::max() << 19;
        // The minimum has no positive qint64 of the same magnitude, yet it must still count as 19
        // digits.
        QTest::newRow("mínimo") << std::numeric_limits<qint64>::min() << 19;
    }
    void cuentaCifras() {
        QFETCH(qint64, valor);
        QFETCH(int, cifras);
        QCOMPARE(CuentaCifras(valor), cifras);
    }

    void copias_data() {
        QTest::addColumn<double>("inicio");
        QTest::addColumn<double>("fin");
        QTest::addColumn<int>("salto");
        QTest::addColumn<qint64>("copias");
        // The copy count is |fin - inicio| / salto + 1 in whole division: 1..100 by 3 gives 99 / 3
        // + 1 = 34.
        QTest::newRow("1..100 de 1") << 1.0 << 100.0 << 1 << qint64(100);
        QTest::newRow("1..100 de 2") << 1.0 << 100.0 << 2 << qint64(50);
        QTest::newRow("1..100 de 3") << 1.0 << 100.0 << 3 << qint64(34);
        // Direction does not change the count: 100 down to 1 by 3 is also 34.
        QTest::newRow("descendente igual") << 100.0 << 1.0 << 3 << qint64(34);
        QTest::newRow("igual") << 7.0 << 7.0 << 1 << qint64(1);
        // A negative step divides with its sign: (10 - 1) / -1 + 1 = -8.
        QTest::newRow("salto negativo") << 1.0 << 10.0 << -1 << qint64(-8);
        QTest::newRow("grande") << 1.0 << 999999999.0 << 1 << qint64(999999999);
    }
    void copias() {
        QFETCH(double, inicio);
        QFETCH(double, fin);
        QFETCH(int, salto);
        QTEST(CopiasCuadro(Caja(inicio, fin, static_cast<qint16>(salto))), "copias");
    }

    // A zero step must raise a Falla with code DivisionPorCero instead of returning a count. If no
    // Falla is thrown, QFAIL fails the test.
    void saltoCeroEsUnaFalla() {
        try {
            CopiasCuadro(Caja(1, 10, 0));
            QFAIL("sin falla");
        } catch (const Falla& f) {
            QCOMPARE(f.codigo, CodigoFalla::DivisionPorCero);
        }
    }

    void longitudDeTirada() {
        std::vector<Cuadro> v = {Caja(1, 10, 1), Caja(1, 4, 1)};
        // The run is as long as the longest box in use: 10 beats 4.
        QCOMPARE(LongitudTirada(v), 10);
        v[0].EnUso = false;
        QCOMPARE(LongitudTirada(v), 4);
        v[1].EnUso = false;
        // When no box is in use, the run has no sheets.
        QCOMPARE(LongitudTirada(v), 0);
        // A run past the old 16-bit limit.
        v.push_back(Caja(1, 100000, 1));
        QCOMPARE(LongitudTirada(v), 100000);
        // A negative step never lengthens a run.
        QCOMPARE(LongitudTirada({Caja(1, 10, -1)}), 0);
    }

    void textos_data() {
        QTest::addColumn<Cuadro>("cuadro");
        QTest::addColumn<QStringList>("textos");
        // Sheets past the end of the series print an empty text.
        QTest::newRow("cinco cifras")
            << Caja(1, 3, 1) << QStringList{"00001", "00002", "00003", ""};
        // A number wider than its mask prints in full and is never cut.
        QTest::newRow("mas cifras que la mascara")
            << Caja(12345, 12346, 1, 3) << QStringList{"12345", "12346"};
        QTest::newRow("sin mascara") << Caja(7, 8, 1, 0) << QStringList{"7", "8", ""};
        // The left and right texts are placed around the padded number.
        QTest::newRow("textos de un cuadro nuevo")
            << Caja(1, 2, 1, 5, " ", " ") << QStringList{" 00001 ", " 00002 ", ""};
        QTest::newRow("inicio igual a fin") << Caja(5, 5, 1) << QStringList{"00005", "", ""};
        // The number for sheet k is inicio + k * salto, rounded half to even: 1.5 → 2, 2.5 → 2,
        // 3.5 → 4, 4.5 → 4, 5.5 → 6.
        QTest::newRow("fraccion redondeo par")
            << Caja(1.5, 10, 1, 0) << QStringList{"2", "2", "4", "4", "6"};
        QTest::newRow("salto tres") << Caja(1, 10, 3, 0) << QStringList{"1", "4", "7", "10", ""};
        // When fin is below inicio, the step counts downward.
        QTest::newRow("descendente") << Caja(10, 8, 1, 0) << QStringList{"10", "9", "8", "", ""};
        QTest::newRow("descendente con salto")
            << Caja(10, 5, 2, 3) << QStringList{"010", "008", "006", "", ""};
        // The sign comes before the padding, so -3 in five digits prints as "-00003".
        QTest::newRow("negativo con mascara") << Caja(-3, 1, 1) << QStringList{"-00003", "-00002"};
        // With a negative step over an ascending range, the numbers run down past inicio and never
        // reach fin.
        QTest::newRow("salto negativo ascendente")
            << Caja(1, 10, -1, 0) << QStringList{"1", "0", "-1"};
        // A descending range with a negative step prints only its first sheet.
        QTest::newRow("salto negativo descendente")
            << Caja(10, 1, -1, 0) << QStringList{"10", "", ""};
        QTest::newRow("veinte millones uno")
            << Caja(20000001, 20000003, 1, 0) << QStringList{"20000001", "20000002", "20000003"};
        QTest::newRow("con textos")
            << Caja(9, 10, 1, 2, "Nº ", " A") << QStringList{"Nº 09 A", "Nº 10 A", ""};
    }
    void textos() {
        QFETCH(Cuadro, cuadro);
        QFETCH(QStringList, textos);
        // The overload that returns the text is checked first, sheet by sheet.
        QCOMPARE(Hojas(cuadro, static_cast<int>(textos.size())), textos);
        // Written in turn into one string, as a run writes them, while each
        // sheet's text is still held elsewhere: what is held never changes.
        QString en = QStringLiteral("un texto más largo que cualquiera");
        QStringList guardados;
        for (qint32 k = 0; k < textos.size(); ++k) {
            // This overload replaces the whole content of `en` with the text of sheet k.
            TextoCuadroHoja(cuadro, k, en);
            guardados.append(en);
        }
        QCOMPARE(guardados, textos);
    }

    void serieEntrelazadaDeTresCuadros() {
        // Three boxes programmed as one series 1..10.
        std::vector<Cuadro> v;
        for (int j = 0; j < 3; ++j)
            v.push_back(Caja(1 + j, 10, 3, 0));
        // The starts are 1, 2 and 3, each by 3 up to 10. That gives 9/3+1 = 4, 8/3+1 = 3 and 7/3+1
        // = 3 copies, so the run takes the largest, 4 sheets.
        const qint32 n = LongitudTirada(v);
        QCOMPARE(n, 4);
        QStringList hojas;
        for (int k = 0; k < n; ++k) {
            QStringList h;
            for (const Cuadro& c : v)
                h.append(TextoCuadroHoja(c, k));
            hojas.append(h.join(u','));
        }
        // On the last sheet the first box prints 10. The others would be 11 and 12, past their end
        // of 10, so they print blank.
        QCOMPARE(hojas, (QStringList{"1,2,3", "4,5,6", "7,8,9", "10,,"}));
    }

    // Sheets far into a run: the number is computed in 64 bits, and a series
    // that has ended prints nothing there instead of failing the run.
    void hojasLejanas_data() {
        QTest::addColumn<Cuadro>("cuadro");
        QTest::addColumn<qint32>("k");
        QTest::addColumn<QString>("texto");
        // 2147483000 + 10 * 1000 lies past fin, so the sheet prints blank rather than raising a
        // Falla.
        QTest::newRow("terminada junto al límite")
            << Caja(2147483000, 2147483647, 1000, 0) << 10 << "";
        QTest::newRow("último número de 32 bits")
            << Caja(2147483646, 2147483647, 1, 0) << 1 << "2147483647";
        // Sheet 1 of a single-number series is already past its end.
        QTest::newRow("una hoja después del último")
            << Caja(2147483647, 2147483647, 1, 0) << 1 << "";
        // 1 + 100000 * 32767 = 3276700001 fits only in 64 bits. It lies past fin 2, so the sheet
        // prints blank.
        QTest::newRow("salto por hoja de más de 32 bits, terminada")
            << Caja(1, 2, 32767, 0) << 100000 << "";
        QTest::newRow("descendente terminada")
            << Caja(-2147483000, -2147483647, 1000, 0) << 10 << "";
        // -2147483647 + 65540 * 32767 = -2147483647 + 2147549180 = 65533. The product needs more
        // than 32 bits, but the result is still inside the series.
        QTest::newRow("salto por hoja de más de 32 bits, dentro de la serie")
            << Caja(-2147483647, 2147483647, 32767, 0) << 65540 << "65533";
        // -2147483647 + 3 * -1 = -2147483650 lies below the 32-bit minimum and must still print.
        QTest::newRow("salto negativo más allá de 32 bits")
            << Caja(-2147483647, 1, -1, 0) << 3 << "-2147483650";
    }
    void hojasLejanas() {
        QFETCH(Cuadro, cuadro);
        QFETCH(qint32, k);
        QTEST(TextoCuadroHoja(cuadro, k), "texto");
    }

    void numeroNoRepresentableEsUnaFalla() {
        try {
            // 1e300 does not fit in 64 bits, so the sheet's number cannot be made and must raise
            // Desbordamiento.
            TextoCuadroHoja(Caja(1e300, 1e301, 1, 0), 0);
            QFAIL("sin falla");
        } catch (const Falla& f) {
            QCOMPARE(f.codigo, CodigoFalla::Desbordamiento);
        }
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating a Qt application object.
QTEST_APPLESS_MAIN(PruebaNumeracion)
#include "test_numeracion.moc"
