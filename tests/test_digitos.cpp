// Check digits on the number: the methods against published examples and
// against an independent implementation (python-stdnum), what a box prints
// with one, and how the ".zulx" keeps it.
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/PerdidaZul.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {
// Builds an in-use box that counts from inicio to fin in steps of 1, padded to cifras digits, with
// d as its check digit. For example, cifras 5 with Pesos31 on 1 gives "00001" plus 7, which is
// "000017".
Cuadro Caja(double inicio, double fin, const DigitoControl& d, qint16 cifras = 0,
            const QString& izq = {}, const QString& der = {}) {
    Cuadro c;
    c.EnUso = true;
    c.Inicio = inicio;
    c.Fin = fin;
    c.Salto = 1;
    c.Cifras = cifras;
    c.TextoIzq = izq;
    c.TextoDer = der;
    c.FontName = QStringLiteral("Arial");
    c.FontSize = 10;
    c.Control = d;
    return c;
}

// Packs a method and its options. By default a 10 in mod 11 prints as K, there is no separator,
// and the digit is computed on the number alone.
DigitoControl Metodo(MetodoControl m, DiezModulo11 diez = DiezModulo11::K, const QString& sep = {},
                     bool sobreTexto = false) {
    return DigitoControl{m, diez, sep, sobreTexto};
}

// Wraps the boxes in a job with fixed sheet and box sizes, so serializing it gives a complete
// file.
Estado Job(const std::vector<Cuadro>& cuadros) {
    Estado e;
    e.Trabajo.HAncho = 12242;
    e.Trabajo.HAlto = 15842;
    e.Trabajo.Zoom = 1;
    e.Trabajo.AltoCuadro = 310;
    e.Trabajo.AnchoCuadro = 500;
    e.Trabajo.TamTip = 10;
    e.Cuadros = cuadros;
    return e;
}
} // namespace

// Registering the enum lets it serve as a QFETCH column type.
Q_DECLARE_METATYPE(MetodoControl)

class PruebaDigitos : public QObject {
    Q_OBJECT
private slots:
    // Examples as their standards and registries publish them.
    void publicados_data() {
        QTest::addColumn<MetodoControl>("metodo");
        QTest::addColumn<QString>("cifras");
        QTest::addColumn<int>("valor");
        using M = MetodoControl;
        // Luhn's own worked example, and the test card number 4111 1111 1111 1111.
        QTest::newRow("luhn 7992739871") << M::Luhn << "7992739871" << 3;
        // The 15-digit test card body, whose Luhn digit 1 completes 4111 1111 1111 1111.
        QTest::newRow("luhn tarjeta de prueba") << M::Luhn << "411111111111111" << 1;
        QTest::newRow("luhn IMEI 49015420323751") << M::Luhn << "49015420323751" << 8;
        // EAN-13 4006381333931, UPC-A 036000291452, GTIN-13 6291041500213.
        QTest::newRow("3-1 EAN-13") << M::Pesos31 << "400638133393" << 1;
        QTest::newRow("3-1 UPC-A") << M::Pesos31 << "03600029145" << 2;
        QTest::newRow("3-1 GTIN-13") << M::Pesos31 << "629104150021" << 3;
        // Chile's RUT 12.345.678-5; RUT 6-K; weight cycle past six digits.
        QTest::newRow("mod 11 RUT 12.345.678") << M::Modulo11 << "12.345.678" << 5;
        // The raw value can be 10: weight 2 times 6 is 12, 12 mod 11 is 1, and 11 − 1 is 10.
        // Letters such as K are applied later, by CaracterControl.
        QTest::newRow("mod 11 da 10") << M::Modulo11 << "6" << 10;
        // For 14, the weights from the right are 2 and 3: 4·2 + 1·3 = 11, which leaves remainder
        // 0, and 11 − 0 = 11, which maps to 0.
        QTest::newRow("mod 11 da 11") << M::Modulo11 << "14" << 0;
        // Mod 7 is the remainder of the whole number, however long.
        QTest::newRow("mod 7 billete") << M::Modulo7 << "0742143253478" << 4;
        QTest::newRow("mod 7 largo") << M::Modulo7 << "99999999999999999999" << 1;
        // Zeros on the left change nothing; a sign is no digit.
        QTest::newRow("luhn ceros") << M::Luhn << "0007992739871" << 3;
        QTest::newRow("3-1 signo") << M::Pesos31 << "-400638133393" << 1;
    }
    void publicados() {
        QFETCH(MetodoControl, metodo);
        QFETCH(QString, cifras);
        // QTEST compares the result against the row's "valor" column.
        QTEST(ValorControl(metodo, cifras), "valor");
    }

    // Two thousand numbers against python-stdnum's Luhn, EAN and Chilean RUT
    // (mod 11 with K), and Python's own remainder for mod 7.
    void contraStdnum() {
        // The fixed seed gives the same 2000 numbers on every run, so a failure can be reproduced.
        QRandomGenerator azar(29);
        QStringList numeros;
        for (int i = 0; i < 2000; ++i)
            numeros.append(QString::number(azar.bounded(1, 2147483647) >> azar.bounded(0, 30)));
        QProcess python;
        // VELQUIRA_PYTHON comes from the build. For each input number the script prints four
        // values on one line, in the order that nuestro is built below.
        python.start(QStringLiteral(VELQUIRA_PYTHON),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys\n"
                                     "from stdnum import luhn, ean\n"
                                     "from stdnum.cl import rut\n"
                                     "for n in sys.stdin.read().split():\n"
                                     "    print(luhn.calc_check_digit(n), ean.calc_check_digit(n),"
                                     " rut.calc_check_digit(n), int(n) % 7)\n")});
        QVERIFY2(python.waitForStarted(), "python3 no arranca");
        // The numbers go on stdin one per line. Closing the write channel ends the input so that
        // read() returns.
        python.write(numeros.join(u'\n').toUtf8());
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0,
                 qPrintable("python3-stdnum: " + QString::fromUtf8(python.readAllStandardError())));
        const QStringList lineas =
            QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // One output line per number; otherwise the per-index comparison below would pair the
        // wrong results.
        QCOMPARE(lineas.size(), numeros.size());
        for (int i = 0; i < numeros.size(); ++i) {
            const QString& n = numeros[i];
            // The default K option prints a 10 as K, as stdnum's RUT does, so the two can be
            // compared as text.
            const DigitoControl k = Metodo(MetodoControl::Modulo11);
            const QString nuestro =
                QStringList{QString::number(ValorControl(MetodoControl::Luhn, n)),
                            QString::number(ValorControl(MetodoControl::Pesos31, n)),
                            *CaracterControl(k, n),
                            QString::number(ValorControl(MetodoControl::Modulo7, n))}
                    .join(u' ');
            // On a mismatch, the failure shows the number and both lines.
            QVERIFY2(nuestro == lineas[i], qPrintable(n + ": " + nuestro + " / " + lineas[i]));
        }
    }

    // What the box prints, sheet by sheet.
    void textos_data() {
        QTest::addColumn<Cuadro>("cuadro");
        QTest::addColumn<QStringList>("hojas");
        using M = MetodoControl;
        // The digit sits after the number, with the separator between them, and before the
        // right-hand text.
        QTest::newRow("luhn con guion")
            << Caja(7992739871, 7992739873, Metodo(M::Luhn, DiezModulo11::K, "-"), 0, "Nº ", " ")
            << QStringList{"Nº 7992739871-3 ", "Nº 7992739872-1 ", "Nº 7992739873-9 "};
        QTest::newRow("cifras sin separador")
            << Caja(1, 2, Metodo(M::Pesos31), 5) << QStringList{"000017", "000024"};
        // With X, the 10 that 6 yields prints as X.
        QTest::newRow("mod 11 K y X")
            << Caja(5, 7, Metodo(M::Modulo11, DiezModulo11::X)) << QStringList{"51", "6X", "78"};
        // 6 would take a 10: that sheet's box prints nothing; 7 goes on.
        QTest::newRow("mod 11 salta")
            << Caja(5, 7, Metodo(M::Modulo11, DiezModulo11::Saltar)) << QStringList{"51", "", "78"};
        // On the whole text: the branch's digits count too (0001-00000001).
        QTest::newRow("sobre el texto")
            << Caja(1, 1, Metodo(M::Luhn, DiezModulo11::K, "/", true), 8, "0001-")
            << QStringList{"0001-00000001/6", ""};
        // With no separator, the digit is appended straight to the number, before the trailing
        // space.
        QTest::newRow("mod 7") << Caja(742143253478, 742143253478, Metodo(M::Modulo7), 0, "", " ")
                               << QStringList{"7421432534784 "};
    }
    void textos() {
        QFETCH(Cuadro, cuadro);
        QFETCH(QStringList, hojas);
        // k counts sheets from 0. A sheet past the box's last number gives an empty string, as the
        // second sheet of "sobre el texto" expects.
        for (int k = 0; k < hojas.size(); ++k)
            QCOMPARE(TextoCuadroHoja(cuadro, k), hojas[k]);
    }

    // Saved, a box with a check digit makes the file version 2, its keys
    // after "extra"; read back it is the same box, written again the same bytes.
    void zulx() {
        // The first box sets every check-digit field away from its default; the second has none,
        // so it must read back as an empty DigitoControl.
        const Estado e =
            Job({Caja(1, 10, Metodo(MetodoControl::Modulo11, DiezModulo11::Saltar, "-", true)),
                 Caja(1, 10, {})});
        const QByteArray datos = SerializarZulx(e);
        QVERIFY(datos.contains("\"version\": 2,"));
        // Matching exact bytes pins the key order, the indentation and where the four keys sit,
        // right after ColorFondo.
        QVERIFY(datos.contains("\"ColorFondo\": 0,\n      \"Control\": \"mod11\",\n"
                               "      \"ControlDiez\": \"saltar\",\n"
                               "      \"ControlSeparador\": \"-\",\n"
                               "      \"ControlSobreTexto\": true\n    },"));
        const LecturaZulx l = LeerZulx(datos);
        QCOMPARE(l.error, QString());
        QCOMPARE(l.lectura.cuadros[0].Control, e.Cuadros[0].Control);
        QCOMPARE(l.lectura.cuadros[1].Control, DigitoControl{});
        Estado leido = Job(l.lectura.cuadros);
        // Passing back l.restos alongside the read boxes is what lets the rewrite match the
        // original byte for byte.
        QCOMPARE(SerializarZulx(leido, l.restos), datos);
        // Without it the job is version 1 again, as an older program wrote it.
        leido.Cuadros[0].Control = {};
        // With no box using a check digit, the file drops back to version 1 and carries no Control
        // key.
        QVERIFY(SerializarZulx(leido, l.restos).contains("\"version\": 1,"));
        QVERIFY(!SerializarZulx(leido, l.restos).contains("Control"));
    }

    // Each row replaces one substring of a valid version 2 file and expects the reader's exact
    // message.
    void zulxRechazos_data() {
        QTest::addColumn<QByteArray>("de");
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QString>("error");
        QTest::newRow("en un archivo de la versión 1")
            << QByteArray("\"version\": 2") << QByteArray("\"version\": 1")
            << "cuadros[0].Control (cuadro Nº 1): este dato no es de la versión 1 del formato.";
        QTest::newRow("método desconocido")
            << QByteArray("\"luhn\"") << QByteArray("\"mod97\"")
            << "cuadros[0].Control (cuadro Nº 1): debe ser «luhn», «pesos31», «mod11» o «mod7».";
        QTest::newRow("falta uno")
            << QByteArray("\"ControlSobreTexto\": false") << QByteArray("\"Otro\": false")
            << "cuadros[0].ControlSobreTexto (cuadro Nº 1): falta este dato.";
        // Removing the method line leaves the other Control keys without it, and the first one
        // reported is ControlDiez.
        QTest::newRow("sin el método")
            << QByteArray("\"Control\": \"luhn\",") << QByteArray()
            << "cuadros[0].ControlDiez (cuadro Nº 1): este dato sólo va con «Control».";
        QTest::newRow("desconocido en la versión 2")
            << QByteArray("\"ControlSobreTexto\": false")
            << QByteArray("\"ControlSobreTexto\": false, \"Codigos\": 1")
            << "cuadros[0].Codigos (cuadro Nº 1): este dato no es de la versión 2 del formato.";
    }
    void zulxRechazos() {
        QFETCH(QByteArray, de);
        QFETCH(QByteArray, a);
        // One Luhn box makes a version 2 file with "luhn" and ControlSobreTexto false, which the
        // rows' substrings rely on.
        QByteArray datos = SerializarZulx(Job({Caja(1, 10, Metodo(MetodoControl::Luhn))}));
        QVERIFY(datos.contains(de));
        datos.replace(de, a);
        const LecturaZulx l = LeerZulx(datos);
        QTEST(l.error, "error");
        // A rejected file yields no boxes at all, not a partial list.
        QVERIFY(l.lectura.cuadros.empty());
    }

    // The batch tool's texts are the box's texts, check digit included.
    void cliTextos() {
        // The temporary directory and the file in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("dv.zulx"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(SerializarZulx(
            Job({Caja(799273987, 799273988, Metodo(MetodoControl::Luhn, DiezModulo11::K, "-"))})));
        f.close();
        QProcess cli;
        // VELQUIRA_CLI comes from the build; "textos" prints one tab-separated line per sheet, a
        // sheet number and then the box's text.
        cli.start(QStringLiteral(VELQUIRA_CLI), {QStringLiteral("textos"), ruta});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()),
                 QStringLiteral("1\t799273987-5\n2\t799273988-3\n"));
    }

    // The ".zul" has no place for it: saving as ".zul" names it.
    void perdidas() {
        // Only the second box has a check digit, so only it is named; the first box's empty
        // Control adds nothing.
        const Estado e = Job({Caja(1, 10, {}), Caja(1, 10, Metodo(MetodoControl::Luhn))});
        QCOMPARE(PerdidasDeContenido(e, {}, {}),
                 QStringList{QStringLiteral("los dígitos de control, en el cuadro Nº 2")});
    }
};

// No widgets are used here, so no GUI application is created.
QTEST_GUILESS_MAIN(PruebaDigitos)
#include "test_digitos.moc"
