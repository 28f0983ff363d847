// Every box of a ticket belongs to that ticket by a tie, never by a first
// number it happens to share: the path an operator takes for a 4-up book
// (one ticket's boxes, Organizar > Repetir, the number boxes programmed
// "Para cortar y apilar", Talonarios...) must give exact books on paper, and
// a sheet whose ties give a ticket two book numbers and another none is
// refused before anything prints. Also: the tie in the job file and on the
// clipboard, and the one rule for the next run shared by the desktop's
// "Continuar numeración" and `velquira-cli continuar`.
#include "Guillotina.h"

#include "core/dialogos/ContinuarNumeracion.h"
#include "core/dialogos/PropiedadesCuadro.h"
#include "core/editor/RepetirCuadros.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/PerdidaZul.h"
#include "fakes/Externos.h"
#include "fakes/Mesa.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace guillotina;

namespace {

// One ticket's boxes, as the operator makes them in the sheet's top-left
// cell: the number, its legend, its book number and three cover boxes, one
// under the other, 1 cm apart. A cell is 3 cm wide and 7 cm tall.
const QList<TipoCuadro> kTiposBoleto{TipoCuadro::Numero,          TipoCuadro::Leyenda,
                                     TipoCuadro::NumeroTalonario, TipoCuadro::TapaTalonario,
                                     TipoCuadro::TapaDesde,       TipoCuadro::TapaHasta};
constexpr qint32 kX0 = 400, kY0 = 600, kAnchoCelda = 1701, kAltoCelda = 3969;

void HacerBoleto(Mesa& m) {
    QList<QPoint> lugares;
    for (const TipoCuadro t : kTiposBoleto)
        lugares.append(QPoint(kX0, kY0 + static_cast<int>(t) * 567));
    m.conCuadros(lugares);
    for (int i = 0; i < kTiposBoleto.size(); ++i)
        m.documento.cambiarCuadro(i, [&](Cuadro& c) {
            c.Tipo = kTiposBoleto[i];
            c.Inicio = 1;
            c.Fin = 100;
            c.TextoIzq.clear();
            c.TextoDer.clear();
            c.FontName = QStringLiteral("DejaVu Sans");
            c.FontSize = 9;
            c.Cifras = c.Tipo == TipoCuadro::NumeroTalonario || c.Tipo == TipoCuadro::TapaTalonario
                           ? 4
                           : 6;
        });
}

void Deseleccionar(Mesa& m) {
    m.editor.seleccion().PulsarHoja(Boton::Izquierdo, {1, 1});
    m.editor.seleccion().Soltar({1, 1}, DondeSuelta::Hoja);
}

void Seleccionar(Mesa& m, const QList<int>& cuadros) {
    Deseleccionar(m);
    for (int i : cuadros)
        m.editor.seleccion().PulsarCuadro(i, Boton::Izquierdo, true, {1, 1});
}

// Organizar > Repetir with the whole selection.
int Repetir(Mesa& m, int columnas, int filas) {
    RepetirCuadros r(m.documento, m.editor.seleccion(), m.preferencias, m.mensajes);
    if (!r.Abrir())
        return -2;
    r.columnas = QString::number(columnas);
    r.filas = QString::number(filas);
    r.pasoX = QStringLiteral("3");
    r.pasoY = QStringLiteral("7");
    return r.Aceptar();
}

QList<int> NumerosDe(const Mesa& m) {
    QList<int> n;
    const std::vector<Cuadro>& c = m.documento.Cuadros();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].EnUso && c[i].Tipo == TipoCuadro::Numero)
            n.append(static_cast<int>(i));
    return n;
}

// The number boxes selected and programmed as one series "Para cortar y
// apilar", 6 digits, as the properties dialog does it.
int Programar(Mesa& m, int juegos) {
    Seleccionar(m, NumerosDe(m));
    m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::Si};
    PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
    if (!d.Abrir(NumerosDe(m).first()) || !d.programarSerie())
        return -2;
    d.campo.Inicio = QStringLiteral("1");
    d.campo.Fin = QString::number(juegos);
    d.campo.Salto = QStringLiteral("1");
    d.campo.TextoIzq.clear();
    d.campo.TextoDer.clear();
    d.campo.Cifras = QStringLiteral("6");
    d.CambioNumeracion();
    d.orden = OrdenGrupo::CortarYApilar;
    d.CambioOrden();
    return d.Aceptar();
}

Talonario Libros(int partes, int porTalonario, bool tapas) {
    Talonario t;
    t.partes = partes;
    t.leyendas = kLeyendas.first(partes);
    t.juegosPorTalonario = porTalonario;
    t.primerTalonario = 7;
    t.tapas = tapas;
    return t;
}

// The ticket and the kind a box's (or a printed word's) place says: tickets
// in reading order, `columnas` a row.
std::optional<std::pair<int, TipoCuadro>> Lugar(double x, double y, int columnas) {
    const int col = static_cast<int>(std::lround((x - kX0) / kAnchoCelda));
    const int fila = static_cast<int>(std::floor((y - kY0 + 100) / kAltoCelda));
    const int tipo = static_cast<int>(std::lround((y - kY0 - fila * kAltoCelda) / 567.0));
    if (col < 0 || col >= columnas || fila < 0 || tipo < 0 ||
        tipo > static_cast<int>(TipoCuadro::TapaHasta))
        return std::nullopt;
    return std::pair{fila * columnas + col, static_cast<TipoCuadro>(tipo)};
}

// Every printed sheet as its tickets, read through the run's rule.
std::vector<Hoja> PorRegla(const std::vector<Cuadro>& cuadros, const SecuenciaHojas& s,
                           int columnas, int boletos) {
    std::vector<Hoja> hojas;
    for (qint64 i = 0; i < s.total(); ++i) {
        Hoja hoja(static_cast<size_t>(boletos));
        for (size_t c = 0; c < cuadros.size(); ++c)
            if (const auto l = Lugar(cuadros[c].PosX, cuadros[c].PosY, columnas))
                hoja[static_cast<size_t>(l->first)][l->second] =
                    TextoEnHoja(cuadros, static_cast<int>(c), s, s.en(i));
        hojas.push_back(hoja);
    }
    return hojas;
}

// ... and as the PDF's words say (poppler's boxes, points).
std::vector<Hoja> PorPdf(const QString& pdf, int columnas, int boletos) {
    std::vector<Hoja> hojas;
    for (const QList<externos::Palabra>& pagina : externos::Palabras(pdf)) {
        Hoja hoja(static_cast<size_t>(boletos));
        for (const externos::Palabra& w : pagina)
            if (const auto l = Lugar(w.caja.left() * 20, w.caja.top() * 20, columnas))
                hoja[static_cast<size_t>(l->first)][l->second] += w.texto;
        hojas.push_back(hoja);
    }
    return hojas;
}

QString Escribir(const QTemporaryDir& dir, const Estado& e, const QString& nombre) {
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(SerializarZulx(e)) <= 0)
        qFatal("no se escribe %s", qPrintable(ruta));
    return ruta;
}

QString Errores(const Estado& e) {
    return PrepararSecuencia(e.Talonario, e.Cuadros).errores.join(u'\n');
}

} // namespace

class PruebaBoletos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // The help's path for a book of several tickets a sheet: one ticket's
    // boxes, Repetir, the number boxes programmed to cut and stack, the
    // books set up. Every ticket's book number and every cover are its own;
    // the PDF cut and stacked gives whole books in order.
    void caminoDeLaAyuda_data() {
        QTest::addColumn<int>("columnas");
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("partes");
        QTest::addColumn<int>("juegos");
        QTest::addColumn<int>("porTalonario");
        QTest::addColumn<bool>("tapas");
        QTest::newRow("1 x 4 a lo ancho, 3 partes, talonarios de 25 con tapas")
            << 4 << 1 << 3 << 300 << 25 << true;
        QTest::newRow("2 x 2, 2 partes, talonarios de 10 con tapas")
            << 2 << 2 << 2 << 80 << 10 << true;
        QTest::newRow("3 x 1, talonarios de 20 sin tapas") << 3 << 1 << 1 << 120 << 20 << false;
    }
    void caminoDeLaAyuda() {
        QFETCH(int, columnas);
        QFETCH(int, filas);
        QFETCH(int, partes);
        QFETCH(int, juegos);
        QFETCH(int, porTalonario);
        QFETCH(bool, tapas);
        Mesa m;
        HacerBoleto(m);
        Seleccionar(m, {0, 1, 2, 3, 4, 5});
        QCOMPARE(Repetir(m, columnas, filas), -1);
        QCOMPARE(Programar(m, juegos), -1);
        m.documento.fijarTalonario(Libros(partes, porTalonario, tapas));
        const Estado& e = m.documento.estado();
        const int boletos = columnas * filas;

        const auto p = PrepararSecuencia(e.Talonario, e.Cuadros);
        QVERIFY2(p.valida(), qPrintable(p.errores.join(u'\n')));
        QCOMPARE(p.secuencia.disposicion.montones, boletos);
        Taller taller{boletos, partes, true, porTalonario, tapas, {}};
        for (const PilaImpresa& pi : PilasImpresas(p.secuencia))
            taller.pilas.push_back(pi.hasta - pi.desde + 1);
        QStringList faltas = RevisarLibros(PorRegla(e.Cuadros, p.secuencia, columnas, boletos),
                                           taller, 1, juegos, 7, e.Talonario.leyendas);
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(u'\n')));

        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) no está instalado");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("talonarios.pdf");
        int codigo = -1;
        const QString salida =
            externos::Ejecutar(VELQUIRA_CLI, {"pdf", Escribir(dir, e, "boletos.zulx"), pdf},
                               &codigo, externos::EntornoCli(dir.path(), dir.filePath("tiradas")));
        QVERIFY2(codigo == 0, qPrintable(salida));
        const std::vector<Hoja> paginas = PorPdf(pdf, columnas, boletos);
        QCOMPARE(static_cast<qint64>(paginas.size()), p.secuencia.total());
        faltas = RevisarLibros(paginas, taller, 1, juegos, 7, e.Talonario.leyendas);
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(u'\n')));
    }

    // Programming the tickets' numbers again, in another order or from
    // another first number, keeps every box with its ticket.
    void programarGuardaLosLazos() {
        Mesa m;
        HacerBoleto(m);
        Seleccionar(m, {0, 1, 2, 3, 4, 5});
        QCOMPARE(Repetir(m, 4, 1), -1);
        QCOMPARE(Programar(m, 200), -1);
        const std::vector<qint32> antes = [&] {
            std::vector<qint32> b;
            for (const Cuadro& c : m.documento.Cuadros())
                b.push_back(c.Boleto);
            return b;
        }();
        QCOMPARE(Programar(m, 400), -1);
        for (size_t i = 0; i < antes.size(); ++i)
            QCOMPARE(m.documento.Cuadros()[i].Boleto, antes[i]);
        // Each box of a ticket is tied to the number box in its own cell.
        const std::vector<Cuadro>& c = m.documento.Cuadros();
        for (size_t i = 0; i < c.size(); ++i) {
            if (c[i].Tipo == TipoCuadro::Numero)
                continue;
            QVERIFY(c[i].Boleto > 0);
            QCOMPARE(c[static_cast<size_t>(c[i].Boleto - 1)].PosX, c[i].PosX);
            QCOMPARE(c[static_cast<size_t>(c[i].Boleto - 1)].Tipo, TipoCuadro::Numero);
        }
        m.documento.fijarTalonario(Libros(1, 25, true));
        QCOMPARE(Errores(m.documento.estado()), QString());
    }

    // What the sheet's ties give, and what is refused before any sheet,
    // naming the boxes.
    void rechazos_data() {
        QTest::addColumn<bool>("sinLazos"); // every tie undone, as copies made before ties
        QTest::addColumn<int>("borrado");   // a box Nº deleted, 0 none
        QTest::addColumn<int>("cuadro");    // a box Nº tied again ...
        QTest::addColumn<int>("boleto");    // ... to this box Nº
        QTest::addColumn<QString>("error");
        QTest::newRow("copias sin lazo: todas del primer boleto")
            << true << 0 << 0 << 0
            << "El boleto del cuadro Nº 1 tiene 4 cuadros «Número de talonario» (Nº 3, 9, 15 y "
               "21) y lleva uno solo: indique en las propiedades de cada uno a qué boleto "
               "pertenece.\nEl boleto del cuadro Nº 7 no tiene cuadro «Número de talonario»; "
               "cada boleto de la hoja lleva uno.\nEl boleto del cuadro Nº 13 no tiene cuadro "
               "«Número de talonario»; cada boleto de la hoja lleva uno.\nEl boleto del cuadro Nº "
               "19 no tiene cuadro «Número de talonario»; cada boleto de la hoja lleva uno.";
        QTest::newRow("lazo a un cuadro borrado")
            << false << 7 << 0 << 0
            << "El cuadro Nº 8 pertenece al boleto del cuadro Nº 7, que no existe.\nEl cuadro Nº "
               "9 pertenece al boleto del cuadro Nº 7, que no existe.";
        QTest::newRow("lazo a un cuadro que no es de número")
            << false << 0 << 9 << 8
            << "El cuadro Nº 9 pertenece al boleto del cuadro Nº 8, que no es un cuadro de número.";
        QTest::newRow("lazo a sí mismo")
            << false << 0 << 9 << 9
            << "El cuadro Nº 9 pertenece a su propio boleto: debe pertenecer al de un cuadro de "
               "número.";
        QTest::newRow("un cuadro de número atado")
            << false << 0 << 7 << 1
            << "El cuadro Nº 7 es de número y no puede pertenecer al boleto de otro cuadro.";
        QTest::newRow("dos tapas del mismo tipo en un boleto")
            << false << 0 << 11 << 1
            << "El boleto del cuadro Nº 1 tiene 2 cuadros «Tapa: primer número» (Nº 5 y 11) y "
               "lleva uno solo: indique en las propiedades de cada uno a qué boleto pertenece.";
        QTest::newRow("lazo más allá de la tabla")
            << false << 0 << 9 << 30000
            << "El cuadro Nº 9 pertenece al boleto del cuadro Nº 30000, que no existe.";
    }
    // A 4-up book made the help's way, then one thing undone: refused before
    // any sheet, the boxes named.
    void rechazos() {
        QFETCH(bool, sinLazos);
        QFETCH(int, borrado);
        QFETCH(int, cuadro);
        QFETCH(int, boleto);
        QFETCH(QString, error);
        Mesa m;
        HacerBoleto(m);
        Seleccionar(m, {0, 1, 2, 3, 4, 5});
        QCOMPARE(Repetir(m, 4, 1), -1);
        QCOMPARE(Programar(m, 200), -1);
        m.documento.fijarTalonario(Libros(1, 25, true));
        if (sinLazos)
            for (size_t i = 0; i < m.documento.Cuadros().size(); ++i)
                m.documento.cambiarCuadro(static_cast<int>(i), [](Cuadro& c) { c.Boleto = 0; });
        if (borrado > 0)
            m.documento.liberarCuadro(borrado - 1, {});
        if (cuadro > 0)
            m.documento.cambiarCuadro(cuadro - 1, [&](Cuadro& c) { c.Boleto = boleto; });
        const QString errores = Errores(m.documento.estado());
        // The copies before ties and the deleted ticket say more of the same.
        if (sinLazos || borrado > 0)
            QVERIFY2(errores.startsWith(error + u'\n'), qPrintable(errores));
        else
            QCOMPARE(errores, error);
    }

    // The refusal reaches the batch tool's every command on the job, with
    // nothing written.
    void rechazoEnElLote() {
        Mesa m;
        HacerBoleto(m);
        Seleccionar(m, {0, 1, 2, 3, 4, 5});
        QCOMPARE(Repetir(m, 4, 1), -1);
        QCOMPARE(Programar(m, 200), -1);
        m.documento.fijarTalonario(Libros(1, 25, true));
        for (size_t i = 0; i < m.documento.Cuadros().size(); ++i)
            m.documento.cambiarCuadro(static_cast<int>(i), [](Cuadro& c) { c.Boleto = 0; });
        QTemporaryDir dir;
        const QString trabajo = Escribir(dir, m.documento.estado(), "copias.zulx");
        const QProcessEnvironment env = externos::EntornoCli(dir.path(), dir.filePath("tiradas"));
        const QString pdf = dir.filePath("no.pdf");
        for (const QStringList& args : {QStringList{"info", trabajo},
                                        {"pdf", trabajo, pdf},
                                        {"entrega", trabajo},
                                        {"textos", trabajo}}) {
            int codigo = -1;
            const QString salida = externos::Ejecutar(VELQUIRA_CLI, args, &codigo, env);
            QVERIFY2(codigo != 0 && salida.contains("El boleto del cuadro Nº 1 tiene 4 cuadros"),
                     qPrintable(args.first() + ": " + salida));
        }
        QVERIFY(!QFile::exists(pdf));
    }

    // A ticket copied whole and pasted is a new ticket: its boxes tied to
    // the pasted number box. A box copied alone stays with the ticket it
    // belonged to (the check before a run then says it is one too many).
    void copiarYPegar() {
        Mesa m;
        HacerBoleto(m);
        Seleccionar(m, {0, 1, 2, 3, 4, 5});
        QCOMPARE(Repetir(m, 2, 1), -1);
        Seleccionar(m, {6, 7, 8});
        m.comandos.CopiarCuadros(6, false);
        m.comandos.PegarCuadros(false);
        const std::vector<Cuadro>& c = m.documento.Cuadros();
        QCOMPARE(static_cast<int>(c.size()), 15);
        QCOMPARE(c[12].Tipo, TipoCuadro::Numero);
        QCOMPARE(c[13].Boleto, 13); // the legend, with the pasted number box
        QCOMPARE(c[14].Boleto, 13); // the book number too
        Seleccionar(m, {8});
        m.comandos.CopiarCuadros(8, false);
        m.comandos.PegarCuadros(false);
        QCOMPARE(m.documento.Cuadros()[15].Boleto, 7);
    }

    // Deleting a ticket's number box leaves its boxes tied to nothing:
    // refused by name until they are deleted or tied again.
    void borrar() {
        Mesa m;
        HacerBoleto(m);
        Seleccionar(m, {0, 1, 2, 3, 4, 5});
        QCOMPARE(Repetir(m, 2, 1), -1);
        QCOMPARE(Programar(m, 100), -1);
        m.documento.fijarTalonario(Libros(1, 25, true));
        QCOMPARE(Errores(m.documento.estado()), QString());
        Seleccionar(m, {6});
        m.comandos.BorrarCuadros(6);
        QVERIFY2(Errores(m.documento.estado())
                     .startsWith("El cuadro Nº 8 pertenece al boleto del cuadro Nº 7, que no "
                                 "existe.\nEl cuadro Nº 9 pertenece"),
                 qPrintable(Errores(m.documento.estado())));
        Seleccionar(m, {7, 8, 9, 10, 11});
        m.comandos.BorrarCuadros(7);
        // One ticket left, still books: the numbers must be programmed anew
        // for one stack, but nothing is tied to a box that is gone.
        QVERIFY(!Errores(m.documento.estado()).contains("que no existe"));
    }

    // The tie in the job file: version 3 only when a box has one, read back
    // whole; an older version's file holding it is damaged; a ".zul" asks.
    void archivo() {
        Estado e = Factura();
        QVERIFY(SerializarZulx(e).contains("\"version\": 2,"));
        e.Cuadros[2].Boleto = 1;
        e.Cuadros[5].Boleto = 4;
        const QByteArray texto = SerializarZulx(e);
        QVERIFY(texto.contains("\"version\": 3,"));
        QVERIFY(texto.contains("\"Tipo\": \"talonario\",\n      \"Boleto\": 1\n"));
        const LecturaZulx l = LeerZulx(texto);
        QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
        QCOMPARE(l.lectura.cuadros[2].Boleto, 1);
        QCOMPARE(l.lectura.cuadros[5].Boleto, 4);
        QCOMPARE(l.lectura.cuadros[0].Boleto, 0);

        QByteArray v2 = texto;
        v2.replace("\"version\": 3,", "\"version\": 2,");
        QCOMPARE(LeerZulx(v2).error,
                 QStringLiteral("cuadros[2].Boleto (cuadro Nº 3): este dato no es de la versión 2 "
                                "del formato."));
        for (const char* malo : {"0", "32768", "1.5", "\"1\""}) {
            QByteArray b = texto;
            b.replace("\"Boleto\": 1\n", QByteArray("\"Boleto\": ") + malo + '\n');
            QVERIFY2(LeerZulx(b).error.startsWith("cuadros[2].Boleto (cuadro Nº 3)"), malo);
        }
        // A newer version's file keeps its ties and is read with its warning.
        QByteArray v4 = texto;
        v4.replace("\"version\": 3,", "\"version\": 4,");
        QCOMPARE(LeerZulx(v4).lectura.cuadros[5].Boleto, 4);
        QVERIFY(PerdidasDeContenido(e, {}, {}).join(u'\n').contains(
            "el boleto al que pertenecen los cuadros Nº 3, 6"));
    }

    // The next run by one rule: the desktop's Continuar numeración and the
    // batch tool's continuar leave the same job, with the first book number
    // moved on; the dialog's rows say what the book and cover boxes print.
    void continuarConUnaRegla() {
        Mesa m;
        HacerBoleto(m);
        Seleccionar(m, {0, 1, 2, 3, 4, 5});
        QCOMPARE(Repetir(m, 4, 1), -1);
        QCOMPARE(Programar(m, 190), -1); // 190 sets: 8 books of 25, the last short
        m.documento.fijarTalonario(Libros(1, 25, true));
        QTemporaryDir dir;
        const QString trabajo = Escribir(dir, m.documento.estado(), "factura.zulx");
        const QString cli = dir.filePath("siguiente.zulx");
        int codigo = -1;
        const QString salida =
            externos::Ejecutar(VELQUIRA_CLI, {"continuar", trabajo, "--salida", cli}, &codigo,
                               externos::EntornoCli(dir.path(), dir.filePath("tiradas")));
        QVERIFY2(codigo == 0, qPrintable(salida));
        // Box Nº 3, the first ticket's book number: books 7 to 8, then 15 to 16.
        QVERIFY2(salida.contains("3\t7\t8\t15\t16\n"), qPrintable(salida));
        QVERIFY2(salida.contains("2\tORIGINAL\tORIGINAL\tORIGINAL\tORIGINAL\n"),
                 qPrintable(salida));

        ContinuarNumeracion k(m.documento, m.preferencias, m.mensajes);
        QVERIFY(k.Abrir());
        QCOMPARE(k.talonarios(), 8);
        const QList<QStringList> filas = k.filas();
        QCOMPARE(filas[2], (QStringList{"Nº 3", "0007", "0008", "0015", "0016"}));
        // The fourth ticket's cover: its books' first numbers (sets 151-175 and 176-190).
        QCOMPARE(filas[22], (QStringList{"Nº 23", "000151", "000176", "000341", "000366"}));
        k.Aceptar();
        QFile f(cli);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QString::fromUtf8(SerializarZulx(m.documento.estado())));
        QCOMPARE(m.documento.Talonario().primerTalonario, 15);
        QCOMPARE(Errores(m.documento.estado()), QString());
    }

    // A job of books opens on its first sheet of tickets, not on a cover.
    void abreEnLaPrimeraHojaDeBoletos() {
        Mesa m;
        const Estado e = Factura();
        // As a job is read: the editor open, the boxes, then the books.
        m.documento.cargar(e.Cuadros);
        m.documento.fijarTalonario(e.Talonario);
        QCOMPARE(m.editor.hojaMostrada(), 2);
        // A cover shown on purpose stays shown.
        QVERIFY(m.editor.MostrarHoja(1));
        m.documento.cambiarCuadro(0, [](Cuadro& c) { c.PosX += 10; });
        QCOMPARE(m.editor.hojaMostrada(), 1);
    }
};

QTEST_MAIN(PruebaBoletos)
#include "test_boletos.moc"
