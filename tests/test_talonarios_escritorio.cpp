// Books of numbered sets at the desktop: the reprint of spoiled numbers
// ("Reimprimir números..."), the parts printed now, the sheet named where the
// operator sees it and the pile offered whole, each checked without widgets
// on a 2-up invoice book of three parts, as a print shop would use it.
#include "Guillotina.h"

#include "core/dialogos/ConfiguracionTalonarios.h"
#include "core/dialogos/PropiedadesCuadro.h"
#include "core/dialogos/ReimprimirNumeros.h"
#include "core/historial/RegistroTiradas.h"
#include "core/impresion/PartesTirada.h"
#include "core/programa/Herramientas.h"
#include "core/programa/HistorialTiradas.h"
#include "core/trabajo/ArchivoZulx.h"
#include "fakes/Banco.h"
#include "fakes/Externos.h"
#include "fakes/Mesa.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace guillotina;

namespace {

// The invoice book with its parts on separate paper, part by part.
Estado PartePorParte() {
    Estado e = Factura();
    e.Talonario.orden = OrdenPartes::PartePorParte;
    return e;
}

QString Escribir(const QTemporaryDir& dir, const Estado& e) {
    const QString ruta = dir.filePath("factura.zulx");
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(SerializarZulx(e)) <= 0)
        qFatal("no se escribe %s", qPrintable(ruta));
    return ruta;
}

// A program on fakes with "Cola" as its printer and its run log in `log`.
struct Programa_ {
    Banco b;
    Programa* p = nullptr;
    explicit Programa_(const QString& log) {
        b.impresoras.lista = {"Cola"};
        b.impresoras.defecto = "Cola";
        Servicios s{b.ajustes,      b.mensajes,   b.dialogos,
                    b.portapapeles, b.impresoras, b.dialogosImpresion};
        s.carpetaTiradas = log;
        b.programa = std::make_unique<Programa>(s);
        p = b.programa.get();
    }
    QStringList textos() const {
        QStringList t;
        for (const LlamadaImpresora& l : b.impresoras.creadas.last()->de("texto"))
            t.append(l.texto);
        return t;
    }
};

SecuenciaHojas TiradaDe(const Estado& e) {
    const auto p = PrepararSecuencia(e.Talonario, e.Cuadros);
    if (!p.valida())
        qFatal("%s", qPrintable(p.errores.join(u'\n')));
    return p.secuencia;
}

} // namespace

class PruebaTalonariosEscritorio : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // What the dialog says while the operator types: the sheets found with
    // what each is, the numbers no sheet carries, or what is wrong. OK then
    // prints (true), or keeps the dialog open after its message.
    void reimprimirNumeros_data() {
        QTest::addColumn<QString>("numeros");
        QTest::addColumn<bool>("tapas");
        QTest::addColumn<QStringList>("resumen");
        QTest::addColumn<QList<qint64>>("lugares"); // what OK prints; empty: stays open
        QTest::addColumn<QString>("mensaje");       // said by OK, when anything
        QTest::newRow("dos números de una hoja, con su tapa")
            << "2,6" << true
            << QStringList{"4 hojas: Tapas de los talonarios 7 y 9, 2 ORIGINAL, 2 DUPLICADO, "
                           "2 TRIPLICADO"}
            << QList<qint64>{0, 4, 5, 6} << "";
        QTest::newRow("sin tapas")
            << "3" << false << QStringList{"3 hojas: 3 ORIGINAL, 3 DUPLICADO, 3 TRIPLICADO"}
            << QList<qint64>{8, 9, 10} << "";
        QTest::newRow("un tramo que cruza de montón")
            << "4-5" << false
            << QStringList{"6 hojas: 1 ORIGINAL, 1 DUPLICADO, 1 TRIPLICADO, 4 ORIGINAL, "
                           "4 DUPLICADO, 4 TRIPLICADO"}
            << QList<qint64>{1, 2, 3, 11, 12, 13} << "";
        QTest::newRow("tramos que se pisan: cada hoja una vez")
            << " 1-2 , 2 ,1 " << false
            << QStringList{"6 hojas: 1 ORIGINAL, 1 DUPLICADO, 1 TRIPLICADO, 2 ORIGINAL, "
                           "2 DUPLICADO, 2 TRIPLICADO"}
            << QList<qint64>{1, 2, 3, 4, 5, 6} << "";
        // Numbers the run does not hold are refused before anything is
        // looked for, up to the largest 64-bit number.
        const QString fuera = QStringLiteral("La tirada lleva los números del 1 al 7: %1 no está "
                                             "en ella.");
        QTest::newRow("números fuera de la tirada, entre otros")
            << "7, 9-10" << false << QStringList{fuera.arg("9-10")} << QList<qint64>{}
            << fuera.arg("9-10");
        QTest::newRow("ningún número de la tirada")
            << "900" << true << QStringList{fuera.arg("900")} << QList<qint64>{}
            << fuera.arg("900");
        QTest::newRow("el mayor de 64 bits")
            << "9223372036854775807" << false << QStringList{fuera.arg("9223372036854775807")}
            << QList<qint64>{} << fuera.arg("9223372036854775807");
        QTest::newRow("cien mil números hasta el mayor")
            << "9223372036854675808-9223372036854775807" << false
            << QStringList{fuera.arg("9223372036854675808-9223372036854775807")} << QList<qint64>{}
            << fuera.arg("9223372036854675808-9223372036854775807");
        const QString lista = QStringLiteral("no es una lista de números: escríbalos como "
                                             "1234-1240, 1300 (de menor a mayor en cada tramo, "
                                             "hasta 100.000 números).");
        QTest::newRow("tramo al revés") << "12-10" << false << QStringList{"«12-10» " + lista}
                                        << QList<qint64>{} << "«12-10» " + lista;
        QTest::newRow("letras") << "doce" << false << QStringList{"«doce» " + lista}
                                << QList<qint64>{} << "«doce» " + lista;
        QTest::newRow("demasiados") << "1-100001" << false << QStringList{"«1-100001» " + lista}
                                    << QList<qint64>{} << "«1-100001» " + lista;
        QTest::newRow("pasado el mayor de 64 bits")
            << "9223372036854775808" << false << QStringList{"«9223372036854775808» " + lista}
            << QList<qint64>{} << "«9223372036854775808» " + lista;
        QTest::newRow("de cero al mayor de 64 bits")
            << "0-9223372036854775807" << false << QStringList{"«0-9223372036854775807» " + lista}
            << QList<qint64>{} << "«0-9223372036854775807» " + lista;
        const QString vacio =
            QStringLiteral("Escriba los números como se leen en los tickets: 1234-1240, 1300.");
        QTest::newRow("nada escrito")
            << "  " << false << QStringList{vacio} << QList<qint64>{} << vacio;
    }
    void reimprimirNumeros() {
        QFETCH(QString, numeros);
        QFETCH(bool, tapas);
        QFETCH(QStringList, resumen);
        QFETCH(QList<qint64>, lugares);
        QFETCH(QString, mensaje);
        const Estado e = Factura();
        const SecuenciaHojas s = TiradaDe(e);
        MensajesGuion m;
        ReimprimirNumeros r(e.Cuadros, s, m);
        QVERIFY(r.ofreceTapas());
        r.numeros = numeros;
        r.tapas = tapas;
        QCOMPARE(r.Resumen(), resumen);
        QCOMPARE(r.Aceptar(), !lugares.isEmpty());
        QCOMPARE(m.mostrados.isEmpty() ? QString() : m.mostrados.last().texto, mensaje);
        if (!m.mostrados.isEmpty())
            QCOMPARE(m.mostrados.last().titulo, QStringLiteral("Reimprimir números"));
        if (lugares.isEmpty()) {
            QVERIFY(!r.seleccion());
            return;
        }
        // The run to print is the whole run's order at just those places,
        // and each sheet there carries a number asked for (or is its cover).
        QCOMPARE(r.seleccion()->total(), lugares.size());
        for (qsizetype i = 0; i < lugares.size(); ++i)
            QCOMPARE(r.seleccion()->en(i), s.en(lugares[i]));
        // A number off the run among the others is asked about: Cancel stays.
        if (!mensaje.isEmpty()) {
            m.respuestas = {Respuesta::Cancelar};
            QVERIFY(!r.Aceptar());
            QVERIFY(!r.seleccion());
        }
    }

    // A job without covers offers none, whatever the box says; a plain job
    // (one part, each box its own series) names its sheets by number.
    void reimprimirSinTalonarios() {
        Cuadro c;
        c.EnUso = true;
        c.Inicio = 101;
        c.Fin = 150;
        c.Salto = 1;
        c.FontName = QStringLiteral("Tahoma");
        c.FontSize = 10;
        const std::vector<Cuadro> cuadros{c};
        MensajesGuion m;
        ReimprimirNumeros r(cuadros, PrepararSecuencia({}, cuadros).secuencia, m);
        QVERIFY(!r.ofreceTapas());
        r.numeros = QStringLiteral("103-104");
        r.tapas = true;
        QCOMPARE(r.Resumen(), QStringList{"2 hojas: 3, 4"});
        QVERIFY(r.Aceptar());
        QCOMPARE(r.seleccion()->total(), 2);
        QCOMPARE(r.numerosAnotados(), QStringLiteral("103-104"));
    }

    // A spoiled number is reprinted alone: the other ticket of its sheet,
    // its book number, legend and cover stay blank, so no number exists
    // twice on paper. The whole sheets are a choice that names what to discard.
    void reimprimirDejaEnBlanco() {
        QTemporaryDir dir, log;
        Programa_ programa(log.path());
        Programa& p = *programa.p;
        QVERIFY(p.ciclo.AbrirRuta(Escribir(dir, Factura())));
        QStringList vistos, enteras;
        VentanasPrograma v;
        v.reimprimirNumeros = [&](ReimprimirNumeros& r) {
            r.numeros = QStringLiteral("2");
            r.tapas = true;
            r.hojasEnteras = true;
            enteras = r.Resumen();
            r.hojasEnteras = false;
            vistos = r.Resumen();
            return r.Aceptar();
        };
        p.OrdenesVentanas(v);
        p.barra().pulsar(herramienta::BtnReimprimirNumeros);
        // Sheet 2 carries sets 2 (book 7) and 6 (book 9); the cover, books 7 and 9.
        QCOMPARE(vistos, QStringList{"4 hojas: Tapa del talonario 7, 2 ORIGINAL, 2 DUPLICADO, "
                                     "2 TRIPLICADO"});
        QCOMPARE(enteras, (QStringList{"4 hojas: Tapas de los talonarios 7 y 9, 2 ORIGINAL, "
                                       "2 DUPLICADO, 2 TRIPLICADO",
                                       "Las hojas enteras imprimen de nuevo otros números: "
                                       "descarte 6 y la tapa del talonario 9."}));
        QCOMPARE(programa.b.impresoras.creadas.last()->paginas(), 4);
        const QStringList textos = programa.textos();
        QCOMPARE(textos.count("000002"), 4); // three parts, and the cover's last number
        QCOMPARE(textos.count("0007"), 4);
        QCOMPARE(textos.count("000006"), 0);
        QCOMPARE(textos.count("000005"), 0);
        QCOMPARE(textos.count("0009"), 0);
        for (const QString& l : kLeyendas)
            QCOMPARE(textos.count(l), 1);
        // Opened from a scan's mismatch: the dialog comes with its number.
        QString alAbrir;
        v.reimprimirNumeros = [&](ReimprimirNumeros& r) {
            alAbrir = r.numeros;
            return false;
        };
        p.OrdenesVentanas(v);
        p.salida.ReimprimirPorNumeros(QStringLiteral("3"));
        QCOMPARE(alAbrir, QStringLiteral("3"));
    }

    // The command prints through the print dialog just the sheets found,
    // and the run log notes the reprint with its numbers; such a run is
    // then neither continued nor printed again by sheet, which would print
    // the whole run's sheets at its places.
    void reimprimirDesdeElPrograma() {
        QTemporaryDir dir, log;
        Programa_ programa(log.path());
        Banco& b = programa.b;
        Programa& p = *programa.p;
        QVERIFY(!p.barra().habilitada(herramienta::BtnReimprimirNumeros));
        QVERIFY(p.ciclo.AbrirRuta(Escribir(dir, Factura())));
        QVERIFY(p.barra().habilitada(herramienta::BtnReimprimirNumeros));
        QStringList vistos;
        VentanasPrograma v;
        v.reimprimirNumeros = [&](ReimprimirNumeros& r) {
            r.numeros = QStringLiteral("2,6");
            r.tapas = true;
            vistos = r.Resumen();
            return r.Aceptar();
        };
        p.OrdenesVentanas(v);
        p.barra().pulsar(herramienta::BtnReimprimirNumeros);
        QCOMPARE(vistos.size(), 1);
        QCOMPARE(b.dialogosImpresion.hojasOfrecidas, 4);
        ImpresoraGrabadora& imp = *b.impresoras.creadas.last();
        QCOMPARE(imp.paginas(), 4);
        const QStringList textos = programa.textos();
        // The cover of books 7 (sets 1-2) and 9 (5-6), then sheet 2 of the
        // sets in its three parts (each ticket with its book's number too).
        QCOMPARE(textos.count("0007"), 4);
        QCOMPARE(textos.count("0009"), 4);
        QCOMPARE(textos.count("000002"), 4);
        QCOMPARE(textos.count("000006"), 4);
        QCOMPARE(textos.count("000001"), 1); // on the cover only
        QCOMPARE(textos.count("000003"), 0);
        for (const QString& l : kLeyendas)
            QCOMPARE(textos.count(l), 2);
        const auto tiradas = RegistroTiradas(log.path()).leer().tiradas;
        QCOMPARE(tiradas.size(), size_t(1));
        QCOMPARE(tiradas[0].reimprime, QStringLiteral("2,6"));
        QVERIFY(tiradas[0].completa());
        QCOMPARE(HistorialTiradas::Columnas(tiradas[0])[3],
                 QStringLiteral("1 a 4 (reimpresión de los números 2,6)"));

        b.mensajes.mostrados.clear();
        RegistroTirada cortada = tiradas[0];
        cortada.estado = EstadoTirada::SinTerminar;
        p.impresion.Reanudar(cortada);
        p.impresion.Reimprimir(cortada);
        QCOMPARE(b.mensajes.mostrados.size(), 2);
        QVERIFY2(b.mensajes.mostrados[0].texto.startsWith(
                     "Esa tirada reimprimió los números 2,6: sus hojas no son las de la tirada."),
                 qPrintable(b.mensajes.mostrados[0].texto));
        QCOMPARE(imp.paginas(), 4); // nothing more printed
    }

    // A run part by part offers its parts in the print dialog: the parts
    // ticked are printed, the covers with part 1; a run of sets
    // interleaved offers none.
    void partesEnElDialogo_data() {
        QTest::addColumn<bool>("porPartes");
        QTest::addColumn<QList<int>>("elegidas");
        QTest::addColumn<int>("paginas");
        QTest::addColumn<QList<int>>("leyendas"); // tickets of each legend printed
        // 7 sets on 4 sheets a part (7 tickets with their legend: the
        // eighth, past the last set, is left blank), two of the sheets with
        // a cover before.
        QTest::newRow("intercalados: todas") << false << QList<int>{} << 14 << QList<int>{7, 7, 7};
        QTest::newRow("por partes: todas") << true << QList<int>{} << 14 << QList<int>{7, 7, 7};
        QTest::newRow("la primera y la tercera")
            << true << QList<int>{0, 2} << 10 << QList<int>{7, 0, 7};
        QTest::newRow("sólo la segunda: sin tapas")
            << true << QList<int>{1} << 4 << QList<int>{0, 7, 0};
    }
    void partesEnElDialogo() {
        QFETCH(bool, porPartes);
        QFETCH(QList<int>, elegidas);
        QFETCH(int, paginas);
        QFETCH(QList<int>, leyendas);
        QTemporaryDir dir, log;
        Programa_ programa(log.path());
        QVERIFY(
            programa.p->ciclo.AbrirRuta(Escribir(dir, porPartes ? PartePorParte() : Factura())));
        if (!elegidas.isEmpty())
            programa.b.dialogosImpresion.partesElegidas = elegidas;
        programa.p->impresion.ImprimirTrabajo(false);
        QCOMPARE(programa.b.dialogosImpresion.partesOfrecidas,
                 porPartes ? kLeyendas : QStringList());
        QCOMPARE(programa.b.impresoras.creadas.last()->paginas(), paginas);
        const QStringList textos = programa.textos();
        for (int p = 0; p < 3; ++p)
            QCOMPARE(textos.count(kLeyendas[p]), leyendas[p]);
        const auto tiradas = RegistroTiradas(log.path()).leer().tiradas;
        QCOMPARE(tiradas.back().hojasTirada, paginas);
    }

    // A run of some parts (or a reprint) is not the job's run: it is not
    // continued as if it were, nor are its sheets printed again by place.
    void tiradaDeAlgunasPartes() {
        const Estado e = PartePorParte();
        RegistroTirada r;
        r.hojasTirada = 14;
        QVERIFY(!TextoTiradaDistinta(r, e.Talonario, e.Cuadros));
        r.hojasTirada = 10;
        QCOMPARE(TextoTiradaDistinta(r, e.Talonario, e.Cuadros).value_or(QString()),
                 QStringLiteral("Esa tirada tenía 10 hojas y la del trabajo tiene 14 (se "
                                "imprimieron sólo algunas partes, o cambiaron los talonarios): sus "
                                "hojas no son las de la tirada. Elija en «Imprimir» las partes y "
                                "las hojas."));
        // A run that says which parts it printed is the job's run of those.
        r.partesImpresas = {0, 2};
        QVERIFY(!TextoTiradaDistinta(r, e.Talonario, e.Cuadros));
        r.partesImpresas.clear();
        // A plain job's run follows its boxes, which the log compares itself.
        r.hojasTirada = 3;
        QVERIFY(!TextoTiradaDistinta(r, {}, e.Cuadros));
    }

    // A run of some parts that stopped goes on with those parts: the log
    // keeps them, and the rest of their sheets print, no other part's.
    void continuarAlgunasPartes() {
        QTemporaryDir dir, log;
        Programa_ programa(log.path());
        QVERIFY(programa.p->ciclo.AbrirRuta(Escribir(dir, PartePorParte())));
        programa.b.dialogosImpresion.partesElegidas = QList<int>{0, 2};
        programa.p->impresion.ImprimirTrabajo(false);
        RegistroTirada r = RegistroTiradas(log.path()).leer().tiradas.front();
        QCOMPARE(r.partesImpresas, (QList<int>{0, 2}));
        QCOMPARE(r.hojasTirada, 10);
        QCOMPARE(DeJson(AJson(r))->partesImpresas, r.partesImpresas);
        // Part 1 is 6 sheets (its 4 and two covers), part 3 the next 4. As
        // if the printer had stopped after sheet 8, part 3's first two.
        r.estado = EstadoTirada::Detenida;
        r.confirmadas = 8;
        QVERIFY(r.reanudable());
        QVERIFY(!RegistroTiradas(log.path()).anotar(r)); // the run's record set right
        for (ImpresoraGrabadora* g : programa.b.impresoras.creadas)
            g->llamadas.clear();
        const int antes = programa.b.impresoras.creadas.last()->paginas();
        programa.b.dialogosImpresion.tomarPropuesta = true; // the sheets offered
        programa.p->impresion.Reanudar(r);
        QCOMPARE(programa.b.dialogosImpresion.rangoPresentado.desde, 9);
        QCOMPARE(programa.b.dialogosImpresion.hojasOfrecidas, 10);
        for (const auto& m : programa.b.mensajes.mostrados) // the short last book's, asked
            QVERIFY2(!m.texto.startsWith("Esa tirada"), qPrintable(m.texto));
        QCOMPARE(programa.b.impresoras.creadas.last()->paginas() - antes, 2);
        const QStringList textos = programa.textos();
        // Part 3's last two sheets: 3 tickets (the last sheet's second is blank).
        QCOMPARE(textos.count(kLeyendas[2]), 3);
        QCOMPARE(textos.count(kLeyendas[0]) + textos.count(kLeyendas[1]), 0);
        const RegistroTirada siguiente = RegistroTiradas(log.path()).leer().tiradas.front();
        QCOMPARE(siguiente.reanudaDe, r.id);
        QCOMPARE(siguiente.partesImpresas, r.partesImpresas);
    }

    // The sheet is named where the operator sees it: the status bar (with
    // the run's totals) and the preview's label, parts and covers counted.
    void hojaEnPantallaYEnLaVista() {
        QTemporaryDir dir, log;
        Programa_ programa(log.path());
        Programa& p = *programa.p;
        QVERIFY(p.ciclo.AbrirRuta(Escribir(dir, Factura())));
        const QString totales = QStringLiteral(" — 7 juegos en 4 talonarios · 4 hojas por parte");
        // It opens on its first sheet of tickets, after the cover.
        QCOMPARE(p.ventana.panel(Panel::HojaTirada), "Hoja 2 de 14 · ORIGINAL" + totales);
        QVERIFY(p.editor.MostrarHoja(1));
        QCOMPARE(p.ventana.panel(Panel::HojaTirada),
                 "Hoja 1 de 14 · Tapas de los talonarios 7 y 9" + totales);
        QVERIFY(p.editor.MostrarHoja(3));
        QCOMPARE(p.ventana.panel(Panel::HojaTirada), "Hoja 3 de 14 · DUPLICADO" + totales);
        p.impresion.VistaPreliminar(7);
        const QStringList vistas = programa.b.dialogosImpresion.textosHojasVista;
        QCOMPARE(vistas.size(), 8);
        QCOMPARE(vistas.first(), QStringLiteral("Hoja 7 de 14 · TRIPLICADO"));
        QCOMPARE(vistas[1], QStringLiteral("Hoja 8 de 14 · Tapas de los talonarios 8 y 10"));
    }

    // The box properties dialog says the run's totals of a job of books,
    // and nothing of a plain job.
    void totalesEnPropiedades() {
        Mesa m;
        const Estado e = Factura();
        m.documento.cargar(e.Cuadros);
        PropiedadesCuadro sin(m.documento, m.preferencias, m.mensajes);
        QVERIFY(sin.Abrir(0));
        QCOMPARE(sin.totalesTirada, QStringList());
        m.documento.fijarTalonario(e.Talonario);
        PropiedadesCuadro con(m.documento, m.preferencias, m.mensajes);
        QVERIFY(con.Abrir(0));
        QCOMPARE(con.totalesTirada,
                 (QStringList{"1 pila de 4 hojas", "7 juegos en 4 talonarios",
                              "Hojas a la impresora: 14 (4 por parte, 3 partes, 2 tapas)."}));
    }

    // A pile that gives no whole books: the dialog offers the nearest that
    // does, says why, and the button puts it in the field, which OK then takes.
    void pilaOfrecida_data() {
        QTest::addColumn<QString>("juegos");
        QTest::addColumn<QString>("pila");
        QTest::addColumn<int>("ofrecida"); // 0: none
        QTest::addColumn<QString>("porQue");
        QTest::newRow("520 de 50: abajo")
            << "50"
            << "520" << 500
            << "Cada pila debe tener talonarios enteros: con 50 juegos por talonario, 520 hojas "
               "dan 10 talonarios y 20 juegos sueltos en cada montón; 500 hojas dan 10 "
               "talonarios enteros.";
        QTest::newRow("530 de 50: arriba")
            << "50"
            << "530" << 550
            << "Cada pila debe tener talonarios enteros: con 50 juegos por talonario, 530 hojas "
               "dan 10 talonarios y 30 juegos sueltos en cada montón; 550 hojas dan 11 "
               "talonarios enteros.";
        QTest::newRow("menos que un talonario")
            << "100"
            << "30" << 100
            << "Cada pila debe tener talonarios enteros: con 100 juegos por talonario, 30 hojas "
               "no llegan a un talonario en cada montón; 100 hojas dan 1 talonario entero.";
        QTest::newRow("un talonario y un juego")
            << "50"
            << "51" << 50
            << "Cada pila debe tener talonarios enteros: con 50 juegos por talonario, 51 hojas "
               "dan 1 talonario y 1 juego suelto en cada montón; 50 hojas dan 1 talonario "
               "entero.";
        QTest::newRow("múltiplo") << "50"
                                  << "1000" << 0 << "";
        QTest::newRow("sin talonarios") << ""
                                        << "520" << 0 << "";
        QTest::newRow("sin pilas") << "50"
                                   << "" << 0 << "";
        QTest::newRow("juegos que no son número") << "5x"
                                                  << "520" << 0 << "";
    }
    void pilaOfrecida() {
        QFETCH(QString, juegos);
        QFETCH(QString, pila);
        QFETCH(int, ofrecida);
        QFETCH(QString, porQue);
        Mesa m;
        m.documento.cargar(CuadrosTalonario(1, 1, 2120, true, false));
        ConfiguracionTalonarios c(m.documento, m.mensajes);
        c.Cargar();
        c.juegosPorTalonario = juegos;
        c.hojasPorPila = pila;
        QCOMPARE(c.PilaOfrecida().value_or(0), ofrecida);
        QCOMPARE(c.TextoPilaOfrecida(), porQue);
        c.UsarPilaOfrecida();
        QCOMPARE(c.hojasPorPila, ofrecida ? QString::number(ofrecida) : pila);
        if (!ofrecida)
            return;
        QVERIFY(!c.PilaOfrecida());
        QCOMPARE(c.Aceptar(), -1);
        QCOMPARE(m.documento.Talonario().hojasPorPila, ofrecida);
    }

    // The parts as the operator counts them, from 1.
    void leerPartes_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("partes"); // from 0; "no" for a wrong list
        QTest::newRow("una") << "2"
                             << "1";
        QTest::newRow("dos, desordenadas y repetidas") << "3, 1,3"
                                                       << "0 2";
        QTest::newRow("cero") << "0"
                              << "no";
        QTest::newRow("seis") << "6"
                              << "no";
        QTest::newRow("un tramo") << "1-2"
                                  << "no";
        QTest::newRow("nada") << ""
                              << "no";
    }
    void leerPartes() {
        QFETCH(QString, texto);
        QFETCH(QString, partes);
        const auto l = LeerPartes(texto);
        QStringList visto;
        for (const int p : l.value_or(QList<int>{}))
            visto.append(QString::number(p));
        QCOMPARE(l ? visto.join(u' ') : QStringLiteral("no"), partes);
    }

    // velquira-cli pdf|imprimir --partes: only a job part by part, only
    // parts it has; the PDF holds just those parts (the covers with part 1).
    void partesEnLaLineaDeOrdenes_data() {
        QTest::addColumn<bool>("porPartes");
        QTest::addColumn<QString>("partes");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("dicho"); // on standard error, or the PDF's legends
        QTest::newRow("la tercera") << true << "3" << 0 << "TRIPLICADO";
        QTest::newRow("la primera, con tapas") << true << "1" << 0 << "ORIGINAL";
        QTest::newRow("parte que no tiene")
            << true << "4" << 1 << "La parte 4 no existe: el juego tiene 3.";
        QTest::newRow("juegos intercalados")
            << false << "1" << 1
            << "--partes elige las partes de un trabajo que imprime «Parte por parte»";
        QTest::newRow("lista mal escrita")
            << true << "1-3" << 2 << "--partes necesita los números de las partes, de 1 a 5";
    }
    void partesEnLaLineaDeOrdenes() {
        QFETCH(bool, porPartes);
        QFETCH(QString, partes);
        QFETCH(int, codigo);
        QFETCH(QString, dicho);
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) no está instalado");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("partes.pdf");
        int c = -1;
        const QString salida =
            externos::Ejecutar(VELQUIRA_CLI,
                               {"pdf", Escribir(dir, porPartes ? PartePorParte() : Factura()), pdf,
                                "--partes", partes},
                               &c, externos::EntornoCli(dir.path(), dir.filePath("tiradas")));
        QCOMPARE(c, codigo);
        if (codigo != 0) {
            QVERIFY2(salida.contains(dicho), qPrintable(salida));
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        const QString texto = externos::Ejecutar("pdftotext", {pdf, "-"});
        for (const QString& l : kLeyendas) // 7 sets: the eighth ticket is blank
            QCOMPARE(texto.count(l), l == dicho ? 7 : 0);
        // The two cover sheets go with part 1.
        const QString info = externos::Ejecutar("pdfinfo", {pdf});
        QVERIFY2(info.contains(
                     QRegularExpression(dicho == u"ORIGINAL" ? "Pages: +6\\n" : "Pages: +4\\n")),
                 qPrintable(info));
    }
};

QTEST_MAIN(PruebaTalonariosEscritorio)
#include "test_talonarios_escritorio.moc"
