// The ".zulx" reader and writer: round trips through the ".zul" and through
// itself, the strict reader's refusals, what a newer version leaves behind,
// and the size bound.
#include "core/fallas/Fallas.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/FormatoTrabajo.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/TablaPapeles.h"
#include "fakes/Guiones.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using R = LecturaTrabajo::Resultado;

// Joins the fixtures folder fixed at build time with `nombre`; an empty name yields the folder
// itself with a trailing slash, which is how legadoIdaYVuelta_data lists the top folder.
QString Fixture(const QString& nombre) {
    return QStringLiteral(VELQUIRA_FIXTURES_DIR) + u'/' + nombre;
}

// A file that cannot be opened reads as empty bytes rather than failing here, so a missing fixture
// surfaces as a wrong comparison in the test that uses it.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte went out; a short write counts as a failure.
bool Escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

// The model a read hands to the open job.
Estado Modelo(const LecturaTrabajo& l) {
    // Carries over only the sheet, the boxes and the text-encoding flag; every other field of
    // Estado stays default, so later comparisons see only what a read sets.
    Estado e;
    e.Trabajo = l.hoja;
    e.Cuadros = l.cuadros;
    e.TextosUtf8 = l.utf8;
    return e;
}

// A damaged file is read as far as it goes: a failure that may be skipped is.
LecturaTrabajo LeerZul(const QString& ruta) {
    MensajesGuion m;
    // Every question the failure policy asks is answered Omitir, up to a thousand of them, so a
    // damaged ".zul" is read as far as it goes instead of stopping at the first prompt.
    m.respuestas = QList<Respuesta>(1000, Respuesta::Omitir);
    PoliticaFallas politica(m, {});
    AjustesMemoria vacios;
    ::Trabajo previo;
    // The ".zul" reader is given a previous job set by FijarCarta, plus the box defaults of
    // preferences built on empty settings.
    FijarCarta(previo);
    return LeerArchivoTrabajo(ruta, previo, Preferencias(vacios).defectosCuadro(), politica);
}

// The ".zul" writer takes a locale; fixing it makes the bytes compared in legadoIdaYVuelta the
// same on every machine.
const QLocale kEspanol(QLocale::Spanish, QLocale::Spain);

// Builds a box in use with one hundred numbers counting up by one from `inicio`: Vivo(1, ...) runs
// 1 to 100, like the first box of kBase.
Cuadro Vivo(double inicio, const QString& izq) {
    Cuadro c;
    c.EnUso = true;
    c.Cifras = 5;
    c.Inicio = inicio;
    c.Fin = inicio + 99;
    c.Salto = 1;
    c.TextoIzq = izq;
    c.TextoDer = QStringLiteral(" ");
    c.FontName = QStringLiteral("Tahoma");
    c.FontSize = 10;
    return c;
}

// A job of this program's writer, as a text the table below changes.
const char* const kBase = R"({
  "formato": "ZUL Velquira",
  "version": 1,
  "textosZul": "windows-1252",
  "hoja": {
    "HAlto": 15842,
    "HAncho": 12242,
    "Zoom": 0.5,
    "AltoCuadro": 310,
    "AnchoCuadro": 500,
    "TamTip": 10
  },
  "cuadros": [
    {
      "EnUso": true,
      "Cifras": 5,
      "Inicio": 1,
      "Fin": 100,
      "Salto": 1,
      "TextoIzq": "N. ",
      "TextoDer": " ",
      "LineasGuia": true,
      "FontName": "Tahoma",
      "FontSize": 10,
      "FontBold": false,
      "FontItalic": false,
      "FontUnderline": false,
      "FontStrikethru": false,
      "PosY": 0,
      "PosX": 0,
      "Color": 0,
      "Bloqueado": false,
      "Rotacion": 0,
      "ColorFondo": 0
    },
    {
      "EnUso": false,
      "Bloqueado": false,
      "ColorFondo": 16711680
    }
  ]
}
)";

// kBase with `viejo` replaced by `nuevo` (which must occur).
QByteArray Cambiada(const char* viejo, const QByteArray& nuevo) {
    // Only the first occurrence is replaced, so each table row must pick text that first appears
    // where it means to change it.
    QByteArray t(kBase);
    const qsizetype i = t.indexOf(viejo);
    // Catches, in debug builds, a table row whose text no longer occurs in kBase after kBase is
    // edited.
    Q_ASSERT(i >= 0);
    return t.replace(i, qstrlen(viejo), nuevo);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table that its
// namesake then runs once per row.
class PruebaZulx : public QObject {
    Q_OBJECT
private slots:
    void baseSeLee();
    void legadoIdaYVuelta_data();
    void legadoIdaYVuelta();
    void ejemploAbiertoYGuardado();
    void modeloIdaYVuelta();
    void realesExactos();
    void danados_data();
    void danados();
    void anidamiento();
    void versionNueva();
    void contenidoCambiado();
    void tipoDeContenido_data();
    void tipoDeContenido();
    void limiteDeTamano();
    void archivos();
    void noGuardable();
    void cualquieraPorSuContenido_data();
    void cualquieraPorSuContenido();
};

// The table of damaged files changes this text: it must read as it is.
void PruebaZulx::baseSeLee() {
    // kBase must read with no error and write back byte for byte from its own restos, so each row
    // in danados_data fails only because of its own change.
    const LecturaZulx l = LeerZulx(kBase);
    QCOMPARE(l.error, QString());
    QCOMPARE(l.lectura.resultado, R::Leido);
    QCOMPARE(SerializarZulx(Modelo(l.lectura), l.restos), QByteArray(kBase));
}

// One row for each ".zul" file in the fixtures folder and in its "danados" subfolder, named by the
// file name.
void PruebaZulx::legadoIdaYVuelta_data() {
    QTest::addColumn<QString>("ruta");
    for (const QString& carpeta : {Fixture({}), Fixture(QStringLiteral("danados"))})
        for (const QFileInfo& f :
             QDir(carpeta).entryInfoList({QStringLiteral("*.zul")}, QDir::Files))
            QTest::newRow(qPrintable(f.fileName())) << f.filePath();
}

// Every job the ".zul" reader takes comes back from a ".zulx" the same: the
// ".zul" written from it has the same bytes, and so has the ".zulx".
void PruebaZulx::legadoIdaYVuelta() {
    QFETCH(QString, ruta);
    const LecturaTrabajo legado = LeerZul(ruta);
    // Files the ".zul" reader refuses are skipped, not failed: this test is about the ".zulx"
    // round trip, not the ".zul" reader.
    if (legado.resultado != R::Leido)
        QSKIP("the .zul reader does not take this file");
    const Estado antes = Modelo(legado);
    const QByteArray zul = SerializarTrabajo(antes, kEspanol);
    // Written with no restos, as a fresh save would be.
    const QByteArray zulx = SerializarZulx(antes);

    const LecturaZulx l = LeerZulx(zulx);
    QCOMPARE(l.error, QString());
    QCOMPARE(l.lectura.resultado, R::Leido);
    // Nothing was read only in part.
    QVERIFY(l.lectura.incompletos.isEmpty());
    const Estado despues = Modelo(l.lectura);
    QCOMPARE(despues.Trabajo, antes.Trabajo);
    QCOMPARE(despues.Cuadros.size(), antes.Cuadros.size());
    // Free slots are compared only by EnUso: a free slot in a ".zulx" holds just EnUso, Bloqueado
    // and ColorFondo (see kBase and the row "de mas en libre"), so its other fields need not
    // survive.
    for (size_t i = 0; i < antes.Cuadros.size(); ++i) {
        QCOMPARE(despues.Cuadros[i].EnUso, antes.Cuadros[i].EnUso);
        if (antes.Cuadros[i].EnUso)
            QVERIFY2(despues.Cuadros[i] == antes.Cuadros[i], qPrintable(QString::number(i)));
    }
    // Both writers must give back their first bytes, the ".zul" from the re-read model and the
    // ".zulx" from model plus restos.
    QCOMPARE(SerializarTrabajo(despues, kEspanol), zul);
    QCOMPARE(SerializarZulx(despues, l.restos), zulx);
}

// A file as the format's page shows it: what it holds, and the same bytes
// after an open and a save, its "extra" objects included.
void PruebaZulx::ejemploAbiertoYGuardado() {
    // The fixture's values below are checked field by field before the byte comparison, so a wrong
    // read and a wrong write are told apart.
    const QByteArray datos = Leer(Fixture(QStringLiteral("zulx/ejemplo.zulx")));
    const LecturaZulx l = LeerZulx(datos);
    QCOMPARE(l.error, QString());
    QCOMPARE(l.aviso, QString());
    const LecturaTrabajo& t = l.lectura;
    QCOMPARE(t.hoja.HName, QStringLiteral("Carta"));
    QCOMPARE(t.hoja.HOrienta, true);
    QCOMPARE(t.hoja.Zoom, 0.75f);
    QCOMPARE(t.cuadros.size(), size_t(3));
    QCOMPARE(t.cuadros[0].TextoIzq, QStringLiteral("Nº "));
    QCOMPARE(t.cuadros[0].FontSize, 12.5f);
    QCOMPARE(t.cuadros[1].EnUso, false);
    QCOMPARE(t.cuadros[1].ColorFondo, 0xFF0000);
    QCOMPARE(t.cuadros[2].TextoIzq, QStringLiteral("Talón \"B\" "));
    QCOMPARE(t.cuadros[2].Salto, qint16(-2));
    QCOMPARE(t.cuadros[2].Rotacion, qint16(90));
    QCOMPARE(t.cuadros[2].Bloqueado, true);
    // Extra objects are kept as raw bytes, indentation included, so they are written back exactly
    // as found.
    QCOMPARE(l.restos.trabajo.extra, QByteArray("{\n    \"cliente\": \"Imprenta Sur\"\n  }"));
    QCOMPARE(l.restos.cuadros.size(), size_t(3));
    // The first box had nothing the model lacks a place for.
    QVERIFY(l.restos.cuadros[0].vacio());
    QCOMPARE(SerializarZulx(Modelo(t), l.restos), datos);
    // Without what the model has no place for, only the extras go.
    QVERIFY(!SerializarZulx(Modelo(t)).contains("extra"));
}

// Texts as the operator typed them, every slot in its place, every number
// exact: written, read and written again, the job and the bytes stay.
void PruebaZulx::modeloIdaYVuelta() {
    // Values at the edges of each range: HAlto 1 is the least a sheet side may be and HAncho
    // kMaxLadoHoja the most (1 to 283,500 in the danados table); AltoCuadro and TamTip go
    // negative, TamTip to the qint16 minimum.
    Estado e;
    e.Trabajo.HAlto = 1;
    e.Trabajo.HAncho = kMaxLadoHoja;
    e.Trabajo.Zoom = 0.33f;
    e.Trabajo.AltoCuadro = -5;
    e.Trabajo.TamTip = -32768;
    // IdentificarPapel runs on the sheet before the write, so the compared Trabajo already holds
    // whatever it sets.
    IdentificarPapel(e.Trabajo);
    e.TextosUtf8 = true;
    // Texts that test JSON escaping: quotes, backslashes and a slash; CR, LF, tab and control
    // characters including DEL; characters outside the BMP; and U+2028.
    e.Cuadros = {Vivo(1, QStringLiteral("\"comillas\" \\barra\\ /")), Cuadro{},
                 Vivo(-kMaxNumeroSerie, QStringLiteral("línea\r\notra\ttab \x01\x1f\x7f")),
                 Vivo(1.5, QStringLiteral("€ 中文 🎟 \u2028")), Cuadro{}};
    e.Cuadros[1].Bloqueado = true;
    e.Cuadros[1].ColorFondo = 0x808000;
    e.Cuadros[4].ColorFondo = -1;
    // Exactly kMaxLinea characters; the row "texto largo" shows that one more is refused.
    e.Cuadros[0].TextoDer = QString(kMaxLinea, u'é');
    e.Cuadros[0].FontName.clear();
    e.Cuadros[0].Fin = kMaxNumeroSerie;
    // An embedded NUL must survive as a character of the text.
    e.Cuadros[2].TextoIzq.append(QChar(0));
    e.Cuadros[2].FontSize = kMaxTamLetra;
    e.Cuadros[2].Color = std::numeric_limits<qint32>::min();
    e.Cuadros[2].PosX = std::numeric_limits<qint32>::max();
    // A tiny float that is still above zero, so it passes the FontSize check "más de 0", whereas
    // 1e-50 becomes zero as a float and is refused.
    e.Cuadros[3].FontSize = 1e-30f;
    e.Cuadros[3].Fin = 1e-300;
    e.Cuadros[3].Cifras = -1;
    e.Cuadros[3].Rotacion = 270;
    e.Cuadros[3].Seleccionado = true; // view state: not kept

    const QByteArray zulx = SerializarZulx(e);
    // An empty message means the writer's check takes this job as it is.
    QCOMPARE(ZulxNoGuardable(e, zulx), QString());
    const LecturaZulx l = LeerZulx(zulx);
    QCOMPARE(l.error, QString());
    const Estado d = Modelo(l.lectura);
    QCOMPARE(d.Trabajo, e.Trabajo);
    QCOMPARE(d.TextosUtf8, true);
    QCOMPARE(d.Cuadros.size(), e.Cuadros.size());
    // The expected box drops the selection before comparing, since the read never brings it back.
    e.Cuadros[3].Seleccionado = false;
    // Whole boxes are compared only for the slots in use; slots 1 and 4 are free and are checked
    // below only for what a free slot keeps.
    for (int i : {0, 2, 3})
        QVERIFY2(d.Cuadros[i] == e.Cuadros[i], qPrintable(QString::number(i)));
    // A free slot keeps what a box later made in it takes from it.
    QCOMPARE(d.Cuadros[1].EnUso, false);
    QCOMPARE(d.Cuadros[1].Bloqueado, true);
    QCOMPARE(d.Cuadros[1].ColorFondo, 0x808000);
    QCOMPARE(d.Cuadros[4].ColorFondo, -1);
    // Model plus restos writes the very bytes that were read.
    QCOMPARE(SerializarZulx(d, l.restos), zulx);
}

// The shortest form of a float or a double reads back as the same value.
void PruebaZulx::realesExactos() {
    // A fixed seed makes a failing run repeat with the same numbers.
    QRandomGenerator azar(20261213);
    Estado e;
    e.Cuadros.clear();
    for (int i = 0; i < 3000; ++i) {
        Cuadro c = Vivo(0, QStringLiteral("x"));
        // A value below kMaxTamLetra − 1 plus 0.001, so never zero and always under the bound.
        c.FontSize = static_cast<float>(azar.bounded(kMaxTamLetra - 1)) + 1e-3f;
        // Spread evenly over (−kMaxNumeroSerie, kMaxNumeroSerie), the range the reader allows for
        // Inicio.
        c.Inicio = (azar.generateDouble() - 0.5) * 2 * kMaxNumeroSerie;
        // Scaling by 10 to the power of −k, with k from 0 to 11, spreads the exponents so short
        // decimal forms of very small doubles are exercised too.
        c.Fin = azar.generateDouble() * std::pow(10.0, -azar.bounded(12));
        e.Cuadros.push_back(c);
    }
    // Sides of 1000 lie within the 1 to 283,500 bound, so the sheet does not make the read fail.
    e.Trabajo.HAlto = e.Trabajo.HAncho = 1000;
    // A zoom drawn between the allowed minimum and maximum, as a float.
    e.Trabajo.Zoom = static_cast<float>(kMinZoom + azar.generateDouble() * (kMaxZoom - kMinZoom));
    const LecturaZulx l = LeerZulx(SerializarZulx(e));
    QCOMPARE(l.error, QString());
    QCOMPARE(l.lectura.hoja.Zoom, e.Trabajo.Zoom);
    for (size_t i = 0; i < e.Cuadros.size(); ++i) {
        QCOMPARE(l.lectura.cuadros[i].FontSize, e.Cuadros[i].FontSize);
        QCOMPARE(l.lectura.cuadros[i].Inicio, e.Cuadros[i].Inicio);
        QCOMPARE(l.lectura.cuadros[i].Fin, e.Cuadros[i].Fin);
    }
}

void PruebaZulx::danados_data() {
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<LecturaTrabajo::Resultado>("resultado");
    QTest::addColumn<QString>("error");
    // Rows default to Abandonado; only the rows that are not a job at all pass NoEsTrabajo.
    const auto fila = [](const char* nombre, const QByteArray& datos, const QString& error,
                         R resultado = R::Abandonado) {
        QTest::newRow(nombre) << datos << resultado << error;
    };
    const QByteArray base(kBase);

    fila("cortado", base.left(base.indexOf("\"cuadros\"")),
         "El archivo está dañado (línea 13, columna 3): falta una llave de cierre «}» o una coma.");
    fila("coma de más", Cambiada("\"TamTip\": 10", "\"TamTip\": 10,"),
         "El archivo está dañado (línea 12, columna 4): hay un valor no válido.");
    fila("datos tras el final", base + "{}",
         "El archivo está dañado (línea 43, columna 1): hay datos de más tras el final.");
    // A lone UTF-8 lead byte with no continuation byte after it.
    fila("utf-8 roto", Cambiada("N. ", "N\xC3 "),
         "El archivo está dañado (línea 20, columna 21): hay un texto que no es UTF-8 válido.");
    // The mark must match exactly; a missing mark, JSON of another kind, an array or no bytes at
    // all each mean "not a job" rather than "damaged".
    fila("otra marca", Cambiada("ZUL Velquira", "ZUL Velquira 2"),
         "El archivo no es un trabajo de Velquira.", R::NoEsTrabajo);
    fila("sin marca", Cambiada("\"formato\"", "\"forma\""),
         "El archivo no es un trabajo de Velquira.", R::NoEsTrabajo);
    fila("json de otro", "{\"nombre\": \"x\"}", "El archivo no es un trabajo de Velquira.",
         R::NoEsTrabajo);
    fila("lista", "[1, 2]", "El archivo no es un trabajo de Velquira.", R::NoEsTrabajo);
    fila("vacio", "", "El archivo no es un trabajo de Velquira.", R::NoEsTrabajo);
    // Ranges in the messages are written with Spanish grouping and decimal signs: version runs
    // from 1 to 2,147,483,647.
    fila("version cero", Cambiada("\"version\": 1", "\"version\": 0"),
         "version: 0 está fuera de límites (de 1 a 2.147.483.647).");
    fila("version texto", Cambiada("\"version\": 1", "\"version\": \"1\""),
         "version: debe ser un número.");
    // An optional "fondo" key must be a path of 1 to 4,096 characters; both a number and an empty
    // text are refused with the same message.
    fila("fondo no es texto", Cambiada("\"textosZul\"", "\"fondo\": 5,\n  \"textosZul\""),
         "fondo: debe ser la ruta de una imagen, de 1 a 4.096 caracteres.");
    fila("fondo vacío", Cambiada("\"textosZul\"", "\"fondo\": \"\",\n  \"textosZul\""),
         "fondo: debe ser la ruta de una imagen, de 1 a 4.096 caracteres.");
    fila("version partida", Cambiada("\"version\": 1", "\"version\": 1.5"),
         "version: debe ser un número entero (es 1.5).");
    fila("textos", Cambiada("windows-1252", "latin1"),
         "textosZul: debe ser «utf-8» o «windows-1252».");
    // Keys are matched case by case, and a missing hoja is reported ahead of the unknown key
    // "Hoja".
    fila("sin hoja", Cambiada("\"hoja\"", "\"Hoja\""), "hoja: falta este dato.");
    // The original object is kept under the key "x", so the text still parses and only hoja's type
    // is at fault.
    fila("hoja lista", Cambiada("\"hoja\": {", "\"hoja\": [], \"x\": {"),
         "hoja: debe ser un objeto «{...}».");
    fila("hoja cero", Cambiada("\"HAlto\": 15842", "\"HAlto\": 0"),
         "hoja.HAlto: 0 está fuera de límites (de 1 a 283.500).");
    fila("hoja enorme", Cambiada("\"HAncho\": 12242", "\"HAncho\": 283501"),
         "hoja.HAncho: 283501 está fuera de límites (de 1 a 283.500).");
    fila("zoom", Cambiada("\"Zoom\": 0.5", "\"Zoom\": 20"),
         "hoja.Zoom: 20 está fuera de límites (de 0,05 a 10).");
    fila("tamtip", Cambiada("\"TamTip\": 10", "\"TamTip\": 32768"),
         "hoja.TamTip: 32768 está fuera de límites (de -32.768 a 32.767).");
    fila("cuadros objeto", Cambiada("\"cuadros\": [", "\"cuadros\": {}, \"y\": ["),
         "cuadros: debe ser una lista «[...]».");
    // Paths index boxes from 0 while messages number them from 1, so cuadros[0] is box Nº 1.
    fila("cuadro numero", Cambiada("\"cuadros\": [", "\"cuadros\": [7,"),
         "cuadros[0] (cuadro Nº 1): debe ser un objeto «{...}».");
    // Inicio's range is symmetric, ±2,147,483,647; PosX below also allows −2,147,483,648.
    fila("inicio fuera", Cambiada("\"Inicio\": 1", "\"Inicio\": 3000000000"),
         "cuadros[0].Inicio (cuadro Nº 1): 3000000000 está fuera de límites "
         "(de -2.147.483.647 a 2.147.483.647).");
    // The refused value is echoed in its shortest form, so -1e300 is shown as "-1e+300".
    fila("inicio enorme", Cambiada("\"Inicio\": 1", "\"Inicio\": -1e300"),
         "cuadros[0].Inicio (cuadro Nº 1): -1e+300 está fuera de límites "
         "(de -2.147.483.647 a 2.147.483.647).");
    fila("inicio nulo", Cambiada("\"Inicio\": 1", "\"Inicio\": null"),
         "cuadros[0].Inicio (cuadro Nº 1): debe ser un número.");
    fila("cifras partida", Cambiada("\"Cifras\": 5", "\"Cifras\": 5.5"),
         "cuadros[0].Cifras (cuadro Nº 1): debe ser un número entero (es 5.5).");
    fila("cifras desborda", Cambiada("\"Cifras\": 5", "\"Cifras\": 40000"),
         "cuadros[0].Cifras (cuadro Nº 1): 40000 está fuera de límites (de -32.768 a 32.767).");
    fila("posx desborda", Cambiada("\"PosX\": 0", "\"PosX\": 2147483648"),
         "cuadros[0].PosX (cuadro Nº 1): 2147483648 está fuera de límites "
         "(de -2.147.483.648 a 2.147.483.647).");
    fila("letra cero", Cambiada("\"FontSize\": 10", "\"FontSize\": 0"),
         "cuadros[0].FontSize (cuadro Nº 1): 0 está fuera de límites (más de 0 y hasta 1.638).");
    // 1e-50 is above zero as a double but is zero as a float, so it is refused like 0.
    fila("letra nula en float", Cambiada("\"FontSize\": 10", "\"FontSize\": 1e-50"),
         "cuadros[0].FontSize (cuadro Nº 1): 1e-50 está fuera de límites (más de 0 y hasta "
         "1.638).");
    fila("letra texto", Cambiada("\"FontSize\": 10", "\"FontSize\": \"10\""),
         "cuadros[0].FontSize (cuadro Nº 1): debe ser un número.");
    fila("booleano texto", Cambiada("\"FontBold\": false", "\"FontBold\": \"False\""),
         "cuadros[0].FontBold (cuadro Nº 1): debe ser true o false.");
    // A JSON number is not a boolean, not even 1.
    fila("booleano numero", Cambiada("\"EnUso\": true", "\"EnUso\": 1"),
         "cuadros[0].EnUso (cuadro Nº 1): debe ser true o false.");
    fila("texto numero", Cambiada("\"TextoIzq\": \"N. \"", "\"TextoIzq\": 5"),
         "cuadros[0].TextoIzq (cuadro Nº 1): debe ser un texto entre comillas.");
    fila("texto largo",
         Cambiada("\"TextoIzq\": \"N. \"",
                  "\"TextoIzq\": \"" + QByteArray(kMaxLinea + 1, 'x') + '"'),
         "cuadros[0].TextoIzq (cuadro Nº 1): el texto tiene más de 65.536 caracteres.");
    // A lone high surrogate escape, with no low half after it.
    fila("medio par", Cambiada("\"TextoDer\": \" \"", "\"TextoDer\": \"\\ud83c\""),
         "cuadros[0].TextoDer (cuadro Nº 1): el texto tiene caracteres no válidos.");
    // Fin is required in a box in use.
    fila("falta fin", Cambiada("\"Fin\": 100,", ""),
         "cuadros[0].Fin (cuadro Nº 1): falta este dato.");
    // A free slot may hold only its own few keys; Color is refused there.
    fila("de mas en libre",
         Cambiada("\"ColorFondo\": 16711680", "\"ColorFondo\": 16711680, \"Color\": 5"),
         "cuadros[1].Color (cuadro Nº 2): un cuadro libre no lleva este dato.");
    // ColorFondo is required even in a free slot.
    fila("libre sin fondo", Cambiada(",\n      \"ColorFondo\": 16711680", ""),
         "cuadros[1].ColorFondo (cuadro Nº 2): falta este dato.");
    // In a version 1 file, any key the format does not define is refused, at every level; a
    // near-copy of a known name counts as unknown.
    fila("desconocido", Cambiada("\"Rotacion\": 0", "\"Rotacion\": 0, \"Rotación\": 0"),
         "cuadros[0].Rotación (cuadro Nº 1): este dato no es de la versión 1 del formato.");
    fila("desconocido hoja", Cambiada("\"TamTip\": 10", "\"TamTip\": 10, \"Margen\": 1"),
         "hoja.Margen: este dato no es de la versión 1 del formato.");
    fila("desconocido arriba", Cambiada("\"version\": 1,", "\"version\": 1, \"x\": {},"),
         "x: este dato no es de la versión 1 del formato.");
    // "extra" is allowed but must be an object.
    fila("extra texto", Cambiada("\"TamTip\": 10", "\"TamTip\": 10, \"extra\": \"nota\""),
         "hoja.extra: debe ser un objeto «{...}».");
    // Repeats are caught after escapes are decoded, at the top level and inside extra objects,
    // where the path runs down into the nested list.
    fila("repetido", Cambiada("\"Inicio\": 1", "\"Inicio\": 1, \"Inicio\": 2"),
         "cuadros[0] (cuadro Nº 1): el dato «Inicio» está repetido.");
    fila("repetido escapado", Cambiada("\"Inicio\": 1", "\"Inicio\": 1, \"\\u0049nicio\": 1"),
         "cuadros[0] (cuadro Nº 1): el dato «Inicio» está repetido.");
    fila("repetido arriba", Cambiada("\"version\": 1", "\"version\": 1, \"version\": 1"),
         "El dato «version» está repetido.");
    fila("repetido en extra",
         Cambiada("\"ColorFondo\": 0\n",
                  "\"ColorFondo\": 0, \"extra\": {\"a\": [{\"b\": 1, \"b\": 1}]}\n"),
         "cuadros[0].extra.a[0] (cuadro Nº 1): el dato «b» está repetido.");
    // What RFC 8259 forbids and the JSON parser takes.
    fila("tabulador sin escapar", Cambiada("N. ", "N.\t"),
         "cuadros[0].TextoIzq (cuadro Nº 1): hay un carácter de control sin escapar en un texto.");
    // A number ending in a dot is refused with its own message.
    fila("número con punto final", Cambiada("\"Inicio\": 1", "\"Inicio\": 1."),
         "cuadros[0].Inicio (cuadro Nº 1): «1.» no es un número válido.");
    // Two megabytes of small values: refused before the parse holds them.
    fila("extra enorme",
         Cambiada("\"TamTip\": 10", "\"TamTip\": 10, \"extra\": {\"a\": [" +
                                        QByteArray("1,").repeated(1 << 20) + "1]}"),
         "hoja.extra: ocupa más de 1048576 bytes, lo más que guarda el formato.");
    // 32,767 empty objects plus the two boxes already in kBase make 32,769, over the limit.
    fila("demasiados cuadros",
         Cambiada("\"cuadros\": [", "\"cuadros\": [" + QByteArray("{},").repeated(32767)),
         "cuadros: hay más de 32.767 cuadros.");
}

// A damaged file is refused whole, naming the key and the reason; nothing of
// it comes back.
void PruebaZulx::danados() {
    // Refusal is all or nothing: after any error, the sheet, the boxes, the restos and the warning
    // are all left empty or default.
    QFETCH(QByteArray, datos);
    QFETCH(LecturaTrabajo::Resultado, resultado);
    QFETCH(QString, error);
    const LecturaZulx l = LeerZulx(datos);
    QCOMPARE(l.error, error);
    QCOMPARE(l.lectura.resultado, resultado);
    QVERIFY(l.lectura.cuadros.empty());
    QCOMPARE(l.lectura.hoja, ::Trabajo{});
    QCOMPARE(l.restos, RestosZulx{});
    QCOMPARE(l.aviso, QString());
}

// Objects and lists nested past the bound are refused before anything is
// read, as deep as the parser itself allows and deeper.
void PruebaZulx::anidamiento() {
    // Wraps the number 1 in `niveles` nested lists inside hoja.extra.a.
    const auto anidado = [](int niveles) {
        return Cambiada("\"TamTip\": 10",
                        "\"TamTip\": 10, \"extra\": {\"a\": " + QByteArray("[").repeated(niveles) +
                            "1" + QByteArray("]").repeated(niveles) + "}");
    };
    // hoja and extra take two levels under the job's: 61 lists are the most.
    QCOMPARE(LeerZulx(anidado(kMaxNivelesZulx - 3)).error, QString());
    // One list more than the most allowed: the path names the first levels and then breaks off
    // with an ellipsis.
    const LecturaZulx l = LeerZulx(anidado(kMaxNivelesZulx - 2));
    QCOMPARE(l.lectura.resultado, R::Abandonado);
    QCOMPARE(l.error, QStringLiteral("hoja.extra.a[0][0][0][0][0][0][0]…: hay más de 64 niveles "
                                     "de objetos y listas uno dentro de otro."));
    // Far past the bound, the message names no count; only its end is checked.
    const LecturaZulx hondo = LeerZulx(anidado(100000));
    QCOMPARE(hondo.lectura.resultado, R::Abandonado);
    QVERIFY2(hondo.error.endsWith(
                 QStringLiteral("hay demasiados niveles de objetos y listas uno dentro de otro.")),
             qPrintable(hondo.error));
}

// A newer version's file is read with a warning; what this version does not
// know of it is written back as it was, in its place and form.
void PruebaZulx::versionNueva() {
    // The fixture is a version this program does not know.
    const QByteArray datos = Leer(Fixture(QStringLiteral("zulx/version_nueva.zulx")));
    // A file of a newer version is read with a warning, not refused, unlike the unknown keys that
    // a version 1 file may not hold.
    const LecturaZulx l = LeerZulx(datos);
    QCOMPARE(l.error, QString());
    QCOMPARE(l.lectura.resultado, R::Leido);
    QCOMPARE(l.aviso, QStringLiteral("El archivo viene de una versión más nueva de Velquira "
                                     "(formato 6; esta versión conoce hasta el 5). Lo que esta "
                                     "versión no conoce se conserva tal cual al guardar."));
    // The restos keep the file's version so that a save writes it back.
    QCOMPARE(l.restos.version, 6);
    QCOMPARE(l.lectura.utf8, true);
    QCOMPARE(l.lectura.hoja.HName, QStringLiteral("A4"));
    QCOMPARE(l.lectura.cuadros[1].TextoDer, QStringLiteral(" 🎟"));
    QCOMPARE(l.restos.cuadros[1].desconocidos.size(), 2);
    // An unknown key is kept as its raw bytes, quotes and escapes included.
    QCOMPARE(l.restos.cuadros[1].desconocidos[1].clave, QByteArray("\"\\u00f1and\\u00fa\""));
    // An unknown value keeps its spelling, such as 1.50 and 2e2, not a re-formatted number.
    QCOMPARE(l.restos.hoja.desconocidos[0].valor,
             QByteArray("{\n      \"arriba\": 1.50, \"abajo\": 2e2\n    }"));
    QCOMPARE(SerializarZulx(Modelo(l.lectura), l.restos), datos);

    // Edited by this version, the job keeps the newer keys and its version.
    Estado e = Modelo(l.lectura);
    // Only one modeled field changes; the newer keys and the top-level "firma" with its escapes
    // must still be written back around it.
    e.Cuadros[1].Inicio = 7;
    const QByteArray guardado = SerializarZulx(e, l.restos);
    QVERIFY(guardado.contains("\"version\": 6,")); // the fixture's version
    QVERIFY(guardado.contains("\"firma\": \"ab\\u0063\\n\"\n}"));
    QCOMPARE(LeerZulx(guardado).lectura.cuadros[1].Inicio, 7.0);
}

// Each reader says what a file of the other format is, by its content.
void PruebaZulx::contenidoCambiado() {
    // A ".zulx" saved under a ".zul" name: the ".zul" reader calls it not a job, the content check
    // calls it Zulx, and the ".zulx" reader takes it whatever the name.
    QTemporaryDir dir;
    const QString comoZul = dir.filePath(QStringLiteral("renombrado.zul"));
    const QByteArray zulx = Leer(Fixture(QStringLiteral("zulx/ejemplo.zulx")));
    QVERIFY(Escribir(comoZul, zulx));
    QCOMPARE(LeerZul(comoZul).resultado, R::NoEsTrabajo);
    QCOMPARE(TipoDeContenido(Leer(comoZul)), TipoContenido::Zulx);
    QCOMPARE(LeerArchivoZulx(comoZul).lectura.resultado, R::Leido);

    const QString comoZulx = dir.filePath(QStringLiteral("renombrado.zulx"));
    // An old ".zul" under a ".zulx" name is refused by the ".zulx" reader with a message that
    // names its real format.
    QVERIFY(QFile::copy(Fixture(QStringLiteral("antiguo.zul")), comoZulx));
    const LecturaZulx l = LeerArchivoZulx(comoZulx);
    QCOMPARE(l.lectura.resultado, R::NoEsTrabajo);
    QCOMPARE(l.error, QStringLiteral("El archivo es un trabajo .zul, no un .zulx."));
    QCOMPARE(TipoDeContenido(Leer(comoZulx)), TipoContenido::Zul);
}

// A UTF-8 BOM and blanks before the first character are skipped; the ".zul" mark counts only on
// the first line, and a leading "[" or no bytes at all is Otro.
void PruebaZulx::tipoDeContenido_data() {
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<TipoContenido>("tipo");
    QTest::newRow("zul") << QByteArray("<{ZUL54-091-560202}>\r\n 310 \r\n") << TipoContenido::Zul;
    QTest::newRow("zul lf bom blancos")
        << QByteArray("\xEF\xBB\xBF  <{ZUL54-091-560202}> \n") << TipoContenido::Zul;
    QTest::newRow("zul solo marca") << QByteArray("<{ZUL54-091-560202}>") << TipoContenido::Zul;
    QTest::newRow("zulx") << QByteArray(kBase) << TipoContenido::Zulx;
    QTest::newRow("zulx bom blancos") << QByteArray("\xEF\xBB\xBF\r\n\t {") << TipoContenido::Zulx;
    QTest::newRow("lista") << QByteArray(" [{}]") << TipoContenido::Otro;
    QTest::newRow("texto") << QByteArray("Nº 1") << TipoContenido::Otro;
    QTest::newRow("marca en la segunda")
        << QByteArray("\r\n<{ZUL54-091-560202}>\r\n") << TipoContenido::Otro;
    QTest::newRow("vacio") << QByteArray() << TipoContenido::Otro;
}

void PruebaZulx::tipoDeContenido() {
    QFETCH(QByteArray, datos);
    QFETCH(TipoContenido, tipo);
    QCOMPARE(TipoDeContenido(datos), tipo);
}

// Past 128 MB a file is refused before it is parsed, and from disk before
// it is read (the file here is sparse: nothing of it is in memory).
void PruebaZulx::limiteDeTamano() {
    // One byte over the bound, starting with "{" so it would otherwise look like a ".zulx"; it is
    // refused for size before any parse.
    QByteArray grande(kMaxArchivoZulx + 1, ' ');
    grande[0] = '{';
    const LecturaZulx l = LeerZulx(grande);
    QCOMPARE(l.lectura.resultado, R::Abandonado);
    QCOMPARE(l.error, QStringLiteral("El archivo es demasiado grande para ser un trabajo de "
                                     "Velquira (más de 128 MB)."));
    // Frees the 128 MB buffer before the disk part of the test.
    grande.clear();

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("grande.zulx")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(kBase) > 0);
    // Grows the file to 200 MB past the written text, leaving a sparse file, so the reader must
    // refuse it by its size on disk.
    QVERIFY(f.resize(200LL * 1024 * 1024));
    f.close();
    const LecturaZulx archivo = LeerArchivoZulx(f.fileName());
    QCOMPARE(archivo.lectura.resultado, R::Abandonado);
    QCOMPARE(archivo.error, l.error);

    // Just below the bound is still a job.
    QByteArray justo(kBase);
    // Pads with spaces, which are JSON whitespace, to exactly kMaxArchivoZulx bytes; the job is
    // still read.
    justo.append(QByteArray(kMaxArchivoZulx - justo.size(), ' '));
    QCOMPARE(LeerZulx(justo).lectura.resultado, R::Leido);
}

void PruebaZulx::archivos() {
    QTemporaryDir dir;
    // A missing file is abandoned, with a message naming the path.
    const LecturaZulx falta = LeerArchivoZulx(dir.filePath(QStringLiteral("no.zulx")));
    QCOMPARE(falta.lectura.resultado, R::Abandonado);
    QVERIFY2(falta.error.startsWith(QStringLiteral("No se encuentra el archivo ")),
             qPrintable(falta.error));
    // A folder is not a job.
    QCOMPARE(LeerArchivoZulx(dir.path()).lectura.resultado, R::NoEsTrabajo);
    const QString ruta = dir.filePath(QStringLiteral("t.zulx"));
    QVERIFY(Escribir(ruta, kBase));
    // Reading from disk gives the same boxes as reading the same bytes in memory.
    QCOMPARE(LeerArchivoZulx(ruta).lectura.cuadros, LeerZulx(kBase).lectura.cuadros);
}

// The writer's check refuses what the reader would refuse.
void PruebaZulx::noGuardable() {
    Estado e;
    FijarCarta(e.Trabajo);
    e.Cuadros = {Vivo(1, QStringLiteral("x"))};
    QCOMPARE(ZulxNoGuardable(e, SerializarZulx(e)), QString());
    // Zoom 11 is over the maximum of 10; the writer's message gives the range in percent, and the
    // reader refuses the same file.
    e.Trabajo.Zoom = 11;
    QCOMPARE(ZulxNoGuardable(e, SerializarZulx(e)),
             QStringLiteral("El zoom está fuera de límites (de 5 % a 1.000 %)."));
    QCOMPARE(LeerZulx(SerializarZulx(e)).lectura.resultado, R::Abandonado);
    e.Trabajo.Zoom = 1;
    e.Cuadros[0].FontSize = 0;
    QCOMPARE(ZulxNoGuardable(e, SerializarZulx(e)),
             QStringLiteral("El cuadro Nº 1 tiene un tamaño de letra fuera de límites."));
    e.Cuadros[0].FontSize = 10;
    // A NaN Inicio cannot be saved; whatever the writer puts in its place, the reader reports it
    // as not a number.
    e.Cuadros[0].Inicio = std::nan("");
    QVERIFY(!ZulxNoGuardable(e, SerializarZulx(e)).isEmpty());
    QCOMPARE(LeerZulx(SerializarZulx(e)).error,
             QStringLiteral("cuadros[0].Inicio (cuadro Nº 1): debe ser un número."));
    e.Cuadros[0].Inicio = 1;
    // The size check looks at the bytes it is given, so too many bytes are refused even for a
    // valid job.
    QCOMPARE(ZulxNoGuardable(e, QByteArray(kMaxArchivoZulx + 1, ' ')),
             QStringLiteral("El archivo pasaría de 128 MB."));
}

// Generates a main without a GUI; it needs only the class declared above, so the slots defined
// further down still run.
QTEST_GUILESS_MAIN(PruebaZulx)
// A job file is read by what it holds, and a name that says the other
// format is told, not obeyed.
void PruebaZulx::cualquieraPorSuContenido_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("zulx");
    QTest::addColumn<QString>("aviso");
    // Rows whose name matches the content give no warning; a mismatched name gives a warning and
    // the content chooses the format, and the extension is matched without regard to case.
    QTest::newRow(".zul") << "serie_coma.zul"
                          << "a.zul" << false << "";
    QTest::newRow(".zulx") << "zulx/ejemplo.zulx"
                           << "a.zulx" << true << "";
    QTest::newRow(".zulx llamado .zul")
        << "zulx/ejemplo.zulx"
        << "b.zul" << true
        << "b.zul es un trabajo de ZUL Velquira (.zulx) aunque su nombre no termina en .zulx: "
           "se abre como tal.";
    QTest::newRow(".zul llamado .ZULX")
        << "serie_coma.zul"
        << "c.ZULX" << false
        << "c.ZULX es un trabajo .zul aunque su nombre termina en .zulx: se abre como .zul.";
}

void PruebaZulx::cualquieraPorSuContenido() {
    QFETCH(QString, fixture);
    QFETCH(QString, nombre);
    QFETCH(bool, zulx);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(nombre);
    QVERIFY(QFile::copy(Fixture(fixture), ruta));
    // A policy with no scripted answers: each of these fixtures is expected to read with no
    // failures.
    MensajesGuion m;
    PoliticaFallas politica(m, {});
    AjustesMemoria vacios;
    const LecturaCualquiera l =
        LeerTrabajoCualquiera(ruta, ::Trabajo{}, Preferencias(vacios).defectosCuadro(), politica);
    QCOMPARE(l.lectura.resultado, LecturaTrabajo::Resultado::Leido);
    QCOMPARE(l.formato == FormatoTrabajo::Zulx, zulx);
    // Compares against the row's "aviso" column without fetching it into a variable.
    QTEST(l.aviso, "aviso");
    QVERIFY(l.error.isEmpty());
    // Going by the name alone picks Zulx exactly when the name ends in "zulx", in any case,
    // whatever the content.
    QCOMPARE(FormatoDeNombre(ruta) == FormatoTrabajo::Zulx,
             nombre.endsWith("zulx", Qt::CaseInsensitive));
}

#include "test_zulx.moc"
