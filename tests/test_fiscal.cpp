// Fiscal forms: the tax IDs' check digits against the registries' worked
// examples and python-stdnum, Argentina's RG 1702 barcode digit and its 42
// digits, the preset files shipped in fiscal/ and their reader, the guards
// before a run.
#include "core/dialogos/NuevoTrabajoFiscal.h"
#include "core/fiscal/ArchivoPedido.h"
#include "core/fiscal/BarrasArgentina.h"
#include "core/fiscal/GuardasFiscales.h"
#include "core/fiscal/IdentificacionFiscal.h"
#include "core/fiscal/TrabajoFiscal.h"
#include "core/impresion/Tirada.h"
#include "core/programa/Herramientas.h"
#include "core/trabajo/Numeracion.h"
#include "fakes/Banco.h"
#include "fakes/Guiones.h"
#include "fakes/ImpresoraGrabadora.h"
#include "fakes/PedidosFiscales.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// Exercises the fiscal-form layer in-process. Check-digit functions are tested against fixed cases
// and against a python-stdnum child process, and the RG 1702 barcode digits are built from a test
// authorisation. Every preset JSON under VELQUIRA_FISCAL_DIR is read, damaged key by key and
// rendered into jobs. PedidoValido builds a request that passes every guard, so each guard row
// changes one field and expects one refusal text. Fuentes feeds the new-fiscal-job dialog a fixed
// ledger, shop profile and day, and the last tests drive that dialog directly and through the
// program's toolbar. Declaring the Pais metatype is what lets Pais be a QTest data column.
Q_DECLARE_METATYPE(Pais)

namespace {
// Joins the preset directory fixed at build time with a file name; the literal concatenation works
// only because VELQUIRA_FISCAL_DIR is a string-literal macro. Nothing checks that the file exists:
// callers open it and QVERIFY the open.
QString Preset(const QString& nombre) {
    return QStringLiteral(VELQUIRA_FISCAL_DIR "/") + nombre;
}

// A request every guard lets through, for each country's preset.
PedidoFiscal PedidoValido(const QString& pais) {
    // The lambda fills each preset field with its label plus a suffix, so no required field is
    // left empty. The guard and warning tests rely on this request being imprimible for AR, PE, CO
    // and PY.
    return PedidoDePrueba(
        pais, 100, [](const CampoPreset& c) { return c.rotulo + QStringLiteral(" de prueba"); });
}
// Ledger entries built here differ only in id, document code, country and state. All share the CAI
// number, series, range 1 to 1000 and validity dates, which dialogoListas and dialogoAceptar
// expect to see copied into the dialog.
AutorizacionRegistrada Registrada(qint64 id, const QString& comprobante, const QString& pais,
                                  const QString& estado = QStringLiteral("activa")) {
    AutorizacionRegistrada r;
    r.id = id;
    r.tipo = QStringLiteral("CAI");
    r.numero = QStringLiteral("12345678901234");
    r.comprobante = comprobante;
    // This series key is what a job bound to the entry reports as SerieLibro, in dialogoAceptar
    // and nuevoTrabajoFiscalEnElEditor.
    r.serie = QStringLiteral("AR:20055361682:001:00003");
    r.estado = estado;
    r.desde = 1;
    // The range 1 to 1000 is what the dialog lists as 1-1000 and what the guard rows push past
    // with 1001.
    r.hasta = 1000;
    r.emision = QDate(2026, 1, 2);
    r.vencimiento = QDate(2027, 12, 31);
    r.cliente = QStringLiteral("Panadería Sol");
    r.identificacion = QStringLiteral("20-05536168-2");
    r.pais = pais;
    return r;
}

// The shipped presets, a ledger of four authorisations (one of Factura A
// that a job may use) and the shop's profile.
FuentesTrabajoFiscal Fuentes() {
    FuentesTrabajoFiscal f;
    f.presets = ListarPresets(QStringLiteral(VELQUIRA_FISCAL_DIR));
    f.autorizaciones = [](QString&) {
        return std::optional(std::vector<AutorizacionRegistrada>{
            Registrada(1, QStringLiteral("6"), QStringLiteral("AR")),
            Registrada(2, QStringLiteral("1"), QStringLiteral("AR"), QStringLiteral("agotada")),
            Registrada(3, QStringLiteral("1"), QStringLiteral("AR")),
            Registrada(4, QStringLiteral("1"), QStringLiteral("PE"))});
    };
    // The profile ignores the country, so every preset sees the same shop name, ID and
    // registration number.
    f.perfil = [](Pais) {
        return PerfilImprenta{QStringLiteral("Imprenta Lugo"), QStringLiteral("30-71234567-1"),
                              QStringLiteral("1234")};
    };
    // A fixed day makes the expiry and validity checks give the same result whatever the machine's
    // clock says.
    f.hoy = QDate(2026, 12, 14);
    return f;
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
        // Paraguay accepts short bodies: the seven-digit and four-digit rows are valid, while the
        // eleven-digit row is refused as too long.
        QTest::newRow("ruc py corto") << Pais::Paraguay << "9991603" << true;
        QTest::newRow("ruc py 2660-3") << Pais::Paraguay << "2660-3" << true;
        QTest::newRow("ruc py dv errado") << Pais::Paraguay << "800532492" << false;
        QTest::newRow("ruc py largo") << Pais::Paraguay << "80123456789" << false;
        // A letter inside the body is refused, even though dashes and dots between groups are
        // accepted.
        QTest::newRow("letras") << Pais::Argentina << "20-0553616X-2" << false;
        QTest::newRow("vacío") << Pais::Colombia << "" << false;
    }
    void identificaciones() {
        QFETCH(Pais, pais);
        QFETCH(QString, id);
        QFETCH(bool, valida);
        // The third argument is the field's name as the message should print it. An empty result
        // means the ID is valid, which is why isEmpty is compared with the expected flag.
        const QString error = ErrorIdentificacion(pais, id, QStringLiteral("el ID del emisor"));
        QCOMPARE(error.isEmpty(), valida);
        if (!valida)
            QVERIFY2(error.contains(u"el ID del emisor"), qPrintable(error)); // names the field
    }

    // The research's worked sums: the digit the message offers is the right one.
    void digitoSugerido() {
        // For a wrong digit, the message offers the digit computed from the body, which would make
        // the ID valid.
        QVERIFY(ErrorIdentificacion(Pais::Argentina, u"20-05536168-3", QStringLiteral("el CUIT"))
                    .contains(u"debería ser 2"));
        // DigitoIdentificacion takes the body without its check digit. Its result is compared here
        // directly and dereferenced with * in contraStdnum.
        QCOMPARE(DigitoIdentificacion(Pais::Peru, u"2051233379"), QChar(u'7'));
        QCOMPARE(DigitoIdentificacion(Pais::Colombia, u"213123432"), QChar(u'1'));
        QCOMPARE(DigitoIdentificacion(Pais::Paraguay, u"80028061"), QChar(u'0'));
    }

    // Three thousand generated bodies per country against python-stdnum's
    // calc_check_digit.
    void contraStdnum() {
        // A fixed seed makes the 3000 generated lines the same on every run, so any mismatch can
        // be reproduced.
        QRandomGenerator azar(42);
        QStringList lineas;
        for (int i = 0; i < 3000; ++i) {
            // Builds an n-character string of random decimal digits; leading zeros can occur.
            const auto cifras = [&](int n) {
                QString s;
                for (int k = 0; k < n; ++k)
                    s += QChar(u'0' + azar.bounded(10));
                return s;
            };
            // Each line holds three space-separated bodies. The first has 10 digits and is shared
            // by the Argentine and Peruvian calculations, the second has 7 to 15 digits for
            // Colombia and the third 1 to 8 digits for Paraguay, since bounded's upper limit is
            // exclusive.
            lineas.append(cifras(10) + u' ' + cifras(azar.bounded(7, 16)) + u' ' +
                          cifras(azar.bounded(1, 9)));
        }
        QProcess python;
        // The script reads every stdin line and prints one line of four check digits per input
        // line, in the same country order that nuestra is built below.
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
        // Closing the write channel sends end of file. Without it sys.stdin.read() would never
        // return and waitForFinished would time out.
        python.write(lineas.join(u'\n').toUtf8());
        python.closeWriteChannel();
        // The child gets up to 60 seconds for all 3000 lines.
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0,
                 qPrintable("python3-stdnum: " + QString::fromUtf8(python.readAllStandardError())));
        // SkipEmptyParts drops the empty piece after the trailing newline, so the count can match
        // lineas exactly.
        const QStringList suyas =
            QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(suyas.size(), lineas.size());
        for (int i = 0; i < lineas.size(); ++i) {
            const QStringList c = lineas[i].split(u' ');
            // The * assumes a digit comes back for every generated body, at every length in the
            // generated ranges.
            const QString nuestra = QStringList{*DigitoIdentificacion(Pais::Argentina, c[0]),
                                                *DigitoIdentificacion(Pais::Peru, c[0]),
                                                *DigitoIdentificacion(Pais::Colombia, c[1]),
                                                *DigitoIdentificacion(Pais::Paraguay, c[2])}
                                        .join(u' ');
            // The failure message shows the input line and both results, so it is clear which
            // country's digit differs.
            QVERIFY2(nuestra == suyas[i],
                     qPrintable(lineas[i] + ": " + nuestra + " / " + suyas[i]));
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
        // These 41 digits are the barcode content without its final check digit: barras42 expects
        // the same prefix followed by this row's 5 as the 42nd digit.
        QTest::newRow("41 cifras") << "20055361682001000031234567890123420271231" << 5;
        QTest::newRow("ejemplo publicado, recalculado")
            << "23467812399003122226543216543211106062005" << 7;
        QTest::newRow("cifras pares") << "12" << 5; // 1*3 + 2 = 5 -> 5
    }
    void digitoRg1702() {
        QFETCH(QString, cifras);
        // QTEST compares the result against the row's dv column by name.
        QTEST(DigitoRg1702(cifras), "dv");
    }

    void barras42() {
        // CaiDePrueba supplies the test authorisation whose fields fill the 42 digits; an empty
        // error means every field fitted its place.
        const BarrasArgentina b = ContenidoBarrasArgentina(CaiDePrueba());
        QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
        QCOMPARE(b.cifras, QStringLiteral("200553616820010000312345678901234202712315"));
        QVERIFY(BarrasArgentinaValidas(b.cifras));
        QString cambiada = b.cifras;
        // Changing one digit in the middle must break the final check digit.
        cambiada[20] = u'9';
        QVERIFY(!BarrasArgentinaValidas(cambiada));
        QVERIFY(!BarrasArgentinaValidas(b.cifras.left(40))); // the pre-2020 length
    }

    // A field that cannot fill its place gives no symbol, and says which.
    void barrasRechazadas_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("dice");
        QTest::newRow("cai corto") << "numero"
                                   << "1234567890123"
                                   << "CAI";
        QTest::newRow("cai con letra") << "numero"
                                       << "1234567890123A"
                                       << "CAI";
        QTest::newRow("punto de venta largo") << "serie"
                                              << "123456"
                                              << "punto de venta";
        QTest::newRow("cuit corto") << "identificacion"
                                    << "2005536168"
                                    << "CUIT";
        QTest::newRow("sin vencimiento") << "vencimiento"
                                         << ""
                                         << "vencimiento";
    }
    void barrasRechazadas() {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, dice);
        DatosAutorizacion a = CaiDePrueba();
        // Only one field is altered per row. Any campo other than the three named ones clears the
        // expiry date, which is how the last row works.
        if (campo == u"numero")
            a.numero = valor;
        else if (campo == u"serie")
            a.serie = valor;
        else if (campo == u"identificacion")
            a.identificacion = valor;
        else
            a.vencimiento = {};
        const BarrasArgentina b = ContenidoBarrasArgentina(a);
        // On refusal the digit string stays empty, so a caller has no partial barcode to print.
        QVERIFY(b.cifras.isEmpty());
        QVERIFY2(b.error.contains(dice), qPrintable(b.error));
    }

    // Every shipped preset reads, and its number comes out in the legal form.
    void presetsEnviados_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("partes");
        // Peru pads the series to 4 digits and the number to 8; Argentina pads the point of sale
        // to 5 and the number to 8.
        QTest::newRow("AR factura A") << "ar-factura-a.json"
                                      << "3"
                                      << "00003-00000001" << 2;
        QTest::newRow("AR recibo C") << "ar-recibo-c.json"
                                     << "12"
                                     << "00012-00000001" << 2;
        QTest::newRow("PE factura") << "pe-factura.json"
                                    << "1"
                                    << "0001-00000001" << 3;
        QTest::newRow("PE boleta") << "pe-boleta.json"
                                   << "12"
                                   << "0012-00000001" << 3;
        // Colombia's prefix and number are printed unpadded, and an empty prefix leaves the bare
        // number with no dash.
        QTest::newRow("CO talonario") << "co-factura-talonario.json"
                                      << "SETP"
                                      << "SETP-1" << 2;
        QTest::newRow("CO sin prefijo") << "co-factura-talonario.json"
                                        << ""
                                        << "1" << 2;
        // Paraguay's series is two three-digit groups and the number is padded to 7 digits.
        QTest::newRow("PY timbrado") << "py-factura-timbrado.json"
                                     << "001-001"
                                     << "001-001-0000001" << 2;
    }
    // NumeroLegal formats number 1 with the given series in the preset's legal form. partes is the
    // number of parts each form is printed in.
    void presetsEnviados() {
        QFETCH(QString, archivo);
        QFETCH(QString, serie);
        const PresetFiscal p = PresetDePrueba(archivo);
        QTEST(NumeroLegal(p, serie, 1), "numero");
        QTEST(int(p.partes.size()), "partes");
    }

    void todosLosPresets() {
        const QList<PresetListado> l = ListarPresets(QStringLiteral(VELQUIRA_FISCAL_DIR));
        // At least 19 presets are expected here; dialogoListas checks that the dialog lists
        // exactly 19.
        QVERIFY(l.size() >= 19);
        for (const PresetListado& p : l) {
            // Each listed preset must read without error, and the title in the listing must match
            // the title read from the file, so listing and reading agree.
            const LecturaPreset r = LeerArchivoPreset(p.ruta);
            QVERIFY2(r.error.isEmpty(), qPrintable(p.ruta + ": " + r.error));
            QCOMPARE(p.titulo, r.preset.titulo);
        }
        const PresetFiscal a = PresetDePrueba(QStringLiteral("ar-factura-a.json"));
        QCOMPARE(a.codigo, 1);
        QCOMPARE(a.barras, ReglaBarras::Rg1702);
        QVERIFY(a.barrasObligatorias);
        QVERIFY(!PresetDePrueba(QStringLiteral("ar-factura-c.json"))
                     .barrasObligatorias); // uncertain for C
        const PresetFiscal pe = PresetDePrueba(QStringLiteral("pe-factura.json"));
        QCOMPARE(pe.partes[0], QStringList{"ADQUIRENTE o USUARIO"});
        QVERIFY(pe.partes[1].contains("COPIA SIN DERECHO A CRÉDITO FISCAL DEL IGV"));
        QVERIFY(!pe.porVerificar.isEmpty());
    }

    // A damaged preset, or one of a newer version, is refused whole, naming
    // the key.
    void presetDanado_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor"); // JSON; empty removes the key
        QTest::addColumn<QString>("dice");
        QTest::newRow("versión nueva") << "version"
                                       << "2"
                                       << "versión más nueva del formato (2)";
        QTest::newRow("sin formato") << "formato"
                                     << ""
                                     << "no es un preset";
        QTest::newRow("sin país") << "pais"
                                  << ""
                                  << "«pais»: falta";
        QTest::newRow("país desconocido") << "pais"
                                          << "\"MX\""
                                          << "«pais»: «MX» no es un país";
        // A pattern that is not a valid regular expression is refused by its dotted key path.
        QTest::newRow("patrón roto") << "autorizacion"
                                     << "{\"clase\":\"CAI\",\"patron\":\"[0-9\","
                                        "\"descripcion\":\"x\"}"
                                     << "«autorizacion.patron»";
        QTest::newRow("ancho texto") << "serie"
                                     << "{\"nombre\":\"x\",\"patron\":\"x\","
                                        "\"descripcion\":\"x\",\"ancho\":\"5\"}"
                                     << "«serie.ancho»: debe ser un entero";
        QTest::newRow("cifras de más") << "numero"
                                       << "{\"cifras\":19}"
                                       << "«numero.cifras»";
        // A footer line naming a field the preset does not define is refused by its array index.
        QTest::newRow("campo desconocido") << "pie"
                                           << "[\"CAI {cae}\"]"
                                           << "«pie[0]»: el campo {cae}";
        QTest::newRow("seis partes") << "partes"
                                     << "[[\"1\"],[\"2\"],[\"3\"],[\"4\"],[\"5\"],[\"6\"]]"
                                     << "«partes»: debe tener de 1 a 5";
        QTest::newRow("parte no texto") << "partes"
                                        << "[[1]]"
                                        << "«partes[0]»";
        QTest::newRow("regla desconocida") << "codigoBarras"
                                           << "{\"regla\":\"qr\"}"
                                           << "«codigoBarras.regla»";
        QTest::newRow("fecha mala") << "vigencia"
                                    << "{\"desde\":\"01/12/2025\"}"
                                    << "«vigencia.desde»";
        QTest::newRow("vigencia invertida") << "vigencia"
                                            << "{\"desde\":\"2026-01-01\",\"hasta\":\"2025-01-01\"}"
                                            << "«vigencia.hasta»";
        QTest::newRow("tres por hoja") << "porHoja"
                                       << "3"
                                       << "«porHoja»";
        // Past int's range: refused, never converted (that is undefined).
        QTest::newRow("entero enorme") << "porHoja"
                                       << "1e30"
                                       << "«porHoja»: debe ser un entero";
    }
    void presetDanado() {
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QFETCH(QString, dice);
        QFile f(Preset(QStringLiteral("ar-factura-a.json")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The shipped Factura A preset is the base, and each row replaces or removes one key.
        // Wrapping the value in brackets lets fromJson parse a bare scalar, since a JSON document
        // must be an array or an object.
        QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        if (valor.isEmpty())
            o.remove(clave);
        else
            o[clave] = QJsonDocument::fromJson("[" + valor.toUtf8() + "]").array().at(0);
        // LeerPreset works on bytes, so the damaged object is never written to disk.
        const LecturaPreset l = LeerPreset(QJsonDocument(o).toJson());
        QVERIFY2(l.error.contains(dice), qPrintable(l.error));
        // An empty title shows the preset was refused whole rather than partly filled.
        QCOMPARE(l.preset.titulo, QString());
    }

    void presetNoJson() {
        // A truncated document reports damage. A path that does not exist reports an error, with
        // no fixed wording checked.
        QVERIFY(LeerPreset("{\"formato\": ").error.contains(u"dañado"));
        QVERIFY(!LeerArchivoPreset(QStringLiteral("/no/existe.json")).error.isEmpty());
    }

    // A rule changed in the file is what the program applies, with no
    // rebuild: the preset's end of force and the CAI's pattern.
    void reglaCambiada() {
        QFile f(Preset(QStringLiteral("ar-factura-a.json")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        QJsonObject vigencia = o[u"vigencia"].toObject();
        // Validity is shortened so that the request's own day falls after its end, and the number
        // is widened to 10 digits.
        vigencia[u"hasta"] = "2026-06-30";
        o[u"vigencia"] = vigencia;
        QJsonObject numero = o[u"numero"].toObject();
        numero[u"cifras"] = 10;
        o[u"numero"] = numero;
        QTemporaryDir dir;
        QFile nuevo(dir.filePath(QStringLiteral("ar-factura-a.json")));
        QVERIFY(nuevo.open(QIODevice::WriteOnly));
        nuevo.write(QJsonDocument(o).toJson());
        nuevo.close();
        PedidoFiscal q = PedidoValido(QStringLiteral("AR"));
        // The preset is read from the edited copy, not from the shipped directory, so whatever the
        // program applies must come from the file at run time.
        q.preset = LeerArchivoPreset(nuevo.fileName()).preset;
        const QStringList e = ComprobarPedido(q).errores;
        QVERIFY2(
            e.join(u'|').contains(u"no rigen el 14/12/2026 (rigen del 01/12/2025 al 30/06/2026)"),
            qPrintable(e.join(u'|')));
        // Moving the request's day to the new last day of validity shows the end date is
        // inclusive.
        q.fecha = QDate(2026, 6, 30);
        q.autorizacion.hasta = 1000000000; // past the shipped 8 digits, within the file's 10
        const VeredictoFiscal v = ComprobarPedido(q);
        QVERIFY2(v.imprimible(), qPrintable(v.errores.join(u'|')));
        // The number is now padded to the file's 10 digits, while the point of sale stays at 5.
        QCOMPARE(NumeroLegal(q.preset, q.autorizacion.serie, 1),
                 QStringLiteral("00003-0000000001"));
    }

    void pedidosValidos_data() {
        QTest::addColumn<QString>("pais");
        // One row per supported country key.
        for (const char* p : {"AR", "PE", "CO", "PY"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void pedidosValidos() {
        QFETCH(QString, pais);
        const VeredictoFiscal v = ComprobarPedido(PedidoValido(pais));
        QVERIFY2(v.imprimible(), qPrintable(v.errores.join(u'\n')));
    }

    // Peru's printer name was repealed in 2013: its preset does not ask for it.
    void peruSinNombreDeImprenta() {
        // Clearing the shop's name is refused for AR (see the sin imprenta row) but must pass for
        // PE.
        PedidoFiscal q = PedidoValido(QStringLiteral("PE"));
        q.imprenta.nombre.clear();
        QVERIFY(ComprobarPedido(q).imprimible());
    }

    // Each refusal, on an otherwise good request, says which field and why.
    void guardas_data() {
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("dice");
        // A last number of 1001 passes the range by one; the message prints both ranges in legal
        // form.
        QTest::newRow("fuera del rango") << "AR"
                                         << "ultimo=1001"
                                         << "00003-00000001 a 00003-00001001 salen del rango "
                                            "autorizado (00003-00000001 a 00003-00001000)";
        QTest::newRow("tirada invertida") << "AR"
                                          << "primero=200"
                                          << "La tirada está invertida";
        QTest::newRow("vencida") << "AR"
                                 << "fecha=2028-01-01"
                                 << "(CAI 12345678901234) venció el 31/12/2027";
        QTest::newRow("antes de emitida") << "CO"
                                          << "fecha=2025-12-31"
                                          << "se emitió el 02/01/2026";
        QTest::newRow("preset no vigente") << "AR"
                                           << "fecha=2025-11-30"
                                           << "no rigen el 30/11/2025 (rigen desde el 01/12/2025)";
        QTest::newRow("cuit del emisor") << "AR"
                                         << "id=20-05536168-3"
                                         << "El CUIT del emisor (20-05536168-3) no es válido: su "
                                            "dígito verificador debería ser 2";
        QTest::newRow("ruc pe") << "PE"
                                << "id=20512333798"
                                << "El RUC del emisor";
        QTest::newRow("nit") << "CO"
                             << "id=2131234325"
                             << "El NIT del emisor";
        QTest::newRow("ruc py") << "PY"
                                << "id=800532492"
                                << "El RUC del emisor";
        QTest::newRow("ruc de la imprenta") << "PY"
                                            << "imprentaId=80012345-1"
                                            << "El RUC de la imprenta";
        QTest::newRow("campo vacío") << "AR"
                                     << "razonSocial="
                                     << "Falta el campo obligatorio «Apellido y "
                                        "nombre o razón social»";
        QTest::newRow("sin imprenta") << "AR"
                                      << "imprenta="
                                      << "Falta el nombre de la imprenta";
        QTest::newRow("sin habilitación") << "PY"
                                          << "registro="
                                          << "Falta el número de habilitación";
        // This wording is the same text dialogoAceptar expects from the dialog for a 3-digit CAI
        // typed by hand.
        QTest::newRow("cai de 13")
            << "AR"
            << "numero=1234567890123"
            << "El número de CAI (1234567890123) no es válido: debe tener 14 "
               "cifras";
        QTest::newRow("timbrado de 9") << "PY"
                                       << "numero=123456789"
                                       << "debe tener 8 cifras";
        QTest::newRow("prefijo de 5") << "CO"
                                      << "serie=SETPX"
                                      << "El prefijo (SETPX) es más largo que su ancho legal: 4";
        QTest::newRow("prefijo minúsculas") << "CO"
                                            << "serie=se"
                                            << "El prefijo (se) no es válido";
        QTest::newRow("punto de venta de 6") << "AR"
                                             << "serie=123456"
                                             << "El punto de venta (123456) es más largo";
        QTest::newRow("serie pe de 5") << "PE"
                                       << "serie=12345"
                                       << "La serie";
        QTest::newRow("py sin guion") << "PY"
                                      << "serie=001001"
                                      << "dos grupos de 3 cifras";
        QTest::newRow("número de 9 cifras")
            << "AR"
            << "hasta=100000000"
            << "(100000000) es más largo que su ancho legal: 8 cifras";
        QTest::newRow("vence antes de emitirse")
            << "PY"
            << "vencimiento=2025-12-31"
            << "La fecha de vencimiento (31/12/2025) es anterior a "
               "la de emisión (02/01/2026)";
        // Numbers in messages use dot thousands separators, as 2.000 and 1.000 show.
        QTest::newRow("rango invertido")
            << "CO"
            << "desde=2000"
            << "El rango autorizado está invertido: desde 2.000 hasta 1.000";
        QTest::newRow("sin vencimiento") << "CO"
                                         << "vencimiento="
                                         << "Falta la fecha de vencimiento";
        QTest::newRow("otro país") << "PE"
                                   << "pais=AR"
                                   << "La autorización es de Argentina";
    }
    void guardas() {
        QFETCH(QString, pais);
        QFETCH(QString, caso);
        QFETCH(QString, dice);
        PedidoFiscal q = PedidoValido(pais);
        DatosAutorizacion& a = q.autorizacion;
        // caso is key=value. section(1) keeps everything after the first '=', and an empty value
        // clears the field.
        const QString campo = caso.section(u'=', 0, 0), valor = caso.section(u'=', 1);
        // Parsed for every row but used only by fecha and vencimiento. An empty value gives an
        // invalid date, which the sin vencimiento row uses to mean no expiry.
        const QDate fecha = QDate::fromString(valor, Qt::ISODate);
        if (campo == u"ultimo")
            q.ultimo = valor.toLongLong();
        else if (campo == u"primero")
            q.primero = valor.toLongLong();
        else if (campo == u"fecha")
            q.fecha = fecha;
        else if (campo == u"id")
            a.identificacion = valor;
        else if (campo == u"imprentaId")
            q.imprenta.identificacion = valor;
        else if (campo == u"imprenta")
            q.imprenta.nombre = valor;
        else if (campo == u"registro")
            q.imprenta.registro = valor;
        else if (campo == u"numero")
            a.numero = valor;
        else if (campo == u"serie")
            a.serie = valor;
        else if (campo == u"hasta")
            a.hasta = valor.toLongLong();
        else if (campo == u"desde")
            a.desde = valor.toLongLong();
        else if (campo == u"vencimiento")
            a.vencimiento = fecha;
        else if (campo == u"pais")
            a.pais = *PaisDeClave(valor);
        else
            q.valores[campo] = valor;
        const VeredictoFiscal v = ComprobarPedido(q);
        QVERIFY(!v.imprimible());
        // The errors are joined, so the expected text may appear in any one of them.
        QVERIFY2(v.errores.join(u'|').contains(dice), qPrintable(v.errores.join(u'|')));
    }

    // Warned, not refused: 10 % of the range left, 30 days to the expiry.
    void avisos_data() {
        QTest::addColumn<qint64>("ultimo");
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QStringList>("dicen");
        QTest::newRow("nada") << qint64(899) << QDate(2027, 11, 30) << QStringList{};
        // The 10 % threshold is inclusive. With range 1 to 1000, last 900 leaves 100 numbers,
        // exactly 10 %, and warns; last 899 leaves 101 and does not.
        QTest::newRow("10 % justo")
            << qint64(900) << QDate(2026, 12, 14) << QStringList{"quedan 100 de los 1.000 números"};
        QTest::newRow("31 días") << qint64(100) << QDate(2027, 11, 30) << QStringList{};
        // The 30-day threshold is inclusive too: 30 days before expiry warns and 31 does not. A
        // request dated on the expiry day itself gives 0 days.
        QTest::newRow("30 días") << qint64(100) << QDate(2027, 12, 1)
                                 << QStringList{"vence el 31/12/2027, dentro de 30 días"};
        // Last 1000 leaves 0 numbers, which is still printable, and both warnings come in this
        // order.
        QTest::newRow("ambos") << qint64(1000) << QDate(2027, 12, 31)
                               << QStringList{"quedan 0 de los 1.000", "dentro de 0 días"};
    }
    void avisos() {
        QFETCH(qint64, ultimo);
        QFETCH(QDate, fecha);
        QFETCH(QStringList, dicen);
        PedidoFiscal q = PedidoValido(QStringLiteral("AR"));
        q.ultimo = ultimo;
        q.fecha = fecha;
        const VeredictoFiscal v = ComprobarPedido(q);
        QVERIFY2(v.imprimible(), qPrintable(v.errores.join(u'\n')));
        QStringList propios;
        // Warnings beginning with "Por verificar" come from the preset's unverified rules. They
        // are dropped so only the guards' own warnings are compared, in order.
        for (const QString& a : v.avisos)
            if (!a.startsWith(u"Por verificar"))
                propios.append(a);
        QCOMPARE(propios.size(), dicen.size());
        for (qsizetype i = 0; i < dicen.size(); ++i)
            QVERIFY2(propios[i].contains(dicen[i]), qPrintable(propios[i]));
    }

    // An optional header field left empty takes no line and prints no
    // placeholder; every form of the run gets the same lines.
    void camposOpcionales() {
        PedidoFiscal q = PedidoValido(QStringLiteral("PE"));
        q.valores.remove(QStringLiteral("nombreComercial"));
        q.valores.remove(QStringLiteral("establecimiento"));
        // TrabajoDePedido turns the request into an editor job state, whose boxes are inspected
        // directly.
        const Estado e = TrabajoDePedido(q);
        int lineas = 0, numeros = 0, rangos = 0;
        for (const Cuadro& c : e.Cuadros) {
            // No box text may keep a brace, so an unfilled placeholder would fail here.
            QVERIFY2(!c.TextoIzq.contains(u'{'), qPrintable(c.TextoIzq));
            // Only boxes starting on form 1 are counted, so the counts describe a single form.
            lineas += c.Inicio == 1 && c.Tipo == TipoCuadro::Texto ? 1 : 0;
            numeros += c.Inicio == 1 && c.Tipo == TipoCuadro::Numero ? 1 : 0;
            rangos += c.Inicio == 1 && c.Tipo == TipoCuadro::Rango ? 1 : 0;
        }
        // 6 header lines of 8 and 2 footer lines, fixed texts, the footer's
        // range of the run, and the number box, on the first form.
        QCOMPARE(lineas, 8);
        QCOMPARE(rangos, 1);
        QCOMPARE(numeros, 1);
        // The Peruvian preset prints three parts, as presetsEnviados also shows.
        QCOMPARE(e.Talonario.partes, 3);
    }

    // Called with no run at all, the builder makes an empty job, not a
    // series that counts down.
    void sinTirada() {
        PedidoFiscal q = PedidoValido(QStringLiteral("AR"));
        q.primero = 10;
        q.ultimo = 9;
        // With first 10 and last 9 the run holds no form; no live boxes is how the test tells that
        // no series was built.
        QCOMPARE(TrabajoDePedido(q).cuadrosVivos(), 0);
    }

    // A request file that is not one is refused naming the key; nothing half read.
    void pedidoDanado_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("dice");
        // A minimal authorisation fragment, reused by the rows that damage some other key.
        const QByteArray a = R"("autorizacion": {"numero": "1", "desde": 1, "hasta": 9})";
        QTest::newRow("no json") << QByteArray("{") << "no es un objeto JSON";
        QTest::newRow("sin autorización")
            << QByteArray(R"({"primero": 1, "ultimo": 2})") << "«autorizacion»: falta";
        // A string where an integer belongs is refused, even when it reads as a number.
        QTest::newRow("desde texto") << QByteArray(R"({"autorizacion": {"desde": "1", "hasta": 9},
                                        "primero": 1, "ultimo": 2})")
                                     << "«autorizacion.desde»: debe ser un entero";
        QTest::newRow("sin último") << "{" + a + R"(, "primero": 1})"
                                    << "«ultimo»: falta";
        QTest::newRow("negativo") << "{" + a + R"(, "primero": -1, "ultimo": 2})"
                                  << "«primero»";
        // 1e300 is a JSON number far beyond qint64; it must be refused, not converted.
        QTest::newRow("enorme") << "{" + a + R"(, "primero": 1e300, "ultimo": 2})"
                                << "«primero»";
        QTest::newRow("fecha") << "{" + a + R"(, "primero": 1, "ultimo": 2, "fecha": "14/12/2026"})"
                               << "«fecha»: «14/12/2026» no es una fecha";
        QTest::newRow("valor no texto")
            << "{" + a + R"(, "primero": 1, "ultimo": 2, "valores": {"razonSocial": 5}})"
            << "«valores.razonSocial»";
    }
    void pedidoDanado() {
        QFETCH(QByteArray, json);
        QFETCH(QString, dice);
        // The preset supplies what the file leaves out, and the given day is the default date.
        const LecturaPedido l = LeerPedido(
            json, PresetDePrueba(QStringLiteral("ar-factura-a.json")), QDate(2026, 12, 14));
        QVERIFY2(l.error.contains(dice), qPrintable(l.error));
        // primero stays 0 on refusal, showing nothing was half read into the request.
        QCOMPARE(l.pedido.primero, 0);
    }

    // Every line of every shipped preset's forms lies inside the sheet less
    // its safe edges, the top and bottom forms' too: a printer whose
    // printable area ends there (the test queue's ends 0.5 in from the top
    // and bottom) would cut or refuse them. The fields are filled long.
    void dentroDelAreaSegura() {
        const QStringList archivos =
            QDir(QStringLiteral(VELQUIRA_FISCAL_DIR)).entryList({"*.json"}, QDir::Files);
        QVERIFY(archivos.size() >= 19);
        ImpresoraGrabadora imp;
        GeometriaDispositivo& g = imp.geo;
        // At 1440 dots per inch, device units equal twips, so the job's coordinates and this
        // geometry share units.
        g.puntosPorPulgadaX = g.puntosPorPulgadaY = 1440; // twips
        g.anchoFisico = kAnchoA4;
        g.altoFisico = kAltoA4;
        // The printable area is the A4 sheet less the safe lateral and vertical edge on each side.
        g.desplazamientoX = kBordeSeguroLateral;
        g.desplazamientoY = kBordeSeguroVertical;
        g.anchoImprimible = kAnchoA4 - 2 * kBordeSeguroLateral;
        g.altoImprimible = kAltoA4 - 2 * kBordeSeguroVertical;
        for (const QString& archivo : archivos) {
            const PresetFiscal preset = PresetDePrueba(archivo);
            // ClavePais turns the preset's country back into the key PedidoDePrueba takes. The
            // long field texts stress line widths.
            PedidoFiscal q = PedidoDePrueba(ClavePais(preset.pais), 1000, [](const CampoPreset& c) {
                return c.rotulo + QStringLiteral(" de la casa de prueba");
            });
            // The preset is set explicitly, so each file is tested and not only one preset per
            // country.
            q.preset = preset;
            const Estado e = TrabajoDePedido(q);
            Tirada t;
            // The run's offsets equal the safe edges, matching the device offsets above.
            t.ajusteX = kBordeSeguroLateral;
            t.ajusteY = kBordeSeguroVertical;
            // The run length comes from the boxes. CuadrosDeTirada then lays out that many sheets,
            // and an empty result fails the QVERIFY below.
            t.hojas = LongitudTirada(e.Cuadros);
            const auto cuadros = CuadrosDeTirada(e.Cuadros, t, *t.hojas);
            QVERIFY(cuadros);
            const QStringList fuera = CuadrosFuera(*cuadros, e.Trabajo, imp, t, true);
            QVERIFY2(fuera.isEmpty(), qPrintable(archivo + ": " + fuera.join(u'\n')));
            // The barcode lies between the header and the footer, clear of
            // the header's last line (8 points on 12).
            for (const Cuadro& c : *cuadros) {
                // The top of every laid-out box lies inside the safe vertical band.
                QVERIFY(c.PosY >= kBordeSeguroVertical && c.PosY < kAltoA4 - kBordeSeguroVertical);
                if (!c.Codigo.activo())
                    continue;
                // Within the same form (same Inicio), each line above a barcode must start at
                // least 12 points, 240 twips, above it.
                for (const Cuadro& linea : *cuadros)
                    if (linea.Inicio == c.Inicio && linea.PosY < c.PosY)
                        QVERIFY2(linea.PosY + 12 * 20 <= c.PosY, qPrintable(archivo));
            }
        }
    }

    // The desktop's "Nuevo trabajo fiscal...": the presets as the list shows
    // them, and the ledger's active authorisations of the chosen document.
    void dialogoListas() {
        MensajesGuion m;
        // The scripted messages object records what would be shown, so no real dialog opens.
        NuevoTrabajoFiscal d(Fuentes(), m);
        const QStringList presets = d.TextosPresets();
        // Exactly 19 entries, matching the lower bound checked by the directory tests.
        QCOMPARE(presets.size(), 19);
        // The entry text joins country, document and preset title. Finding the preset by this text
        // ties the test to that format.
        const int a = presets.indexOf(QStringLiteral(
            "Argentina · FACTURA A · ARCA Factura A – comprobante de respaldo (por verificar)"));
        QVERIFY2(a >= 0, qPrintable(presets.join(u'\n')));
        QVERIFY(d.ElegirPreset(a));
        // Factura B's, a spent one and Peru's are not offered.
        QCOMPARE(d.TextosAutorizaciones(),
                 (QStringList{QStringLiteral("Escribir la autorización a mano"),
                              QStringLiteral("CAI 12345678901234 · Panadería Sol · 1-1000 · "
                                             "vence 31/12/2027")}));
        // Index 0 is the by-hand entry, so 1 selects the only ledger authorisation offered.
        d.ElegirAutorizacion(1);
        QCOMPARE(d.campos.numero, QStringLiteral("12345678901234"));
        QCOMPARE(d.campos.vencimiento, QStringLiteral("31/12/2027"));
        // Choosing a preset and an authorisation shows no message.
        QVERIFY(m.mostrados.isEmpty());
        // A ledger that cannot be opened says why and leaves typing by hand.
        FuentesTrabajoFiscal sin = Fuentes();
        // A failing ledger sets the error text and returns an empty optional.
        sin.autorizaciones = [](QString& error) {
            error = QStringLiteral("no se encuentra el archivo.");
            return std::optional<std::vector<AutorizacionRegistrada>>();
        };
        NuevoTrabajoFiscal e(sin, m);
        QVERIFY(e.ElegirPreset(a));
        // Only the by-hand entry remains.
        QCOMPARE(e.TextosAutorizaciones().size(), 1);
        QCOMPARE(e.errorRegistro(), QStringLiteral("no se encuentra el archivo."));
    }

    // Bound to the ledger's authorisation the job is filled from it and
    // numbers its series; by hand, what the batch tool refuses is refused
    // with the same words, and the dialog stays open.
    void dialogoAceptar_data() {
        QTest::addColumn<int>("autorizacion"); // 0: by hand
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("dice"); // empty: the job is made
        QTest::newRow("del registro") << 1 << QString() << QString() << QString();
        QTest::newRow("a mano") << 0 << "12345678901234"
                                << "1" << QString();
        QTest::newRow("cai corto") << 0 << "123"
                                   << "1"
                                   << "El número de CAI (123) no es válido: debe tener 14 cifras.";
        QTest::newRow("desde no numérico") << 0 << "12345678901234"
                                           << "uno"
                                           << "«autorizacion.desde»: debe ser un entero positivo.";
    }
    void dialogoAceptar() {
        QFETCH(int, autorizacion);
        MensajesGuion m;
        NuevoTrabajoFiscal d(Fuentes(), m);
        QVERIFY(d.ElegirPreset(d.TextosPresets().indexOf(
            QStringLiteral("Argentina · FACTURA A · ARCA Factura A – comprobante de respaldo "
                           "(por verificar)"))));
        d.ElegirAutorizacion(autorizacion);
        CamposFiscales& c = d.campos;
        // By hand, every authorisation field is typed. The emission date uses day/month/year and
        // the expiry ISO form, and the a mano row passes, so both forms are accepted.
        if (autorizacion == 0) {
            QFETCH(QString, numero);
            QFETCH(QString, desde);
            c.numero = numero;
            c.identificacion = QStringLiteral("20-05536168-2");
            c.desde = desde;
            c.hasta = QStringLiteral("1000");
            c.emision = QStringLiteral("02/01/2026");
            c.vencimiento = QStringLiteral("2027-12-31");
        }
        // Series 3, run 1 to 8, the fixed day and a value for every preset field are set in every
        // row.
        c.serie = QStringLiteral("3");
        for (const CampoPreset& campo : d.preset()->campos)
            c.valores.insert(campo.clave, campo.rotulo + QStringLiteral(" de prueba"));
        c.primero = QStringLiteral("1");
        c.ultimo = QStringLiteral("8");
        c.fecha = QStringLiteral("14/12/2026");
        QFETCH(QString, dice);
        // Aceptar returns true, and a job exists, only in rows where no refusal is expected.
        QCOMPARE(d.Aceptar(), dice.isEmpty());
        QCOMPARE(d.trabajo().has_value(), dice.isEmpty());
        // Even an accepted job shows at least one message (the unconfirmed rules), so the list is
        // never empty here.
        QVERIFY(!m.mostrados.isEmpty()); // the rules not confirmed, or the refusal
        if (!dice.isEmpty()) {
            QVERIFY2(m.mostrados.last().texto.contains(dice), qPrintable(m.mostrados.last().texto));
            return;
        }
        // Only a job bound to the ledger carries the series key; a job typed by hand has none.
        QCOMPARE(d.trabajo()->SerieLibro,
                 autorizacion ? QStringLiteral("AR:20055361682:001:00003") : QString());
        QStringList textos;
        for (const Cuadro& k : d.trabajo()->Cuadros)
            textos.append(k.TextoIzq);
        // The CAI line is built from the authorisation number and expiry, however they were
        // entered.
        QVERIFY2(
            textos.contains(QStringLiteral("CAI N° 12345678901234   Fecha de Vto. 31/12/2027")),
            qPrintable(textos.join(u'\n')));
        // A warning the operator does not accept makes no job.
        m.respuestas = {Respuesta::Cancelar};
        QVERIFY(!d.Aceptar());
        QVERIFY(!d.trabajo());
    }

    // Archivo > "Nuevo trabajo fiscal...": the job accepted opens in the
    // editor untitled and unchanged, bound to the ledger's series, and its
    // first save asks for a name as a new job's does.
    void nuevoTrabajoFiscalEnElEditor() {
        QTemporaryDir dir; // outlives the job's lock
        Banco b;
        // Servicios takes every fake from the bank, so the program touches no real settings,
        // dialogs or printers.
        Servicios s{b.ajustes,      b.mensajes,   b.dialogos,
                    b.portapapeles, b.impresoras, b.dialogosImpresion};
        s.carpetaPresets = QStringLiteral(VELQUIRA_FISCAL_DIR);
        Programa p(s);
        Preferencias& pref = p.preferencias();
        // Gives the program a shop name, ID and registration for AR, since the Argentine guards
        // refuse a request without the shop's name.
        pref.fijarImprentaNombre(QStringLiteral("Imprenta Lugo"));
        pref.fijarImprentaIdentificacion(QStringLiteral("AR"), QStringLiteral("30-71234567-1"));
        pref.fijarImprentaRegistro(QStringLiteral("AR"), QStringLiteral("1234"));
        VentanasPrograma v;
        // This callback plays the operator. It uses the test ledger, picks Factura A and the first
        // ledger authorisation, fills every field with its label, sets run 1 to 40 and returns
        // Aceptar's result.
        v.nuevoFiscal = [](NuevoTrabajoFiscal& d) {
            d.FijarAutorizaciones(Fuentes().autorizaciones);
            d.ElegirPreset(d.TextosPresets().indexOf(
                QStringLiteral("Argentina · FACTURA A · ARCA Factura A – comprobante de respaldo "
                               "(por verificar)")));
            d.ElegirAutorizacion(1);
            d.campos.serie = QStringLiteral("3");
            for (const CampoPreset& c : d.preset()->campos)
                d.campos.valores.insert(c.clave, c.rotulo);
            d.campos.primero = QStringLiteral("1");
            d.campos.ultimo = QStringLiteral("40");
            return d.Aceptar();
        };
        p.OrdenesVentanas(v);
        // Pressing the toolbar button runs the callback above, and the accepted job opens in the
        // document.
        p.barra().pulsar(herramienta::BtnNuevoFiscal);
        Documento& doc = p.documento();
        QVERIFY(doc.abierto());
        // No path and no changes: the job opens untitled.
        QVERIFY(doc.RutaTrabajo().isEmpty());
        QVERIFY(!doc.Modificado());
        QCOMPARE(doc.SerieLibro(), QStringLiteral("AR:20055361682:001:00003"));
        // Factura A prints in two parts, as presetsEnviados shows for AR, and the sheet is A4
        // high.
        QCOMPARE(doc.Talonario().partes, 2);
        QCOMPARE(doc.Trabajo().HAlto, kAltoA4);
        QVERIFY(std::any_of(doc.Cuadros().begin(), doc.Cuadros().end(),
                            [](const Cuadro& c) { return c.Tipo == TipoCuadro::Rango; }));
        // The fake save dialog answers with this path; inicios records the name it was opened
        // with.
        b.dialogos.rutas = {dir.filePath(QStringLiteral("fiscal.zulx"))};
        p.barra().pulsar(herramienta::BtnGuardar);
        // The suggested name is the one a new job gets, so the fiscal job is saved as a new one.
        QCOMPARE(b.dialogos.inicios.last(), QStringLiteral("Trabajo1.zulx"));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("fiscal.zulx"))));
    }

    // What the file leaves out comes from the preset (code, letter) and the day.
    void pedidoLeido() {
        const LecturaPedido l = LeerPedido(
            R"({"autorizacion": {"numero": "12345678901234", "identificacion": "20055361682",
                "serie": "3", "desde": 1, "hasta": 1000, "emision": "2026-01-02",
                "vencimiento": "2027-12-31"}, "primero": 1, "ultimo": 100})",
            PresetDePrueba(QStringLiteral("ar-factura-b.json")), QDate(2026, 12, 14));
        QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
        // Code 6 and letter B come from the Factura B preset, since the file gives neither.
        QCOMPARE(l.pedido.autorizacion.codigoDocumento, 6);
        QCOMPARE(l.pedido.autorizacion.letra, QStringLiteral("B"));
        // The file has no fecha, so the given day is used.
        QCOMPARE(l.pedido.fecha, QDate(2026, 12, 14));
        // Characters 12 to 14 of the barcode hold the document code three digits wide, so 6
        // appears as 006.
        QCOMPARE(ContenidoBarrasArgentina(l.pedido.autorizacion).cifras.mid(11, 3),
                 QStringLiteral("006"));
    }
};

// Creates the Qt application object and runs each private slot as a test.
QTEST_MAIN(PruebaFiscal)
#include "test_fiscal.moc"
