// Fiscal forms: the tax IDs' check digits against the registries' worked
// examples and python-stdnum, Argentina's RG 1702 barcode digit and its 42
// digits.
#include "core/fiscal/BarrasArgentina.h"
#include "core/fiscal/IdentificacionFiscal.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

Q_DECLARE_METATYPE(Pais)

namespace {
DatosAutorizacion CaiDePrueba() {
    DatosAutorizacion a;
    a.pais = Pais::Argentina;
    a.clase = QStringLiteral("CAI");
    a.numero = QStringLiteral("12345678901234"); // invented; the CUIT is a valid one
    a.identificacion = QStringLiteral("20-05536168-2");
    a.codigoDocumento = 1;
    a.letra = QStringLiteral("A");
    a.serie = QStringLiteral("3");
    a.desde = 1;
    a.hasta = 1000;
    a.emision = QDate(2026, 1, 2);
    a.vencimiento = QDate(2027, 12, 31);
    return a;
}
} // namespace

class PruebaFiscal : public QObject {
    Q_OBJECT
private slots:
    // The worked examples and the invalid ones, as python-stdnum's own
    // documentation gives them; separators as people type them.
    void identificaciones_data() {
        QTest::addColumn<Pais>("pais");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valida");
        QTest::newRow("cuit con guiones") << Pais::Argentina << "20-05536168-2" << true;
        QTest::newRow("cuit dv errado") << Pais::Argentina << "20267565392" << false;
        QTest::newRow("cuit dv cambiado") << Pais::Argentina << "20-05536168-3" << false;
        QTest::newRow("cuit prefijo 99") << Pais::Argentina << "99055361687" << false;
        QTest::newRow("cuit corto") << Pais::Argentina << "2005536168" << false;
        QTest::newRow("ruc pe") << Pais::Peru << "20512333797" << true;
        QTest::newRow("ruc pe dv errado") << Pais::Peru << "20512333798" << false;
        QTest::newRow("nit con puntos") << Pais::Colombia << "213.123.432-1" << true;
        QTest::newRow("nit dv errado") << Pais::Colombia << "2131234325" << false;
        QTest::newRow("ruc py") << Pais::Paraguay << "80028061-0" << true;
        QTest::newRow("ruc py corto") << Pais::Paraguay << "9991603" << true;
        QTest::newRow("ruc py 2660-3") << Pais::Paraguay << "2660-3" << true;
        QTest::newRow("ruc py dv errado") << Pais::Paraguay << "800532492" << false;
        QTest::newRow("ruc py largo") << Pais::Paraguay << "80123456789" << false;
        QTest::newRow("letras") << Pais::Argentina << "20-0553616X-2" << false;
        QTest::newRow("vacío") << Pais::Colombia << "" << false;
    }
    void identificaciones() {
        QFETCH(Pais, pais);
        QFETCH(QString, id);
        QFETCH(bool, valida);
        const QString error = ErrorIdentificacion(pais, id, QStringLiteral("el ID del emisor"));
        QCOMPARE(error.isEmpty(), valida);
        if (!valida)
            QVERIFY2(error.contains(u"el ID del emisor"), qPrintable(error)); // names the field
    }

    // The research's worked sums: the digit the message offers is the right one.
    void digitoSugerido() {
        QVERIFY(ErrorIdentificacion(Pais::Argentina, u"20-05536168-3", QStringLiteral("el CUIT"))
                    .contains(u"debería ser 2"));
        QCOMPARE(DigitoIdentificacion(Pais::Peru, u"2051233379"), QChar(u'7'));
        QCOMPARE(DigitoIdentificacion(Pais::Colombia, u"213123432"), QChar(u'1'));
        QCOMPARE(DigitoIdentificacion(Pais::Paraguay, u"80028061"), QChar(u'0'));
    }

    // Three thousand generated bodies per country against python-stdnum's
    // calc_check_digit.
    void contraStdnum() {
        QRandomGenerator azar(42);
        QStringList lineas;
        for (int i = 0; i < 3000; ++i) {
            const auto cifras = [&](int n) {
                QString s;
                for (int k = 0; k < n; ++k)
                    s += QChar(u'0' + azar.bounded(10));
                return s;
            };
            lineas.append(cifras(10) + u' ' + cifras(azar.bounded(7, 16)) + u' ' +
                          cifras(azar.bounded(1, 9)));
        }
        QProcess python;
        python.start(QStringLiteral(VELQUIRA_PYTHON),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys\n"
                                     "from stdnum.ar import cuit\n"
                                     "from stdnum.pe import ruc\n"
                                     "from stdnum.co import nit\n"
                                     "from stdnum.py import ruc as rpy\n"
                                     "for l in sys.stdin.read().splitlines():\n"
                                     "    a, c, p = l.split()\n"
                                     "    print(cuit.calc_check_digit(a), ruc.calc_check_digit(a),"
                                     " nit.calc_check_digit(c), rpy.calc_check_digit(p))\n")});
        QVERIFY2(python.waitForStarted(), "python3 no arranca");
        python.write(lineas.join(u'\n').toUtf8());
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0,
                 qPrintable("python3-stdnum: " + QString::fromUtf8(python.readAllStandardError())));
        const QStringList suyas =
            QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(suyas.size(), lineas.size());
        for (int i = 0; i < lineas.size(); ++i) {
            const QStringList c = lineas[i].split(u' ');
            const QString nuestra = QStringList{*DigitoIdentificacion(Pais::Argentina, c[0]),
                                                *DigitoIdentificacion(Pais::Peru, c[0]),
                                                *DigitoIdentificacion(Pais::Colombia, c[1]),
                                                *DigitoIdentificacion(Pais::Paraguay, c[2])}
                                        .join(u' ');
            QVERIFY2(nuestra == suyas[i], qPrintable(lineas[i] + ": " + nuestra + " / " + suyas[i]));
        }
    }

    // RG 1702's own example and the recomputed ones. The 41-digit example
    // a vendor publishes ("23467812399 003 12222 ...", DV 5) is wrong: its
    // sums belong to the older 39-digit layout, and the digit is 7.
    void digitoRg1702_data() {
        QTest::addColumn<QString>("cifras");
        QTest::addColumn<int>("dv");
        QTest::newRow("anexo I") << "01234567890" << 5;
        QTest::newRow("pyar 39 cifras") << "111111111112233334444444444444455555555" << 3;
        QTest::newRow("pyar ceros") << "123456789012345678901234567890123456789" << 0;
        QTest::newRow("41 cifras") << "20055361682001000031234567890123420271231" << 5;
        QTest::newRow("ejemplo publicado, recalculado")
            << "23467812399003122226543216543211106062005" << 7;
        QTest::newRow("cifras pares") << "12" << 5; // 1*3 + 2 = 5 -> 5
    }
    void digitoRg1702() {
        QFETCH(QString, cifras);
        QTEST(DigitoRg1702(cifras), "dv");
    }

    void barras42() {
        const BarrasArgentina b = ContenidoBarrasArgentina(CaiDePrueba());
        QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
        QCOMPARE(b.cifras, QStringLiteral("200553616820010000312345678901234202712315"));
        QVERIFY(BarrasArgentinaValidas(b.cifras));
        QString cambiada = b.cifras;
        cambiada[20] = u'9';
        QVERIFY(!BarrasArgentinaValidas(cambiada));
        QVERIFY(!BarrasArgentinaValidas(b.cifras.left(40))); // the pre-2020 length
    }

    // A field that cannot fill its place gives no symbol, and says which.
    void barrasRechazadas_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("dice");
        QTest::newRow("cai corto") << "numero" << "1234567890123" << "CAI";
        QTest::newRow("cai con letra") << "numero" << "1234567890123A" << "CAI";
        QTest::newRow("punto de venta largo") << "serie" << "123456" << "punto de venta";
        QTest::newRow("cuit corto") << "identificacion" << "2005536168" << "CUIT";
        QTest::newRow("sin vencimiento") << "vencimiento" << "" << "vencimiento";
    }
    void barrasRechazadas() {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, dice);
        DatosAutorizacion a = CaiDePrueba();
        if (campo == u"numero")
            a.numero = valor;
        else if (campo == u"serie")
            a.serie = valor;
        else if (campo == u"identificacion")
            a.identificacion = valor;
        else
            a.vencimiento = {};
        const BarrasArgentina b = ContenidoBarrasArgentina(a);
        QVERIFY(b.cifras.isEmpty());
        QVERIFY2(b.error.contains(dice), qPrintable(b.error));
    }
};

QTEST_GUILESS_MAIN(PruebaFiscal)
#include "test_fiscal.moc"
