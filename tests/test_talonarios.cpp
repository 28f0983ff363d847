// Books of numbered sets: the settings in the job file, their checks, the
// order of the run (parts, covers, piles) and what every box prints, checked
// the way a print shop would: the sheets cut on the guillotine, the stacks
// laid on each other and the books looked through.
#include "Guillotina.h"

#include "core/dialogos/ConfiguracionTalonarios.h"
#include "core/dialogos/ContinuarNumeracion.h"
#include "core/impresion/HojaEntrega.h"
#include "core/orden/Reimpresion.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/programa/Herramientas.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/PerdidaZul.h"
#include "fakes/Banco.h"
#include "fakes/Mesa.h"

#include <QSignalSpy>
#include <QtTest>
#include <limits>

using namespace guillotina;

namespace {

Estado ConCuadros(std::vector<Cuadro> cuadros, const Talonario& t = {}) {
    Estado e;
    e.Trabajo.HAlto = 15842;
    e.Trabajo.HAncho = 12242;
    e.Cuadros = std::move(cuadros);
    e.Talonario = t;
    return e;
}

Cuadro Numero(double inicio, double fin) {
    Cuadro c;
    c.EnUso = true;
    c.Inicio = inicio;
    c.Fin = fin;
    c.Salto = 1;
    c.FontName = QStringLiteral("Tahoma");
    c.FontSize = 10;
    return c;
}

// The run in short: "T0" a cover before sheet 0, "2.1" sheet 2 of part 2.
QString EnCorto(const SecuenciaHojas& s) {
    QStringList l;
    for (qint64 i = 0; i < s.total(); ++i) {
        const HojaImpresa h = s.en(i);
        l.append(h.clase == ClaseHoja::Tapa ? QStringLiteral("T%1").arg(h.hoja)
                                            : QStringLiteral("%1.%2").arg(h.hoja).arg(h.parte));
    }
    return l.join(u' ');
}

// Every printed sheet of the run as its tickets, read through the run's rule.
std::vector<Hoja> Imprimir(const std::vector<Cuadro>& cuadros, const SecuenciaHojas& s) {
    std::vector<Hoja> hojas;
    for (qint64 i = 0; i < s.total(); ++i) {
        const HojaImpresa h = s.en(i);
        Hoja hoja(static_cast<size_t>(s.disposicion.montones));
        // Each box lands in the ticket whose column it lies in.
        for (size_t c = 0; c < cuadros.size(); ++c)
            hoja[static_cast<size_t>((cuadros[c].PosX - XDeMonton(0)) / 1701)][cuadros[c].Tipo] =
                TextoEnHoja(cuadros, static_cast<int>(c), s, h);
        hojas.push_back(hoja);
    }
    return hojas;
}

std::vector<qint64> Pilas(const SecuenciaHojas& s) {
    std::vector<qint64> pilas;
    for (const PilaImpresa& p : PilasImpresas(s))
        pilas.push_back(p.hasta - p.desde + 1);
    return pilas;
}

// The piles as the delivery sheet tells the operator to lay them, from the
// top: the sheets of each ("Pila 2 (DUPLICADO): hojas 1.001 a 1.500, ...;
// va debajo de la pila 1"). A pile said to go under one that is not the
// pile just before it is a fault of the sheet, put into `faltas`.
std::vector<qint64> PilasSegunEntrega(const QStringList& lineas, QStringList& faltas) {
    static const QRegularExpression pila(
        QStringLiteral("^Pila (\\d+)(?: \\([^)]*\\))?: hojas ([\\d.]+) a ([\\d.]+)(.*)$"));
    std::vector<qint64> pilas;
    int anterior = 0;
    for (const QString& l : lineas) {
        const QRegularExpressionMatch m = pila.match(l);
        if (!m.hasMatch())
            continue;
        const int n = m.captured(1).toInt();
        const QString lugar = m.captured(4);
        if (lugar.contains(QStringLiteral("va debajo de la pila")) &&
            !lugar.endsWith(QStringLiteral("va debajo de la pila %1").arg(anterior)))
            faltas.append(QStringLiteral("pila %1 fuera de orden: %2").arg(n).arg(l));
        anterior = n;
        const auto hoja = [&](int i) { return m.captured(i).remove(u'.').toLongLong(); };
        pilas.push_back(hoja(3) - hoja(2) + 1);
    }
    return pilas;
}

} // namespace

class PruebaTalonarios : public QObject {
    Q_OBJECT

private slots:
    // A job that uses none of it is written as ever (version 1, no new key);
    // one that does is version 2 and reads back whole.
    void archivo() {
        const Estado simple = ConCuadros({Numero(1, 10)});
        const QByteArray v1 = SerializarZulx(simple);
        QVERIFY(v1.contains("\"version\": 1,"));
        QVERIFY(!v1.contains("talonario"));
        QVERIFY(!v1.contains("Tipo"));

        Talonario t;
        t.partes = 3;
        t.leyendas = {QStringLiteral("ADQUIRENTE"), QStringLiteral("EMISOR"),
                      QStringLiteral("SUNAT \"Nº\"")};
        t.orden = OrdenPartes::PartePorParte;
        t.juegosPorTalonario = 50;
        t.primerTalonario = 7;
        t.hojasPorPila = 500;
        t.tapas = true;
        Estado e = ConCuadros({Numero(1, 10), Numero(1, 1), Numero(1, 1)}, t);
        e.Cuadros[1].Tipo = TipoCuadro::Leyenda;
        e.Cuadros[2].Tipo = TipoCuadro::TapaHasta;
        const QByteArray v2 = SerializarZulx(e);
        QVERIFY(v2.contains("\"version\": 2,"));
        const LecturaZulx l = LeerZulx(v2);
        QCOMPARE(l.error, QString());
        QCOMPARE(l.aviso, QString());
        QVERIFY(l.lectura.talonario == t);
        QCOMPARE(l.lectura.cuadros[1].Tipo, TipoCuadro::Leyenda);
        QCOMPARE(l.lectura.cuadros[2].Tipo, TipoCuadro::TapaHasta);
        QCOMPARE(l.lectura.cuadros[0].Tipo, TipoCuadro::Numero);
        // The keys come after "extra", at the end of their objects.
        QVERIFY(v2.indexOf("\"talonario\"") > v2.indexOf("\"cuadros\""));
        QVERIFY(v2.contains("\"ColorFondo\": 0,\n      \"Tipo\": \"leyenda\"\n    }"));

        // Only a box of another kind also needs version 2.
        Estado tipo = ConCuadros({Numero(1, 10)});
        tipo.Cuadros[0].Tipo = TipoCuadro::NumeroTalonario;
        QVERIFY(SerializarZulx(tipo).contains("\"version\": 2,"));
    }

    // A fixed text prints as it stands on every sheet of the run, never on a
    // cover, and makes the run no longer; a job with one is version 4.
    void textoFijo() {
        Cuadro texto = Numero(1, 1000);
        texto.Tipo = TipoCuadro::Texto;
        texto.TextoIzq = QStringLiteral("CUIT 20-05536168-2 ");
        texto.TextoDer = QStringLiteral("– Hab. 1234");
        const QString dice = QStringLiteral("CUIT 20-05536168-2 – Hab. 1234");
        Estado e = ConCuadros({Numero(1, 10), texto});
        QCOMPARE(LongitudTirada(e.Cuadros), 10);
        for (const qint32 k : {0, 9, 20})
            QCOMPARE(TextoCuadroHoja(texto, k), dice);
        const QByteArray v4 = SerializarZulx(e);
        QVERIFY(v4.contains("\"version\": 4,"));
        QCOMPARE(LeerZulx(v4).lectura.cuadros[1].Tipo, TipoCuadro::Texto);

        Talonario t;
        t.juegosPorTalonario = 5;
        t.hojasPorPila = 10;
        t.tapas = true;
        std::vector<Cuadro> cuadros = CuadrosTalonario(1, 1, 10, true, true);
        cuadros.push_back(texto);
        const auto p = PrepararSecuencia(t, cuadros, {});
        QVERIFY2(p.valida(), qPrintable(p.errores.join(u'\n')));
        const int slot = static_cast<int>(cuadros.size()) - 1;
        int tapas = 0;
        for (qint64 i = 0; i < p.secuencia.total(); ++i) {
            const HojaImpresa h = p.secuencia.en(i);
            tapas += h.clase == ClaseHoja::Tapa;
            QCOMPARE(TextoEnHoja(cuadros, slot, p.secuencia, h),
                     h.clase == ClaseHoja::Tapa ? QString() : dice);
        }
        QCOMPARE(tapas, 2);
    }

    void archivoRechazado_data() {
        QTest::addColumn<QByteArray>("de");
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QString>("error");
        QTest::newRow("versión 1 con talonario")
            << QByteArray("\"version\": 2,") << QByteArray("\"version\": 1,")
            << "cuadros[1].Tipo (cuadro Nº 2): este dato no es de la versión 1 del formato.";
        QTest::newRow("partes 0") << QByteArray("\"partes\": 3") << QByteArray("\"partes\": 0")
                                  << "talonario.partes: 0 está fuera de límites (de 1 a 5).";
        QTest::newRow("partes 6") << QByteArray("\"partes\": 3") << QByteArray("\"partes\": 6")
                                  << "talonario.partes: 6 está fuera de límites (de 1 a 5).";
        QTest::newRow("orden desconocido")
            << QByteArray("\"intercalados\"") << QByteArray("\"mezclado\"")
            << "talonario.orden: debe ser «intercalados» o «partePorParte».";
        QTest::newRow("tipo desconocido")
            << QByteArray("\"Tipo\": \"leyenda\"") << QByteArray("\"Tipo\": \"sello\"")
            << "cuadros[1].Tipo (cuadro Nº 2): debe ser uno de «leyenda», «talonario», "
               "«tapaTalonario», «tapaDesde», «tapaHasta», «tapaTexto», «texto», «rango».";
        QTest::newRow("leyenda larga")
            << QByteArray("\"EMISOR\"") << "\"" + QByteArray(201, 'E') + "\""
            << "talonario.leyendas[1]: debe ser un texto de hasta 200 caracteres.";
        QTest::newRow("pila negativa")
            << QByteArray("\"hojasPorPila\": 500") << QByteArray("\"hojasPorPila\": -1")
            << "talonario.hojasPorPila: -1 está fuera de límites (de 0 a 1.000.000).";
    }
    // Hand-edited or damaged settings are refused whole, naming the key.
    void archivoRechazado() {
        QFETCH(QByteArray, de);
        QFETCH(QByteArray, a);
        QFETCH(QString, error);
        Talonario t;
        t.partes = 3;
        t.leyendas = {QStringLiteral("ADQUIRENTE"), QStringLiteral("EMISOR")};
        t.juegosPorTalonario = 50;
        t.hojasPorPila = 500;
        Estado e = ConCuadros({Numero(1, 10), Numero(1, 1)}, t);
        e.Cuadros[1].Tipo = TipoCuadro::Leyenda;
        QByteArray datos = SerializarZulx(e);
        QVERIFY(datos.contains(de));
        datos.replace(de, a);
        const LecturaZulx l = LeerZulx(datos);
        QCOMPARE(l.error, error);
        QCOMPARE(l.lectura.resultado, LecturaTrabajo::Resultado::Abandonado);
    }

    // The ".zul" has no place for any of it: saving one says so.
    void perdidasZul() {
        Talonario t;
        t.partes = 2;
        Estado e = ConCuadros({Numero(1, 10), Numero(1, 1)}, t);
        e.Cuadros[1].Tipo = TipoCuadro::Leyenda;
        const QStringList p = PerdidasDeContenido(e, {}, {});
        QVERIFY2(p.contains(QStringLiteral("las partes, talonarios, pilas y tapas del trabajo")),
                 qPrintable(p.join(u'|')));
        QVERIFY2(p.contains(QStringLiteral("el tipo (leyenda, talonario, tapa, texto fijo o rango "
                                           "de la tirada) de el cuadro Nº 2, que pasa a ser de "
                                           "número")),
                 qPrintable(p.join(u'|')));
        QVERIFY(PerdidasDeContenido(ConCuadros({Numero(1, 10)}), {}, {}).isEmpty());
    }

    void errores_data() {
        QTest::addColumn<int>("partes");
        QTest::addColumn<int>("juegos");
        QTest::addColumn<int>("pila");
        QTest::addColumn<bool>("tapas");
        QTest::addColumn<QString>("error");
        QTest::newRow("bien") << 3 << 50 << 500 << true << "";
        QTest::newRow("partes 0") << 0 << 0 << 0 << false
                                  << "El número de partes debe estar entre 1 y 5 (es 0).";
        QTest::newRow("partes 6") << 6 << 0 << 0 << false
                                  << "El número de partes debe estar entre 1 y 5 (es 6).";
        QTest::newRow("pila menor que un talonario")
            << 1 << 50 << 30 << false
            << "La pila (30 hojas) es más chica que un talonario (50 juegos): cada montón de la "
               "pila debe dar talonarios enteros.";
        QTest::newRow("pila no múltiplo")
            << 1 << 50 << 480 << false
            << "Las hojas por pila (480) deben ser múltiplo de los juegos por talonario (50), "
               "para que cada montón de la pila dé talonarios enteros: pruebe con 500.";
        QTest::newRow("pila no múltiplo, hacia abajo")
            << 1 << 30 << 500 << false
            << "Las hojas por pila (500) deben ser múltiplo de los juegos por talonario (30), "
               "para que cada montón de la pila dé talonarios enteros: pruebe con 510.";
        QTest::newRow("tapas sin talonarios")
            << 1 << 0 << 0 << true
            << "Las tapas van delante de cada talonario: indique los juegos por talonario.";
    }
    void errores() {
        QFETCH(int, partes);
        QFETCH(int, juegos);
        QFETCH(int, pila);
        QFETCH(bool, tapas);
        QFETCH(QString, error);
        Talonario t;
        t.partes = partes;
        t.juegosPorTalonario = juegos;
        t.hojasPorPila = pila;
        t.tapas = tapas;
        QCOMPARE(ErroresTalonario(t).join(u'\n'), error);
    }

    void pilaOfrecida_data() {
        QTest::addColumn<int>("pila");
        QTest::addColumn<int>("juegos");
        QTest::addColumn<int>("ofrecida");
        QTest::newRow("arriba") << 480 << 50 << 500;
        QTest::newRow("abajo") << 520 << 50 << 500;
        QTest::newRow("empate, abajo") << 525 << 50 << 500;
        QTest::newRow("más chica que un talonario") << 30 << 50 << 50;
        QTest::newRow("ya entera") << 500 << 25 << 500;
    }
    void pilaOfrecida() {
        QFETCH(int, pila);
        QFETCH(int, juegos);
        QFETCH(int, ofrecida);
        QCOMPARE(PilaParaTalonarios(pila, juegos), ofrecida);
    }

    void secuencia_data() {
        QTest::addColumn<int>("montones");
        QTest::addColumn<int>("juegos");
        QTest::addColumn<int>("partes");
        QTest::addColumn<bool>("intercalados");
        QTest::addColumn<int>("porTalonario");
        QTest::addColumn<int>("pila");
        QTest::addColumn<bool>("tapas");
        QTest::addColumn<QList<int>>("ahora");
        QTest::addColumn<QString>("orden");
        QTest::newRow("una parte")
            << 1 << 3 << 1 << true << 0 << 0 << false << QList<int>{} << "0.0 1.0 2.0";
        QTest::newRow("dos partes intercaladas")
            << 1 << 3 << 2 << true << 0 << 0 << false << QList<int>{} << "0.0 0.1 1.0 1.1 2.0 2.1";
        QTest::newRow("dos partes, parte por parte")
            << 1 << 3 << 2 << false << 0 << 0 << false << QList<int>{} << "0.0 1.0 2.0 0.1 1.1 2.1";
        QTest::newRow("sólo la segunda parte ahora")
            << 1 << 3 << 3 << false << 0 << 0 << false << QList<int>{1} << "0.1 1.1 2.1";
        QTest::newRow("tapas, talonarios de 2, el último corto")
            << 1 << 5 << 1 << true << 2 << 0 << true << QList<int>{}
            << "T0 0.0 1.0 T2 2.0 3.0 T4 4.0";
        QTest::newRow("tapas y dos partes intercaladas")
            << 1 << 4 << 2 << true << 2 << 0 << true << QList<int>{}
            << "T0 0.0 0.1 1.0 1.1 T2 2.0 2.1 3.0 3.1";
        QTest::newRow("tapas con la primera parte, parte por parte")
            << 1 << 4 << 2 << false << 2 << 0 << true << QList<int>{}
            << "T0 0.0 1.0 T2 2.0 3.0 0.1 1.1 2.1 3.1";
        QTest::newRow("sin la primera parte no hay tapas")
            << 1 << 4 << 2 << false << 2 << 0 << true << QList<int>{1} << "0.1 1.1 2.1 3.1";
        QTest::newRow("pilas de 2, dos por hoja, la última entera de talonarios")
            << 2 << 10 << 1 << true << 2 << 2 << true << QList<int>{}
            << "T0 0.0 1.0 T2 2.0 3.0 T4 4.0 5.0";
    }
    // The sheets in the order they go to the printer.
    void secuencia() {
        QFETCH(int, montones);
        QFETCH(int, juegos);
        QFETCH(int, partes);
        QFETCH(bool, intercalados);
        QFETCH(int, porTalonario);
        QFETCH(int, pila);
        QFETCH(bool, tapas);
        QFETCH(QList<int>, ahora);
        QFETCH(QString, orden);
        Talonario t;
        t.partes = partes;
        t.orden = intercalados ? OrdenPartes::Intercalados : OrdenPartes::PartePorParte;
        t.juegosPorTalonario = porTalonario;
        t.hojasPorPila = pila;
        t.tapas = tapas;
        const auto p = PrepararSecuencia(
            t, CuadrosTalonario(montones, 1, juegos, porTalonario > 0, tapas), ahora);
        QVERIFY2(p.valida(), qPrintable(p.errores.join(u'\n')));
        QCOMPARE(EnCorto(p.secuencia), orden);
        for (qint64 i = 0; i < p.secuencia.total(); ++i)
            QCOMPARE(p.secuencia.lugar(p.secuencia.en(i)), i);
    }

    void libros_data() {
        QTest::addColumn<int>("montones");
        QTest::addColumn<int>("juegos");
        QTest::addColumn<int>("partes");
        QTest::addColumn<bool>("intercalados");
        QTest::addColumn<int>("porTalonario");
        QTest::addColumn<int>("pila");
        QTest::addColumn<bool>("tapas");
        QTest::addColumn<QString>("pilas");
        const auto fila = [](const char* nombre, int montones, int juegos, int partes,
                             bool intercalados, int porTalonario, int pila, bool tapas,
                             const char* pilas) {
            QTest::newRow(nombre) << montones << juegos << partes << intercalados << porTalonario
                                  << pila << tapas << QString::fromUtf8(pilas);
        };
        fila("1 por hoja, talonarios de 50", 1, 500, 1, true, 50, 0, false, "1 pila de 500 hojas");
        fila("4 por hoja, talonarios de 25 con tapas", 4, 1000, 1, true, 25, 0, true,
             "1 pila de 250 hojas");
        fila("4 por hoja, 3 partes intercaladas, pilas de 500, última corta", 4, 8480, 3, true, 50,
             500, false, "4 pilas de 500 hojas y una de 120");
        fila("4 por hoja, 3 partes intercaladas con tapas, pilas de 500", 4, 8480, 3, true, 50, 500,
             true, "4 pilas de 500 hojas y una de 150");
        fila("4 por hoja, 2 partes parte por parte con tapas", 4, 2030, 2, false, 50, 250, true,
             "2 pilas de 250 hojas y una de 30");
        fila("2 por hoja, 3 partes parte por parte, talonarios de 25", 2, 333, 3, false, 25, 100,
             false, "1 pila de 100 hojas y una de 67");
        fila("1 por hoja, pilas sin talonarios", 1, 1234, 1, true, 0, 500, false,
             "2 pilas de 500 hojas y una de 234");
        fila("4 por hoja, pocos juegos para la última pila, con tapas", 4, 2010, 1, true, 50, 250,
             true, "2 pilas de 250 hojas y una de 10");
    }
    // The run printed, cut into its piles and stacks as the shop does: every
    // book is whole and behind its cover, every part of a set has the same
    // number and its legend, and the piles continue one another.
    void libros() {
        QFETCH(int, montones);
        QFETCH(int, juegos);
        QFETCH(int, partes);
        QFETCH(bool, intercalados);
        QFETCH(int, porTalonario);
        QFETCH(int, pila);
        QFETCH(bool, tapas);
        QFETCH(QString, pilas);
        Talonario t;
        t.partes = partes;
        t.leyendas = kLeyendas.first(partes);
        t.orden = intercalados ? OrdenPartes::Intercalados : OrdenPartes::PartePorParte;
        t.juegosPorTalonario = porTalonario;
        t.primerTalonario = 7;
        t.hojasPorPila = pila;
        t.tapas = tapas;
        const std::vector<Cuadro> cuadros =
            CuadrosTalonario(montones, 1001, 1000 + juegos, porTalonario > 0, tapas);
        const auto p = PrepararSecuencia(t, cuadros);
        QVERIFY2(p.valida(), qPrintable(p.errores.join(u'\n')));
        QCOMPARE(TextoPilas(p.secuencia.disposicion), pilas);
        // The operator cuts and stacks as the delivery sheet says.
        const QStringList entrega =
            LineasHojaEntrega(QStringLiteral("t.zulx"), cuadros, p.secuencia);
        QStringList faltas;
        Taller taller{montones,     partes, intercalados,
                      porTalonario, tapas,  PilasSegunEntrega(entrega, faltas)};
        QCOMPARE(taller.pilas, Pilas(p.secuencia));
        const QString texto = entrega.join(u'\n');
        if (montones > 1)
            QVERIFY2(texto.contains(QStringLiteral("se corta en %1 montones").arg(montones)) &&
                         texto.contains(QStringLiteral("el montón 1 arriba")),
                     qPrintable(texto));
        if (p.secuencia.disposicion.pilas() > 1)
            QVERIFY2(texto.contains(QStringLiteral("pila 1 arriba")), qPrintable(texto));
        faltas +=
            RevisarLibros(Imprimir(cuadros, p.secuencia), taller, 1001, juegos, 7, t.leyendas);
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(u'\n')));
    }

    // The delivery sheet's lines cut to the paper: at a blank where there
    // is one, a word longer than a line where it must; nothing lost.
    void ajustarLineas_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<QStringList>("cortadas");
        QTest::newRow("cabe") << "Pila 1: hojas 1 a 14" << 20
                              << QStringList{"Pila 1: hojas 1 a 14"};
        QTest::newRow("en un blanco") << "Las pilas van una sobre otra" << 12
                                      << QStringList{"Las pilas", "  van una", "  sobre otra"};
        QTest::newRow("palabra larga") << "ADQUIRENTEEMISORSUNAT x" << 10
                                       << QStringList{"ADQUIRENTE", "  EMISORSU", "  NAT x"};
    }
    void ajustarLineas() {
        QFETCH(QString, linea);
        QFETCH(int, columnas);
        QTEST(AjustarLineas({linea}, columnas), "cortadas");
    }

    // In a run of books a number box prints the set's number with its check
    // digit, as every number box does; and the number a barcode's fields
    // take is the set's, the one printed beside it.
    void digitoEnTalonarios() {
        Talonario t;
        t.partes = 2;
        t.leyendas = kLeyendas.first(2);
        t.juegosPorTalonario = 25;
        t.primerTalonario = 7;
        t.hojasPorPila = 100;
        std::vector<Cuadro> cuadros = CuadrosTalonario(4, 1001, 1400, true, false);
        for (Cuadro& c : cuadros)
            if (c.Tipo == TipoCuadro::Numero) {
                c.Control.metodo = MetodoControl::Luhn;
                c.Control.separador = QStringLiteral("-");
            }
        const auto p = PrepararSecuencia(t, cuadros);
        QVERIFY2(p.valida(), qPrintable(p.errores.join(u'\n')));
        // Luhn written out here, apart from the program's.
        const auto luhn = [](qint64 n) {
            int suma = 0;
            for (int i = 0; n > 0; ++i, n /= 10) {
                int d = static_cast<int>(n % 10);
                if (i % 2 == 0 && (d *= 2) > 9)
                    d -= 9;
                suma += d;
            }
            return (10 - suma % 10) % 10;
        };
        QSet<qint64> numeros;
        for (qint64 i = 0; i < p.secuencia.total(); ++i) {
            const HojaImpresa h = p.secuencia.en(i);
            for (size_t k = 0; k < cuadros.size(); ++k) {
                if (cuadros[k].Tipo != TipoCuadro::Numero)
                    continue;
                const auto n = NumeroEnHoja(cuadros, static_cast<int>(k), p.secuencia, h);
                const QString texto = TextoEnHoja(cuadros, static_cast<int>(k), p.secuencia, h);
                if (!n) {
                    QVERIFY2(texto.isEmpty(), qPrintable(texto));
                    continue;
                }
                const QString esperado =
                    FormatearNumero(*n, cuadros[k].Cifras) + u'-' + QString::number(luhn(*n));
                QVERIFY2(texto.contains(esperado), qPrintable(texto + " / " + esperado));
                numeros.insert(*n);
            }
        }
        QCOMPARE(numeros.size(), 400); // every set 1001..1400, each seen
    }

    // The check itself sees a fault: the same run cut as one pile is out of order.
    void guillotinaVeFaltas() {
        Talonario t;
        t.juegosPorTalonario = 50;
        t.hojasPorPila = 100;
        const std::vector<Cuadro> cuadros = CuadrosTalonario(2, 1, 500, true, false);
        const auto p = PrepararSecuencia(t, cuadros);
        QVERIFY(p.valida());
        Taller taller{2, 1, true, 50, false, {}};
        QVERIFY(!RevisarLibros(Imprimir(cuadros, p.secuencia), taller, 1, 500, 1, {}).isEmpty());
    }

    void rechazos_data() {
        QTest::addColumn<int>("porTalonario");
        QTest::addColumn<bool>("tapas");
        QTest::addColumn<int>("cifras");
        QTest::addColumn<bool>("consecutivos");
        QTest::addColumn<QString>("error");
        QTest::newRow("número de talonario sin sus cifras")
            << 1 << false << 2 << false
            << "El cuadro Nº 3 tiene 2 cifras y el último talonario es el 200.\nEl cuadro Nº 6 "
               "tiene 2 cifras y el último talonario es el 200.";
        QTest::newRow("tapas sin diseño")
            << 10 << true << 4 << false
            << "Las tapas no tienen diseño: agregue al menos un cuadro de tapa (número de "
               "talonario, primer o último número, texto).";
        QTest::newRow("consecutivos")
            << 10 << false << 4 << true
            << "Los talonarios y las pilas necesitan los cuadros de número programados «Para "
               "cortar y apilar» (o uno solo por hoja), con salto de 1 o más.";
    }
    // What cannot be printed as asked is refused before the run.
    void rechazos() {
        QFETCH(int, porTalonario);
        QFETCH(bool, tapas);
        QFETCH(int, cifras);
        QFETCH(bool, consecutivos);
        QFETCH(QString, error);
        std::vector<Cuadro> cuadros = CuadrosTalonario(2, 1, 200, true, false);
        for (Cuadro& c : cuadros)
            if (c.Tipo == TipoCuadro::NumeroTalonario)
                c.Cifras = static_cast<qint16>(cifras);
        if (consecutivos)
            for (size_t j = 0; j < 2; ++j)
                for (size_t c = j * 3; c < j * 3 + 3; ++c) {
                    cuadros[c].Inicio = 1 + static_cast<double>(j);
                    cuadros[c].Salto = 2;
                }
        Talonario t;
        t.juegosPorTalonario = porTalonario;
        t.tapas = tapas;
        const auto p = PrepararSecuencia(t, cuadros);
        QCOMPARE(p.errores.join(u'\n'), error);
    }

    // The sheets a reprint of spoiled numbers prints: every part of the
    // sheet that carries them, and the cover of their book when asked.
    void reimprimir() {
        Talonario t;
        t.partes = 2;
        t.juegosPorTalonario = 2;
        t.hojasPorPila = 2;
        t.tapas = true;
        const std::vector<Cuadro> cuadros = CuadrosTalonario(2, 101, 110, true, true);
        const auto p = PrepararSecuencia(t, cuadros);
        QVERIFY(p.valida());
        // "T0 0.0 0.1 1.0 1.1 T2 2.0 2.1 ...": 103 is set 2, stack 1 of sheet 0.
        const std::vector<Hoja> hojas = Imprimir(cuadros, p.secuencia);
        QList<qint64> fuera;
        const QList<qint64> l = HojasConNumeros(p.secuencia, cuadros, 103, 103, true, &fuera);
        QCOMPARE(l, (QList<qint64>{0, 1, 2}));
        QCOMPARE(hojas[1][1][TipoCuadro::Numero], QStringLiteral("000103"));
        QCOMPARE(hojas[2][1][TipoCuadro::Numero], QStringLiteral("000103"));
        QVERIFY(fuera.isEmpty());
        QCOMPARE(HojasConNumeros(p.secuencia, cuadros, 103, 103, false), (QList<qint64>{1, 2}));
        HojasConNumeros(p.secuencia, cuadros, 99, 100, false, &fuera);
        QCOMPARE(fuera, (QList<qint64>{99, 100}));
        // Every number of the run is found on the sheets that print it.
        for (qint64 n = 101; n <= 110; ++n)
            for (const qint64 i : HojasConNumeros(p.secuencia, cuadros, n, n, false)) {
                bool esta = false;
                for (const Ticket& ticket : hojas[static_cast<size_t>(i)])
                    esta = esta || ticket.value(TipoCuadro::Numero) == FormatearNumero(n, 6);
                QVERIFY2(esta, qPrintable(QStringLiteral("%1 en la hoja %2").arg(n).arg(i + 1)));
            }
    }

    // A reprint prints the tickets of the numbers asked for and leaves the
    // other tickets of those sheets blank (their legends, book numbers and
    // the covers of books not asked for too): no number exists twice on
    // paper. The whole sheets print them again and say which to discard.
    void reimprimirSoloLosPedidos() {
        Talonario t;
        t.partes = 2;
        t.juegosPorTalonario = 2;
        t.hojasPorPila = 2;
        t.tapas = true;
        t.leyendas = {QStringLiteral("ORIGINAL"), QStringLiteral("COPIA")};
        const std::vector<Cuadro> cuadros = CuadrosTalonario(2, 101, 110, true, true);
        const auto p = PrepararSecuencia(t, cuadros);
        QVERIFY(p.valida());
        // Sheet 0 carries 101 (stack 0, book 1) and 103 (stack 1, book 2).
        const Reimpresion r = BuscarReimpresion(p.secuencia, cuadros, {{103, 103}}, true);
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.numeros, QList<qint64>{103});
        const std::vector<Hoja> hojas = Imprimir(cuadros, *SecuenciaReimpresion(p.secuencia, r));
        QCOMPARE(hojas.size(), size_t(3)); // the cover and the sheet in its two parts
        QCOMPARE(hojas[0][1][TipoCuadro::TapaTalonario], QStringLiteral("0002"));
        QCOMPARE(hojas[0][1][TipoCuadro::TapaDesde], QStringLiteral("000103"));
        for (size_t k = 1; k < 3; ++k) {
            QCOMPARE(hojas[k][1][TipoCuadro::Numero], QStringLiteral("000103"));
            QCOMPARE(hojas[k][1][TipoCuadro::NumeroTalonario], QStringLiteral("0002"));
            QCOMPARE(hojas[k][1][TipoCuadro::Leyenda], t.leyendas[static_cast<int>(k) - 1]);
        }
        for (const Hoja& h : hojas)
            for (const QString& texto : h[0])
                QVERIFY2(texto.isEmpty(), qPrintable(texto));
        // The whole sheets: stack 0 prints its 101 again, to be discarded.
        const std::vector<Hoja> enteras =
            Imprimir(cuadros, *SecuenciaReimpresion(p.secuencia, r, true));
        QCOMPARE(enteras[1][0][TipoCuadro::Numero], QStringLiteral("000101"));
        QCOMPARE(enteras[0][0][TipoCuadro::TapaTalonario], QStringLiteral("0001"));
        QCOMPARE(TextoCompaneros(p.secuencia, cuadros, r),
                 "Las hojas enteras imprimen de nuevo otros números: descarte 101 y la tapa del "
                 "talonario 1.");
        QCOMPARE(TextoCompaneros(
                     p.secuencia, cuadros,
                     BuscarReimpresion(p.secuencia, cuadros, {{101, 101}, {103, 103}}, true)),
                 QString());
    }

    // A plain job (each box its own series) blanks the boxes of the other
    // numbers on the sheet the same way.
    void reimprimirSoloLosPedidosSinTalonarios() {
        const std::vector<Cuadro> cuadros{Numero(1, 10), Numero(101, 110)};
        const auto p = PrepararSecuencia({}, cuadros);
        const Reimpresion r = BuscarReimpresion(p.secuencia, cuadros, {{105, 105}}, false);
        QVERIFY(r.error.isEmpty());
        const auto solo = SecuenciaReimpresion(p.secuencia, r);
        QCOMPARE(solo->total(), 1);
        QCOMPARE(TextoEnHoja(cuadros, 0, *solo, solo->en(0)), QString());
        QCOMPARE(TextoEnHoja(cuadros, 1, *solo, solo->en(0)), QStringLiteral("105"));
        QCOMPARE(TextoCompaneros(p.secuencia, cuadros, r),
                 "Las hojas enteras imprimen de nuevo otros números: descarte 5.");
    }

    // Numbers the run does not hold are refused before anything is looked
    // for, with arithmetic that holds at the ends of 64 bits: a range up to
    // the largest number once walked it number by number and never ended.
    void numerosFueraDeLaTirada_data() {
        QTest::addColumn<QString>("numeros");
        QTest::addColumn<QString>("error"); // "lista": not a list; empty: accepted
        const QString fuera = QStringLiteral("La tirada lleva los números del 101 al 110: %1 no "
                                             "está en ella.");
        QTest::newRow("el mayor de 64 bits")
            << "9223372036854775807" << fuera.arg("9223372036854775807");
        QTest::newRow("los dos mayores") << "9223372036854775806-9223372036854775807"
                                         << fuera.arg("9223372036854775806-9223372036854775807");
        QTest::newRow("pasado el mayor") << "9223372036854775808"
                                         << "lista";
        QTest::newRow("de cero al mayor") << "0-9223372036854775807"
                                          << "lista";
        QTest::newRow("cien mil hasta el mayor")
            << "9223372036854675808-9223372036854775807"
            << fuera.arg("9223372036854675808-9223372036854775807");
        QTest::newRow("cien mil y uno hasta el mayor") << "9223372036854675807-9223372036854775807"
                                                       << "lista";
        QTest::newRow("antes del primero") << "0-101" << fuera.arg("0-101");
        QTest::newRow("tras el último") << "110-111" << fuera.arg("110-111");
        QTest::newRow("el primero y el último") << "101, 110"
                                                << "";
    }
    void numerosFueraDeLaTirada() {
        QFETCH(QString, numeros);
        QFETCH(QString, error);
        Talonario t;
        t.juegosPorTalonario = 2;
        const std::vector<Cuadro> cuadros = CuadrosTalonario(2, 101, 110, true, false);
        const auto p = PrepararSecuencia(t, cuadros);
        QVERIFY(p.valida());
        const auto tramos = LeerNumeros(numeros);
        if (!tramos) {
            QCOMPARE(QStringLiteral("lista"), error);
            return;
        }
        const Reimpresion r = BuscarReimpresion(p.secuencia, cuadros, *tramos, false);
        QCOMPARE(r.error, error);
        QCOMPARE(r.lugares.isEmpty(), !error.isEmpty());
    }

    // The search itself, asked for numbers past the run up to the ends of
    // 64 bits, stops, and names only the first of so many.
    void hojasConNumerosEnLosBordes() {
        constexpr qint64 kMayor = std::numeric_limits<qint64>::max();
        const std::vector<Cuadro> cuadros = CuadrosTalonario(2, 101, 110, false, false);
        const auto p = PrepararSecuencia(Talonario{}, cuadros);
        QList<qint64> fuera;
        QVERIFY(HojasConNumeros(p.secuencia, cuadros, kMayor - 1, kMayor, false, &fuera).isEmpty());
        QCOMPARE(fuera, (QList<qint64>{kMayor - 1, kMayor}));
        fuera.clear();
        QCOMPARE(HojasConNumeros(p.secuencia, cuadros, 0, kMayor, false, &fuera).size(),
                 p.secuencia.total());
        QCOMPARE(fuera.size(), kMaxFuera);
        QCOMPARE(fuera.first(), 0);
    }

    void leerNumeros_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tramos");
        QTest::newRow("tramo") << "1234-1240"
                               << "1234-1240";
        QTest::newRow("uno") << "7"
                             << "7-7";
        QTest::newRow("lista") << "10-12, 15"
                               << "10-12 15-15";
        QTest::newRow("al revés") << "12-10"
                                  << "no";
        QTest::newRow("texto") << "doce"
                               << "no";
        QTest::newRow("demasiados") << "1-200000"
                                    << "no";
    }
    void leerNumeros() {
        QFETCH(QString, texto);
        QFETCH(QString, tramos);
        const auto l = LeerNumeros(texto);
        QStringList visto;
        for (const auto& [a, b] : l.value_or(QList<std::pair<qint64, qint64>>{}))
            visto.append(QStringLiteral("%1-%2").arg(a).arg(b));
        QCOMPARE(l ? visto.join(u' ') : QStringLiteral("no"), tramos);
    }

    // A short last book is said before printing, not refused.
    void ultimoCorto() {
        Talonario t;
        t.juegosPorTalonario = 50;
        const auto p = PrepararSecuencia(t, CuadrosTalonario(1, 1, 120, true, false));
        QVERIFY(p.valida());
        QCOMPARE(p.avisos, QStringList{"El último talonario tendrá 20 juegos en lugar de 50."});
    }

    void hojaEnPalabras() {
        Talonario t;
        t.partes = 3;
        t.leyendas = kLeyendas;
        t.juegosPorTalonario = 2;
        t.primerTalonario = 7;
        t.tapas = true;
        const auto p = PrepararSecuencia(t, CuadrosTalonario(2, 1, 8, true, true));
        QVERIFY(p.valida());
        QCOMPARE(TextoHojaImpresa(p.secuencia, 0),
                 QStringLiteral("Hoja 1 de 14 · Tapas de los talonarios 7 y 9"));
        QCOMPARE(TextoHojaImpresa(p.secuencia, 2), QStringLiteral("Hoja 3 de 14 · DUPLICADO"));
    }

    // The sheet shown on screen is the run's: its count takes in parts and
    // covers, and each box shows what it prints there.
    void enPantalla() {
        Mesa m;
        m.documento.cargar(CuadrosTalonario(2, 1, 8, true, true));
        QCOMPARE(m.editor.hojasTirada(), 4);
        Talonario t;
        t.partes = 3;
        t.leyendas = kLeyendas;
        t.juegosPorTalonario = 2;
        t.tapas = true;
        m.documento.fijarTalonario(t);
        QCOMPARE(m.editor.hojasTirada(), 14);
        QVERIFY(m.editor.MostrarHoja(3)); // sheet 0, DUPLICADO
        const auto& e = m.editor.elementos().elementos();
        QCOMPARE(e[0].texto, QStringLiteral("000001"));
        QCOMPARE(e[1].texto, QStringLiteral("DUPLICADO"));
        QCOMPARE(e[4].texto, QString());  // a cover box, on a sheet of sets
        QVERIFY(m.editor.MostrarHoja(1)); // the first covers
        QCOMPARE(e[4].texto, QStringLiteral("000001"));
        QCOMPARE(e[0].texto, QString());
        // Settings the run refuses: each box's own series, until mended.
        t.hojasPorPila = 3;
        m.documento.fijarTalonario(t);
        QCOMPARE(m.editor.hojasTirada(), 4);
        // Another job loaded: its settings are a new job's, and it is said.
        t.hojasPorPila = 0;
        m.documento.fijarTalonario(t);
        QSignalSpy dicho(&m.documento, &Documento::talonarioCambiado);
        m.documento.cargar(CuadrosTalonario(2, 1, 8, true, true));
        QCOMPARE(dicho.count(), 1);
        QVERIFY(m.documento.Talonario().porDefecto());
        QCOMPARE(m.editor.hojasTirada(), 4);
    }

    // A ticket past the run's last set is left blank: no number, and no
    // legend either (7 sets on 2 tickets a sheet leave the last sheet's
    // second ticket empty).
    void ticketSinJuego() {
        const std::vector<Cuadro> cuadros = CuadrosTalonario(2, 1, 7, true, false);
        Talonario t;
        t.partes = 2;
        t.leyendas = kLeyendas.first(2);
        t.juegosPorTalonario = 2;
        const auto p = PrepararSecuencia(t, cuadros);
        QVERIFY2(p.valida(), qPrintable(p.errores.join(u'\n')));
        const HojaImpresa ultima{ClaseHoja::Juego, 3, 1};
        QCOMPARE(TextoEnHoja(cuadros, 0, p.secuencia, ultima), QStringLiteral("000004"));
        QCOMPARE(TextoEnHoja(cuadros, 1, p.secuencia, ultima), QStringLiteral("DUPLICADO"));
        QCOMPARE(TextoEnHoja(cuadros, 3, p.secuencia, ultima), QString()); // stack 1's number
        QCOMPARE(TextoEnHoja(cuadros, 4, p.secuencia, ultima), QString()); // and its legend
        QCOMPARE(TextoEnHoja(cuadros, 4, p.secuencia, {ClaseHoja::Juego, 2, 1}),
                 QStringLiteral("DUPLICADO"));
    }

    // "Continuar numeración" on a job of books: the sets go on after the
    // run's last, and the first book number after its last book, as one step.
    void continuarTalonarios() {
        Mesa m;
        m.documento.cargar(CuadrosTalonario(2, 1, 7, true, true));
        Talonario t;
        t.juegosPorTalonario = 2;
        t.primerTalonario = 7;
        m.documento.fijarTalonario(t);
        m.documento.olvidarHistoria();
        ContinuarNumeracion c(m.documento, m.preferencias, m.mensajes);
        QVERIFY(c.Abrir());
        QCOMPARE(c.talonarios(), 4); // 7 sets: 3 books of 2 and a short one
        QVERIFY2(c.explicacion().contains("el primer talonario es el Nº 11"),
                 qPrintable(c.explicacion()));
        c.Aceptar();
        QCOMPARE(m.documento.Talonario().primerTalonario, 11);
        const auto p = PrepararSecuencia(m.documento.Talonario(), m.documento.Cuadros());
        QVERIFY(p.valida());
        QCOMPARE(NumeroEnHoja(m.documento.Cuadros(), 0, p.secuencia, {ClaseHoja::Juego, 0, 0}),
                 std::optional<qint64>(8));
        QCOMPARE(NumeroTalonario(p.secuencia, 0), 11);
        QCOMPARE(m.documento.historia().count(), 1);
        m.documento.deshacer();
        QCOMPARE(m.documento.Talonario().primerTalonario, 7);
        QCOMPARE(m.documento.Cuadros()[0].Inicio, 1.0);
    }

    // The dialog's values that cannot make books are refused with the
    // checks' own words, naming the field to mend; the job keeps its settings.
    void dialogoRechaza_data() {
        QTest::addColumn<int>("partes");
        QTest::addColumn<QString>("juegos");
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("pila");
        QTest::addColumn<bool>("tapas");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("mensaje"); // a part of it
        using C = ConfiguracionTalonarios;
        QTest::newRow("seis partes") << 6 << "50"
                                     << "1"
                                     << "500" << false << int(C::Partes)
                                     << "El número de partes debe estar entre 1 y 5 (es 6).";
        QTest::newRow("ninguna parte") << 0 << ""
                                       << "1"
                                       << "" << false << int(C::Partes) << "entre 1 y 5 (es 0)";
        QTest::newRow("juegos con letras")
            << 1 << "5x"
            << "1"
            << "" << false << int(C::Juegos) << "El valor de este campo no es válido";
        QTest::newRow("medio juego")
            << 1 << "2,5"
            << "1"
            << "" << false << int(C::Juegos) << "El valor de este campo no es válido";
        QTest::newRow("sin primer talonario")
            << 1 << "50"
            << ""
            << "" << false << int(C::PrimerTalonario) << "no es válido";
        QTest::newRow("primer talonario negativo")
            << 1 << "50"
            << "-1"
            << "" << false << int(C::PrimerTalonario)
            << "El primer número de talonario debe estar entre 0 y 999.999.999.";
        QTest::newRow("pila que no es múltiplo")
            << 1 << "50"
            << "1"
            << "520" << false << int(C::HojasPorPila) << "pruebe con 500.";
        QTest::newRow("pila menor que un talonario")
            << 1 << "50"
            << "1"
            << "30" << false << int(C::HojasPorPila)
            << "La pila (30 hojas) es más chica que un talonario (50 juegos)";
        QTest::newRow("tapas sin talonarios")
            << 1 << ""
            << "1"
            << "500" << true << int(C::Juegos) << "Las tapas van delante de cada talonario";
        QTest::newRow("talonarios enormes") << 1 << "100001"
                                            << "1"
                                            << "" << false << int(C::Juegos) << "entre 1 y 100.000";
    }
    void dialogoRechaza() {
        QFETCH(int, partes);
        QFETCH(QString, juegos);
        QFETCH(QString, primero);
        QFETCH(QString, pila);
        QFETCH(bool, tapas);
        QFETCH(int, campo);
        QFETCH(QString, mensaje);
        Mesa m;
        m.documento.cargar(CuadrosTalonario(1, 1, 2120, true, true));
        ConfiguracionTalonarios c(m.documento, m.mensajes);
        c.Cargar();
        c.partes = partes;
        c.juegosPorTalonario = juegos;
        c.primerTalonario = primero;
        c.hojasPorPila = pila;
        c.tapas = tapas;
        QCOMPARE(c.Aceptar(), campo);
        QVERIFY2(m.mensajes.mostrados.last().texto.contains(mensaje),
                 qPrintable(m.mensajes.mostrados.last().texto));
        QCOMPARE(m.mensajes.mostrados.last().titulo, QStringLiteral("Talonarios"));
        QVERIFY(m.documento.Talonario().porDefecto());
        QVERIFY(!m.documento.Modificado());
    }

    // OK writes what the fields say, as one step that marks the job
    // modified; a ready list gives the parts their legends, and the dialog
    // opens again on what was written.
    void dialogoEscribe() {
        Mesa m;
        m.documento.cargar(CuadrosTalonario(1, 1, 2120, true, true));
        ConfiguracionTalonarios c(m.documento, m.mensajes);
        c.Cargar();
        QCOMPARE(c.partes, 1);
        QCOMPARE(c.juegosPorTalonario, QString());
        QCOMPARE(c.primerTalonario, QStringLiteral("1"));
        c.partes = 3;
        c.UsarLista(0);
        c.orden = OrdenPartes::PartePorParte;
        c.juegosPorTalonario = QStringLiteral("50");
        c.primerTalonario = QStringLiteral("7");
        c.hojasPorPila = QStringLiteral("500");
        c.tapas = true;
        QCOMPARE(c.Aceptar(), -1);
        Talonario t;
        t.partes = 3;
        t.leyendas = kLeyendas; // only the parts' own of the five
        t.orden = OrdenPartes::PartePorParte;
        t.juegosPorTalonario = 50;
        t.primerTalonario = 7;
        t.hojasPorPila = 500;
        t.tapas = true;
        QCOMPARE(m.documento.Talonario(), t);
        QVERIFY(m.documento.Modificado());
        QCOMPARE(m.documento.historia().count(), 1);
        ConfiguracionTalonarios otra(m.documento, m.mensajes);
        otra.Cargar();
        QCOMPARE(otra.leyendas, kLeyendas);
        QCOMPARE(otra.hojasPorPila, QStringLiteral("500"));
        otra.UsarLista(1);
        otra.partes = 2;
        QCOMPARE(otra.Aceptar(), -1);
        QCOMPARE(m.documento.Talonario().leyendas,
                 (QStringList{QStringLiteral("ADQUIRENTE"), QStringLiteral("EMISOR")}));
        QCOMPARE(m.documento.historia().count(), 2);
        m.documento.deshacer();
        QCOMPARE(m.documento.Talonario(), t);
    }

    // What the run would be, as the dialog shows it while the values change.
    void resumenDelDialogo_data() {
        QTest::addColumn<int>("montones");
        QTest::addColumn<int>("juegos"); // sets in the run
        QTest::addColumn<int>("partes");
        QTest::addColumn<QString>("porTalonario");
        QTest::addColumn<QString>("pila");
        QTest::addColumn<bool>("tapas");
        QTest::addColumn<QStringList>("lineas");
        // A job with books has book-number and cover boxes; one without has
        // only its number and legend boxes.
        QTest::newRow("pilas y último talonario corto")
            << 1 << 2120 << 1 << "50"
            << "500" << false
            << QStringList{"4 pilas de 500 hojas y una de 120", "2.120 juegos en 43 talonarios",
                           "Hojas a la impresora: 2.120 (2.120 por parte).",
                           "El último talonario tendrá 20 juegos en lugar de 50."};
        QTest::newRow("dos partes con tapas")
            << 1 << 2100 << 2 << "50"
            << "500" << true
            << QStringList{"4 pilas de 500 hojas y una de 100", "2.100 juegos en 42 talonarios",
                           "Hojas a la impresora: 4.242 (2.100 por parte, 2 partes, 42 tapas)."};
        QTest::newRow("cuatro por hoja")
            << 4 << 2000 << 1 << "25"
            << "500" << false
            << QStringList{"1 pila de 500 hojas", "2.000 juegos en 80 talonarios",
                           "Hojas a la impresora: 500 (500 por parte)."};
        QTest::newRow("sin talonarios ni pilas")
            << 1 << 10 << 2 << ""
            << "" << false << QStringList{"Hojas a la impresora: 20 (10 por parte, 2 partes)."};
        QTest::newRow("un campo que no es número")
            << 1 << 10 << 1 << "x"
            << "" << false << QStringList{"Hay un campo que no es un número entero."};
        QTest::newRow("ajustes rechazados") << 1 << 10 << 1 << "50"
                                            << "520" << false << ErroresTalonario([] {
                                                   Talonario t;
                                                   t.juegosPorTalonario = 50;
                                                   t.hojasPorPila = 520;
                                                   return t;
                                               }());
    }
    void resumenDelDialogo() {
        QFETCH(int, montones);
        QFETCH(int, juegos);
        QFETCH(int, partes);
        QFETCH(QString, porTalonario);
        QFETCH(QString, pila);
        QFETCH(bool, tapas);
        QFETCH(QStringList, lineas);
        const bool libros = !porTalonario.isEmpty();
        Mesa m;
        m.documento.cargar(CuadrosTalonario(montones, 1, juegos, libros, libros));
        ConfiguracionTalonarios c(m.documento, m.mensajes);
        c.Cargar();
        c.partes = partes;
        c.juegosPorTalonario = porTalonario;
        c.hojasPorPila = pila;
        c.tapas = tapas;
        QCOMPARE(c.Resumen(), lineas);
        QVERIFY(m.documento.Talonario().porDefecto()); // nothing is written while it is shown
    }

    // What only the run refuses (covers with no cover box) is said there too.
    void resumenDiceLoQueLaTiradaRechaza() {
        Mesa m;
        m.documento.cargar(CuadrosTalonario(1, 1, 100, true, false));
        ConfiguracionTalonarios c(m.documento, m.mensajes);
        c.Cargar();
        c.juegosPorTalonario = QStringLiteral("50");
        c.tapas = true;
        Talonario t;
        t.juegosPorTalonario = 50;
        t.tapas = true;
        const QStringList errores = PrepararSecuencia(t, m.documento.Cuadros()).errores;
        QVERIFY(!errores.isEmpty());
        QCOMPARE(c.Resumen(), errores);
    }

    // "Talonarios..." follows whether a job is open, and shows its window
    // with the job's settings loaded.
    void herramientaTalonarios() {
        Banco b;
        Programa& p = b.crear();
        QVERIFY(!p.barra().habilitada(herramienta::BtnTalonarios));
        QString mostrado;
        VentanasPrograma v;
        v.talonarios = [&](ConfiguracionTalonarios& c) { mostrado = c.primerTalonario; };
        p.OrdenesVentanas(v);
        p.barra().pulsar(herramienta::BtnTalonarios);
        QCOMPARE(mostrado, QString());
        p.barra().pulsar(herramienta::BtnNuevo);
        QVERIFY(p.barra().habilitada(herramienta::BtnTalonarios));
        Talonario t;
        t.primerTalonario = 12;
        p.documento().fijarTalonario(t);
        p.barra().pulsar(herramienta::BtnTalonarios);
        QCOMPARE(mostrado, QStringLiteral("12"));
    }

    // A job with none of this prints each box's own series, as ever.
    void comoSiempre() {
        std::vector<Cuadro> cuadros{Numero(1, 10), Numero(5, 7)};
        cuadros[1].Cifras = 3;
        const auto p = PrepararSecuencia({}, cuadros);
        QVERIFY(p.valida());
        QCOMPARE(p.secuencia.total(), 10);
        for (qint64 i = 0; i < 10; ++i)
            for (int c = 0; c < 2; ++c)
                QCOMPARE(TextoEnHoja(cuadros, c, p.secuencia, p.secuencia.en(i)),
                         TextoCuadroHoja(cuadros[static_cast<size_t>(c)], static_cast<qint32>(i)));
    }
};

QTEST_MAIN(PruebaTalonarios)
#include "test_talonarios.moc"
