// The job model, the paper table, the job file and the job lifecycle.
#include "core/puertos/MensajesConsola.h"
#include "core/trabajo/ArchivoTrabajo.h"
#include "core/trabajo/Cp1252.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/TablaPapeles.h"
#include "core/trabajo/Valores.h"
#include "fakes/Banco.h"
#include "fakes/Mesa.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <cmath>

namespace {
// Encodes each line in Windows-1252 through CodificarCp1252 and ends it with `fin`, which is CRLF
// unless a row asks for "\n". A character the code page lacks comes out as "?", as
// cp1252IdaYVuelta shows, and the encoder's false result is not looked at here.
QByteArray Lineas(const QStringList& lineas, const char* fin = "\r\n") {
    QByteArray b;
    for (const QString& l : lineas) {
        CodificarCp1252(l, b);
        b.append(fin);
    }
    return b;
}

// The seven header lines in file order: the job mark, then the values the reader takes as
// AltoCuadro, AnchoCuadro, TamTip, HAlto, HAncho and Zoom. 15842 by 12242 twips is the Carta sheet
// FijarCarta sets. The default zoom uses the decimal comma the Spanish locale writes.
QStringList Cabecera(const QString& zoom = QStringLiteral(" 0,5 ")) {
    return {kMarcaTrabajo, " 310 ", " 500 ", " 10 ", " 15842 ", " 12242 ", zoom};
}

QStringList Bloque(int indice, const QString& inicio, const QString& fin, const QString& izq = " ",
                   const QString& der = " ", const QString& bold = "False") {
    return {"***&&&***", QStringLiteral(" %1 ").arg(indice),
            bold,        "False",
            "Arial",     " 12 ",
            "False",     "False",
            "True",      " 5 ",
            fin,         inicio,
            " 1 ",       "True",
            " 567 ",     der,
            izq,         " 1134 ",
            " 255 ",     "False",
            " 90 ",      " 32768 "};
}

// A failed open makes QVERIFY record the failure and return from this helper only. The calling
// test carries on after it.
void Escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// Gives the whole file, or an empty array when it cannot be opened. That is why the fixture tests
// check for a non-empty result first.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the job reader on bytes as if they were a file. It writes them to t.zul in a fresh
// temporary folder, the name the failure messages quote, and reads them with a fault policy bound
// to the scripted messages `m`. The previous job is Carta, so a header field the user skips keeps
// its Carta value, and boxes take the defaults of empty settings. The folder is deleted on return,
// after the read is done.
LecturaTrabajo LeerBytes(const QByteArray& datos, MensajesGuion& m) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("t.zul"));
    {
        // The inner scope closes the file before the reader opens it, so every byte is on disk by
        // then.
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(datos);
    }
    // Other tests pass a callback here that fails with "no debe terminar"; none is given here.
    PoliticaFallas politica(m, {});
    AjustesMemoria vacios;
    ::Trabajo previo;
    FijarCarta(previo);
    return LeerArchivoTrabajo(ruta, previo, Preferencias(vacios).defectosCuadro(), politica);
}
} // namespace

// Tests of the box slots in Estado, the paper table, how numbers, booleans and Windows-1252 text
// are written and read, and the job file's reader and atomic writer.
class PruebaTrabajo : public QObject {
    Q_OBJECT
private slots:
    // Spanish number forms are the default for every test here, so QLocale() writes decimal
    // commas; idaYVueltaCompleta switches it and puts it back.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // --- model ---
    void primerCuadroUsaLaRanura0YDefectos() {
        Estado e;
        AjustesMemoria vacios;
        const Cuadro d = Preferencias(vacios).defectosCuadro();
        // The first box takes slot 0 and the next one slot 1. The values checked below are what
        // defectosCuadro gives from empty settings.
        QCOMPARE(e.AgregarCuadro(d), 0);
        const Cuadro& c = e.Cuadros[0];
        QCOMPARE(c.Cifras, qint16(5));
        QCOMPARE(c.Inicio, 1.0);
        QCOMPARE(c.Fin, 1.0);
        QCOMPARE(c.Salto, qint16(1));
        QCOMPARE(c.TextoIzq, QStringLiteral(" "));
        QCOMPARE(c.TextoDer, QStringLiteral(" "));
        QCOMPARE(c.FontName, QStringLiteral("Tahoma"));
        QCOMPARE(c.FontSize, 10.0f);
        QCOMPARE(c.Color, 0);
        QVERIFY(c.LineasGuia);
        QCOMPARE(c.Rotacion, qint16(0));
        // AgregarCuadro alone marks the state modified.
        QVERIFY(e.Modificado);
        QCOMPARE(e.AgregarCuadro(d), 1);
        // limiteSuperior is the top slot index in play: 1 with slots 0 and 1 in use, and 0 after
        // LimpiarTrabajo leaves only an unused slot 0.
        QCOMPARE(e.limiteSuperior(), 1);
    }

    void defectosDesdeAjustes() {
        AjustesMemoria a;
        // Settings are text in the forms the job file uses. Keys come in any letter case, numbers
        // carry blanks or a decimal comma, and booleans are the Spanish words.
        a.escribirTexto(Aplicacion::Producto, "cifras", " 7 ");
        a.escribirTexto(Aplicacion::Producto, "FONTNAME", "Arial");
        a.escribirTexto(Aplicacion::Producto, "FontSize", "10,5");
        a.escribirTexto(Aplicacion::Producto, "VerLineas", "Falso");
        a.escribirTexto(Aplicacion::Producto, "FontBold", "Verdadero");
        a.escribirTexto(Aplicacion::Producto, "FontColor", "255");
        const Cuadro c = Preferencias(a).defectosCuadro();
        QCOMPARE(c.Cifras, qint16(7));
        QCOMPARE(c.FontName, QStringLiteral("Arial"));
        QCOMPARE(c.FontSize, 10.5f);
        QVERIFY(!c.LineasGuia);
        QVERIFY(c.FontBold);
        QCOMPARE(c.Color, 255);
    }

    // A stored font size the job file could not hold would make every new box
    // one that cannot be saved.
    void tamanoDeLetraGuardadoFueraDeLimites() {
        // 1700 falls back to the default 10 while 1638 is kept. noSeGuardaLoQueNoSePuedeLeer uses
        // 2000 as a size the file cannot take.
        AjustesMemoria a;
        a.escribirTexto(Aplicacion::Producto, "FontSize", "1700");
        QCOMPARE(Preferencias(a).defectosCuadro().FontSize, 10.0f);
        a.escribirTexto(Aplicacion::Producto, "FontSize", "1638");
        QCOMPARE(Preferencias(a).defectosCuadro().FontSize, 1638.0f);
    }

    void ranuraLibreMasBajaSeReutiliza() {
        Estado e;
        AjustesMemoria vacios;
        const Cuadro d = Preferencias(vacios).defectosCuadro();
        for (int i = 0; i < 4; ++i)
            e.AgregarCuadro(d);
        // Slot 2 is locked before it is freed, to show that freeing a slot clears its lock.
        e.Cuadros[2].Bloqueado = true;
        e.LiberarCuadro(2);
        e.LiberarCuadro(1);
        // A freed slot is reset, not left as it was: its font becomes Arial, not the Tahoma that
        // the empty settings give.
        QCOMPARE(e.Cuadros[1].FontName, QStringLiteral("Arial"));
        QVERIFY(!e.Cuadros[2].Bloqueado);
        // New boxes take the lowest free slot: 1, then 2, then 4, because 0 and 3 were never
        // freed.
        QCOMPARE(e.AgregarCuadro(d), 1);
        QCOMPARE(e.AgregarCuadro(d), 2);
        QCOMPARE(e.AgregarCuadro(d), 4);
    }

    void colorFondoSigueElCiclo() {
        Estado e;
        AjustesMemoria vacios;
        const Cuadro d = Preferencias(vacios).defectosCuadro();
        QList<qint32> colores;
        // Nine boxes run through a cycle of seven background colours, so the eighth starts again
        // at 0 and the ninth gets 0xFF0000.
        for (int i = 0; i < 9; ++i)
            colores.append(e.Cuadros[e.AgregarCuadro(d)].ColorFondo);
        QCOMPARE(colores, (QList<qint32>{0, 0xFF0000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x0000FF, 0, 0xFF0000}));
        // A colour outside the cycle: the next element takes element 0's.
        e.Cuadros[8].ColorFondo = 0x123456;
        // In the cycle, 0xFF0000 is followed by 0x008000. Once box 8 holds 0x123456 instead, the
        // box added in slot 9 gets 0.
        QCOMPARE(e.Cuadros[e.AgregarCuadro(d)].ColorFondo, 0);
    }

    // A new box goes where the sheet's menu was opened: the screen point
    // divided by the zoom, halves to even; the point is used once.
    void nuevoCuadroEnElPuntoDivididoPorZoom() {
        // The zoom is set before each press because the press's screen point is divided by it to
        // get twips.
        Mesa m;
        m.documento.fijarZoom(0.5f);
        m.editor.seleccion().PulsarHoja(Boton::Derecho, {101, 1}); // 202, 2 twips
        // NuevoCuadro places the box at the point the right press on the sheet left behind.
        m.comandos.NuevoCuadro();
        const int i = m.documento.CuadroActual();
        QCOMPARE(m.documento.Cuadros()[i].PosX, 202);
        QCOMPARE(m.documento.Cuadros()[i].PosY, 2);
        // Making a box through the commands marks the document modified.
        QVERIFY(m.documento.Modificado());
        m.documento.fijarZoom(2.0f);
        m.editor.seleccion().PulsarHoja(Boton::Derecho, {5, 7}); // 2.5 -> 2, 3.5 -> 4
        m.comandos.NuevoCuadro();
        const int j = m.documento.CuadroActual();
        QCOMPARE(m.documento.Cuadros()[j].PosX, 2);
        QCOMPARE(m.documento.Cuadros()[j].PosY, 4);
        // Without a new click the next box goes to the sheet's corner.
        m.comandos.NuevoCuadro();
        const int k = m.documento.CuadroActual();
        QCOMPARE(QPoint(m.documento.Cuadros()[k].PosX, m.documento.Cuadros()[k].PosY), QPoint());
    }

    void limpiarDejaUnaRanuraLibre() {
        Estado e;
        AjustesMemoria vacios;
        e.AgregarCuadro(Preferencias(vacios).defectosCuadro());
        e.AgregarCuadro(Preferencias(vacios).defectosCuadro());
        e.Seleccion = {0, 1};
        e.RutaTrabajo = "x.zul";
        // LimpiarTrabajo drops every box but keeps the job's path. It leaves the state modified,
        // slot 0 unused, and the selection back to slot 0 alone.
        e.LimpiarTrabajo();
        QCOMPARE(e.limiteSuperior(), 0);
        QVERIFY(!e.Cuadros[0].EnUso);
        QCOMPARE(e.Seleccion, QList<qint16>{0});
        QCOMPARE(e.RutaTrabajo, QStringLiteral("x.zul"));
        QVERIFY(e.Modificado);
    }

    // --- paper table ---
    void identificarPapel_data() {
        // Sizes are in centimetres. "vertical" holds when the height exceeds the width, so square
        // sheets are not vertical. A size close enough to a known sheet takes its name; any other
        // is "Personal".
        QTest::addColumn<double>("ancho");
        QTest::addColumn<double>("alto");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("vertical");
        // 21.5 by 28.0 still names Carta, whose stored sheet is 21.59 by 27.94, as the panel in
        // abrirCancelado shows.
        QTest::newRow("carta") << 21.5 << 28.0 << "Carta" << true;
        QTest::newRow("carta tumbada") << 28.0 << 21.5 << "Carta" << false;
        QTest::newRow("a4 dentro del 3%") << 21.3 << 29.5 << "A4" << true;
        // A3 given wider than tall is still recognised, and marked not vertical.
        QTest::newRow("a3 horizontal") << 42.0 << 29.7 << "A3" << false;
        QTest::newRow("oficio") << 21.59 << 35.56 << "Oficio" << true;
        QTest::newRow("cuadrada 20") << 20.0 << 20.0 << "Personal" << false;
        QTest::newRow("cuadrada 25") << 25.0 << 25.0 << "Personal" << false;
        QTest::newRow("fuera de tolerancia") << 10.0 << 15.0 << "Personal" << true;
    }
    void identificarPapel() {
        QFETCH(double, ancho);
        QFETCH(double, alto);
        ::Trabajo h;
        // Centimetres go to twips the way the program stores a sheet: rounded to a whole number,
        // halves going to even.
        h.HAncho = static_cast<qint32>(RedondearPar(ancho * kTwipsPorCm));
        h.HAlto = static_cast<qint32>(RedondearPar(alto * kTwipsPorCm));
        IdentificarPapel(h);
        QTEST(h.HName, "nombre");
        QTEST(h.HOrienta, "vertical");
    }

    void cartaPorDefecto() {
        ::Trabajo h;
        // FijarCarta sets 12242 wide by 15842 high, portrait; LeerBytes uses it as the previous
        // job.
        FijarCarta(h);
        QCOMPARE(h.HName, QStringLiteral("Carta"));
        QCOMPARE(h.HAncho, 12242);
        QCOMPARE(h.HAlto, 15842);
        QVERIFY(h.HOrienta);
    }

    // --- value forms ---
    void formasDeNumeros_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("entero");
        QTest::addColumn<QString>("es");
        QTest::addColumn<QString>("en");
        // In each row EscribirReal puts a blank before a non-negative value or a minus sign before
        // a negative one, and a blank after, with the locale's decimal mark.
        QTest::newRow("medio") << 0.5 << false << " 0,5 "
                               << " 0.5 ";
        QTest::newRow("fraccion") << 10.5 << false << " 10,5 "
                                  << " 10.5 ";
        QTest::newRow("entero") << 10.0 << false << " 10 "
                                << " 10 ";
        QTest::newRow("negativo") << -3.25 << false << "-3,25 "
                                  << "-3.25 ";
        // Without the whole-number flag, a value with more than seven significant digits goes to
        // exponent form: 12345678 is 1.2345678E+07, rounded to 1.234568E+07.
        QTest::newRow("exponente") << 12345678.0 << false << " 1,234568E+07 "
                                   << " 1.234568E+07 ";
        // With the flag, a whole number is written in full, up to 999999999 in these rows. A value
        // with a fraction still takes the exponent form.
        QTest::newRow("entero completo") << 12345678.0 << true << " 12345678 "
                                         << " 12345678 ";
        QTest::newRow("999999999") << 999999999.0 << true << " 999999999 "
                                   << " 999999999 ";
        QTest::newRow("fraccion grande") << 12345678.5 << true << " 1,234568E+07 "
                                         << " 1.234568E+07 ";
    }
    void formasDeNumeros() {
        QFETCH(double, valor);
        QFETCH(bool, entero);
        QTEST(EscribirReal(valor, QLocale(QLocale::Spanish, QLocale::Spain), entero), "es");
        QTEST(EscribirReal(valor, QLocale(QLocale::English, QLocale::UnitedStates), entero), "en");
    }

    void lecturaDeNumeros_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<double>("valor");
        // The reader takes either decimal mark whatever the locale, along with a missing leading
        // zero, blanks around the number, a plus sign and leading zeros.
        QTest::newRow("coma") << " 0,5 " << true << 0.5;
        QTest::newRow("punto") << "0.5" << true << 0.5;
        QTest::newRow("sin cero") << ",5" << true << 0.5;
        // The exponent form written above reads back as 12345680, not 12345678. A value written
        // without the whole-number flag can lose its last digits.
        QTest::newRow("exponente coma") << " 1,234568E+07 " << true << 12345680.0;
        QTest::newRow("negativo") << "-12 " << true << -12.0;
        QTest::newRow("entero con ceros") << " 000123 " << true << 123.0;
        QTest::newRow("con signo más") << "+7" << true << 7.0;
        // Digit strings too long for an integer are still read, as a double.
        QTest::newRow("quince cifras") << "999999999999999" << true << 999999999999999.0;
        QTest::newRow("veinte cifras") << "12345678901234567890" << true << 12345678901234567890.0;
        QTest::newRow("solo el signo") << "-" << false << 0.0;
        QTest::newRow("dos signos") << "--5" << false << 0.0;
        QTest::newRow("vacio") << "" << false << 0.0;
        QTest::newRow("letras") << "abc" << false << 0.0;
        // A thousands separator makes the text invalid.
        QTest::newRow("agrupado") << "1.234,5" << false << 0.0;
        // Overflow to infinity and nan are both refused, so only finite values come back from
        // these rows.
        QTest::newRow("infinito") << "1e999" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
    }
    void lecturaDeNumeros() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        const auto v = LeerNumero(texto);
        QCOMPARE(v.has_value(), valido);
        // The value is compared only when the reading succeeded; an invalid text gives none.
        if (valido)
            QTEST(*v, "valor");
    }

    // "-0" is the negative zero the general reading gives, not zero: a
    // series written with it keeps its sign where the sign is written back.
    void ceroNegativo() {
        // std::signbit tells -0 apart from 0, which == cannot do.
        const auto v = LeerNumero(u"-0");
        QVERIFY(v && *v == 0 && std::signbit(*v));
        QVERIFY(!std::signbit(*LeerNumero(u"0")));
    }

    void booleanos_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valor");
        // Only the exact words "Falso" and "False" read as false. Anything else reads as true,
        // including an empty text, "0" and lowercase "false".
        QTest::newRow("Falso") << "Falso" << false;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("Verdadero") << "Verdadero" << true;
        QTest::newRow("vacio") << "" << true;
        QTest::newRow("cero") << "0" << true;
        QTest::newRow("minusculas") << "false" << true;
    }
    void booleanos() {
        QFETCH(QString, texto);
        QTEST(LeerBooleano(texto), "valor");
    }

    void cp1252IdaYVuelta() {
        // Every character here has a Windows-1252 byte, one byte each, so the encoded size equals
        // the text's length.
        const QString texto = QStringLiteral("Nº año € “x” Œ ñÑ");
        QByteArray b;
        QVERIFY(CodificarCp1252(texto, b));
        QCOMPARE(b.size(), texto.size());
        QCOMPARE(DecodificarCp1252(b), texto);
        // The euro sign is the eighth character and encodes to byte 0x80.
        QCOMPARE(b.at(7), char(0x80)); // €
        QByteArray perdido;
        // A character outside the code page makes the encoder return false and write "?" in its
        // place.
        QVERIFY(!CodificarCp1252(QStringLiteral("→"), perdido));
        QCOMPARE(perdido, QByteArray("?"));
    }

    // --- job file ---
    void archivoSinCuadrosSonSieteLineas() {
        Estado e;
        FijarCarta(e.Trabajo);
        // A job with no box is the header alone: seven CRLF lines, with the zoom written using the
        // Spanish comma.
        const QByteArray b = SerializarTrabajo(e, QLocale(QLocale::Spanish, QLocale::Spain));
        QCOMPARE(b, QByteArray("<{ZUL54-091-560202}>\r\n 310 \r\n 500 \r\n 10 \r\n 15842 \r\n"
                               " 12242 \r\n 0,5 \r\n"));
    }

    void guardaIndicesYLeeRanurasSeguidas() {
        Estado e;
        FijarCarta(e.Trabajo);
        AjustesMemoria vacios;
        const Cuadro d = Preferencias(vacios).defectosCuadro();
        for (int i = 0; i < 6; ++i) {
            const int j = e.AgregarCuadro(d);
            // Inicio holds the slot number times ten, so each box read back shows which slot it
            // came from.
            e.Cuadros[j].Inicio = j * 10;
            e.Cuadros[j].Fin = j * 10 + 5;
        }
        // Freeing 1, 3 and 4 leaves slots 0, 2 and 5 in use.
        for (int i : {1, 3, 4})
            e.LiberarCuadro(i);
        const QByteArray b = SerializarTrabajo(e, QLocale(QLocale::Spanish, QLocale::Spain));
        const QList<QByteArray> lineas = b.split('\n');
        QList<QByteArray> indices;
        // Splitting on LF leaves each line's CR, so the separator is matched with "\r". The line
        // after it is the slot index.
        for (int i = 0; i < lineas.size(); ++i)
            if (lineas[i] == "***&&&***\r")
                indices.append(lineas[i + 1].trimmed());
        // The file keeps the slot indices, gaps and all: 0, 2, 5.
        QCOMPARE(indices, (QList<QByteArray>{"0", "2", "5"}));

        MensajesGuion m;
        // Read back, the boxes fill consecutive places: Inicio 0, 20 and 50 land in boxes 0, 1 and
        // 2, and no message is shown.
        const LecturaTrabajo l = LeerBytes(b, m);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Leido);
        QCOMPARE(l.cuadros.size(), size_t(3));
        QCOMPARE(l.cuadros[0].Inicio, 0.0);
        QCOMPARE(l.cuadros[1].Inicio, 20.0);
        QCOMPARE(l.cuadros[2].Inicio, 50.0);
        QVERIFY(m.mostrados.isEmpty());
    }

    void idaYVueltaCompleta_data() {
        QTest::addColumn<QLocale>("escritura");
        QTest::addColumn<QLocale>("lectura");
        // Each row writes with one locale and reads with the default locale set to another;
        // Spanish to Spanish is the plain case.
        QTest::newRow("es->es") << QLocale(QLocale::Spanish, QLocale::Spain)
                                << QLocale(QLocale::Spanish, QLocale::Spain);
        QTest::newRow("es->en") << QLocale(QLocale::Spanish, QLocale::Spain)
                                << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("en->es") << QLocale(QLocale::English, QLocale::UnitedStates)
                                << QLocale(QLocale::Spanish, QLocale::Spain);
    }
    void idaYVueltaCompleta() {
        QFETCH(QLocale, escritura);
        QFETCH(QLocale, lectura);
        Estado e;
        e.Trabajo.HAncho = 16839; // A4 landscape
        e.Trabajo.HAlto = 11907;
        e.Trabajo.Zoom = 0.75f;
        e.Trabajo.TamTip = 12;
        AjustesMemoria vacios;
        const int i = e.AgregarCuadro(Preferencias(vacios).defectosCuadro());
        Cuadro& c = e.Cuadros[i];
        // Inicio 20000001 and Fin 999999999 have more than seven significant digits. They must
        // come back exact, so they cannot be going through the seven-digit exponent form.
        c.Inicio = 20000001;
        c.Fin = 999999999;
        c.Salto = 3;
        c.Cifras = 9;
        c.FontSize = 10.5f;
        c.FontName = "Times New Roman";
        // Both texts hold Windows-1252 characters that must survive the trip unchanged.
        c.TextoIzq = "Nº ";
        c.TextoDer = " añ€";
        c.FontBold = c.FontItalic = c.FontUnderline = c.FontStrikethru = c.Bloqueado = true;
        c.LineasGuia = false;
        c.PosX = -5;
        c.PosY = 123456;
        c.Color = 0x00FF8040;
        c.Rotacion = 270;
        c.ColorFondo = 0x808000;
        const QByteArray b = SerializarTrabajo(e, escritura);
        // The default locale is switched only around the read and restored before any check. That
        // way a failing check cannot leave it changed for later tests.
        QLocale::setDefault(lectura);
        MensajesGuion m;
        const LecturaTrabajo l = LeerBytes(b, m);
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Leido);
        QCOMPARE(l.hoja.Zoom, 0.75f);
        QCOMPARE(l.hoja.TamTip, qint16(12));
        // The sheet's name and orientation are not among the header lines but are found again from
        // its size: 16839 wide by 11907 high reads as A4, not vertical.
        QCOMPARE(l.hoja.HName, QStringLiteral("A4"));
        QVERIFY(!l.hoja.HOrienta);
        QCOMPARE(l.cuadros.size(), size_t(1));
        Cuadro leido = l.cuadros[0];
        QCOMPARE(leido.Inicio, 20000001.0);
        QCOMPARE(leido.Fin, 999999999.0);
        QCOMPARE(leido.FontSize, 10.5f);
        // The whole box read must equal the one written, not just the fields checked above.
        QCOMPARE(leido, c);
    }

    void lecturaTolerante_data() {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<int>("cuadros");
        QTest::addColumn<QString>("texto");
        // The one-box file used by most rows: Inicio 7, Cifras 5, left text "Nº " and an empty
        // right text, shown as "Nº 00007".
        const QStringList uno = Cabecera() + Bloque(0, " 7 ", " 9 ", "Nº ", "");
        QTest::newRow("crlf") << Lineas(uno) << 1 << "Nº 00007";
        QTest::newRow("lf") << Lineas(uno, "\n") << 1 << "Nº 00007";
        // Blanks around the mark are ignored; the rest of the file is as in the first row.
        QTest::newRow("marca con blancos")
            << Lineas(QStringList{"  " + kMarcaTrabajo + " "} + uno.mid(1)) << 1 << "Nº 00007";
        QTest::newRow("punto decimal")
            << Lineas(Cabecera(" 0.5 ") + Bloque(0, " 7.0 ", " 9 ", "Nº ", "")) << 1 << "Nº 00007";
        // A separator with a trailing blank is an ordinary line: the second
        // block runs on past line 20 of the first and is ignored.
        QStringList separadorConBlanco = uno + Bloque(1, " 1 ", " 3 ");
        // Index uno.size() is the second block's separator, 29 lines into the file.
        separadorConBlanco[uno.size()] = "***&&&*** ";
        QTest::newRow("separador con blanco") << Lineas(separadorConBlanco) << 1 << "Nº 00007";
        QTest::newRow("dos cuadros")
            << Lineas(uno + Bloque(1, " 1 ", " 3 ", "", "")) << 2 << "Nº 00007";
        // The block is cut after its first nine fields, before Inicio. The box therefore shows
        // Inicio 1 in the five digits of Cifras, between the blank default texts.
        QStringList corto = Cabecera() + Bloque(0, " 7 ", " 9 ").mid(0, 11);
        QTest::newRow("bloque corto: defectos") << Lineas(corto) << 1 << " 00001 ";
        // A UTF-8 byte order mark, then an ASCII header, then the block in UTF-8, where "Nº" takes
        // two bytes.
        QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + Lineas(Cabecera());
        utf8 += QStringList(Bloque(0, " 7 ", " 9 ", "Nº ", "")).join("\r\n").toUtf8() + "\r\n";
        QTest::newRow("utf8 con bom") << utf8 << 1 << "Nº 00007";
    }
    void lecturaTolerante() {
        QFETCH(QByteArray, datos);
        QFETCH(int, cuadros);
        MensajesGuion m;
        const LecturaTrabajo l = LeerBytes(datos, m);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Leido);
        QCOMPARE(static_cast<int>(l.cuadros.size()), cuadros);
        QFETCH(QString, texto);
        // Every row gives a text, so each row checks the first box's printed form for sheet 0.
        if (!texto.isEmpty())
            QCOMPARE(TextoCuadroHoja(l.cuadros[0], 0), texto);
    }

    void cabeceraAntigua() {
        MensajesGuion m;
        QStringList c = Cabecera();
        c[1] = " 200 ";
        c[2] = "1000";
        c[3] = " 8";
        const LecturaTrabajo l = LeerBytes(Lineas(c), m);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Leido);
        QCOMPARE(l.hoja.AltoCuadro, 310);
        QCOMPARE(l.hoja.AnchoCuadro, 500);
        QCOMPARE(l.hoja.TamTip, qint16(10));
        // A header-only file yields no box in use, either none at all or an unused one.
        QVERIFY(l.cuadros.empty() || !l.cuadros[0].EnUso);
    }

    void bloqueSinUsoDejaSuRanuraAlSiguiente() {
        MensajesGuion m;
        // Three blocks with Inicio 1, 2 and 3; the first is then marked not in use.
        QStringList b = Cabecera() + Bloque(0, " 1 ", " 1 ") + Bloque(1, " 2 ", " 2 ") +
                        Bloque(2, " 3 ", " 3 ");
        b[7 + 13] = "False"; // EnUso of the first block
        const LecturaTrabajo l = LeerBytes(Lineas(b), m);
        // The unused block is dropped and the other two fill boxes 0 and 1.
        QCOMPARE(l.cuadros.size(), size_t(2));
        QCOMPARE(l.cuadros[0].Inicio, 2.0);
        QCOMPARE(l.cuadros[1].Inicio, 3.0);
    }

    void booleanosDelArchivo() {
        MensajesGuion m;
        // The FontBold field of five boxes takes each boolean form from the LeerBooleano rows.
        QStringList b = Cabecera() + Bloque(0, " 1 ", " 1 ", " ", " ", "Falso") +
                        Bloque(1, " 1 ", " 1 ", " ", " ", "False") +
                        Bloque(2, " 1 ", " 1 ", " ", " ", "Verdadero") +
                        Bloque(3, " 1 ", " 1 ", " ", " ", "") +
                        Bloque(4, " 1 ", " 1 ", " ", " ", "0");
        const LecturaTrabajo l = LeerBytes(Lineas(b), m);
        QCOMPARE(l.cuadros.size(), size_t(5));
        QList<bool> negritas;
        for (const Cuadro& c : l.cuadros)
            negritas.append(c.FontBold);
        // The file follows the same rule as LeerBooleano: only Falso and False give false.
        QCOMPARE(negritas, (QList<bool>{false, false, true, true, true}));
    }

    void noEsTrabajo_data() {
        QTest::addColumn<QByteArray>("datos");
        // Each input is refused as not a job: an empty file, plain text, binary bytes, a mark that
        // differs in its last digit, and 200000 bytes with no line end.
        QTest::newRow("vacio") << QByteArray();
        QTest::newRow("texto") << QByteArray("hola\r\nmundo\r\n");
        QTest::newRow("binario") << QByteArray("\x00\x01\x02\xff\xfe", 5);
        QTest::newRow("marca distinta") << QByteArray("<{ZUL54-091-560203}>\r\n");
        QTest::newRow("linea enorme") << QByteArray(200000, 'x');
    }
    void noEsTrabajo() {
        QFETCH(QByteArray, datos);
        MensajesGuion m;
        QCOMPARE(LeerBytes(datos, m).resultado, LecturaTrabajo::Resultado::NoEsTrabajo);
    }

    void dispositivoSinFinTermina() {
        // A device or pipe has no size to check first; the reader still stops.
        if (!QFileInfo::exists("/dev/zero"))
            QSKIP("sin /dev/zero");
        MensajesGuion m;
        PoliticaFallas p(m, {});
        // Reading the endless device must end, refused as not a job.
        const auto l = LeerArchivoTrabajo("/dev/zero", {}, {}, p);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::NoEsTrabajo);
    }

    void numeroDanadoAbandonaLaLectura() {
        MensajesGuion m;
        // "uno" cannot be read as Inicio. The read is abandoned with one ERROR message that
        // carries error number 13 and the text that failed.
        QStringList b = Cabecera() + Bloque(0, " uno ", " 9 ");
        const LecturaTrabajo l = LeerBytes(Lineas(b), m);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Abandonado);
        QCOMPARE(m.mostrados.size(), 1);
        QCOMPARE(m.mostrados[0].titulo, QStringLiteral("ERROR"));
        QVERIFY(m.mostrados[0].texto.contains("El número del error es = 13"));
        QVERIFY(m.mostrados[0].texto.contains("uno"));
    }

    // A failure inside a job file says, after its message, the line and the
    // field that could not be read.
    void fallaNombraLineaYCampo_data() {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QString>("mensaje"); // the start of the message shown
        QTest::addColumn<QString>("lugar");   // its last line
        QStringList inicio = Cabecera() + Bloque(0, " uno ", " 9 ");
        QTest::newRow("número de un cuadro")
            << Lineas(inicio) << "Ha ocurrido un error\rEl número del error es = 13\r"
            << "Línea 19 de t.zul, campo Inicio del cuadro Nº 1";
        QStringList segundo = Cabecera() + Bloque(0, " 1 ", " 9 ") + Bloque(1, " 1 ", " 9 ");
        segundo[7 + 22 + 1 + 8] = " 99999 "; // Cifras of the second box
        QTest::newRow("desbordamiento en el segundo cuadro")
            << Lineas(segundo) << "Ha ocurrido un error\rEl número del error es = 6\r"
            << "Línea 39 de t.zul, campo Cifras del cuadro Nº 2";
        QTest::newRow("fin de archivo en la cabecera")
            << Lineas(Cabecera().mid(0, 4))
            << "Este archivo tiene un marcador no estándar de fin de archivo"
            << "Línea 5 de t.zul, campo HAlto";
        QTest::newRow("zoom") << Lineas(Cabecera(" x ")) << "Ha ocurrido un error\r"
                              << "Línea 7 de t.zul, campo Zoom";
        QStringList largo = Cabecera() + Bloque(0, " 1 ", " 9 ", QString(70000, u'x'));
        QTest::newRow("texto demasiado largo")
            << Lineas(largo) << "Ha ocurrido un error\rEl número del error es = 13\r"
            << "Línea 24 de t.zul, campo TextoIzq del cuadro Nº 1";
        // A line too long for the reader, in the header and at either end of
        // a block: the same failure, each at its own line and field.
        const QString kLarga = "Ha ocurrido un error\rEl número del error es = 13\rNo coinciden "
                               "los tipos: la línea es demasiado larga.\r";
        QStringList cabeceraLarga = Cabecera() + Bloque(0, " 1 ", " 9 ");
        // The long line is all digits, so it fails for its length, not its content.
        cabeceraLarga[2] = QString(70000, u'7');
        QTest::newRow("línea larga en la cabecera")
            << Lineas(cabeceraLarga) << kLarga << "Línea 3 de t.zul, campo AnchoCuadro";
        QStringList primerCampo = Cabecera() + Bloque(0, " 1 ", " 9 ") + Bloque(1, " 1 ", " 9 ");
        primerCampo[7 + 22 + 2] = QString(70000, u'F'); // FontBold of the second box
        QTest::newRow("línea larga en el primer campo")
            << Lineas(primerCampo) << kLarga << "Línea 32 de t.zul, campo FontBold del cuadro Nº 2";
        QStringList ultimoCampo = Cabecera() + Bloque(0, " 1 ", " 9 ");
        ultimoCampo[7 + 21] = QString(70000, u'9'); // ColorFondo
        QTest::newRow("línea larga en el último campo")
            << Lineas(ultimoCampo) << kLarga
            << "Línea 29 de t.zul, campo ColorFondo del cuadro Nº 1";
    }
    void fallaNombraLineaYCampo() {
        QFETCH(QByteArray, datos);
        QFETCH(QString, mensaje);
        QFETCH(QString, lugar);
        MensajesGuion m;
        // Abort is the answer, so the read ends abandoned after the one message.
        m.respuestas = {Respuesta::Anular};
        QCOMPARE(LeerBytes(datos, m).resultado, LecturaTrabajo::Resultado::Abandonado);
        QCOMPARE(m.mostrados.size(), 1);
        const QString texto = m.mostrados[0].texto;
        // The message opens with the error text, its lines are separated by CR, and its last line
        // says where the failure happened.
        QVERIFY2(texto.startsWith(mensaje), qPrintable(texto));
        QVERIFY2(texto.endsWith(u'\r' + lugar), qPrintable(texto));
    }

    // Legacy jobs in Windows-1252 whose texts hold byte pairs that are also
    // valid UTF-8 ("Ã©"): the encoding is decided for the whole file, and a
    // save gives back the very same bytes.
    void legadoIdaYVueltaExacta_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("texto"); // TextoIzq of the first box
        QTest::newRow("pares y Nº") << "legado_pares.zul" << QStringLiteral("CafÃ© ");
        QTest::newRow("€ en la última línea")
            << "legado_euro_al_final.zul" << QStringLiteral("NiÃ±o ");
    }
    void legadoIdaYVueltaExacta() {
        QFETCH(QString, archivo);
        // VELQUIRA_FIXTURES_DIR is a path fixed at build time. A missing file gives an empty
        // array, hence the check below.
        const QByteArray original = Leer(QStringLiteral(VELQUIRA_FIXTURES_DIR) + u'/' + archivo);
        QVERIFY(!original.isEmpty());
        MensajesGuion m;
        const LecturaTrabajo l = LeerBytes(original, m);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Leido);
        // The byte pairs stay as two Windows-1252 characters, so the whole file was read as
        // Windows-1252.
        QTEST(l.cuadros[0].TextoIzq, "texto");
        Estado e;
        e.Trabajo = l.hoja;
        e.Cuadros = l.cuadros;
        // Writing back the same sheet and boxes must give the very bytes read.
        QCOMPARE(SerializarTrabajo(e, QLocale(QLocale::Spanish, QLocale::Spain)), original);
    }

    // A legacy file whose only non-ASCII bytes happen to be valid UTF-8 ("Ã©"
    // in Windows-1252 is C3 A9) reads as UTF-8, so it is written back as
    // UTF-8: a save or "continuar" changes no byte of a box it did not touch.
    void ambiguoIdaYVueltaExacta() {
        // The header is in Windows-1252 and the blocks are appended as UTF-8.
        QByteArray datos = Lineas(Cabecera());
        for (const QString& l : Bloque(0, " 1 ", " 9 ", "@@") + Bloque(1, " 1 ", " 9 "))
            datos += l.toUtf8() + "\r\n";
        // "@@" is a placeholder so that bytes C3 A9 go in raw. Passing them inside a QString
        // through toUtf8 would encode them a second time.
        datos.replace("@@", "Caf\xC3\xA9 ");
        MensajesGuion m;
        const LecturaTrabajo l = LeerBytes(datos, m);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Leido);
        // All non-ASCII bytes are valid UTF-8 here, so the reader decides on UTF-8 and reports it
        // in utf8.
        QVERIFY(l.utf8);
        Estado e;
        e.Trabajo = l.hoja;
        e.Cuadros = l.cuadros;
        // The writer takes the encoding from TextosUtf8, and the save must give back `datos` byte
        // for byte.
        e.TextosUtf8 = l.utf8;
        const QLocale es(QLocale::Spanish, QLocale::Spain);
        QCOMPARE(SerializarTrabajo(e, es), datos);
        // The other box moved: the first keeps its bytes.
        e.Cuadros[1].PosX += 567;
        const QByteArray despues = SerializarTrabajo(e, es);
        // After a change to box 1 alone, box 0's text line still holds the same UTF-8 bytes.
        QVERIFY(despues.contains("\r\nCaf\xC3\xA9 \r\n"));
    }

    // A file written elsewhere in UTF-8 is still read as such, every line.
    void archivoUtf8() {
        // The header is in Windows-1252 and the blocks in UTF-8. The second box's "Ã©" is two
        // characters in UTF-8 and must not collapse into one.
        QByteArray datos = Lineas(Cabecera());
        for (const QString& l :
             Bloque(0, " 1 ", " 9 ", "Nº ", " €") + Bloque(1, " 1 ", " 9 ", "Ã©"))
            datos += l.toUtf8() + "\r\n";
        MensajesGuion m;
        const LecturaTrabajo l = LeerBytes(datos, m);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Leido);
        QCOMPARE(l.cuadros[0].TextoIzq, QStringLiteral("Nº "));
        QCOMPARE(l.cuadros[0].TextoDer, QStringLiteral(" €"));
        // Read as UTF-8, the two characters stay two.
        QCOMPARE(l.cuadros[1].TextoIzq, QStringLiteral("Ã©"));
    }

    void finDeArchivoEnCabeceraSePuedeOmitir() {
        // Ignore on "past end of file" keeps the previous values.
        MensajesGuion m;
        m.respuestas = {Respuesta::Omitir, Respuesta::Omitir, Respuesta::Omitir};
        const LecturaTrabajo l = LeerBytes(Lineas(Cabecera().mid(0, 4)), m);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Leido);
        QCOMPARE(l.hoja.HAlto, 15842); // the stored Carta
        QCOMPARE(m.mostrados.size(), 3);
        // Abort abandons the read; it never ends the program.
        MensajesGuion m2;
        m2.respuestas = {Respuesta::Anular};
        // The same cut header answered with Abort gives an abandoned read.
        QCOMPARE(LeerBytes(Lineas(Cabecera().mid(0, 4)), m2).resultado,
                 LecturaTrabajo::Resultado::Abandonado);
    }

    void archivoInexistenteNoSeReintentaSinFin() {
        MensajesGuion m;
        // The callback fails the test if the policy ever ends the program. A missing file must
        // instead end in one message that names the path.
        PoliticaFallas p(m, [] { QFAIL("no debe terminar"); });
        const auto l = LeerArchivoTrabajo("/no/existe.zul", {}, {}, p);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Abandonado);
        QCOMPARE(m.mostrados.size(), 1);
        QVERIFY(m.mostrados[0].texto.contains("/no/existe.zul"));
    }

    void carpetaProtegidaConservaElAnterior() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("t.zul");
        Escribir(ruta, "anterior");
        MensajesGuion m;
        m.respuestas = {Respuesta::Cancelar};
        PoliticaFallas p(m, {});
        // Root writes anywhere, except in an immutable folder.
        const bool raiz = QProcess::execute("chattr", {"+i", dir.path()}) == 0;
        if (!raiz)
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool escrito = EscribirArchivoAtomico(ruta, "nuevo contenido", p);
        // The protection is undone before any check, so a failed check cannot leave behind a
        // folder the temporary directory cannot delete.
        if (raiz)
            QProcess::execute("chattr", {"-i", dir.path()});
        else
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        QVERIFY(!escrito);
        QCOMPARE(m.mostrados.size(), 1);
        QCOMPARE(
            m.mostrados[0].texto,
            QStringLiteral("El archivo que intenta escribir, está protegido contra escritura"));
        QCOMPARE(Leer(ruta), QByteArray("anterior"));
        // Only t.zul is in the folder, so the failed write left no temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.zul"});
        // With the protection removed, the same call succeeds and replaces the contents.
        QVERIFY(EscribirArchivoAtomico(ruta, "nuevo contenido", p));
        QCOMPARE(Leer(ruta), QByteArray("nuevo contenido"));
    }

    void discoLlenoConservaElAnterior() {
        QTemporaryDir dir;
        // A 64 KiB tmpfs makes the 300 KiB write below run out of room. Mounting needs root;
        // otherwise the test is skipped.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", dir.path()}) != 0)
            QSKIP("no se puede montar un disco pequeño aquí");
        // The guard unmounts on every way out of the test, a failed check included.
        const auto desmontar = qScopeGuard([&] { QProcess::execute("umount", {dir.path()}); });
        const QString ruta = dir.filePath("t.zul");
        Escribir(ruta, "anterior");
        MensajesGuion m;
        // Ignore is the answer, and the save still returns false with the old file untouched.
        m.respuestas = {Respuesta::Omitir};
        PoliticaFallas p(m, [] { QFAIL("no debe terminar"); });
        QVERIFY(!EscribirArchivoAtomico(ruta, QByteArray(300 * 1024, 'x'), p));
        QCOMPARE(m.mostrados.size(), 1);
        QCOMPARE(m.mostrados[0].texto, QStringLiteral("Disco lleno. ¿Desea continuar?"));
        // The full-disk question offers Abort, Retry and Ignore.
        QCOMPARE(m.mostrados[0].botones, Botones::AnularReintentarOmitir);
        QCOMPARE(Leer(ruta), QByteArray("anterior"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.zul"});
        // Abort ends the save like abandon: a save never ends the program.
        m.respuestas = {Respuesta::Anular};
        QVERIFY(!EscribirArchivoAtomico(ruta, QByteArray(300 * 1024, 'x'), p));
        QCOMPARE(Leer(ruta), QByteArray("anterior"));
    }

    void escrituraEnCarpetaInexistente() {
        MensajesGuion m;
        m.respuestas = {Respuesta::Cancelar};
        PoliticaFallas p(m, {});
        // A missing folder is refused with its own message and title, different from the full-disk
        // question.
        QVERIFY(!EscribirArchivoAtomico("/no/existe/t.zul", "x", p));
        QCOMPARE(m.mostrados.size(), 1);
        QCOMPARE(m.mostrados[0].texto, QStringLiteral("La ruta no existe."));
        QCOMPARE(m.mostrados[0].titulo, QStringLiteral("Error de disco"));
    }

    void textoFueraDelCodigoSeAvisa() {
        Estado e;
        FijarCarta(e.Trabajo);
        AjustesMemoria vacios;
        e.AgregarCuadro(Preferencias(vacios).defectosCuadro());
        const int i = e.AgregarCuadro(Preferencias(vacios).defectosCuadro());
        // "→" has no Windows-1252 byte; the box in slot 1 holds it.
        e.Cuadros[i].TextoIzq = QStringLiteral("→ ");
        QList<int> perdidos;
        SerializarTrabajo(e, QLocale(), &perdidos);
        // perdidos lists slot indices from 0, while the messages number boxes from 1, as in
        // "cuadro Nº 1" for slot 0.
        QCOMPARE(perdidos, QList<int>{1});
    }
};

// Lifecycle tests drive the whole program on fakes.
class PruebaCiclo : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes a job of `cuadros` boxes into m_dir, in Windows-1252 with CRLF. Box i has Inicio i +
    // 1, written without blanks, and Fin 100.
    QString EscribirTrabajo(const QString& nombre, int cuadros) {
        QStringList l = Cabecera();
        for (int i = 0; i < cuadros; ++i)
            l += Bloque(i, QString::number(i + 1), " 100 ");
        const QString ruta = m_dir.filePath(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(Lineas(l));
        return ruta;
    }

private slots:
    // Spanish number forms for every lifecycle test, as in PruebaTrabajo.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void nuevoTrabajo() {
        Banco b;
        Programa& p = b.crear();
        // The zoom shown before New is carried into the new job.
        p.documento().fijarZoom(0.75f); // the zoom the field shows
        p.barra().pulsar("BtnNuevo");
        QVERIFY(p.documento().abierto());
        // A new job is called Trabajo1.zul until it has a path.
        QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira [Trabajo1.zul]"));
        QCOMPARE(p.documento().Trabajo().Zoom, 0.75f);
        QVERIFY(p.barra().habilitada("BtnNuevocuadro"));
        QVERIFY(p.barra().habilitada("btnguardcomo"));
        // A new job starts unmodified.
        QVERIFY(!p.documento().Modificado());
    }

    void abrirYCerrarPreguntaGuardar() {
        Banco b;
        Programa& p = b.crear();
        const QString ruta = EscribirTrabajo("dos.zul", 2);
        // With no path queued, the fake dialog answers Cancel, which abrirCancelado relies on.
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnAbrir");
        QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira [dos.zul]"));
        QCOMPARE(p.documento().RutaTrabajo(), ruta);
        QCOMPARE(p.documento().cuadrosVivos(), 2);
        // What was just read is the file: nothing to save yet.
        QVERIFY(!p.documento().Modificado());
        // The opened path is remembered under INITDIR in the Titulo section.
        QCOMPARE(b.ajustes.texto(Aplicacion::Titulo, "INITDIR", {}), ruta);
        QCOMPARE(b.dialogos.titulos.last(), QStringLiteral("Abrir archivo Velquira"));
        QVERIFY(b.mensajes.mostrados.isEmpty());
        p.documento().cambiarCuadro(0, [](Cuadro& c) { c.Fin = 9; });
        QVERIFY(p.documento().Modificado());

        // Cancel on the save question keeps the job open and unchanged.
        b.mensajes.respuestas = {Respuesta::Cancelar};
        p.barra().pulsar("BtnCerrarTrabajo");
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QCOMPARE(b.mensajes.mostrados[0].texto,
                 QStringLiteral("¿ Desea Guardar los cambios en %1 ?").arg(ruta));
        QCOMPARE(b.mensajes.mostrados[0].titulo, QStringLiteral("Guardar Trabajo"));
        QCOMPARE(b.mensajes.mostrados[0].botones, Botones::SiNoCancelar);
        QVERIFY(p.documento().abierto());
        QCOMPARE(p.documento().cuadrosVivos(), 2);
        QVERIFY(p.barra().habilitada("BtnGuardar"));

        // No closes without saving: the title loses the file name, Save is disabled, and no box or
        // path remains.
        b.mensajes.respuestas = {Respuesta::No};
        p.barra().pulsar("BtnCerrarTrabajo");
        QVERIFY(!p.documento().abierto());
        QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira"));
        QVERIFY(!p.barra().habilitada("BtnGuardar"));
        QCOMPARE(p.documento().cuadrosVivos(), 0);
        QVERIFY(p.documento().RutaTrabajo().isEmpty());

        // An untouched job closes without a question.
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnAbrir");
        // Cleared so that the check below sees only what the close shows.
        b.mensajes.mostrados.clear();
        p.barra().pulsar("BtnCerrarTrabajo");
        QVERIFY(!p.documento().abierto());
        QVERIFY(b.mensajes.mostrados.isEmpty());
    }

    void cancelarEnLaPreguntaConservaLaHojaDelTrabajo() {
        Banco b;
        Programa& p = b.crear();
        const QString ruta = m_dir.filePath("a4.zul");
        QStringList l = Cabecera();
        l[4] = " 16839 "; // A4 portrait
        l[5] = " 11907 ";
        l += Bloque(0, "1", "5");
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(Lineas(l));
        f.close();
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnAbrir");
        QCOMPARE(p.documento().Trabajo().HName, QStringLiteral("A4"));
        p.documento().cambiarCuadro(0, [](Cuadro& c) { c.Fin = 6; });
        // Cancel on New's save question must keep the A4 sheet, not reset it to Carta.
        b.mensajes.respuestas = {Respuesta::Cancelar};
        p.barra().pulsar("BtnNuevo");
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QCOMPARE(p.documento().Trabajo().HName, QStringLiteral("A4"));
        QCOMPARE(p.documento().Trabajo().HAlto, 16839);
        QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira [a4.zul]"));
    }

    void guardarComoYGuardar() {
        Banco b;
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        AjustesMemoria vacios;
        const int i = p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
        p.documento().cambiarCuadro(i, [&](Cuadro& c) { c.Fin = 50; });
        const QString ruta = m_dir.filePath("nuevo.zul");
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnGuardar"); // no path yet: Save As
        QCOMPARE(b.dialogos.titulos.last(), QStringLiteral("Guardar archivo Velquira"));
        // Save As proposes the new job's own name.
        QCOMPARE(b.dialogos.inicios.last(), QStringLiteral("Trabajo1.zul"));
        QCOMPARE(p.documento().RutaTrabajo(), ruta);
        QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira [nuevo.zul]"));
        QVERIFY(!p.documento().Modificado()); // saved, whatever the way
        QVERIFY(QFileInfo::exists(ruta));

        p.documento().cambiarCuadro(i, [&](Cuadro& c) { c.Fin = 60; });
        p.barra().pulsar("BtnGuardar");
        QVERIFY(!p.documento().Modificado());
        MensajesGuion m;
        // The saved file is read back to show that the second, plain save wrote Fin 60.
        const LecturaTrabajo l = LeerBytes(Leer(ruta), m);
        QCOMPARE(l.cuadros[0].Fin, 60.0);
    }

    void guardarFallidoNoPierdeNada() {
        Banco b;
        Programa& p = b.crear();
        const QString ruta = EscribirTrabajo("fallo.zul", 1);
        const QByteArray antes = Leer(ruta);
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnAbrir");
        p.documento().cambiarCuadro(0, [&](Cuadro& c) { c.Fin = 7; });
        // Pointing the job at a folder that does not exist makes the save fail without touching
        // the file it was opened from.
        p.documento().fijarRuta(m_dir.filePath("no/existe/fallo.zul"));
        // Cancel answers the disk error, and Aceptar the "Guardar Trabajo" notice that follows it.
        b.mensajes.respuestas = {Respuesta::Cancelar, Respuesta::Aceptar};
        p.barra().pulsar("BtnGuardar");
        QVERIFY(p.documento().Modificado());
        QCOMPARE(b.mensajes.titulos(), (QStringList{"Error de disco", "Guardar Trabajo"}));
        QCOMPARE(Leer(ruta), antes);

        // A save that fails from the close prompt keeps the job open.
        b.mensajes.respuestas = {Respuesta::Si, Respuesta::Cancelar, Respuesta::Aceptar};
        // Yes to saving, Cancel to the disk error, Aceptar to the notice; the close is then called
        // off.
        p.barra().pulsar("BtnCerrarTrabajo");
        QVERIFY(p.documento().abierto());
        QCOMPARE(p.documento().Cuadros()[0].Fin, 7.0);
    }

    void textoQueNoCabeSePregunta() {
        Banco b;
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        AjustesMemoria vacios;
        const int i = p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
        // "✓" has no Windows-1252 byte, so a .zul save would lose it.
        p.documento().cambiarCuadro(i, [&](Cuadro& c) { c.TextoIzq = QStringLiteral("✓ "); });
        p.documento().fijarRuta(m_dir.filePath("simbolo.zul"));
        // The question now offers the program's own file, which keeps the
        // text: Cancelar writes nothing, "Guardar .zulx" saves beside it.
        b.mensajes.respuestas = {Respuesta::Cancelar};
        p.barra().pulsar("BtnGuardar");
        QVERIFY(!QFileInfo::exists(p.documento().RutaTrabajo()));
        QVERIFY(p.documento().Modificado());
        QVERIFY(b.mensajes.mostrados[0].texto.contains("en el cuadro Nº 1."));
        b.mensajes.respuestas = {Respuesta::Si};
        p.barra().pulsar("BtnGuardar");
        // The .zulx goes beside the .zul path with the same base name, and becomes the job's path.
        QCOMPARE(p.documento().RutaTrabajo(), m_dir.filePath("simbolo.zulx"));
        QVERIFY(QFileInfo::exists(p.documento().RutaTrabajo()));
        // The .zul file is never written.
        QVERIFY(!QFileInfo::exists(m_dir.filePath("simbolo.zul")));
        QVERIFY(!p.documento().Modificado());
    }

    void archivoQueNoEsTrabajo() {
        Banco b;
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        const QString ruta = m_dir.filePath("otro.zul");
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write("no soy un trabajo\r\n");
        f.close();
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnAbrir");
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QCOMPARE(b.mensajes.mostrados[0].texto,
                 QStringLiteral("El archivo no es un archivo de Velquira válido"));
        QCOMPARE(b.mensajes.mostrados[0].titulo, QStringLiteral("Error de carga"));
        // A file that is not a job is shown with the critical icon.
        QCOMPARE(b.mensajes.mostrados[0].icono, Icono::Critico);
        // A failed open leaves no job open, even though a new one was open before it.
        QVERIFY(!p.documento().abierto());
        QVERIFY(p.documento().RutaTrabajo().isEmpty());
        QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira"));
        QVERIFY(!p.barra().habilitada("BtnGuardar"));
    }

    // A cut job opens with a warning naming the box, so what it holds can be
    // saved, but never as if it were whole.
    void trabajoIncompletoSeAbreConAviso() {
        Banco b;
        Programa& p = b.abrir(CopiaFixture("danados/cortado.zul"));
        QVERIFY(p.documento().abierto());
        // The cut file still yields its two boxes, with the warning naming the second.
        QCOMPARE(p.documento().cuadrosVivos(), 2);
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QCOMPARE(b.mensajes.mostrados[0].texto,
                 QStringLiteral("El archivo está incompleto: al cuadro Nº 2 le faltan datos"));
        QCOMPARE(b.mensajes.mostrados[0].titulo, QStringLiteral("Archivo incompleto"));
        QCOMPARE(b.mensajes.mostrados[0].icono, Icono::Exclamacion);
    }

    // Printing a job read incomplete asks again, naming the box, No first;
    // once saved whole it prints without the question.
    void incompletoPreguntaAlImprimir() {
        Banco b;
        b.impresoras.lista = {"Laser"};
        b.impresoras.defecto = "Laser";
        Programa& p = b.crear();
        b.dialogos.rutas = {CopiaFixture("danados/cortado.zul")};
        p.barra().pulsar("BtnAbrir");
        b.mensajes.mostrados.clear();
        // No, the default answer, is given; no printer is then created and nothing is printed.
        b.mensajes.respuestas = {Respuesta::No};
        p.barra().pulsar("BtnImprimir");
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QCOMPARE(b.mensajes.mostrados[0].texto,
                 "El trabajo está incompleto: al cuadro Nº 2 le faltan datos. ¿Imprimir "
                 "igualmente?");
        QCOMPARE(b.mensajes.mostrados[0].botones, Botones::SiNoPorDefectoNo);
        // No printer object was created, so nothing was printed.
        QVERIFY(b.impresoras.creadas.isEmpty());
        b.mensajes.respuestas = {Respuesta::Si};
        p.barra().pulsar("BtnImprimir");
        QVERIFY(!b.impresoras.creadas.isEmpty());
        QVERIFY(!b.impresoras.creadas.last()->de("texto").isEmpty());
        b.mensajes.mostrados.clear();
        // Saving writes the job whole, which clears what made it incomplete.
        p.barra().pulsar("BtnGuardar");
        const qsizetype antes = b.impresoras.creadas.last()->de("texto").size();
        p.barra().pulsar("BtnImprimir");
        for (const auto& m : b.mensajes.mostrados)
            QVERIFY2(!m.texto.startsWith("El trabajo está incompleto"), qPrintable(m.texto));
        // The second print either adds text to the same printer object or makes a new one; either
        // way, it printed.
        QVERIFY(b.impresoras.creadas.last()->de("texto").size() > antes ||
                b.impresoras.creadas.size() > 1);
    }

    // A cut job is "modified" (its file is not what it holds); answered No,
    // the whole job opened after it asks nothing when it closes unchanged.
    void trasUnIncompletoNadaQuedaModificado() {
        Banco b;
        Programa& p = b.abrir(CopiaFixture("danados/cortado.zul"));
        // A cut job opens modified, so opening another asks to save it; No discards it.
        QVERIFY(p.documento().Modificado());
        b.mensajes.respuestas = {Respuesta::No};
        b.dialogos.rutas = {EscribirTrabajo("entero.zul", 2)};
        p.barra().pulsar("BtnAbrir");
        QVERIFY(p.documento().abierto());
        // The next job opens unmodified, with nothing carried over from the cut one.
        QVERIFY(!p.documento().Modificado());
        b.mensajes.mostrados.clear();
        p.barra().pulsar("BtnCerrarTrabajo");
        QVERIFY(!p.documento().abierto());
        QVERIFY(b.mensajes.mostrados.isEmpty());
    }

    // A job the reader would refuse is never written: the old file stays.
    void noSeGuardaLoQueNoSePuedeLeer_data() {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("motivo");
        // Each row breaks one limit the reader would refuse. The message gives the general reason,
        // then the specific one after a CR.
        QTest::newRow("texto") << "texto"
                               << "El cuadro Nº 2 tiene un texto de más de 65.536 caracteres.";
        QTest::newRow("letra") << "letra"
                               << "El cuadro Nº 2 tiene un tamaño de letra fuera de límites.";
        QTest::newRow("hoja") << "hoja"
                              << "La hoja mide más de 500 Cmts o nada.";
    }
    void noSeGuardaLoQueNoSePuedeLeer() {
        QFETCH(QString, cambio);
        QFETCH(QString, motivo);
        Banco b;
        Programa& p = b.crear();
        const QString ruta = EscribirTrabajo("no_legible.zul", 2);
        const QByteArray antes = Leer(ruta);
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnAbrir");
        // The text is one character over kMaxLinea, the size is 2000, and the sheet is made one
        // unit wider than kMaxLadoHoja.
        if (cambio == u"texto")
            p.documento().cambiarCuadro(
                1, [](Cuadro& c) { c.TextoIzq = QString(kMaxLinea + 1, u'x'); });
        else if (cambio == u"letra")
            p.documento().cambiarCuadro(1, [](Cuadro& c) { c.FontSize = 2000; });
        else
            CambiarHoja(p.documento(), [&](Trabajo& h) { h.HAncho = kMaxLadoHoja + 1; });
        p.barra().pulsar("BtnGuardar");
        QVERIFY(p.documento().Modificado());
        // The old file is left as it was and the job stays modified.
        QCOMPARE(Leer(ruta), antes);
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QCOMPARE(b.mensajes.mostrados[0].texto,
                 QStringLiteral("El trabajo no se ha guardado: el archivo no podría volver a "
                                "abrirse.\r") +
                     motivo);
        QCOMPARE(b.mensajes.mostrados[0].titulo, QStringLiteral("Guardar Trabajo"));
    }

    void abrirCancelado() {
        Banco b;
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        p.barra().pulsar("BtnAbrir"); // the dialog answers Cancel
        // After a cancelled open no job is open, not even the new one opened before, and the sheet
        // panel shows Carta.
        QVERIFY(!p.documento().abierto());
        QVERIFY(!p.barra().habilitada("BtnCerrarTrabajo"));
        QCOMPARE(p.ventana.panel(Panel::Hoja), QStringLiteral("Carta (21,59 x 27,94 Cmts)"));
    }

    // As a shell passes it (quoted), as the desktop's menu passes it (%f: the
    // bare path, spaces and all), as a file manager may (a file:// URL, its
    // characters percent-encoded), and the bare name in the current folder.
    void lineaDeComandos_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("titulo");
        // Each row gives a file name, the form the line passes it in, and the title expected after
        // opening.
        QTest::newRow("ruta con comillas") << "linea.zul"
                                           << "comillas"
                                           << "ZUL Velquira [linea.zul]";
        // The bare name is found in the current folder. The expected title carries no file name in
        // brackets.
        QTest::newRow("solo el nombre") << "linea.zul"
                                        << "nombre"
                                        << "ZUL Velquira®";
        // The path holds a blank and an accented letter and is passed without quotes.
        QTest::newRow("ruta sin comillas, con espacios") << "línea 2.zul"
                                                         << "ruta"
                                                         << "ZUL Velquira [línea 2.zul]";
        QTest::newRow("URL file://") << "línea 2.zul"
                                     << "url"
                                     << "ZUL Velquira [línea 2.zul]";
    }
    void lineaDeComandos() {
        QFETCH(QString, nombre);
        QFETCH(QString, forma);
        Banco b;
        Programa& p = b.crear();
        const QString ruta = EscribirTrabajo(nombre, 1);
        QString linea = ruta;
        // The quoted form also has trailing blanks after its closing quote. In the URL form, QUrl
        // percent-encodes the blank and the accented letter.
        if (forma == u"nombre")
            linea = nombre;
        else if (forma == u"comillas")
            linea = u'"' + ruta + QStringLiteral("\"  ");
        else if (forma == u"url")
            linea = QString::fromLatin1(QUrl::fromLocalFile(ruta).toEncoded());
        const QString antes = QDir::currentPath();
        // The current folder is m_dir only while the line is read, so a bare name resolves there;
        // it is put back before the checks.
        QDir::setCurrent(m_dir.path());
        p.ciclo.AbrirLineaComandos(linea);
        QDir::setCurrent(antes);
        QVERIFY(p.documento().abierto());
        QCOMPARE(p.documento().cuadrosVivos(), 1);
        // The stored path may be relative to the current folder, so it is resolved against m_dir
        // before comparing.
        QCOMPARE(QDir(m_dir.path()).absoluteFilePath(p.documento().RutaTrabajo()), ruta);
        QVERIFY(b.mensajes.mostrados.isEmpty());
        QTEST(p.ventana.titulo(), "titulo");
    }

    void salirConCancelarSigueAbierto() {
        Banco b;
        Programa& p = b.crear();
        bool terminado = false;
        // terminar is caught to see whether the program would end.
        QObject::connect(&p.principal, &Principal::terminar, [&] { terminado = true; });
        p.barra().pulsar("BtnNuevo");
        AjustesMemoria vacios;
        p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
        b.mensajes.respuestas = {Respuesta::Cancelar};
        // Cancel on the question keeps the program running with the job open.
        p.barra().pulsar("BtnSalir");
        QVERIFY(!terminado);
        QVERIFY(p.documento().abierto());
        QCOMPARE(b.mensajes.mostrados[0].texto,
                 QStringLiteral("¿ Desea Guardar el trabajo en curso ?"));
        b.mensajes.respuestas = {Respuesta::No};
        p.barra().pulsar("BtnSalir");
        QVERIFY(terminado);
    }

    void cerrarGuardaLasVistas() {
        Banco b;
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        // The ruler button is left up and the axes button pressed. Closing stores each view as "0"
        // or "1", and the margin, left alone, as "0".
        p.barra().fijarPulsada("BtnRegla", false);
        p.barra().fijarPulsada("BtnEjes", true);
        p.barra().pulsar("BtnCerrarTrabajo");
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "UltRegla", {}), QStringLiteral("0"));
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "UltEjes", {}), QStringLiteral("1"));
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "UltMargen", {}), QStringLiteral("0"));
    }
};

int main(int argc, char** argv) {
    // One QGuiApplication serves both test classes, which QTEST_MAIN, with its single class, could
    // not do.
    QGuiApplication app(argc, argv);
    int r = 0;
    PruebaTrabajo t;
    // qExec returns the failure count of one class; OR keeps the exit code nonzero if either class
    // had any.
    r |= QTest::qExec(&t, argc, argv);
    PruebaCiclo c;
    r |= QTest::qExec(&c, argc, argv);
    return r;
}

#include "test_trabajo.moc"
