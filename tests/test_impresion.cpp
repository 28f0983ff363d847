// The print run, printer geometry, paper checks, printer selection and the
// printer correction, on printers that record what they are told.
#include "cli/ComandosCli.h"
#include "core/calibracion/AjusteImpresora.h"
#include "core/calibracion/Correccion.h"
#include "core/impresion/HojaEntrega.h"
#include "core/impresion/Impresion.h"
#include "core/impresora/ComprobacionPapel.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/programa/Programa.h"
#include "core/trabajo/Numeracion.h"
#include "fakes/Banco.h"
#include "fakes/Externos.h"
#include "fakes/Trabajos.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Builds a box that prints the numbers inicio to fin, one per sheet, with no zero padding, at (x,
// y) in twips and turned by rot degrees. Tests read the Arial 12 pt face and the colour 0x0000FF
// back from what the printer records, so changing any default here changes what they expect.
Cuadro Caja(double inicio, double fin, qint32 x = 567, qint32 y = 1134, qint16 rot = 0) {
    Cuadro c;
    c.Inicio = inicio;
    c.Fin = fin;
    c.Salto = 1;
    c.Cifras = 0;
    c.EnUso = true;
    c.PosX = x;
    c.PosY = y;
    c.Rotacion = rot;
    c.FontName = "Arial";
    c.FontSize = 12;
    c.Color = 0x0000FF;
    return c;
}

// Everything one call to ImprimirHojas needs, created fresh for each test so no recorded calls or
// answers carry over from a run before.
struct Run {
    MensajesGuion mensajes;
    // Built from mensajes, so it has to stay declared after it: members are constructed in
    // declaration order, and moving it up would hand it a member not yet built.
    PoliticaFallas politica{mensajes, {}};
    // Records every call the run makes; tests read the calls through de(), llamadas, paginas() and
    // colorFrente().
    ImpresoraGrabadora imp;
    RegistroProgreso progreso;
    // Built from progreso, so the same rule on declaration order holds as for politica.
    VentanaProgresoFalsa ventana{progreso};
};

// Reduces a recording to its printed texts, straight or turned, with "|" for each new page. A
// three-sheet run gives "1", "|", "2", "|", "3": a page mark comes between two sheets, never after
// the last one.
QStringList Textos(const ImpresoraGrabadora& imp) {
    QStringList t;
    for (const auto& l : imp.llamadas)
        if (l.operacion == u"texto" || l.operacion == u"rotado")
            t.append(l.texto);
        else if (l.operacion == u"pagina")
            t.append("|");
    // Lines, colour changes and other calls leave no trace here, so two runs can match in this
    // list and still differ in their drawing.
    return t;
}

// Everything a printer object was told, in order, with where, in what font
// and colour: two runs that agree here put the same marks on paper.
QStringList Dibujo(const QList<LlamadaImpresora>& llamadas) {
    // One line per call, in order: operation, text, position, angle, colour, font name, size, bold
    // and italic. Two recordings whose lists are equal put the same marks on the page.
    QStringList t;
    for (const auto& l : llamadas) {
        const FuenteImpresion& f = l.fuente;
        // Coordinates are written with 17 significant digits, so even a tiny rounding difference
        // between two drawings shows up. The colour is padded to six hex digits, so 0x0000FF reads
        // "0000ff".
        t.append(QStringLiteral("%1 '%2' @ %3,%4 %5° %6 %7 %8 pt%9%10")
                     .arg(l.operacion, l.texto, QString::number(l.x, 'g', 17),
                          QString::number(l.y, 'g', 17))
                     .arg(l.grados)
                     .arg(l.color, 6, 16, QLatin1Char('0'))
                     .arg(f.nombre)
                     .arg(f.puntos)
                     .arg(f.negrita ? QStringLiteral(" negrita") : QString(),
                          f.cursiva ? QStringLiteral(" cursiva") : QString()));
    }
    // Operations with an empty text, such as page breaks, still add a line, so the page count is
    // compared along with everything else.
    return t;
}

// Where every text of a run landed, in order: "texto 00001 @ 900,1050".
QStringList Posiciones(const ImpresoraGrabadora& imp) {
    // Only straight and turned texts with their positions. Fonts and colours are left out, so the
    // two printing paths are compared only on where they place each number.
    QStringList t;
    for (const auto& l : imp.llamadas)
        if (l.operacion == u"texto" || l.operacion == u"rotado")
            t.append(QStringLiteral("%1 %2 @ %3,%4").arg(l.operacion, l.texto).arg(l.x).arg(l.y));
    // Positions use QString::arg's default formatting of doubles, so two values that round the
    // same in that format compare as equal.
    return t;
}
} // namespace

// Tests on the printing core: the sheet loop, the boxes that fall off the paper, sheet ranges,
// margins and rotation, paper checks and the stored printer correction. They call the functions
// directly, with no program window.
class PruebaImpresion : public QObject {
    Q_OBJECT
private slots:
    // Messages and stored numbers are compared with a decimal comma ("85,05"), so every test here
    // relies on the Spanish locale set before it runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // --- the sheet loop ---
    void tresHojasDosSaltosDePagina() {
        // A colour is set before the run, so the last check can show that the run puts it back
        // after using each box's own colour.
        Run r;
        r.imp.fijarColor(0x123456);
        // The run subtracts its adjustment from each box's position. For the box at (567, 1134)
        // that is x = 567 − 100 = 467 and y = 1134 − 50.5 = 1083.5, the values checked below.
        Tirada t;
        t.ajusteX = 100;
        t.ajusteY = 50.5;
        const auto fin = ImprimirHojas({Caja(1, 3)}, r.imp, t, &r.ventana, r.politica);
        QCOMPARE(fin, FinTirada::Terminada);
        QCOMPARE(Textos(r.imp), (QStringList{"1", "|", "2", "|", "3"}));
        QCOMPARE(r.imp.paginas(), 3);
        const auto textos = r.imp.de("texto");
        QCOMPARE(textos[0].x, 467.0);
        QCOMPARE(textos[0].y, 1083.5);
        // The text takes the box's colour, 0x0000FF from Caja, not the colour the printer held
        // before the run.
        QCOMPARE(textos[0].color, 0x0000FF);
        QCOMPARE(textos[0].fuente.nombre, QStringLiteral("Arial"));
        QCOMPARE(textos[0].fuente.puntos, 12.0);
        // After the run the printer is back to the colour it held before.
        QCOMPARE(r.imp.colorFrente(), 0x123456); // restored
        // The progress window is closed once the run ends, and its maximum is the number of
        // sheets.
        QVERIFY(r.progreso.cerrada);
        QCOMPARE(r.progreso.maximo, 3);
        // The last progress text names the final sheet out of the run's length.
        QCOMPARE(r.progreso.textos.last(), QStringLiteral("Imprimiendo hoja Nº 3 de 3"));
    }

    // A test print sends only the first sheet, but the progress text still counts against the full
    // run of 50.
    void pruebaImprimeSoloLaPrimeraHoja() {
        Run r;
        Tirada t;
        t.unaHoja = true;
        QCOMPARE(ImprimirHojas({Caja(1, 50)}, r.imp, t, &r.ventana, r.politica),
                 FinTirada::Terminada);
        QCOMPARE(Textos(r.imp), QStringList{"1"});
        QCOMPARE(r.imp.paginas(), 1);
        QCOMPARE(r.progreso.textos, QStringList{"Imprimiendo hoja Nº 1 de 50"});
    }

    // A range numbers each box as the full run would. Sheet 4 is "4" for the box counting 1 to 10
    // and "104" for the one counting 101 to 105. On sheet 6 that second box is past its 105 and
    // prints nothing.
    void rangoDeHojasNumeraComoLaTirada() {
        Run r;
        Tirada t;
        t.rango = {4, 6};
        std::vector<Cuadro> v = {Caja(1, 10), Caja(101, 105)};
        ImprimirHojas(v, r.imp, t, nullptr, r.politica);
        QCOMPARE(Textos(r.imp), (QStringList{"4", "104", "|", "5", "105", "|", "6"}));
        // A range past the run prints what the run has.
        Run r2;
        // Sheets 9 to 40 of a 10-sheet run print sheets 9 and 10 only, with no error and no empty
        // pages.
        t.rango = {9, 40};
        ImprimirHojas(v, r2.imp, t, nullptr, r2.politica);
        QCOMPARE(Textos(r2.imp), (QStringList{"9", "|", "10"}));
    }

    // A box that is not in use counts for nothing. The run ends as SinHojas before it touches the
    // printer or the progress window (maximo stays −1), and it shows no message.
    void sinCuadrosNoHaceNada() {
        Run r;
        std::vector<Cuadro> v = {Caja(1, 5)};
        v[0].EnUso = false;
        QCOMPARE(ImprimirHojas(v, r.imp, {}, &r.ventana, r.politica), FinTirada::SinHojas);
        QVERIFY(r.imp.llamadas.isEmpty());
        QCOMPARE(r.progreso.maximo, -1);
        QVERIFY(r.mensajes.mostrados.isEmpty());
    }

    void cancelarConfirmadoAbandonaElDocumento() {
        Run r;
        // The progress records a cancel on sheet index 4, which is the fifth sheet. The confirming
        // answer then ends the run.
        r.progreso.cancelarEnHoja = 4; // during sheet 5
        r.mensajes.respuestas = {Respuesta::Aceptar};
        r.imp.fijarColor(7);
        // A confirmed cancel aborts the document and never finishes it. Sheets 1 to 4 and the page
        // begun for the fifth are already recorded, and the starting colour 7 is still put back.
        QCOMPARE(ImprimirHojas({Caja(1, 10)}, r.imp, {}, &r.ventana, r.politica),
                 FinTirada::Cancelada);
        QCOMPARE(r.mensajes.mostrados[0].texto,
                 QStringLiteral("¿Seguro desea cancelar la impresión?"));
        QCOMPARE(r.mensajes.mostrados[0].titulo, QStringLiteral("Cancelar impresión"));
        QCOMPARE(Textos(r.imp), (QStringList{"1", "|", "2", "|", "3", "|", "4", "|"}));
        QCOMPARE(r.imp.de("abortar").size(), 1);
        QCOMPARE(r.imp.de("fin").size(), 0);
        QVERIFY(r.progreso.cerrada);
        QCOMPARE(r.imp.colorFrente(), 7);
    }

    // A cancel on sheet index 1, asked once (veces = 1) and answered Cancelar, lets the run carry
    // on. All three sheets print and the document is finished once.
    void cancelarNoConfirmadoSigue() {
        Run r;
        r.progreso.cancelarEnHoja = 1;
        r.progreso.veces = 1;
        r.mensajes.respuestas = {Respuesta::Cancelar};
        QCOMPARE(ImprimirHojas({Caja(1, 3)}, r.imp, {}, &r.ventana, r.politica),
                 FinTirada::Terminada);
        QCOMPARE(Textos(r.imp), (QStringList{"1", "|", "2", "|", "3"}));
        QCOMPARE(r.imp.de("fin").size(), 1);
    }

    // A printer that fails while finishing turns the run into Abandonada. The document is aborted
    // once and the printer's failure is shown as a message.
    void fallaDeLaImpresoraAbandona() {
        Run r;
        r.imp.fallarAlTerminar = true;
        QCOMPARE(ImprimirHojas({Caja(1, 2)}, r.imp, {}, nullptr, r.politica),
                 FinTirada::Abandonada);
        QCOMPARE(r.imp.de("abortar").size(), 1);
        QCOMPARE(r.mensajes.mostrados.first().texto,
                 QStringLiteral("El dispositivo no está disponible"));
    }

    // Boxes that would not land whole on paper. Letter at 600 dpi with a
    // 0.25 in unprintable margin left and right: the printable area runs from
    // 360 to 11880 twips on the paper. Texts "1".."3" at 12 pt are 120 twips
    // wide and 276 high on the recording printer.
    void cuadrosFuera_data() {
        // Each row is a box position and turn, a correction in twips added to the 360-twip left
        // margin, and the one warning expected, or none.
        QTest::addColumn<qint32>("x");
        QTest::addColumn<qint32>("y");
        QTest::addColumn<qint16>("rotacion");
        QTest::addColumn<double>("correccion"); // twips, added to the margin
        QTest::addColumn<QString>("aviso");
        const QString area =
            QStringLiteral("El cuadro Nº 1 queda fuera del área imprimible de Grabadora");
        const QString hoja = QStringLiteral("El cuadro Nº 1 queda fuera de la hoja");
        // Text 120 wide from x = 567 ends at 687, inside the 360–11880 area.
        QTest::newRow("dentro") << 567 << 1134 << qint16(0) << 0.0 << QString();
        // Starting at 200 is left of the printable start at 360, but still on the sheet.
        QTest::newRow("en el margen izquierdo") << 200 << 1134 << qint16(0) << 0.0 << area;
        // 11800 + 120 = 11920 passes the printable end at 11880, but not the sheet's 12240.
        QTest::newRow("en el margen derecho") << 11800 << 1134 << qint16(0) << 0.0 << area;
        // The same box that fits in the "dentro" row; the extra 300 twips of correction alone put
        // it outside the printable area.
        QTest::newRow("fuera por la corrección") << 567 << 1134 << qint16(0) << 300.0 << area;
        // 12200 + 120 = 12320 passes the sheet width of 12240, so the warning is about the sheet
        // and not about the area.
        QTest::newRow("pasa el borde de la hoja") << 12200 << 1134 << qint16(0) << 0.0 << hoja;
        QTest::newRow("negativa") << -50 << 1134 << qint16(0) << 0.0 << hoja;
        // Turned 90 degrees the text runs upwards: 276 wide, 120 high.
        QTest::newRow("girado cabe") << 11500 << 15700 << qint16(90) << 0.0 << QString();
        // Turned, the text is 276 wide: 11700 + 276 = 11976 is past 11880 but within 12240.
        QTest::newRow("girado no cabe") << 11700 << 1134 << qint16(90) << 0.0 << area;
        // 15800 + 120 = 15920 passes the sheet height of 15840. In the "girado cabe" row, 15700 +
        // 120 = 15820 still fits, and so does 11500 + 276 = 11776.
        QTest::newRow("girado bajo la hoja") << 567 << 15800 << qint16(90) << 0.0 << hoja;
    }
    void cuadrosFuera() {
        QFETCH(qint32, x);
        QFETCH(qint32, y);
        QFETCH(qint16, rotacion);
        QFETCH(double, correccion);
        QFETCH(QString, aviso);
        ImpresoraGrabadora imp;
        // At 600 dpi, 150 device units are 0.25 in, or 360 twips, on each side. Taking 300 off the
        // printable width leaves the same margin on the right.
        imp.geo.desplazamientoX = 150;
        imp.geo.anchoImprimible = imp.geo.anchoFisico - 300;
        ::Trabajo hoja;
        hoja.HAncho = 12240;
        hoja.HAlto = 15840;
        Tirada t;
        // The left margin goes into the adjustment together with the row's correction, which is
        // how the correction can push a box out.
        t.ajusteX = 360 + correccion;
        // The last argument asks for the printable area to be checked as well as the sheet.
        const QStringList avisos = CuadrosFuera({Caja(1, 3, x, y, rotacion)}, hoja, imp, t, true);
        QCOMPARE(avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        // An export has no unprintable area: only the sheet counts.
        const bool fueraDeLaHoja = aviso.endsWith(QStringLiteral("de la hoja"));
        // With false, only the sheet's edges count, so only rows that warn "de la hoja" give a
        // warning here.
        QCOMPARE(CuadrosFuera({Caja(1, 3, x, y, rotacion)}, hoja, imp, {}, false).size(),
                 fueraDeLaHoja ? 1 : 0);
    }

    // A hasta of 0 means up to the end of the run. Each row is checked against a run of 250
    // sheets.
    void rangoDeHojas_data() {
        QTest::addColumn<qint32>("desde");
        QTest::addColumn<qint32>("hasta");
        QTest::addColumn<QString>("error");
        QTest::newRow("toda") << 1 << 0 << QString();
        QTest::newRow("hasta el final") << 1 << 250 << QString();
        QTest::newRow("una") << 250 << 250 << QString();
        QTest::newRow("pasado el final")
            << 1 << 260 << QStringLiteral("La tirada tiene 250 hojas: la hoja 260 no existe.");
        // With hasta at 0, a start past the end is still caught and named.
        QTest::newRow("empieza pasado el final")
            << 251 << 0 << QStringLiteral("La tirada tiene 250 hojas: la hoja 251 no existe.");
        QTest::newRow("al revés")
            << 20 << 10
            << QStringLiteral("La hoja inicial (20) no puede ser mayor que la final (10).");
        QTest::newRow("cero") << 0 << 5 << QStringLiteral("La primera hoja de la tirada es la 1.");
    }
    void rangoDeHojas() {
        QFETCH(qint32, desde);
        QFETCH(qint32, hasta);
        QFETCH(QString, error);
        // ErrorRango returns no value when the range is good; value_or turns that into the empty
        // string the good rows expect.
        QCOMPARE(ErrorRango({desde, hasta}, 250).value_or(QString()), error);
    }

    // A step of 0 also ends the run as SinHojas with no printer calls. Unlike a box not in use, it
    // shows one message.
    void saltoCeroNoImprime() {
        Run r;
        std::vector<Cuadro> v = {Caja(1, 5)};
        v[0].Salto = 0;
        QCOMPARE(ImprimirHojas(v, r.imp, {}, &r.ventana, r.politica), FinTirada::SinHojas);
        QVERIFY(r.imp.llamadas.isEmpty());
        QCOMPARE(r.mensajes.mostrados.size(), 1);
    }

    void rotadoYDirecto() {
        Run r;
        // Two boxes at the same spot, one turned 90 degrees. Only one call of each kind is
        // expected, so each box is drawn as its own kind.
        std::vector<Cuadro> v = {Caja(7, 7, 1000, 2000, 90), Caja(8, 8, 1000, 2000, 0)};
        Tirada t;
        t.ajusteX = 10;
        // Before rounding, the turned box's y is 2000 − 20.5 = 1979.5.
        t.ajusteY = 20.5; // y of a rotated box is rounded half to even: 1979.5 -> 1980
        ImprimirHojas(v, r.imp, t, nullptr, r.politica);
        const auto rot = r.imp.de("rotado");
        QCOMPARE(rot.size(), 1);
        QCOMPARE(rot[0].grados, 90);
        QCOMPARE(rot[0].color, 0x0000FF);
        // Upwards text starts at the bottom-left of its rectangle: one
        // character of 12 pt is 120 twips wide on this printer.
        QCOMPARE(rot[0].x, 990.0);
        QCOMPARE(rot[0].y, 1980.0 + 120.0);
        QCOMPARE(r.imp.de("texto").size(), 1);
    }

    // --- geometry ---
    void margenes() {
        // 100 device units at 600 dpi is 100/600 × 2.54 ≈ 0.4233 cm, or about 240.03 twips at 567
        // twips per cm. The top is 150/600 × 2.54 = 0.635 cm.
        ImpresoraGrabadora imp;
        imp.geo.puntosPorPulgadaX = imp.geo.puntosPorPulgadaY = 600;
        imp.geo.desplazamientoX = 100;
        imp.geo.desplazamientoY = 150;
        imp.geo.anchoFisico = 5100;
        imp.geo.altoFisico = 6600;
        imp.geo.anchoImprimible = 4900;
        imp.geo.altoImprimible = 6300;
        QCOMPARE(MargenIzquierdo(imp), 100.0f / 600 * 2.54f);
        QVERIFY(qAbs(MargenIzquierdo(imp) * 567 - 240.03) < 0.01);
        QVERIFY(qAbs(MargenSuperior(imp) - 0.635) < 1e-5);
        // The right margin is what is left of the width: 5100 − 4900 − 100 = 100 units. The bottom
        // is 6600 − 6300 − 150 = 150 units.
        QVERIFY(qAbs(MargenDerecho(imp) - 100.0 / 600 * 2.54) < 1e-4);
        QVERIFY(qAbs(MargenInferior(imp) - 150.0 / 600 * 2.54) < 1e-4);
        // The page size in twips comes from the physical size: 5100/600 × 1440 = 12240 and
        // 6600/600 × 1440 = 15840.
        QCOMPARE(imp.anchoPagina(), 12240);
        QCOMPARE(imp.altoPagina(), 15840);
        // At zero dots per inch no margin can be worked out, and the call throws Falla instead of
        // returning a value.
        imp.geo.puntosPorPulgadaX = 0;
        QVERIFY_THROWS_EXCEPTION(Falla, MargenIzquierdo(imp));
    }

    // Text 500 wide and 200 high. At 90 and 270 degrees the box it needs is swapped to 200 × 500,
    // and the point it is drawn from moves to the corner where the rotated baseline begins.
    void textoRotado_data() {
        QTest::addColumn<int>("grados");
        QTest::addColumn<QSizeF>("tamano");
        QTest::addColumn<QPointF>("inicio");
        QTest::newRow("0") << 0 << QSizeF(500, 200) << QPointF(0, 0);
        QTest::newRow("90") << 90 << QSizeF(200, 500) << QPointF(0, 500);
        QTest::newRow("180") << 180 << QSizeF(500, 200) << QPointF(500, 200);
        QTest::newRow("270") << 270 << QSizeF(200, 500) << QPointF(200, 0);
    }
    void textoRotado() {
        QFETCH(int, grados);
        const TextoRotado t = CalcularTextoRotado(grados, 500, 200);
        QTEST(t.tamano, "tamano");
        QTEST(t.inicio, "inicio");
    }

    // The job's sheet is A4 portrait, 11907 × 16840 twips. Each row gives the printer's paper size
    // and orientation and the verdict expected.
    void verificarPapel_data() {
        // The orientation and the verdict are named now, not numbered.
        QTest::addColumn<std::optional<Orientacion>>("orientacion");
        QTest::addColumn<double>("pw");
        QTest::addColumn<double>("ph");
        QTest::addColumn<VeredictoPapel>("resultado");
        using V = VeredictoPapel;
        const std::optional<Orientacion> vertical = Orientacion::Vertical,
                                         horizontal = Orientacion::Horizontal;
        // 11900 × 16832 is a few twips smaller than the job's sheet each way, and it still counts
        // as the same paper.
        QTest::newRow("a4 bien") << vertical << 11900.0 << 16832.0 << V::Coincide;
        QTest::newRow("a4 girada") << horizontal << 16832.0 << 11900.0 << V::DistintaOrientacion;
        // Letter size in portrait: the same orientation but a different size.
        QTest::newRow("carta en lugar de a4")
            << vertical << 12242.0 << 15842.0 << V::DistintoTamano;
        QTest::newRow("carta girada") << horizontal << 15842.0 << 12242.0 << V::DistintosAmbos;
        // When the printer's orientation is not known, the paper counts as matching whatever size
        // it reports, even 1 × 1.
        QTest::newRow("orientacion desconocida")
            << std::optional<Orientacion>() << 1.0 << 1.0 << V::Coincide;
    }
    void verificarPapel() {
        QFETCH(std::optional<Orientacion>, orientacion);
        QFETCH(double, pw);
        QFETCH(double, ph);
        ::Trabajo a4;
        a4.HAncho = 11907;
        a4.HAlto = 16840;
        a4.HOrienta = true;
        QTEST(VerificarPapel(a4, orientacion, pw, ph), "resultado");
    }

    void gemeloDePantallaDentroDeSuCuadro_data() {
        QTest::addColumn<int>("grados");
        QTest::newRow("0") << 0;
        QTest::newRow("90") << 90;
        QTest::newRow("180") << 180;
        QTest::newRow("270") << 270;
    }
    // A box at the origin holding the text "00001", drawn turned at each right angle on a white
    // image. Every pixel of ink has to fall inside the size DibujarTextoRotado returns, with one
    // pixel of slack.
    void gemeloDePantallaDentroDeSuCuadro() {
        QFETCH(int, grados);
        Cuadro c = Caja(1, 1, 0, 0, static_cast<qint16>(grados));
        c.FontSize = 20;
        // 96/1440 pixels per twip, so 20 pt = 400 twips become about 26.7 pixels, rounded to 27
        // for the font's pixel size.
        const double ppt = 96.0 / 1440; // pixels per twip of a 96 dpi screen
        QImage img(400, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        QFont f = FuenteCuadro(c, c.FontSize);
        f.setPixelSize(qRound(c.FontSize * 20 * ppt));
        const QFontMetricsF m(f, &img);
        const QString texto = QStringLiteral("00001");
        p.translate(100, 100);
        // The text's width and height are measured in pixels and divided by ppt to give twips, the
        // unit the drawing call expects.
        const QSizeF t = DibujarTextoRotado(p, c, texto, 1.0, m.horizontalAdvance(texto) / ppt,
                                            m.height() / ppt, ppt);
        p.end();
        // The ink box is the union of every pixel darker than gray level 200, which leaves the
        // white background out.
        QRect tinta;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 200)
                    tinta |= QRect(x, y, 1, 1);
        QVERIFY(!tinta.isEmpty());
        const QRectF caja(QPointF(100, 100), t);
        QVERIFY2(
            caja.adjusted(-1, -1, 1, 1).contains(QRectF(tinta)),
            qPrintable(
                QStringLiteral("%1 fuera de %2").arg(QString::number(tinta.x())).arg(caja.x())));
        // The returned size itself has to be turned: taller than wide at 90 and 270, wider than
        // tall at 0 and 180.
        if (grados == 90 || grados == 270)
            QVERIFY(t.height() > t.width());
        else
            QVERIFY(t.width() > t.height());
    }

    // --- correction ---
    // A stored correction that is no number is damage, said with its key,
    // never printed with as 0.
    void correccionQueNoEsNumero_data() {
        // Each value is written under the key Yx for printer "P". Reading it has to throw Falla
        // naming "Yx = value", not give 0.
        QTest::addColumn<QString>("valor");
        QTest::newRow("nan") << "nan";
        QTest::newRow("inf") << "inf";
        QTest::newRow("hexadecimal") << "0x10";
        QTest::newRow("texto") << "diez";
    }
    void correccionQueNoEsNumero() {
        QFETCH(QString, valor);
        AjustesMemoria a;
        QVERIFY(a.escribir(Aplicacion::Titulo, "P", "Yx", valor));
        try {
            LeerCorreccion(a, "P", Orientacion::Vertical);
            QFAIL("leída como un número");
        } catch (const Falla& f) {
            QVERIFY2(f.descripcion.contains(QStringLiteral("Yx = %1").arg(valor)),
                     qPrintable(f.descripcion));
        }
        // A value of only a space is read as no correction at all, (0, 0), and not as damage.
        QVERIFY(a.escribir(Aplicacion::Titulo, "P", "Yx", " "));
        QCOMPARE(LeerCorreccion(a, "P", Orientacion::Vertical), QPointF(0, 0));
    }

    void correccionPorOrientacion() {
        AjustesMemoria a;
        // Twips(v, true) converts millimetres at 56.7 twips each: 1.5 mm gives 85.05 and 2 mm
        // gives 113.4. The second value is stored as a float.
        GenerarIniPrinter(a, "P", Orientacion::Vertical, AjusteImpresora::Twips(1.5, true),
                          static_cast<float>(AjusteImpresora::Twips(2, true)));
        GenerarIniPrinter(a, "P", Orientacion::Horizontal, 10, -20);
        // Portrait corrections live under the keys Xx and Yx, written with a decimal comma. The
        // lookup with "p" and "yx" shows that the section and key names match regardless of case.
        QCOMPARE(a.leer(Aplicacion::Titulo, "P", "Xx").value_or(""), QStringLiteral("85,05"));
        QCOMPARE(a.leer(Aplicacion::Titulo, "p", "yx").value_or(""), QStringLiteral("113,4"));
        // Each orientation reads back its own pair. A printer with nothing stored reads (0, 0).
        QCOMPARE(LeerCorreccion(a, "P", Orientacion::Vertical), QPointF(85.05, 113.4f));
        QCOMPARE(LeerCorreccion(a, "P", Orientacion::Horizontal), QPointF(10, -20));
        QCOMPARE(LeerCorreccion(a, "Otra", Orientacion::Vertical), QPointF(0, 0));

        // The run subtracts the landscape correction plus the printable offset.
        ImpresoraGrabadora imp("P");
        // 300 units at 600 dpi is 0.5 in, or 1.27 cm, or about 720 twips.
        imp.geo.desplazamientoX = 300; // 0.5 inch at 600 dpi = 720 twips
        imp.fijarOrientacion(Orientacion::Horizontal);
        Tirada t;
        CalcularAjuste(imp, a, t);
        // In landscape the side offset acts on Y. So X gets only the landscape correction of 10,
        // while Y gets −20 plus 1.27 × 567 ≈ 700.09.
        QVERIFY(qAbs(t.ajusteX - (10 + 0)) < 0.01);           // turned: the offset is now on Y
        QVERIFY(qAbs(t.ajusteY - (-20 + 1.27 * 567)) < 0.01); // 567 twips to the cm
    }

    void ajusteAntiguo() {
        QTemporaryDir dir;
        // Each call replaces "Laser.ini" in the temporary folder with the given bytes.
        const auto escribir = [&](const QByteArray& datos) {
            QFile f(dir.filePath("Laser.ini"));
            f.open(QIODevice::WriteOnly);
            f.write(datos);
        };
        MensajesGuion m;
        PoliticaFallas p(m, {});
        AjustesMemoria a;
        // A file with this first line and then two numbers, one per line, is read as an X and Y
        // correction of 120 and −60.
        escribir("<{ZUL54-091-560202}>\r\n120\r\n-60\r\n");
        // A folder that does not exist is skipped. The file in the real folder is taken over and
        // then deleted.
        QVERIFY(MigrarAjusteAntiguo(a, "Laser", {"/no/existe", dir.path()}, p));
        QVERIFY(!QFileInfo::exists(dir.filePath("Laser.ini")));
        QCOMPARE(LeerCorreccion(a, "Laser", Orientacion::Vertical), QPointF(120, -60));
        // Without the marker the run leaves the file alone; the dialog takes it as zero.
        escribir("otra cosa\r\n5\r\n5\r\n");
        // Without that first line, migration returns false, keeps the file and leaves the stored
        // correction as it was.
        QVERIFY(!MigrarAjusteAntiguo(a, "Laser", {dir.path()}, p));
        QVERIFY(QFileInfo::exists(dir.filePath("Laser.ini")));
        QCOMPARE(LeerCorreccion(a, "Laser", Orientacion::Vertical), QPointF(120, -60));
        // With the last argument true, the same file without the marked first line is taken as a
        // correction of zero, and it is removed.
        QVERIFY(MigrarAjusteAntiguo(a, "Laser", {dir.path()}, p, QLocale(), true));
        QCOMPARE(LeerCorreccion(a, "Laser", Orientacion::Vertical), QPointF(0, 0));
        QVERIFY(!QFileInfo::exists(dir.filePath("Laser.ini")));
        // Settings that cannot be written keep the old file, to take it over next time.
        AjustesMemoria sinDisco;
        // Every write to these settings fails with this reason.
        sinDisco.fallarEscrituras = QStringLiteral("el disco está lleno");
        escribir("<{ZUL54-091-560202}>\r\n120\r\n-60\r\n");
        // The correction still reads as 120, −60 from this settings object, but the file stays on
        // disk so a later migration can take it over again.
        QVERIFY(MigrarAjusteAntiguo(sinDisco, "Laser", {dir.path()}, p));
        QCOMPARE(LeerCorreccion(sinDisco, "Laser", Orientacion::Vertical), QPointF(120, -60));
        QVERIFY(QFileInfo::exists(dir.filePath("Laser.ini")));
    }

    void paginaDePrueba() {
        ImpresoraGrabadora imp;
        // 600 × 0.5/2.54 device units is 0.5 cm, or 283.5 twips, of unprintable margin on the
        // left.
        imp.geo.desplazamientoX = 600 * 0.5 / 2.54; // 0.5 cm
        ImprimirPrueba(imp);
        const auto lineas =
            imp.de("linea").mid(0, 4); // the ruler's four; the scan's targets follow
        QCOMPARE(lineas.size(), 4);
        // The fourth ruler line sits 10 cm from the paper's edge, which is 5670 twips, less the
        // 283.5-twip offset.
        QVERIFY(qAbs(lineas[3].x - (5670 - 283.5)) < 0.01); // 10 cm from the paper's edge
        // The first line is at the centre of the Letter width, 12240/2 = 6120. The second is at y
        // = 5670, 10 cm down.
        QCOMPARE(lineas[0].x, 12240 / 2.0);
        QCOMPARE(lineas[1].y, 5670.0);
        // The top caption needs two lines on this paper; none runs past its edge.
        QStringList leido;
        for (const auto& t : imp.de("texto")) {
            leido.append(t.texto);
            // Each caption line has to fit between x = 0 and the page width; printed at 11 pt, the
            // top caption takes two lines on this paper.
            QVERIFY(t.x >= 0 && t.x + imp.anchoTexto(t.texto) <= imp.anchoPagina());
            QCOMPARE(t.fuente.puntos, 11.0);
        }
        // The last two texts change with the printer and the date, so only the lines before them
        // are compared.
        leido = leido.mid(0, leido.size() - 2); // the lines naming printer, orientation and date
        QCOMPARE(leido.join(u' '),
                 QStringLiteral("Debería medir desde el borde de la página --> Y = 10 Cm "
                                "Debería medir desde el borde de la página --> X = 10 Cm"));
        QCOMPARE(imp.paginas(), 1);
    }

    void unidadesDelAjuste() {
        // Millimetres use 56.7 twips each and centimetres 567. DeTwips reverses this: 708.75 twips
        // is 12.5 mm or 1.25 cm.
        QCOMPARE(AjusteImpresora::Twips(1.5, true), 85.05);
        QCOMPARE(AjusteImpresora::Twips(1.5, false), 850.5);
        QCOMPARE(AjusteImpresora::DeTwips(708.75, true), 12.5);
        QCOMPARE(AjusteImpresora::DeTwips(708.75, false), 1.25);
    }
};

// The printer commands of the desktop program, on fakes.
class PruebaComandos : public QObject {
    Q_OBJECT

    static Programa& ConTrabajo(Banco& b) {
        // Two printers, with Chorro as the system default. Each test here checks that this is the
        // printer made current again after its command.
        b.impresoras.lista = {"Laser", "Chorro"};
        b.impresoras.defecto = "Chorro";
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        AjustesMemoria vacios;
        // A new job with one default box counting up to 3, so a full print is three sheets.
        const int i = p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
        p.documento().cambiarCuadro(i, [&](Cuadro& c) { c.Fin = 3; });
        return p;
    }

private slots:
    // Expected messages and stored settings use the Spanish locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // The printer stored in the settings, not the system default, gets the run. The print dialog
    // is shown for it in portrait and offers three sheets.
    void imprimirEnLaImpresoraDelPrograma() {
        Banco b;
        b.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "Laser");
        Programa& p = ConTrabajo(b);
        QVERIFY(p.barra().utilizable("BtnImprimir"));
        p.barra().pulsar("BtnImprimir");
        QCOMPARE(b.dialogosImpresion.vistas, QStringList{"Laser"});
        QCOMPARE(b.dialogosImpresion.orientacionPedida, Orientacion::Vertical);
        QCOMPARE(b.dialogosImpresion.hojasOfrecidas, 3);
        // The last printer object created is the one the run used.
        ImpresoraGrabadora* laser = b.impresoras.creadas.last();
        QCOMPARE(laser->de("texto").size(), 3);
        QCOMPARE(laser->paginas(), 3);
        // Back to the printer that was current before the command.
        QCOMPARE(p.impresora.actual(), QStringLiteral("Chorro"));
    }

    // Printers and no default, none stored: the window says so, and the
    // first print asks for one instead of taking the first in the list.
    void sinImpresoraElegidaSePregunta_data() {
        QTest::addColumn<bool>("acepta");
        QTest::newRow("elige") << true;
        QTest::newRow("no elige") << false;
    }
    // No system default and no stored printer, so the first print says so and opens the dialog
    // with no printer chosen.
    void sinImpresoraElegidaSePregunta() {
        QFETCH(bool, acepta);
        Banco b;
        b.impresoras.lista = {"Laser", "Chorro"};
        Programa& p = b.crear();
        QCOMPARE(p.ventana.panel(Panel::Impresora), QStringLiteral("No hay impresora elegida"));
        p.barra().pulsar("BtnNuevo");
        AjustesMemoria vacios;
        const int i = p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
        p.documento().cambiarCuadro(i, [&](Cuadro& c) { c.Fin = 3; });
        b.dialogosImpresion.aceptar = acepta;
        b.dialogosImpresion.elegir = "Chorro";
        p.barra().pulsar("BtnImprimir");
        QCOMPARE(b.mensajes.mostrados.first().texto,
                 "No hay impresora elegida: elija en qué impresora se imprime.");
        QCOMPARE(b.dialogosImpresion.vistas.first(), "Laser"); // the setup dialog opens on one
        QCOMPARE(b.dialogosImpresion.ningunaElegida, true);    // ... with none chosen in it
        // When nothing is picked, nothing is stored, the dialog is not opened a second time, and
        // no printer records a text.
        if (!acepta) {
            QCOMPARE(b.dialogosImpresion.vistas.size(), 1);
            QVERIFY(!b.ajustes.leer(Aplicacion::Producto, kSeccionAjustes, "Printer"));
            for (ImpresoraGrabadora* g : b.impresoras.creadas)
                QCOMPARE(g->de("texto").size(), 0);
            return;
        }
        // The printer picked is stored as the program's printer and used for the run.
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "Printer", {}), "Chorro");
        QCOMPARE(b.impresoras.creadas.last()->nombreDispositivo(), "Chorro");
        QCOMPARE(b.impresoras.creadas.last()->de("texto").size(), 3);
    }

    void laImpresoraElegidaPasaASerLaDelPrograma_data() {
        QTest::addColumn<bool>("siempre");
        QTest::addColumn<QString>("guardada");
        QTest::newRow("elegir al imprimir") << false << "Chorro";
        QTest::newRow("siempre la del programa") << true << "Laser";
    }
    // The print dialog picks Chorro. With PrinterDefault off, that pick becomes the program's
    // printer; with it on, the stored Laser stays. The window's panel shows whichever one is kept.
    void laImpresoraElegidaPasaASerLaDelPrograma() {
        QFETCH(bool, siempre);
        Banco b;
        b.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "Laser");
        Preferencias(b.ajustes).escribirBooleano(Aplicacion::Producto, "PrinterDefault", siempre);
        Programa& p = ConTrabajo(b);
        b.dialogosImpresion.elegir = "Chorro";
        p.barra().pulsar("BtnImprimir");
        QTEST(b.ajustes.texto(Aplicacion::Producto, "Printer", {}), "guardada");
        QTEST(p.ventana.panel(Panel::Impresora), "guardada");
    }

    // The test print with its dialog refused draws nothing on any printer and stores no printer.
    void dialogoCanceladoNoImprime() {
        Banco b;
        Programa& p = ConTrabajo(b);
        b.dialogosImpresion.aceptar = false;
        p.barra().pulsar("BtnPrueba");
        for (ImpresoraGrabadora* i : b.impresoras.creadas)
            QVERIFY(i->llamadas.isEmpty());
        QVERIFY(!b.ajustes.leer(Aplicacion::Producto, "Settings", "Printer"));
    }

    // A run that cannot be numbered is said once, before the print dialog
    // would offer its sheets, and nothing prints.
    void tiradaSinNumerarNoAbreElDialogo() {
        // A step of 0 cannot be numbered, so the print stops with one message containing "División
        // por cero" before any dialog opens.
        Banco b;
        Programa& p = ConTrabajo(b);
        p.documento().cambiarCuadro(0, [](Cuadro& c) { c.Salto = 0; });
        p.barra().pulsar("BtnImprimir");
        QVERIFY(b.dialogosImpresion.vistas.isEmpty());
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QVERIFY2(b.mensajes.mostrados[0].texto.contains(QStringLiteral("División por cero")),
                 qPrintable(b.mensajes.mostrados[0].texto));
        for (ImpresoraGrabadora* i : b.impresoras.creadas)
            QVERIFY(i->de("texto").isEmpty());
    }

    // Every printer created after this reports A4 paper while the job's sheet is Letter. With the
    // answer Cancelar, nothing prints.
    void papelDistintoPregunta() {
        Banco b;
        Programa& p = ConTrabajo(b); // the stored sheet is Carta; printers are Letter
        b.impresoras.preparar = [](ImpresoraGrabadora& i) {
            i.geo.anchoFisico = i.geo.anchoImprimible = 600 * 21 / 2.54; // A4
            i.geo.altoFisico = i.geo.altoImprimible = 600 * 29.7 / 2.54;
        };
        b.mensajes.respuestas = {Respuesta::Cancelar};
        p.barra().pulsar("BtnImprimir");
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QCOMPARE(b.mensajes.mostrados[0].texto,
                 QStringLiteral("El tamaño  del papel en la impresora no es correcto\r¿Desea "
                                "continuar?"));
        QCOMPARE(b.mensajes.mostrados[0].titulo, QStringLiteral("Tamaño y orientación del papel"));
        QCOMPARE(b.impresoras.creadas.last()->de("texto").size(), 0);
        // Continuing past the same question on a test print gives one text, since a test print
        // sends only the first sheet.
        b.mensajes.respuestas = {Respuesta::Aceptar};
        p.barra().pulsar("BtnPrueba");
        QCOMPARE(b.impresoras.creadas.last()->de("texto").size(), 1);
    }

    // An old correction file for Chorro with 100 and −50 lies in the folder the program searches,
    // and nothing is stored in the settings.
    void correccionYAntiguoAlImprimir() {
        QTemporaryDir dir;
        {
            QFile f(dir.filePath("Chorro.ini"));
            f.open(QIODevice::WriteOnly);
            f.write("<{ZUL54-091-560202}>\r\n100\r\n-50\r\n");
        }
        Banco b;
        b.carpetasAntiguas = {dir.path()};
        Programa& p = ConTrabajo(b);
        p.documento().cambiarCuadro(0, [&](Cuadro& c) { c.PosX = 1000; });
        p.documento().cambiarCuadro(0, [&](Cuadro& c) { c.PosY = 1000; });
        p.barra().pulsar("BtnPrueba");
        const auto t = b.impresoras.creadas.last()->de("texto");
        QCOMPARE(t.size(), 1);
        // The box at (1000, 1000) prints at 1000 − 100 = 900 and 1000 − (−50) = 1050, because the
        // old values were taken over on this print. The file is then gone.
        QCOMPARE(t[0].x, 900.0);
        QCOMPARE(t[0].y, 1050.0);
        QVERIFY(!QFileInfo::exists(dir.filePath("Chorro.ini")));
    }

    // The stored Laser is the program's printer and PrinterDefault is on. Picking Chorro asks
    // whether to make it the program's printer; the answer No keeps Laser.
    void seleccionarImpresora() {
        Banco b;
        b.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "Laser");
        Preferencias(b.ajustes).escribirBooleano(Aplicacion::Producto, "PrinterDefault", true);
        Programa& p = ConTrabajo(b);
        b.dialogosImpresion.elegir = "Chorro";
        b.mensajes.respuestas = {Respuesta::No};
        p.barra().pulsar("BtnSeleccionarPrint");
        QCOMPARE(b.dialogosImpresion.ningunaElegida, false); // opens on the stored one
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QCOMPARE(b.mensajes.mostrados[0].titulo, QStringLiteral("Impresora del programa"));
        QCOMPARE(b.mensajes.mostrados[0].texto,
                 QStringLiteral("La impresora : Laser\res la impresora por defecto del programa."
                                "\r\rChorro\res la selección que acaba de realizar.\r¿Desea que "
                                "esta última se la impresora por defecto del programa?"));
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "Printer", {}), QStringLiteral("Laser"));
        // Answering Si stores Chorro and shows it in the window's panel.
        b.mensajes.respuestas = {Respuesta::Si};
        p.barra().pulsar("BtnSeleccionarPrint");
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "Printer", {}), QStringLiteral("Chorro"));
        QCOMPARE(p.ventana.panel(Panel::Impresora), QStringLiteral("Chorro"));
        // The same printer again: no question.
        b.dialogosImpresion.elegir.clear();
        p.barra().pulsar("BtnSeleccionarPrint");
        QCOMPARE(b.mensajes.mostrados.size(), 2);
    }

    // With none stored, a system default is no choice either: the chooser
    // opens with no queue chosen, and Aceptar without one stores nothing.
    void seleccionarSinImpresoraGuardada() {
        // The printer list changes after the program is created. Even though the system default is
        // Retenida, the chooser opens with nothing chosen.
        Banco b;
        Programa& p = ConTrabajo(b);
        b.impresoras.lista = {"Retenida", "Laser"};
        b.impresoras.defecto = "Retenida";
        p.barra().pulsar("BtnSeleccionarPrint");
        // Closing the chooser without a choice stores no printer.
        QCOMPARE(b.dialogosImpresion.ningunaElegida, true);
        QVERIFY(!b.ajustes.leer(Aplicacion::Producto, kSeccionAjustes, "Printer"));
        b.dialogosImpresion.elegir = "Laser";
        p.barra().pulsar("BtnSeleccionarPrint");
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "Printer", {}), QStringLiteral("Laser"));
    }

    // Archivo > Hoja de entrega: the run's books and piles into the PDF chosen.
    void hojaDeEntrega() {
        // 120 sheets in books of 50 make 50 + 50 + 20: three books, the last with 20 sets.
        Banco b;
        Programa& p = ConTrabajo(b);
        p.documento().cambiarCuadro(0, [&](Cuadro& c) { c.Fin = 120; });
        Talonario t;
        t.juegosPorTalonario = 50;
        p.documento().fijarTalonario(t);
        QTemporaryDir dir;
        b.dialogos.rutas = {dir.filePath("entrega.pdf")};
        p.barra().pulsar("BtnHojaEntrega");
        // The save dialog suggests the job's name followed by " entrega.pdf".
        QCOMPARE(b.dialogos.inicios.last(), QStringLiteral("Trabajo1 entrega.pdf"));
        QCOMPARE(b.mensajes.mostrados.last().texto,
                 QStringLiteral("Hoja de entrega escrita en %1")
                     .arg(QDir::toNativeSeparators(dir.filePath("entrega.pdf"))));
        // The PDF's text is pulled out with the external pdftotext tool and searched for the book
        // count.
        const QString texto =
            externos::Ejecutar("pdftotext", {"-layout", dir.filePath("entrega.pdf"), "-"});
        QVERIFY2(texto.contains("Talonarios: 3 de 50 juegos") &&
                     texto.contains("el último tiene 20 juegos"),
                 qPrintable(texto));
    }

    // "Hoja de entrega..." on paper: its window prints the lines it shows,
    // page after page of the printer's paper, on the printer chosen in the
    // print dialog (which stays a choice for this sheet: the program's
    // printer for runs is not changed); and previews the same pages.
    void hojaDeEntregaEnPapel() {
        // Laser is the program's printer, but the delivery sheet is sent to the printer picked in
        // its dialog, Chorro, and Laser stays stored.
        Banco b;
        b.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "Laser");
        // A short, narrow page with an unprintable margin: the sheet takes
        // several, and its long lines are cut to the paper.
        b.impresoras.preparar = [](ImpresoraGrabadora& i) {
            // A page 3 in wide and 2 in high with a quarter inch it cannot print at the top, so
            // the sheet needs several pages and long lines have to be cut.
            i.geo.anchoFisico = i.geo.puntosPorPulgadaX * 3;
            i.geo.altoFisico = i.geo.puntosPorPulgadaY * 2;
            i.geo.desplazamientoY = i.geo.puntosPorPulgadaY / 4;
        };
        Programa& p = ConTrabajo(b);
        // 1200 sheets in books of 50 give 24 books, enough lines to fill more than one small page.
        p.documento().cambiarCuadro(0, [&](Cuadro& c) { c.Fin = 1200; });
        Talonario t;
        t.juegosPorTalonario = 50;
        p.documento().fijarTalonario(t);
        std::optional<HojaEntregaPresentada> hoja;
        VentanasPrograma v;
        // The window that presents the sheet is replaced by a callback that keeps a copy, so the
        // test can press its print and preview itself.
        v.hojaEntrega = [&](HojaEntregaPresentada& h) { hoja = h; };
        p.OrdenesVentanas(v);
        p.barra().pulsar("BtnHojaEntrega");
        QVERIFY(hoja);
        QVERIFY2(hoja->lineas.contains("Talonario    Desde        Hasta        Juegos"),
                 qPrintable(hoja->lineas.join(u'\n')));
        // Every word of the sheet goes to paper, in its order.
        const auto palabras = [](const QStringList& l) {
            // Splitting on spaces compares the words in order, whatever the line breaks, so lines
            // cut to the paper still match the text shown.
            return l.join(u' ').split(u' ', Qt::SkipEmptyParts);
        };
        const QStringList esperadas = palabras(hoja->lineas);

        b.dialogosImpresion.elegir = "Chorro";
        hoja->imprimir();
        ImpresoraGrabadora* g = b.impresoras.creadas.last();
        QCOMPARE(g->nombreDispositivo(), QStringLiteral("Chorro"));
        QStringList impresas;
        const double arriba = TwipsDeDispositivo(g->geo.desplazamientoY, g->geo.puntosPorPulgadaY);
        for (const LlamadaImpresora& l : g->de("texto")) {
            impresas.append(l.texto);
            // Each line has to fit inside the page once the unprintable top offset is added,
            // vertically and horizontally.
            QVERIFY(l.y >= 0 && arriba + l.y + g->altoCelda() <= g->altoPagina());
            QVERIFY2(l.x >= 0 && l.x + g->anchoTexto(l.texto) <= g->anchoPagina(),
                     qPrintable(l.texto));
        }
        QCOMPARE(palabras(impresas), esperadas);
        QVERIFY(g->paginas() > 1);
        // The page count has to match what PaginasHojaEntrega works out for these lines on this
        // printer.
        QCOMPARE(g->paginas(), PaginasHojaEntrega(hoja->lineas, *g));
        QCOMPARE(b.mensajes.mostrados.last().texto,
                 QStringLiteral("Hoja de entrega enviada a Chorro."));
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "Printer", {}), QStringLiteral("Laser"));

        // With no pick, the preview uses the program's printer, Laser, and shows the same pages
        // and words as the print.
        b.dialogosImpresion.elegir.clear();
        hoja->vistaPreliminar();
        QCOMPARE(b.dialogosImpresion.preliminares.last(), QStringLiteral("Laser"));
        QCOMPARE(b.dialogosImpresion.hojasMostradas.hasta, g->paginas());
        QStringList vistas;
        for (const LlamadaImpresora& l : b.dialogosImpresion.dibujado)
            if (l.operacion == u"texto")
                vistas.append(l.texto);
        QCOMPARE(palabras(vistas), esperadas);
        QCOMPARE(b.dialogosImpresion.textosHojasVista.first(),
                 QStringLiteral("Hoja de entrega, página 1 de %1").arg(g->paginas()));
    }

    // With printers and none chosen, the delivery sheet's preview asks for
    // one as a print does, instead of saying there is no printer.
    void vistaDeEntregaSinImpresoraElegida() {
        // Printers are listed but none is the default or stored. The delivery sheet's preview asks
        // for one, as printing does, and then previews on the one picked.
        Banco b;
        b.impresoras.lista = {"Laser", "Chorro"};
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        AjustesMemoria vacios;
        const int i = p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
        p.documento().cambiarCuadro(i, [&](Cuadro& c) { c.Fin = 3; });
        std::optional<HojaEntregaPresentada> hoja;
        VentanasPrograma v;
        v.hojaEntrega = [&](HojaEntregaPresentada& h) { hoja = h; };
        p.OrdenesVentanas(v);
        p.barra().pulsar("BtnHojaEntrega");
        QVERIFY(hoja);
        b.dialogosImpresion.elegir = "Chorro";
        hoja->vistaPreliminar();
        QCOMPARE(b.mensajes.mostrados.first().texto,
                 "No hay impresora elegida: elija en qué impresora se imprime.");
        QCOMPARE(b.dialogosImpresion.preliminares, QStringList{"Chorro"});
    }

    // A correction stored for a printer named "PDF" does not affect the export. The text lands at
    // the box's own x of 1000.
    void exportarPdfSinCorreccion() {
        Banco b;
        Programa& p = ConTrabajo(b);
        GenerarIniPrinter(b.ajustes, "PDF", Orientacion::Vertical, 500, 500);
        p.documento().cambiarCuadro(0, [&](Cuadro& c) { c.PosX = 1000; });
        QTemporaryDir dir;
        b.dialogos.rutas = {dir.filePath("x.pdf")};
        p.barra().pulsar("BtnExportarPdf");
        // The save dialog suggests the job's name with ".pdf".
        QCOMPARE(b.dialogos.inicios.last(), QStringLiteral("Trabajo1.pdf"));
        QCOMPARE(b.impresoras.pdfs, QStringList{dir.filePath("x.pdf")});
        const auto t = b.impresoras.creadas.last()->de("texto");
        QCOMPARE(t.size(), 3);
        QCOMPARE(t[0].x, 1000.0);
    }

    // A box 10 twips from the right edge of the sheet cannot fit its text, so printing asks first
    // with Continuar and Cancelar.
    void cuadroFueraPreguntaAntesDeImprimir() {
        Banco b;
        Programa& p = ConTrabajo(b);
        p.documento().cambiarCuadro(
            0, [&](Cuadro& c) { c.PosX = p.documento().Trabajo().HAncho - 10; });
        b.mensajes.respuestas = {Respuesta::Cancelar};
        p.barra().pulsar("BtnImprimir");
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        const MensajeMostrado& m = b.mensajes.mostrados[0];
        QVERIFY2(m.texto.startsWith(QStringLiteral("El cuadro Nº 1 queda fuera de la hoja\r")),
                 qPrintable(m.texto));
        QCOMPARE(m.botones, Botones::ContinuarCancelar);
        QCOMPARE(b.impresoras.creadas.last()->de("texto").size(), 0);
        // Continuar prints it as it is.
        b.mensajes.respuestas = {Respuesta::Aceptar};
        p.barra().pulsar("BtnImprimir");
        QCOMPARE(b.impresoras.creadas.last()->de("texto").size(), 3);
    }

    // The test print sets the dialog's test flag and a normal print clears it, so each command
    // opens the dialog in its own mode.
    void pruebaUsaSuDialogo() {
        Banco b;
        Programa& p = ConTrabajo(b);
        p.barra().pulsar("BtnPrueba");
        QVERIFY(b.dialogosImpresion.prueba);
        p.barra().pulsar("BtnImprimir");
        QVERIFY(!b.dialogosImpresion.prueba);
    }

    // A cancel during the second sheet, when confirmed, shows the question and then a notice that
    // printing was cancelled, both titled "Cancelar impresión". The document is never finished.
    void cancelarLoDice() {
        Banco b;
        Programa& p = ConTrabajo(b);
        b.progreso.cancelarEnHoja = 1;
        b.mensajes.respuestas = {Respuesta::Aceptar};
        p.barra().pulsar("BtnImprimir");
        QCOMPARE(b.mensajes.titulos(), (QStringList{"Cancelar impresión", "Cancelar impresión"}));
        QCOMPARE(b.mensajes.mostrados.last().texto, TextoCancelada(false));
        QCOMPARE(b.impresoras.creadas.last()->de("fin").size(), 0);
    }

    // The export dialog offers all 3 sheets, and the range 2 to 3 exports two texts. The message
    // counts the sheets written.
    void exportarUnRangoYDecirlo() {
        Banco b;
        Programa& p = ConTrabajo(b);
        b.dialogosImpresion.rangoPdf = RangoHojas{2, 3};
        QTemporaryDir dir;
        b.dialogos.rutas = {dir.filePath("x.pdf")};
        p.barra().pulsar("BtnExportarPdf");
        QCOMPARE(b.dialogosImpresion.hojasPdf, 3);
        QCOMPARE(b.impresoras.creadas.last()->de("texto").size(), 2);
        QCOMPARE(b.mensajes.mostrados.last().texto,
                 QStringLiteral("2 hojas exportadas a %1")
                     .arg(QDir::toNativeSeparators(dir.filePath("x.pdf"))));
    }

    // The PDF path picked is the job's own file, so the export is refused, writes nothing and says
    // why.
    void exportarSobreElTrabajoSeNiega() {
        Banco b;
        Programa& p = ConTrabajo(b);
        QTemporaryDir dir;
        const QString trabajo = dir.filePath("t.zul");
        QFile f(trabajo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        p.documento().fijarRuta(trabajo);
        b.dialogos.rutas = {trabajo};
        p.barra().pulsar("BtnExportarPdf");
        QVERIFY(b.impresoras.pdfs.isEmpty());
        QVERIFY(b.mensajes.mostrados.last().texto.contains(QStringLiteral("propio trabajo")));
    }

    // Offsets of 150 and 300 units at 600 dpi are 0.25 in and 0.5 in, or 0.635 cm and 1.27 cm. The
    // printable width and height lose twice as much, so the right and bottom margins equal the
    // left and top.
    void comprobarMargenes() {
        Banco b;
        Programa& p = ConTrabajo(b); // Carta sheet, Letter printers
        b.impresoras.preparar = [](ImpresoraGrabadora& i) {
            i.geo.desplazamientoX = 150; // 0.25 in at 600 dpi
            i.geo.desplazamientoY = 300;
            i.geo.anchoImprimible = i.geo.anchoFisico - 300;
            i.geo.altoImprimible = i.geo.altoFisico - 600;
        };
        // The zoom is set to 0.5, but the margins come back in twips at zoom 1.
        p.documento().fijarZoom(0.5f);
        const auto m = p.impresion.ComprobarMargenes();
        QVERIFY(m.has_value());
        QVERIFY(b.mensajes.mostrados.isEmpty());
        // On the sheet, twips at zoom 1: the editor scales them to its zoom.
        QVERIFY(qAbs(m->izquierdo - 0.635 * 567) < 0.5);
        QVERIFY(qAbs(m->superior - 1.27 * 567) < 0.5);
        QVERIFY(qAbs(m->derecho - (12240 - 0.635 * 567)) < 0.5);
        QVERIFY(qAbs(m->inferior - (15840 - 1.27 * 567)) < 0.5);
        // The check leaves the current printer at Chorro, as it was.
        QCOMPARE(p.impresora.actual(), QStringLiteral("Chorro"));
        // A landscape sheet on that paper: warned, and the check goes on.
        CambiarHoja(p.documento(), [](Trabajo& h) {
            std::swap(h.HAncho, h.HAlto);
            h.HOrienta = false;
        });
        b.impresoras.preparar = {};
        p.impresora.FijarImpresoraPredeterminada("Laser");
        p.impresora.TerminarDocumento();
        QVERIFY(p.impresion.ComprobarMargenes().has_value());
        QCOMPARE(b.mensajes.mostrados.size(), 0); // the printer was turned to the sheet first
    }

    // The desktop program and velquira-cli print a job through one pipeline:
    // the same job on the same printer with the same stored correction puts
    // every text at the same spot, less the correction of the orientation the
    // job prints in and the printable area's offset.
    void programaYCliImprimenIgual_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<bool>("conCorreccion"); // Xx,Yx = 85,-40; Xy,Yy = -70,25
        QTest::addColumn<bool>("antiguo");       // an older file holding 120, -60
        QTest::addColumn<double>("ajusteX");     // what the run subtracts from PosX
        // The printable area starts 150 device units (0.25 in) from the left
        // of the portrait paper and 300 from its top.
        const double izquierda = 150 / 600.0 * 2.54 * 567, arriba = 300 / 600.0 * 2.54 * 567;
        QTest::newRow("vertical sin corrección") << "antiguo.zul" << false << false << izquierda;
        QTest::newRow("vertical") << "antiguo.zul" << true << false << 85 + izquierda;
        // The landscape job uses Xy = −70 plus the top offset, not the portrait Xx.
        QTest::newRow("horizontal") << "serie_coma.zul" << true << false << -70 + arriba;
        // With no stored correction, the old file's 120 is taken over and used.
        QTest::newRow("archivo antiguo") << "antiguo.zul" << false << true << 120 + izquierda;
    }
    void programaYCliImprimenIgual() {
        QFETCH(QString, archivo);
        QFETCH(bool, conCorreccion);
        QFETCH(bool, antiguo);
        QFETCH(double, ajusteX);
        const QString ruta = CopiaFixture(archivo);
        const auto preparar = [](ImpresoraGrabadora& i) {
            i.geo.desplazamientoX = 150;
            i.geo.desplazamientoY = 300;
            i.geo.anchoImprimible = i.geo.anchoFisico - 300;
            i.geo.altoImprimible = i.geo.altoFisico - 600;
        };
        // Each side gets its own settings and its own old-file folder with the same contents, so
        // whether migration happens is the same for both.
        const auto ajustar = [&](AjustesMemoria& a, QTemporaryDir& dir) {
            if (conCorreccion) {
                GenerarIniPrinter(a, "Laser", Orientacion::Vertical, 85, -40);
                GenerarIniPrinter(a, "Laser", Orientacion::Horizontal, -70, 25);
            }
            if (antiguo) {
                QFile f(dir.filePath("Laser.ini"));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("<{ZUL54-091-560202}>\r\n120\r\n-60\r\n");
            }
        };

        // The desktop path: stored printer Laser, the job opened from a copy of the file, then a
        // normal print.
        Banco b;
        QTemporaryDir antiguosPrograma;
        ajustar(b.ajustes, antiguosPrograma);
        b.carpetasAntiguas = {antiguosPrograma.path()};
        b.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "Laser");
        b.impresoras.lista = {"Laser"};
        b.impresoras.defecto = "Laser";
        b.impresoras.preparar = preparar;
        Programa& p = b.crear();
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnAbrir");
        QVERIFY(p.documento().abierto());
        const Cuadro primero = p.documento().Cuadros()[0];
        p.barra().pulsar("BtnImprimir");
        const QStringList programa = Posiciones(*b.impresoras.creadas.last());

        // The command-line path, with fresh settings and its own printer catalogue. Its output and
        // error text go to a temporary file that is thrown away.
        AjustesMemoria ajustes;
        QTemporaryDir antiguosCli;
        ajustar(ajustes, antiguosCli);
        CatalogoFalso impresoras;
        impresoras.lista = {"Laser"};
        impresoras.preparar = preparar;
        cli::Entorno entorno{ajustes, impresoras, {antiguosCli.path()}};
        std::FILE* nada = std::tmpfile();
        const int codigo =
            cli::Ejecutar({"imprimir", ruta, "--impresora", "Laser"}, entorno, nada, nada);
        std::fclose(nada);
        QCOMPARE(codigo, int(cli::Exito));
        const QStringList cli = Posiciones(*impresoras.creadas.last());

        QVERIFY(!programa.isEmpty());
        // Both paths have to place every text in exactly the same spot.
        QCOMPARE(cli, programa);
        const auto textos = b.impresoras.creadas.last()->de("texto"); // box 1 is not turned
        // The first text is the unturned box 1, at its PosX less the adjustment this row expects.
        QVERIFY2(qAbs(textos.first().x - (primero.PosX - ajusteX)) < 0.01,
                 qPrintable(QString::number(textos.first().x)));
    }

    // The preview draws, for the sheets asked, what the print run sends the
    // printer for those sheets: the same texts, fonts, colours and pages at
    // the same spots, less the same stored correction and printable-area
    // offset, asking the same questions on the way.
    void vistaPreliminarDibujaLoQueSeImprime_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<qint16>("rotacion"); // of the first box
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<double>("ajusteX"); // what the run subtracts from PosX
        // The same offsets as in programaYCliImprimenIgual: about 360.045 twips at the side and
        // 720.09 at the top.
        const double izquierda = 150 / 600.0 * 2.54 * 567, arriba = 300 / 600.0 * 2.54 * 567;
        QTest::newRow("vertical") << "antiguo.zul" << qint16(0) << 1 << 3 << 85 + izquierda;
        QTest::newRow("vertical, una hoja")
            << "antiguo.zul" << qint16(0) << 2 << 2 << 85 + izquierda;
        QTest::newRow("horizontal, hojas del medio")
            << "serie_coma.zul" << qint16(0) << 2 << 4 << -70 + arriba;
        // Turning the first box checks that the preview draws rotated texts the same way the print
        // run does.
        QTest::newRow("girado") << "serie_coma.zul" << qint16(90) << 2 << 4 << -70 + arriba;
    }
    void vistaPreliminarDibujaLoQueSeImprime() {
        QFETCH(QString, archivo);
        QFETCH(qint16, rotacion);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(double, ajusteX);
        Banco b;
        GenerarIniPrinter(b.ajustes, "Laser", Orientacion::Vertical, 85, -40);
        GenerarIniPrinter(b.ajustes, "Laser", Orientacion::Horizontal, -70, 25);
        b.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "Laser");
        b.impresoras.lista = {"Laser", "Chorro"};
        b.impresoras.defecto = "Chorro";
        b.impresoras.preparar = [](ImpresoraGrabadora& i) {
            i.geo.desplazamientoX = 150;
            i.geo.desplazamientoY = 300;
            i.geo.anchoImprimible = i.geo.anchoFisico - 300;
            i.geo.altoImprimible = i.geo.altoFisico - 600;
        };
        Programa& p = b.crear();
        b.dialogos.rutas = {CopiaFixture(archivo)};
        p.barra().pulsar("BtnAbrir");
        QVERIFY(p.documento().abierto());
        // The rotation is changed after the job is opened, so the job counts as modified, and
        // print and preview both see the turned box.
        p.documento().cambiarCuadro(0, [&](Cuadro& c) { c.Rotacion = rotacion; });
        const qint32 hojas = LongitudTirada(p.documento().Cuadros());
        QVERIFY2(hojas >= hasta, qPrintable(QString::number(hojas)));
        QVERIFY(p.barra().utilizable("BtnVistaPreliminar"));

        // The range is printed first, and its drawing and the titles of the messages shown along
        // the way are kept.
        b.dialogosImpresion.rango = {desde, hasta};
        p.barra().pulsar("BtnImprimir");
        const QStringList impreso = Dibujo(b.impresoras.creadas.last()->llamadas);
        const QStringList preguntas = b.mensajes.titulos();
        b.mensajes.mostrados.clear();

        // Then the same range is previewed. The preview offers the full run and suggests 1 to its
        // end; it is drawn on Laser and opens no printer document.
        b.dialogosImpresion.rangoVista = RangoHojas{desde, hasta};
        p.barra().pulsar("BtnVistaPreliminar");
        QCOMPARE(b.dialogosImpresion.hojasVista, hojas);
        QCOMPARE(b.dialogosImpresion.rangoPropuesto.desde, 1);
        QCOMPARE(b.dialogosImpresion.rangoPropuesto.hasta, hojas);
        QCOMPARE(b.dialogosImpresion.preliminares, QStringList{"Laser"});
        QCOMPARE(b.dialogosImpresion.hojasMostradas.desde, desde);
        QCOMPARE(b.dialogosImpresion.hojasMostradas.hasta, hasta);
        QCOMPARE(b.dialogosImpresion.documentosAbiertos, 0);
        QCOMPARE(Dibujo(b.dialogosImpresion.dibujado), impreso);
        QCOMPARE(b.mensajes.titulos(), preguntas);

        // What was compared is the run itself: its sheets, and the correction.
        QCOMPARE(impreso.filter(QStringLiteral("pagina")).size(), hasta - desde);
        const auto textos = b.impresoras.creadas.last()->de(rotacion ? "rotado" : "texto");
        QVERIFY(!textos.isEmpty());
        const Cuadro primero = p.documento().Cuadros()[0];
        // TextoCuadroHoja counts sheets from 0, so sheet desde is index desde − 1.
        QVERIFY(textos.first().texto.contains(TextoCuadroHoja(primero, desde - 1)));
        if (!rotacion)
            QVERIFY2(qAbs(textos.first().x - (primero.PosX - ajusteX)) < 0.01,
                     qPrintable(QString::number(textos.first().x)));
        // The printer that was current before comes back, and none was stored.
        QCOMPARE(p.impresora.actual(), QStringLiteral("Chorro"));
    }

    // What the preview cannot show is said, and nothing is drawn. The rows
    // are the program's printer, whether its queue went away after the
    // printer object was made, the series' last number, whether the box is
    // in use, and the range the operator gives.
    void vistaPreliminarQueNoSePuede_data() {
        // Each row gives one thing the preview cannot show. The check is that exactly one message
        // containing the expected text appears, no preview opens and no printer records a new
        // call.
        QTest::addColumn<QStringList>("impresoras");
        QTest::addColumn<bool>("retirada");
        QTest::addColumn<double>("fin");
        QTest::addColumn<bool>("enUso");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QString>("aviso");
        const QStringList dos = {"Laser", "Chorro"};
        // As the print command says it (retrying finds "No hay ninguna impresora").
        QTest::newRow("sin impresora") << QStringList() << false << 3.0 << true << 1 << 3
                                       << "El dispositivo no está disponible";
        QTest::newRow("impresora retirada")
            << dos << true << 3.0 << true << 1 << 3 << "La impresora Laser no existe.";
        QTest::newRow("sin hojas") << dos << false << 3.0 << false << 1 << 1
                                   << "No hay hojas que mostrar: ningún cuadro imprime un número.";
        QTest::newRow("pasada la tirada") << dos << false << 3.0 << true << 2 << 9
                                          << "La tirada tiene 3 hojas: la hoja 9 no existe.";
        QTest::newRow("al revés") << dos << false << 3.0 << true << 3 << 2
                                  << "La hoja inicial (3) no puede ser mayor que la final (2).";
        QTest::newRow("hoja cero")
            << dos << false << 3.0 << true << 0 << 2 << "La primera hoja de la tirada es la 1.";
        // 1001 to 1501 is 501 sheets, one more than a preview can hold. The message names the last
        // sheet that can be shown, 1500.
        QTest::newRow("demasiadas hojas")
            << dos << false << 5000.0 << true << 1001 << 1501
            << "La vista preliminar muestra hasta 500 hojas a la vez: desde la hoja 1001 puede "
               "verse hasta la 1500.";
    }
    void vistaPreliminarQueNoSePuede() {
        QFETCH(QStringList, impresoras);
        QFETCH(bool, retirada);
        QFETCH(double, fin);
        QFETCH(bool, enUso);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(QString, aviso);
        Banco b;
        b.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "Laser");
        Programa& p = ConTrabajo(b);
        b.impresoras.lista = impresoras;
        if (impresoras.isEmpty()) {
            b.impresoras.defecto.clear();
            b.mensajes.respuestas = {Respuesta::Cancelar}; // "El dispositivo no está disponible"
        }
        // The printer object is created while its queue still exists, and then the queue is
        // removed from the list.
        if (retirada) {
            // The object was made while the queue was there (a command before).
            p.impresora.FijarImpresoraPredeterminada("Laser");
            QVERIFY(p.impresora.objeto());
            b.impresoras.lista.removeAll("Laser");
        }
        p.documento().cambiarCuadro(0, [&](Cuadro& c) {
            c.Fin = fin;
            c.EnUso = enUso;
        });
        // Calls are summed over every printer object, so a drawing on any of them would show up as
        // a difference.
        const auto llamadas = [&] {
            qsizetype n = 0;
            for (ImpresoraGrabadora* i : b.impresoras.creadas)
                n += i->llamadas.size();
            return n;
        };
        const qsizetype antes = llamadas();
        b.mensajes.mostrados.clear();
        b.dialogosImpresion.rangoVista = RangoHojas{desde, hasta};
        p.barra().pulsar("BtnVistaPreliminar");
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QVERIFY2(b.mensajes.mostrados[0].texto.contains(aviso),
                 qPrintable(b.mensajes.mostrados[0].texto));
        QVERIFY(b.dialogosImpresion.preliminares.isEmpty());
        QCOMPARE(llamadas(), antes);
    }

    // Cancelling the range says nothing and draws nothing; the preset is the
    // start of the run, as long as one preview shows.
    void vistaPreliminarCancelada() {
        // A run of 2000 sheets. Refusing the range shows nothing and draws nothing; the suggested
        // range was 1 to kHojasVistaPreliminar.
        Banco b;
        Programa& p = ConTrabajo(b);
        p.documento().cambiarCuadro(0, [](Cuadro& c) { c.Fin = 2000; });
        b.dialogosImpresion.aceptarRangoVista = false;
        p.barra().pulsar("BtnVistaPreliminar");
        QCOMPARE(b.dialogosImpresion.hojasVista, 2000);
        QCOMPARE(b.dialogosImpresion.rangoPropuesto.desde, 1);
        QCOMPARE(b.dialogosImpresion.rangoPropuesto.hasta, kHojasVistaPreliminar);
        QVERIFY(b.mensajes.mostrados.isEmpty());
        QVERIFY(b.dialogosImpresion.preliminares.isEmpty());
        for (ImpresoraGrabadora* i : b.impresoras.creadas)
            QVERIFY(i->llamadas.isEmpty());
    }

    // A correction past 5 cm is no printer's error but a damaged setting (a
    // hand-edited file): the run stops with a message before anything prints,
    // in the desktop program and in velquira-cli alike.
    void correccionDanada_data() {
        QTest::addColumn<QString>("valor"); // "Xx", twips
        QTest::addColumn<bool>("imprime");
        // 5 cm is 5 × 567 = 2835 twips. 2836 is one past that and is treated as damaged; ±2835
        // still prints.
        QTest::newRow("1e308") << "1e308" << false;
        QTest::newRow("justo pasado 5 cm") << "2836" << false;
        QTest::newRow("-5 cm") << "-2835" << true;
        QTest::newRow("5 cm") << "2835" << true;
    }
    void correccionDanada() {
        QFETCH(QString, valor);
        QFETCH(bool, imprime);
        Banco b;
        b.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "Laser");
        // Only Xx, the portrait X correction, is written, straight into the settings and bypassing
        // the dialog's limit.
        b.ajustes.escribir(Aplicacion::Titulo, "Laser", "Xx", valor);
        Programa& p = ConTrabajo(b);
        p.barra().pulsar("BtnImprimir");
        ImpresoraGrabadora* laser = b.impresoras.creadas.last();
        QCOMPARE(laser->de("texto").size(), imprime ? 3 : 0);
        // A correction within limits may still put a box off the printable
        // area (that question is answered Continuar here), never "damaged".
        bool danados = false;
        for (const auto& m : b.mensajes.mostrados)
            danados = danados || m.texto.contains(QStringLiteral("dañados"));
        QCOMPARE(danados, !imprime);
        if (!imprime)
            QVERIFY2(b.mensajes.mostrados[0].texto.contains(
                         QStringLiteral("Los ajustes están dañados: la corrección Xx = %1 de la "
                                        "impresora Laser pasa de 5 cm")
                             .arg(valor)),
                     qPrintable(b.mensajes.mostrados[0].texto));

        CatalogoFalso impresoras;
        impresoras.lista = {"Laser"};
        // The command line reads the same settings and has to stop before printing too, ending
        // with the failure code.
        cli::Entorno entorno{b.ajustes, impresoras, {}};
        std::FILE* nada = std::tmpfile();
        const int codigo =
            cli::Ejecutar({"imprimir", QStringLiteral(VELQUIRA_FIXTURES_DIR) + "/antiguo.zul"},
                          entorno, nada, nada);
        std::fclose(nada);
        QCOMPARE(codigo, imprime ? int(cli::Exito) : int(cli::Fallo));
        QCOMPARE(impresoras.creadas.last()->de("texto").isEmpty(), !imprime);
    }

    // The adjustment dialog shows a damaged correction as none, to be
    // measured again, and stores no correction past 5 cm.
    void ajusteDanadoSeMideDeNuevo() {
        // Yx is stored as 1e308. The dialog shows both values as "0,00" and reports the damage
        // with one message.
        Banco b;
        b.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "Laser");
        b.ajustes.escribir(Aplicacion::Titulo, "Laser", "Yx", "1e308");
        Programa& p = ConTrabajo(b);
        AjusteImpresora a(p.preferencias(), p.principal.politica, p.principal.mensajes(),
                          p.principal.dialogosImpresion(), p.impresora, {});
        a.Abrir();
        const auto v = a.BuscarIniPrinter(false);
        QCOMPARE(v.x, QStringLiteral("0,00"));
        QCOMPARE(v.y, QStringLiteral("0,00"));
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        // Aplicar with false takes centimetres, and 5.01 cm is past the limit. It is refused and
        // the damaged stored value is left as it is.
        QVERIFY(!a.Aplicar(5.01, 0, false));
        QCOMPARE(b.mensajes.mostrados.last().texto,
                 QStringLiteral("La corrección debe estar entre -5 y 5 cm"));
        QCOMPARE(b.ajustes.leer(Aplicacion::Titulo, "Laser", "Yx"), QString("1e308"));
        // In millimetres, −50 and 50 are −5 and 5 cm, or −2835 and 2835 twips, exactly on the
        // limit, and they are stored.
        QCOMPARE(a.Aplicar(-50, 50, true), QStringLiteral("Corrección guardada para Laser"));
        QCOMPARE(LeerCorreccion(b.ajustes, "Laser", Orientacion::Vertical), QPointF(-2835, 2835));
        // A settings file that cannot be written: no word of "guardada".
        b.ajustes.fallarEscrituras = QStringLiteral("el disco está lleno");
        QVERIFY(!a.Aplicar(1, 1, true));
        QCOMPARE(b.mensajes.mostrados.last().texto,
                 QStringLiteral("La corrección para Laser no pudo guardarse: el disco está "
                                "lleno.\r\rSe usará hasta cerrar el programa; vuelva a aplicarla "
                                "cuando se pueda guardar."));
        a.Cerrar();
    }

    void ajusteDesdeElDialogo() {
        Banco b;
        b.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "Laser");
        Programa& p = ConTrabajo(b);
        // Opening the dialog makes the program's printer, Laser, current. Closing it puts back
        // Chorro, the printer that was current before.
        AjusteImpresora a(p.preferencias(), p.principal.politica, p.principal.mensajes(),
                          p.principal.dialogosImpresion(), p.impresora, {});
        a.Abrir();
        QCOMPARE(p.impresora.actual(), QStringLiteral("Laser"));
        // 1.5 and 2 mm are shown back in centimetres with a decimal comma: "0,15" and "0,20".
        a.Aplicar(1.5, 2, true);
        const auto v = a.BuscarIniPrinter(false);
        QCOMPARE(v.x, QStringLiteral("0,15"));
        QCOMPARE(v.y, QStringLiteral("0,20"));
        QCOMPARE(v.titulo, QStringLiteral("Valores actuales para Laser :"));
        QCOMPARE(v.orientacion, QStringLiteral("Orientación  Vertical"));
        a.ImprimirPrueba();
        // The test page draws the four ruler lines plus targets, so it has more than four lines.
        QVERIFY(b.impresoras.creadas.last()->de("linea").size() > 4); // ruler marks and targets
        a.Cerrar();
        QCOMPARE(p.impresora.actual(), QStringLiteral("Chorro"));
    }
};

// Both test objects run under one GUI application, which lets fonts be measured and images
// painted. A failure in either gives a non-zero exit code.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    int r = 0;
    PruebaImpresion i;
    r |= QTest::qExec(&i, argc, argv);
    PruebaComandos c;
    r |= QTest::qExec(&c, argc, argv);
    return r;
}

#include "test_impresion.moc"
