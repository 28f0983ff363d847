// Failure policy, tools and dispatch, start-up state of the main window,
// the recent jobs and the window's place.
#include "core/fallas/Fallas.h"
#include "core/programa/AbrirDirecto.h"
#include "core/programa/EstadoHerramientas.h"
#include "core/programa/LugarVentana.h"
#include "core/trabajo/CandadoTrabajo.h"
#include "core/trabajo/TablaPapeles.h"
#include "fakes/Banco.h"
#include "fakes/Externos.h"
#include "fakes/Trabajos.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Unit tests, run by QtTest, for the program's shell. They cover how a disk failure is reported
// and what action follows, how the tool table, its menus and the tool states are derived and
// dispatched, and what the caption and status panels read. They also cover what start-up takes
// from stored settings, how the recent-jobs list is kept, and where the main window is placed.
// Most checks are data-driven: a _data slot fills rows, and the matching slot reads them with
// QFETCH and compares with QTEST, so the enums and the optional rect used in columns are
// registered as metatypes here. Whole-program checks build a Programa through the Banco fake,
// whose message, dialog, clipboard, printer and settings fakes are primed before a step and read
// back after it.
Q_DECLARE_METATYPE(Respuesta)
Q_DECLARE_METATYPE(Botones)
Q_DECLARE_METATYPE(AccionError)
Q_DECLARE_METATYPE(SituacionHerramientas)
Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {
// Path of a named file in the fixtures folder, whose location comes from the VELQUIRA_FIXTURES_DIR
// definition.
QString Fixture(const QString& nombre) {
    return QStringLiteral(VELQUIRA_FIXTURES_DIR) + u'/' + nombre;
}

// A copy of fixture `origen` named `nombre` in `dir`; its path.
QString Copiar(const QTemporaryDir& dir, const QString& origen, const QString& nombre) {
    const QString ruta = dir.filePath(nombre);
    QFile::copy(Fixture(origen), ruta);
    return ruta;
}
} // namespace

// Test class: QTEST_MAIN runs each private slot as a test, calls initTestCase once before all of
// them, and feeds each slot the rows of its _data namesake.
class PruebaShell : public QObject {
    Q_OBJECT
private slots:
    // Makes Spanish (Spain) the default locale before any test, so default-built locales format
    // with a decimal comma, as the expected texts such as "21,59" and "X=01,00" are written.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // With no job open nothing speaks of one: the box toggles stand up and
    // the pointer's position is gone.
    void sinTrabajoNadaQuedaDelUltimo() {
        Banco b;
        Programa& p = b.abrir(CopiaFixture("serie_coma.zul"));
        QVERIFY(p.documento().Cuadros()[0].LineasGuia);
        // This fixture's first box has guide lines on (checked just above), so focusing it makes
        // the guide-lines toggle show pressed; the lock toggle is pressed by hand.
        p.editor.seleccion().Foco(0, true);
        p.barra().fijarPulsada("BtnBloquear", true);
        QVERIFY(p.barra().pulsada("BtnLineasGuia"));
        // Any reported position fills the panel; closing must empty it rather than leave the last
        // coordinates.
        p.editor.MostrarPosicion(567, 567);
        QVERIFY(!p.ventana.panel(Panel::Posicion).isEmpty());
        // Closing the job must release both toggles and clear the position panel, even though the
        // box state that pressed them was never undone by hand.
        p.barra().pulsar("BtnCerrarTrabajo");
        QVERIFY(!p.documento().abierto());
        QVERIFY(!p.barra().pulsada("BtnLineasGuia"));
        QVERIFY(!p.barra().pulsada("BtnBloquear"));
        QCOMPARE(p.ventana.panel(Panel::Posicion), QString());
    }

    // --- failure reporter ---
    void tratarError_data() {
        // The number, not the name: it is what the operator is shown.
        QTest::addColumn<int>("numero");
        QTest::addColumn<Respuesta>("respuesta");
        QTest::addColumn<QString>("texto"); // empty: no message
        QTest::addColumn<Botones>("botones");
        QTest::addColumn<AccionError>("accion");
        // Short names for the expected actions keep each row readable; B is the OK-only button
        // set.
        const auto B = Botones::Aceptar;
        const auto Reintentar = AccionError::Reintentar;
        const auto Omitir = AccionError::Omitir;
        const auto Irrecuperable = AccionError::Irrecuperable;
        const auto Abandonar = AccionError::Abandonar;
        // Each row gives the failure number, the operator's scripted answer, the message expected
        // (none if empty), its buttons and the action TratarError must return. One message can
        // lead to different actions by the answer: for 61, Omitir skips and Anular is
        // unrecoverable.
        QTest::newRow("52 aceptar") << 52 << Respuesta::Aceptar << "Nombre de archivo no válido."
                                    << Botones::AceptarCancelar << Reintentar;
        QTest::newRow("64 cancelar") << 64 << Respuesta::Cancelar << "Nombre de archivo no válido."
                                     << Botones::AceptarCancelar << Omitir;
        // Some numbers show no box and return an action at once: a retry here, abandonment for
        // 383, a skip for 32755.
        QTest::newRow("53 sin mensaje") << 53 << Respuesta::Ninguna << "" << B << Reintentar;
        QTest::newRow("54") << 54 << Respuesta::Aceptar
                            << "Imposible abrir el archivo para este tipo de acceso." << B
                            << Reintentar;
        QTest::newRow("55") << 55 << Respuesta::Aceptar << "El archivo ya está abierto." << B
                            << Reintentar;
        QTest::newRow("57") << 57 << Respuesta::Aceptar << "Error interno de disco." << B
                            << Reintentar;
        QTest::newRow("61 omitir") << 61 << Respuesta::Omitir << "Disco lleno. ¿Desea continuar?"
                                   << Botones::AnularReintentarOmitir << Omitir;
        QTest::newRow("61 anular") << 61 << Respuesta::Anular << "Disco lleno. ¿Desea continuar?"
                                   << Botones::AnularReintentarOmitir << Irrecuperable;
        QTest::newRow("62 reintentar")
            << 62 << Respuesta::Reintentar
            << "Este archivo tiene un marcador no estándar de fin de archivo, o se ha intentado "
               "leer más allá del marcador de final de archivo."
            << Botones::AnularReintentarOmitir << Reintentar;
        QTest::newRow("68") << 68 << Respuesta::Cancelar << "El dispositivo no está disponible"
                            << Botones::AceptarCancelar << Omitir;
        QTest::newRow("71") << 71 << Respuesta::Aceptar
                            << "Introduzca correctamente el disco en la unidad."
                            << Botones::AceptarCancelar << Reintentar;
        QTest::newRow("75 reintentar")
            << 75 << Respuesta::Reintentar
            << "El archivo que intenta escribir, está protegido contra escritura"
            << Botones::ReintentarCancelar << Reintentar;
        QTest::newRow("76 cancelar") << 76 << Respuesta::Cancelar << "La ruta no existe."
                                     << Botones::AceptarCancelar << Omitir;
        QTest::newRow("383") << 383 << Respuesta::Ninguna << "" << B << Abandonar;
        QTest::newRow("32755 dialogo cancelado")
            << 32755 << Respuesta::Ninguna << "" << B << Omitir;
        // An answer the shown buttons cannot produce, Si on an OK-only box, leads to abandonment.
        QTest::newRow("boton desconocido")
            << 57 << Respuesta::Si << "Error interno de disco." << B << Abandonar;
    }
    void tratarError() {
        QFETCH(int, numero);
        QFETCH(Respuesta, respuesta);
        QFETCH(QString, texto);
        // The scripted box hands out the queued answers in turn and records each message it shows
        // in mostrados.
        MensajesGuion m;
        m.respuestas = {respuesta};
        // The failure's own text "x" is not what these rows expect to see: each listed number with
        // a message has its own fixed text, compared below.
        QTEST(TratarError(Falla{static_cast<CodigoFalla>(numero), "x"}, m), "accion");
        // An empty expected text means the failure is handled silently: no box at all, not an
        // empty one.
        if (texto.isEmpty()) {
            QVERIFY(m.mostrados.isEmpty());
            return;
        }
        QCOMPARE(m.mostrados.size(), 1);
        QCOMPARE(m.mostrados[0].texto, texto);
        // Every row with a message expects the same title and exclamation icon; only the text and
        // the buttons vary by number.
        QCOMPARE(m.mostrados[0].titulo, QStringLiteral("Error de disco"));
        QCOMPARE(m.mostrados[0].icono, Icono::Exclamacion);
        QTEST(m.mostrados[0].botones, "botones");
    }

    void memoriaYDesconocido() {
        MensajesGuion m;
        // Lack of memory abandons, with its own title and a text whose line breaks are carriage
        // returns.
        QCOMPARE(TratarError(Falla{CodigoFalla::MemoriaInsuficiente, {}}, m),
                 AccionError::Abandonar);
        QCOMPARE(m.mostrados[0].titulo, QStringLiteral("ERROR : MEMORIA INSUFICIENTE"));
        QCOMPARE(m.mostrados[0].texto,
                 QStringLiteral("No queda memoria disponible para \rllevar a cabo esta operación. "
                                "\rGuarde todos los trabajos ,\rCierre alguna aplicación e intente "
                                "\rnuevamente"));
        // A number outside the known set also abandons. Its message names the number and carries
        // the failure's own text, on lines split by carriage returns, behind an OK-only box.
        QCOMPARE(TratarError(Falla{static_cast<CodigoFalla>(1234), "Algo raro"}, m),
                 AccionError::Abandonar);
        QCOMPARE(m.mostrados[1].titulo, QStringLiteral("ERROR"));
        QCOMPARE(m.mostrados[1].texto,
                 QStringLiteral("Ha ocurrido un error\rEl número del error es = 1234\rAlgo raro"));
        QCOMPARE(m.mostrados[1].botones, Botones::Aceptar);
    }

    // --- failure policy ---
    void politicaReintentaOmiteYAbandona() {
        MensajesGuion m;
        // No termination callback is given here; none of these steps reaches the unrecoverable
        // case.
        PoliticaFallas p(m, {});
        int intentos = 0;
        // Retried once, then it works.
        m.respuestas = {Respuesta::Aceptar};
        // ejecutar runs the step and, on a thrown Falla, asks TratarError what to do. A retry runs
        // the step again, so one failure followed by one success leaves the counter at 2 and the
        // result Hecho.
        QCOMPARE(p.ejecutar([&] {
            if (++intentos == 1)
                throw Falla{CodigoFalla::ErrorDeEntradaSalida, {}};
        }),
                 PoliticaFallas::Resultado::Hecho);
        QCOMPARE(intentos, 2);
        // Cancel skips the step.
        m.respuestas = {Respuesta::Cancelar};
        // Cancel on this failure maps to Omitir, so the step is reported skipped, not done, and
        // the shown text is that failure's message.
        QCOMPARE(p.ejecutar([] {
            throw Falla{CodigoFalla::RutaNoExiste, {}};
        }),
                 PoliticaFallas::Resultado::Omitido);
        QCOMPARE(m.mostrados.last().texto, QStringLiteral("La ruta no existe."));
        // An unrecognised failure abandons at once: one message, no retry.
        const qsizetype mostrados = m.mostrados.size();
        intentos = 0;
        QCOMPARE(p.ejecutar([&] {
            ++intentos;
            throw Falla{static_cast<CodigoFalla>(999), "x"};
        }),
                 PoliticaFallas::Resultado::Abandonado);
        QCOMPARE(intentos, 1);
        QCOMPARE(m.mostrados.size(), mostrados + 1);
        QCOMPARE(m.mostrados.last().titulo, QStringLiteral("ERROR"));
    }

    void unFalloPersistenteNoSeReintentaSinFin() {
        MensajesGuion m;
        PoliticaFallas p(m, {});
        int intentos = 0;
        // This failure is retried without asking, so the step runs kReintentos + 1 times in all
        // before the policy abandons it.
        QCOMPARE(p.ejecutar([&] {
            ++intentos;
            throw Falla{CodigoFalla::NoSeEncuentra, QStringLiteral("No se encuentra el archivo x")};
        }),
                 PoliticaFallas::Resultado::Abandonado);
        QCOMPARE(intentos, PoliticaFallas::kReintentos + 1);
        // File not found is silent until the policy gives up; then it says why.
        QCOMPARE(m.mostrados.size(), 1);
        // The one message finally shown carries the failure's own text.
        QVERIFY(m.mostrados[0].texto.contains("No se encuentra el archivo x"));
    }

    void irrecuperableTerminaElPrograma() {
        MensajesGuion m;
        int terminado = 0;
        // The callback stands for ending the program; counting its calls shows whether termination
        // was requested.
        PoliticaFallas p(m, [&] { ++terminado; });
        // Anular on the disk-full box maps to Irrecuperable; Aceptar answers the OK-only "Error no
        // recuperable" notice that follows, and the callback then runs once.
        m.respuestas = {Respuesta::Anular, Respuesta::Aceptar};
        QCOMPARE(p.ejecutar([] {
            throw Falla{CodigoFalla::DiscoLleno, {}};
        }),
                 PoliticaFallas::Resultado::Abandonado);
        QCOMPARE(terminado, 1);
        QCOMPARE(m.mostrados.last().texto, QStringLiteral("Error no recuperable"));
        QCOMPARE(m.mostrados.last().botones, Botones::Aceptar);
        // Not while a file is being written or read.
        {
            // While a SinTerminar for this policy is alive, an unrecoverable failure still
            // abandons the step but does not call the callback. Once it leaves scope, termination
            // is allowed again.
            SinTerminar s(p);
            m.respuestas = {Respuesta::Anular};
            QCOMPARE(p.ejecutar([] {
                throw Falla{CodigoFalla::DiscoLleno, {}};
            }),
                     PoliticaFallas::Resultado::Abandonado);
        }
        QCOMPARE(terminado, 1);
        QVERIFY(p.terminarPermitido());
    }

    // --- tools and dispatch ---
    void herramientasSinDistinguirMayusculas() {
        // idCanonico matches an id in any letter case and returns it as the tool table spells it,
        // which can differ from the spelling asked for: BtnNuevoCuadro comes back as
        // BtnNuevocuadro.
        BarraHerramientas b;
        QCOMPARE(b.idCanonico("Btncortar"), QStringLiteral("BtnCortar"));
        QCOMPARE(b.idCanonico("BtnNuevoCuadro"), QStringLiteral("BtnNuevocuadro"));
        QCOMPARE(b.idCanonico("BtnAlinearVertical"), QStringLiteral("BtnAlinearvertical"));
        QVERIFY(!b.existe("BtnNoExiste"));
    }

    // The tool table holds together: what a menu or a pop-up menu names is a
    // known tool with a caption, what the band names is a known tool, each
    // menu has its access letter, and no entry is listed twice in one menu.
    void menusYBandaSonCoherentes() {
        BarraHerramientas b;
        // Menu-bar menus and pop-up menus are checked by the same rules; a "-" entry is a
        // separator and names no tool.
        for (const auto* lista : {&b.menus(), &b.menusEmergentes()})
            for (const Menu& m : *lista) {
                QVERIFY2(!m.titulo.isEmpty(), qPrintable(m.id));
                // Ids already seen in this menu, stored as the tool's own id, so two spellings of
                // one tool count as a duplicate.
                QStringList vistos;
                for (const QString& e : m.entradas) {
                    if (e == u"-")
                        continue;
                    const Herramienta* h = b.herramienta(e);
                    QVERIFY2(h, qPrintable(e));
                    QVERIFY2(!h->titulo().isEmpty(), qPrintable(e));
                    QVERIFY2(!vistos.contains(h->id), qPrintable(m.id + u' ' + e));
                    vistos.append(h->id);
                }
            }
        // Only menu-bar menus must carry exactly one ampersand, the letter that opens them from
        // the keyboard.
        for (const Menu& m : b.menus())
            QVERIFY2(m.titulo.count(u'&') == 1, qPrintable(m.titulo));
        // Besides separators the band holds two plain labels: the "%" after the
        // zoom and the pointer's position.
        for (const QString& e : b.banda())
            QVERIFY2(e == u"-" || e == u"ID_Label" || e == u"LblPos" || b.existe(e), qPrintable(e));
    }

    // Within one menu or pop-up menu no two entries share an access letter:
    // otherwise the letter only highlights and the operator must press it again.
    void letrasDeAccesoUnicas() {
        BarraHerramientas b;
        for (const auto* lista : {&b.menus(), &b.menusEmergentes()})
            for (const Menu& m : *lista) {
                // Access letters taken in this menu, lowercased so that G and g clash, each mapped
                // to the caption that took it so a failure can name both.
                QHash<QChar, QString> letras;
                for (const QString& e : m.entradas) {
                    const Herramienta* h = e == u"-" ? nullptr : b.herramienta(e);
                    if (!h)
                        continue;
                    // A caption with no ampersand, or with one as its last character, has no
                    // access letter and is skipped. In "C&onfigurar página", i is 1 and the letter
                    // is 'o'.
                    const qsizetype i = h->titulo().indexOf(u'&');
                    if (i < 0 || i + 1 >= h->titulo().size())
                        continue;
                    const QChar letra = h->titulo().at(i + 1).toLower();
                    QVERIFY2(!letras.contains(letra),
                             qPrintable(QStringLiteral("%1: %2 y %3")
                                            .arg(m.id, letras.value(letra), h->titulo())));
                    letras.insert(letra, h->titulo());
                }
            }
        // The letters operators already use stay where they were.
        QCOMPARE(b.herramienta("BtnGuardar")->titulo(), QStringLiteral("&Guardar"));
        QCOMPARE(b.herramienta("BtnConfigurarHoja")->titulo(),
                 QStringLiteral("C&onfigurar página"));
        QCOMPARE(b.herramienta("BtnPropiedades")->titulo(), QStringLiteral("&Propiedades"));
        QCOMPARE(b.herramienta("BtnBorrar")->titulo(), QStringLiteral("&Borrar"));
        QCOMPARE(b.herramienta("BtnAyuda")->titulo(), QStringLiteral("&Ayuda"));
        QCOMPARE(b.herramienta("BtnAcercade")->titulo(), QStringLiteral("Acerca &de..."));
    }

    // The operator's click runs the tool's work, found by any case of its
    // id; a state the program itself gives a tool runs nothing.
    void clicDelOperadorNoElDelPrograma() {
        Banco banco;
        Programa& p = banco.crear();
        p.barra().pulsar("BtnNuevo");
        int llamadas = 0;
        // Counts real triggers of the action, the signal a click emits, to tell the operator's
        // click apart from state changes.
        QObject::connect(p.barra().accion("BtnRegla"), &QAction::triggered, [&] { ++llamadas; });
        const bool antes = p.editor.reglas();
        // The all-lowercase id still reaches BtnRegla: the click fires once and flips the editor's
        // rulers.
        p.barra().pulsar("btnregla");
        QCOMPARE(llamadas, 1);
        QCOMPARE(p.editor.reglas(), !antes);
        // Reflecting a pressed state, then disabling and enabling the tool, change how it looks
        // but must not run its work. The trigger count stays 1 and the rulers keep the state the
        // click gave.
        p.barra().reflejarPulsada("BtnRegla", antes);
        p.barra().habilitar("BtnRegla", false);
        p.barra().habilitar("BtnRegla", true);
        QCOMPARE(llamadas, 1);
        QCOMPARE(p.editor.reglas(), !antes);
    }

    // The caption as a function of the job and the lifecycle's facts.
    void tituloVentana_data() {
        QTest::addColumn<bool>("abierto");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("nuevo");
        QTest::addColumn<QStringList>("recientes");
        QTest::addColumn<bool>("arranque");
        QTest::addColumn<QString>("titulo");
        // Name of a new job, shown while it has no path.
        const QString zul = QStringLiteral("Trabajo1.zul");
        // Each row gives: job open, its path, the new-job name, the recent list, whether the
        // program is still starting, and the caption. At start-up with no job the caption carries
        // ®; later it is the bare program name.
        QTest::newRow("al empezar")
            << false << "" << zul << QStringList() << true << "ZUL Velquira®";
        QTest::newRow("cerrado") << false << "" << zul << QStringList() << false << "ZUL Velquira";
        // A path that outlives the closed job is ignored: a closed job shows no name.
        QTest::newRow("cerrado, ruta olvidada tarde")
            << false << "/trabajos/rifa.zul" << zul << QStringList() << false << "ZUL Velquira";
        QTest::newRow("nuevo") << true << "" << zul << QStringList() << false
                               << "ZUL Velquira [Trabajo1.zul]";
        QTest::newRow("de plantilla")
            << true << ""
            << "Trabajo1.zulx" << QStringList() << false << "ZUL Velquira [Trabajo1.zulx]";
        // Only the file name is shown, whichever slash separates the folders.
        QTest::newRow("con carpeta") << true << "/trabajos/rifa.zul" << zul << QStringList()
                                     << false << "ZUL Velquira [rifa.zul]";
        QTest::newRow("con barras de Windows")
            << true << "C:\\trabajos\\rifa.zul" << zul << QStringList() << false
            << "ZUL Velquira [rifa.zul]";
        // The bare name of the command line leaves the caption as it stood.
        QTest::newRow("nombre solo al empezar")
            << true << "rifa.zul" << zul << QStringList() << true << "ZUL Velquira®";
        QTest::newRow("nombre solo después")
            << true << "rifa.zul" << zul << QStringList() << false << "ZUL Velquira";
        // When two recent paths end in the same file name, the caption adds the open job's parent
        // folder after a dash, here ana, to tell them apart.
        QTest::newRow("dos del mismo nombre")
            << true << "/clientes/ana/rifa.zul" << zul
            << QStringList{"/clientes/ana/rifa.zul", "/clientes/luis/rifa.zul"} << false
            << "ZUL Velquira [rifa.zul — ana]";
    }
    void tituloVentana() {
        QFETCH(bool, abierto);
        QFETCH(QString, ruta);
        QFETCH(QString, nuevo);
        QFETCH(QStringList, recientes);
        QFETCH(bool, arranque);
        QTEST(TituloVentana({abierto, ruta, nuevo, recientes, arranque}), "titulo");
    }

    // Each status panel as a function of what it reads.
    void textoPanel_data() {
        QTest::addColumn<int>("panel");
        QTest::addColumn<bool>("abierto");
        QTest::addColumn<QString>("impresora"); // "-": none chosen
        QTest::addColumn<QString>("predeterminada");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<int>("hoja");
        QTest::addColumn<QString>("texto");
        // Panel ids travel in the rows as ints and are cast back in textoPanel.
        const int pos = int(Panel::Posicion), hoja = int(Panel::Hoja), imp = int(Panel::Impresora),
                  tirada = int(Panel::HojaTirada);
        // Each row gives: the panel, job open, the chosen printer ("-" leaves it unset), the
        // system default, whether any printer exists, the sheet shown, and the panel text.
        // Position and the sheet-of-run panel go empty without a job; the page panel does not.
        QTest::newRow("posición") << pos << true << "-"
                                  << "" << true << 1 << "X=01,00 Y=02,00 Cms";
        QTest::newRow("posición sin trabajo") << pos << false << "-"
                                              << "" << true << 1 << "";
        QTest::newRow("hoja") << hoja << false << "-"
                              << "" << true << 1 << "Carta (21,59 x 27,94 Cmts)";
        // Printer panel precedence, as the rows show: the chosen printer, else the system default,
        // else "No hay impresora elegida" while printers exist, else "No hay impresora".
        QTest::newRow("impresora elegida") << imp << true << "Laser"
                                           << "PDF" << true << 1 << "Laser";
        QTest::newRow("la del sistema") << imp << true << "-"
                                        << "PDF" << true << 1 << "PDF";
        QTest::newRow("ninguna elegida") << imp << true << "-"
                                         << "" << true << 1 << "No hay impresora elegida";
        QTest::newRow("ninguna") << imp << true << "-"
                                 << "" << false << 1 << "No hay impresora";
        // The run panel reads hojaMostrada and hojasTirada, fixed at 250 in textoPanel, so sheet 3
        // gives "Hoja 3 de 250".
        QTest::newRow("hoja de la tirada") << tirada << true << "-"
                                           << "" << true << 3 << "Hoja 3 de 250";
        QTest::newRow("tirada sin trabajo") << tirada << false << "-"
                                            << "" << true << 3 << "";
    }
    void textoPanel() {
        QFETCH(int, panel);
        QFETCH(QString, impresora);
        SituacionPaneles s;
        QFETCH(bool, abierto);
        s.abierto = abierto;
        s.posicion = QStringLiteral("X=01,00 Y=02,00 Cms");
        // Letter size, which the page panel prints as "Carta (21,59 x 27,94 Cmts)" in the Spanish
        // locale set next.
        FijarCarta(s.hoja);
        s.idioma = QLocale(QLocale::Spanish, QLocale::Spain);
        // The chosen printer is set only when the row gives one, so the "-" rows test an unset
        // printer, distinct from an empty name.
        if (impresora != u"-")
            s.impresora = impresora;
        QFETCH(QString, predeterminada);
        QFETCH(bool, hay);
        s.predeterminada = predeterminada;
        s.hayImpresoras = hay;
        QFETCH(int, hoja);
        s.hojaMostrada = hoja;
        s.hojasTirada = 250;
        QTEST(TextoPanel(static_cast<Panel>(panel), s), "texto");
    }

    // The caption and the panels follow the models' own signals.
    void ventanaSigueAlModelo() {
        Banco b;
        Programa& p = b.crear();
        // Counts caption changes: BtnNuevo and the new path each change it, giving exactly 2.
        QSignalSpy titulos(&p.ventana, &EstadoVentana::tituloCambiado);
        p.barra().pulsar("BtnNuevo");
        QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira [Trabajo1.zul]"));
        p.documento().fijarRuta(QStringLiteral("/trabajos/rifa.zul"));
        QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira [rifa.zul]"));
        QCOMPARE(titulos.size(), 2);
        // Position 567, 1134 shows as X=02,00 Y=04,00; a zoom change alone leaves the panel's text
        // as it was.
        p.editor.MostrarPosicion(567, 1134);
        QCOMPARE(p.ventana.panel(Panel::Posicion), QStringLiteral("X=02,00 Y=04,00 Cms"));
        p.documento().fijarZoom(1.0f);
        QCOMPARE(p.ventana.panel(Panel::Posicion), QStringLiteral("X=02,00 Y=04,00 Cms"));
    }

    void herramientaSinOrdenNoSeUsa() {
        Banco banco;
        Programa& p = banco.crear();
        p.barra().pulsar("BtnNuevo");
        // Enabled, but nothing is wired to it yet.
        QVERIFY(p.barra().habilitada("BtnConfigurarHoja"));
        // utilizable is the stricter test: an enabled tool with no command behind it is not
        // usable, while BtnGuardar is.
        QVERIFY(!p.barra().utilizable("BtnConfigurarHoja"));
        QVERIFY(p.barra().utilizable("BtnGuardar"));
    }

    // Every tool's state is one function of the situation: a table of the
    // situations where a tool must differ from the plain "a job is open".
    void derivarHerramientas_data() {
        QTest::addColumn<SituacionHerramientas>("s");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("habilitada");
        QTest::addColumn<int>("pulsada"); // -1: not a toggle
        // sin turns on every fact a tool can depend on except abierto, so a tool disabled in its
        // rows is disabled by the missing job alone; con is the same with a job open.
        SituacionHerramientas sin;
        sin.vista = {.reglas = true, .ejes = true, .margenes = true};
        sin.cuadro = sin.pegar = sin.fondo = sin.puedeDeshacer = sin.alinear = true;
        SituacionHerramientas con = sin;
        con.abierto = true;
        // Each variant of con changes one fact: no background image, or guide lines on.
        SituacionHerramientas sinFondo = con;
        sinFondo.fondo = false;
        SituacionHerramientas guias = con;
        guias.lineasGuia = true;
        // Each row gives the situation, the tool id, whether it is enabled, and its pressed state
        // as 1 or 0, or -1 when the tool is not a toggle.
        QTest::newRow("sin trabajo: Nuevo") << sin << "BtnNuevo" << true << -1;
        QTest::newRow("sin trabajo: Guardar") << sin << "BtnGuardar" << false << -1;
        // With no job the ruler is disabled and shows released, although the view state asks for
        // rulers.
        QTest::newRow("sin trabajo: la regla se levanta") << sin << "BtnRegla" << false << 0;
        QTest::newRow("sin trabajo: Pegar") << sin << "BtnPegar" << false << -1;
        QTest::newRow("sin trabajo: Cortar") << sin << "BtnCortar" << false << -1;
        QTest::newRow("sin trabajo: Deshacer") << sin << "BtnDeshacer" << false << -1;
        // Vertical alignment does not wait for a job: it stays enabled without one.
        QTest::newRow("sin trabajo: alinear queda") << sin << "BtnAlinearvertical" << true << -1;
        QTest::newRow("con trabajo: la regla") << con << "BtnRegla" << true << 1;
        QTest::newRow("con trabajo: Pegar") << con << "BtnPegar" << true << -1;
        QTest::newRow("con trabajo: Quitar fondo") << con << "BtnQuitarFondo" << true << -1;
        // Without a background image, removing it is disabled while choosing one stays enabled.
        QTest::newRow("sin imagen: Quitar fondo") << sinFondo << "BtnQuitarFondo" << false << -1;
        QTest::newRow("sin imagen: Imagen de fondo") << sinFondo << "BtnImagenFondo" << true << -1;
        QTest::newRow("guías sueltas") << con << "BtnLineasGuia" << true << 0;
        QTest::newRow("guías pulsadas") << guias << "BtnLineasGuia" << true << 1;
    }
    void derivarHerramientas() {
        QFETCH(SituacionHerramientas, s);
        QFETCH(QString, id);
        // One entry per tool. The row's id must be found by exact comparison, so rows use the
        // table's spelling, such as BtnAlinearvertical.
        const std::vector<EstadoHerramienta> estados = DerivarHerramientas(s);
        const auto e = std::find_if(estados.begin(), estados.end(),
                                    [&](const EstadoHerramienta& x) { return x.id == id; });
        QVERIFY(e != estados.end());
        QTEST(e->habilitada, "habilitada");
        // pulsada is empty for tools that are not toggles, mapped to -1 to compare with the row.
        QTEST(e->pulsada ? int(*e->pulsada) : -1, "pulsada");
    }

    // Undo and redo are named after the step they take.
    void titulosDeshacer() {
        SituacionHerramientas s;
        // Undo is possible and has a step name; nothing marks redo as possible.
        s.abierto = s.puedeDeshacer = true;
        s.textoDeshacer = QStringLiteral("mover 3 cuadros");
        const std::vector<EstadoHerramienta> estados = DerivarHerramientas(s);
        for (const EstadoHerramienta& e : estados) {
            if (e.id == QStringLiteral("BtnDeshacer")) {
                // The undo caption appends the step's name to "&Deshacer"; redo, with nothing to
                // redo, keeps its bare caption and is disabled.
                QCOMPARE(e.titulo, QStringLiteral("&Deshacer mover 3 cuadros"));
                QVERIFY(e.habilitada);
            }
            if (e.id == QStringLiteral("BtnRehacer")) {
                QCOMPARE(e.titulo, QStringLiteral("&Rehacer"));
                QVERIFY(!e.habilitada);
            }
        }
    }

    void estadosDeHerramientas() {
        Banco banco;
        Programa& p = banco.crear();
        // Tools that need an open job, including the zoom box and the sheet field.
        const QStringList trabajo = {"CboMag",           "BtnImprimir", "BtnPrueba",
                                     "BtnEjes",          "BtnRegla",    "BtnGuardar",
                                     "BtnNuevocuadro",   "BtnMargenes", "BtnGuardComo",
                                     "BtnCerrarTrabajo", "TxtHoja"};
        // Tools enabled whether or not a job is open.
        const QStringList siempre = {"BtnNuevo",
                                     "BtnAbrir",
                                     "BtnSalir",
                                     "BtnConfigurarHoja",
                                     "BtnSeleccionarPrint",
                                     "BtnAjustesImpresion",
                                     "BtnOpciones",
                                     "BtnAyuda",
                                     "BtnHelp",
                                     "BtnAcercade"};
        for (const QString& id : trabajo)
            QVERIFY2(!p.barra().habilitada(id), qPrintable(id));
        for (const QString& id : siempre)
            QVERIFY2(p.barra().habilitada(id), qPrintable(id));
        // The job's tools follow whether a job is open.
        p.documento().fijarAbierto(true);
        for (const QString& id : trabajo)
            QVERIFY2(p.barra().habilitada(id), qPrintable(id));
        // The selection's report reaches the one object that keeps the tool states.
        p.herramientas.Cuadros({.cuadro = true, .alinear = true});
        QVERIFY(p.barra().habilitada("BtnAlinearvertical"));
        QVERIFY(p.barra().habilitada("BtnCortar"));
        p.herramientas.Cuadros({.cuadro = false});
        QVERIFY(!p.barra().habilitada("BtnCortar"));
        QVERIFY(p.barra().habilitada("BtnAlinearvertical"));
        // Closing returns every job tool to disabled while the other list stays enabled.
        p.documento().fijarAbierto(false);
        for (const QString& id : trabajo)
            QVERIFY2(!p.barra().habilitada(id), qPrintable(id));
        for (const QString& id : siempre)
            QVERIFY2(p.barra().habilitada(id), qPrintable(id));
    }

    // Pegar follows the clipboard while a job is open, and needs one: with
    // no job (at start, after Cerrar, after a cancelled open) it is disabled
    // and does nothing.
    void actualizarPegar() {
        // The clipboard is read by the one object that keeps the tool states.
        Banco banco;
        Programa& p = banco.crear();
        // Clipboard text in the program's own format; with no job it still leaves Pegar disabled.
        banco.portapapeles.contenido = QStringLiteral("ZUL\tcualquier cosa");
        p.herramientas.LeerPortapapeles();
        QVERIFY(!p.barra().habilitada("BtnPegar"));
        p.barra().pulsar("BtnNuevo");
        p.herramientas.LeerPortapapeles();
        QVERIFY(p.barra().habilitada("BtnPegar"));
        // Emptying the clipboard and reading it again does not disable Pegar.
        banco.portapapeles.contenido.reset(); // no text: the tool keeps its state
        p.herramientas.LeerPortapapeles();
        QVERIFY(p.barra().habilitada("BtnPegar"));
        banco.portapapeles.contenido = QStringLiteral("ZUL\tcualquier cosa");
        // No at the save prompt closes the job without saving. Pegar then goes disabled, and
        // pressing it neither opens a job nor records an undo step.
        banco.mensajes.respuestas = {Respuesta::No};
        p.barra().pulsar("BtnCerrarTrabajo");
        QVERIFY(!p.documento().abierto());
        QVERIFY(!p.barra().habilitada("BtnPegar"));
        p.barra().pulsar("BtnPegar");
        QVERIFY(!p.documento().abierto());
        QCOMPARE(p.documento().historia().count(), 0);
        p.barra().pulsar("BtnNuevo");
        // A new job, foreign clipboard text and a cancelled open: after the cancelled open no job
        // remains, so Pegar is disabled.
        banco.portapapeles.contenido = QStringLiteral("texto de otro programa");
        banco.dialogos.rutas = {std::nullopt};
        p.barra().pulsar("BtnAbrir");
        QVERIFY(!p.barra().habilitada("BtnPegar"));
    }

    // An open cancelled after the open job was closed leaves no name of it
    // in the caption.
    void abrirCanceladoQuitaElNombre() {
        Banco banco;
        Programa& p = banco.crear();
        QTemporaryDir dir;
        const QString ruta = dir.filePath("rifa.zul");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A job file of three sheets written straight to disk, so AbrirRuta has a real file to
        // open.
        f.write(externos::TrabajoDeHojas(3));
        f.close();
        QVERIFY(p.ciclo.AbrirRuta(ruta));
        QVERIFY(p.ventana.titulo().contains("rifa.zul"));
        // The open dialog returns nothing, a cancel. The job opened before is closed, and its name
        // must be gone from the caption, leaving the bare program name.
        banco.dialogos.rutas = {std::nullopt};
        p.barra().pulsar("BtnAbrir");
        QVERIFY(!p.documento().abierto());
        QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira"));
    }

    // --- start-up ---
    void primerArranqueGuardaLaCarta() {
        Banco banco;
        // A default printer but no stored settings: a first run.
        banco.impresoras.defecto = "PDF";
        Programa& p = banco.crear();
        QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira®"));
        QCOMPARE(p.ventana.panel(Panel::Hoja), QStringLiteral("Carta (21,59 x 27,94 Cmts)"));
        QVERIFY(p.ventana.hojaVertical());
        QCOMPARE(p.ventana.panel(Panel::Impresora), QStringLiteral("PDF"));
        // The first run writes the letter sheet back to the settings: its name, the stored width
        // and height shown, and orientation "Verdadero", matching hojaVertical.
        QCOMPARE(banco.ajustes.texto(Aplicacion::Titulo, "HName", {}), QStringLiteral("Carta"));
        QCOMPARE(banco.ajustes.texto(Aplicacion::Titulo, "HAncho", {}), QStringLiteral("12242"));
        QCOMPARE(banco.ajustes.texto(Aplicacion::Titulo, "HAlto", {}), QStringLiteral("15842"));
        QCOMPARE(banco.ajustes.texto(Aplicacion::Titulo, "HOrienta", {}),
                 QStringLiteral("Verdadero"));
        // The zoom choices are a list of 39 values from 10 to 200, read without a program
        // instance; a new program shows 50.
        QCOMPARE(EstadoVista::EntradasZoom().size(), 39);
        QCOMPARE(EstadoVista::EntradasZoom().first(), 10);
        QCOMPARE(EstadoVista::EntradasZoom().last(), 200);
        QCOMPARE(p.vista().textoZoom(), QStringLiteral("50"));
    }

    void hojaEImpresoraGuardadas() {
        Banco banco;
        // The keys are written in mixed case, so finding the A4 size depends on reading them
        // without regard to case.
        banco.ajustes.escribirTexto(Aplicacion::Titulo, "HName", "A4");
        banco.ajustes.escribirTexto(Aplicacion::Titulo, "hancho", "16839");
        banco.ajustes.escribirTexto(Aplicacion::Titulo, "HALTO", "11907");
        // "Falso" turns the sheet, seen in the panel as width 29,70 before height 21,00 and in
        // hojaVertical being false.
        banco.ajustes.escribirTexto(Aplicacion::Titulo, "HOrienta", "Falso");
        // An empty stored printer, even with a system default present, yields "No hay impresora".
        banco.ajustes.escribirTexto(Aplicacion::Producto, "Printer", "");
        banco.impresoras.defecto = "PDF";
        Programa& p = banco.crear();
        QCOMPARE(p.ventana.panel(Panel::Hoja), QStringLiteral("A4 (29,70 x 21,00 Cmts)"));
        QVERIFY(!p.ventana.hojaVertical());
        QCOMPARE(p.ventana.panel(Panel::Impresora), QStringLiteral("No hay impresora"));
    }

    void vistaInicial_data() {
        QTest::addColumn<QString>("verRegla");
        QTest::addColumn<QString>("ultRegla");
        QTest::addColumn<QString>("verEjes");
        QTest::addColumn<bool>("regla");
        QTest::addColumn<bool>("ejes");
        QTest::addColumn<bool>("margenes");
        // Each row gives the stored VerRegla, UltRegla and VerEjes (empty means not written), then
        // the pressed state expected for ruler, axes and margins on a new job. Margins start
        // released in every row.
        QTest::newRow("sin ajustes") << ""
                                     << ""
                                     << "" << true << false << false;
        // VerRegla "2" hides the ruler here; VerEjes "1" shows the axes.
        QTest::newRow("regla oculta") << "2"
                                      << ""
                                      << "1" << false << true << false;
        // With VerRegla "0" the ruler follows UltRegla when it is stored, and is shown when it is
        // not.
        QTest::newRow("como la ultima vez") << "0"
                                            << "0"
                                            << "" << false << false << false;
        QTest::newRow("ultima sin guardar") << "0"
                                            << ""
                                            << "" << true << false << false;
    }
    void vistaInicial() {
        QFETCH(QString, verRegla);
        QFETCH(QString, ultRegla);
        QFETCH(QString, verEjes);
        Banco banco;
        if (!verRegla.isEmpty())
            banco.ajustes.escribirTexto(Aplicacion::Producto, "VerRegla", verRegla);
        if (!ultRegla.isEmpty())
            banco.ajustes.escribirTexto(Aplicacion::Producto, "UltRegla", ultRegla);
        if (!verEjes.isEmpty())
            banco.ajustes.escribirTexto(Aplicacion::Producto, "VerEjes", verEjes);
        Programa& p = banco.crear();
        // The toggles are read after BtnNuevo, since with no job they are released.
        p.barra().pulsar("BtnNuevo");
        QTEST(p.barra().pulsada("BtnRegla"), "regla");
        QTEST(p.barra().pulsada("BtnEjes"), "ejes");
        QTEST(p.barra().pulsada("BtnMargenes"), "margenes");
        // The editor's aids are what the toggles show (the toggles now reflect
        // the editor's view state instead of driving it through their clicks).
        QTEST(p.editor.reglas(), "regla");
        QTEST(p.editor.ejes(), "ejes");
    }

    // --- recent jobs ---

    // The most recent first, at most eight, each file once however it is
    // named; the next run of the program finds the same list.
    void recientesOrdenLimiteYDuplicados() {
        QTemporaryDir dir;
        QStringList rutas;
        // Ten real files, t1.zul to t10.zul, so that a link and a dotted path can be matched to
        // them.
        for (int i = 1; i <= 10; ++i)
            rutas.append(Copiar(dir, "serie_coma.zul", QStringLiteral("t%1.zul").arg(i)));
        AjustesMemoria ajustes;
        Preferencias pref(ajustes);
        TrabajosRecientes r(pref);
        QSignalSpy cambios(&r, &TrabajosRecientes::cambiada);
        for (const QString& ruta : rutas)
            r.Agregar(ruta);
        // Adding ten in order leaves the last eight, newest first: rutas[9] down to rutas[2], with
        // t1 and t2 dropped.
        QCOMPARE(r.lista(), (QStringList{rutas[9], rutas[8], rutas[7], rutas[6], rutas[5], rutas[4],
                                         rutas[3], rutas[2]}));
        // Again the first: nothing changes, nothing is told.
        const int antes = cambios.size();
        r.Agregar(rutas[9]);
        QCOMPARE(cambios.size(), antes);
        // A link to t5.zul is t5.zul: it goes to the top under the name given.
        const QString enlace = dir.filePath("enlace.zul");
        QVERIFY(QFile::link(rutas[4], enlace));
        r.Agregar(enlace);
        QCOMPARE(r.lista().size(), 8);
        QCOMPARE(r.lista().first(), enlace);
        QCOMPARE(r.lista().count(rutas[4]), 0);
        // A path with "." and ".." names the same file too.
        r.Agregar(dir.path() + "/./x/../t9.zul");
        QCOMPARE(r.lista().first(), rutas[8]);
        QCOMPARE(r.lista().size(), 8);
        // Removing one of the eight leaves seven; nothing refills from entries dropped earlier.
        r.Quitar(rutas[2]);
        QCOMPARE(r.lista().size(), 7);

        // A fresh Preferencias over the same settings stands for the next run: the list read back
        // must match, order included.
        Preferencias otra(ajustes);
        QCOMPARE(TrabajosRecientes(otra).lista(), r.lista());
    }

    // Stored by hand: a file twice, empty keys between: read once, in order.
    void recientesGuardadosAMano() {
        QTemporaryDir dir;
        const QString a = Copiar(dir, "serie_coma.zul", "a.zul");
        const QString b = Copiar(dir, "huecos.zul", "b.zul");
        AjustesMemoria ajustes;
        // Reciente2 is left unwritten and Reciente4 names a.zul again through a dotted path.
        // Reading skips the gap and keeps only the first appearance of a.
        ajustes.escribirTexto(Aplicacion::Titulo, "Reciente1", a);
        ajustes.escribirTexto(Aplicacion::Titulo, "Reciente3", b);
        ajustes.escribirTexto(Aplicacion::Titulo, "Reciente4", dir.path() + "/./a.zul");
        Preferencias pref(ajustes);
        QCOMPARE(TrabajosRecientes(pref).lista(), (QStringList{a, b}));
    }

    void tituloDeUnReciente_data() {
        QTest::addColumn<int>("i");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("titulo");
        // Each row gives a zero-based index, a path and the menu caption. The caption numbers from
        // 1 as its access letter and shows only the file name. It doubles any ampersand in the
        // name so that no second access letter is read; % is kept as it is.
        QTest::newRow("primero") << 0 << "/trabajos/facturas.zul"
                                 << "&1 facturas.zul";
        QTest::newRow("con &") << 7 << "/trabajos/Pan & Cía.zul"
                               << "&8 Pan && Cía.zul";
        QTest::newRow("con %") << 2 << "/trabajos/100%2.zul"
                               << "&3 100%2.zul";
    }
    void tituloDeUnReciente() {
        QFETCH(int, i);
        QFETCH(QString, ruta);
        QTEST(TrabajosRecientes::Titulo(i, ruta), "titulo");
    }

    // Opening and saving put the job at the top; a file refused adds nothing.
    void abrirYGuardarSonRecientes() {
        QTemporaryDir dir;
        // malo.zul copies a fixture that is not a job file, so opening it is refused.
        const QString a = Copiar(dir, "serie_coma.zul", "a.zul");
        const QString malo = Copiar(dir, "no_trabajo.zul", "malo.zul");
        const QString copia = dir.filePath("copia.zul");
        Banco banco;
        Programa& p = banco.abrir(a);
        QCOMPARE(p.principal.recientes.lista(), QStringList{a});
        banco.dialogos.rutas = {copia};
        // Saving under a new name puts the copy on top, ahead of the job it was saved from.
        p.barra().pulsar("BtnGuardComo");
        QCOMPARE(p.principal.recientes.lista(), (QStringList{copia, a}));
        // Opening the refused file leaves the list as it was; the top entry is also stored under
        // Reciente1.
        banco.dialogos.rutas = {malo};
        banco.mensajes.respuestas = {Respuesta::No};
        p.barra().pulsar("BtnAbrir");
        QCOMPARE(p.principal.recientes.lista(), (QStringList{copia, a}));
        QCOMPARE(banco.ajustes.texto(Aplicacion::Titulo, "Reciente1", {}), copia);
    }

    // A recent entry opens as Abrir opens the chosen file: the save prompt of
    // the job open first, then the lock, with the same messages. A file gone
    // leaves the list; a file that is no job is refused before the job open
    // is closed.
    void abrirReciente_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QList<Respuesta>>("respuestas");
        QTest::addColumn<QString>("abierto"); // "a", "b" or "" (no job)
        QTest::addColumn<QStringList>("titulos");
        QTest::addColumn<bool>("sigue"); // b still in the list
        // Each row gives the case, the queued answers, the job open afterwards (a, b or none), the
        // titles of the boxes shown in order, and whether b stays in the list.
        const QList<Respuesta> no = {Respuesta::No};
        QTest::newRow("otro trabajo")
            << "trabajo" << no << "b" << QStringList{"Guardar Trabajo"} << true;
        // Cancel at the save prompt keeps a open, changed and unmoved.
        QTest::newRow("otro trabajo, cancelar")
            << "trabajo" << QList<Respuesta>{Respuesta::Cancelar} << "a"
            << QStringList{"Guardar Trabajo"} << true;
        // No at the save prompt closes a. The lock held elsewhere then brings a "Trabajo abierto"
        // box, and No there leaves no job open.
        QTest::newRow("abierto en otra copia")
            << "bloqueado" << QList<Respuesta>{Respuesta::No, Respuesta::No} << ""
            << QStringList{"Guardar Trabajo", "Trabajo abierto"} << true;
        // A missing file is caught before the save prompt, so a is untouched. Only the recent-list
        // notice shows, and b is dropped.
        QTest::newRow("ya no existe")
            << "borrado" << no << "a" << QStringList{"Trabajos recientes"} << false;
        // A file that is no job is refused before the save prompt too, so a stays open and
        // changed.
        QTest::newRow("no es un trabajo")
            << "no_trabajo" << no << "a" << QStringList{"Error de carga"} << true;
    }
    void abrirReciente() {
        QFETCH(QString, caso);
        QFETCH(QList<Respuesta>, respuestas);
        QFETCH(QString, abierto);
        QTemporaryDir dir;
        const QString a = Copiar(dir, "serie_coma.zul", "a.zul");
        // For no_trabajo, b is a non-job file; in every other case it is a valid job fixture.
        const QString b =
            Copiar(dir, caso == u"no_trabajo" ? "no_trabajo.zul" : "huecos.zul", "b.zul");
        Banco banco;
        Programa& p = banco.abrir(a);
        p.principal.recientes.Agregar(b);
        // Adding a last puts it at the top, above b.
        p.principal.recientes.Agregar(a);
        // A change to the open job, so that leaving it asks first.
        p.documento().cambiarCuadro(0, [](Cuadro& c) { c.Fin = 4; });
        const int cuadros = p.documento().cuadrosVivos();
        QVERIFY(p.documento().Modificado());
        // A lock object separate from the program's, standing for another running copy.
        CandadoTrabajo otraCopia;
        if (caso == u"bloqueado")
            QVERIFY(!otraCopia.Tomar(b)); // taken: the program sees another copy holding it
        if (caso == u"borrado")
            QVERIFY(QFile::remove(b));
        // Messages from opening a are cleared, so titulos holds only what opening b shows.
        banco.mensajes.mostrados.clear();
        banco.mensajes.respuestas = respuestas;

        // AbrirReciente reports true only when b ends up open.
        QCOMPARE(AbrirReciente(p.principal, p.ciclo, b), abierto == u"b");
        QTEST(banco.mensajes.titulos(), "titulos");
        QTEST(p.principal.recientes.lista().contains(b), "sigue");
        const QString ruta = abierto.isEmpty() ? QString() : dir.filePath(abierto + ".zul");
        QCOMPARE(p.documento().RutaTrabajo(), ruta);
        QCOMPARE(p.documento().abierto(), !abierto.isEmpty());
        if (abierto == u"a") {
            // Left as it was: its boxes, its changes, its place in the list.
            QCOMPARE(p.documento().cuadrosVivos(), cuadros);
            QVERIFY(p.documento().Modificado());
            QCOMPARE(p.ventana.titulo(), QStringLiteral("ZUL Velquira [a.zul]"));
        }
        if (abierto == u"b")
            QCOMPARE(p.principal.recientes.lista().first(), b);
        // For the two refusals, the last message is compared; the deleted file's notice names the
        // path in full.
        const QString texto = banco.mensajes.mostrados.last().texto;
        if (caso == u"borrado")
            QCOMPARE(texto, QStringLiteral("El trabajo %1 ya no existe; se quita de la lista de "
                                           "trabajos recientes.")
                                .arg(b));
        if (caso == u"no_trabajo")
            QCOMPARE(texto, QStringLiteral("El archivo no es un archivo de Velquira válido"));
    }

    // Of the files dropped on the window the first job file opens.
    void trabajoSoltado_data() {
        // Each row gives the dropped paths in order and the path expected to open, empty when none
        // qualifies.
        QTest::addColumn<QStringList>("rutas");
        QTest::addColumn<QString>("trabajo");
        QTest::newRow("uno") << QStringList{"/t/a.zul"} << "/t/a.zul";
        // The .zul suffix matches in any letter case, and the path comes back as given.
        QTest::newRow("mayúsculas") << QStringList{"/t/A.ZUL"} << "/t/A.ZUL";
        QTest::newRow("el primero")
            << QStringList{"/t/n.txt", "/t/b.zul", "/t/c.zul"} << "/t/b.zul";
        // Only a final ".zul" counts: a file named zul with no dot, or one ending in .bak, is
        // skipped.
        QTest::newRow("ninguno") << QStringList{"/t/n.txt", "/t/zul", "/t/a.zul.bak"} << "";
        QTest::newRow("nada") << QStringList{} << "";
    }
    void trabajoSoltado() {
        QFETCH(QStringList, rutas);
        QTEST(TrabajoSoltado(rutas), "trabajo");
    }

    // --- the main window's place ---
    // The window where it was left while it lies wholly on a screen, its
    // border included; else moved and cut to fit. Places are the frame's
    // corner and the size inside the border.
    void lugarVentana_data() {
        // Each row gives the saved place, or none on a first run, the screens' available areas,
        // the frame's border, and the place expected. lugarVentana passes a default size of 1280 x
        // 800.
        QTest::addColumn<std::optional<QRect>>("guardado");
        QTest::addColumn<QList<QRect>>("pantallas");
        QTest::addColumn<QMargins>("borde");
        QTest::addColumn<QRect>("lugar");
        const QRect principal(0, 0, 1920, 1040); // a panel below
        const QRect segunda(1920, 0, 1280, 1024);
        const QList<QRect> dos = {principal, segunda};
        const std::optional<QRect> nada;
        const QMargins sin, borde(8, 30, 8, 8);
        // First run: the default size is centred on the first screen, at (1920 - 1280) / 2 = 320
        // and (1040 - 800) / 2 = 120.
        QTest::newRow("primera vez") << nada << dos << sin << QRect(320, 120, 1280, 800);
        // Counting the border, the default does not fit 1024 x 768. It is cut to 1024 - 8 - 8 =
        // 1008 by 768 - 30 - 8 = 730 and placed at the screen's corner.
        QTest::newRow("primera vez, pantalla pequeña")
            << nada << QList<QRect>{QRect(0, 0, 1024, 768)} << borde << QRect(0, 0, 1008, 730);
        // A screen starting at y = 32 is taken as given: the 800 height is cut to its 768, and the
        // place starts at its top.
        QTest::newRow("principal bajo un panel")
            << nada << QList<QRect>{QRect(0, 32, 1280, 768)} << sin << QRect(0, 32, 1280, 768);
        QTest::newRow("como se dejó")
            << std::optional(QRect(100, 50, 900, 600)) << dos << borde << QRect(100, 50, 900, 600);
        // With the border, the frame from (0, 0) is 816 x 638, still inside the first screen, so
        // the place is kept.
        QTest::newRow("pegada al borde, como se dejó")
            << std::optional(QRect(0, 0, 800, 600)) << dos << borde << QRect(0, 0, 800, 600);
        QTest::newRow("en la segunda pantalla") << std::optional(QRect(2000, 100, 800, 600)) << dos
                                                << borde << QRect(2000, 100, 800, 600);
        // Too big for the screen holding its corner, so it fills that screen: all of it with no
        // border, and 1920 - 16 by 1040 - 38 with one.
        QTest::newRow("más grande que la pantalla")
            << std::optional(QRect(10, 10, 3000, 2000)) << dos << sin << principal;
        QTest::newRow("más grande que la pantalla, con borde")
            << std::optional(QRect(10, 10, 3000, 2000)) << dos << borde << QRect(0, 0, 1904, 1002);
        // The corner at x = 2500 lies on the second screen, so that is the screen it is cut to.
        QTest::newRow("más grande que la segunda")
            << std::optional(QRect(2500, 10, 3000, 2000)) << dos << sin << segunda;
        // 800 wide from x = 1800 runs past 1920, so it moves left to 1920 - 800 = 1120 and keeps
        // its size.
        QTest::newRow("asomando por la derecha")
            << std::optional(QRect(1800, 100, 800, 600)) << QList<QRect>{principal} << sin
            << QRect(1120, 100, 800, 600);
        // A frame corner above and left of the screen moves to (0, 0), and the size is kept.
        QTest::newRow("asomando por arriba")
            << std::optional(QRect(-50, -30, 800, 600)) << dos << borde << QRect(0, 0, 800, 600);
        // On no screen at all, the saved size is centred on the first: (1920 - 800) / 2 = 560 and
        // (1040 - 600) / 2 = 220.
        QTest::newRow("fuera de toda pantalla") << std::optional(QRect(5000, 5000, 800, 600)) << dos
                                                << sin << QRect(560, 220, 800, 600);
        // A place on a screen no longer listed is handled like one on no screen.
        QTest::newRow("en una pantalla que ya no está")
            << std::optional(QRect(2000, 100, 800, 600)) << QList<QRect>{principal} << sin
            << QRect(560, 220, 800, 600);
    }
    void lugarVentana() {
        QFETCH(std::optional<QRect>, guardado);
        QFETCH(QList<QRect>, pantallas);
        QFETCH(QMargins, borde);
        QTEST(LugarVentana(guardado, pantallas, QSize(1280, 800), borde), "lugar");
    }
};

// Provides the test program's main: it creates the application object the window and clipboard
// checks need, then runs PruebaShell's slots.
QTEST_MAIN(PruebaShell)
#include "test_shell.moc"
