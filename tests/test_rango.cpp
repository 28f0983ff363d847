// The box of the run's range: what a form's footer says of the run that
// prints it ("Del N° 00000001 al N° 00000100"), over the shapes a run takes:
// the whole run, some sheets, a run going on after a stop, a reprint, two
// series, parts of a set. Read off what the sheet loop hands the printer.
#include "core/fallas/Fallas.h"
#include "core/impresion/NumerosTirada.h"
#include "core/impresion/Tirada.h"
#include "core/orden/RangoTirada.h"
#include "core/orden/Reimpresion.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/PerdidaZul.h"
#include "fakes/Guiones.h"
#include "fakes/ImpresoraGrabadora.h"

#include <QtTest>

namespace {

Cuadro Numero(double inicio, double fin, const QString& izq = QStringLiteral("Nº ")) {
    Cuadro c;
    c.EnUso = true;
    c.Inicio = inicio;
    c.Fin = fin;
    c.Salto = 1;
    c.Cifras = 8;
    c.TextoIzq = izq;
    c.FontName = QStringLiteral("Arial");
    c.FontSize = 10;
    return c;
}

Cuadro CajaRango(int numero, const QString& izq = QStringLiteral("Del N° "),
                 const QString& der = QStringLiteral(" al N° ")) {
    Cuadro c = Numero(0, 0);
    c.Tipo = TipoCuadro::Rango;
    c.TextoIzq = izq;
    c.TextoDer = der;
    c.Boleto = numero + 1;
    return c;
}

// Four forms of one series 1..100 cut and stacked: 25 sheets, form t
// numbering 25 t + 1 .. 25 t + 25, each with its range box.
std::vector<Cuadro> CuatroPorHoja() {
    std::vector<Cuadro> c;
    for (int t = 0; t < 4; ++t)
        c.push_back(Numero(25 * t + 1, 25 * t + 25));
    for (int t = 0; t < 4; ++t)
        c.push_back(CajaRango(t));
    return c;
}

// What the range boxes printed, sheet by sheet: the distinct texts of each.
QStringList Rangos(const std::vector<Cuadro>& cuadros, const Tirada& t) {
    MensajesGuion mensajes;
    PoliticaFallas politica(mensajes, {});
    ImpresoraGrabadora imp;
    if (ImprimirHojas(cuadros, imp, t, nullptr, politica) != FinTirada::Terminada)
        return {QStringLiteral("sin terminar")};
    QStringList textos;
    for (const LlamadaImpresora& l : imp.de(QStringLiteral("texto")))
        if (l.texto.startsWith(u"Del") && !textos.contains(l.texto))
            textos.append(l.texto);
    return textos;
}

std::shared_ptr<const SecuenciaHojas> ConPartes(const std::vector<Cuadro>& cuadros, int partes) {
    Talonario t;
    t.partes = partes;
    const PreparacionSecuencia p = PrepararSecuencia(t, cuadros);
    return std::make_shared<const SecuenciaHojas>(p.secuencia);
}

} // namespace

class PruebaRango : public QObject {
    Q_OBJECT

private slots:
    // Every form of a run says the one range of the sheets that run prints.
    void formasDeTirada_data() {
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<int>("rangoDesde"); // 0: the run's own sheets
        QTest::addColumn<int>("rangoHasta");
        QTest::addColumn<int>("partes"); // 0: no sequence of sets
        QTest::addColumn<QString>("dice");
        const QString entera = QStringLiteral("Del N° 00000001 al N° 00000100");
        QTest::newRow("entera") << 1 << 0 << 0 << 0 << 0 << entera;
        // Sheets 3 to 7 carry 3..7, 28..32, 53..57 and 78..82.
        QTest::newRow("hojas 3 a 7")
            << 3 << 7 << 0 << 0 << 0 << QStringLiteral("Del N° 00000003 al N° 00000082");
        QTest::newRow("una hoja") << 25 << 25 << 0 << 0 << 0
                                  << QStringLiteral("Del N° 00000025 al N° 00000100");
        // A run going on from sheet 10 after a stop (or a stretch sent
        // anew) says the range of the run it goes on with.
        QTest::newRow("reanudada") << 10 << 25 << 1 << 25 << 0 << entera;
        QTest::newRow("reanudada de una parte")
            << 10 << 12 << 3 << 12 << 0 << QStringLiteral("Del N° 00000003 al N° 00000087");
        // Two parts: 50 places, sheet k of part p at 2 k + p (set by set).
        QTest::newRow("dos partes") << 1 << 0 << 0 << 0 << 2 << entera;
        QTest::newRow("dos partes, lugares 5 a 10")
            << 5 << 10 << 0 << 0 << 2 << QStringLiteral("Del N° 00000003 al N° 00000080");
    }
    void formasDeTirada() {
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(int, rangoDesde);
        QFETCH(int, rangoHasta);
        QFETCH(int, partes);
        QFETCH(QString, dice);
        const std::vector<Cuadro> cuadros = CuatroPorHoja();
        Tirada t;
        t.rango = {desde, hasta};
        if (partes > 0) {
            t.secuencia = ConPartes(cuadros, partes);
            t.hojas = static_cast<qint32>(t.secuencia->total());
        }
        if (rangoDesde > 0)
            t.hojasRango = RangoHojas{rangoDesde, rangoHasta};
        QCOMPARE(Rangos(cuadros, t), QStringList{dice});
    }

    // A reprint of spoiled numbers says what the run it reprints said,
    // whichever few sheets it prints.
    void reimpresion() {
        const std::vector<Cuadro> cuadros = CuatroPorHoja();
        const auto s = ConPartes(cuadros, 2);
        const Reimpresion r = BuscarReimpresion(*s, cuadros, {{30, 31}}, false);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        Tirada t;
        t.secuencia = SecuenciaReimpresion(*s, r);
        t.hojas = static_cast<qint32>(t.secuencia->total());
        QCOMPARE(t.hojas, 4); // two sheets, two parts each
        QCOMPARE(Rangos(cuadros, t), QStringList{QStringLiteral("Del N° 00000001 al N° 00000100")});
    }

    // Each range box says its own series; a series that ended before the
    // run's sheets leaves its range blank; a descending one runs down.
    void variasSeries() {
        std::vector<Cuadro> cuadros{
            Numero(1, 40, QStringLiteral("A-")), Numero(5000, 4001, QStringLiteral("B-")),
            CajaRango(0, QStringLiteral("Del A "), QStringLiteral(" al A ")),
            CajaRango(1, QStringLiteral("Del B "), QStringLiteral(" al B "))};
        cuadros[1].Cifras = 0;
        Tirada t;
        t.rango = {11, 60};
        QCOMPARE(Rangos(cuadros, t), (QStringList{QStringLiteral("Del A 00000011 al A 00000040"),
                                                  QStringLiteral("Del B 4990 al B 4941")}));
        t.rango = {45, 60};
        QCOMPARE(Rangos(cuadros, t), QStringList{QStringLiteral("Del B 4956 al B 4941")});
        // A range box tied to nothing prints nothing, and lengthens no run.
        cuadros[2].Boleto = 0;
        cuadros[2].Inicio = 777;
        QCOMPARE(LongitudTirada(cuadros), 1000);
        QCOMPARE(CuadrosConRango(cuadros, nullptr, 1, 1000)->at(2).TextoIzq, QString());
    }

    // The number as its box prints it: its digits and its check digit, not its texts.
    void formatoDelNumero() {
        Cuadro n = Numero(7, 12);
        n.Cifras = 4;
        n.Control.metodo = MetodoControl::Luhn;
        n.Control.separador = QStringLiteral("-");
        const QString primero = TextoDeNumero(n, 7).mid(3); // "Nº " off
        const QString ultimo = TextoDeNumero(n, 12).mid(3);
        QCOMPARE(TextoRango(CajaRango(0), n, 7, 12),
                 QStringLiteral("Del N° ") + primero + QStringLiteral(" al N° ") + ultimo);
        QVERIFY(primero.startsWith(QStringLiteral("0007-")));
        // The editor shows the whole run's range.
        QCOMPARE(MuestraRango({n, CajaRango(0)}, 1), TextoRango(CajaRango(0), n, 7, 12));
    }

    // A resumed run's range is the first run's of its chain of resumptions.
    void cadenaDeReanudaciones() {
        RegistroTiradas::Lectura l;
        RegistroTirada a, b, c;
        a.id = QStringLiteral("a");
        a.desde = 3;
        a.hasta = 40;
        b.id = QStringLiteral("b");
        b.reanudaDe = a.id;
        b.desde = 10;
        b.hasta = 40;
        c.id = QStringLiteral("c");
        c.reanudaDe = b.id;
        c.desde = 22;
        c.hasta = 40;
        l.tiradas = {a, b, c};
        const auto r = HojasDeTiradaOriginal(l, QStringLiteral("c"));
        QVERIFY(r);
        QCOMPARE(r->desde, 3);
        QCOMPARE(r->hasta, 40);
        QVERIFY(!HojasDeTiradaOriginal(l, QStringLiteral("x")));
        // A loop written by hand ends.
        l.tiradas[0].reanudaDe = QStringLiteral("c");
        QVERIFY(HojasDeTiradaOriginal(l, QStringLiteral("c")));
    }

    // In a .zulx from version 5 on; older files and the .zul hold none.
    void archivo() {
        Estado e;
        e.Trabajo.HAncho = 11907;
        e.Trabajo.HAlto = 16840;
        e.Cuadros = CuatroPorHoja();
        const QByteArray v5 = SerializarZulx(e);
        QVERIFY(v5.contains("\"version\": 5,"));
        QVERIFY(v5.contains("\"Tipo\": \"rango\""));
        const LecturaZulx l = LeerZulx(v5);
        QCOMPARE(l.error, QString());
        QCOMPARE(l.lectura.cuadros[4].Tipo, TipoCuadro::Rango);
        QCOMPARE(l.lectura.cuadros[4].Boleto, 1);
        QByteArray v4 = v5;
        v4.replace("\"version\": 5,", "\"version\": 4,");
        QVERIFY2(LeerZulx(v4).error.contains(QStringLiteral("«rango» es de la versión 5")),
                 qPrintable(LeerZulx(v4).error));
        QVERIFY2(PerdidasDeContenido(e, {}, {}).join(u'|').contains(
                     QStringLiteral("texto fijo o rango de la tirada")),
                 qPrintable(PerdidasDeContenido(e, {}, {}).join(u'|')));
    }
};

QTEST_GUILESS_MAIN(PruebaRango)
#include "test_rango.moc"
