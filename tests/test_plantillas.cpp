// The ready jobs shipped with the program: each one reads, passes the run's
// checks, and printed through the PDF path gives exact books once cut and
// stacked; "Nuevo desde plantilla" makes a new untitled job of one and never
// writes the template.
#include "Guillotina.h"

#include "core/orden/SecuenciaHojas.h"
#include "core/programa/Herramientas.h"
#include "core/programa/Plantillas.h"
#include "core/programa/Programa.h"
#include "core/trabajo/ArchivoZulx.h"
#include "fakes/Banco.h"
#include "fakes/Externos.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace guillotina;

namespace {

const QString kCarpeta = QStringLiteral(VELQUIRA_PLANTILLAS_DIR);

QByteArray Huella(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// What the operator reads off one printed box: its text without the fixed
// words around the number ("Nº 000012" gives "000012").
QString SinTextos(const Cuadro& c, QString texto) {
    texto = texto.trimmed();
    const QString izq = c.TextoIzq.trimmed(), der = c.TextoDer.trimmed();
    if (!izq.isEmpty() && texto.startsWith(izq))
        texto.remove(0, izq.size());
    if (!der.isEmpty() && texto.endsWith(der))
        texto.chop(der.size());
    return texto.trimmed();
}

// Every page of the PDF as its tickets. A word belongs to the box of its
// row whose corner lies nearest to its left; a box belongs to the ticket it
// lies in (the templates stack their tickets down the sheet, `montones` of
// them). Two number boxes of one ticket (a stub and its ticket) must agree.
std::vector<Hoja> LeerPaginas(const QString& html, const std::vector<Cuadro>& cuadros,
                              qint32 altoHoja, int montones, QStringList& faltas) {
    static const QRegularExpression pagina(QStringLiteral("<page[^>]*>(.*?)</page>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression palabra(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    std::vector<Hoja> hojas;
    for (auto p = pagina.globalMatch(html); p.hasNext();) {
        const QString contenido = p.next().captured(1);
        QMap<int, QString> textos; // by slot
        for (auto w = palabra.globalMatch(contenido); w.hasNext();) {
            const auto m = w.next();
            const double x = m.captured(1).toDouble() * 20, y = m.captured(2).toDouble() * 20;
            int mejor = -1;
            for (int i = 0; i < static_cast<int>(cuadros.size()); ++i) {
                const Cuadro& c = cuadros[static_cast<size_t>(i)];
                if (c.EnUso && std::abs(y - c.PosY) < 250 && c.PosX <= x + 40 &&
                    (mejor < 0 || c.PosX > cuadros[static_cast<size_t>(mejor)].PosX))
                    mejor = i;
            }
            if (mejor >= 0)
                textos[mejor] += (textos[mejor].isEmpty() ? QString() : QStringLiteral(" ")) +
                                 QString(m.captured(3)).replace("&amp;", "&");
        }
        Hoja hoja(static_cast<size_t>(montones));
        for (auto it = textos.cbegin(); it != textos.cend(); ++it) {
            const Cuadro& c = cuadros[static_cast<size_t>(it.key())];
            const size_t j = static_cast<size_t>(c.PosY / (altoHoja / montones));
            QString& lugar = hoja[j][c.Tipo];
            const QString valor = SinTextos(c, it.value());
            if (!lugar.isEmpty() && lugar != valor)
                faltas.append(
                    QStringLiteral("en el talón %1 se lee %2 y %3").arg(j).arg(lugar, valor));
            lugar = valor;
        }
        hojas.push_back(hoja);
    }
    return hojas;
}

} // namespace

class PruebaPlantillas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void plantillas_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("factura") << "factura-a4-4-por-hoja.zulx"
                                 << "Factura A4, 4 por hoja, 3 partes, con número de talonario y "
                                    "tapas";
        QTest::newRow("recibo") << "recibo-2-por-hoja.zulx"
                                << "Recibo, 2 por hoja, 2 partes, con número de talonario";
        QTest::newRow("rifa") << "rifa-matriz-y-boleto.zulx"
                              << "Rifa con matriz y boleto, 4 por hoja, talonarios de 25";
    }
    // Each template reads whole, passes the run's checks with nothing to
    // warn about, and its PDF, cut and stacked as the delivery sheet says,
    // gives every book whole, in order, behind its cover when it has one.
    void plantillas() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) no está instalado");
        QFETCH(QString, archivo);
        QFETCH(QString, titulo);
        const QString ruta = kCarpeta + u'/' + archivo;
        const QList<Plantilla> todas = ListarPlantillas(kCarpeta);
        QVERIFY(std::any_of(todas.begin(), todas.end(), [&](const Plantilla& p) {
            return p.titulo == titulo && QFileInfo(p.ruta) == QFileInfo(ruta);
        }));
        const LecturaZulx l = LeerArchivoZulx(ruta);
        QVERIFY2(l.error.isEmpty() && l.aviso.isEmpty(), qPrintable(l.error + l.aviso));
        const LecturaTrabajo& t = l.lectura;
        const PreparacionSecuencia p = PrepararSecuencia(t.talonario, t.cuadros);
        QVERIFY2(p.valida() && p.avisos.isEmpty(), qPrintable((p.errores + p.avisos).join(u'\n')));
        const SecuenciaHojas& s = p.secuencia;
        QVERIFY(s.disposicion.apilada && s.talonario.juegosPorTalonario > 0);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("plantilla.pdf");
        int codigo = -1;
        const QString salida =
            externos::Ejecutar(VELQUIRA_CLI, {"pdf", ruta, pdf}, &codigo,
                               externos::EntornoCli(dir.path(), dir.filePath("tiradas")));
        QVERIFY2(codigo == 0, qPrintable(salida));
        QStringList faltas;
        const std::vector<Hoja> hojas =
            LeerPaginas(externos::Ejecutar("pdftotext", {"-bbox", pdf, "-"}), t.cuadros,
                        t.hoja.HAlto, s.disposicion.montones, faltas);
        QCOMPARE(static_cast<qint64>(hojas.size()), s.total());
        std::vector<qint64> pilas;
        for (const PilaImpresa& pila : PilasImpresas(s))
            pilas.push_back(pila.hasta - pila.desde + 1);
        const Taller taller{s.disposicion.montones,
                            s.talonario.partes,
                            s.talonario.orden == OrdenPartes::Intercalados,
                            s.talonario.juegosPorTalonario,
                            s.conTapas(),
                            pilas};
        faltas += RevisarLibros(hojas, taller, s.disposicion.inicio, s.disposicion.juegos,
                                s.talonario.primerTalonario, s.talonario.leyendas);
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(u'\n')));
    }

    // The build puts the templates where the program looks for them from
    // its binary, as an installation does.
    void junto_al_programa() {
        const QList<Plantilla> fuente = ListarPlantillas(kCarpeta);
        const QList<Plantilla> construidas =
            ListarPlantillas(CarpetaPlantillas(QFileInfo(QStringLiteral(VELQUIRA_CLI)).path()));
        QCOMPARE(construidas.size(), fuente.size());
        for (qsizetype i = 0; i < fuente.size(); ++i) {
            QCOMPARE(construidas[i].titulo, fuente[i].titulo);
            QCOMPARE(Huella(construidas[i].ruta), Huella(fuente[i].ruta));
        }
    }

    // A template opens as a new untitled job: unmodified, its first save
    // asks for a name, and the template's file is never written.
    void nuevoDesdePlantilla() {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("plantillas"));
        const QString plantilla = dir.filePath("plantillas/recibo.zulx");
        QVERIFY(QFile::copy(kCarpeta + QStringLiteral("/recibo-2-por-hoja.zulx"), plantilla));
        const QByteArray antes = Huella(plantilla);
        Banco b;
        Servicios s{b.ajustes,      b.mensajes,   b.dialogos,
                    b.portapapeles, b.impresoras, b.dialogosImpresion};
        s.carpetaPlantillas = dir.filePath("plantillas");
        Programa p(s);
        QList<Plantilla> ofrecidas;
        VentanasPrograma v;
        v.elegirPlantilla = [&](const QList<Plantilla>& l) -> std::optional<qsizetype> {
            ofrecidas = l;
            return 0;
        };
        p.OrdenesVentanas(v);
        p.barra().pulsar(herramienta::BtnNuevoPlantilla);
        QCOMPARE(ofrecidas.size(), 1);
        QVERIFY(p.documento().abierto());
        QVERIFY(p.documento().RutaTrabajo().isEmpty());
        QVERIFY(!p.documento().Modificado());
        QCOMPARE(p.documento().cuadrosVivos(), 6);
        QCOMPARE(p.documento().Talonario().partes, 2);
        // Guardar asks for a name; a change first, as the operator would.
        p.documento().cambiarCuadro(0, [](Cuadro& c) { c.Fin = 150; });
        const QString nuevo = dir.filePath("mio.zulx");
        b.dialogos.rutas = {nuevo};
        p.barra().pulsar(herramienta::BtnGuardar);
        QCOMPARE(b.dialogos.inicios.last(), QStringLiteral("Trabajo1.zulx"));
        QCOMPARE(p.documento().RutaTrabajo(), nuevo);
        QVERIFY(QFileInfo::exists(nuevo));
        QCOMPARE(Huella(plantilla), antes);
        // The new job holds nothing of the template's file beyond the job.
        QFile guardado(nuevo);
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        QVERIFY(!guardado.readAll().contains("plantilla"));
    }

    // A damaged template makes no job, and says which file and why.
    void plantillaDanada() {
        QTemporaryDir dir;
        QFile f(dir.filePath("rota.zulx"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"formato\": \"ZUL Velquira\", \"version\": 2,");
        f.close();
        Banco b;
        Programa& p = b.crear();
        QVERIFY(!p.ciclo.NuevoDesdePlantilla(f.fileName()));
        QVERIFY(!p.documento().abierto());
        QVERIFY2(b.mensajes.mostrados.last().texto.startsWith(
                     QStringLiteral("La plantilla %1 no se puede usar.")
                         .arg(QDir::toNativeSeparators(f.fileName()))),
                 qPrintable(b.mensajes.mostrados.last().texto));
    }
};

QTEST_MAIN(PruebaPlantillas)
#include "test_plantillas.moc"
