// Sheets of several tickets: step and repeat, the orders a group shares its
// series out in, and continuing a job's numbering in its next run. Checked
// on the numbers every sheet of the run prints, as the operator programs
// them, and through velquira-cli as a separate process.
#include "core/dialogos/ContinuarNumeracion.h"
#include "core/dialogos/PropiedadesCuadro.h"
#include "core/editor/RepetirCuadros.h"
#include "core/fallas/Fallas.h"
#include "core/trabajo/ArchivoTrabajo.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/OrdenGrupo.h"
#include "fakes/Mesa.h"

#include <QProcess>
#include <QtTest>
#include <set>

namespace {
using Numeros = std::vector<std::vector<std::optional<qint64>>>; // [sheet][box]

// n boxes down a column, 2 cm apart: their slot order is their reading order.
QList<QPoint> EnColumna(int n) {
    // Each box sits at x 1000 and y 1000 + 1134 k, with 1134 units being the 2 cm between boxes.
    // Slot k is therefore the k-th box in reading order.
    QList<QPoint> p;
    for (int k = 0; k < n; ++k)
        p.append(QPoint(1000, 1000 + 1134 * k));
    return p;
}

// Returns the slots 0..n-1 in ascending order. The result serves both as a selection and as the
// print order passed to Impreso.
QList<int> Hasta(int n) {
    QList<int> l;
    for (int i = 0; i < n; ++i)
        l.append(i);
    return l;
}

// Nothing selected, as after a click on the empty sheet.
void Deseleccionar(Mesa& m) {
    SeleccionHoja& s = m.editor.seleccion();
    s.PulsarHoja(Boton::Izquierdo, {1, 1});
    s.Soltar({1, 1}, DondeSuelta::Hoja);
}

// Holds what Programar reports. veredicto stays -2 when the dialog would not open or would not
// program a series.
struct Programado {
    int veredicto = -2; // the dialog's: -1 written, else the field to mend
    QString copias;     // the copy count it showed
};

// `cuadros` selected (Shift+click, in that order) and programmed as one
// series in `orden`, without digit masks or texts.
Programado Programar(Mesa& m, const QList<int>& cuadros, OrdenGrupo orden, const QString& inicio,
                     const QString& fin, const QString& salto = QStringLiteral("1")) {
    // Clearing the selection first means only `cuadros` form the group, in the order they are
    // clicked.
    Deseleccionar(m);
    for (int i : cuadros)
        m.editor.seleccion().PulsarCuadro(i, Boton::Izquierdo, true, {1, 1});
    // These replies are queued for the messages the dialog may show, and are used in order.
    m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::Si};
    PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
    Programado r;
    // The dialog is opened on the first box clicked. If it cannot open or cannot program a series,
    // the caller gets veredicto -2.
    if (!d.Abrir(cuadros.first()) || !d.programarSerie())
        return r;
    d.campo.Inicio = inicio;
    d.campo.Fin = fin;
    d.campo.Salto = salto;
    d.campo.TextoIzq.clear();
    d.campo.TextoDer.clear();
    // "0" digits means no mask, so Impreso can read every text back as a plain number.
    d.campo.Cifras = QStringLiteral("0");
    // The change handlers run after the fields are set, as they would after typing. The copy count
    // is read only after both handlers have run.
    d.CambioNumeracion();
    d.orden = orden;
    d.CambioOrden();
    r.copias = d.campo.copias;
    // Aceptar returns -1 when it wrote the series. Otherwise it returns the field to mend and
    // writes nothing.
    r.veredicto = d.Aceptar();
    return r;
}

// What every sheet of the run prints, the boxes in the order given.
Numeros Impreso(const std::vector<Cuadro>& c, const QList<int>& orden) {
    // There is one row per sheet of LongitudTirada, and each row follows the slots in `orden`, not
    // slot order.
    Numeros hojas(LongitudTirada(c));
    for (qint32 k = 0; k < static_cast<qint32>(hojas.size()); ++k)
        for (int i : orden) {
            // Texts are trimmed and read as 64-bit integers. An empty text, from a sheet past a
            // box's end, becomes nullopt.
            const QString t = TextoCuadroHoja(c[i], k).trimmed();
            hojas[k].push_back(t.isEmpty() ? std::nullopt : std::optional(t.toLongLong()));
        }
    return hojas;
}

// "1 4 7 10 / 2 5 8 -": sheets apart by " / ", a blank box "-".
QString Texto(const Numeros& hojas) {
    QStringList t;
    for (const auto& hoja : hojas) {
        QStringList h;
        for (const auto& n : hoja)
            h.append(n ? QString::number(*n) : QStringLiteral("-"));
        t.append(h.join(u' '));
    }
    return t.join(QStringLiteral(" / "));
}

// A multiset is used so a number printed twice counts twice, while blank boxes are dropped. This
// lets tests check for gaps and repeats against an expected range.
std::multiset<qint64> Todos(const Numeros& hojas) {
    std::multiset<qint64> s;
    for (const auto& hoja : hojas)
        for (const auto& n : hoja)
            if (n)
                s.insert(*n);
    return s;
}

// Returns the job as the program would save it, in the preferences' language. Tests compare these
// bytes before and after an action to prove nothing was written.
QByteArray Bytes(const Mesa& m) {
    return SerializarTrabajo(m.documento.estado(), m.preferencias.idioma());
}

struct Resultado {
    int codigo = -1;
    QString salida, errores;
};

// Runs VELQUIRA_CLI with a Spanish locale, keeping its settings in one temporary directory that is
// static and so shared by every call in the run.
Resultado Cli(const QStringList& args) {
    static QTemporaryDir ajustes;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELQUIRA_AJUSTES", ajustes.path());
    env.insert("LANG", "es_ES.UTF-8");
    env.insert("LC_ALL", "es_ES.UTF-8");
    p.setProcessEnvironment(env);
    p.start(VELQUIRA_CLI, args);
    // If the process does not finish within 60 s, the result keeps codigo -1 and empty texts, and
    // any later comparison fails.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns the file's bytes, or an empty array when the file cannot be opened.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The job written to `ruta` as the program saves it.
bool Guardar(const Mesa& m, const QString& ruta) {
    // Fails when the file cannot be opened or when no byte was written.
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes(m)) > 0;
}
} // namespace

// Registers OrdenGrupo so the data tables can carry it through QFETCH.
Q_DECLARE_METATYPE(OrdenGrupo)

class PruebaOrden : public QObject {
    Q_OBJECT
private slots:
    // A Spanish default locale lets fields such as "7,425" parse with a decimal comma and makes
    // messages group thousands as "1.000".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // --- the group's orders ---
    void ordenes_data() {
        QTest::addColumn<OrdenGrupo>("orden");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("salto");
        QTest::addColumn<int>("cuadros");
        QTest::addColumn<QString>("hojas");
        // C, A and M are short names for the three orders in the rows below.
        const auto C = OrdenGrupo::Consecutivos, A = OrdenGrupo::CortarYApilar,
                   M = OrdenGrupo::MismoNumero;
        // Consecutive order fills each sheet across the boxes: 1..4, then 5..8, then 9, 10 and two
        // blanks.
        QTest::newRow("consecutivos, 10 en 4") << C << "1"
                                               << "10"
                                               << "1" << 4 << "1 2 3 4 / 5 6 7 8 / 9 10 - -";
        // 8 numbers in 4 boxes make piles of 2: box j prints 1 + 2j, then 2 + 2j.
        QTest::newRow("cortar y apilar, 8 en 4") << A << "1"
                                                 << "8"
                                                 << "1" << 4 << "1 3 5 7 / 2 4 6 8";
        // Piles of 3: the last pile is one number long, its box blank after it.
        QTest::newRow("cortar y apilar, 10 en 4") << A << "1"
                                                  << "10"
                                                  << "1" << 4 << "1 4 7 10 / 2 5 8 - / 3 6 9 -";
        // Every box prints the sheet's number, so the run is as long as the series itself.
        QTest::newRow("el mismo número") << M << "1"
                                         << "3"
                                         << "1" << 4 << "1 1 1 1 / 2 2 2 2 / 3 3 3 3";
        // 1..15 by 2 gives 8 numbers, which fill two sheets of 4.
        QTest::newRow("consecutivos de 2 en 2") << C << "1"
                                                << "15"
                                                << "2" << 4 << "1 3 5 7 / 9 11 13 15";
        // 1..19 by 2 gives 10 numbers. They make piles of 3 starting at 1, 7, 13 and 19, and each
        // box moves on by the step on each sheet.
        QTest::newRow("cortar y apilar de 2 en 2")
            << A << "1"
            << "19"
            << "2" << 4 << "1 7 13 19 / 3 9 15 - / 5 11 17 -";
        QTest::newRow("el mismo número de 2 en 2") << M << "10"
                                                   << "14"
                                                   << "2" << 2 << "10 10 / 12 12 / 14 14";
        // A descending series fills the sheets in the same way, counting down.
        QTest::newRow("consecutivos descendente") << C << "10"
                                                  << "1"
                                                  << "1" << 4 << "10 9 8 7 / 6 5 4 3 / 2 1 - -";
        QTest::newRow("cortar y apilar descendente") << A << "10"
                                                     << "1"
                                                     << "1" << 4 << "10 7 4 1 / 9 6 3 - / 8 5 2 -";
        // 20 down to 2 by 2 gives 10 numbers in 3 boxes. They make piles of 4 starting at 20, 12
        // and 4, and the last pile holds only 4 and 2.
        QTest::newRow("cortar y apilar descendente de 2 en 2")
            << A << "20"
            << "1"
            << "2" << 3 << "20 12 4 / 18 10 2 / 16 8 - / 14 6 -";
        QTest::newRow("el mismo número descendente") << M << "5"
                                                     << "3"
                                                     << "1" << 3 << "5 5 5 / 4 4 4 / 3 3 3";
    }
    void ordenes() {
        QFETCH(OrdenGrupo, orden);
        QFETCH(QString, inicio);
        QFETCH(QString, fin);
        QFETCH(QString, salto);
        QFETCH(int, cuadros);
        Mesa m;
        m.conCuadros(EnColumna(cuadros));
        // Selected bottom up: the series still goes in reading order.
        QList<int> grupo = Hasta(cuadros);
        std::reverse(grupo.begin(), grupo.end());
        // The group is selected bottom up, the reverse of reading order.
        const Programado p = Programar(m, grupo, orden, inicio, fin, salto);
        QCOMPARE(p.veredicto, -1);
        const std::vector<Cuadro>& c = m.documento.Cuadros();
        // The boxes are printed in slot order, which for a column is reading order.
        QTEST(Texto(Impreso(c, Hasta(cuadros))), "hojas");
        // The copy count is the run's length.
        QCOMPARE(p.copias, QString::number(LongitudTirada(c)));
        // Only the fields every installation reads: the job reads back the same.
        QTemporaryDir dir;
        const QString ruta = dir.filePath("grupo.zul");
        // The job is saved and read back against the current job and box defaults. It must read
        // completely and print the same sheets.
        QVERIFY(Guardar(m, ruta));
        MensajesGuion mensajes;
        PoliticaFallas politica(mensajes, {});
        const LecturaTrabajo l = LeerArchivoTrabajo(ruta, m.documento.Trabajo(),
                                                    m.preferencias.defectosCuadro(), politica);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Leido);
        QTEST(Texto(Impreso(l.cuadros, Hasta(cuadros))), "hojas");

        // Programmed again, the group opens on its series and its order, and
        // accepting it as it opens changes nothing.
        Deseleccionar(m);
        // The first two boxes are grouped with agrupar and the rest are Shift-clicked, a different
        // way of selecting the same group than the first programming used.
        m.agrupar({0, 1});
        for (int k = 2; k < cuadros; ++k)
            m.editor.seleccion().PulsarCuadro(k, Boton::Izquierdo, true, {1, 1});
        // This snapshot lets the final comparison prove that Aceptar, with the fields unchanged,
        // alters no box.
        const std::vector<Cuadro> antes = m.documento.Cuadros();
        m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::Si};
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        QVERIFY(d.Abrir(0) && d.programarSerie());
        QCOMPARE(d.orden, orden);
        QCOMPARE(d.campo.Inicio, inicio);
        // The expected fin comes from the data row through QTEST.
        QTEST(d.campo.Fin, "fin");
        QCOMPARE(d.campo.Salto, salto);
        QCOMPARE(d.campo.copias, p.copias);
        QCOMPARE(d.Aceptar(), -1);
        QCOMPARE(m.documento.Cuadros(), antes);
    }

    // Boxes not programmed as one series are read as none: the dialog starts
    // the series at 1.
    void serieNoProgramada() {
        // None of these three inputs is read as a series, including the one with a single entry.
        QCOMPARE(SerieProgramada({{1, 10, 1}, {5, 10, 1}}).has_value(), false);
        QCOMPARE(SerieProgramada({{1, 10, 2}, {2, 9, 2}}).has_value(), false);
        QCOMPARE(SerieProgramada({{1, 10, 1}}).has_value(), false);
    }

    // A box that would get no number at all is refused, and nothing is written.
    void cuadroSinNumero_data() {
        QTest::addColumn<OrdenGrupo>("orden");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("mensaje");
        // 4 numbers in 3 boxes, cut and stacked, make piles of 2 (1-2 and 3-4). That leaves box 3
        // with nothing.
        QTest::newRow("cortar y apilar") << OrdenGrupo::CortarYApilar << "4"
                                         << "Para cortar y apilar, 4 números en 3 cuadros forman "
                                            "pilas de 2: al cuadro Nº 3 no le queda ningún "
                                            "número.\rAumente el Nº de fin, cambie el salto o "
                                            "quite cuadros del grupo.";
        // 2 numbers fill only the first two boxes of the single sheet.
        QTest::newRow("consecutivos") << OrdenGrupo::Consecutivos << "2"
                                      << "2 números no alcanzan para 3 cuadros: al cuadro Nº 3 no "
                                         "le queda ningún número.\rAumente el Nº de fin, cambie "
                                         "el salto o quite cuadros del grupo.";
    }
    void cuadroSinNumero() {
        QFETCH(OrdenGrupo, orden);
        QFETCH(QString, fin);
        Mesa m;
        m.conCuadros(EnColumna(3));
        const QByteArray antes = Bytes(m);
        // A veredicto of 1 means the dialog points at a field to mend instead of writing.
        QCOMPARE(Programar(m, {0, 1, 2}, orden, "1", fin).veredicto, 1);
        QTEST(m.mensajes.mostrados.last().texto, "mensaje");
        // Neither the job's bytes nor the undo history may have changed.
        QCOMPARE(Bytes(m), antes);
        QCOMPARE(m.documento.historia().count(), 0);
    }

    // Rows from the top, a box joining a row when its top lies within half
    // a box height of the row's first top; left to right within a row.
    void ordenDeLectura_data() {
        QTest::addColumn<QList<QRectF>>("cuadros"); // index = slot
        QTest::addColumn<QList<int>>("orden");
        // Every box is 800 wide and 200 tall, so half a height is 100.
        const auto r = [](double x, double y) { return QRectF(x, y, 800, 200); };
        // Tops 1000 (slot 3), 1030 (slot 2) and 1080 (slot 0) all lie within 100 of 1000 and form
        // the first row, read by x as 3, 2, 0. The second row starts at 3000 (slot 4) and takes
        // 3050 and 3095, read by x as 1, 5, 4.
        QTest::newRow("dos filas desparejas")
            << QList<QRectF>{r(5000, 1080), r(1000, 3050), r(3000, 1030),
                             r(1000, 1000), r(5000, 3000), r(3000, 3095)}
            << QList<int>{3, 2, 0, 1, 5, 4};
        // 1101 - 1000 = 101 > 100, so the box starts a second row even though it stands further
        // left.
        QTest::newRow("más de media altura: otra fila")
            << QList<QRectF>{r(1000, 1000), r(500, 1101)} << QList<int>{0, 1};
        // A difference of exactly 100 still joins the row, and the box at x 500 reads first.
        QTest::newRow("media altura justa: la misma fila")
            << QList<QRectF>{r(1000, 1000), r(500, 1100)} << QList<int>{1, 0};
        // Identical rectangles come out in slot order.
        QTest::newRow("uno encima del otro")
            << QList<QRectF>{r(1000, 1000), r(1000, 1000)} << QList<int>{0, 1};
    }
    void ordenDeLectura() {
        QFETCH(QList<QRectF>, cuadros);
        QList<std::pair<int, QRectF>> lista;
        // The list is built from the last slot down, so a result that merely echoed the input
        // order would fail.
        for (int i = static_cast<int>(cuadros.size()) - 1; i >= 0; --i)
            lista.append({i, cuadros[i]});
        QTEST(OrdenDeLectura(lista), "orden");
    }

    // The layout the orders are for: one ticket's stub and number, repeated
    // down an A4 sheet, stubs and tickets programmed as two groups with the
    // same series. Every ticket carries its own stub's number.
    void talonYEntradaConElMismoNumero() {
        Mesa m;
        CambiarHoja(m.documento, [](Trabajo& h) {
            h.HAncho = 11907; // A4
            h.HAlto = 16840;
        });
        // The ticket's box stands a little lower than its stub's.
        m.conCuadros({{1000, 1000}, {6000, 1040}});
        // Grouping stub and ticket makes RepetirCuadros copy both. The ticket is 40 units lower,
        // within half a box height, so it stays in the stub's row.
        m.agrupar({0, 1});
        RepetirCuadros r(m.documento, m.editor.seleccion(), m.preferencias, m.mensajes);
        QVERIFY(r.Abrir());
        // Four rows 7,425 cm apart turn the two originals into 8 boxes.
        r.filas = QStringLiteral("4");
        r.pasoY = QStringLiteral("7,425");
        QCOMPARE(r.Aceptar(), -1);
        QList<int> talones, entradas;
        // Copies keep the x of their originals, so PosX 1000 picks out the stubs.
        for (int i = 0; i < 8; ++i)
            (m.documento.Cuadros()[i].PosX == 1000 ? talones : entradas).append(i);
        QCOMPARE(talones.size(), 4);
        // Each order programs both groups over the same 1..1000. 1000 numbers in 4 boxes make 250
        // sheets.
        for (const OrdenGrupo orden : {OrdenGrupo::Consecutivos, OrdenGrupo::CortarYApilar}) {
            // Selected in different orders: reading order decides.
            QList<int> alReves = entradas;
            std::reverse(alReves.begin(), alReves.end());
            QCOMPARE(Programar(m, talones, orden, "1", "1000").veredicto, -1);
            QCOMPARE(Programar(m, alReves, orden, "1", "1000").veredicto, -1);
            const std::vector<Cuadro>& c = m.documento.Cuadros();
            // Sheet by sheet, both groups must print the same numbers in reading order.
            QCOMPARE(Impreso(c, talones), Impreso(c, entradas));
            QCOMPARE(Impreso(c, talones).size(), size_t(250));
            std::multiset<qint64> esperados;
            for (qint64 n = 1; n <= 1000; ++n)
                esperados.insert(n);
            // Every number from 1 to 1000 must be printed exactly once per group, with no gap and
            // no repeat.
            QCOMPARE(Todos(Impreso(c, talones)), esperados);
        }
        // The last pass of the loop was cut and stack, so piles of 250 start at 1, 251, 501 and
        // 751.
        QCOMPARE(Texto(Impreso(m.documento.Cuadros(), talones)).left(30),
                 QStringLiteral("1 251 501 751 / 2 252 502 752 "));
    }

    // --- step and repeat ---
    void repetir() {
        Mesa m;
        m.conCuadros({{1000, 1000}, {4000, 1100}});
        // Fields are set away from their defaults on the second box, so every copy of it must
        // carry them too.
        m.documento.cambiarCuadro(1, [](Cuadro& c) {
            c.TextoIzq = QStringLiteral("Nº ");
            c.FontBold = true;
            c.Rotacion = 90;
            c.Bloqueado = true;
        });
        // The history is cleared so that only the repeat is counted later.
        m.documento.olvidarHistoria();
        // The snapshot is taken before grouping, and undoing the repeat must return exactly to it.
        const QByteArray antes = Bytes(m);
        m.agrupar({0, 1});
        RepetirCuadros r(m.documento, m.editor.seleccion(), m.preferencias, m.mensajes);
        QVERIFY(r.Abrir());
        QCOMPARE(r.originales(), (QList<int>{0, 1}));
        r.columnas = QStringLiteral("2");
        r.filas = QStringLiteral("3");
        r.pasoX = QStringLiteral("12");
        r.pasoY = QStringLiteral("7,425");
        // 2 × 3 cells, minus the originals' own cell, leave 5 cells of 2 boxes each: 10 copies.
        QCOMPARE(r.copias().size(), 10);
        QCOMPARE(r.resumen(), QStringLiteral("Se harán 10 cuadros nuevos."));
        QCOMPARE(r.Aceptar(), -1);
        const std::vector<Cuadro>& c = m.documento.Cuadros();
        QCOMPARE(m.documento.cuadrosVivos(), 12);
        // Each copy at whole pitches from its original, rounded once: no drift.
        const qint32 dx = 6804, dy[] = {0, 4210, 8420};
        for (int i = 2; i < 12; ++i) {
            const Cuadro& o = c[i % 2];
            // Slots 2-3 fill cell 1 (column 1, row 0), slots 4-5 fill cell 2 (column 0, row 1),
            // and so on up to slots 10-11 in cell 5 (column 1, row 2).
            const int celda = (i - 2) / 2 + 1; // row by row, originals first
            Cuadro esperado = o;
            esperado.PosX = o.PosX + (celda % 2) * dx;
            esperado.PosY = o.PosY + dy[celda / 2];
            // Background colour and selection flag are copied from the new box itself, which
            // leaves them out of the comparison.
            esperado.ColorFondo = c[i].ColorFondo;
            esperado.Seleccionado = c[i].Seleccionado;
            QCOMPARE(c[i], esperado);
        }
        // The whole grid is the selection, a group ready to be programmed.
        QVERIFY(m.documento.ModoGrupo());
        QCOMPARE(m.documento.Seleccion().size(), 12);
        // The whole repeat is one undo step, named after its count.
        QCOMPARE(m.documento.historia().count(), 1);
        QCOMPARE(m.documento.historia().undoText(), QStringLiteral("repetir 10 cuadros"));
        // Undo removes all 10 copies and restores the job's bytes.
        m.documento.deshacer();
        QCOMPARE(Bytes(m), antes);
        QCOMPARE(m.documento.cuadrosVivos(), 2);
    }

    // Copies that would leave the sheet are refused before anything is made.
    void repetirFueraDeLaHoja_data() {
        // campo is the field Aceptar returns for mending, or 0 when nothing would be made.
        QTest::addColumn<QString>("filas");
        QTest::addColumn<QString>("pasoY");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("mensaje");
        // Carta is 27,94 cm tall: a fifth ticket 7,425 cm further would start at 30,7 cm.
        QTest::newRow("abajo") << "5"
                               << "7,425" << 4
                               << "1 de los 4 cuadros nuevos quedaría fuera de la hoja.\rNo se "
                                  "ha hecho ninguna copia: reduzca las copias o el paso.";
        // A second row 2 cm above a box at 1000 would start at 1000 - 1134, above the sheet.
        QTest::newRow("arriba") << "2"
                                << "-2" << 4
                                << "El cuadro nuevo quedaría fuera de la hoja.\rNo se ha hecho "
                                   "ninguna copia: reduzca las copias o el paso.";
        // Two rows with no vertical pitch are refused before the sheet is checked.
        QTest::newRow("paso cero") << "2"
                                   << "0" << 3
                                   << "Con más de una copia a lo alto el paso vertical no puede "
                                      "ser cero: las copias quedarían unas sobre otras.";
        // One column and one row make no copy, and Aceptar returns 0.
        QTest::newRow("sin copias") << "1"
                                    << "1" << 0
                                    << "Con una copia a lo ancho y una a lo alto no se hace ningún "
                                       "cuadro.";
        // Rows that are not a number are refused on field 1, the vertical copy count.
        QTest::newRow("no es un número") << "dos"
                                         << "1" << 1
                                         << "Las copias a lo alto deben ser un número entero "
                                            "desde 1.";
    }
    void repetirFueraDeLaHoja() {
        QFETCH(QString, filas);
        QFETCH(QString, pasoY);
        Mesa m;
        m.conCuadros({{1000, 1000}});
        const QByteArray antes = Bytes(m);
        RepetirCuadros r(m.documento, m.editor.seleccion(), m.preferencias, m.mensajes);
        QVERIFY(r.Abrir());
        r.filas = filas;
        r.pasoY = pasoY;
        // Each case must be refused on its field with its message, leaving the bytes and the
        // history untouched.
        QTEST(r.Aceptar(), "campo");
        QTEST(m.mensajes.mostrados.last().texto, "mensaje");
        QCOMPARE(Bytes(m), antes);
        QCOMPARE(m.documento.historia().count(), 0);
    }

    // --- continuing the numbering ---
    void continuar_data() {
        QTest::addColumn<OrdenGrupo>("orden");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("salto");
        QTest::addColumn<int>("cuadros");
        const auto C = OrdenGrupo::Consecutivos, A = OrdenGrupo::CortarYApilar,
                   M = OrdenGrupo::MismoNumero;
        QTest::newRow("consecutivos") << C << "1"
                                      << "1000"
                                      << "1" << 4;
        QTest::newRow("consecutivos, 10 en 4") << C << "1"
                                               << "10"
                                               << "1" << 4;
        QTest::newRow("cortar y apilar") << A << "1"
                                         << "1000"
                                         << "1" << 4;
        QTest::newRow("cortar y apilar, 10 en 4") << A << "1"
                                                  << "10"
                                                  << "1" << 4;
        QTest::newRow("el mismo número") << M << "1"
                                         << "250"
                                         << "1" << 4;
        QTest::newRow("cortar y apilar de 2 en 2") << A << "1"
                                                   << "19"
                                                   << "2" << 4;
        QTest::newRow("el mismo número de 2 en 2") << M << "1"
                                                   << "19"
                                                   << "2" << 2;
        QTest::newRow("consecutivos descendente") << C << "10"
                                                  << "1"
                                                  << "1" << 4;
        // 3 down to 1 in 2 boxes makes piles of 2, so the second box gets only the number 1.
        QTest::newRow("cortar y apilar descendente, 3 en 2") << A << "3"
                                                             << "1"
                                                             << "1" << 2;
        // 500 down to 101 gives 400 numbers in 3 boxes, so the piles come out uneven.
        QTest::newRow("cortar y apilar descendente") << A << "500"
                                                     << "101"
                                                     << "1" << 3;
    }
    void continuar() {
        QFETCH(OrdenGrupo, orden);
        QFETCH(QString, inicio);
        QFETCH(QString, fin);
        QFETCH(QString, salto);
        QFETCH(int, cuadros);
        Mesa m;
        m.conCuadros(EnColumna(cuadros));
        // Programs the series with the boxes selected in reading order.
        QCOMPARE(Programar(m, Hasta(cuadros), orden, inicio, fin, salto).veredicto, -1);
        // The sheets, bytes and history count are taken before continuing, to compare the next run
        // and the undo against them.
        const Numeros antes = Impreso(m.documento.Cuadros(), Hasta(cuadros));
        const QByteArray bytes = Bytes(m);
        const int pasos = m.documento.historia().count();

        // The ContinuarNumeracion dialog is opened on the job just programmed.
        ContinuarNumeracion c(m.documento, m.preferencias, m.mensajes);
        QVERIFY(c.Abrir());
        // The dialog's table has one row per box.
        QCOMPARE(c.filas().size(), cuadros);
        c.Aceptar();
        const Numeros despues = Impreso(m.documento.Cuadros(), Hasta(cuadros));

        // The next run has the same sheets, every number moved on by what
        // the whole run printed: no gap and no repeat over both runs.
        const bool baja = inicio.toInt() > fin.toInt();
        const std::multiset<qint64> a = Todos(antes), b = Todos(despues);
        // The next run's first number follows this run's last by the series' step.
        const qint64 d = baja ? *a.begin() - *b.rbegin() : *b.begin() - *a.rbegin();
        // For an ascending series 1..10 by 1, the next run is 11..20, so d = 11 - 10 = 1 and
        // desvio = 10. A descending series continues below, so there d is this run's smallest
        // number minus the next run's largest.
        QCOMPARE(d, qint64(salto.toInt()));
        // desvio is the shift every printed number must take between the two runs.
        const qint64 desvio = *b.begin() - *a.begin();
        QCOMPARE(despues.size(), antes.size());
        for (size_t k = 0; k < antes.size(); ++k)
            for (size_t j = 0; j < antes[k].size(); ++j) {
                // Blanks stay blank, and every number shifts by the same desvio.
                QCOMPARE(despues[k][j].has_value(), antes[k][j].has_value());
                if (antes[k][j])
                    QCOMPARE(*despues[k][j], *antes[k][j] + desvio);
            }
        // QVERIFY2 prints any number that appears in both runs.
        std::set<qint64> union_(a.begin(), a.end());
        for (qint64 n : b)
            QVERIFY2(!a.contains(n), qPrintable(QString::number(n)));
        union_.insert(b.begin(), b.end());
        // A series of step 1 and its continuation make one unbroken range.
        if (salto == u"1")
            QCOMPARE(qint64(union_.size()), *union_.rbegin() - *union_.begin() + 1);

        // One step, undone to the very bytes.
        QCOMPARE(m.documento.historia().count(), pasos + 1);
        // Continuing must add exactly one undo step, and undoing it restores the bytes.
        m.documento.deshacer();
        QCOMPARE(Bytes(m), bytes);
    }

    // The table and its sentence, and the refusal past 999.999.999.
    void tablaDeContinuar() {
        Mesa m;
        m.conCuadros(EnColumna(2));
        QCOMPARE(Programar(m, {0, 1}, OrdenGrupo::CortarYApilar, "1", "1000").veredicto, -1);
        m.documento.cambiarCuadro(1, [](Cuadro& c) { c.Cifras = 6; });
        ContinuarNumeracion c(m.documento, m.preferencias, m.mensajes);
        QVERIFY(c.Abrir());
        // Each row gives the box's label, this run's first and last numbers, and the next run's
        // first and last. 1..1000 cut and stacked in 2 boxes make piles 1..500 and 501..1000, each
        // moved up by the 1000 printed. Box 2's digit count of 6 pads its numbers.
        QCOMPARE(c.filas(), (QList<QStringList>{{"Nº 1", "1", "500", "1001", "1500"},
                                                {"Nº 2", "000501", "001000", "001501", "002000"}}));
        QCOMPARE(c.explicacion(),
                 QStringLiteral("Al aceptar, la próxima tirada sigue donde termina esta: los "
                                "cuadros que suben empiezan 1.000 números más arriba."));

        // Box 1 now ends at 999999000, so continuing would take it past 999.999.999.
        m.documento.cambiarCuadro(0, [](Cuadro& c) { c.Fin = 999999000; });
        const QByteArray antes = Bytes(m);
        QVERIFY(!c.Abrir());
        QCOMPARE(m.mensajes.mostrados.last().texto,
                 QStringLiteral("No se puede continuar la numeración: el cuadro Nº 1 llegaría al "
                                "1.999.998.000, y los números no pasan de 999.999.999."));
        QCOMPARE(m.mensajes.mostrados.last().titulo, QStringLiteral("Continuar numeración"));
        QCOMPARE(Bytes(m), antes);
    }

    // --- velquira-cli ---
    void cliTextosMuestraElOrden_data() {
        QTest::addColumn<OrdenGrupo>("orden");
        QTest::addColumn<QString>("salida");
        // Each line gives the sheet number, then a tab and each box's text, with an empty field
        // for a blank box.
        QTest::newRow("consecutivos")
            << OrdenGrupo::Consecutivos << "1\t1\t2\t3\t4\n2\t5\t6\t7\t8\n3\t9\t10\t\t\n";
        QTest::newRow("cortar y apilar")
            << OrdenGrupo::CortarYApilar << "1\t1\t4\t7\t10\n2\t2\t5\t8\t\n3\t3\t6\t9\t\n";
        QTest::newRow("el mismo número")
            << OrdenGrupo::MismoNumero
            << "1\t1\t1\t1\t1\n2\t2\t2\t2\t2\n3\t3\t3\t3\t3\n4\t4\t4\t4\t4\n5\t5\t5\t5\t5\n"
               "6\t6\t6\t6\t6\n7\t7\t7\t7\t7\n8\t8\t8\t8\t8\n9\t9\t9\t9\t9\n10\t10\t10\t10\t10\n";
    }
    void cliTextosMuestraElOrden() {
        QFETCH(OrdenGrupo, orden);
        Mesa m;
        m.conCuadros(EnColumna(4));
        // The boxes are selected out of order, yet the output follows reading order.
        QCOMPARE(Programar(m, {3, 1, 0, 2}, orden, "1", "10").veredicto, -1);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("orden.zul");
        QVERIFY(Guardar(m, ruta));
        const Resultado r = Cli({"textos", ruta});
        QCOMPARE(r.codigo, 0);
        QTEST(r.salida, "salida");
    }

    void cliContinuar() {
        Mesa m;
        m.conCuadros(EnColumna(4));
        QCOMPARE(Programar(m, {0, 1, 2, 3}, OrdenGrupo::CortarYApilar, "1", "10").veredicto, -1);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("semana.zul");
        QVERIFY(Guardar(m, ruta));
        const QByteArray original = Leer(ruta);

        // To another file: the job stays as it was.
        const QString otro = dir.filePath("siguiente.zul");
        Resultado r = Cli({"continuar", ruta, "--salida", otro});
        QCOMPARE(r.codigo, 0);
        // Each line gives the box number, this run's first and last, and the next run's first and
        // last. 1..10 cut and stacked in 4 boxes make piles 1-3, 4-6, 7-9 and 10-10, each moved up
        // by 10.
        QCOMPARE(r.salida, QStringLiteral("1\t1\t3\t11\t13\n2\t4\t6\t14\t16\n3\t7\t9\t17\t19\n"
                                          "4\t10\t10\t20\t20\n"));
        // With --salida, the source file keeps its exact bytes.
        QCOMPARE(Leer(ruta), original);
        QCOMPARE(Cli({"textos", otro}).salida,
                 QStringLiteral("1\t11\t14\t17\t20\n2\t12\t15\t18\t\n3\t13\t16\t19\t\n"));
        // The same as the desktop program writes it.
        ContinuarNumeracion c(m.documento, m.preferencias, m.mensajes);
        QVERIFY(c.Abrir());
        c.Aceptar();
        // The file the CLI wrote must match, byte for byte, what the dialog produces for the same
        // job.
        QCOMPARE(Leer(otro), Bytes(m));

        // In place, twice: the week after next.
        QCOMPARE(Cli({"continuar", ruta}).codigo, 0);
        // Continuing in place writes the same bytes as the dialog.
        QCOMPARE(Leer(ruta), Bytes(m));
        QCOMPARE(Cli({"continuar", ruta}).codigo, 0);
        // After three continuations the first sheet starts at 21. --hasta 1 limits the output to
        // sheet 1.
        QCOMPARE(Cli({"textos", ruta, "--hasta", "1"}).salida,
                 QStringLiteral("1\t21\t24\t27\t30\n"));
        // No other file may be left in the directory, hidden ones included.
        const QStringList sobrantes = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(sobrantes, (QStringList{"semana.zul", "siguiente.zul"}));
    }

    // A job cut short is never continued: it would be written back whole,
    // with values its file never had.
    void cliContinuarIncompleto() {
        // ruta names a copy of the truncated job, so the source fixture is never touched.
        const QString ruta = CopiaFixture(QStringLiteral("danados/bloque_truncado.zul"));
        const QByteArray antes = Leer(ruta);
        const Resultado r = Cli({"continuar", ruta});
        // A damaged job exits with 3. Its stderr first names the box missing data, then gives the
        // refusal.
        QCOMPARE(r.codigo, 3);
        QCOMPARE(r.errores, QStringLiteral("El archivo está incompleto: al cuadro Nº 2 le faltan "
                                           "datos\nNo se continúa la numeración de un trabajo "
                                           "incompleto.\n"));
        QCOMPARE(Leer(ruta), antes);
    }

    void cliContinuarRechazado_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("errores");
        // Exit 1 means the numbers refused the continuation; exit 2 means the arguments were
        // wrong.
        QTest::newRow("pasaría de 999.999.999")
            << QStringList{"continuar", "@"} << 1
            << "No se puede continuar la numeración: el cuadro Nº 1 llegaría al 1.999.998.000, y "
               "los números no pasan de 999.999.999.\nNo se ha escrito nada.\n";
        // --salida with no file after it is refused before anything is done.
        QTest::newRow("sin archivo tras --salida") << QStringList{"continuar", "@", "--salida"} << 2
                                                   << "Falta el archivo después de --salida.\n";
        QTest::newRow("rango") << QStringList{"continuar", "@", "--desde", "2"} << 2
                               << "Argumento no válido: --desde\n";
    }
    void cliContinuarRechazado() {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, errores);
        Mesa m;
        m.conCuadros(EnColumna(1));
        // A single box ending at 999999000 makes any continuation pass 999.999.999.
        m.documento.cambiarCuadro(0, [](Cuadro& c) { c.Fin = 999999000; });
        QTemporaryDir dir;
        const QString ruta = dir.filePath("grande.zul");
        QVERIFY(Guardar(m, ruta));
        const QByteArray antes = Leer(ruta);
        // "@" in each argument is replaced by the saved job's path.
        args.replaceInStrings(QStringLiteral("@"), ruta);
        const Resultado r = Cli(args);
        QCOMPARE(r.codigo, codigo);
        // The check uses startsWith, so the CLI may print more lines after the expected text.
        QVERIFY2(r.errores.startsWith(errores), qPrintable(r.errores));
        QCOMPARE(Leer(ruta), antes);
    }
};

// QTEST_MAIN creates an application object before the slots run.
QTEST_MAIN(PruebaOrden)
#include "test_orden.moc"
