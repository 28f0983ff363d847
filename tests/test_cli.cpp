// velquira-cli run as the operator's scripts run it: a separate process, the
// user's locale from the environment, hand-written job files.
#include "cli/Mitades.h"
#include "cli/Opciones.h"
#include "core/impresion/CandadoTirada.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/Estado.h"
#include "fakes/Externos.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {
struct Resultado {
    int codigo;
    QString salida;
    QString errores;
};

// `mas`: variables set besides the settings', the run log's and the language's.
Resultado Cli(const QStringList& args, const QString& idioma = "es_ES.UTF-8",
              const QHash<QString, QString>& mas = {}) {
    static QTemporaryDir ajustes;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELQUIRA_AJUSTES", ajustes.path());
    env.insert("VELQUIRA_TIRADAS", ajustes.filePath("tiradas"));
    env.insert("LANG", idioma);
    env.insert("LC_ALL", idioma);
    for (auto it = mas.begin(); it != mas.end(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.start(VELQUIRA_CLI, args);
    if (!p.waitForFinished(60000))
        return {-1, {}, {}};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A PDF without its date, the only thing two exports of a job differ in.
QByteArray SinFecha(QByteArray pdf) {
    static const QRegularExpression fecha(QStringLiteral("D:\\d{14}[^)]*"));
    return QString::fromLatin1(pdf).replace(fecha, QString()).toLatin1();
}

// An export as velquira-cli runs it, with the fonts' answers kept in `cache`:
// the file, what was said, and whether Qt Gui was loaded to draw it.
struct Exportacion {
    int codigo = -1;
    QByteArray pdf;
    QString errores;
    bool conQtGui = false;
};

Exportacion Exportar(const QString& trabajo, const QString& cache,
                     const QString& idioma = "es_ES.UTF-8") {
    QTemporaryDir dir;
    const Resultado r = Cli({"pdf", trabajo, dir.filePath("x.pdf"), "--hasta", "3"}, idioma,
                            {{"VELQUIRA_CACHE", cache}, {"LD_DEBUG", "libs"}});
    Exportacion e;
    e.codigo = r.codigo;
    QFile f(dir.filePath("x.pdf"));
    if (f.open(QIODevice::ReadOnly))
        e.pdf = SinFecha(f.readAll());
    static const QRegularExpression cargador(QStringLiteral("^\\s*\\d+:"));
    for (const QString& linea : r.errores.split(u'\n')) {
        if (!cargador.match(linea).hasMatch())
            e.errores += QString(linea).replace(dir.path(), QStringLiteral("@")) + u'\n';
        else if (linea.contains(QRegularExpression(QStringLiteral("calling init: \\S*libQt6Gui"))))
            e.conQtGui = true;
    }
    return e;
}

// A job in every style a box has: bold, italic, underlined and struck out,
// turned by right angles and not, coloured, in a font too big for Qt's
// engine (drawn reduced and scaled), in the Tahoma the program registers, a
// check digit, and a barcode with its human-readable line. One box says it
// lies off the sheet, so the export has a warning to say.
QString TrabajoVariado(const QTemporaryDir& dir) {
    Estado e;
    e.Trabajo.HAncho = 11907;
    e.Trabajo.HAlto = 16840;
    e.Trabajo.Zoom = 1;
    e.Trabajo.AltoCuadro = 310;
    e.Trabajo.AnchoCuadro = 500;
    e.Trabajo.TamTip = 10;
    const auto caja = [&](const char* letra, double puntos, int x, int y, int rotacion) -> Cuadro& {
        Cuadro c;
        c.EnUso = true;
        c.Inicio = 1 + 7 * qint64(e.Cuadros.size());
        c.Fin = c.Inicio + 1000;
        c.Salto = 3;
        c.Cifras = 6;
        c.FontName = QString::fromLatin1(letra);
        c.FontSize = float(puntos);
        c.PosX = x;
        c.PosY = y;
        c.Rotacion = qint16(rotacion);
        e.Cuadros.push_back(c);
        return e.Cuadros.back();
    };
    Cuadro& a = caja("Arial", 12, 600, 600, 0);
    a.TextoIzq = QStringLiteral("Nº ");
    Cuadro& b = caja("Times New Roman", 10, 5000, 600, 90);
    b.FontItalic = b.FontUnderline = true;
    b.Color = 0x00FF00;
    b.TextoDer = QStringLiteral(" -A");
    Cuadro& c = caja("Courier New", 20, 600, 6000, 180);
    c.FontBold = c.FontItalic = c.FontStrikethru = true;
    c.Color = 0xFF0000;
    Cuadro& d = caja("Liberation Serif", 9.5, 3000, 9000, 270);
    d.Control.metodo = MetodoControl::Luhn;
    d.Control.separador = QStringLiteral("-");
    caja("DejaVu Sans", 300, 500, 10000, 0).Cifras = 2;
    Cuadro& t = caja("Tahoma", 7, 8000, 12000, 45);
    t.FontBold = true;
    t.TextoIzq = QStringLiteral("ñá ");
    Cuadro& k = caja("Arial", 10, 2000, 14000, 0);
    k.Codigo.simbologia = Simbologia::Code128;
    k.Codigo.modulo = 0.33;
    k.Codigo.alto = 12;
    k.Codigo.silencio = 10;
    k.Codigo.legible = LineaLegible::Debajo;
    caja("Arial", 12, 30000, 600, 0); // off the sheet
    const QString ruta = dir.filePath("variado.zulx");
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(SerializarZulx(e)) < 0)
        return {};
    return ruta;
}

QString Fixture(const QString& nombre) {
    return QStringLiteral(VELQUIRA_FIXTURES_DIR) + u'/' + nombre;
}

// What a command line was read as: the words and the options set.
QString Resumen(const cli::Opciones& o) {
    QStringList r = {o.comando, o.archivo};
    const auto texto = [&r](const char* nombre, const QString& v) {
        if (!v.isEmpty())
            r << QStringLiteral("%1=%2").arg(nombre, v);
    };
    texto("salida", o.salida);
    texto("impresora", o.impresora);
    texto("trabajo", o.trabajo);
    texto("desde", o.desde ? QString::number(*o.desde) : QString());
    texto("hasta", o.hasta ? QString::number(*o.hasta) : QString());
    const std::pair<const char*, bool> marcas[] = {
        {"prueba", o.prueba},      {"forzar", o.forzar},          {"inverso", o.inverso},
        {"continuar", o.reanudar}, {"sin-esperar", o.sinEsperar}, {"json", o.json}};
    for (const auto& [nombre, puesta] : marcas)
        if (puesta)
            r << QString::fromLatin1(nombre);
    return r.join(u' ');
}

QByteArray Bytes(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Poner(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

// The words of every page of a PDF where they stand; empty for no PDF.
QString Paginas(const QString& pdf) {
    if (!QFileInfo::exists(pdf))
        return {};
    QString texto;
    for (const auto& pagina : externos::Palabras(pdf)) {
        for (const externos::Palabra& p : pagina)
            texto += QStringLiteral("%1 %2,%3;").arg(p.texto).arg(p.caja.x()).arg(p.caja.y());
        texto += u'\n';
    }
    return texto;
}

// A large file as the tests tell it apart: its size and its first bytes (the
// tool replaces a file whole or not at all).
QByteArray Huella(const QString& ruta) {
    QFile f(ruta);
    return QByteArray::number(f.size()) + ':' +
           (f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray());
}

// The files in `carpeta`, by name.
QStringList Archivos(const QTemporaryDir& carpeta) {
    return QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The example ".zulx" with `viejo` replaced by `nuevo` (which must be there).
QByteArray EjemploCambiado(const QByteArray& viejo, const QByteArray& nuevo) {
    QByteArray datos = Bytes(Fixture("zulx/ejemplo.zulx"));
    if (!datos.contains(viejo))
        return {};
    return datos.replace(viejo, nuevo);
}

// The example without what a ".zul" cannot hold: no "extra", no free slot.
QByteArray EjemploSinPerdidas() {
    QByteArray datos = Bytes(Fixture("zulx/ejemplo.zulx"));
    for (const char* quitar :
         {"    {\n      \"EnUso\": false,\n      \"Bloqueado\": false,\n      "
          "\"ColorFondo\": 16711680\n    },\n",
          ",\n      \"extra\": {\n        \"nota\": \"caja del talón\"\n      }",
          ",\n  \"extra\": {\n    \"cliente\": \"Imprenta Sur\"\n  }"}) {
        const QByteArray q(quitar);
        if (!datos.contains(q))
            return {};
        datos.replace(q, "");
    }
    return datos;
}

// The example with its third box counting up (continuar refuses a negative step).
QByteArray EjemploContinuable() {
    QByteArray datos = Bytes(Fixture("zulx/ejemplo.zulx"));
    return datos.replace("\"Inicio\": 1000,\n      \"Fin\": 1,\n      \"Salto\": -2,",
                         "\"Inicio\": 1,\n      \"Fin\": 1000,\n      \"Salto\": 2,");
}
} // namespace

class PruebaCli : public QObject {
    Q_OBJECT
private slots:
    void info_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("salida");
        QTest::newRow("serie coma") << "serie_coma.zul"
                                    << "es_ES.UTF-8"
                                    << "Hoja: A4 (29,70 x 21,00 Cmts)\nOrientación: Horizontal\n"
                                       "Cuadros: 3\nHojas: 4\n";
        QTest::newRow("serie punto lf en ingles")
            << "serie_punto_lf.zul"
            << "en_US.UTF-8"
            << "Hoja: A4 (29.70 x 21.00 Cmts)\nOrientación: Horizontal\nCuadros: 3\nHojas: 4\n";
        QTest::newRow("serie punto lf en castellano")
            << "serie_punto_lf.zul"
            << "es_ES.UTF-8"
            << "Hoja: A4 (29,70 x 21,00 Cmts)\nOrientación: Horizontal\nCuadros: 3\nHojas: 4\n";
        QTest::newRow("vacio") << "vacio.zul"
                               << "es_ES.UTF-8"
                               << "Hoja: Carta (21,59 x 27,94 Cmts)\nOrientación: Vertical\n"
                                  "Cuadros: 0\nHojas: 0\n";
        QTest::newRow("cuadros borrados") << "huecos.zul"
                                          << "es_ES.UTF-8"
                                          << "Hoja: A4 (21,00 x 29,70 Cmts)\nOrientación: "
                                             "Vertical\nCuadros: 3\nHojas: 2\n";
        // The run lasts as long as its longest series, whatever the others do.
        QTest::newRow("series terminadas") << "serie_terminada.zul"
                                           << "es_ES.UTF-8"
                                           << "Hoja: Carta (21,59 x 27,94 Cmts)\nOrientación: "
                                              "Vertical\nCuadros: 3\nHojas: 131077\n";
    }
    void info() {
        QFETCH(QString, archivo);
        QFETCH(QString, idioma);
        const Resultado r = Cli({"info", Fixture(archivo)}, idioma);
        QCOMPARE(r.codigo, 0);
        QTEST(r.salida, "salida");
        QVERIFY(r.errores.isEmpty());
    }

    void textos_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("salida");
        QTest::newRow("serie entrelazada")
            << QStringList{"textos", Fixture("serie_coma.zul")}
            << "1\tNº 1\tNº 2\tNº 3\n2\tNº 4\tNº 5\tNº 6\n3\tNº 7\tNº 8\tNº 9\n4\tNº 10\t\t\n";
        QTest::newRow("mismo texto con lf y punto")
            << QStringList{"textos", Fixture("serie_punto_lf.zul")}
            << "1\tNº 1\tNº 2\tNº 3\n2\tNº 4\tNº 5\tNº 6\n3\tNº 7\tNº 8\tNº 9\n4\tNº 10\t\t\n";
        QTest::newRow("rango") << QStringList{"textos",  Fixture("serie_coma.zul"),
                                              "--desde", "2",
                                              "--hasta", "3"}
                               << "2\tNº 4\tNº 5\tNº 6\n3\tNº 7\tNº 8\tNº 9\n";
        QTest::newRow("hasta pasado el final")
            << QStringList{"textos", Fixture("serie_coma.zul"), "--desde", "4", "--hasta", "9"}
            << "4\tNº 10\t\t\n";
        QTest::newRow("cabecera antigua y euro")
            << QStringList{"textos", Fixture("antiguo.zul")}
            << "1\tRifa 00001 €\n2\tRifa 00002 €\n3\tRifa 00003 €\n";
        QTest::newRow("descendente se detiene en fin")
            << QStringList{"textos", Fixture("descendente.zul")}
            << "1\t010\t1\n2\t009\t2\n3\t008\t3\n4\t\t4\n5\t\t5\n";
        QTest::newRow("numeros grandes")
            << QStringList{"textos", Fixture("grande.zul")}
            << "1\t020000001\t12345680\n2\t020000002\t\n3\t020000003\t\n";
        QTest::newRow("sin cuadros") << QStringList{"textos", Fixture("vacio.zul")} << "";
        // A series that ended at the last 32-bit number prints nothing after
        // it; a step times the sheet past 32 bits still numbers its sheet.
        QTest::newRow("serie terminada en blanco")
            << QStringList{"textos", Fixture("serie_terminada.zul"), "--hasta", "4"}
            << "1\t1\t2147483647\t-2147483647\n2\t2\t\t-2147450880\n"
               "3\t3\t\t-2147418113\n4\t\t\t-2147385346\n";
        QTest::newRow("producto de más de 32 bits")
            << QStringList{"textos", Fixture("serie_terminada.zul"), "--desde", "65541", "--hasta",
                           "65541"}
            << "65541\t\t\t65533\n";
        QTest::newRow("última hoja")
            << QStringList{"textos", Fixture("serie_terminada.zul"), "--desde", "131077"}
            << "131077\t\t\t2147483645\n";
    }
    void textos() {
        QFETCH(QStringList, args);
        const Resultado r = Cli(args);
        QCOMPARE(r.codigo, 0);
        QTEST(r.salida, "salida");
    }

    // The command line as the parser reads it: each error the operator can
    // be told, the first wrong word first, and each form taken.
    void analizar_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("resumen"); // what was read, when taken
        const auto mal = [](const char* fila, const QStringList& args, const QString& error) {
            QTest::newRow(fila) << args << error << QString();
        };
        const auto bien = [](const char* fila, const QStringList& args, const QString& resumen) {
            QTest::newRow(fila) << args << QString() << resumen;
        };
        mal("sin orden", {}, "Falta la orden.");
        mal("orden desconocida", {"borrar", "x.zul"}, "Orden desconocida: borrar");
        mal("la ayuda no es una orden", {"--help", "x.zul"}, "Orden desconocida: --help");
        mal("sin número", {"textos", "a.zul", "--desde"}, "Falta el número después de --desde.");
        mal("hoja 0", {"textos", "a.zul", "--hasta", "0"},
            "--hasta necesita un número de hoja a partir de 1.");
        mal("hoja negativa", {"textos", "a.zul", "--desde", "-1"},
            "--desde necesita un número de hoja a partir de 1.");
        mal("hoja pasada de 32 bits", {"pdf", "a.zul", "b.pdf", "--desde", "2147483648"},
            "--desde necesita un número de hoja a partir de 1.");
        mal("la opción siguiente es el valor", {"textos", "a.zul", "--desde", "--hasta", "3"},
            "--desde necesita un número de hoja a partir de 1.");
        mal("con igual, no numérico", {"textos", "a.zul", "--desde=uno"},
            "--desde necesita un número de hoja a partir de 1.");
        mal("opción desconocida", {"textos", "a.zul", "--x"}, "Argumento no válido: --x");
        mal("desconocida con valor", {"textos", "a.zul", "--x=5"}, "Argumento no válido: --x=5");
        mal("opción de otra orden", {"info", "a.zul", "--prueba"}, "Argumento no válido: --prueba");
        mal("rango sin rango", {"continuar", "a.zul", "--desde", "2"},
            "Argumento no válido: --desde");
        mal("marca con valor", {"pdf", "a.zul", "b.pdf", "--prueba=1"},
            "Argumento no válido: --prueba=1");
        mal("mayúsculas", {"textos", "a.zul", "--Desde", "2"}, "Argumento no válido: --Desde");
        mal("primero la desconocida", {"textos", "a.zul", "--x", "--desde", "uno"},
            "Argumento no válido: --x");
        mal("primero el número", {"textos", "a.zul", "--desde", "uno", "--x"},
            "--desde necesita un número de hoja a partir de 1.");
        mal("desconocida antes de sobrar", {"info", "a.zul", "b.zul", "--x"},
            "Argumento no válido: --x");
        mal("sin impresora", {"imprimir", "a.zul", "--impresora"},
            "Falta el nombre de la impresora.");
        mal("impresora vacía", {"imprimir", "a.zul", "--impresora", ""},
            "Falta el nombre de la impresora.");
        mal("sin trabajo", {"historial", "--trabajo"}, "Falta el trabajo después de --trabajo.");
        mal("salida vacía", {"continuar", "a.zul", "--salida="},
            "Falta el archivo después de --salida.");
        mal("faltan", {"info"}, "Faltan argumentos.");
        mal("falta la salida del pdf", {"pdf", "a.zul"}, "Faltan argumentos.");
        mal("sobran", {"info", "a.zul", "b.zul"}, "Sobran argumentos.");
        mal("historial con archivo", {"historial", "extra"}, "Sobran argumentos.");
        mal("un guion es un archivo", {"info", "a.zul", "-x"}, "Sobran argumentos.");
        mal("desde mayor que hasta", {"textos", "a.zul", "--desde", "5", "--hasta", "2"},
            "--desde no puede ser mayor que --hasta.");
        mal("sin esperar a prueba", {"imprimir", "a.zul", "--sin-esperar", "--prueba"},
            "--sin-esperar no admite --prueba.");
        mal("continuar con rango", {"imprimir", "a.zul", "--continuar", "--hasta", "3"},
            "--continuar sigue la última tirada del trabajo, con sus hojas y su orden: no admite "
            "--desde, --hasta, --prueba ni --orden-inverso.");

        bien("info", {"info", "a.zul"}, "info a.zul");
        bien("rango", {"textos", "a.zul", "--desde", "2", "--hasta", "3"},
             "textos a.zul desde=2 hasta=3");
        bien("opciones antes del archivo", {"textos", "--hasta", "3", "a.zul"},
             "textos a.zul hasta=3");
        bien("con igual", {"textos", "a.zul", "--desde=2147483647"},
             "textos a.zul desde=2147483647");
        bien("repetida: la última", {"textos", "a.zul", "--desde", "5", "--desde", "3"},
             "textos a.zul desde=3");
        bien("pdf", {"pdf", "a.zul", "b.pdf", "--prueba", "--orden-inverso", "--forzar"},
             "pdf a.zul salida=b.pdf prueba forzar inverso");
        bien("imprimir", {"imprimir", "a.zul", "--impresora", "Laser", "--sin-esperar"},
             "imprimir a.zul impresora=Laser sin-esperar");
        bien("impresora con igual", {"imprimir", "a.zul", "--impresora=Laser 2"},
             "imprimir a.zul impresora=Laser 2");
        bien("impresora con guion", {"imprimir", "a.zul", "--impresora", "-x"},
             "imprimir a.zul impresora=-x");
        bien("continuar la tirada", {"imprimir", "a.zul", "--continuar", "--forzar"},
             "imprimir a.zul forzar continuar");
        bien("impresoras", {"impresoras"}, "impresoras ");
        bien("historial", {"historial", "--json", "--trabajo", "a.zul"},
             "historial  trabajo=a.zul json");
        bien("continuar numeración", {"continuar", "a.zul", "--salida", "b.zul"},
             "continuar a.zul salida=b.zul");
        bien("guion solo", {"info", "-"}, "info -");
        bien("archivo con guion", {"info", "-semana.zul"}, "info -semana.zul");
        // "--" ends the options: what follows is a file, dashes or not.
        bien("fin de opciones", {"info", "--", "--raro.zul"}, "info --raro.zul");
        bien("fin de opciones al final", {"textos", "a.zul", "--"}, "textos a.zul");
    }
    void analizar() {
        QFETCH(QStringList, args);
        QString error;
        const auto o = cli::Analizar(args, error);
        QTEST(error, "error");
        QTEST(o ? Resumen(*o) : QString(), "resumen");
    }

    void errores_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin orden") << QStringList{} << 2 << "Uso:";
        QTest::newRow("orden desconocida") << QStringList{"borrar", "x.zul"} << 2 << "Uso:";
        QTest::newRow("sin archivo") << QStringList{"info"} << 2 << "Uso:";
        QTest::newRow("desde no numerico")
            << QStringList{"textos", Fixture("vacio.zul"), "--desde", "uno"} << 2 << "Uso:";
        QTest::newRow("desde mayor que hasta")
            << QStringList{"textos", Fixture("vacio.zul"), "--desde", "5", "--hasta", "2"} << 2
            << "Uso:";
        QTest::newRow("no es trabajo") << QStringList{"info", Fixture("no_trabajo.zul")} << 3
                                       << "El archivo no es un archivo de Velquira válido";
        QTest::newRow("no existe")
            << QStringList{"textos", Fixture("no-existe.zul")} << 3 << "no-existe.zul";
        QTest::newRow("carpeta") << QStringList{"info", QStringLiteral(VELQUIRA_FIXTURES_DIR)} << 3
                                 << "";
    }
    void errores() {
        QFETCH(QStringList, args);
        QFETCH(QString, mensaje);
        const Resultado r = Cli(args);
        QTEST(r.codigo, "codigo");
        QVERIFY(r.salida.isEmpty());
        QVERIFY2(r.errores.contains(mensaje), qPrintable(r.errores));
    }

    // Asked for, the usage text is the one a mistake prints, on standard output.
    void ayuda_data() {
        QTest::addColumn<QString>("opcion");
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
    }
    void ayuda() {
        QFETCH(QString, opcion);
        const Resultado r = Cli({opcion});
        QCOMPARE(r.codigo, 0);
        QVERIFY(r.errores.isEmpty());
        QVERIFY(r.salida.startsWith(QStringLiteral("Uso:\n  velquira-cli info TRABAJO.zul\n")));
        const QString error = Cli({}).errores;
        QCOMPARE(r.salida, error.mid(error.indexOf(u'\n') + 1));
    }

    void version() {
        const Resultado r = Cli({"--version"});
        QCOMPARE(r.codigo, 0);
        QVERIFY(r.errores.isEmpty());
        QVERIFY2(QRegularExpression(QStringLiteral("^velquira-cli \\d+\\.\\d+\\.\\d+\\n$"))
                     .match(r.salida)
                     .hasMatch(),
                 qPrintable(r.salida));
    }

    // The commands that print nothing load no print support, widgets or CUPS
    // (the dynamic loader names every library it starts): a PDF export draws
    // without them; those that print or ask for printers load them. Those
    // that draw nothing load neither Qt Gui nor fontconfig, and neither does
    // an export of fonts Qt's engine answered for before ("previa": the same
    // export ran once); the first one is velquira-cli-pdf-qt's.
    void bibliotecasCargadas_data() {
        QTest::addColumn<QStringList>("args"); // "@": a file in a scratch folder
        QTest::addColumn<bool>("imprime");
        // How many programs of the tool start Qt: velquira-cli itself loads
        // none of it and hands the command to the one that runs it.
        QTest::addColumn<int>("arranquesQt");
        QTest::addColumn<bool>("dibuja");
        QTest::addColumn<bool>("previa");
        const QString vacio = Fixture("vacio.zul");
        QTest::newRow("info") << QStringList{"info", vacio} << false << 1 << false << false;
        QTest::newRow("textos") << QStringList{"textos", Fixture("grande.zul"), "--hasta", "2"}
                                << false << 1 << false << false;
        QTest::newRow("historial") << QStringList{"historial"} << false << 1 << false << false;
        QTest::newRow("convertir")
            << QStringList{"convertir", vacio, "@.zulx"} << false << 1 << false << false;
        QTest::newRow("continuar")
            << QStringList{"continuar", vacio, "--salida", "@.zul"} << false << 1 << false << false;
        QTest::newRow("entrega") << QStringList{"entrega", vacio} << false << 1 << false << false;
        QTest::newRow("--help") << QStringList{"--help"} << false << 1 << false << false;
        QTest::newRow("--version") << QStringList{"--version"} << false << 1 << false << false;
        QTest::newRow("mal escrita")
            << QStringList{"borrar", vacio} << false << 1 << false << false;
        QTest::newRow("pdf, la primera vez")
            << QStringList{"pdf", Fixture("grande.zul"), "@.pdf", "--hasta", "3"} << false << 2
            << true << false;
        QTest::newRow("pdf") << QStringList{"pdf", vacio, "@.pdf"} << false << 1 << false << true;
        QTest::newRow("pdf de muchas hojas")
            << QStringList{"pdf", Fixture("grande.zul"), "@.pdf", "--hasta", "3"} << false << 1
            << false << true;
        QTest::newRow("impresoras") << QStringList{"impresoras"} << true << 1 << true << false;
        QTest::newRow("entrega --pdf")
            << QStringList{"entrega", vacio, "--pdf", "@.pdf"} << true << 2 << true << false;
    }
    void bibliotecasCargadas() {
        QFETCH(QStringList, args);
        QFETCH(bool, imprime);
        QFETCH(bool, dibuja);
        QTemporaryDir dir;
        for (QString& a : args)
            a.replace(u'@', dir.filePath("salida"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELQUIRA_AJUSTES", dir.path());
        env.insert("VELQUIRA_TIRADAS", dir.filePath("tiradas"));
        env.insert("VELQUIRA_CACHE", dir.filePath("cache"));
        if (QFETCH(bool, previa); previa) {
            QProcess antes;
            antes.setProcessEnvironment(env);
            antes.start(VELQUIRA_CLI, args);
            QVERIFY(antes.waitForFinished(60000));
        }
        env.insert("LD_DEBUG", "libs");
        p.setProcessEnvironment(env);
        p.start(VELQUIRA_CLI, args);
        QVERIFY(p.waitForFinished(60000));
        const QString cargadas = QString::fromUtf8(p.readAllStandardError());
        for (const char* nombre : {"libQt6Widgets.so", "libQt6PrintSupport.so", "libcups.so"})
            QVERIFY2(cargadas.contains(QStringLiteral("calling init: ")) &&
                         cargadas.contains(QRegularExpression(
                             QStringLiteral("calling init: \\S*%1").arg(nombre))) == imprime,
                     nombre);
        QTEST(int(cargadas.count(
                  QRegularExpression(QStringLiteral("calling init: \\S*libQt6Core.so")))),
              "arranquesQt");
        const bool fuentes = cargadas.contains(
            QRegularExpression(QStringLiteral("calling init: \\S*lib(Qt6Gui|fontconfig)\\.so")));
        QCOMPARE(fuentes, dibuja);
        // velquira-cli itself starts the C library alone, not the C++ runtime.
        QTEST(int(cargadas.count(
                  QRegularExpression(QStringLiteral("calling init: \\S*libstdc\\+\\+.so")))),
              "arranquesQt");
    }

    // The PDF export starts on Qt Core alone once Qt's engine has answered
    // for the job's fonts: the first export hands the command to
    // velquira-cli-pdf-qt (which matches the fonts with Qt and keeps its answers),
    // the next one draws by itself, and both files are the same to the
    // byte, their date aside; each message is said once, the same both times.
    void exportacionSinQtGui_data() {
        QTest::addColumn<QString>("trabajo"); // "": the job of every style
        QTest::newRow("todos los estilos") << QString();
        QTest::newRow("muchas hojas") << Fixture("grande.zul");
        QTest::newRow("talonarios")
            << QStringLiteral(VELQUIRA_FIXTURES_DIR "/../../plantillas/rifa-matriz-y-boleto.zulx");
        QTest::newRow("factura") << QStringLiteral(VELQUIRA_FIXTURES_DIR
                                                   "/../../plantillas/factura-a4-4-por-hoja.zulx");
    }
    void exportacionSinQtGui() {
        QFETCH(QString, trabajo);
        QTemporaryDir dir;
        if (trabajo.isEmpty())
            trabajo = TrabajoVariado(dir);
        QVERIFY(!trabajo.isEmpty());
        const QString cache = dir.filePath("cache");
        const Exportacion qt = Exportar(trabajo, cache);
        QCOMPARE(qt.codigo, 0);
        QVERIFY(qt.conQtGui);
        QVERIFY(qt.pdf.startsWith("%PDF"));
        const Exportacion propia = Exportar(trabajo, cache);
        QCOMPARE(propia.codigo, 0);
        QVERIFY2(!propia.conQtGui, qPrintable(propia.errores));
        QVERIFY(propia.pdf == qt.pdf);
        QCOMPARE(propia.errores, qt.errores);
    }

    // What is kept is used only for the fonts and the configuration it was
    // kept on, and only as it was written: a store damaged, of another
    // language, or naming a face whose file is not the one Qt's engine read
    // sends the export to velquira-cli-pdf-qt, which writes the same file.
    void almacenDeFuentes_data() {
        QTest::addColumn<QString>("estrago");
        QTest::newRow("dañado") << "dañado";
        QTest::newRow("vacío") << "vacío";
        QTest::newRow("otro idioma") << "idioma";
        QTest::newRow("otra cara") << "cara";
        QTest::newRow("un archivo cambió") << "archivo";
        QTest::newRow("una tubería en su lugar") << "tubería";
    }
    void almacenDeFuentes() {
        QFETCH(QString, estrago);
        QTemporaryDir dir;
        const QString trabajo = TrabajoVariado(dir);
        const QString cache = dir.filePath("cache");
        const Exportacion antes = Exportar(trabajo, cache);
        QCOMPARE(antes.codigo, 0);
        const QString ruta = cache + QStringLiteral("/fuentes-pdf-offscreen.json");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray guardado = f.readAll();
        QVERIFY(guardado.contains("LiberationSans-Regular.ttf"));
        QString idioma = QStringLiteral("es_ES.UTF-8");
        if (estrago == u"dañado")
            guardado = guardado.left(guardado.size() / 2) + "\xff\x00{";
        else if (estrago == u"vacío")
            guardado.clear();
        else if (estrago == u"idioma")
            idioma = QStringLiteral("C.UTF-8");
        else if (estrago == u"cara") // a face's file is not the one read then
            guardado.replace(guardado.indexOf("\"cabecera\":\"") + 12, 4, "0000");
        else // a file the answers depend on, as if rewritten since
            guardado.replace(QRegularExpression(QStringLiteral("\"(\\d+)\\.(\\d+) "))
                                 .match(QString::fromUtf8(guardado))
                                 .captured(0)
                                 .toUtf8(),
                             "\"1.0 ");
        QVERIFY(f.resize(0) && f.write(guardado) == guardado.size() && f.flush());
        f.close();
        if (estrago == u"tubería") // nobody writes into it: opening it would wait forever
            QVERIFY(QFile::remove(ruta) && mkfifo(QFile::encodeName(ruta).constData(), 0600) == 0);
        const Exportacion despues = Exportar(trabajo, cache, idioma);
        QCOMPARE(despues.codigo, 0);
        QVERIFY(despues.conQtGui);
        QVERIFY(despues.pdf == antes.pdf);
        QCOMPARE(despues.errores, antes.errores);
    }

    // velquira-cli alone, without the program that runs the command beside
    // it or in libexec/velquira (a broken installation): it says which
    // program it could not start, and fails; nothing is half done.
    void sinElProgramaQueLaEjecuta_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("dice");
        QTest::newRow("info") << QStringList{"info", Fixture("vacio.zul")}
                              << "velquira-cli-nucleo, que atiende las órdenes: ";
        QTest::newRow("pdf") << QStringList{"pdf", Fixture("vacio.zul"), "@"}
                             << "velquira-cli-pdf, que exporta a PDF: ";
        QTest::newRow("imprimir") << QStringList{"imprimir", Fixture("vacio.zul")}
                                  << "velquira-cli-impresion, que dibuja e imprime: ";
    }
    void sinElProgramaQueLaEjecuta() {
        QFETCH(QStringList, args);
        QFETCH(QString, dice);
        QTemporaryDir dir;
        const QString solo = dir.filePath("bin/velquira-cli");
        QVERIFY(QDir().mkpath(dir.filePath("bin")) && QFile::copy(VELQUIRA_CLI, solo));
        args.replaceInStrings(QRegularExpression("^@$"), dir.filePath("salida.pdf"));
        QProcess p;
        p.start(solo, args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), int(cli::Fallo));
        const QString errores = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(errores.startsWith(
                     QStringLiteral("No se pudo iniciar %1/%2").arg(dir.filePath("bin"), dice)),
                 qPrintable(errores));
        QVERIFY(!QFile::exists(dir.filePath("salida.pdf")));
    }

    // A job cut short says so on standard error, whatever the command; the
    // commands that print refuse it (exit 3) unless told --forzar.
    void trabajoIncompleto_data() {
        QTest::addColumn<QStringList>("args"); // "@": the output PDF
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("pdf"); // the PDF was written
        const QString cortado = Fixture("danados/cortado.zul");
        QTest::newRow("info") << QStringList{"info", cortado} << 0 << false;
        QTest::newRow("textos") << QStringList{"textos", cortado, "--hasta", "2"} << 0 << false;
        QTest::newRow("pdf") << QStringList{"pdf", cortado, "@"} << 3 << false;
        QTest::newRow("pdf --forzar") << QStringList{"pdf", cortado, "@", "--forzar"} << 0 << true;
        QTest::newRow("imprimir") << QStringList{"imprimir", cortado, "--impresora", "Ninguna"} << 3
                                  << false;
        // Converted, it would read back as whole: refused, nothing written.
        QTest::newRow("convertir")
            << QStringList{"convertir", cortado, "@", "--perder"} << 3 << false;
    }
    void trabajoIncompleto() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("salida.pdf");
        args.replaceInStrings(QRegularExpression("^@$"), pdf);
        const Resultado r = Cli(args);
        QTEST(r.codigo, "codigo");
        QVERIFY2(
            r.errores.startsWith("El archivo está incompleto: al cuadro Nº 2 le faltan datos\n"),
            qPrintable(r.errores));
        QTEST(QFileInfo::exists(pdf), "pdf");
    }

    void trabajoEnteroSinAvisos() {
        QTemporaryDir dir;
        const Resultado r = Cli({"pdf", Fixture("serie_coma.zul"), dir.filePath("s.pdf")});
        QCOMPARE(r.codigo, 0);
        // Only where it writes, no warning.
        QCOMPARE(r.errores, QStringLiteral("Exportando a %1...\n").arg(dir.filePath("s.pdf")));
    }

    void saltoCeroEsFallo() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("cero.zul");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QFile base(Fixture("antiguo.zul"));
        QVERIFY(base.open(QIODevice::ReadOnly));
        QList<QByteArray> lineas = base.readAll().split('\n');
        lineas[7 + 12] = " 0 \r"; // Salto of the first box
        f.write(lineas.join('\n'));
        f.close();
        const Resultado r = Cli({"info", ruta});
        QCOMPARE(r.codigo, 1);
        QVERIFY2(r.errores.contains("División por cero"), qPrintable(r.errores));
    }
    // A first or last number with decimals (12.5) opens as stored and is
    // said, and no command prints, exports or measures it: a run would print
    // every other number twice. Converting keeps it as it is.
    void decimalesNoSeImprimen_data() {
        QTest::addColumn<int>("linea"); // of the first box's block: 9 Fin, 10 Inicio
        QTest::addColumn<QString>("orden");
        QTest::addColumn<int>("codigo");
        for (const char* orden : {"info", "textos", "pdf", "convertir"}) {
            const int codigo = QByteArray(orden) == "convertir" ? 0 : 1;
            QTest::addRow("inicio %s", orden) << 10 << orden << codigo;
            QTest::addRow("fin %s", orden) << 9 << orden << codigo;
        }
    }
    void decimalesNoSeImprimen() {
        QFETCH(int, linea);
        QFETCH(QString, orden);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("decimal.zul");
        QFile base(Fixture("antiguo.zul"));
        QVERIFY(base.open(QIODevice::ReadOnly));
        QList<QByteArray> lineas = base.readAll().split('\n');
        lineas[8 + linea] = " 12,5 \r";
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(lineas.join('\n')) > 0);
        f.close();
        QStringList args{orden, ruta};
        if (orden != u"info" && orden != u"textos")
            args << dir.filePath(orden == u"pdf" ? "s.pdf" : "s.zul");
        const Resultado r = Cli(args);
        QTEST(r.codigo, "codigo");
        QVERIFY2(r.errores.contains(QStringLiteral("El cuadro Nº 1 numera con decimales")),
                 qPrintable(r.errores));
        QVERIFY(!QFileInfo::exists(dir.filePath("s.pdf")));
        if (orden == u"convertir") {
            QFile escrito(dir.filePath("s.zul"));
            QVERIFY(escrito.open(QIODevice::ReadOnly));
            QVERIFY(escrito.readAll().contains("12,5"));
        }
    }

    // A pipe in the run log's place: read, it is no empty log; printing
    // stops before anything opens it (opening a pipe waits for a writer).
    void historialQueNoEsArchivo() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("tiradas")));
        QVERIFY(::mkfifo(qPrintable(dir.filePath("tiradas/tiradas.jsonl")), 0600) == 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELQUIRA_AJUSTES", dir.filePath("ajustes"));
        env.insert("VELQUIRA_TIRADAS", dir.filePath("tiradas"));
        env.insert("LC_ALL", "es_ES.UTF-8");
        for (const QStringList& args :
             {QStringList{"historial"}, QStringList{"historial", "--json"},
              QStringList{"imprimir", Fixture("serie_coma.zul"), "--impresora", "Ninguna"}}) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(VELQUIRA_CLI, args);
            QVERIFY2(p.waitForFinished(20000), qPrintable(args.join(u' ')));
            QVERIFY2(p.exitCode() != 0, qPrintable(args.join(u' ')));
            const QString errores = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(errores.contains(QStringLiteral("no es un archivo normal")),
                     qPrintable(errores));
            QVERIFY(!p.readAllStandardOutput().contains("No hay tiradas"));
        }
    }

    // A ".zulx" reads as the ".zul" of the same job: every reading command
    // says the same of both ("@": the job, "#": a PDF in a folder of its own).
    void zulxComoZul_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("info") << QStringList{"info", "@"};
        QTest::newRow("textos") << QStringList{"textos", "@"};
        QTest::newRow("textos al final") << QStringList{"textos", "@", "--desde", "498"};
        QTest::newRow("textos pasado el final") << QStringList{"textos", "@", "--desde", "501"};
        QTest::newRow("pdf de prueba") << QStringList{"pdf", "@", "#", "--prueba"};
        QTest::newRow("pdf fuera de la tirada") << QStringList{"pdf", "@", "#", "--desde", "501"};
        QTest::newRow("imprimir sin impresora")
            << QStringList{"imprimir", "@", "--impresora", "Ninguna"};
        QTest::newRow("historial vacío") << QStringList{"historial", "--trabajo", "@"};
    }
    void zulxComoZul() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        // Both jobs under the same name in folders of their own, so that
        // what the commands print of the name is the same too.
        QString salidas[2];
        QString errores[2];
        int codigos[2];
        QString pdfs[2];
        const char* fuentes[2] = {"zulx/ejemplo.zulx", "zulx/ejemplo.zul"};
        for (int i = 0; i < 2; ++i) {
            QVERIFY(QDir(dir.path()).mkpath(QString::number(i)));
            QDir carpeta(dir.filePath(QString::number(i)));
            const QString trabajo = carpeta.filePath("trabajo");
            QVERIFY(QFile::copy(Fixture(fuentes[i]), trabajo));
            QStringList a = args;
            a.replaceInStrings(QRegularExpression("^@$"), trabajo);
            a.replaceInStrings(QRegularExpression("^#$"), carpeta.filePath("s.pdf"));
            const Resultado r = Cli(a);
            codigos[i] = r.codigo;
            salidas[i] = r.salida;
            errores[i] = r.errores;
            errores[i].replace(carpeta.path(), "…");
            salidas[i].replace(carpeta.path(), "…");
            pdfs[i] = Paginas(carpeta.filePath("s.pdf"));
        }
        // The name says neither format: each is read by what it holds, and
        // the ".zulx" says so.
        QVERIFY2(
            errores[0].startsWith("Aviso: trabajo es un trabajo de ZUL Velquira (.zulx) "
                                  "aunque su nombre no termina en .zulx: se abre como tal.\n") ||
                args.first() == u"historial",
            qPrintable(errores[0]));
        errores[0].remove(QRegularExpression("^Aviso: [^\n]*\n"));
        QCOMPARE(codigos[0], codigos[1]);
        QCOMPARE(salidas[0], salidas[1]);
        QCOMPARE(errores[0], errores[1]);
        QCOMPARE(pdfs[0], pdfs[1]);
    }

    // A ".zulx" refused is refused by every command as a damaged ".zul" is
    // (exit 3), with the reader's reason, and nothing is written.
    void zulxDanado_data() {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<qint64>("tamano"); // the file grown to this size with zeros; 0: as is
        QTest::addColumn<QString>("mensaje");
        const auto fila = [](const char* nombre, const QByteArray& datos, const QString& mensaje,
                             qint64 tamano = 0) {
            QVERIFY(!datos.isEmpty());
            QTest::newRow(nombre) << datos << tamano << mensaje;
        };
        fila("json roto", EjemploCambiado("\"version\": 1,", "\"version\": 1"),
             "El archivo está dañado (línea 4, columna ");
        fila("otra marca", EjemploCambiado("\"ZUL Velquira\"", "\"Otro\""),
             "El archivo no es un trabajo de Velquira.\n");
        fila("fuera de límites", EjemploCambiado("\"Fin\": 500", "\"Fin\": 3000000000"),
             "cuadros[0].Fin (cuadro Nº 1): 3000000000 está fuera de límites");
        fila("tipo", EjemploCambiado("\"Cifras\": 6", "\"Cifras\": \"6\""),
             "cuadros[0].Cifras (cuadro Nº 1): ");
        fila("clave repetida", EjemploCambiado("\"Zoom\": 0.75,", "\"Zoom\": 0.75,\n\"Zoom\": 2,"),
             "hoja: el dato «Zoom» está repetido.\n");
        fila("clave desconocida",
             EjemploCambiado("\"TamTip\": 10", "\"TamTip\": 10, \"Margen\": 1"),
             "hoja.Margen: este dato no es de la versión 1 del formato.");
        fila("anidado de más",
             EjemploCambiado("\"Imprenta Sur\"", QByteArray(70, '[') + QByteArray(70, ']')),
             "extra.cliente[0][0][0][0][0][0][0][0]…: hay más de 64 niveles de objetos y "
             "listas uno dentro de otro.\n");
        // Sparse: the reader refuses it by its size, before reading it.
        fila("200 MB", Bytes(Fixture("zulx/ejemplo.zulx")),
             "El archivo es demasiado grande para ser un trabajo de Velquira (más de 128 MB).\n",
             200LL << 20);
    }
    void zulxDanado() {
        QFETCH(QByteArray, datos);
        QFETCH(qint64, tamano);
        QFETCH(QString, mensaje);
        QTemporaryDir dir;
        const QString trabajo = dir.filePath("trabajo.zulx");
        QVERIFY(Poner(trabajo, datos));
        if (tamano > 0) {
            QVERIFY(QFile::resize(trabajo, tamano));
            datos = Huella(trabajo);
        }
        const QStringList antes = Archivos(dir);
        const QList<QStringList> ordenes = {
            {"info", trabajo},
            {"textos", trabajo},
            {"pdf", trabajo, dir.filePath("s.pdf")},
            {"imprimir", trabajo, "--impresora", "Ninguna"},
            {"continuar", trabajo},
            {"continuar", trabajo, "--salida", dir.filePath("otro.zulx")},
            {"convertir", trabajo, dir.filePath("otro.zul"), "--perder"},
            {"convertir", trabajo, dir.filePath("otro.zulx")}};
        for (const QStringList& args : ordenes) {
            const Resultado r = Cli(args);
            QVERIFY2(r.codigo == 3, qPrintable(args.join(u' ') + ": " + r.errores));
            QVERIFY(r.salida.isEmpty());
            QVERIFY2(r.errores.startsWith(mensaje), qPrintable(args.first() + ": " + r.errores));
            QCOMPARE(r.errores.count(u'\n'), 1);
            QCOMPARE(Archivos(dir), antes);
            QCOMPARE(tamano > 0 ? Huella(trabajo) : Bytes(trabajo), datos);
        }
    }

    // What reading tells but does not refuse goes to standard error; the
    // command goes on.
    void avisos_data() {
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("versión más nueva")
            << "zulx/version_nueva.zulx"
            << "nueva.zulx"
            << "Aviso: El archivo viene de una versión más nueva de Velquira (formato 6; ";
        QTest::newRow("zul llamado zulx") << "serie_coma.zul"
                                          << "serie.zulx"
                                          << "Aviso: serie.zulx es un trabajo .zul aunque su "
                                             "nombre termina en .zulx: se abre como .zul.\n";
        QTest::newRow("zulx llamado zul")
            << "zulx/ejemplo.zulx"
            << "ejemplo.zul"
            << "Aviso: ejemplo.zul es un trabajo de ZUL Velquira (.zulx) aunque su nombre no "
               "termina en .zulx: se abre como tal.\n";
    }
    void avisos() {
        QFETCH(QString, fuente);
        QFETCH(QString, nombre);
        QFETCH(QString, aviso);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(Fixture(fuente), dir.filePath(nombre)));
        const Resultado r = Cli({"info", dir.filePath(nombre)});
        QCOMPARE(r.codigo, 0);
        QVERIFY2(r.errores.startsWith(aviso), qPrintable(r.errores));
        QVERIFY(r.salida.startsWith("Hoja: "));
    }

    // Each format into the other and back gives the same bytes.
    void convertirIdaYVuelta_data() {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("intermedio"); // the other format's name
        for (const char* zul : {"serie_coma.zul", "descendente.zul", "legado_euro_al_final.zul"})
            QTest::newRow(zul) << Bytes(Fixture(zul)) << "t.zul"
                               << "t.zulx";
        QTest::newRow("zulx") << EjemploSinPerdidas() << "t.zulx"
                              << "t.zul";
        QTest::newRow("zulx en utf-8") << EjemploSinPerdidas()
                                              .replace("\"windows-1252\"", "\"utf-8\"")
                                              .replace("\"Nº \"", "\"№ ☺ \"")
                                       << "t.zulx"
                                       << "t.zul";
    }
    void convertirIdaYVuelta() {
        QFETCH(QByteArray, datos);
        QFETCH(QString, nombre);
        QFETCH(QString, intermedio);
        QTemporaryDir dir;
        const QString origen = dir.filePath(nombre);
        QVERIFY(Poner(origen, datos));
        const QString vuelta = dir.filePath("vuelta." + QFileInfo(nombre).suffix());
        Resultado r = Cli({"convertir", origen, dir.filePath(intermedio)});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.errores, "Trabajo convertido en " + dir.filePath(intermedio) + "\n");
        QVERIFY(r.salida.isEmpty());
        QVERIFY(Bytes(dir.filePath(intermedio)) != datos);
        r = Cli({"convertir", dir.filePath(intermedio), vuelta});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(Bytes(vuelta), datos);
    }

    // A ".zul" written from a ".zulx" says each thing it cannot hold; nothing
    // is written (exit 4) unless --perder.
    void convertirConPerdida_data() {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QString>("perdidas"); // the lines said, without the prefix
        const auto fila = [](const char* nombre, const QByteArray& datos, const QString& p) {
            QVERIFY(!datos.isEmpty());
            QTest::newRow(nombre) << datos << p;
        };
        fila("ejemplo", Bytes(Fixture("zulx/ejemplo.zulx")),
             "lo que el trabajo guarda en «extra»\n"
             "lo que guarda en «extra» el cuadro Nº 3\n"
             "los huecos de los cuadros borrados (el cuadro Nº 3 pasa a ser el Nº 2)\n");
        const QByteArray base = EjemploSinPerdidas();
        fila("extra de la hoja",
             QByteArray(base).replace("\"TamTip\": 10",
                                      "\"TamTip\": 10,\n    \"extra\": {\"a\": 1}"),
             "lo que la hoja guarda en «extra»\n");
        fila(
            "fuera de windows-1252", QByteArray(base).replace("\"Nº \"", "\"№ \""),
            "los caracteres que Windows-1252 no tiene (se escriben como «?»), en el cuadro Nº 1\n");
        fila("dos líneas", QByteArray(base).replace("\"Nº \"", "\"Nº\\nbis\""),
             "los textos de varias líneas o iguales a «***&&&***» (se escriben cambiados), en el "
             "cuadro Nº 1\n");
        fila("más de 7 cifras", QByteArray(base).replace("\"Fin\": 1,", "\"Fin\": 1.23456789,"),
             "Inicio, Fin y el tamaño de letra con más de 7 cifras (se redondean), en el cuadro "
             "Nº 2\n");
        fila("alto de cuadro antiguo",
             QByteArray(base).replace("\"AltoCuadro\": 310", "\"AltoCuadro\": 200"),
             "el alto de cuadro 200 (se lee como 310)\n");
        fila("versión más nueva", Bytes(Fixture("zulx/version_nueva.zulx")),
             "los datos de la versión 6 del formato que esta versión de Velquira no conoce "
             "(capas, firma, hoja.margenes, cuadros[0].nota, cuadros[1].codigoBarras, "
             "cuadros[1].ñandú)\n"
             "los huecos de los cuadros borrados (el cuadro Nº 2 pasa a ser el Nº 1)\n");
    }
    void convertirConPerdida() {
        QFETCH(QByteArray, datos);
        QFETCH(QString, perdidas);
        QTemporaryDir dir;
        const QString trabajo = dir.filePath("t.zulx");
        const QString zul = dir.filePath("t.zul");
        QVERIFY(Poner(trabajo, datos));
        QString esperado;
        for (const QString& p : perdidas.split(u'\n', Qt::SkipEmptyParts))
            esperado += "El formato .zul no guarda: " + p + ".\n";
        Resultado r = Cli({"convertir", trabajo, zul});
        // A newer version's warning, and the one of a series with decimals.
        r.errores.remove(QRegularExpression("^(Aviso: [^\n]*\n)+"));
        QCOMPARE(r.errores, esperado + "No se ha escrito nada; con --perder se escribe de todos "
                                       "modos, o guárdelo como .zulx.\n");
        QCOMPARE(r.codigo, 4);
        QCOMPARE(Archivos(dir), QStringList{"t.zulx"});
        r = Cli({"convertir", trabajo, zul, "--perder"});
        QCOMPARE(r.codigo, 0);
        r.errores.remove(QRegularExpression("^(Aviso: [^\n]*\n)+"));
        QCOMPARE(r.errores, esperado + "Trabajo convertido en " + zul + "\n");
        QCOMPARE(Archivos(dir), (QStringList{"t.zul", "t.zulx"}));
        QCOMPARE(Bytes(trabajo), datos);
    }

    // The ".zul" of the example, as convertir --perder writes it, is the
    // fixture the reading commands compare with.
    void convertirEjemplo() {
        QTemporaryDir dir;
        const Resultado r =
            Cli({"convertir", Fixture("zulx/ejemplo.zulx"), dir.filePath("e.zul"), "--perder"});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(Bytes(dir.filePath("e.zul")), Bytes(Fixture("zulx/ejemplo.zul")));
    }

    // Never over the job itself (also through a link), and never a job not read.
    void convertirSobreSiMismo_data() {
        QTest::addColumn<QString>("salida"); // in the job's folder
        QTest::newRow("el mismo") << "t.zulx";
        QTest::newRow("por un enlace") << "enlace.zul";
    }
    void convertirSobreSiMismo() {
        QFETCH(QString, salida);
        QTemporaryDir dir;
        const QString trabajo = dir.filePath("t.zulx");
        QVERIFY(QFile::copy(Fixture("zulx/ejemplo.zulx"), trabajo));
        QVERIFY(QFile::link(trabajo, dir.filePath("enlace.zul")));
        const QStringList antes = Archivos(dir);
        const Resultado r = Cli({"convertir", trabajo, dir.filePath(salida), "--perder"});
        QCOMPARE(r.codigo, 2);
        QCOMPARE(r.errores, "El trabajo convertido no puede escribirse sobre el propio trabajo (" +
                                trabajo + ").\n");
        QCOMPARE(Archivos(dir), antes);
        QCOMPARE(Bytes(trabajo), Bytes(Fixture("zulx/ejemplo.zulx")));
    }

    // continuar on a ".zulx" writes a ".zulx" that keeps what the model does
    // not hold, and moves the numbering as on the ".zul" of the same job.
    void continuarZulx() {
        QTemporaryDir dir;
        const QString zulx = dir.filePath("t.zulx");
        const QString zul = dir.filePath("t.zul");
        QVERIFY(Poner(zulx, EjemploContinuable()));
        QCOMPARE(Cli({"convertir", zulx, zul, "--perder"}).codigo, 0);
        const Resultado x = Cli({"continuar", zulx});
        QCOMPARE(x.codigo, 0);
        QCOMPARE(x.errores, "Numeración continuada en " + zulx + "\n");
        const Resultado z = Cli({"continuar", zul});
        QCOMPARE(z.codigo, 0);
        // The same rows; the ".zul" has no free slot, so its second box is Nº 2.
        QCOMPARE(x.salida, "1\t1\t500\t1000\t1499\n3\t1\t999\t1000\t1998\n");
        QCOMPARE(z.salida, "1\t1\t500\t1000\t1499\n2\t1\t999\t1000\t1998\n");
        const QByteArray escrito = Bytes(zulx);
        QVERIFY(escrito.contains("\"cliente\": \"Imprenta Sur\""));
        QVERIFY(escrito.contains("\"nota\": \"caja del talón\""));
        QVERIFY(escrito.contains("\"ColorFondo\": 16711680"));
        QVERIFY(escrito.contains("\"Fin\": 1499,"));
        // Less what a ".zul" cannot hold, it is the ".zul" continued (compared
        // as read again: a ".zul" block's index line is the slot it came from).
        QCOMPARE(Cli({"convertir", zulx, dir.filePath("c.zul"), "--perder"}).codigo, 0);
        QCOMPARE(Cli({"convertir", dir.filePath("c.zul"), dir.filePath("c.zulx")}).codigo, 0);
        QCOMPARE(Cli({"convertir", zul, dir.filePath("z.zulx")}).codigo, 0);
        QCOMPARE(Bytes(dir.filePath("c.zulx")), Bytes(dir.filePath("z.zulx")));
    }

    // continuar writes in the format of the name it writes to; into a ".zul"
    // it loses nothing unsaid.
    void continuarZulxEnZul() {
        QTemporaryDir dir;
        const QString zulx = dir.filePath("t.zulx");
        QVERIFY(Poner(zulx, EjemploContinuable()));
        const QString otro = dir.filePath("otro.zul");
        Resultado r = Cli({"continuar", zulx, "--salida", otro});
        QCOMPARE(r.codigo, 4);
        QVERIFY2(r.errores.startsWith("El formato .zul no guarda: lo que el trabajo guarda en "
                                      "«extra».\n"),
                 qPrintable(r.errores));
        QVERIFY(r.salida.isEmpty());
        QCOMPARE(Archivos(dir), QStringList{"t.zulx"});
        r = Cli({"continuar", zulx, "--salida", otro, "--perder"});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(Bytes(zulx), EjemploContinuable());
        QCOMPARE(Cli({"textos", otro, "--hasta", "1"}).salida,
                 "1\tNº 001000 «A»\tTalón \"B\" 1000\n");
    }

    // The run log knows a ".zulx" job by its file as it knows a ".zul":
    // historial --trabajo lists its runs and imprimir --continuar finds them.
    // --numeros names numbers the run does not hold, up to the ends of 64
    // bits: refused at once (a range up to the largest once ate the
    // machine's memory), nothing written; a reprint prints only its numbers.
    void numerosFueraDeLaTirada_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("numeros");
        QTest::addColumn<QString>("error");
        const QString lista = QStringLiteral("--numeros necesita números o tramos como 1234-1240 "
                                             "o 7,10-12 (hasta 100.000 números).\n");
        const QString diez =
            QStringLiteral("La tirada lleva los números del 1 al 10: %1 no está en ella.\n");
        QTest::newRow("el mayor de 64 bits")
            << "serie_coma.zul"
            << "9223372036854775807" << diez.arg("9223372036854775807");
        QTest::newRow("cien mil hasta el mayor")
            << "serie_coma.zul"
            << "9223372036854675808-9223372036854775807"
            << diez.arg("9223372036854675808-9223372036854775807");
        QTest::newRow("de cero al mayor") << "serie_coma.zul"
                                          << "0-9223372036854775807" << lista;
        QTest::newRow("pasado el mayor") << "serie_coma.zul"
                                         << "9223372036854775808" << lista;
        QTest::newRow("pasado el último de 32 bits")
            << "serie_terminada.zul"
            << "2147483648"
            << "La tirada lleva los números del -2147483647 al 2147483647: 2147483648 no está en "
               "ella.\n";
    }
    void numerosFueraDeLaTirada() {
        QFETCH(QString, archivo);
        QFETCH(QString, numeros);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("r.pdf");
        const Resultado r = Cli({"pdf", Fixture(archivo), pdf, "--numeros", numeros});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.errores, error);
        QVERIFY(!QFile::exists(pdf));
    }

    void reimprimeSoloSusNumeros() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("r.pdf");
        const Resultado r = Cli({"pdf", Fixture("serie_coma.zul"), pdf, "--numeros", "5"});
        QCOMPARE(r.codigo, 0);
        // Sheet 2 carries 4, 5 and 6: only 5 prints.
        const auto paginas = externos::Palabras(pdf);
        QCOMPARE(paginas.size(), 1);
        QStringList palabras;
        for (const externos::Palabra& p : paginas[0])
            palabras.append(p.texto);
        QCOMPARE(palabras, (QStringList{"Nº", "5"}));
    }

    // A second run of a job is refused while another program's run holds
    // it (here the test's own lock), naming that program; nothing prints.
    void segundaTiradaRechazada() {
        QTemporaryDir dir;
        const QString trabajo = dir.filePath("rifa.zul");
        QVERIFY(QFile::copy(Fixture("serie_coma.zul"), trabajo));
        QLockFile otra(CandadoTirada::RutaCandado(trabajo));
        QVERIFY(otra.tryLock(0));
        Resultado r = Cli({"imprimir", trabajo, "--impresora", "NoHayTal"});
        QCOMPARE(r.codigo, 1);
        QVERIFY2(r.errores.startsWith(QStringLiteral("El trabajo %1 ya se está imprimiendo en otra "
                                                     "tirada (test_cli, proceso %2 en ")
                                          .arg(trabajo)
                                          .arg(QCoreApplication::applicationPid())),
                 qPrintable(r.errores));
        QVERIFY(!r.errores.contains("Imprimiendo en"));
        otra.unlock();
        r = Cli({"imprimir", trabajo, "--impresora", "NoHayTal"});
        QVERIFY2(!r.errores.contains("ya se está imprimiendo"), qPrintable(r.errores));
        QVERIFY(!QFile::exists(CandadoTirada::RutaCandado(trabajo)));
    }

    void tiradasDeZulx() {
        QTemporaryDir dir;
        const QString zulx = dir.filePath("t.zulx");
        QVERIFY(QFile::copy(Fixture("zulx/ejemplo.zulx"), zulx));
        QCOMPARE(Cli({"pdf", zulx, dir.filePath("s.pdf"), "--hasta", "2"}).codigo, 0);
        Resultado r = Cli({"historial", "--trabajo", zulx});
        QCOMPARE(r.codigo, 0);
        QCOMPARE(r.salida.count(u'\n'), 2);
        QVERIFY2(r.salida.contains("\t" + zulx + "\tPDF " + dir.filePath("s.pdf") + "\t1 a 2\t"),
                 qPrintable(r.salida));
        r = Cli({"imprimir", zulx, "--continuar"});
        QCOMPARE(r.codigo, 1);
        QCOMPARE(r.errores, "La última tirada de este trabajo fue una exportación a PDF, que se "
                            "escribe entera o no se escribe: no se continúa.\n");
    }
};

QTEST_GUILESS_MAIN(PruebaCli)
#include "test_cli.moc"
