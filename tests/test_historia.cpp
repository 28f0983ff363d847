// The job's history: every change to a job is one step that undo takes back
// to the very bytes the file had, and redo makes again; the job is modified
// exactly when it differs from what was opened or saved.
#include "core/dialogos/ConfiguracionPagina.h"
#include "core/dialogos/ConfiguracionTalonarios.h"
#include "core/dialogos/ContinuarNumeracion.h"
#include "core/dialogos/PropiedadesCuadro.h"
#include "core/editor/RepetirCuadros.h"
#include "core/trabajo/ArchivoTrabajo.h"
#include "fakes/Banco.h"
#include "fakes/Mesa.h"

#include <QtTest>

// Registering the lambda type lets QTest::addColumn<Cambio> and QFETCH carry each change as a
// column of the data-driven test.
Q_DECLARE_METATYPE(std::function<void(Mesa&)>)

namespace {
using Cambio = std::function<void(Mesa&)>;

// Serialises the job's current state with the preferred language, as a file would be written, so
// tests can check that undo restores the very same bytes and redo the very same changed bytes.
QByteArray Bytes(const Mesa& m) {
    return SerializarTrabajo(m.documento.estado(), m.preferencias.idioma());
}

// Three boxes down the diagonal, as a job just opened.
void TresCuadros(Mesa& m) {
    // Box 1 starts at x 2000, the value unCambioNuevoBorraLoQueSePodiaRehacer expects to find
    // again once its move has been undone.
    m.conCuadros({{1000, 500}, {2000, 1000}, {3000, 1500}});
}

// Presses box i at grip offset (10, 5), passes over the halfway point, then over the target, and
// drops on the sheet; the grip is added to every point so hasta is where the box's corner lands.
// For hasta (5000, 4000) the pointer goes to (2510, 2005), then to (5010, 4005), and is released
// there.
void Arrastrar(Mesa& m, int i, QPointF hasta) {
    SeleccionHoja& s = m.editor.seleccion();
    const QPointF agarre(10, 5);
    s.PulsarCuadro(i, Boton::Izquierdo, false, agarre);
    s.Arrastrar(QPointF(hasta.x() / 2, hasta.y() / 2) + agarre, EstadoArrastre::Sobre);
    s.Arrastrar(hasta + agarre, EstadoArrastre::Sobre);
    s.Soltar(hasta + agarre, DondeSuelta::Hoja);
}
} // namespace

class PruebaHistoria : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests; the Spanish locale, whose decimal separator is the comma, is the
    // one the "2,5" row step below is written for.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // Each row holds a change applied to the three-box job and the undo text that the single
    // resulting step must carry.
    void cadaCambioEsUnPasoQueSeDeshace_data() {
        QTest::addColumn<Cambio>("cambio");
        QTest::addColumn<QString>("deshacer");
        QTest::newRow("nuevo cuadro")
            << Cambio([](Mesa& m) { m.comandos.NuevoCuadro(); }) << "nuevo cuadro";
        // The false argument copies without cutting (the cortar row passes true); pasting the
        // three-box group must still count as one step.
        QTest::newRow("pegar") << Cambio([](Mesa& m) {
            m.agrupar({0, 1, 2});
            m.comandos.CopiarCuadros(0, false);
            m.comandos.PegarCuadros(false);
        }) << "pegar 3 cuadros";
        QTest::newRow("cortar") << Cambio([](Mesa& m) {
            m.agrupar({0, 2});
            // Queues Aceptar as the answer to the question the cut raises, so the cut goes ahead
            // instead of stopping there.
            m.mensajes.respuestas = {Respuesta::Aceptar};
            m.comandos.CopiarCuadros(0, true);
        }) << "cortar 2 cuadros";
        QTest::newRow("borrar") << Cambio([](Mesa& m) {
            m.mensajes.respuestas = {Respuesta::Aceptar};
            m.comandos.BorrarCuadros(1);
        }) << "borrar 1 cuadro";
        // Dragging box 1 to (5000, 4000) makes one step even though the helper passes over two
        // points before dropping.
        QTest::newRow("arrastrar") << Cambio([](Mesa& m) {
            Arrastrar(m, 1, {5000, 4000});
        }) << "mover 1 cuadro";
        QTest::newRow("arrastrar grupo") << Cambio([](Mesa& m) {
            m.agrupar({0, 1, 2});
            SeleccionHoja& s = m.editor.seleccion();
            s.PulsarCuadro(1, Boton::Izquierdo, false, {10, 5});
            s.Arrastrar({2500, 1800}, EstadoArrastre::Sobre);
            s.Arrastrar({3000, 2500}, EstadoArrastre::Sobre);
            s.Soltar({3000, 2500}, DondeSuelta::Hoja);
        }) << "mover 3 cuadros";
        // Five Right presses on box 2, with the last flag true for k = 0, 2 and 4, then one Down:
        // six moves that the test body requires to make exactly one history step.
        QTest::newRow("flechas") << Cambio([](Mesa& m) {
            SeleccionHoja& s = m.editor.seleccion();
            for (int k = 0; k < 5; ++k)
                s.Tecla(2, Qt::Key_Right, false, k % 2 == 0);
            s.Tecla(2, Qt::Key_Down, false, false);
        }) << "mover 1 cuadro";
        QTest::newRow("propiedades") << Cambio([](Mesa& m) {
            PropiedadesCuadro p(m.documento, m.preferencias, m.mensajes);
            QVERIFY(p.Abrir(0));
            FuenteImpresion f = p.fuente;
            f.nombre = QStringLiteral("Courier New");
            f.negrita = true;
            p.FijarFuente(f, 0x0000FF); // written at once
            p.campo.Inicio = QStringLiteral("500");
            p.campo.Fin = QStringLiteral("900");
            // Aceptar returns -1 when the dialog accepts, so the font written earlier and the
            // range 500 to 900 end up in one step.
            QCOMPARE(p.Aceptar(), -1);
        }) << "propiedades de 1 cuadro";
        // The dialog is never accepted, yet the colour is already written, so one step must
        // remain.
        QTest::newRow("propiedades canceladas tras la fuente") << Cambio([](Mesa& m) {
            PropiedadesCuadro p(m.documento, m.preferencias, m.mensajes);
            QVERIFY(p.Abrir(2));
            p.FijarColor(0x00FF00);
        }) << "propiedades de 1 cuadro";
        QTest::newRow("programar grupo") << Cambio([](Mesa& m) {
            m.agrupar({0, 1, 2});
            // Two answers are queued and consumed in order by the questions that programming a
            // grouped box raises.
            m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::Si};
            PropiedadesCuadro p(m.documento, m.preferencias, m.mensajes);
            QVERIFY(p.Abrir(0));
            p.campo.Inicio = QStringLiteral("100");
            p.campo.Fin = QStringLiteral("400");
            QCOMPARE(p.Aceptar(), -1);
        }) << "programar grupo de 3 cuadros";
        QTest::newRow("alinear") << Cambio([](Mesa& m) {
            m.agrupar({0, 1, 2});
            // The undo text counts only two boxes because the first one is the reference and does
            // not move.
            m.comandos.AlinearVertical();
        }) << "alinear 2 cuadros"; // the first one stays where it is
        QTest::newRow("bloquear") << Cambio([](Mesa& m) {
            m.documento.fijarCuadroActual(1);
            m.comandos.Bloquear(true);
        }) << "bloquear 1 cuadro";
        QTest::newRow("líneas guía") << Cambio([](Mesa& m) {
            m.agrupar({0, 1});
            // Sets the opposite of box 0's current flag, so the row changes the job whatever the
            // default for guide lines is.
            m.comandos.LineasGuiaCuadros(!m.documento.Cuadros()[0].LineasGuia);
        }) << "líneas guía de 2 cuadros";
        QTest::newRow("repetir") << Cambio([](Mesa& m) {
            m.agrupar({0, 1});
            // Two grouped boxes with three rows give a step labelled with four boxes.
            RepetirCuadros r(m.documento, m.editor.seleccion(), m.preferencias, m.mensajes);
            QVERIFY(r.Abrir());
            r.filas = QStringLiteral("3");
            r.pasoY = QStringLiteral("2,5");
            QCOMPARE(r.Aceptar(), -1);
        }) << "repetir 4 cuadros";
        QTest::newRow("continuar numeración") << Cambio([](Mesa& m) {
            ContinuarNumeracion c(m.documento, m.preferencias, m.mensajes);
            QVERIFY(c.Abrir());
            c.Aceptar();
        }) << "continuar numeración de 3 cuadros";
        QTest::newRow("configurar página") << Cambio([](Mesa& m) {
            ConfiguracionPagina c(m.documento, m.preferencias, m.mensajes);
            c.Cargar();
            c.vertical = !c.vertical;
            // Flipping the orientation must make Aceptar succeed and leave a page step rather than
            // a box step.
            QVERIFY(c.Aceptar());
        }) << "configurar página";
    }
    // For every row: snapshot, change, check one step and its text, undo to the snapshot, redo to
    // the changed bytes, undo again, then check the editor's visibility against each slot's EnUso.
    void cadaCambioEsUnPasoQueSeDeshace() {
        QFETCH(Cambio, cambio);
        QFETCH(QString, deshacer);
        Mesa m;
        TresCuadros(m);
        const QByteArray antes = Bytes(m);
        QVERIFY(!m.documento.Modificado());

        cambio(m);
        const QByteArray despues = Bytes(m);
        QVERIFY(despues != antes);
        QVERIFY(m.documento.Modificado());
        // Exactly one step, even for changes built from several calls or events.
        QCOMPARE(m.documento.historia().count(), 1);
        QCOMPARE(m.documento.historia().undoText(), deshacer);

        m.documento.deshacer();
        QCOMPARE(Bytes(m), antes);
        QVERIFY(!m.documento.Modificado());
        // Nothing is left selected that the step may have removed.
        QVERIFY(!m.documento.ModoGrupo());
        // After undo the selection falls back to box 0 alone.
        QCOMPARE(m.documento.Seleccion(), QList<qint16>{0});

        // Redo must reproduce the changed bytes exactly and mark the job modified again.
        m.documento.rehacer();
        QCOMPARE(Bytes(m), despues);
        QVERIFY(m.documento.Modificado());
        m.documento.deshacer();
        QCOMPARE(Bytes(m), antes);
        // The editor shows what the job holds again.
        for (int i = 0; i <= m.documento.limiteSuperior(); ++i)
            QCOMPARE(m.editor.elementos().elementos()[i].visible, m.documento.Cuadros()[i].EnUso);
    }

    // The books' settings are a step of the history like the boxes and the
    // sheet: modified, undone, redone, and the editor's run follows them.
    void talonariosSonUnPaso() {
        Mesa m;
        TresCuadros(m);
        // The run's sheet count before the change; three parts must triple it.
        const qint32 hojas = m.editor.hojasTirada();
        ConfiguracionTalonarios c(m.documento, m.mensajes);
        c.Cargar();
        c.partes = 3;
        // -1 is the accepted result, as with the other dialogs.
        QCOMPARE(c.Aceptar(), -1);
        QVERIFY(m.documento.Modificado());
        QCOMPARE(m.documento.historia().undoText(), QStringLiteral("talonarios"));
        QCOMPARE(m.editor.hojasTirada(), 3 * hojas);
        m.documento.deshacer();
        // Undo restores the default book settings, not just the earlier part count.
        QVERIFY(m.documento.Talonario().porDefecto());
        QVERIFY(!m.documento.Modificado());
        QCOMPARE(m.editor.hojasTirada(), hojas);
        m.documento.rehacer();
        QCOMPARE(m.documento.Talonario().partes, 3);
        QCOMPARE(m.editor.hojasTirada(), 3 * hojas);
    }

    // A new box after an undo takes the slot the undone one had, with the
    // background colour the table gives that slot.
    void deshacerDevuelveLaRanura() {
        // Deleting box 0 frees slot 0, and the new box takes it (CuadroActual 0). After both are
        // undone, a new box goes to slot 3 because slot 0 is live again. Undoing that brings the
        // limit back to 2 with the job unmodified. Deleting and adding once more must give the
        // same bytes, colour included.
        Mesa m;
        TresCuadros(m);
        m.mensajes.respuestas = {Respuesta::Aceptar};
        m.comandos.BorrarCuadros(0);
        m.comandos.NuevoCuadro();
        QCOMPARE(m.documento.CuadroActual(), 0);
        const QByteArray conNuevo = Bytes(m);
        m.documento.deshacer();
        m.documento.deshacer();
        QVERIFY(!m.documento.Modificado());
        m.comandos.NuevoCuadro();
        // Slot 3 is used because slots 0 to 2 are all live after the two undos.
        QCOMPARE(m.documento.limiteSuperior(), 3);
        m.documento.deshacer();
        QCOMPARE(m.documento.limiteSuperior(), 2);
        QVERIFY(!m.documento.Modificado());
        m.mensajes.respuestas = {Respuesta::Aceptar};
        m.comandos.BorrarCuadros(0);
        m.comandos.NuevoCuadro();
        QCOMPARE(Bytes(m), conNuevo);
    }

    void unCambioNuevoBorraLoQueSePodiaRehacer() {
        // Two moves, undo the second, then a new box: the pending redo is dropped, redo does
        // nothing, and box 1 stays at its original x.
        Mesa m;
        TresCuadros(m);
        Arrastrar(m, 0, {4000, 4000});
        Arrastrar(m, 1, {6000, 4000});
        m.documento.deshacer();
        QVERIFY(m.documento.historia().canRedo());
        QCOMPARE(m.documento.historia().redoText(), QStringLiteral("mover 1 cuadro"));
        m.comandos.NuevoCuadro();
        QVERIFY(!m.documento.historia().canRedo());
        m.documento.rehacer(); // nothing to redo: nothing happens
        // Three boxes plus the new one make four live boxes.
        QCOMPARE(m.documento.cuadrosVivos(), 4);
        QCOMPARE(m.documento.Cuadros()[1].PosX, 2000);
    }

    // Undoing back to the saved point makes the job unmodified; going past it
    // or away from it makes it modified.
    void modificadoEsDistintoDeLoGuardado() {
        // Saving after the first move sets the saved point there. Undo leaves it (modified), redo
        // returns to it (unmodified), and a second move and its undo go away from it and back.
        Mesa m;
        TresCuadros(m);
        Arrastrar(m, 0, {4000, 4000});
        m.documento.marcarGuardado();
        QVERIFY(!m.documento.Modificado());
        m.documento.deshacer();
        QVERIFY(m.documento.Modificado());
        m.documento.rehacer();
        QVERIFY(!m.documento.Modificado());
        Arrastrar(m, 1, {6000, 4000});
        QVERIFY(m.documento.Modificado());
        m.documento.deshacer();
        QVERIFY(!m.documento.Modificado());
        // A click that moves nothing is no change.
        const int pasos = m.documento.historia().count();
        // Dropping box 2 on its own top-left corner moves nothing, so neither the step count nor
        // the modified flag may change.
        Arrastrar(m, 2, m.rect(2).topLeft());
        QVERIFY(!m.documento.Modificado());
        QCOMPARE(m.documento.historia().count(), pasos);
    }

    // A paste that fills the table to its last slot is one step; one that
    // would not fit pastes nothing and leaves no step.
    void pegarHastaElLimiteSeDeshaceEntero() {
        Mesa m;
        // A full table minus three default boxes, all in use, so the three copied boxes fill the
        // table exactly.
        std::vector<Cuadro> tabla(Documento::kMaxCuadros - 3, m.preferencias.defectosCuadro());
        for (Cuadro& c : tabla)
            c.EnUso = true;
        m.documento.cargar(std::move(tabla));
        // The sheet is redrawn so the editor matches the loaded table before the boxes are
        // grouped.
        m.editor.RedibujarHoja();
        m.agrupar({0, 1, 2});
        m.comandos.CopiarCuadros(0, false);
        const QByteArray antes = Bytes(m);
        m.comandos.PegarCuadros(false);
        QCOMPARE(m.documento.cuadrosVivos(), Documento::kMaxCuadros);
        QCOMPARE(m.documento.historia().undoText(), QStringLiteral("pegar 3 cuadros"));
        // With no free slot left, the second paste shows a message, pastes nothing and adds no
        // step, so the count stays 1.
        m.comandos.PegarCuadros(false);
        QVERIFY(m.mensajes.mostrados.last().texto.startsWith("No se ha pegado nada"));
        QCOMPARE(m.documento.historia().count(), 1);
        m.documento.deshacer();
        QCOMPARE(m.documento.cuadrosVivos(), Documento::kMaxCuadros - 3);
        // One undo removes all three pasted boxes and restores the bytes from before the first
        // paste.
        QCOMPARE(Bytes(m), antes);
        QVERIFY(!m.documento.Modificado());
    }

    // Open, new and close start with no history.
    void abrirNuevoYCerrarVacianLaHistoria() {
        // The bench builds a whole program driven through toolbar buttons and fake dialogs and
        // messages.
        Banco b;
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        QVERIFY(!p.barra().habilitada("BtnDeshacer"));
        p.comandos.NuevoCuadro();
        QVERIFY(p.barra().habilitada("BtnDeshacer"));
        QCOMPARE(p.barra().herramienta("BtnDeshacer")->titulo(),
                 QStringLiteral("&Deshacer nuevo cuadro"));
        QCOMPARE(p.barra().herramienta("BtnRehacer")->titulo(), QStringLiteral("&Rehacer"));
        // The file lives in the per-test temporary directory; the queued path answers the save
        // dialog.
        const QString ruta = QDir(m_dir.path()).filePath("uno.zul");
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnGuardar");
        QVERIFY(!p.documento().Modificado());
        QVERIFY(p.barra().habilitada("BtnDeshacer")); // the history outlives a save

        // Closing a saved job asks nothing and empties the history, so undo is disabled.
        p.barra().pulsar("BtnCerrarTrabajo");
        QVERIFY(b.mensajes.mostrados.isEmpty()); // saved: nothing to ask
        QVERIFY(!p.barra().habilitada("BtnDeshacer"));
        QCOMPARE(p.documento().historia().count(), 0);

        // The same path answers the open dialog; the reopened job starts with no steps.
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnAbrir");
        QVERIFY(!p.documento().Modificado());
        QCOMPARE(p.documento().historia().count(), 0);
        // With an empty history, undo changes nothing, so the one saved box remains.
        p.barra().pulsar("BtnDeshacer");
        QCOMPARE(p.documento().cuadrosVivos(), 1);
    }

    // Undo works on the job in memory; the file another program wrote
    // meanwhile is not overwritten without the question.
    void deshacerTrasCambiarElArchivoEnDisco() {
        // Saves one box, adds a second and saves again, then appends a space to the file as
        // another program would.
        Banco b;
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        p.comandos.NuevoCuadro();
        const QString ruta = QDir(m_dir.path()).filePath("ajeno.zul");
        b.dialogos.rutas = {ruta};
        p.barra().pulsar("BtnGuardar");
        p.comandos.NuevoCuadro();
        p.barra().pulsar("BtnGuardar");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray ajeno = f.readAll();
        f.close();
        ajeno.append(' ');
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ajeno);
        f.close();

        // Undo acts in memory only: back to one box and modified, with the disk untouched.
        p.barra().pulsar("BtnDeshacer");
        QVERIFY(p.documento().Modificado());
        QCOMPARE(p.documento().cuadrosVivos(), 1);
        // Answering No to the overwrite question keeps the other program's bytes on disk and
        // leaves the job modified.
        b.mensajes.respuestas = {Respuesta::No};
        p.barra().pulsar("BtnGuardar");
        QVERIFY(!b.mensajes.mostrados.isEmpty());
        QCOMPARE(b.mensajes.mostrados.last().texto,
                 QStringLiteral("El archivo ha cambiado en el disco desde que se abrió. "
                                "¿Sobrescribirlo?"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), ajeno);
        QVERIFY(p.documento().Modificado());
    }

    // Runs before each test and fails it if the temporary directory could not be created.
    void init() { QVERIFY(m_dir.isValid()); }

private:
    // One temporary directory shared by every test of this object; QTemporaryDir removes it when
    // the object is destroyed.
    QTemporaryDir m_dir;
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(PruebaHistoria)
#include "test_historia.moc"
