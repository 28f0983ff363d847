// The run log's file: logs of older versions read as before, a run's changes
// stay small whatever the job, the log begun anew never loses a run not
// finished, two programs write it at once, and the newest run of a job is
// read from the log's end as the whole log reads it.
#include "core/historial/RegistroTiradas.h"
#include "core/impresion/AnotacionTirada.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Talonarios.h"
#include "core/trabajo/Trabajo.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString Fixture(const QString& nombre) {
    return QStringLiteral(VELQUIRA_FIXTURES_DIR) + u'/' + nombre;
}

QList<QByteArray> Lineas(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> l = f.readAll().split('\n');
    l.removeAll(QByteArray());
    return l;
}

// A job of `n` boxes, box i numbering i + 1, i + 1 + n, ... with "Nº " before.
std::vector<Cuadro> Cuadros(int n) {
    std::vector<Cuadro> cuadros(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Cuadro& c = cuadros[size_t(i)];
        c.EnUso = true;
        c.Inicio = 1 + i;
        c.Fin = 1000000;
        c.Salto = qint16(n);
        c.Cifras = 6;
        c.TextoIzq = QStringLiteral("Nº ");
        c.PosX = 100 * i;
    }
    return cuadros;
}

// A printer run of `hojas` sheets of the job at `ruta`, begun now.
RegistroTirada NuevaDe(const QString& ruta, const std::vector<Cuadro>& cuadros, qint32 hojas) {
    ::Trabajo hoja;
    Tirada t;
    t.hojas = hojas;
    return NuevaTirada(hoja, cuadros, ruta, QStringLiteral("Cola"), false, t);
}

// The run goes through `partes` parts of 100 sheets, the printer confirming each.
void Correr(AnotacionTirada& nota, int partes, int desde = 0) {
    for (int p = desde; p < desde + partes; ++p) {
        nota.parteEnviada((p + 1) * 100, ParteTirada{1000 + p, p * 100, 100});
        nota.confirmar((p + 1) * 100);
    }
}
} // namespace

class PruebaRegistro : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // A log an older version wrote (every record whole, each time): read as
    // it was, the job's last run found from the end, and a new run noted
    // after them reads beside them.
    void registroAntiguo() {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(Fixture("tiradas_antiguas.jsonl"), dir.filePath("tiradas.jsonl")));
        RegistroTiradas registro(dir.path());
        const auto l = registro.leer();
        QVERIFY(l.avisos.isEmpty());
        QCOMPARE(l.tiradas.size(), size_t(2));
        const RegistroTirada& r = l.tiradas[1];
        QCOMPARE(r.id, "antigua-1");
        QCOMPARE(r.estado, EstadoTirada::Detenida);
        QCOMPARE(r.enviadas, 200);
        QCOMPARE(r.confirmadas, 150);
        QCOMPARE(r.partes.size(), size_t(2));
        QCOMPARE(r.cuadros.size(), size_t(2));
        QCOMPARE(r.cuadros[0].primero, "Nº 000001");
        QCOMPARE(r.cuadros[1].ultimo, "000200");
        QCOMPARE(TextoResultado(r), "detenida en la hoja 151: atasco de papel");
        QVERIFY(r.reanudable());
        const auto u = registro.ultimaDe(QStringLiteral("/trabajos/rifa.zul"));
        QVERIFY(u);
        QCOMPARE(AJson(*u), AJson(r));

        const std::vector<Cuadro> cuadros = Cuadros(2);
        AnotacionTirada nota(registro, NuevaDe(QStringLiteral("/trabajos/rifa.zul"), cuadros, 300),
                             cuadros);
        QVERIFY(!nota.iniciar());
        Correr(nota, 1);
        const auto despues = registro.leer();
        QCOMPARE(despues.tiradas.size(), size_t(3));
        QCOMPARE(despues.tiradas[0].id, nota.tirada().id);
        QCOMPARE(AJson(despues.tiradas[2]), AJson(r));
        QCOMPARE(registro.ultimaDe(QStringLiteral("/trabajos/rifa.zul"))->id, nota.tirada().id);
    }

    // A run's first line names every box once; each change after it is the
    // same few hundred bytes for 3 boxes or 500, and the run reads back with
    // every box's first and last numbers.
    void cambiosDeTamanoFijo_data() {
        QTest::addColumn<int>("cajas");
        QTest::newRow("3") << 3;
        QTest::newRow("500") << 500;
    }
    void cambiosDeTamanoFijo() {
        QFETCH(int, cajas);
        QTemporaryDir dir;
        RegistroTiradas registro(dir.path());
        const std::vector<Cuadro> cuadros = Cuadros(cajas);
        AnotacionTirada nota(registro, NuevaDe(dir.filePath("rifa.zul"), cuadros, 1000), cuadros);
        QVERIFY(!nota.iniciar());
        Correr(nota, 10);
        nota.terminar(EstadoTirada::Completa);
        const QList<QByteArray> lineas = Lineas(registro.ruta());
        QCOMPARE(lineas.size(), 22);
        for (const QByteArray& l : lineas.mid(1))
            QVERIFY2(l.size() < 400, l.constData());
        const auto leida = registro.leer();
        QCOMPARE(leida.tiradas.size(), size_t(1));
        const RegistroTirada& r = leida.tiradas[0];
        QCOMPARE(AJson(r), AJson(nota.tirada()));
        QCOMPARE(r.partes.size(), size_t(10));
        QCOMPARE(r.cuadros.size(), size_t(cajas));
        QCOMPARE(r.cuadros.back().primero, QStringLiteral("Nº %1").arg(cajas, 6, 10, QChar(u'0')));
        QCOMPARE(r.cuadros.back().ultimo,
                 QStringLiteral("Nº %1").arg(1000 * cajas, 6, 10, QChar(u'0')));
    }

    // A box whose texts its series does not tell (here a check digit) has
    // them noted by the run: the log says what the tickets carry, and the
    // changes stay small until the run's end names them once.
    void textosSinSerie() {
        QTemporaryDir dir;
        RegistroTiradas registro(dir.path());
        std::vector<Cuadro> cuadros = Cuadros(2);
        cuadros[1].Control.metodo = MetodoControl::Luhn;
        cuadros[1].Control.separador = QStringLiteral("-");
        Tirada t;
        t.hojas = 300;
        AnotacionTirada nota(registro,
                             NuevaTirada({}, cuadros, dir.filePath("rifa.zul"), "Cola", false, t),
                             cuadros, t);
        QVERIFY(!nota.iniciar());
        Correr(nota, 2);
        const RegistroTirada enCurso = registro.leer().tiradas.at(0);
        QVERIFY(!enCurso.cuadros[1].serie);
        QCOMPARE(enCurso.cuadros[0].ultimo, "Nº 000399"); // the plain box, from its series
        nota.terminar(EstadoTirada::Cancelada, 201);
        const QList<QByteArray> lineas = Lineas(registro.ruta());
        for (const QByteArray& l : lineas.mid(1, lineas.size() - 2))
            QVERIFY2(!l.contains("textos"), l.constData());
        const RegistroTirada r = registro.leer().tiradas.at(0);
        QCOMPARE(r.cuadros[1].primero, TextoCuadroHoja(cuadros[1], 0));
        QCOMPARE(r.cuadros[1].ultimo, TextoCuadroHoja(cuadros[1], 199));
        QVERIFY2(r.cuadros[1].ultimo.startsWith("Nº 000400-"), qPrintable(r.cuadros[1].ultimo));
        QCOMPARE(AJson(r), AJson(nota.tirada()));
    }

    // A run goes on only with the job it began with: the kind of a box, its
    // check digit and the books' settings count as changes, as the boxes'
    // series always did.
    void cambiosQueCuentan_data() {
        QTest::addColumn<int>("cambio");
        QTest::addColumn<QString>("dicho");
        QTest::newRow("nada") << 0 << QString();
        QTest::newRow("tipo de cuadro") << 1 << "el cuadro Nº 2 cambió";
        QTest::newRow("dígito de control") << 2 << "el cuadro Nº 2 cambió";
        QTest::newRow("talonarios") << 3
                                    << "los ajustes de talonarios (partes, leyendas, juegos, "
                                       "pilas o tapas)";
    }
    void cambiosQueCuentan() {
        QFETCH(int, cambio);
        QFETCH(QString, dicho);
        std::vector<Cuadro> cuadros = Cuadros(2);
        const RegistroTirada r = NuevaDe(QStringLiteral("/trabajos/rifa.zul"), cuadros, 300);
        Talonario talonario;
        if (cambio == 1)
            cuadros[1].Tipo = TipoCuadro::Leyenda;
        else if (cambio == 2)
            cuadros[1].Control.metodo = MetodoControl::Modulo11;
        else if (cambio == 3)
            talonario.partes = 2;
        QCOMPARE(CambiosDesde(r, {}, cuadros, talonario).join(u','), dicho);
    }

    // Past its size the log is begun anew as a run ends, again and again
    // while another run goes on (noted by this program or another, each with
    // its own log object, as two processes have): the run not finished is
    // carried whole each time, and what is read is what was noted.
    void renovarNoPierdeLaTirada_data() {
        QTest::addColumn<bool>("otroPrograma");
        QTest::newRow("el mismo programa") << false;
        QTest::newRow("otro programa") << true;
    }
    void renovarNoPierdeLaTirada() {
        QFETCH(bool, otroPrograma);
        QTemporaryDir dir;
        RegistroTiradas registro(dir.path(), 3000);
        RegistroTiradas otro(dir.path(), 3000);
        const std::vector<Cuadro> cuadros = Cuadros(4);
        AnotacionTirada larga(otroPrograma ? otro : registro,
                              NuevaDe(dir.filePath("larga.zul"), cuadros, 10000), cuadros);
        QVERIFY(!larga.iniciar());
        for (int i = 0; i < 8; ++i) {
            AnotacionTirada corta(registro, NuevaDe(dir.filePath("corta.zul"), cuadros, 300),
                                  cuadros);
            QVERIFY(!corta.iniciar());
            Correr(corta, 3);
            Correr(larga, 3, 3 * i);
            corta.terminar(EstadoTirada::Completa);
        }
        QVERIFY(QFile::exists(registro.rutaAnterior()));
        QVERIFY(QFileInfo(registro.ruta()).size() < 3000 + 3000);
        const auto l = registro.leer();
        QVERIFY(l.avisos.isEmpty());
        const auto it =
            std::find_if(l.tiradas.begin(), l.tiradas.end(),
                         [&](const RegistroTirada& r) { return r.id == larga.tirada().id; });
        QVERIFY(it != l.tiradas.end());
        QCOMPARE(AJson(*it), AJson(larga.tirada()));
        QCOMPARE(it->confirmadas, 2400);
        QCOMPARE(AJson(*registro.ultimaDe(dir.filePath("larga.zul"))), AJson(larga.tirada()));
        larga.terminar(EstadoTirada::Completa);
        QVERIFY(registro.ultimaDe(dir.filePath("larga.zul"))->completa());
    }

    // Two programs note their runs in one log at once (each with its own
    // log object, as two processes have), the log begun anew in between:
    // both runs read back whole.
    void dosProgramas() {
        QTemporaryDir dir;
        RegistroTiradas uno(dir.path(), 3000);
        RegistroTiradas otro(dir.path(), 3000);
        const std::vector<Cuadro> cuadros = Cuadros(2);
        AnotacionTirada a(uno, NuevaDe(dir.filePath("a.zul"), cuadros, 5000), cuadros);
        AnotacionTirada b(otro, NuevaDe(dir.filePath("b.zul"), cuadros, 5000), cuadros);
        QVERIFY(!a.iniciar());
        QVERIFY(!b.iniciar());
        // The log is begun anew several times while the other's run is idle.
        Correr(a, 30);
        for (int p = 30; p < 40; ++p) {
            Correr(a, 1, p);
            Correr(b, 1, p - 30);
        }
        Correr(b, 30, 10);
        a.terminar(EstadoTirada::Completa);
        const auto l = uno.leer();
        QVERIFY(l.avisos.isEmpty());
        for (const AnotacionTirada* n : {&a, &b}) {
            const auto it =
                std::find_if(l.tiradas.begin(), l.tiradas.end(),
                             [&](const RegistroTirada& r) { return r.id == n->tirada().id; });
            QVERIFY(it != l.tiradas.end());
            QCOMPARE(AJson(*it), AJson(n->tirada()));
        }
        QCOMPARE(otro.ultimaDe(dir.filePath("b.zul"))->confirmadas, 4000);
        QVERIFY(QFile::exists(uno.rutaAnterior()));
    }

    // Reading from the end gives what reading the whole log gives, for a job
    // with several runs among other jobs' and for one without any.
    void ultimaDesdeElFinal() {
        QTemporaryDir dir;
        RegistroTiradas registro(dir.path());
        const std::vector<Cuadro> cuadros = Cuadros(3);
        QStringList ids;
        for (int i = 0; i < 6; ++i) {
            const QString trabajo = dir.filePath(i % 2 ? "a.zul" : "b.zul");
            AnotacionTirada n(registro, NuevaDe(trabajo, cuadros, 300), cuadros);
            QVERIFY(!n.iniciar());
            Correr(n, i % 3);
            ids.append(n.tirada().id);
        }
        const auto l = registro.leer();
        for (const char* trabajo : {"a.zul", "b.zul", "c.zul"}) {
            const auto todo = UltimaTiradaDe(l, dir.filePath(trabajo));
            const auto final = registro.ultimaDe(dir.filePath(trabajo));
            QCOMPARE(bool(final), bool(todo));
            if (todo)
                QCOMPARE(AJson(*final), AJson(*todo));
        }
    }
};

QTEST_GUILESS_MAIN(PruebaRegistro)
#include "test_registro.moc"
