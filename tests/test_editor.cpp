// The sheet editor's geometry and view switches, without widgets.
#include "core/editor/Arrastre.h"
#include "core/editor/ElementosHoja.h"
#include "core/editor/GeometriaHoja.h"
#include "core/trabajo/Colores.h"
#include "core/trabajo/Valores.h"
#include "fakes/Banco.h"
#include "fakes/Mesa.h"

#include <QtTest>

// Qt Test case for the sheet editor: each private slot runs as a test, and a slot ending in _data
// fills the table of rows that its namesake reads with QFETCH and QTEST. Mesa gives an editor with
// a document and a message sink, Banco builds the whole program with its toolbar, settings and
// printers, and the plain geometry functions are called directly.
class PruebaEditor : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test. CambiarZoom receives no locale, so this default is what lets the
    // "62,5" row read the comma as the decimal mark.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // A list choice and a typed entry are told apart. A zero or negative list value is refused and
    // the zoom stays. A typed value outside 5 to 1000, or one that is not a number, gives its
    // message and falls back to 50 %, with the field showing "50". Accepted percentages are
    // divided by 100: "10" gives 0.1 and "62,5" gives 0.625.
    void zoom_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("intro");
        QTest::addColumn<float>("zoom"); // -1: refused, the zoom stays
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("campo");
        QTest::newRow("lista 10") << "10" << false << 0.1f << ""
                                  << "10";
        QTest::newRow("lista cero")
            << "0" << false << -1.0f << "El valor ingresado debe ser un número, mayor que cero"
            << "";
        QTest::newRow("lista negativa")
            << "-20" << false << -1.0f << "El valor ingresado debe ser un número, mayor que cero"
            << "";
        QTest::newRow("intro 3") << "3" << true << 0.5f
                                 << "El valor ingresado debe ser un número, mayor o igual que 5\r"
                                    "y menor o igual que 1000"
                                 << "50";
        QTest::newRow("intro letras")
            << "abc" << true << 0.5f << "El valor ingresado debe ser un número"
            << "50";
        QTest::newRow("intro 1000") << "1000" << true << 10.0f << ""
                                    << "1000";
        QTest::newRow("intro decimal") << "62,5" << true << 0.625f << ""
                                       << "62,5";
    }
    // The message is checked on every row, but the field text only when a zoom came back.
    void zoom() {
        QFETCH(QString, texto);
        QFETCH(bool, intro);
        QFETCH(float, zoom);
        const EntradaZoom e = CambiarZoom(texto, intro ? OrigenZoom::Intro : OrigenZoom::Lista);
        if (zoom < 0)
            QVERIFY(!e.zoom);
        else
            QCOMPARE(*e.zoom, zoom);
        QTEST(e.mensaje, "mensaje");
        if (e.zoom)
            QTEST(e.textoCampo, "campo");
    }

    // Spacing follows from 567 twips a centimetre. At 50 % a half centimetre is 141.75 screen
    // twips, stored rounded as 142, and a centimetre is 283.5, stored as 284. The desde values put
    // the centimetre line's start at 183.5 and the half centimetre's at 278.
    void reglas() {
        // At 50 % a millimetre is 28.35 twips; no millimetre ticks.
        const QList<Marca> m50 = MarcasRegla(0, 284, 0.5f);
        QCOMPARE(m50.size(), 3);        // 0, half a cm, 1 cm
        QCOMPARE(m50[1].posicion, 142); // 141.75
        QCOMPARE(m50[2].posicion, 284); // 283.5
        QCOMPARE(m50[2].numero, QStringLiteral("1"));
        QCOMPARE(m50[0].desde, 467 - 283.5);
        QCOMPARE(m50[1].desde, 467.0 - 189);
        QCOMPARE(MarcasRegla(0, 570, 1.0f).size(), 3); // 57 twips a millimetre: 570 a cm
        // From 105 % every millimetre has its tick.
        const QList<Marca> m105 = MarcasRegla(0, 600, 1.05f);
        // At 105 % a millimetre is 59.535 twips, so 600 twips hold the ticks at 0 through 10,
        // which makes eleven.
        QCOMPARE(m105.size(), 11);
        // A millimetre tick's desde of 325.25 lies past both the half centimetre's 278 and the
        // centimetre's 183.5.
        QCOMPARE(m105[1].desde, 467 - 141.75);
    }

    // The help tells what an arrow key moves a box on the sheet at the zoom
    // shown: screen twips, so a millimetre with Ctrl only at 100 %.
    void distanciaDeLasFlechas_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QString>("dice");
        QTest::newRow("100 %") << 1.0f
                               << "(100 %), cada pulsación mueve 0,04 mm de la hoja, y "
                                  "1,00 mm con Ctrl.";
        QTest::newRow("50 %") << 0.5f
                              << "(50 %), cada pulsación mueve 0,07 mm de la hoja, y "
                                 "2,00 mm con Ctrl.";
        QTest::newRow("200 %") << 2.0f
                               << "(200 %), cada pulsación mueve 0,02 mm de la hoja, y "
                                  "0,50 mm con Ctrl.";
    }
    // The help's figures follow from Empujon's steps, 2 screen twips or 56.7 with Ctrl, divided by
    // the zoom and by 56.7 twips a millimetre. At 50 %, 4 / 56.7 is 0.0705, shown as "0,07", and
    // Ctrl gives 2,00 mm. Only the end of the text is compared.
    void distanciaDeLasFlechas() {
        QFETCH(float, zoom);
        QFETCH(QString, dice);
        const QLocale idioma(QLocale::Spanish, QLocale::Spain);
        QVERIFY2(TextoFlechas(zoom, idioma).endsWith(dice), qPrintable(TextoFlechas(zoom, idioma)));
        // The distance the keys really move, at that zoom.
        Mesa m;
        // One box at 10 cm, 10 cm, drawn at the row's zoom.
        m.conCuadros({{5670, 5670}}, zoom);
        // With the fourth argument set, the key takes the Ctrl step.
        m.editor.seleccion().Tecla(0, Qt::Key_Right, false, true);
        // 56.7 screen twips become 567 / zoom / 10 model twips, rounded: 57 at 100 %, 113 at 50 %
        // (113.4) and 28 at 200 % (28.35).
        QCOMPARE(m.documento.Cuadros()[0].PosX, 5670 + qRound(567 / zoom / 10));
        // With no zoom to quote, the help leaves out the "zoom actual" part.
        QVERIFY(!TextoFlechas(std::nullopt, idioma).contains(QStringLiteral("zoom actual")));
    }

    // A box's number is shown in a colour that reads on its background.
    void colorLegibleEnPantalla_data() {
        QTest::addColumn<qint32>("texto"); // 0x00BBGGRR
        QTest::addColumn<qint32>("fondo");
        QTest::addColumn<qint32>("visto");
        // Where text and background are too alike, the text turns white or black, whichever reads.
        // A pair that already reads keeps the text colour.
        QTest::newRow("negro sobre negro") << 0x000000 << 0x000000 << 0xFFFFFF;
        QTest::newRow("rojo oscuro sobre rojo oscuro") << 0x000080 << 0x000070 << 0xFFFFFF;
        QTest::newRow("amarillo sobre blanco") << 0x00FFFF << 0xFFFFFF << 0x000000;
        QTest::newRow("negro sobre amarillo") << 0x000000 << 0x00FFFF << 0x000000;
        QTest::newRow("azul sobre blanco, se lee") << 0xFF0000 << 0xFFFFFF << 0xFF0000;
        QTest::newRow("gris medio sobre negro, se lee") << 0x808080 << 0x000000 << 0x808080;
    }
    void colorLegibleEnPantalla() {
        QFETCH(qint32, texto);
        QFETCH(qint32, fondo);
        QTEST(ColorLegible(texto, fondo), "visto");
        // Whatever colour comes back must reach a contrast of at least 3 against the background,
        // on unchanged rows too.
        QVERIFY(Contraste(ColorLegible(texto, fondo), fondo) >= 3);
    }

    // Every centimetre tick stands where that centimetre of the sheet is
    // drawn, within half a pixel on a 96-dpi screen, along a whole A3 sheet.
    void reglaSinDeriva_data() {
        QTest::addColumn<float>("zoom");
        // Rows are named by percentage, 25 % to 200 %; "%%" prints a literal percent sign.
        for (float z : {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f})
            QTest::addRow("%d %%", qRound(z * 100)) << z;
    }
    void reglaSinDeriva() {
        QFETCH(float, zoom);
        // 96 pixels an inch over 1440 twips an inch makes one twip 1/15 pixel, so half a pixel
        // allows 7.5 twips of error.
        const double pixelesPorTwip = 96.0 / 1440;
        // The A3 sheet's long side, 42 cm, in screen twips at this zoom.
        const double largo = 42.0 * kTwipsPorCm * zoom;
        int centimetros = 0;
        for (const Marca& m : MarcasRegla(0, largo, zoom)) {
            // Only numbered ticks, the centimetres, are checked; half-centimetre and millimetre
            // ticks carry no number.
            if (m.numero.isEmpty())
                continue;
            const int k = m.numero.toInt();
            // The exact place is worked in double from the centimetre's number. The tick's stored
            // position is a rounded whole number, which the half-pixel tolerance absorbs.
            const double cierto = k * kTwipsPorCm * static_cast<double>(zoom);
            QVERIFY2(
                std::abs(m.posicion - cierto) * pixelesPorTwip <= 0.5,
                qPrintable(
                    QStringLiteral("%1 cm: %2 en vez de %3").arg(k).arg(m.posicion).arg(cierto)));
            ++centimetros;
        }
        QCOMPARE(centimetros, 43); // 0 to 42
    }

    // The ticks of the part in view are those of the whole ruler there.
    void reglaSoloLoVisible_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<double>("desde");
        QTest::addColumn<double>("hasta");
        // This window starts before zero.
        QTest::newRow("50 % el principio") << 0.5f << -300.0 << 2000.0;
        QTest::newRow("50 % en medio") << 0.5f << 4321.5 << 9000.0;
        // An end of 1e9 lies beyond this ruler, so the window runs to its end.
        QTest::newRow("150 % hasta el final") << 1.5f << 20000.0 << 1e9;
        QTest::newRow("1000 % un trozo") << 10.0f << 55555.0 << 60000.0;
        // This window starts past the ruler's 30000 twips, so both lists come out empty.
        QTest::newRow("fuera") << 1.0f << 40000.0 << 50000.0;
    }
    void reglaSoloLoVisible() {
        QFETCH(float, zoom);
        QFETCH(double, desde);
        QFETCH(double, hasta);
        // The ruler is 30000 model twips long at the row's zoom.
        const double largo = 30000.0 * zoom;
        QList<Marca> esperadas;
        // The reference list is the full ruler filtered to the window, with both ends inclusive.
        for (const Marca& m : MarcasRegla(0, largo, zoom))
            if (m.posicion >= desde && m.posicion <= hasta)
                esperadas.append(m);
        // The same ruler, asked only for the window. Every field must match tick for tick, in the
        // same order.
        const QList<Marca> vistas = MarcasRegla(0, largo, zoom, desde, hasta);
        QCOMPARE(vistas.size(), esperadas.size());
        for (qsizetype i = 0; i < vistas.size(); ++i) {
            QCOMPARE(vistas[i].posicion, esperadas[i].posicion);
            QCOMPARE(vistas[i].desde, esperadas[i].desde);
            QCOMPARE(vistas[i].numero, esperadas[i].numero);
        }
    }

    // A sheet of 2^31 - 1 twips at 1000 %: the ruler of a screenful far along
    // it holds a screenful of ticks, numbered from the sheet's edge.
    void reglaDeHojaEnorme() {
        // The length overflows int, so it is held as a double.
        const double largo = 2147483647.0 * 10;
        // A window of 20000 screen twips, a billion twips along the sheet.
        const QList<Marca> m = MarcasRegla(0, largo, 10.0f, 1e9, 1e9 + 20000);
        QVERIFY(m.size() > 30 && m.size() < 40); // one tick every 567 twips
        // At 1000 % a centimetre is 5670 screen twips, so the window holds three or four numbered
        // ticks and find_if always finds one.
        const Marca& cm =
            *std::find_if(m.begin(), m.end(), [](const Marca& k) { return !k.numero.isEmpty(); });
        // The numbered tick lies on a whole centimetre from the sheet's edge. Its number counts
        // from there, not from the window's start.
        QCOMPARE(cm.posicion % 5670, 0);
        QCOMPARE(cm.numero, QString::number(cm.posicion / 5670));
    }

    // Past about 800 points the font's own metrics overflow (a negative
    // height); a box's size keeps growing with its font.
    void medidaDeLetraEnorme_data() {
        QTest::addColumn<QString>("fuente");
        QTest::newRow("Arial") << "Arial";
        QTest::newRow("Tahoma") << "Tahoma";
    }
    // 1638 / 800 is 2.0475. Width and height must both grow by that ratio, within 1 %, across the
    // size where the metrics overflow.
    void medidaDeLetraEnorme() {
        QFETCH(QString, fuente);
        Cuadro c;
        c.FontName = fuente;
        c.FontSize = 800;
        const QSizeF medio = ElementosHoja::MedirTexto(c, "00001");
        c.FontSize = 1638;
        const QSizeF grande = ElementosHoja::MedirTexto(c, "00001");
        QVERIFY(qAbs(grande.width() / medio.width() - 1638.0 / 800) < 0.01);
        QVERIFY(qAbs(grande.height() / medio.height() - 1638.0 / 800) < 0.01);
    }

    void posicion_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QString>("texto");
        // 425.25 screen twips at 75 % are 567 model twips, one centimetre. The text pads the whole
        // part to two digits, uses comma decimals and ends in "Cms". A negative value keeps its
        // sign ahead of the padding.
        QTest::newRow("un cm") << 567.0 * 0.75 << 0.0 << 0.75f << "X=01,00 Y=00,00 Cms";
        QTest::newRow("ejemplo") << 3.5 * 567 << 12.25 * 567 << 1.0f << "X=03,50 Y=12,25 Cms";
        QTest::newRow("negativo") << -567.0 << 0.0 << 1.0f << "X=-01,00 Y=00,00 Cms";
    }
    void posicion() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(float, zoom);
        QTEST(TextoPosicion(x, y, zoom, QLocale(QLocale::Spanish, QLocale::Spain)), "texto");
    }

    void etiqueta() {
        // 10 at 120 % gives 12.
        QCOMPARE(TamanoEtiqueta(10, 1.2f), 12.0f * 1.0);
        // At 150 % the size is 14, not 15, so the result is not a plain product.
        QCOMPARE(TamanoEtiqueta(10, 1.5f), 14.0);
    }

    // The zoom field's entry: a value out of range is put back after its
    // message; the boxes are placed again once per change.
    void cambiarZoom() {
        Mesa m;
        int ajustes = 0;
        // Counts vistaCambiada signals. An accepted entry must place the boxes again exactly once.
        connect(&m.editor, &EditorHoja::vistaCambiada, this, [&] { ++ajustes; });
        EstadoVista& vista = m.editor.estadoVista();
        QVERIFY(vista.IntroducirZoom("150", OrigenZoom::Lista));
        QCOMPARE(vista.textoZoom(), QStringLiteral("150"));
        QCOMPARE(m.documento.Trabajo().Zoom, 1.5f);
        QCOMPARE(ajustes, 1);
        QVERIFY(m.mensajes.mostrados.isEmpty());
        // A typed 2000 is out of range. The call still returns true, the zoom falls back to 50 %,
        // the field shows "50", and one message titled "Error" is shown.
        QVERIFY(vista.IntroducirZoom("2000", OrigenZoom::Intro));
        QCOMPARE(vista.textoZoom(), QStringLiteral("50"));
        QCOMPARE(m.documento.Trabajo().Zoom, 0.5f);
        QCOMPARE(m.mensajes.mostrados.size(), 1);
        QCOMPARE(m.mensajes.mostrados[0].titulo, QStringLiteral("Error"));
        // Changes of zoom leave the job unmodified.
        QVERIFY(!m.documento.Modificado());
    }

    void zoomDesdeLaBarra() {
        Banco b;
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        // The same entries go through the whole program, with a job opened by the New button. The
        // message lands in the Banco's sink.
        p.vista().IntroducirZoom("150", OrigenZoom::Lista);
        QCOMPARE(p.documento().Trabajo().Zoom, 1.5f);
        p.vista().IntroducirZoom("2000", OrigenZoom::Intro);
        QCOMPARE(p.documento().Trabajo().Zoom, 0.5f);
        QCOMPARE(p.vista().textoZoom(), QStringLiteral("50"));
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        // The program's own zoom change is shown, never taken as an entry.
        QSignalSpy cambios(&p.vista(), &EstadoVista::zoomCambiado);
        // A zoom set from the document side emits zoomCambiado once and updates the field, with no
        // new message.
        p.documento().fijarZoom(0.75f);
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(p.vista().textoZoom(), QStringLiteral("75"));
        QCOMPARE(p.documento().Trabajo().Zoom, 0.75f);
        QCOMPARE(b.mensajes.mostrados.size(), 1);
    }

    void conmutadoresDeLaVista() {
        Banco b;
        // The program is given one printer, also the default, before it is created.
        b.impresoras.lista = {"Laser"};
        b.impresoras.defecto = "Laser";
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        // Once a job is open, the ruler button and the zoom box are usable.
        QVERIFY(p.barra().utilizable("BtnRegla"));
        QVERIFY(p.barra().utilizable("CboMag"));
        QVERIFY(p.editor.reglas()); // shown by default
        QVERIFY(!p.editor.ejes());
        QVERIFY(!p.editor.margenes());
        p.barra().pulsar("BtnEjes");
        QVERIFY(p.editor.ejes());
        p.barra().pulsar("BtnMargenes");
        // Margins come as an optional: present while the toggle is down, with the right margin
        // past the left.
        QVERIFY(p.editor.margenes().has_value());
        QVERIFY(p.editor.margenes()->derecho > p.editor.margenes()->izquierdo);
        p.barra().pulsar("BtnMargenes");
        QVERIFY(!p.editor.margenes());
        p.barra().pulsar("BtnRegla");
        QVERIFY(!p.editor.reglas());
        // Closing the job writes the ruler and axes states to the settings: the ruler off as "0",
        // the axes on as "1".
        p.barra().pulsar("BtnCerrarTrabajo");
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "UltRegla", {}), QStringLiteral("0"));
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "UltEjes", {}), QStringLiteral("1"));
        // With no job every view toggle stands up; the next job shows what
        // the start-up view says (the ruler always, the axes never, by default).
        for (const char* id : {"BtnRegla", "BtnEjes", "BtnMargenes"})
            QVERIFY2(!p.barra().pulsada(id), id);
        p.barra().pulsar("BtnNuevo");
        QVERIFY(p.barra().pulsada("BtnRegla") && p.editor.reglas());
        QVERIFY(!p.barra().pulsada("BtnEjes") && !p.editor.ejes());
        p.barra().pulsar("BtnCerrarTrabajo");
        // The reopened job showed the ruler, so closing it writes "1" again.
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "UltRegla", {}), QStringLiteral("1"));
    }

    void cuadroMuestraSuPrimerNumero() {
        Estado e;
        AjustesMemoria vacios;
        // A box with the defaults from empty preferences. Its returned index is used for every
        // lookup after.
        const int i = e.AgregarCuadro(Preferencias(vacios).defectosCuadro());
        e.Cuadros[i].TextoIzq = "N";
        e.Cuadros[i].TextoDer = "";
        e.Cuadros[i].PosX = 2000;
        e.Cuadros[i].PosY = 1000;
        e.Trabajo.Zoom = 1;
        ElementosHoja el;
        el.RedibujarHoja(e);
        const Elemento a = el.elementos()[i];
        // The left text "N", an empty right text and the first number give "N00001".
        QCOMPARE(a.texto, QStringLiteral("N00001"));
        QVERIFY(a.visible);
        QVERIFY(a.lineas);
        e.Trabajo.Zoom = 0.5f;
        el.RedibujarHoja(e);
        const Elemento b = el.elementos()[i];
        // Zoom 0.5 halves the model corner of 2000, 1000.
        QCOMPARE(b.rect.topLeft(), QPointF(1000, 500));
        QVERIFY(qAbs(b.rect.width() - a.rect.width() / 2) < 0.01);
        QVERIFY(qAbs(b.rect.height() - a.rect.height() / 2) < 0.01);
        // CuadroEn finds the box at its centre and returns -1 where there is no box.
        QCOMPARE(el.CuadroEn(b.rect.center()), i);
        QCOMPARE(el.CuadroEn(QPointF(0, 0)), -1);
    }

    void manijas_data() {
        QTest::addColumn<int>("rotacion");
        QTest::addColumn<bool>("enLados"); // middle handles on the left and right edges
        QTest::newRow("0") << 0 << false;
        QTest::newRow("90") << 90 << true;
        QTest::newRow("180") << 180 << false;
        QTest::newRow("270") << 270 << true;
    }
    void manijas() {
        QFETCH(int, rotacion);
        QFETCH(bool, enLados);
        Estado e;
        AjustesMemoria vacios;
        const int i = e.AgregarCuadro(Preferencias(vacios).defectosCuadro());
        e.Cuadros[i].Rotacion = static_cast<qint16>(rotacion);
        e.Cuadros[i].PosX = 1000;
        e.Cuadros[i].PosY = 1000;
        // Zoom 2 doubles the model's 1000 to 2000 on screen.
        e.Trabajo.Zoom = 2;
        ElementosHoja el;
        el.RedibujarHoja(e);
        const QRectF r = el.elementos()[i].rect;
        const QRectF m0 = el.Manija(e, i, 0);
        // At this zoom a handle is 200 screen twips square.
        QCOMPARE(m0.size(), QSizeF(200, 200));
        // Handle 0 sits one handle's size above and to the left of the box's corner.
        QCOMPARE(m0.topLeft(), QPointF(2000 - 200, 2000 - 200));
        // Tops are whole twips; lefts are kept as they are.
        QCOMPARE(el.Manija(e, i, 5).topLeft(), QPointF(r.right(), RedondearPar(r.bottom())));
        // Handle 1 goes on the left side at 90 and 270 degrees, and on top otherwise, 200 outside
        // the box in both cases.
        const QRectF m1 = el.Manija(e, i, 1);
        if (enLados)
            QCOMPARE(m1.left(), r.left() - 200);
        else
            QCOMPARE(m1.top(), r.top() - 200);
    }

    void etiquetaJuntoAlCuadro() {
        Estado e;
        AjustesMemoria vacios;
        const int i = e.AgregarCuadro(Preferencias(vacios).defectosCuadro());
        e.Trabajo.Zoom = 1;
        e.CuadroActual = static_cast<qint16>(i);
        ElementosHoja el;
        const QLocale es(QLocale::Spanish, QLocale::Spain);
        // A sheet of 12242 x 15842 twips.
        const QSizeF hoja(12242, 15842);
        e.Cuadros[i].PosX = 567;
        e.Cuadros[i].PosY = 1134;
        el.RedibujarHoja(e);
        el.PosicionLbl(e, hoja, es);
        // The label puts a space after each "=", unlike the status-bar text.
        QCOMPARE(el.etiqueta().texto, QStringLiteral("X= 01,00 Y= 02,00"));
        // The label sits 30 twips below the box.
        QCOMPARE(el.etiqueta().rect.top(), el.elementos()[i].rect.bottom() + 30);
        // At the right edge the label goes left of the box; at the bottom, above it.
        e.Cuadros[i].PosX = 12000;
        e.Cuadros[i].PosY = 15700;
        el.RedibujarHoja(e);
        el.PosicionLbl(e, hoja, es);
        const QRectF r = el.elementos()[i].rect;
        QCOMPARE(el.etiqueta().rect.right(), r.left());
        QVERIFY(el.etiqueta().rect.bottom() < r.top());
        // Never left of the sheet.
        e.Cuadros[i].PosX = 0;
        el.RedibujarHoja(e);
        // A sheet only 100 wide puts the label left of the box; it is held at 0.
        el.PosicionLbl(e, QSizeF(100, 15842), es);
        QCOMPARE(el.etiqueta().rect.left(), 0.0);
    }

    // A job closed in the middle of a nudge (the key's release went to a
    // dialog) or of a drag leaves no label, outline or drag to the next job.
    void nadaDelTrabajoAnteriorTrasCerrar() {
        Mesa m;
        m.conCuadros({{1000, 1000}, {3000, 2000}});
        SeleccionHoja& s = m.editor.seleccion();
        // A press and a drop at the same grab point: a click, not a move.
        s.PulsarCuadro(0, Boton::Izquierdo, false, {1, 1});
        s.Soltar(m.rect(0).topLeft() + QPointF(1, 1), DondeSuelta::Hoja);
        // Ctrl+Right with no key release shows the label.
        s.Tecla(0, Qt::Key_Right, false, true);
        QVERIFY(m.editor.elementos().etiqueta().visible);
        // Closing and reopening the job must clear that label.
        m.documento.fijarAbierto(false);
        m.documento.fijarAbierto(true);
        QVERIFY(!m.editor.elementos().etiqueta().visible);

        // Boxes 0 and 1 are grouped, so a press on box 1 starts a group drag with its outline.
        m.agrupar({0, 1});
        s.PulsarCuadro(1, Boton::Izquierdo, false, {1, 1});
        s.Arrastrar(m.rect(1).topLeft() + QPointF(500, 500), EstadoArrastre::Sobre);
        QVERIFY(s.cajaVisible());
        m.documento.fijarAbierto(false);
        // Closing in the middle of the drag ends it and hides both the outline and the label.
        QCOMPARE(s.arrastre(), Arrastre::Ninguno);
        QVERIFY(!s.cajaVisible());
        QVERIFY(!m.editor.elementos().etiqueta().visible);
    }

    void cuadroBajoElPuntero() {
        Mesa m;
        // At 50 %: the point 567, 283 of the screen.
        m.conCuadros({{0, 0}, {1134, 566}}, 0.5f);
        const int j = 1;
        QSignalSpy estado(&m.editor.estadoVista(), &EstadoVista::posicionCambiada);
        // SobreCuadro returns the label text, where 566 / 567 is 0.998, shown as "01,00". It also
        // makes the box current and emits posicionCambiada once with the status text.
        QCOMPARE(m.editor.SobreCuadro(j), QStringLiteral("X= 02,00 Y= 01,00"));
        QCOMPARE(m.documento.CuadroActual(), qint16(j));
        QCOMPARE(estado.size(), 1);
        QCOMPARE(m.editor.estadoVista().posicion(), QStringLiteral("X=02,00 Y=01,00 Cms"));
    }

    void cuadroBajoElPunteroEnLaBarraDeEstado() {
        Banco b;
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        AjustesMemoria vacios;
        const int j =
            p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), QPoint(1134, 566));
        p.editor.RedibujarHoja();
        p.editor.SobreCuadro(j);
        QCOMPARE(p.ventana.panel(Panel::Posicion), QStringLiteral("X=02,00 Y=01,00 Cms"));
    }

    // --- selection and dragging ---
    // A new job in the program with boxes at the given model positions,
    // drawn at `zoom`: for what reaches the toolbar.
    static Programa& ConCuadros(Banco& b, const QList<QPointF>& posiciones, float zoom = 1) {
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        AjustesMemoria vacios;
        for (const QPointF& pos : posiciones) {
            // PosX and PosY are set in two separate changes.
            const int i = p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
            p.documento().cambiarCuadro(i,
                                        [&](Cuadro& c) { c.PosX = static_cast<qint32>(pos.x()); });
            p.documento().cambiarCuadro(i,
                                        [&](Cuadro& c) { c.PosY = static_cast<qint32>(pos.y()); });
        }
        // Drops the undo steps made by the set-up, so each test starts with an empty history.
        p.documento().olvidarHistoria();
        // The zoom is set after the boxes, then the sheet is redrawn so that Rect reads placed
        // pictures.
        p.documento().fijarZoom(zoom);
        p.editor.RedibujarHoja();
        return p;
    }
    // The screen rectangle of box i, as last drawn.
    static QRectF Rect(Programa& p, int i) { return p.editor.elementos().elementos()[i].rect; }

    void arrastrarUnCuadroEscribeSuPosicion_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<double>("izquierda"); // screen twips where the box is dropped
        QTest::addColumn<int>("posX");
        // 1000 / 0.5 gives 2000.
        QTest::newRow("50 %") << 0.5f << 1000.0 << 2000;
        // 100 / 0.75 is 133.3, written as 133.
        QTest::newRow("75 %") << 0.75f << 100.0 << 133;
    }
    void arrastrarUnCuadroEscribeSuPosicion() {
        QFETCH(float, zoom);
        QFETCH(double, izquierda);
        Mesa m;
        m.conCuadros({{567, 567}}, zoom);
        SeleccionHoja& s = m.editor.seleccion();
        const QPointF agarre(10, 5);
        // A press on a box that is not in a group starts a single-box drag.
        s.PulsarCuadro(0, Boton::Izquierdo, false, agarre);
        QCOMPARE(s.arrastre(), Arrastre::Cuadro);
        // Adding the grab offset puts the box's corner at the row's izquierda.
        s.Arrastrar(QPointF(izquierda, 400) + agarre, EstadoArrastre::Sobre);
        QVERIFY(m.editor.elementos().etiqueta().visible);
        // While dragging, the label shows the position, with spaces around "=".
        QVERIFY(m.editor.elementos().etiqueta().texto.contains(" Y = "));
        // On the drop, the model takes izquierda / zoom and the job is modified. The label goes,
        // box 0 keeps the focus and the box tools are enabled.
        s.Soltar(QPointF(izquierda, 400) + agarre, DondeSuelta::Hoja);
        QTEST(m.documento.Cuadros()[0].PosX, "posX");
        QVERIFY(m.documento.Modificado());
        QVERIFY(!m.editor.elementos().etiqueta().visible);
        QCOMPARE(s.cuadroConFoco(), 0);
        QCOMPARE(m.herramientas().cuadro, std::optional(true));
    }

    void soltarFueraQuedaDentroDeLaHoja() {
        Mesa m;
        m.conCuadros({{567, 567}});
        SeleccionHoja& s = m.editor.seleccion();
        // HAncho is the sheet's width; here screen and model twips agree.
        const double ancho = m.documento.Trabajo().HAncho;
        s.PulsarCuadro(0, Boton::Izquierdo, false, {0, 0});
        // The pointer is right of the sheet and above it, and let go outside.
        s.Arrastrar({ancho + 900, -300}, EstadoArrastre::Sale);
        s.Soltar({ancho + 900, -300}, DondeSuelta::Fuera);
        // The corner is held at the width less 50, and at 0, just as DentroDeHoja does with its
        // margin.
        QCOMPARE(m.rect(0).topLeft(), QPointF(ancho - 50, 0));
        QCOMPARE(m.documento.Cuadros()[0].PosX, static_cast<int>(ancho) - 50);
        QCOMPARE(m.documento.Cuadros()[0].PosY, 0);
        QVERIFY(m.documento.Modificado());
    }

    // A box wholly off the sheet (the sheet was turned under it) is shown at
    // the sheet's edge, marked; a click keeps its position, a drag brings it back.
    void cuadroFueraDeLaHojaSeMuestraEnElBorde() {
        Mesa m;
        // A box inside the sheet, one wholly past its right edge, and one that starts inside and
        // runs over.
        m.conCuadros({{567, 567}, {30000, 1000}, {11500, 1000}});
        const auto& el = m.editor.elementos().elementos();
        const double ancho = m.documento.Trabajo().HAncho;
        QVERIFY(!el[0].fuera);
        QVERIFY(el[1].fuera && el[1].enBorde);
        // The picture is moved so its right edge meets the sheet's, with its top unchanged, while
        // the model keeps 30000.
        QCOMPARE(m.rect(1).right(), ancho);
        QCOMPARE(m.rect(1).top(), 1000.0);
        QCOMPARE(m.documento.Cuadros()[1].PosX, 30000);
        // Partly over the edge: marked, shown where it is.
        QVERIFY(el[2].fuera && !el[2].enBorde);
        QCOMPARE(m.rect(2).left(), 11500.0);
        QCOMPARE(ElementosHoja::FueraDeHoja(m.documento.Cuadros(), m.documento.Trabajo()),
                 (QList<int>{1, 2}));
        // SobreCuadro's text reports the box as off the sheet.
        QVERIFY(m.editor.SobreCuadro(1).contains(QStringLiteral("Fuera de la hoja")));

        SeleccionHoja& s = m.editor.seleccion();
        const QPointF agarre(10, 5);
        s.PulsarCuadro(1, Boton::Izquierdo, false, agarre);
        // A click, pressed and dropped at the shown corner, keeps the model's 30000 instead of
        // writing the shown place.
        s.Soltar(m.rect(1).topLeft() + agarre, DondeSuelta::Hoja);
        QCOMPARE(m.documento.Cuadros()[1].PosX, 30000);
        s.PulsarCuadro(1, Boton::Izquierdo, false, agarre);
        s.Arrastrar(QPointF(5000, 2000) + agarre, EstadoArrastre::Sobre);
        s.Soltar(QPointF(5000, 2000) + agarre, DondeSuelta::Hoja);
        // A real drag writes the new place.
        QCOMPARE(m.documento.Cuadros()[1].PosX, 5000);
        QCOMPARE(m.documento.Cuadros()[1].PosY, 2000);
        m.editor.RedibujarHoja();
        // el refers to the live list, so the redraw's result shows through it.
        QVERIFY(!el[1].fuera);
    }

    // The index the editor finds boxes and paints through answers as looking
    // at every box would, after moves, a group drag (and in the middle of
    // it), deletions, new sizes, a zoom change and undo; boxes off the sheet
    // and on each other included.
    void indiceComoTodosLosCuadros() {
        Mesa m;
        // A fixed seed makes every run check the same points.
        quint32 semilla = 12345;
        const auto azar = [&](int n) {
            // The multiplier and increment of the classic C rand example. The shift drops the low
            // bits, which cycle fastest in such a generator.
            semilla = semilla * 1103515245u + 12345u;
            return static_cast<int>((semilla >> 8) % static_cast<quint32>(n));
        };
        QList<QPoint> lugares;
        for (int i = 0; i < 300; ++i)
            lugares.append({azar(20000) - 2000, azar(20000) - 2000});
        m.conCuadros(lugares, 0.75f);
        const auto comprobar = [&](const char* cuando) {
            const ElementosHoja& el = m.editor.elementos();
            const auto& e = el.elementos();
            for (int k = 0; k < 400; ++k) {
                const QPointF punto(azar(17000) - 1500, azar(17000) - 1500);
                int arriba = -1;
                // Brute force: the highest-index visible box that contains the point is the one
                // CuadroEn must give.
                for (int i = 0; i < static_cast<int>(e.size()); ++i)
                    if (e[i].visible && e[i].rect.contains(punto))
                        arriba = i;
                if (el.CuadroEn(punto) != arriba)
                    QFAIL(qPrintable(QStringLiteral("%1: en %2, %3 está el cuadro %4, no el %5")
                                         .arg(cuando)
                                         .arg(punto.x())
                                         .arg(punto.y())
                                         .arg(arriba)
                                         .arg(el.CuadroEn(punto))));
            }
            for (int k = 0; k < 60; ++k) {
                const QRectF zona(azar(17000) - 1500, azar(17000) - 1500, azar(3000), azar(3000));
                // En must return sorted indices that hold every visible box the zone touches and
                // no hidden one. Extra visible boxes outside the zone are not rejected.
                const std::vector<int> hallados = el.indice().En(zona);
                QVERIFY(std::is_sorted(hallados.begin(), hallados.end()));
                for (int i = 0; i < static_cast<int>(e.size()); ++i) {
                    const bool listado = std::binary_search(hallados.begin(), hallados.end(), i);
                    if (e[i].visible && e[i].rect.intersects(zona) && !listado)
                        QFAIL(qPrintable(
                            QStringLiteral("%1: falta el cuadro %2").arg(cuando).arg(i)));
                    if (listado && !e[i].visible)
                        QFAIL(qPrintable(QStringLiteral("%1: el cuadro oculto %2 está listado")
                                             .arg(cuando)
                                             .arg(i)));
                }
                for (const bool horizontal : {true, false}) {
                    // Horizontal lines gather the boxes' tops; vertical lines gather their lefts.
                    const double desde = horizontal ? zona.top() : zona.left();
                    const double hasta = horizontal ? zona.bottom() : zona.right();
                    // Each position once, with the highest box there.
                    QList<int> lineas;
                    // QMap keeps positions sorted, and a later i overwrites an earlier one at the
                    // same position. So values() gives one box per position, the highest index, in
                    // rising order, and Lineas must report exactly that list.
                    QMap<double, int> esperadas;
                    el.indice().Lineas(horizontal, desde, hasta, [&](int i) { lineas.append(i); });
                    for (int i = 0; i < static_cast<int>(e.size()); ++i) {
                        const double d = horizontal ? e[i].rect.top() : e[i].rect.left();
                        if (e[i].visible && e[i].lineas && d >= desde && d <= hasta)
                            esperadas[d] = i;
                    }
                    QCOMPARE(lineas, esperadas.values());
                }
            }
        };
        comprobar("al abrir");

        // One box dragged, then a group of thirty, looked at mid-drag too.
        SeleccionHoja& s = m.editor.seleccion();
        s.PulsarCuadro(7, Boton::Izquierdo, false, {1, 1});
        // Box 7 is dragged by 3000, 2000 and checked before the drop.
        s.Arrastrar(m.rect(7).topLeft() + QPointF(3001, 1999), EstadoArrastre::Sobre);
        comprobar("arrastrando un cuadro");
        // Dropped back where it started.
        s.Soltar(m.rect(7).topLeft() + QPointF(1, 1), DondeSuelta::Hoja);
        for (int i = 10; i < 40; ++i)
            s.PulsarCuadro(i, Boton::Izquierdo, true, {1, 1});
        // A plain press on a group member starts the group drag.
        s.PulsarCuadro(10, Boton::Izquierdo, false, {1, 1});
        const QPointF agarre = m.rect(10).topLeft() + QPointF(1, 1);
        s.Arrastrar(agarre + QPointF(-2500, 4100), EstadoArrastre::Sobre);
        comprobar("arrastrando un grupo");
        s.Soltar(agarre + QPointF(-2500, 4100), DondeSuelta::Hoja);
        comprobar("tras soltar el grupo");

        // Frees every seventh box from 50 on.
        for (int i = 50; i < 300; i += 7)
            m.documento.liberarCuadro(i, {});
        // Four boxes are made larger, turned, and stripped of guide lines, so both their
        // rectangles and the Lineas answers change.
        m.documento.cambiarCuadros({60, 61, 62, 63}, [](Cuadro& c) {
            c.FontSize = 48;
            c.Rotacion = 90;
            c.LineasGuia = false;
        });
        comprobar("tras borrar y agrandar");
        // Zoom goes to 200 %, followed by a redraw.
        m.documento.fijarZoom(2);
        m.editor.RedibujarHoja();
        comprobar("al 200 %");
        // Two undo steps back.
        m.documento.deshacer();
        m.documento.deshacer();
        comprobar("tras deshacer");
        // Many more boxes than the grid was laid for: it is laid anew.
        for (int i = 0; i < 700; ++i)
            m.documento.agregarCuadro(m.preferencias.defectosCuadro(),
                                      {azar(20000) - 2000, azar(20000) - 2000});
        comprobar("con 700 cuadros más");
    }

    void teclas() {
        Mesa m;
        m.conCuadros({{1000, 1000}});
        SeleccionHoja& s = m.editor.seleccion();
        // A letter key neither shows the label nor changes the job.
        s.Tecla(0, Qt::Key_A, false, false);
        QVERIFY(!m.editor.elementos().etiqueta().visible);
        QVERIFY(!m.documento.Modificado());
        // Ctrl alone shows the label but moves nothing; SoltarTecla hides it.
        s.Tecla(0, Qt::Key_Control, false, true);
        QVERIFY(m.editor.elementos().etiqueta().visible);
        QCOMPARE(m.documento.Cuadros()[0].PosX, 1000);
        s.SoltarTecla();
        QVERIFY(!m.editor.elementos().etiqueta().visible);
        // Ctrl+Right at 100 %: 56.7 rounds to 57, giving 1057.
        s.Tecla(0, Qt::Key_Right, false, true);
        // The picture shows the job's own place (whole twips), no longer an
        // unrounded place of its own.
        QCOMPARE(m.rect(0).left(), 1057.0);
        QCOMPARE(m.documento.Cuadros()[0].PosX, 1057);
        QVERIFY(m.documento.Modificado());
        // Up without Ctrl moves 2 twips, to 998.
        s.Tecla(0, Qt::Key_Up, false, false);
        QCOMPARE(m.documento.Cuadros()[0].PosY, 998);
        // Never past the sheet's top-left corner.
        for (int k = 0; k < 30; ++k)
            s.Tecla(0, Qt::Key_Left, false, true);
        // Thirty Ctrl steps would take 1710 twips off; the box stops at 0.
        QCOMPARE(m.documento.Cuadros()[0].PosX, 0);
    }

    // --- the maths of a move, without a sheet ---
    void dentroDeHoja_data() {
        QTest::addColumn<QPointF>("esquina");
        QTest::addColumn<QPointF>("queda");
        // A sheet of 1000 x 800 screen twips, boxes kept 50 short of its far edges.
        QTest::newRow("dentro") << QPointF(10, 20) << QPointF(10, 20);
        // Negative coordinates go to 0.
        QTest::newRow("a la izquierda y arriba") << QPointF(-5, -0.5) << QPointF(0, 0);
        // 990 and 799 are held at 1000 - 50 and 800 - 50.
        QTest::newRow("a la derecha y abajo") << QPointF(990, 799) << QPointF(950, 750);
        QTest::newRow("en el límite") << QPointF(950, 750) << QPointF(950, 750);
    }
    void dentroDeHoja() {
        QFETCH(QPointF, esquina);
        QTEST(DentroDeHoja(esquina, QSizeF(1000, 800), 50), "queda");
        // A sheet smaller than the margin holds every box at its corner.
        QCOMPARE(DentroDeHoja(esquina, QSizeF(30, 30), 50), QPointF(0, 0));
    }

    void limitesDelGrupo_data() {
        QTest::addColumn<QPointF>("puntero");
        QTest::addColumn<QPointF>("queda");
        // Outline 100,200 - 400,500 on a sheet of 1000 x 900; the box grabbed
        // at 300,300, 10,20 inside it: the pointer sits 210,120 right of and
        // below the outline's corner.
        QTest::newRow("libre") << QPointF(500, 400) << QPointF(500, 400);
        QTest::newRow("contra la izquierda y arriba") << QPointF(0, 0) << QPointF(210, 120);
        QTest::newRow("contra la derecha y abajo") << QPointF(5000, 5000) << QPointF(910, 720);
    }
    void limitesDelGrupo() {
        QFETCH(QPointF, puntero);
        const QRectF caja =
            CajaGrupo({QRectF(300, 300, 100, 50), QRectF(100, 200, 20, 299.6)}, QSizeF(1000, 900));
        QCOMPARE(caja, QRectF(100, 200, 300, 300)); // the bottom in whole twips
        // The grab point is 300, 300 plus 10, 20, which is 310, 320, or 210, 120 past the
        // outline's corner. The upper limits, 1000 - 300 + 210 = 910 and 900 - 300 + 120 = 720,
        // keep the whole outline on the sheet, with no margin.
        const LimitesGrupo l = LimitesArrastreGrupo({300, 300}, {10, 20}, caja, QSizeF(1000, 900));
        QCOMPARE(l, (LimitesGrupo{210, 120, 910, 720}));
        // PunteroDentro clamps the pointer into those limits.
        QTEST(PunteroDentro(puntero, l), "queda");
    }

    void empujon_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("mayusculas");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QPointF>("mueve");
        QTest::newRow("derecha") << int(Qt::Key_Right) << false << false << QPointF(2, 0);
        // With Ctrl a step is a millimetre, 56.7 screen twips.
        QTest::newRow("arriba con Ctrl") << int(Qt::Key_Up) << false << true << QPointF(0, -56.7);
        // With Shift as well, the step is back to 2.
        QTest::newRow("izquierda con Ctrl y Mayúsculas")
            << int(Qt::Key_Left) << true << true << QPointF(-2, 0);
        QTest::newRow("abajo") << int(Qt::Key_Down) << false << false << QPointF(0, 2);
        // Any other key gives a null move.
        QTest::newRow("otra tecla") << int(Qt::Key_A) << false << true << QPointF();
    }
    void empujon() {
        QFETCH(int, tecla);
        QFETCH(bool, mayusculas);
        QFETCH(bool, ctrl);
        QTEST(Empujon(tecla, mayusculas, ctrl), "mueve");
    }

    // Nudges at a zoom where one is a fraction of a twip go on from where the
    // last left the box: five of 2 screen twips at 75 % move 13 twips (13.3),
    // not five rounded ones.
    void empujonesSinDeriva() {
        Mesa m;
        // At 75 % one nudge is 2 / 0.75, about 2.67 model twips.
        m.conCuadros({{1000, 1000}}, 0.75f);
        SeleccionHoja& s = m.editor.seleccion();
        for (int k = 0; k < 5; ++k)
            s.Tecla(0, Qt::Key_Right, false, false);
        QCOMPARE(m.documento.Cuadros()[0].PosX, 1013);
        // One step for the run of nudges, and the picture where the job says.
        QCOMPARE(m.documento.historia().count(), 1);
        QCOMPARE(m.rect(0).left(), 0.75 * 1013);
    }

    // A group dragged at 75 %: every box moves in the job, in one step, and
    // its picture is placed where the job now has it.
    void grupoArrastradoEscribeElModelo() {
        Mesa m;
        m.conCuadros({{1000, 1000}, {3001, 1000}}, 0.75f);
        SeleccionHoja& s = m.editor.seleccion();
        m.agrupar({0, 1});
        const QPointF agarre(5, 5);
        s.PulsarCuadro(0, Boton::Izquierdo, false, agarre);
        QCOMPARE(s.arrastre(), Arrastre::Grupo);
        const QPointF inicio = m.rect(0).topLeft() + agarre;
        // Only the drop's offset of 600, 300 counts. Divided by 0.75, it is 800, 400 in the model.
        s.Arrastrar(inicio + QPointF(300, 150), EstadoArrastre::Sobre);
        s.Arrastrar(inicio + QPointF(600, 300), EstadoArrastre::Sobre);
        s.Soltar(inicio + QPointF(600, 300), DondeSuelta::Hoja);
        // 1000 + 800 and 1000 + 400. Box 1 keeps its distance: 3001 + 800.
        QCOMPARE(m.documento.Cuadros()[0].PosX, 1800);
        QCOMPARE(m.documento.Cuadros()[0].PosY, 1400);
        QCOMPARE(m.documento.Cuadros()[1].PosX, 3801);
        QCOMPARE(m.documento.historia().count(), 1);
        for (int i : {0, 1}) {
            const Cuadro& c = m.documento.Cuadros()[i];
            // Each picture is placed at the float product of the zoom and the model place.
            QCOMPARE(m.rect(i).topLeft(), QPointF(0.75f * c.PosX, 0.75f * c.PosY));
        }
        // A single undo takes every box back.
        m.documento.deshacer();
        QCOMPARE(m.documento.Cuadros()[1].PosX, 3001);
    }

    void bandaEnAmbosSentidos() {
        Mesa m;
        // The third box lies well below the band.
        m.conCuadros({{1000, 1000}, {3000, 1000}, {1000, 5000}});
        SeleccionHoja& s = m.editor.seleccion();
        const QRectF r1 = m.rect(1);
        // The band runs from 900, 900 to just past box 1's bottom-right corner.
        s.PulsarHoja(Boton::Izquierdo, {900, 900});
        s.Arrastrar(r1.bottomRight() + QPointF(10, 10), EstadoArrastre::Sobre);
        s.Soltar(r1.bottomRight() + QPointF(10, 10), DondeSuelta::Hoja);
        // A band selection enters group mode with boxes 0 and 1, and asks for the align tools.
        QVERIFY(m.documento.ModoGrupo());
        QCOMPARE(m.documento.Seleccion(), (QList<qint16>{0, 1}));
        QCOMPARE(m.herramientas().alinear, std::optional(true));
        // Drawn the other way round: the same boxes.
        s.PulsarHoja(Boton::Izquierdo, r1.bottomRight() + QPointF(10, 10));
        QVERIFY(!m.documento.ModoGrupo());
        s.Arrastrar({900, 900}, EstadoArrastre::Sobre);
        s.Soltar({900, 900}, DondeSuelta::Hoja);
        QCOMPARE(m.documento.Seleccion(), (QList<qint16>{0, 1}));
        // A box touching the band's edge is not inside.
        s.PulsarHoja(Boton::Izquierdo, {1000, 900});
        s.Arrastrar(r1.bottomRight() + QPointF(10, 10), EstadoArrastre::Sobre);
        s.Soltar(r1.bottomRight() + QPointF(10, 10), DondeSuelta::Hoja);
        QCOMPARE(m.documento.Seleccion(), (QList<qint16>{1}));
        // A click on the empty sheet selects nothing and disables the box tools.
        s.PulsarHoja(Boton::Izquierdo, {8000, 8000});
        s.Soltar({8000, 8000}, DondeSuelta::Hoja);
        QVERIFY(!m.documento.ModoGrupo());
        QCOMPARE(m.herramientas().cuadro, std::optional(false));
        QCOMPARE(m.herramientas().alinear, std::optional(false));
    }

    void bandaSobreLaReglaNoTocaLasHerramientas() {
        Mesa m;
        m.conCuadros({{1000, 1000}});
        SeleccionHoja& s = m.editor.seleccion();
        // The band runs from 5000, 5000 out past the top-left and is released on the ruler.
        s.PulsarHoja(Boton::Izquierdo, {5000, 5000});
        s.Arrastrar({-100, -100}, EstadoArrastre::Sale);
        s.Soltar({-100, -100}, DondeSuelta::Regla);
        QVERIFY(m.documento.ModoGrupo());
        QCOMPARE(m.documento.Seleccion(), QList<qint16>{0});
        // Box 0 is selected in group mode, yet no tool request is recorded.
        QVERIFY(m.pedidas.isEmpty());
    }

    void mayusculasArmaElGrupoEnOrden() {
        Mesa m;
        m.conCuadros({{1000, 1000}, {3000, 1000}, {5000, 1000}});
        SeleccionHoja& s = m.editor.seleccion();
        // Shift-clicks in the order 2, 0, 1.
        for (int i : {2, 0, 1})
            s.PulsarCuadro(i, Boton::Izquierdo, true, {1, 1});
        QVERIFY(m.documento.ModoGrupo());
        // The selection is kept in index order, not click order, and each member shows its
        // handles.
        QCOMPARE(m.documento.Seleccion(), (QList<qint16>{0, 1, 2}));
        for (int i : {0, 1, 2})
            QVERIFY(m.editor.elementos().elementos()[i].manijas);
        // Shift+click again takes a box out.
        s.PulsarCuadro(1, Boton::Izquierdo, true, {1, 1});
        QCOMPARE(m.documento.Seleccion(), (QList<qint16>{0, 2}));
    }

    void grupoSeDetieneEnElBorde() {
        Mesa m;
        m.conCuadros({{1000, 1000}, {3000, 2000}});
        SeleccionHoja& s = m.editor.seleccion();
        // Shift-clicks make boxes 0 and 1 a group, so the plain press on box 1 then starts a group
        // drag with its outline.
        s.PulsarCuadro(0, Boton::Izquierdo, true, {1, 1});
        s.PulsarCuadro(1, Boton::Izquierdo, true, {1, 1});
        const QPointF agarre(20, 20);
        const QPointF inicio = m.rect(1).topLeft() + agarre;
        s.PulsarCuadro(1, Boton::Izquierdo, false, agarre);
        QCOMPARE(s.arrastre(), Arrastre::Grupo);
        QVERIFY(s.cajaVisible());
        // 9000 to the left is far past the edge.
        s.Arrastrar(inicio - QPointF(9000, 0), EstadoArrastre::Sobre);
        s.Soltar(inicio - QPointF(9000, 0), DondeSuelta::Hoja);
        // The group stops when its left edge meets 0. Box 0 goes from 1000 to 0 and box 1 from
        // 3000 to 2000, keeping their spacing and their y.
        QCOMPARE(m.documento.Cuadros()[0].PosX, 0);
        QCOMPARE(m.documento.Cuadros()[1].PosX, 2000);
        QCOMPARE(m.documento.Cuadros()[1].PosY, 2000);
        QVERIFY(m.documento.Modificado());
        QVERIFY(!s.cajaVisible());
        QVERIFY(m.editor.elementos().elementos()[0].visible);
    }

    void grupoPorUnCuadroBloqueadoNoSeMueve() {
        Mesa m;
        m.conCuadros({{1000, 1000}, {3000, 1000}});
        // Box 1 is locked.
        m.documento.cambiarCuadro(1, [&](Cuadro& c) { c.Bloqueado = true; });
        SeleccionHoja& s = m.editor.seleccion();
        s.PulsarCuadro(0, Boton::Izquierdo, true, {1, 1});
        s.PulsarCuadro(1, Boton::Izquierdo, true, {1, 1});
        s.PulsarCuadro(1, Boton::Izquierdo, false, {1, 1});
        // A plain press on the locked member starts no drag, yet the label and its handles still
        // show.
        QCOMPARE(s.arrastre(), Arrastre::Ninguno);
        QVERIFY(m.editor.elementos().etiqueta().visible);
        QVERIFY(m.editor.elementos().elementos()[1].manijas);
    }

    void botonDerechoAbreLosMenus() {
        Mesa m;
        m.conCuadros({{1000, 1000}});
        SeleccionHoja& s = m.editor.seleccion();
        // A right click returns which popup to open. On a box, it also sets the guide-lines tool
        // from that box.
        QCOMPARE(s.PulsarCuadro(0, Boton::Derecho, false, {1, 1}), Emergente::Cuadro);
        QCOMPARE(m.herramientas().lineasGuia, std::optional(true));
        QCOMPARE(s.PulsarHoja(Boton::Derecho, {2000.4, 3000.5}), Emergente::Hoja);
        // The insertion point comes to whole twips: 2000.4 becomes 2000 and 3000.5 becomes 3000,
        // so a half does not round up. The point is marked.
        QCOMPARE(m.editor.seleccion().puntoInsercion().punto, QPointF(2000, 3000));
        QVERIFY(m.editor.seleccion().puntoInsercion().marcado);
    }

    // What the selection asks of the box tools reaches the toolbar.
    void laBarraSigueALaSeleccion() {
        Banco b;
        Programa& p = ConCuadros(b, {{1000, 1000}, {3000, 1000}});
        SeleccionHoja& s = p.editor.seleccion();
        // A right click on a box presses the guide-lines toggle as the box has it.
        QVERIFY(!p.barra().pulsada("BtnLineasGuia"));
        s.PulsarCuadro(0, Boton::Derecho, false, {1, 1});
        QVERIFY(p.barra().pulsada("BtnLineasGuia"));
        // A box dropped: the box tools.
        QVERIFY(!p.barra().habilitada("BtnCortar"));
        // A click on box 0, dropped where it was grabbed.
        s.PulsarCuadro(0, Boton::Izquierdo, false, {1, 1});
        s.Soltar(Rect(p, 0).topLeft() + QPointF(1, 1), DondeSuelta::Hoja);
        QVERIFY(p.barra().habilitada("BtnCortar"));
        // A band round both boxes: the align tools.
        QVERIFY(!p.barra().habilitada("BtnAlinearvertical"));
        // Just past box 1's bottom-right corner, so the band holds both boxes.
        const QPointF fin = Rect(p, 1).bottomRight() + QPointF(10, 10);
        s.PulsarHoja(Boton::Izquierdo, {900, 900});
        s.Arrastrar(fin, EstadoArrastre::Sobre);
        s.Soltar(fin, DondeSuelta::Hoja);
        QVERIFY(p.barra().habilitada("BtnAlinearvertical"));
        // A click on the empty sheet: neither.
        s.PulsarHoja(Boton::Izquierdo, {8000, 8000});
        s.Soltar({8000, 8000}, DondeSuelta::Hoja);
        QVERIFY(!p.barra().habilitada("BtnCortar"));
        QVERIFY(!p.barra().habilitada("BtnAlinearvertical"));
        // A band let go over the ruler selects, but leaves the tools alone.
        s.PulsarHoja(Boton::Izquierdo, {5000, 5000});
        s.Arrastrar({-100, -100}, EstadoArrastre::Sale);
        s.Soltar({-100, -100}, DondeSuelta::Regla);
        QVERIFY(p.documento().ModoGrupo());
        // Group mode is on, but the align tool stays disabled.
        QVERIFY(!p.barra().habilitada("BtnAlinearvertical"));
    }

    void posicionEnLaBarraDeEstado() {
        Banco b;
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        // 283.5 and 567 screen twips read as 1 and 2 cm, so the new job's zoom is 50 %.
        p.editor.MostrarPosicion(567 * 0.5, 2 * 567 * 0.5);
        QCOMPARE(p.ventana.panel(Panel::Posicion), QStringLiteral("X=01,00 Y=02,00 Cms"));
    }
};

// Builds the main that runs every slot. The moc include below supplies the Q_OBJECT code for a
// class declared in this .cpp file.
QTEST_MAIN(PruebaEditor)
#include "test_editor.moc"
