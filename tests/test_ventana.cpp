// The main window as the operator meets it, headless.
#include "core/calibracion/AjusteImpresora.h"
#include "core/calibracion/Correccion.h"
#include "core/dialogos/ConfiguracionPagina.h"
#include "core/dialogos/ContinuarNumeracion.h"
#include "core/editor/RepetirCuadros.h"
#include "core/impresion/Impresion.h"
#include "core/trabajo/ArchivoTrabajo.h"
#include "core/trabajo/CopiaCuadros.h"
#include "core/trabajo/Valores.h"
#include "fakes/Banco.h"
#include "fakes/Mesa.h"
#include "fakes/Modal.h"
#include "platform/DialogosImpresionQt.h"
#include "platform/ImpresoraQt.h"
#include "platform/MensajesQt.h"
#include "platform/PortapapelesQt.h"
#include "ui/FrmBar.h"
#include "ui/FrmContinuar.h"
#include "ui/FrmDrag.h"
#include "ui/FrmHojaEntrega.h"
#include "ui/FrmOpciones.h"
#include "ui/FrmPapel.h"
#include "ui/FrmPlantilla.h"
#include "ui/FrmProp.h"
#include "ui/FrmRegistro.h"
#include "ui/FrmRegistroDatos.h"
#include "ui/FrmReimprimir.h"
#include "ui/FrmRepetir.h"
#include "ui/FrmSetup.h"
#include "ui/FrmTalonarios.h"
#include "ui/Iconos.h"
#include "ui/PpalMdi.h"
#include "ui/VisorAyuda.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>
#include <QtTest>

namespace {
// The access letter of a caption ("Guardar co&mo" -> 'm'); none for a caption
// without one ("&&" is a plain "&").
std::optional<QChar> LetraDeAcceso(const QString& texto) {
    // Scans left to right for an ampersand. A lone '&' names the character after it, lowercased,
    // so "Guardar co&mo" gives 'm'. The bound i + 1 < size means an ampersand in the last place
    // names nothing.
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto.at(i) != u'&')
            continue;
        if (texto.at(i + 1) != u'&')
            return texto.at(i + 1).toLower();
        // "&&" is an escaped ampersand. This extra step jumps over its second '&', so "Pan && Cía"
        // yields no letter, while "&&&x" still yields 'x'.
        ++i;
    }
    // Reached when no single ampersand was found, which includes the empty caption.
    return std::nullopt;
}

// The captions with an access letter that the operator sees of `ventana` at
// once: buttons, labels that lead to a field, group box titles, the tabs of
// the tab bars shown.
QStringList TitulosConLetra(QWidget* ventana) {
    // Gathers the raw captions first. Those without a letter are dropped at the end, so every
    // caption returned has one.
    QStringList titulos;
    // Only widgets of this very window count. A child that is a window of its own, such as a popup
    // or a nested dialog, has a different window(). isVisibleTo judges visibility relative to
    // ventana, so the check also works before ventana has been shown.
    const auto visible = [ventana](QWidget* w) {
        return w->window() == ventana && w->isVisibleTo(ventana);
    };
    // findChildren walks the whole tree of descendants, not just direct children, so captions
    // nested in group boxes and tab pages are reached.
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (!visible(w))
            continue;
        // A label counts only when it has a buddy. Qt hands a label's mnemonic to its buddy, so a
        // label without one takes no keystroke and cannot clash.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            titulos.append(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            titulos.append(l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            titulos.append(g->title());
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                titulos.append(t->tabText(i));
    }
    // Dropping captions without a letter lets LetrasRepetidas dereference LetraDeAcceso without a
    // check.
    titulos.removeIf([](const QString& t) { return !LetraDeAcceso(t); });
    return titulos;
}

// Two captions of `ventana` sharing a letter, as "V: &Vertical y &Ver siempre";
// empty when there are none. Every page of every tab widget is looked at,
// with the pages that hold it.
QStringList LetrasRepetidas(QWidget* ventana) {
    // Collects one line per clash, such as "V: &Vertical y &Ver siempre", across every state
    // looked at.
    QStringList repetidas;
    // Checks the captions visible in the current state. A letter already seen adds "letter: first
    // y second". insert then overwrites the stored caption, so a third caption with the same
    // letter is reported against the second one.
    const auto revisar = [&] {
        QHash<QChar, QString> letras;
        for (const QString& t : TitulosConLetra(ventana)) {
            const QChar c = *LetraDeAcceso(t);
            if (letras.contains(c))
                repetidas.append(
                    QStringLiteral("%1: %2 y %3").arg(c.toUpper()).arg(letras.value(c), t));
            letras.insert(c, t);
        }
    };
    // The window as it stands, with whatever tab pages are current, is checked first.
    revisar();
    // Tab pages hide one another, so each page of each tab widget is brought forward in turn and
    // the visible captions are checked again. The tabs are left on whatever page was brought
    // forward last.
    for (QTabWidget* pestanas : ventana->findChildren<QTabWidget*>()) {
        for (int i = 0; i < pestanas->count(); ++i) {
            pestanas->setCurrentIndex(i);
            // A nested tab widget sits on a page of an outer one, inside that tab widget's
            // QStackedWidget. Walking up the parents and making each enclosing tab widget show the
            // page that holds this one makes the inner page visible to ventana. Without the walk,
            // inner pages under an outer page that is not current would never be checked.
            for (QWidget* w = pestanas; w && w != ventana; w = w->parentWidget())
                if (auto* pila = qobject_cast<QStackedWidget*>(w->parentWidget()))
                    if (auto* padre = qobject_cast<QTabWidget*>(pila->parentWidget()))
                        padre->setCurrentWidget(w);
            revisar();
        }
    }
    // The same clash is found again on every page visit that leaves both captions visible, so
    // repeats are removed and each clash is listed once.
    repetidas.removeDuplicates();
    return repetidas;
}

// Opens one of the program's windows and hands it to `revisar` in each state
// worth looking at, then closes it.
using Revisar = std::function<void(QWidget*)>;
using AbrirVentana = std::function<void(const Revisar&)>;

// A message box of the program with `botones`.
AbrirVentana Caja(Botones botones) {
    // The message box is modal, and mostrar returns only once a button is clicked. The callback
    // handed to AlAbrirse therefore looks at the box first and then clicks its first button.
    return [botones](const Revisar& revisar) {
        AlAbrirse([revisar](QWidget* w) {
            // The box is looked at in the one state it has, before any button closes it.
            revisar(w);
            qobject_cast<QMessageBox*>(w)->buttons().first()->click();
        });
        MensajesQt().mostrar(QStringLiteral("¿Seguro?"), QStringLiteral("Prueba"), Icono::Pregunta,
                             botones);
    };
}

// A window that runs itself with exec(): looked at once it is up, then closed.
void AlMostrarse(const Revisar& revisar) {
    // The callback looks at the window and then rejects it, which ends its exec() so the call that
    // opened it returns.
    AlAbrirse([revisar](QWidget* w) {
        revisar(w);
        qobject_cast<QDialog*>(w)->reject();
    });
}
} // namespace

// A std::function cannot be a QTest data column until it is registered as a metatype. Without
// this, QTest::addColumn<AbrirVentana> and QFETCH would not compile.
Q_DECLARE_METATYPE(AbrirVentana)

class PruebaVentana : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString Fixture(const QString& nombre) {
        // Joins the build's fixtures folder, given by the VELQUIRA_FIXTURES_DIR macro, with the
        // file name using a forward slash.
        return QStringLiteral(VELQUIRA_FIXTURES_DIR) + u'/' + nombre;
    }

    // The clipboard text of one box made from the defaults and then `cambiar`.
    static QString Copia(const std::function<void(Cuadro&)>& cambiar) {
        // A fresh Estado with one box made from the preferences' defaults. The settings are read
        // from an empty AjustesMemoria, so stored settings play no part. The method is static so
        // that _data functions can build rows with it.
        Estado e;
        AjustesMemoria vacios;
        const int i = e.AgregarCuadro(Preferencias(vacios).defectosCuadro());
        cambiar(e.Cuadros[i]);
        // Copies only the box just added, index i, and formats numbers with the default locale,
        // which initTestCase sets to Spanish.
        return TextoCopiaCuadros({i}, e, QLocale());
    }

    // The icon draws something at that size: a missing file or a missing SVG
    // engine gives an empty or transparent picture.
    static bool Dibuja(const QIcon& icono, int lado) {
        // pixmap(lado) asks for a picture lado pixels square.
        const QImage imagen = icono.pixmap(lado).toImage();
        // A null image means nothing could be drawn at all.
        if (imagen.isNull())
            return false;
        // Any pixel with alpha above zero is enough. A picture that is fully transparent fails, as
        // does a null one.
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                if (qAlpha(imagen.pixel(x, y)) > 0)
                    return true;
        return false;
    }

private slots:
    // The main window driven from the keyboard: a new job, a new box (its
    // dialog accepted), copy and paste, delete with its question, save as and
    // close, each by its key.
    void atajosDeTeclado() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        v.show();
        // Key clicks reach the window's shortcuts only while it is the active window, so the test
        // waits for that before pressing keys.
        QVERIFY(QTest::qWaitForWindowActive(&v));
        // Ctrl+N opens a new job, named Trabajo1 in the caption.
        QTest::keyClick(&v, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(p.documento().abierto());
        QCOMPARE(v.windowTitle(), QStringLiteral("ZUL Velquira [Trabajo1.zul]"));
        // The box is added through the document and focused through the selection, not with the
        // mouse, so that Ctrl+C has something to copy.
        p.documento().agregarCuadro(p.preferencias().defectosCuadro(), {});
        p.editor.seleccion().Foco(0, true);
        QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
        // The copy is put on the program's clipboard service as text that begins with "ZUL".
        QVERIFY(b.portapapeles.texto().value_or(QString()).startsWith(QStringLiteral("ZUL")));
        QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
        // Ctrl+V pastes the copy next to the first box, giving two live boxes.
        QCOMPARE(p.documento().cuadrosVivos(), 2);
        // Delete asks first. One Aceptar is queued so the question is answered and the deletion
        // goes ahead, and the question's title is checked.
        b.mensajes.respuestas = {Respuesta::Aceptar};
        QTest::keyClick(&v, Qt::Key_Delete);
        QCOMPARE(b.mensajes.titulos().last(), QStringLiteral("Precaución"));
        QCOMPARE(p.documento().cuadrosVivos(), 1);
        // Undo and redo, the menu naming the step.
        QCOMPARE(v.accion("BtnDeshacer")->text(), QStringLiteral("&Deshacer borrar 1 cuadro"));
        QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.documento().cuadrosVivos(), 2);
        QCOMPARE(v.accion("BtnRehacer")->text(), QStringLiteral("&Rehacer borrar 1 cuadro"));
        // Both Ctrl+Shift+Z and Ctrl+Y redo. The following Ctrl+Z and Ctrl+Y undo and redo once
        // more, still ending at one box, and the last Ctrl+Z brings back both boxes for the
        // select-all case.
        QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p.documento().cuadrosVivos(), 1);
        QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&v, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(p.documento().cuadrosVivos(), 1);
        QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
        // Select all, then every box goes at once.
        QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A puts the document in group mode with both boxes selected. One Delete then removes
        // both, and the undo caption says "2 cuadros".
        QVERIFY(p.documento().ModoGrupo());
        QCOMPARE(p.documento().Seleccion().size(), 2);
        b.mensajes.respuestas = {Respuesta::Aceptar};
        QTest::keyClick(&v, Qt::Key_Delete);
        QCOMPARE(p.documento().cuadrosVivos(), 0);
        QCOMPARE(v.accion("BtnDeshacer")->text(), QStringLiteral("&Deshacer borrar 2 cuadros"));
        QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p.documento().cuadrosVivos(), 2);
        // Zoom by steps: the keys and Ctrl with the wheel over the sheet.
        QCOMPARE(v.zoom()->currentText(), QStringLiteral("50"));
        QTest::keyClick(&v, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(p.documento().Trabajo().Zoom, 0.75f);
        QCOMPARE(v.zoom()->currentText(), QStringLiteral("75"));
        QTest::keyClick(&v, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(p.documento().Trabajo().Zoom, 0.5f);
        VistaHoja* hoja = v.editor()->hoja();
        const QPointF dentro(20, 20);
        // An angle delta of +120 is one wheel notch. With Ctrl held over the sheet it zooms one
        // step, from 0.5 to 0.75. The event is sent straight to the sheet view, so no mouse
        // position or focus is needed.
        QWheelEvent rueda(dentro, hoja->mapToGlobal(dentro), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(hoja, &rueda);
        QCOMPARE(p.documento().Trabajo().Zoom, 0.75f);
        // A notch the other way without Ctrl would lower the zoom if it zoomed at all. The zoom
        // stays at 0.75, which shows the plain wheel is left to scrolling.
        QWheelEvent sinCtrl(dentro, hoja->mapToGlobal(dentro), {}, QPoint(0, -120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(hoja, &sinCtrl);
        QCOMPARE(p.documento().Trabajo().Zoom, 0.75f); // a plain wheel scrolls
        const QString ruta = m_dir.filePath(QStringLiteral("atajos.zul"));
        // The queued path answers the file dialog that Ctrl+Shift+S opens, so the save runs
        // without a person.
        b.dialogos.rutas = {ruta};
        QTest::keyClick(&v, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QFileInfo::exists(ruta));
        // Ctrl+W closes the job.
        QTest::keyClick(&v, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!p.documento().abierto());
    }

    // The properties dialog opens where it was left, however often it opens;
    // a place on no screen is not used.
    void propiedadesVuelvenDondeSeDejaron_data() {
        // Each row gives a stored place and whether the dialog should open there.
        QTest::addColumn<QPoint>("guardado");
        QTest::addColumn<bool>("seUsa");
        QTest::newRow("en pantalla") << QPoint(120, 90) << true;
        // A point far outside every screen must not be used.
        QTest::newRow("fuera de toda pantalla") << QPoint(-5000, -5000) << false;
    }
    void propiedadesVuelvenDondeSeDejaron() {
        QFETCH(QPoint, guardado);
        QFETCH(bool, seUsa);
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        // rutas answers the open dialog with a copy of the fixture, so a job with box 0 is open
        // before the properties dialog is shown.
        b.dialogos.rutas = {CopiaFixture("serie_coma.zul")};
        v.accion("BtnAbrir")->trigger();
        // The place is stored before any dialog opens, so the first opening already reads it.
        p.preferencias().guardarLugarVentana(guardado);
        QList<QPoint> vistos;
        // Opens the dialog three times. Each time the AlAbrirse callback records the dialog's
        // corner and rejects it, so MostrarPropiedades returns.
        for (int vez = 0; vez < 3; ++vez) {
            AlAbrirse([&](QWidget* d) {
                vistos.append(d->geometry().topLeft());
                static_cast<QDialog*>(d)->reject();
            });
            v.MostrarPropiedades(0);
        }
        QCOMPARE(vistos.size(), 3);
        // Only the on-screen row must open exactly at the stored point.
        if (seUsa)
            QCOMPARE(vistos.first(), guardado);
        // In either row, the place used lies in the primary screen's free area.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(vistos.first()));
        // Repeated openings keep to the first place and do not drift.
        QCOMPARE(vistos.at(1), vistos.first());
        QCOMPARE(vistos.at(2), vistos.first());
        // The remembered place becomes the one actually used, so an off-screen value is replaced
        // by a place on a screen.
        QCOMPARE(p.preferencias().lugarVentana(), std::optional(vistos.first()));
    }

    // The help's page says what the arrow keys move at the zoom shown.
    void ayudaDiceLoQueMuevenLasFlechas() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        b.dialogos.rutas = {CopiaFixture("serie_coma.zul")};
        // The fixture job opens at 75 %.
        v.accion("BtnAbrir")->trigger(); // at 75 %
        // Opens the help over the main window with the default topic. The page text is read from
        // its navegador.
        VisorAyuda* ayuda = VisorAyuda::Abrir(&v, {});
        const QString texto = ayuda->navegador()->toPlainText();
        QVERIFY2(texto.contains(QStringLiteral("Al zoom actual (75 %)")), qPrintable(texto));
        // Ctrl with an arrow moves a box one millimetre at 100 %, as arrastrarYEmpujarConElRaton
        // measures. At 75 % that is 1 / 0.75 ≈ 1,33 mm, written with a decimal comma.
        QVERIFY(texto.contains(QStringLiteral(" 1,33 mm con Ctrl")));
        // No brace left in the text means every placeholder of the page was filled in.
        QVERIFY(!texto.contains(u'{'));
        ayuda->close();
    }

    // The properties dialog says beside the copy count when the series counts
    // down, as the operator types.
    void propiedadesDicenSiDesciende() {
        // A table with one box placed at 100, 100.
        Mesa m;
        m.conCuadros({{100, 100}});
        PropiedadesCuadro prop(m.documento, m.preferencias, m.mensajes);
        // Abrir must load box 0 before the form is built on it.
        QVERIFY(prop.Abrir(0));
        FrmProp d(prop);
        // The box as made has no direction note beside the count.
        QCOMPARE(d.sentido()->text(), QString());
        d.campo(0)->setFocus();
        d.campo(0)->selectAll();
        // campo(0) is "Nº De Inicio", as propiedadesFocoYTab shows. A start of 10 above the end
        // makes the series descend, and the copy count, campo(7), follows at 10.
        QTest::keyClicks(d.campo(0), "10");
        QCOMPARE(d.sentido()->text(), QStringLiteral("(descendente)"));
        QCOMPARE(d.campo(7)->text(), QStringLiteral("10"));
        d.campo(1)->selectAll();
        // campo(1) is the end field. An end of 30 above the start of 10 makes the series ascend
        // again, so the note is cleared.
        QTest::keyClicks(d.campo(1), "30");
        QCOMPARE(d.sentido()->text(), QString());
    }

    // A group's series offers its order under the series fields, and the
    // copy count follows it; a box of its own has no order to choose.
    void ordenDelGrupo() {
        Mesa m;
        // Three boxes that are grouped further down. Box 0 is first opened while still on its own.
        m.conCuadros({{100, 100}, {100, 1000}, {100, 2000}});
        PropiedadesCuadro solo(m.documento, m.preferencias, m.mensajes);
        QVERIFY(solo.Abrir(0));
        FrmProp uno(solo);
        // isVisibleTo is used because the dialog is never shown. A box on its own has no order
        // field.
        QVERIFY(!uno.orden()->isVisibleTo(&uno));
        m.agrupar({0, 1, 2});
        // Answers are queued, in this order, for whatever questions opening the group's properties
        // asks.
        m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::Si};
        PropiedadesCuadro prop(m.documento, m.preferencias, m.mensajes);
        QVERIFY(prop.Abrir(0));
        FrmProp d(prop);
        QVERIFY(d.orden()->isVisibleTo(&d));
        QCOMPARE(d.orden()->currentText(), QStringLiteral("Consecutivos en cada hoja"));
        d.campo(1)->setFocus();
        d.campo(1)->selectAll();
        // Ten numbers shared by three boxes need four sheets in this order (10 / 3, rounded up),
        // so the count reads 4.
        QTest::keyClicks(d.campo(1), "10");
        QCOMPARE(d.campo(7)->text(), QStringLiteral("4"));
        // With one number repeated in every box of a sheet, each number needs a sheet of its own,
        // so the count rises to 10.
        d.orden()->setCurrentIndex(2);
        QCOMPARE(d.orden()->currentText(), QStringLiteral("El mismo número en todos"));
        QCOMPARE(d.campo(7)->text(), QStringLiteral("10"));
        // Cut and stack also needs four sheets: the piles are 1..4, 5..8 and 9..10.
        d.orden()->setCurrentIndex(1);
        QCOMPARE(d.orden()->currentText(), QStringLiteral("Para cortar y apilar"));
        QCOMPARE(d.campo(7)->text(), QStringLiteral("4"));
        // Accepting with cut and stack gives the third box the last pile, 9 to 10.
        d.botonAceptar()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(m.documento.Cuadros()[2].Inicio, 9.0);
        QCOMPARE(m.documento.Cuadros()[2].Fin, 10.0);
    }

    // The kind of box is the dialog's first choice, written on OK.
    void tipoDeCuadroEnElDialogo() {
        Mesa m;
        m.conCuadros({{100, 100}});
        PropiedadesCuadro prop(m.documento, m.preferencias, m.mensajes);
        QVERIFY(prop.Abrir(0));
        FrmProp d(prop);
        QCOMPARE(d.tipoCuadro()->currentText(), QStringLiteral("Número"));
        // The combo's indexes follow the TipoCuadro values, so the enum value can be used as the
        // index.
        d.tipoCuadro()->setCurrentIndex(int(TipoCuadro::Leyenda));
        QCOMPARE(d.tipoCuadro()->currentText(), QStringLiteral("Leyenda de la parte"));
        d.botonAceptar()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The kind is written to the document only when OK is pressed.
        QCOMPARE(m.documento.Cuadros()[0].Tipo, TipoCuadro::Leyenda);
    }

    // The dialog opens with the focus on "Nº De Inicio", so a number typed
    // at once lands there, and Tab runs through the numbering, position and
    // font before the kind of box and its ticket. The ticket list offers the
    // job's number boxes to a ticket's box and nothing to a number box.
    void propiedadesFocoYTab() {
        Mesa m;
        m.conCuadros({{100, 100}, {100, 1000}});
        // Box 1 is made a ticket-number box so that its ticket list has a number box to offer.
        m.documento.cambiarCuadro(1, [](Cuadro& c) { c.Tipo = TipoCuadro::NumeroTalonario; });
        PropiedadesCuadro prop(m.documento, m.preferencias, m.mensajes);
        QVERIFY(prop.Abrir(0));
        FrmProp d(prop);
        d.show();
        d.activateWindow();
        // The dialog must be active before it can hold the keyboard focus that this test follows.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // The field selects its text as it takes the focus: typing replaces it.
        QTRY_VERIFY(d.campo(0)->hasSelectedText());
        // The keys go to whatever widget holds the focus. Finding "1234" in campo(0) proves the
        // focus started there and the typing replaced the old text.
        QTest::keyClicks(QApplication::focusWidget(), "1234");
        QCOMPARE(d.campo(0)->text(), QStringLiteral("1234"));
        // Box 0 is a number box, so its ticket list is disabled.
        QVERIFY(!d.boleto()->isEnabled());
        QList<QWidget*> orden;
        // Records each widget as Tab leaves it, until the kind combo is reached. The cap of 16
        // presses ends the loop if the chain never gets there.
        for (int k = 0; k < 16 && !orden.contains(d.tipoCuadro()); ++k) {
            orden.append(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The expected head of the Tab chain. campo(6) is not part of it.
        const QList<QWidget*> esperado{d.campo(0),    d.campo(1),   d.campo(2), d.campo(3),
                                       d.campo(4),    d.campo(5),   d.campo(7), d.rotacion(),
                                       d.posicionX(), d.posicionY()};
        QCOMPARE(orden.mid(0, esperado.size()), esperado);
        // The kind combo comes after the position fields, somewhere later in the chain.
        QVERIFY(orden.contains(d.tipoCuadro()));
        d.reject();

        // Box 1 is the ticket-number box, so its list is enabled. It offers two items, the second
        // naming the job's number box.
        PropiedadesCuadro libro(m.documento, m.preferencias, m.mensajes);
        QVERIFY(libro.Abrir(1));
        FrmProp t(libro);
        QVERIFY(t.boleto()->isEnabled());
        QCOMPARE(t.boleto()->count(), 2);
        QCOMPARE(t.boleto()->itemText(1), QStringLiteral("Nº 1 (empieza en 00001)"));
        t.boleto()->setCurrentIndex(1);
        t.botonAceptar()->click();
        // Choosing item 1 and accepting stores 1 as the box's Boleto.
        QCOMPARE(m.documento.Cuadros()[1].Boleto, 1);
    }

    // "Talonarios": the parts' legends follow the count and the ready lists;
    // a refused pile keeps the dialog open and the job as it was; the run's
    // piles and totals are said as the values change.
    void talonariosEnElDialogo() {
        Mesa m;
        m.conCuadros({{100, 100}});
        // A series from 1 to 1200, step 1, gives 1200 sheets for one part.
        m.documento.cambiarCuadro(0, [](Cuadro& c) {
            c.Inicio = 1;
            c.Fin = 1200;
            c.Salto = 1;
        });
        // The setup history is forgotten, so Modificado at the end reflects only what the dialog
        // wrote.
        m.documento.olvidarHistoria();
        ConfiguracionTalonarios c(m.documento, m.mensajes);
        // Cargar reads the job's current book settings. It must run before the form is built on
        // them.
        c.Cargar();
        FrmTalonarios d(c);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Where the fields stand: the summary's errors and the pile offered
        // come and go in room kept for them, so nothing moves as they do.
        const auto lugares = [&] {
            // processEvents lets pending layout requests run first, so the geometries read are
            // final.
            QCoreApplication::processEvents();
            return QList<QRect>{d.geometry(), d.tapas()->geometry(), d.botonAceptar()->geometry(),
                                d.findChild<QWidget*>(QStringLiteral("MarcoResumen"))->geometry()};
        };
        const QList<QRect> antes = lugares();
        // One part: 1.200 sheets go to the printer, 1.200 of them per part. The thousands
        // separator is a dot because of the Spanish locale.
        QCOMPARE(d.resumen()->text(),
                 QStringLiteral("Hojas a la impresora: 1.200 (1.200 por parte)."));
        // Three parts give three legends.
        d.partes()->setValue(3);
        QCOMPARE(d.leyendas()->count(), 3);
        // The first ready list fills in the legends, the third of which is TRIPLICADO.
        d.lista(0)->click();
        QCOMPARE(d.leyendas()->item(2)->text(), QStringLiteral("TRIPLICADO"));
        d.leyendas()->item(1)->setText(QStringLiteral("COPIA"));
        d.orden()->setCurrentText(QStringLiteral("Parte por parte"));
        d.juegos()->setText(QStringLiteral("50"));
        d.hojasPorPila()->setText(QStringLiteral("520"));
        // A pile of 520 sheets is refused. The summary suggests 500, and the offered pile appears
        // in room kept for it.
        QVERIFY(d.resumen()->text().contains(QStringLiteral("pruebe con 500")));
        QVERIFY(d.pilaOfrecida()->isVisibleTo(&d));
        // Positions are compared with those taken before any message showed. Equality means the
        // room kept for them absorbed the change.
        QCOMPARE(lugares(), antes);
        d.botonAceptar()->click();
        // Refused on OK: the dialog is not accepted, the message repeats the suggestion, and the
        // job's book setting stays at its default.
        QVERIFY(d.result() != int(QDialog::Accepted));
        QVERIFY(m.mensajes.mostrados.last().texto.contains(QStringLiteral("pruebe con 500")));
        QVERIFY(m.documento.Talonario().porDefecto());
        d.hojasPorPila()->setText(QStringLiteral("500"));
        // 1.200 sheets in piles of 500 make two full piles with 200 left over. 1.200 sets at 50
        // per book fill 24 books.
        QVERIFY2(d.resumen()->text().startsWith(QStringLiteral("2 pilas de 500 hojas y una de 200\n"
                                                               "1.200 juegos en 24 talonarios\n")),
                 qPrintable(d.resumen()->text()));
        d.botonAceptar()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const Talonario& t = m.documento.Talonario();
        // The legends combine the ready list (ORIGINAL, TRIPLICADO) with the one typed by hand
        // (COPIA).
        QCOMPARE(t.leyendas, (QStringList{QStringLiteral("ORIGINAL"), QStringLiteral("COPIA"),
                                          QStringLiteral("TRIPLICADO")}));
        QCOMPARE(t.orden, OrdenPartes::PartePorParte);
        QCOMPARE(t.juegosPorTalonario, 50);
        QCOMPARE(t.hojasPorPila, 500);
        // Writing the settings marks the job as modified.
        QVERIFY(m.documento.Modificado());
    }

    // Programming a group again shows, in the dialog's own fields, its series
    // and order and what its boxes share; a rotation they differ in is left
    // unchosen, and OK as the dialog opens keeps every box as it was.
    void grupoAbreConLoQueComparte() {
        Mesa m;
        m.conCuadros({{100, 100}, {100, 1000}, {100, 2000}});
        for (int i = 0; i < 3; ++i)
            m.documento.cambiarCuadro(i, [&](Cuadro& c) {
                // Box i gets the numbers of pile i in cut-and-stack order: 1..4, 5..8 and 9..10.
                c.Inicio = 1 + 4 * i; // cut and stack 1..10 in piles of 4
                c.Fin = i == 2 ? 10 : 4 + 4 * i;
                c.Salto = 1;
                c.TextoIzq = QStringLiteral("Nº ");
                // Box 0 is turned 90 and the other two 270, so the boxes differ in rotation.
                c.Rotacion = i == 0 ? 90 : 270;
            });
        m.agrupar({0, 1, 2});
        // A copy of the boxes before the dialog, to check that accepting at once changes nothing.
        const std::vector<Cuadro> antes = m.documento.Cuadros();
        m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::Si};
        PropiedadesCuadro prop(m.documento, m.preferencias, m.mensajes);
        QVERIFY(prop.Abrir(0));
        FrmProp d(prop);
        // The dialog works out cut and stack from the boxes' ranges. It shows the group's whole
        // series, 1 to 10, with 4 sheets and the shared left text.
        QCOMPARE(d.orden()->currentText(), QStringLiteral("Para cortar y apilar"));
        QCOMPARE(d.campo(0)->text(), QStringLiteral("1"));
        QCOMPARE(d.campo(1)->text(), QStringLiteral("10"));
        QCOMPARE(d.campo(7)->text(), QStringLiteral("4"));
        QCOMPARE(d.campo(3)->text(), QStringLiteral("Nº "));
        // The boxes do not agree on rotation, so no rotation is chosen.
        QCOMPARE(d.rotacion()->currentText(), QString());
        d.botonAceptar()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // std::vector equality compares each box field by field, so any field written on OK would
        // show up here.
        QCOMPARE(m.documento.Cuadros(), antes);
    }

    // The sheet in small shows where the copies land as the fields are
    // typed: red where one would leave the sheet.
    void repetirMuestraLasCopias() {
        Mesa m;
        // One box at 1000, 1000 to be repeated.
        m.conCuadros({{1000, 1000}});
        RepetirCuadros r(m.documento, m.editor.seleccion(), m.preferencias, m.mensajes);
        QVERIFY(r.Abrir());
        FrmRepetir d(r, m.documento);
        d.resize(600, 400);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Renders the preview into an image and collects the distinct colours it holds.
        const auto colores = [&] {
            QImage imagen(d.muestra()->size(), QImage::Format_RGB32);
            d.muestra()->render(&imagen);
            QSet<QRgb> vistos;
            for (int y = 0; y < imagen.height(); ++y)
                for (int x = 0; x < imagen.width(); ++x)
                    vistos.insert(imagen.pixel(x, y));
            return vistos;
        };
        // Counts as red any pixel with a strong red channel and weak green and blue.
        const auto rojo = [](const QSet<QRgb>& c) {
            return std::any_of(c.begin(), c.end(), [](QRgb p) {
                return qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80;
            });
        };
        d.campo(1)->setFocus();
        d.campo(1)->selectAll();
        // A count of 5 announces 4 new boxes, so the count includes the box being repeated.
        QTest::keyClicks(d.campo(1), "5");
        d.campo(3)->selectAll();
        // "7,425" uses a decimal comma, because initTestCase sets the Spanish locale. With this
        // spacing one copy would leave the sheet, and the preview shows it in red.
        QTest::keyClicks(d.campo(3), "7,425");
        QCOMPARE(d.resumen()->text(),
                 QStringLiteral("1 de los 4 cuadros nuevos quedaría fuera de la hoja."));
        QVERIFY(rojo(colores()));
        d.campo(1)->selectAll();
        // A count of 4 makes 3 new boxes, all on the sheet, so nothing is red.
        QTest::keyClicks(d.campo(1), "4");
        QCOMPARE(d.resumen()->text(), QStringLiteral("Se harán 3 cuadros nuevos."));
        QVERIFY(!rojo(colores()));
        // Return in the last field accepts. The box repeated plus three copies makes 4 live boxes.
        QTest::keyClick(d.campo(3), Qt::Key_Return); // the last field: OK
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(m.documento.cuadrosVivos(), 4);
    }

    // What is typed in the zoom field is taken as typed: "7" is 7 %, not the
    // 70 of the list that begins with it.
    void zoomEscritoSinCompletar_data() {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<float>("zoom");
        // Each row gives the text typed and the zoom factor it must set, the percentage over 100.
        QTest::newRow("7") << "7" << 0.07f;
        QTest::newRow("15") << "15" << 0.15f;
        QTest::newRow("120") << "120" << 1.2f;
    }
    void zoomEscritoSinCompletar() {
        QFETCH(QString, escrito);
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        v.show();
        QVERIFY(QTest::qWaitForWindowActive(&v));
        // A new job is opened first, since the field is disabled without one.
        QTest::keyClick(&v, Qt::Key_N, Qt::ControlModifier);
        QLineEdit* campo = v.zoom()->lineEdit();
        campo->setFocus();
        // selectAll makes the typing replace the "50" shown.
        campo->selectAll();
        QTest::keyClicks(campo, escrito);
        QTest::keyClick(campo, Qt::Key_Return);
        // QTEST compares the job's zoom with the row's "zoom" column.
        QTEST(p.documento().Trabajo().Zoom, "zoom");
        // The field keeps the text as typed, not a longer list entry it begins.
        QCOMPARE(v.zoom()->currentText(), escrito);
    }

    // The zoom field is a view of the job's one zoom number: a change the
    // program makes is shown, a refused entry is put back, and a new job
    // starts at the zoom the field shows.
    void campoZoomLigadoAlTrabajo() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        // New job at 50; Acercar raises it one step, to 0.75.
        v.accion("BtnNuevo")->trigger();
        v.accion("BtnAcercar")->trigger();
        QCOMPARE(p.documento().Trabajo().Zoom, 0.75f);
        QCOMPARE(v.zoom()->currentText(), QStringLiteral("75"));
        // Emitting returnPressed directly commits the entry without needing focus.
        v.zoom()->setEditText(QStringLiteral("abc"));
        emit v.zoom()->lineEdit()->returnPressed();
        // "abc" is refused with one message, and the field and job show 50.
        QCOMPARE(b.mensajes.mostrados.size(), 1);
        QCOMPARE(p.documento().Trabajo().Zoom, 0.5f);
        QCOMPARE(v.zoom()->currentText(), QStringLiteral("50"));
        v.zoom()->setEditText(QStringLiteral("120"));
        emit v.zoom()->lineEdit()->returnPressed();
        QCOMPARE(p.documento().Trabajo().Zoom, 1.2f);
        // Closing the job leaves the field at 120, and the next new job starts at that zoom.
        v.accion("BtnCerrarTrabajo")->trigger();
        QVERIFY(!p.documento().abierto());
        QCOMPARE(v.zoom()->currentText(), QStringLiteral("120"));
        v.accion("BtnNuevo")->trigger();
        QCOMPARE(p.documento().Trabajo().Zoom, 1.2f);
        QCOMPARE(v.zoom()->currentText(), QStringLiteral("120"));
    }

    // Every tool the menus, the pop-ups and the band show is wired to its
    // work once the window is made: none is a button that does nothing.
    void ordenesNombranHerramientasConocidas() {
        Banco banco;
        Programa& p = banco.crear();
        PpalMdi v(p);
        // Gathers every id the band shows, then the entries of every menu and pop-up menu.
        QStringList ids = p.barra().banda();
        for (const auto* menus : {&p.barra().menus(), &p.barra().menusEmergentes()})
            for (const Menu& m : *menus)
                ids += m.entradas;
        // Ids for which herramienta gives null are skipped. Every other one must be marked
        // implementada.
        for (const QString& id : ids)
            if (const Herramienta* h = p.barra().herramienta(id))
                QVERIFY2(h->implementada, qPrintable(id));
    }

    // initTestCase runs once before every test, wherever it is declared. The Spanish locale gives
    // the expected "0,00" and "1.200".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void menusYBarra() {
        Banco b;
        PpalMdi v(b.crear());
        QStringList menus;
        // The menu bar's captions, in order.
        for (QAction* a : v.menuBar()->actions())
            menus.append(a->text());
        QCOMPARE(menus, (QStringList{"&Archivo", "&Edición", "&Ver", "&Organizar", "&Herramientas",
                                     "A&yuda"}));
        // The first menu is Archivo.
        QMenu* archivo = v.menuBar()->actions().first()->menu();
        QStringList entradas;
        for (QAction* a : archivo->actions())
            entradas.append(a->isSeparator() ? "-" : a->text());
        // "Hoja de entrega..." joined the menu with the books of numbered sets.
        // "Talonarios..." (their settings) joined it beside the delivery sheet.
        // "Reimprimir números..." (spoiled tickets by number) joined it after Imprimir.
        // "Verificar tirada..." (the printed run read back) joined it after the delivery sheet.
        QCOMPARE(entradas, (QStringList{"&Abrir",
                                        "&Trabajos recientes",
                                        "-",
                                        "&Nuevo",
                                        "Nuevo &desde plantilla...",
                                        "Nuevo tra&bajo fiscal...",
                                        "&Guardar",
                                        "Guardar co&mo...",
                                        "-",
                                        "C&onfigurar página",
                                        "-",
                                        "Selecciona&r impresora",
                                        "&Prueba",
                                        "&Vista preliminar",
                                        "&Imprimir",
                                        "Reimprimir núm&eros...",
                                        "E&xportar a PDF...",
                                        "Ta&lonarios...",
                                        "&Hoja de entrega...",
                                        "Veri&ficar tirada...",
                                        "-",
                                        "&Cerrar trabajo",
                                        "-",
                                        "&Salir"}));
        // Every entry answers its own access letter, one a keyboard types at once.
        QSet<QChar> letras;
        // Takes the character after each entry's first '&'. It must be a letter from A to Z once
        // uppercased, and no two entries may share one.
        for (const QString& e : entradas) {
            if (e == u"-")
                continue;
            const QChar letra = e.at(e.indexOf(u'&') + 1).toUpper();
            QVERIFY2(letra >= u'A' && letra <= u'Z', qPrintable(e));
            QVERIFY2(!letras.contains(letra), qPrintable(e));
            letras.insert(letra);
        }
        // The band is found by its object name.
        QVERIFY(v.findChild<QToolBar*>("Estandard"));
        // The tooltip names the key.
        QCOMPARE(v.accion("BtnImprimir")->toolTip(),
                 QStringLiteral("Imprimir trabajo (%1)")
                     .arg(QKeySequence(Qt::CTRL | Qt::Key_P).toString(QKeySequence::NativeText)));
        QCOMPARE(v.zoom()->count(), 39);
        QCOMPARE(v.zoom()->currentText(), QStringLiteral("50"));
        // The pop-up menus of the sheet and of a box exist once the window is made.
        QVERIFY(v.menuEmergente("MnuHoja"));
        QVERIFY(v.menuEmergente("MnuCuadro"));
        QCOMPARE(v.windowTitle(), QStringLiteral("ZUL Velquira®"));
    }

    // Before any job is open, only the actions that need no job are enabled.
    void sinTrabajoSoloLoQueSiempreSirve() {
        Banco b;
        PpalMdi v(b.crear());
        QVERIFY(v.accion("BtnNuevo")->isEnabled());
        QVERIFY(v.accion("BtnAjustesImpresion")->isEnabled());
        QVERIFY(v.accion("BtnSeleccionarPrint")->isEnabled());
        QVERIFY(v.accion("BtnAbrir")->isEnabled());
        QVERIFY(v.accion("BtnSalir")->isEnabled());
        QVERIFY(!v.accion("BtnGuardar")->isEnabled());
        QVERIFY(!v.accion("BtnCerrarTrabajo")->isEnabled());
        QVERIFY(!v.zoom()->isEnabled());
        // With no job there is no editor area.
        QVERIFY(!v.editor());
    }

    void abrirMuestraLaHojaYCerrarLaQuita() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        // The queued path answers the open dialog.
        b.dialogos.rutas = {CopiaFixture("serie_coma.zul")};
        v.accion("BtnAbrir")->trigger();
        QVERIFY(v.editor());
        QCOMPARE(v.windowTitle(), QStringLiteral("ZUL Velquira [serie_coma.zul]"));
        // The status panel shows the job's sheet name with its size in centimetres, written with
        // commas.
        QCOMPARE(v.panel(Panel::Hoja)->text(), QStringLiteral("A4 (29,70 x 21,00 Cmts)"));
        QCOMPARE(v.zoom()->currentText(), QStringLiteral("75"));
        QVERIFY(v.accion("BtnGuardar")->isEnabled());
        QVERIFY(v.accion("BtnCerrarTrabajo")->isEnabled());
        QVERIFY(v.accion("BtnImprimir")->isEnabled());
        QVERIFY(v.accion("BtnNuevocuadro")->isEnabled());
        QVERIFY(v.accion("BtnConfigurarHoja")->isEnabled());
        QVERIFY(v.accion("BtnOpciones")->isEnabled());
        // Every tool of the window has its command now.
        for (const Herramienta& h : p.barra().herramientas())
            QVERIFY2(h.implementada, qPrintable(h.id));
        // The sheet is drawn at its size and zoom: landscape A4 at 75 %.
        const QSize hoja = v.editor()->hoja()->tamanoHoja();
        const double dpi = v.editor()->hoja()->logicalDpiX();
        // Pixels = twips × zoom × dpi / 1440, with 1440 twips to the inch. At 96 dpi: 16839 × 0.75
        // × 96 / 1440 ≈ 842.
        QCOMPARE(hoja.width(), qRound(16839 * 0.75 * dpi / 1440));
        // Wider than tall, as a landscape sheet should be.
        QVERIFY(hoja.width() > hoja.height());

        // The job is unchanged, so closing asks nothing and no answer is queued.
        v.accion("BtnCerrarTrabajo")->trigger(); // untouched: no question
        // processEvents lets queued events run before the editor is checked to be gone.
        QCoreApplication::processEvents();
        QVERIFY(!v.editor());
        QCOMPARE(v.windowTitle(), QStringLiteral("ZUL Velquira"));
        QVERIFY(!v.accion("BtnGuardar")->isEnabled());
        // Without a job, the panel shows "Carta".
        QCOMPARE(v.panel(Panel::Hoja)->text(), QStringLiteral("Carta (21,59 x 27,94 Cmts)"));
    }

    void cerrarLaVentanaConCancelarSigue() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        v.show();
        b.dialogos.rutas = {CopiaFixture("serie_coma.zul")};
        v.accion("BtnAbrir")->trigger();
        // Changing a box makes closing ask to save. The queued Cancelar makes close() return
        // false, and the window, editor and job stay.
        p.documento().cambiarCuadro(0, [](Cuadro& c) { c.Fin = 3; });
        b.mensajes.respuestas = {Respuesta::Cancelar};
        QVERIFY(!v.close());
        QVERIFY(v.isVisible());
        QVERIFY(v.editor());
        QVERIFY(v.accion("BtnGuardar")->isEnabled());
    }

    // Without any icon theme every tool still has its picture (the program's
    // own), in the band's and the menus' sizes, and no two tools look alike
    // but the two entries of the same help.
    void iconosSinTemaDeIconos() {
        // Keeps the current theme settings so they can be restored after the window is built.
        const QString tema = QIcon::themeName(), respaldo = QIcon::fallbackThemeName();
        const QStringList rutas = QIcon::themeSearchPaths();
        // The only search path is an empty temporary folder, and the theme names do not exist, so
        // no theme can supply an icon.
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setThemeName(QStringLiteral("velquira-tema-que-no-existe"));
        QIcon::setFallbackThemeName(QStringLiteral("velquira-tema-que-no-existe"));
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        // The settings are restored right after PpalMdi is built. The icons are picked at
        // construction, so what follows still sees the program's own pictures.
        QIcon::setThemeSearchPaths(rutas);
        QIcon::setThemeName(tema);
        QIcon::setFallbackThemeName(respaldo);

        QHash<QByteArray, QString> vistos;
        for (const Herramienta& h : p.barra().herramientas()) {
            // The zoom field and the sheet field are widgets, not buttons, and have no icon to
            // check.
            if (h.id == u"CboMag" || h.id == u"TxtHoja") // fields, not buttons
                continue;
            QAction* a = v.accion(h.id);
            QVERIFY2(a, qPrintable(h.id));
            QVERIFY2(!a->icon().isNull(), qPrintable(h.id));
            QVERIFY2(Dibuja(a->icon(), 16), qPrintable(h.id));
            QVERIFY2(Dibuja(a->icon(), 24), qPrintable(h.id));
            // A fingerprint made from the raw bytes of the 24-pixel image. Identical pictures give
            // the same key.
            const QImage imagen = a->icon().pixmap(24).toImage();
            const QByteArray huella(reinterpret_cast<const char*>(imagen.constBits()),
                                    imagen.sizeInBytes());
            const QString otro = vistos.value(huella);
            // otro is the earlier tool with the same picture. The only allowed match is BtnAyuda
            // followed by BtnHelp, in that order of herramientas().
            const bool ayuda = QStringList{otro, h.id} == QStringList{"BtnAyuda", "BtnHelp"};
            QVERIFY2(otro.isEmpty() || ayuda, qPrintable(otro + u' ' + h.id));
            vistos.insert(huella, h.id);
        }
    }

    // In a window 1024 pixels wide the band shows every tool and field, none
    // pushed behind the toolbar's overflow button.
    void bandaCabeEn1024Pixeles() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        // The test screen is narrower than that: the window starts maximized,
        // so that its frame does not push the status bar off the screen.
        QVERIFY(v.screen()->availableSize().width() < 1024);
        QVERIFY(v.windowState().testFlag(Qt::WindowMaximized));
        // Un-maximizes so the window can be sized to exactly 1024 pixels.
        v.setWindowState(Qt::WindowNoState);
        v.resize(1024, 700);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.width(), 1024);
        auto* banda = v.findChild<QToolBar*>("Estandard");
        QVERIFY(banda);
        // The band spans the whole window width.
        QCOMPARE(banda->width(), v.width());
        // qt_toolbar_ext_button is QToolBar's own overflow button. When it is absent or hidden,
        // nothing was pushed behind it.
        const auto* desborde = banda->findChild<QToolButton*>("qt_toolbar_ext_button");
        QVERIFY(!desborde || !desborde->isVisible());
        qsizetype vistas = 0;
        for (QAction* a : banda->actions()) {
            if (a->isSeparator())
                continue;
            QWidget* w = banda->widgetForAction(a);
            QVERIFY(w);
            const QString nombre = a->objectName().isEmpty() ? w->objectName() : a->objectName();
            QVERIFY2(w->isVisible(), qPrintable(nombre));
            // Each tool's widget must lie wholly inside the band's rectangle.
            QVERIFY2(banda->rect().contains(w->geometry()), qPrintable(nombre));
            ++vistas;
        }
        // One visible widget for every band id except the separators, written "-".
        QCOMPARE(vistas, p.barra().banda().size() - p.barra().banda().count(QStringLiteral("-")));
    }

    // The program's icon draws, and a window without one of its own (a
    // message box) takes it from the application.
    void iconoDelPrograma() {
        // Checked at a small and a large size, since either picture could be empty.
        QVERIFY(Dibuja(IconoPrograma(), 16));
        QVERIFY(Dibuja(IconoPrograma(), 48));
        // The application icon is saved and put back afterwards, so later tests see it unchanged.
        const QIcon antes = QApplication::windowIcon();
        QApplication::setWindowIcon(IconoPrograma());
        QVERIFY(!QApplication::windowIcon().isNull());
        // A message box has no icon of its own, so it shows the application's icon.
        QMessageBox caja;
        QVERIFY(Dibuja(caja.windowIcon(), 32));
        QApplication::setWindowIcon(antes);
    }

    void conmutadoresSiguenAlModelo() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        v.accion("BtnNuevo")->trigger();
        // A new job starts with the ruler tool pressed. A change made only in the model unchecks
        // the action with no trigger.
        QVERIFY(p.barra().pulsada("BtnRegla"));
        QVERIFY(v.accion("BtnRegla")->isChecked());
        p.barra().fijarPulsada("BtnRegla", false);
        QVERIFY(!v.accion("BtnRegla")->isChecked());
    }

    void ventanaDeProgresoCancela_data() {
        QTest::addColumn<bool>("tecla"); // Escape instead of the button
        QTest::newRow("boton") << false;
        QTest::newRow("escape") << true;
    }
    void ventanaDeProgresoCancela() {
        QFETCH(bool, tecla);
        // MensajesGuion answers Aceptar to the question asking to confirm the cancel.
        MensajesGuion m;
        m.respuestas = {Respuesta::Aceptar};
        PoliticaFallas politica(m, {});
        ImpresoraGrabadora imp;
        FrmBar barra;
        QStringList vistos;
        // Called for each printer operation. Only text operations are counted, and the progress
        // label is recorded at each one while the bar must be showing.
        imp.alImprimir = [&](const LlamadaImpresora& l) {
            if (l.operacion != u"texto")
                return;
            vistos.append(barra.etiqueta()->text());
            QVERIFY(barra.isVisible());
            // On the third sheet's text, the run is cancelled with Escape or with the button,
            // depending on the row.
            if (l.texto == u"3") {
                if (tecla)
                    QTest::keyClick(&barra, Qt::Key_Escape);
                else
                    barra.botonCancelar()->click();
            }
        };
        // A series from 1 to 10, step 1, prints ten sheets with one number each.
        Cuadro c;
        c.Inicio = 1;
        c.Fin = 10;
        c.Salto = 1;
        c.EnUso = true;
        c.FontName = "Arial";
        c.FontSize = 10;
        // The run stops after three texts with one abort. One question titled "Cancelar impresión"
        // is asked, the bar is hidden, and its maximum stays at 10.
        QCOMPARE(ImprimirHojas({c}, imp, {}, &barra, politica), FinTirada::Cancelada);
        QCOMPARE(vistos.first(), QStringLiteral("Imprimiendo hoja Nº 1 de 10"));
        QCOMPARE(vistos.last(), QStringLiteral("Imprimiendo hoja Nº 3 de 10"));
        QCOMPARE(imp.de("texto").size(), 3);
        QCOMPARE(imp.de("abortar").size(), 1);
        QCOMPARE(m.mostrados.size(), 1);
        QCOMPARE(m.mostrados[0].titulo, QStringLiteral("Cancelar impresión"));
        QVERIFY(!barra.isVisible());
        QCOMPARE(barra.barra()->maximum(), 10);
    }

    void ajusteImpresoraGuardaLoTecleado() {
        Banco b;
        // A single printer, Laser, which is also the default.
        b.impresoras.lista = {"Laser"};
        b.impresoras.defecto = "Laser";
        Programa& p = b.crear();
        // The printer adjustment uses the program's preferences, failure policy, messages, print
        // dialogs and printer.
        AjusteImpresora ajuste(p.preferencias(), p.principal.politica, p.principal.mensajes(),
                               p.principal.dialogosImpresion(), p.impresora, {});
        FrmSetup d(ajuste);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // "Continuar": the values of the printer, then the test page question.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* caja = qobject_cast<QMessageBox*>(w))
                    for (QAbstractButton* boton : caja->buttons())
                        if (boton->text() == u"&No")
                            boton->click();
        });
        d.botonSeguir()->click();
        // After Continuar, the button reads Aplicar and the fields show the printer's stored
        // values, zero here.
        QCOMPARE(d.botonSeguir()->text(), QStringLiteral("&Aplicar"));
        QCOMPARE(d.titulo()->text(), QStringLiteral("Valores actuales para Laser :"));
        QCOMPARE(d.campoX()->text(), QStringLiteral("0,00"));
        // The question box took the activation, so the dialog is made active again before typing.
        d.activateWindow(); // back from the question box
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.campoX()->setFocus();
        d.campoX()->selectAll();
        // The 'x' is refused. Return formats the value as 1,50 and moves the focus to the Y field.
        QTest::keyClicks(d.campoX(), "1,5x");
        QCOMPARE(d.campoX()->text(), QStringLiteral("1,5"));
        QTest::keyClick(d.campoX(), Qt::Key_Return);
        QVERIFY(d.campoY()->hasFocus());
        QCOMPARE(d.campoX()->text(), QStringLiteral("1,50"));
        d.campoY()->selectAll();
        // The second minus sign is refused, leaving "-2".
        QTest::keyClicks(d.campoY(), "-2-");
        QCOMPARE(d.campoY()->text(), QStringLiteral("-2"));
        auto* guardado = d.findChild<QLabel*>("LblGuardado");
        // The saved note stays empty until Aplicar is pressed.
        QVERIFY(guardado->text().isEmpty());
        d.botonSeguir()->click();
        // 1,5 and -2 millimetres at 56.7 twips per millimetre give 85.05 and -113.4 twips. They
        // are stored per printer and orientation.
        QCOMPARE(LeerCorreccion(b.ajustes, "Laser", Orientacion::Vertical),
                 QPointF(85.05, -113.4f));
        QCOMPARE(guardado->text(), QStringLiteral("Corrección guardada para Laser"));
        QVERIFY(d.findChild<QLabel*>("LblSigno")->isVisible());
        // Switching to centimetres shows the same values as 0,15 and -0,20.
        d.opcionCentimetros()->setChecked(true);
        QCOMPARE(d.campoX()->text(), QStringLiteral("0,15"));
        QCOMPARE(d.campoY()->text(), QStringLiteral("-0,20"));
    }

    void arrastrarYEmpujarConElRaton() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        v.show();
        b.dialogos.rutas = {CopiaFixture("serie_coma.zul")};
        v.accion("BtnAbrir")->trigger();
        QVERIFY(v.editor());
        VistaHoja* hoja = v.editor()->hoja();
        // The history is forgotten so that Modificado reflects only the drag.
        p.documento().olvidarHistoria();
        const Cuadro antes = p.documento().Cuadros()[0];
        // The elements' rectangles are at the current zoom: dividing by the zoom gives the
        // record's twips, as the checks below use.
        const QRectF caja = p.editor.elementos().elementos()[0].rect;
        const QPoint o = hoja->origenHoja();
        // The pixel position of the box's centre is the sheet's origin plus the centre converted
        // to pixels.
        const QPoint desde = o + QPoint(qRound(hoja->pixeles(caja.center().x())),
                                        qRound(hoja->pixeles(caja.center().y())));
        const QPoint hasta = desde + QPoint(40, 30);
        QTest::mousePress(hoja, Qt::LeftButton, {}, desde);
        // A move with the left button held, between press and release, makes the view treat the
        // gesture as a drag.
        QMouseEvent mover(QEvent::MouseMove, hasta, hoja->mapToGlobal(hasta), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(hoja, &mover);
        QTest::mouseRelease(hoja, Qt::LeftButton, {}, hasta);
        QVERIFY(p.documento().Modificado());
        // The record holds where the box now stands, to the twip at this zoom.
        const double zoom = p.documento().Trabajo().Zoom;
        const QRectF ahora = p.editor.elementos().elementos()[0].rect;
        // The record's X is the element's left edge divided by the zoom, rounded with
        // RedondearPar.
        QCOMPARE(p.documento().Cuadros()[0].PosX, qint32(RedondearPar(ahora.left() / zoom)));
        // The shift matches 40 pixels in twips, divided by the zoom, within 2 / zoom twips. The
        // same holds for Y with 30 pixels.
        QVERIFY(qAbs(p.documento().Cuadros()[0].PosX - antes.PosX - hoja->twips(40) / zoom) <
                2 / zoom);
        QVERIFY(qAbs(p.documento().Cuadros()[0].PosY - antes.PosY - hoja->twips(30) / zoom) <
                2 / zoom);
        // Ctrl+Right: one millimetre at 100 %.
        const qint32 x = p.documento().Cuadros()[0].PosX;
        // Ctrl+Right moves the record 56.7 / zoom twips, within one twip.
        QTest::keyClick(hoja, Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(qAbs(p.documento().Cuadros()[0].PosX - (x + 56.7 / zoom)) <= 1);
    }

    // A sheet of 2^31 - 1 twips at 1000 %, as old settings may hand it: the
    // view is as large as a widget can be and its corner draws at once.
    void hojaEnormeSeDibuja() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        v.show();
        v.accion("BtnNuevo")->trigger();
        CambiarHoja(p.documento(), [](Trabajo& t) {
            // 2147483647 is the largest qint32, for both sides of the sheet, at a zoom of 10.
            t.HAncho = t.HAlto = 2147483647;
            t.Zoom = 10;
        });
        VistaHoja* hoja = v.editor()->hoja();
        // Each side of the view is capped at QWIDGETSIZE_MAX.
        QCOMPARE(hoja->tamanoHoja(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QImage imagen(800, 600, QImage::Format_RGB32);
        // Only the top-left 800 × 600 region is rendered. The point 300 pixels into the sheet must
        // be drawn white.
        hoja->render(&imagen, QPoint(), QRegion(0, 0, 800, 600));
        const QPoint o = hoja->origenHoja();
        QCOMPARE(imagen.pixelColor(o.x() + 300, o.y() + 300), QColor(Qt::white));
        // The ruler over the sheet draws at once too.
        ReglaHoja* regla = v.editor()->reglaHorizontal();
        QImage tira(regla->size(), QImage::Format_RGB32);
        regla->render(&tira);
        // A pixel near the right end of the ruler must have the ruler's colour, showing the full
        // width was drawn.
        QCOMPARE(tira.pixelColor(tira.width() - 5, 2), QColor(0xF4, 0xF1, 0xE4));
    }

    // Zoomed in and scrolled to the sheet's far corner, the rulers stay at
    // the window's top and left edges, and each centimetre tick stands
    // where that centimetre of the sheet is on screen.
    void reglasSiguenAlDesplazar() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        v.resize(700, 500);
        v.show();
        v.accion("BtnNuevo")->trigger();
        // At 200 % the sheet is larger than a 700 × 500 window, so the scroll bars have a range.
        CambiarHoja(p.documento(), [](Trabajo& t) { t.Zoom = 2; });
        FrmDrag* area = v.editor();
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        ReglaHoja* rx = area->reglaHorizontal();
        ReglaHoja* ry = area->reglaVertical();
        // The rulers' places in the window before scrolling.
        const QPoint arribaX = rx->mapTo(&v, QPoint());
        const QPoint arribaY = ry->mapTo(&v, QPoint());
        // Scrolls to the far corner of the sheet.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QVERIFY(rx->isVisible() && ry->isVisible());
        QCOMPARE(rx->mapTo(&v, QPoint()), arribaX);
        QCOMPARE(ry->mapTo(&v, QPoint()), arribaY);
        VistaHoja* hoja = area->hoja();
        QImage x(rx->size(), QImage::Format_RGB32), y(ry->size(), QImage::Format_RGB32);
        rx->render(&x);
        ry->render(&y);
        // A centimetre's twips at 200 %.
        const double cm = kTwipsPorCm * 2.0; // screen twips of a centimetre at 200 %
        int vistasX = 0, vistasY = 0;
        // HAlto × 2 is the sheet's height at 200 %. The same bound limits the loop for both
        // rulers.
        for (int n = 1; n * cm < p.documento().Trabajo().HAlto * 2; ++n) {
            // The screen point of centimetre n along both axes of the sheet.
            const QPoint enPantalla =
                hoja->mapToGlobal(hoja->origenHoja() + QPoint(qRound(hoja->pixeles(n * cm)),
                                                              qRound(hoja->pixeles(n * cm))));
            const QPoint px = rx->mapFromGlobal(enPantalla), py = ry->mapFromGlobal(enPantalla);
            // A tick is looked at only inside the ruler: beyond its first rx->height() pixels and
            // before its last pixel. There, the pixel three rows above the bottom edge must be
            // black.
            if (px.x() > rx->height() && px.x() < rx->width() - 1) {
                ++vistasX;
                QCOMPARE(x.pixelColor(px.x(), rx->height() - 3), QColor(Qt::black));
            }
            // The same test for the vertical ruler, three pixels in from its right edge.
            if (py.y() > 0 && py.y() < ry->height() - 1) {
                ++vistasY;
                QCOMPARE(y.pixelColor(ry->width() - 3, py.y()), QColor(Qt::black));
            }
        }
        // More than two ticks must be checked on each ruler, so the test cannot pass with none in
        // view.
        QVERIFY(vistasX > 2 && vistasY > 2);
        // The ruler goes with its tool, and the sheet takes its place.
        v.accion("BtnRegla")->trigger();
        QVERIFY(!rx->isVisible() && !ry->isVisible());
        QCOMPARE(area->viewport()->mapTo(&v, QPoint()).y(), arribaX.y());
    }

    // The window's menus and band hold the program's own actions: what the
    // program decides shows at once, and a toggle the operator triggers is
    // the program's state, dispatched once.
    void accionesSonLasDelPrograma() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        BarraHerramientas& barra = p.barra();
        // The window holds the very QAction the program's bar owns, not a copy.
        QCOMPARE(v.accion("BtnGuardar"), barra.accion("BtnGuardar"));
        QVERIFY(!v.accion("BtnGuardar")->isEnabled()); // no job open
        // The tooltip keeps two spaces before the key.
        QCOMPARE(v.accion("BtnGuardar")->toolTip(), QStringLiteral("Guardar  (Ctrl+S)"));
        b.dialogos.rutas = {CopiaFixture("serie_coma.zul")};
        v.accion("BtnAbrir")->trigger();
        QVERIFY(v.accion("BtnGuardar")->isEnabled());
        QStringList clics;
        // Counts how often the action's triggered signal fires.
        connect(v.accion("BtnEjes"), &QAction::triggered, this, [&] { clics << "BtnEjes"; });
        const bool antes = barra.pulsada("BtnEjes");
        v.accion("BtnEjes")->trigger();
        // One trigger flips the model and the editor's axes, and fires triggered exactly once.
        QCOMPARE(barra.pulsada("BtnEjes"), !antes);
        QCOMPARE(p.editor.ejes(), !antes);
        QCOMPARE(clics, QStringList{"BtnEjes"});
    }

    // One box of 1,638 points at 1000 %: no picture is kept for it, and the
    // part in view is drawn all the same.
    void cuadroEnormeSinImagen() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        b.dialogos.rutas = {CopiaFixture("cuadro_enorme.zul")};
        v.accion("BtnAbrir")->trigger();
        // The zoom of 10 comes from the file.
        QCOMPARE(p.documento().Trabajo().Zoom, 10.0f);
        VistaHoja* hoja = v.editor()->hoja();
        // The box is more than 20000 pixels wide on screen.
        QVERIFY(hoja->pixeles(p.editor.elementos().elementos()[0].rect.width()) > 20000);
        // The sheet shows the box's corner: the blank before the number and
        // the left stroke of the first "0" (the em is 21,840 pixels at 96
        // dpi), black on the box's white.
        const int em = qRound(hoja->pixeles(1638 * 20 * 10));
        const QPoint o = hoja->origenHoja();
        // The strip starts a quarter em in and is one pixel high, at 45 % of an em down. It runs
        // to the sheet's right edge.
        const int desde = em / 4;
        const QRect tira(o.x() + desde, o.y() + em * 45 / 100, hoja->tamanoHoja().width() - desde,
                         1);
        QImage imagen(tira.size(), QImage::Format_RGB32);
        // Filled with red first, so pixels left undrawn count as neither black nor white.
        imagen.fill(Qt::red);
        hoja->render(&imagen, QPoint(), QRegion(tira));
        // No picture is kept for this box.
        QCOMPARE(hoja->pixelesGuardados(), 0);
        int negros = 0, blancos = 0;
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, 0);
            negros += c == Qt::black;
            blancos += c == Qt::white;
        }
        // At 96 dpi, em / 50 is 436 pixels of each colour.
        QVERIFY(negros > em / 50);
        QVERIFY(blancos > em / 50);
    }

    // Forty boxes of some two million pixels each, one on the other, each its
    // own number: the kept pictures stay within their budget and every box is
    // still drawn.
    void imagenesDentroDelPresupuesto() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        v.accion("BtnNuevo")->trigger();
        AjustesMemoria vacios;
        Documento& d = p.documento();
        // Zoom 2 so that each box covers millions of pixels.
        d.fijarZoom(2);
        for (int i = 0; i < 40; ++i) {
            // Forty boxes made from defaults, each with font size 300, a white background and its
            // own number 88800 + i, so no two look alike.
            const int j = d.agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
            d.cambiarCuadro(j, [i](Cuadro& c) {
                c.FontSize = 300;
                c.Inicio = 88800 + i;
                c.ColorFondo = 0xFFFFFF;
            });
        }
        // Redrawing rebuilds the elements, so the first element's rectangle reflects the new
        // boxes.
        p.editor.RedibujarHoja();
        VistaHoja* hoja = v.editor()->hoja();
        const QSizeF caja = p.editor.elementos().elementos()[0].rect.size();
        const double area = hoja->pixeles(caja.width()) * hoja->pixeles(caja.height());
        // One box lies between a million pixels and the limit for a single picture, so each could
        // be kept on its own.
        QVERIFY(area > 1e6 && area < VistaHoja::kMaxPixelesImagen);
        const QSize zona =
            (QSizeF(hoja->pixeles(caja.width()), hoja->pixeles(caja.height())) + QSizeF(100, 100))
                .toSize();
        QImage imagen(zona, QImage::Format_RGB32);
        // The first paint draws each new look directly; the second keeps pictures.
        hoja->render(&imagen, QPoint(), QRegion(QRect(QPoint(), zona)));
        hoja->render(&imagen, QPoint(), QRegion(QRect(QPoint(), zona)));
        QVERIFY(hoja->pixelesGuardados() > 0);
        // The pictures kept must not exceed the total budget.
        QVERIFY(hoja->pixelesGuardados() <= VistaHoja::kMaxPixelesImagenes);
    }

    void propiedadesConElTeclado() {
        Banco b;
        Programa& p = b.crear();
        // Presses Nuevo on the bar with no window built.
        p.barra().pulsar("BtnNuevo");
        AjustesMemoria vacios;
        p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
        PropiedadesCuadro prop(p.documento(), p.preferencias(), p.principal.mensajes());
        QVERIFY(prop.Abrir(0));
        FrmProp d(prop);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.campo(1)->setFocus();
        d.campo(1)->selectAll();
        // The 'x' is refused, giving "20", and the count follows the end at 20.
        QTest::keyClicks(d.campo(1), "2x0");
        QCOMPARE(d.campo(1)->text(), QStringLiteral("20"));
        QCOMPARE(d.campo(7)->text(), QStringLiteral("20"));
        // Return moves the focus on to campo(2).
        QTest::keyClick(d.campo(1), Qt::Key_Return);
        QVERIFY(d.campo(2)->hasFocus());
        // Letters go into the texts, not into the positions.
        d.campo(3)->setFocus();
        // No selectAll: the letters join what the field holds, which the test expects to become "
        // Nº".
        QTest::keyClicks(d.campo(3), "Nº");
        d.posicionX()->setFocus();
        d.posicionX()->selectAll();
        // Letters are refused in a position, leaving "3,5".
        QTest::keyClicks(d.posicionX(), "3a,5");
        QCOMPARE(d.posicionX()->text(), QStringLiteral("3,5"));
        QTest::keyClick(d.posicionX(), Qt::Key_Return);
        QVERIFY(d.posicionY()->hasFocus());
        QCOMPARE(d.posicionX()->text(), QStringLiteral("3,50"));
        // Return in the last position field acts as OK.
        QTest::keyClick(d.posicionY(), Qt::Key_Return); // acts as OK
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const Cuadro& c = p.documento().Cuadros()[0];
        QCOMPARE(c.Fin, 20.0);
        QCOMPARE(c.TextoIzq, QStringLiteral(" Nº"));
        // PosX is stored as 1984 for the 3,50 cm typed.
        QCOMPARE(c.PosX, 1984); // 3.50 cm, halves to even
    }

    // Looking at every tab of Opciones, the digits list opened and closed,
    // then Aceptar: nothing is written, the program's printer stays.
    void opcionesMirarNoCambiaNada() {
        Banco b;
        // Two printers, with Chorro the system default.
        b.impresoras.lista = {"Laser", "Chorro"};
        b.impresoras.defecto = "Chorro";
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        // A snapshot of every setting, to compare after looking through the dialog.
        const QHash<QString, QString> antes = b.ajustes.valores();
        const QString impresora = p.ventana.panel(Panel::Impresora);
        Opciones opciones(p.documento(), p.preferencias(), p.principal.impresoras(),
                          p.principal.mensajes());
        FrmOpciones d(opciones);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Clicks the centre of tab i and checks that it became the current tab.
        const auto pulsar = [](QTabWidget* t, int i) {
            QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(i).center());
            QCOMPARE(t->currentIndex(), i);
        };
        for (int t = 0; t < d.pestanas()->count(); ++t) {
            pulsar(d.pestanas(), t);
            auto* sub = qobject_cast<QTabWidget*>(d.pestanas()->widget(t));
            for (int s = 0; sub && s < sub->count(); ++s) {
                pulsar(sub, s);
                // The focus walks through the page's fields.
                for (int k = 0; k < 4; ++k)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
        }
        // Numeradores > Cifras: the list opened and closed, then the printer tab.
        pulsar(d.pestanas(), 1);
        auto* sub = qobject_cast<QTabWidget*>(d.pestanas()->widget(1));
        pulsar(sub, 2);
        auto* cifras = d.findChild<QComboBox*>("CboCifras");
        cifras->setFocus();
        cifras->showPopup();
        cifras->hidePopup();
        pulsar(d.pestanas(), 2);
        // Aplicar stays disabled, since nothing changed.
        QVERIFY(!d.botonAplicar()->isEnabled());
        // Accepts by clicking the button captioned "&Aceptar".
        for (QPushButton* boton : d.findChildren<QPushButton*>())
            if (boton->text() == u"&Aceptar")
                boton->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Accepting writes nothing and shows no message, and the printer panel is unchanged.
        QVERIFY(b.mensajes.mostrados.isEmpty());
        QCOMPARE(b.ajustes.valores(), antes);
        QCOMPARE(p.ventana.panel(Panel::Impresora), impresora);

        // A click on a printer is the operator's choice.
        Opciones otras(p.documento(), p.preferencias(), p.principal.impresoras(),
                       p.principal.mensajes());
        FrmOpciones e(otras);
        e.show();
        e.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        pulsar(e.pestanas(), 2);
        auto* lista = e.findChild<QListWidget*>("List1");
        // Clicks the second printer in the list, Chorro.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualItemRect(lista->item(1)).center());
        // Chorro is the system default, so the default option gets checked.
        QVERIFY(e.findChild<QRadioButton*>("OpPrintDefault")->isChecked());
        for (QPushButton* boton : e.findChildren<QPushButton*>())
            if (boton->text() == u"&Aceptar")
                boton->click();
        // The choice is written to the settings and shown in the panel.
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "Printer", {}), QStringLiteral("Chorro"));
        QCOMPARE(b.ajustes.texto(Aplicacion::Producto, "PrinterDefault", {}),
                 QStringLiteral("Verdadero"));
        QCOMPARE(p.ventana.panel(Panel::Impresora), QStringLiteral("Chorro"));
    }

    // The sheet for new jobs leaves the open job's sheet alone.
    void opcionesHojaNuevaNoTocaElTrabajo() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        b.dialogos.rutas = {CopiaFixture("huecos.zul")};
        v.accion("BtnAbrir")->trigger();
        p.documento().olvidarHistoria();
        // ::Trabajo names the type, not the document's Trabajo() method.
        const ::Trabajo hoja = p.documento().Trabajo();
        QCOMPARE(hoja.HName, QStringLiteral("A4"));
        const QString panel = v.panel(Panel::Hoja)->text();
        {
            Opciones opciones(p.documento(), p.preferencias(), p.principal.impresoras(),
                              p.principal.mensajes());
            FrmOpciones d(opciones, &v);
            d.show();
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            auto* lista = d.findChild<QComboBox*>("CboSize");
            lista->setFocus();
            // Presses Down at most 8 times until an "Oficio" sheet is current.
            for (int k = 0; k < 8 && !lista->currentText().startsWith("Oficio"); ++k)
                QTest::keyClick(lista, Qt::Key_Down);
            QVERIFY(lista->currentText().startsWith("Oficio"));
            for (QPushButton* boton : d.findChildren<QPushButton*>())
                if (boton->text() == u"&Aceptar")
                    boton->click();
        }
        // One message, "Cambio de opciones"; the setting for new jobs becomes Oficio.
        QCOMPARE(b.mensajes.titulos(), QStringList{"Cambio de opciones"});
        QCOMPARE(b.ajustes.texto(Aplicacion::Titulo, "HName", {}), QStringLiteral("Oficio"));
        // The open job keeps its sheet and stays unmodified, and the panel is unchanged.
        const ::Trabajo& ahora = p.documento().Trabajo();
        QCOMPARE(ahora.HName, hoja.HName);
        QCOMPARE(ahora.HAncho, hoja.HAncho);
        QCOMPARE(ahora.HAlto, hoja.HAlto);
        QVERIFY(!p.documento().Modificado());
        QCOMPARE(v.panel(Panel::Hoja)->text(), panel);
        // Saved as another file, the job keeps its A4.
        const QString copia = m_dir.filePath("copia_a4.zul");
        b.dialogos.rutas = {copia};
        // Saves the job to another file and reads it back: it is still A4.
        v.accion("BtnGuardComo")->trigger();
        PoliticaFallas politica(b.mensajes, {});
        const LecturaTrabajo l = LeerArchivoTrabajo(copia, {}, {}, politica);
        QCOMPARE(l.resultado, LecturaTrabajo::Resultado::Leido);
        QCOMPARE(l.hoja.HName, QStringLiteral("A4"));
        // A new job takes the new sheet.
        b.mensajes.respuestas = {Respuesta::No};
        v.accion("BtnNuevo")->trigger();
        QCOMPARE(p.documento().Trabajo().HName, QStringLiteral("Oficio"));
    }

    // Copies another program (or a hand) put on the system clipboard: a box
    // at the largest position a file holds lands on the sheet's edge, never
    // past it by overflow; a text the job file could not hold is not pasted.
    void pegarDelPortapapelesDelSistema_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("vivos");
        QTest::addColumn<QPoint>("posicion"); // of the pasted box
        QTest::addColumn<QString>("mensaje"); // the message's start; empty: none
        // The largest X and Y a file can hold land at 12242, 15842.
        QTest::newRow("en el límite") << Copia([](Cuadro& c) { c.PosX = c.PosY = 2147483647; }) << 1
                                      << QPoint(12242, 15842) << QString();
        // The smallest qint32 lands at 0, 0.
        QTest::newRow("en el límite negativo")
            << Copia([](Cuadro& c) { c.PosX = c.PosY = -2147483647 - 1; }) << 1 << QPoint(0, 0)
            << QString();
        // An X of 1000 lands at 1100. Y is held at 15842, the same limit as in the first row.
        QTest::newRow("en la hoja") << Copia([](Cuadro& c) { c.PosX = 1000, c.PosY = 15800; }) << 1
                                    << QPoint(1100, 15842) << QString();
        // 70.000 characters is more than 65.536: nothing is pasted, and a message says so.
        QTest::newRow("texto de 70.000 caracteres")
            << Copia([](Cuadro& c) { c.TextoIzq = QString(70000, u'x'); }) << 0 << QPoint()
            << "Un cuadro copiado tiene un texto de más de 65.536 caracteres";
    }
    void pegarDelPortapapelesDelSistema() {
        QFETCH(QString, texto);
        QFETCH(int, vivos);
        QFETCH(QPoint, posicion);
        QFETCH(QString, mensaje);
        Banco b;
        // PortapapelesQt uses the real system clipboard. The Servicios are assembled by hand so it
        // replaces the banco's clipboard.
        PortapapelesQt sistema;
        Servicios s{b.ajustes, b.mensajes, b.dialogos, sistema, b.impresoras, b.dialogosImpresion};
        Programa p(s);
        // The first Nuevo makes a job. The second, after the clipboard text is set, makes the
        // tools read the clipboard again.
        p.barra().pulsar("BtnNuevo");
        QGuiApplication::clipboard()->setText(texto);
        p.barra().pulsar("BtnNuevo"); // the tools follow the clipboard
        QVERIFY(p.barra().habilitada("BtnPegar"));
        p.barra().pulsar("BtnPegar");
        QCOMPARE(p.documento().cuadrosVivos(), vivos);
        if (vivos > 0) {
            // The current box after pasting is the pasted one.
            const Cuadro& c = p.documento().Cuadros()[p.documento().CuadroActual()];
            QCOMPARE(QPoint(c.PosX, c.PosY), posicion);
        }
        // A message is shown exactly when the row expects one.
        QCOMPARE(b.mensajes.mostrados.isEmpty(), mensaje.isEmpty());
        if (!mensaje.isEmpty()) {
            QVERIFY2(b.mensajes.mostrados[0].texto.startsWith(mensaje),
                     qPrintable(b.mensajes.mostrados[0].texto));
            QCOMPARE(b.mensajes.mostrados[0].titulo, QStringLiteral("Pegar"));
        }
    }

    // Through the system clipboard a copy keeps a box's kind and check
    // digit, which its text has no place for; another program still reads
    // the text alone.
    void copiarPorElPortapapelesDelSistema() {
        Banco b;
        PortapapelesQt sistema;
        Servicios s{b.ajustes, b.mensajes, b.dialogos, sistema, b.impresoras, b.dialogosImpresion};
        Programa p(s);
        p.barra().pulsar("BtnNuevo");
        // A box made from Copia's text is pasted to start from.
        QGuiApplication::clipboard()->setText(Copia([](Cuadro& c) { c.PosX = c.PosY = 500; }));
        p.barra().pulsar("BtnNuevo");
        p.barra().pulsar("BtnPegar");
        const int i = p.documento().CuadroActual();
        p.documento().cambiarCuadro(i, [](Cuadro& c) {
            // The kind and check digit are set after the paste, so they come from the job and not
            // from the text.
            c.Tipo = TipoCuadro::Leyenda;
            c.Control.metodo = MetodoControl::Luhn;
        });
        p.editor.seleccion().Foco(i, true);
        // Clearing the clipboard first proves the "ZUL" text found was written by this copy.
        QGuiApplication::clipboard()->clear();
        p.barra().pulsar("BtnCopiar");
        QVERIFY(QGuiApplication::clipboard()->text().startsWith("ZUL"));
        p.barra().pulsar("BtnPegar");
        QCOMPARE(p.documento().cuadrosVivos(), 2);
        const Cuadro& pegado = p.documento().Cuadros()[p.documento().CuadroActual()];
        QVERIFY(p.documento().CuadroActual() != i);
        // Both survive the round trip through the system clipboard.
        QCOMPARE(pegado.Tipo, TipoCuadro::Leyenda);
        QCOMPARE(pegado.Control.metodo, MetodoControl::Luhn);
        QVERIFY(b.mensajes.mostrados.isEmpty());
    }

    void ayudaEnCadaTema_data() {
        QTest::addColumn<QString>("tema");
        QTest::addColumn<QString>("texto");
        // Each row gives a topic and a piece of text its page must contain. The empty topic opens
        // the start page.
        QTest::newRow("inicio") << ""
                                << "Trabajar paso a paso";
        QTest::newRow("propiedades") << "funciones.htm#Propiedades"
                                     << "Propiedades del cuadro";
        QTest::newRow("hoja") << "opciones.htm#hoja"
                              << "Hoja";
        QTest::newRow("numeradores") << "opciones.htm#numeradores"
                                     << "Numeradores";
        QTest::newRow("impresora") << "opciones.htm#impresora"
                                   << "Imprimir siempre";
        QTest::newRow("ajuste") << "opciones.htm#ajustesde"
                                << "Ajuste de la impresora";
        QTest::newRow("escaneo") << "opciones.htm#escaneo"
                                 << "Medir desde un escaneo";
        QTest::newRow("talonarios") << "talonarios.htm"
                                    << "Hojas por pila";
        QTest::newRow("lazo") << "talonarios.htm#lazo"
                              << "Pertenece al boleto del cuadro Nº k";
        QTest::newRow("cuatro por hoja") << "talonarios.htm#cuatro"
                                         << "Para cortar y apilar";
        QTest::newRow("entrega") << "talonarios.htm#entrega"
                                 << "la pila 1 arriba";
        QTest::newRow("reimprimir") << "talonarios.htm#reimprimir"
                                    << "Incluir las tapas";
        QTest::newRow("plantillas") << "talonarios.htm#plantillas"
                                    << "Nuevo desde plantilla";
        QTest::newRow("tipos") << "cuadros.htm#tipos"
                               << "Tapa: primer número";
        QTest::newRow("digito") << "cuadros.htm#digito"
                                << "Módulo 10 (Luhn)";
        QTest::newRow("codigo") << "cuadros.htm#codigo"
                                << "Data Matrix";
    }
    void ayudaEnCadaTema() {
        QFETCH(QString, tema);
        VisorAyuda visor;
        // Mostrar opens the topic. On failure, the page's source is printed.
        visor.Mostrar(tema);
        QFETCH(QString, texto);
        QVERIFY2(visor.navegador()->toPlainText().contains(texto),
                 qPrintable(visor.navegador()->source().toString()));
    }

    // Every help topic the program's sources open, and every link between
    // the pages, names a page built into the program and an anchor in it
    // (a missing anchor would open the page at its top without a word).
    void temasDeAyudaExisten() {
        // Matches a quoted lower-case page name ending in .htm, with an optional #anchor.
        static const QRegularExpression tema(
            QStringLiteral("\"([a-z]+\\.htm(?:#[A-Za-z0-9_]+)?)\""));
        // Matches an href with an optional page and an optional anchor; either part may be empty.
        static const QRegularExpression enlace(
            QStringLiteral("href=\"([a-z]+\\.htm)?(#[A-Za-z0-9_]+)?\""));
        QStringList temas;
        // VELQUIRA_FUENTES is the source tree's path, given by the build.
        const QString fuentes = QStringLiteral(VELQUIRA_FUENTES);
        // Scans every .cpp and .h file under src, in all subfolders.
        QDirIterator it(fuentes + QStringLiteral("/src"), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            for (auto m = tema.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();)
                temas.append(m.next().captured(1));
        }
        // Checks that the scan found a known topic, so an empty scan fails.
        QVERIFY(temas.contains("talonarios.htm#entrega"));
        for (const QFileInfo& pagina :
             QDir(fuentes + QStringLiteral("/ayuda")).entryInfoList({"*.htm"})) {
            QFile f(pagina.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            for (auto m = enlace.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) {
                const auto e = m.next();
                // A link with no page name points into the page it sits on.
                temas.append((e.captured(1).isEmpty() ? pagina.fileName() : e.captured(1)) +
                             e.captured(2));
            }
        }
        for (const QString& t : temas) {
            // The anchor is empty when there is no '#', and then only the page is checked.
            const QString pagina = t.section(u'#', 0, 0), ancla = t.section(u'#', 1);
            // Each page must exist in the resources under :/ayuda/.
            QFile f(QStringLiteral(":/ayuda/") + pagina);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(t));
            const QString html = QString::fromUtf8(f.readAll());
            // Each anchor must appear as name="…" in the page.
            QVERIFY2(ancla.isEmpty() || html.contains(QStringLiteral("name=\"%1\"").arg(ancla)),
                     qPrintable(t));
        }
    }

    // The windows of the books each open their own help topic.
    void ayudaDeLasVentanasDeTalonarios_data() {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("tema");
        QTest::newRow("hoja de entrega") << "FrmHojaEntrega"
                                         << "talonarios.htm#entrega";
        QTest::newRow("plantillas") << "FrmPlantilla"
                                    << "talonarios.htm#plantillas";
    }
    void ayudaDeLasVentanasDeTalonarios() {
        QFETCH(QString, ventana);
        QFETCH(QString, tema);
        HojaEntregaPresentada hoja;
        // A delivery sheet with a single line.
        hoja.lineas = {QStringLiteral("Hoja de entrega: t.zulx")};
        std::unique_ptr<QDialog> d;
        if (ventana == u"FrmHojaEntrega")
            d = std::make_unique<FrmHojaEntrega>(hoja);
        else
            d = std::make_unique<FrmPlantilla>(QList<Plantilla>{{"Recibo", "/x/recibo.zulx"}});
        auto* ayuda = d->findChild<QPushButton*>("BtnAyuda");
        QVERIFY(ayuda);
        // The help button opens a viewer. The visible VisorAyuda among the top-level windows must
        // show the window's own topic.
        ayuda->click();
        VisorAyuda* visor = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<VisorAyuda*>(w); v && v->isVisible())
                visor = v;
        QVERIFY(visor);
        QCOMPARE(visor->navegador()->source().toString(), QStringLiteral("qrc:/ayuda/") + tema);
        visor->close();
    }

    // No template is chosen by itself: Aceptar waits for one.
    void plantillaSinElegir() {
        // Two templates, with none chosen at the start.
        FrmPlantilla d({{"Factura", "/x/f.zulx"}, {"Recibo", "/x/r.zulx"}});
        QPushButton* aceptar = nullptr;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == u"&Aceptar")
                aceptar = b;
        // Aceptar stays disabled until a row is chosen.
        QVERIFY(aceptar && !aceptar->isEnabled());
        QVERIFY(!d.elegida());
        d.lista()->setCurrentRow(1);
        QVERIFY(aceptar->isEnabled());
        QCOMPARE(d.elegida(), std::optional<qsizetype>(1));
    }

    void acercaDeMuestraElSistema() {
        // The information must include the Qt version, the printers given and the settings path.
        const QString info = AcercaDe::InformacionSistema("/tmp/ajustes", {"Laser"});
        QVERIFY(info.contains("Qt "));
        QVERIFY(info.contains("Laser"));
        QVERIFY(info.contains("/tmp/ajustes"));
    }

    void abrirDesdeElMenuOlvidaElPunto() {
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        // The insertion point is marked. Opening the File menu clears it, while the sheet's pop-up
        // menu keeps it.
        p.editor.seleccion().puntoInsercion().marcado = true;
        QMenu* archivo = v.menuBar()->actions().first()->menu();
        emit archivo->aboutToShow();
        QVERIFY(!p.editor.seleccion().puntoInsercion().marcado);
        p.editor.seleccion().puntoInsercion().marcado = true;
        emit v.menuEmergente("MnuHoja")->aboutToShow();
        QVERIFY(p.editor.seleccion().puntoInsercion().marcado);
    }

    // --- recent jobs, drops and the window's place ---

    // The submenu lists the recent jobs by name with the path as tooltip, the
    // most recent first; an entry opens its job as Abrir would.
    void trabajosRecientesEnElMenu() {
        QTemporaryDir dir;
        // The second name contains an '&', to test escaping in the menu.
        const QString a = dir.filePath("a.zul"), b = dir.filePath("Pan & Cía.zul");
        QVERIFY(QFile::copy(Fixture("serie_coma.zul"), a));
        QVERIFY(QFile::copy(Fixture("huecos.zul"), b));
        Banco banco;
        Programa& p = banco.crear();
        PpalMdi v(p);
        const auto entradas = [&] {
            QStringList e;
            for (QAction* x : v.menuRecientes()->actions())
                e.append(x->text() + (x->isEnabled() ? "" : " (inhabilitada)"));
            return e;
        };
        QVERIFY(v.accion("MnuRecientes")->isEnabled());
        QCOMPARE(v.accion("MnuRecientes")->menu(), v.menuRecientes());
        // An empty list shows a single disabled "(vacío)" entry.
        QCOMPARE(entradas(), QStringList{"(vacío) (inhabilitada)"});
        banco.dialogos.rutas = {b};
        v.accion("BtnAbrir")->trigger();
        banco.dialogos.rutas = {a};
        banco.mensajes.respuestas = {Respuesta::No}; // the save prompt of b
        v.accion("BtnAbrir")->trigger();
        // Most recent first, numbered &1 and &2. The '&' in the name is doubled so it is no access
        // letter. The tooltip is the native path.
        QCOMPARE(entradas(), (QStringList{"&1 a.zul", "&2 Pan && Cía.zul"}));
        QCOMPARE(v.menuRecientes()->actions().at(1)->toolTip(), QDir::toNativeSeparators(b));

        banco.mensajes.mostrados.clear();
        // The change makes the job ask to save; No is queued as the answer. The entry triggered is
        // Pan & Cía, the older job.
        p.documento().cambiarCuadro(0, [](Cuadro& c) { c.Fin = 4; }); // to be asked about
        banco.mensajes.respuestas = {Respuesta::No};
        v.menuRecientes()->actions().at(1)->trigger();
        // processEvents lets an opening queued by the trigger run.
        QCoreApplication::processEvents();
        QCOMPARE(banco.mensajes.titulos(), QStringList{"Guardar Trabajo"});
        QCOMPARE(p.documento().RutaTrabajo(), b);
        QCOMPARE(v.windowTitle(), QStringLiteral("ZUL Velquira [Pan & Cía.zul]"));
        // The job just opened moves to the top of the list.
        QCOMPARE(entradas(), (QStringList{"&1 Pan && Cía.zul", "&2 a.zul"}));
    }

    // A job file dropped on the window opens after the save prompt; files
    // without one are taken and the operator told why nothing opens.
    void soltarUnTrabajo_data() {
        QTest::addColumn<QStringList>("archivos");
        QTest::addColumn<bool>("abre"); // the first ".zul"
        // Each row gives the files dropped and whether a job opens. With several files, the first
        // .zul opens.
        QTest::newRow("un trabajo") << QStringList{"b.zul"} << true;
        QTest::newRow("mayúsculas") << QStringList{"B.ZUL"} << true;
        QTest::newRow("el primer trabajo") << QStringList{"nota.txt", "b.zul", "c.zul"} << true;
        QTest::newRow("otro archivo") << QStringList{"nota.txt"} << false;
    }
    void soltarUnTrabajo() {
        QFETCH(QStringList, archivos);
        QFETCH(bool, abre);
        QTemporaryDir dir;
        const QString a = dir.filePath("a.zul");
        QVERIFY(QFile::copy(Fixture("serie_coma.zul"), a));
        QList<QUrl> urls;
        for (const QString& nombre : archivos) {
            // Each dropped name is a copy of huecos.zul, whatever its extension.
            QVERIFY(QFile::copy(Fixture("huecos.zul"), dir.filePath(nombre)));
            urls.append(QUrl::fromLocalFile(dir.filePath(nombre)));
        }
        Banco banco;
        Programa& p = banco.crear();
        PpalMdi v(p);
        banco.dialogos.rutas = {a};
        v.accion("BtnAbrir")->trigger();
        // The change makes a drop that opens a job ask to save first.
        p.documento().cambiarCuadro(0, [](Cuadro& c) { c.Fin = 4; }); // to be asked about
        banco.mensajes.respuestas = {Respuesta::No};

        QMimeData datos;
        datos.setUrls(urls);
        const QPoint punto = v.rect().center();
        QDragEnterEvent entrar(punto, Qt::CopyAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&v, &entrar);
        // The drag is accepted even for files that are no job, so the drop can tell the operator
        // why.
        QVERIFY(entrar.isAccepted()); // a file that is no job is told why, not refused
        QDropEvent soltar(punto, Qt::CopyAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(&v, &soltar);
        QCoreApplication::processEvents();
        // Expected job: the second file when several are dropped (the first .zul), the only one
        // otherwise, and the job already open when none opens.
        const QString abierto = abre ? dir.filePath(archivos.at(archivos.size() > 1 ? 1 : 0)) : a;
        QCOMPARE(p.documento().RutaTrabajo(), abierto);
        // A drop that opens asks "Guardar Trabajo"; one that opens nothing shows an "Abrir"
        // message instead.
        QCOMPARE(banco.mensajes.titulos(),
                 abre ? QStringList{"Guardar Trabajo"} : QStringList{"Abrir"});
        if (!abre)
            QCOMPARE(banco.mensajes.mostrados.last().texto,
                     "nota.txt no es un trabajo de Velquira: sólo se abren archivos .zul y .zulx.");
    }

    // Two jobs of one name from two customers' folders: the menu and the
    // caption say whose is which.
    void recientesDelMismoNombre() {
        QTemporaryDir dir;
        // Two customer folders, each holding a job with the same file name.
        QVERIFY(QDir(dir.path()).mkpath("ana") && QDir(dir.path()).mkpath("luis"));
        const QString ana = dir.filePath("ana/rifa.zul"), luis = dir.filePath("luis/rifa.zul");
        QVERIFY(QFile::copy(Fixture("serie_coma.zul"), ana));
        QVERIFY(QFile::copy(Fixture("huecos.zul"), luis));
        Banco banco;
        Programa& p = banco.crear();
        PpalMdi v(p);
        banco.dialogos.rutas = {ana};
        v.accion("BtnAbrir")->trigger();
        QCOMPARE(v.windowTitle(), QStringLiteral("ZUL Velquira [rifa.zul]"));
        banco.dialogos.rutas = {luis};
        banco.mensajes.respuestas = {Respuesta::No};
        v.accion("BtnAbrir")->trigger();
        // When a recent job shares the name, the folder is added after an em dash.
        QCOMPARE(v.windowTitle(), QStringLiteral("ZUL Velquira [rifa.zul — luis]"));
        QStringList e;
        for (QAction* x : v.menuRecientes()->actions())
            e.append(x->text());
        QCOMPARE(e, (QStringList{"&1 rifa.zul — luis", "&2 rifa.zul — ana"}));
        QCOMPARE(v.menuRecientes()->actions().at(1)->toolTip(), QDir::toNativeSeparators(ana));
    }

    // The window opens where it was left, on a screen there is now, never
    // larger than the screen's free area; maximized when it was.
    void ventanaDondeSeDejo_data() {
        // The primary screen's free area and the frame margins of PpalMdi.
        const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
        const QMargins b = PpalMdi::kBorde;
        // cabe is the inner size that fits the free area once the frame is added.
        const QSize cabe = libre.size() - QSize(b.left() + b.right(), b.top() + b.bottom());
        // The first time on a screen smaller than the window's own size, it fills it.
        const bool pequena = libre.width() < 1280 || libre.height() < 800;
        QTest::addColumn<QStringList>("guardado"); // izq, sup, ancho, alto, maximizada
        QTest::addColumn<QRect>("lugar");          // none: anywhere, the whole window on the screen
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<bool>("maximizada");
        QTest::newRow("primera vez")
            << QStringList() << QRect() << QSize(1280, 800).boundedTo(cabe) << pequena;
        QTest::newRow("como se dejó") << QStringList{"10", "20", "500", "300", "Falso"}
                                      << QRect(10, 20, 500, 300) << QSize(500, 300) << false;
        QTest::newRow("maximizada") << QStringList{"10", "20", "500", "300", "Verdadero"}
                                    << QRect(10, 20, 500, 300) << QSize(500, 300) << true;
        QTest::newRow("más grande que la pantalla")
            << QStringList{"0", "0", "9000", "7000", "Falso"} << QRect(libre.topLeft(), cabe)
            << cabe << false;
        QTest::newRow("fuera de toda pantalla")
            << QStringList{"-9000", "-9000", "400", "300", "Falso"} << QRect() << QSize(400, 300)
            << false;
        // A width that is not a number makes the window open as it does the first time.
        QTest::newRow("valor dañado") << QStringList{"10", "20", "ancho", "300", "Falso"} << QRect()
                                      << QSize(1280, 800).boundedTo(cabe) << pequena;
    }
    void ventanaDondeSeDejo() {
        QFETCH(QStringList, guardado);
        QFETCH(QRect, lugar);
        Banco banco;
        const QStringList claves = {"VentanaIzq", "VentanaSup", "VentanaAncho", "VentanaAlto",
                                    "VentanaMaximizada"};
        // Writes only as many keys as the row gives; the first-time row writes none.
        for (int i = 0; i < guardado.size(); ++i)
            banco.ajustes.escribirTexto(Aplicacion::Titulo, claves[i], guardado[i]);
        PpalMdi v(banco.crear());
        // normalGeometry gives the size the window returns to, even while it is maximized.
        const QRect ahora(v.pos(), v.normalGeometry().size());
        if (!lugar.isNull())
            QCOMPARE(ahora, lugar);
        const QMargins b = PpalMdi::kBorde;
        // The whole window, frame included, must lie in the free area.
        const QRect todo(ahora.topLeft(),
                         ahora.size() + QSize(b.left() + b.right(), b.top() + b.bottom()));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(todo));
        QTEST(ahora.size(), "tamano");
        QTEST(v.windowState().testFlag(Qt::WindowMaximized), "maximizada");
    }

    // Closing the window stores its place (a maximized one, the place it
    // comes back to); the next run opens there.
    void ventanaGuardaSuLugar_data() {
        QTest::addColumn<bool>("maximizada");
        QTest::newRow("normal") << false;
        QTest::newRow("maximizada") << true;
    }
    void ventanaGuardaSuLugar() {
        QFETCH(bool, maximizada);
        Banco banco;
        const QRect lugar(30, 40, 520, 380);
        {
            PpalMdi v(banco.crear());
            v.move(lugar.topLeft());
            v.resize(lugar.size());
            v.show();
            QVERIFY(QTest::qWaitForWindowExposed(&v));
            // The first run on a small screen opens maximized, so the normal case explicitly
            // un-maximizes and sets the place again.
            if (maximizada)
                v.showMaximized();
            else {
                // The first run on a small screen opens maximized.
                v.showNormal();
                v.move(lugar.topLeft());
                v.resize(lugar.size());
            }
            // Closed while the program runs: closing ends its event loop.
            QTimer::singleShot(0, &v, [&v] {
                if (!v.close())
                    QCoreApplication::exit(1);
            });
            // exec returns 0 when the loop ends normally after the window is closed.
            QCOMPARE(QCoreApplication::exec(), 0);
        }
        // Closing stores whether the window was maximized.
        QCOMPARE(banco.ajustes.texto(Aplicacion::Titulo, "VentanaMaximizada", {}),
                 maximizada ? QStringLiteral("Verdadero") : QStringLiteral("Falso"));
        // A new window reading the same settings opens at the normal place, maximized or not as it
        // was.
        PpalMdi otra(banco.crear());
        QCOMPARE(QRect(otra.pos(), otra.size()), lugar);
        QCOMPARE(otra.windowState().testFlag(Qt::WindowMaximized), maximizada);
    }

    // No two captions a window shows at once share an access letter: the
    // letter would only move between them, and the operator must press it
    // again. The letters operators know stay as they are.
    void letrasDeAccesoUnicasEnLosDialogos_data() {
        // Each row holds a function that opens a window and calls revisar on it in each state
        // worth checking.
        QTest::addColumn<AbrirVentana>("abrir");
        QTest::addColumn<bool>("cola"); // needs the test printer
        QTest::newRow("propiedades") << AbrirVentana([](const Revisar& revisar) {
            Mesa m;
            m.conCuadros({{100, 100}});
            PropiedadesCuadro prop(m.documento, m.preferencias, m.mensajes);
            QVERIFY(prop.Abrir(0));
            FrmProp d(prop);
            revisar(&d);
        }) << false;
        QTest::newRow("propiedades de un grupo") << AbrirVentana([](const Revisar& revisar) {
            Mesa m;
            m.conCuadros({{100, 100}, {3000, 3000}});
            m.agrupar({0, 1});
            PropiedadesCuadro prop(m.documento, m.preferencias, m.mensajes);
            QVERIFY(prop.Abrir(0));
            FrmProp d(prop);
            revisar(&d);
        }) << false;
        QTest::newRow("repetir") << AbrirVentana([](const Revisar& revisar) {
            Mesa m;
            m.conCuadros({{100, 100}, {3000, 3000}});
            m.agrupar({0, 1});
            RepetirCuadros r(m.documento, m.editor.seleccion(), m.preferencias, m.mensajes);
            QVERIFY(r.Abrir());
            FrmRepetir d(r, m.documento);
            revisar(&d);
        }) << false;
        QTest::newRow("continuar numeración") << AbrirVentana([](const Revisar& revisar) {
            Mesa m;
            m.conCuadros({{100, 100}, {3000, 3000}});
            ContinuarNumeracion c(m.documento, m.preferencias, m.mensajes);
            QVERIFY(c.Abrir());
            FrmContinuar d(c);
            revisar(&d);
        }) << false;
        QTest::newRow("configuración de página") << AbrirVentana([](const Revisar& revisar) {
            Mesa m;
            ConfiguracionPagina conf(m.documento, m.preferencias, m.mensajes);
            FrmPapel d(conf);
            revisar(&d);
        }) << false;
        QTest::newRow("opciones") << AbrirVentana([](const Revisar& revisar) {
            Mesa m;
            Opciones op(m.documento, m.preferencias, m.impresoras, m.mensajes);
            FrmOpciones d(op);
            revisar(&d);
        }) << false;
        QTest::newRow("registro de numeración") << AbrirVentana([](const Revisar& revisar) {
            QTemporaryDir dir;
            MensajesGuion mensajes;
            RegistroNumeracion r(mensajes);
            // The register is opened in a temporary SQLite file. On failure its error is printed.
            QVERIFY2(r.Abrir(dir.filePath("registro.sqlite"), {}), qPrintable(r.error()));
            FrmRegistro d(r);
            revisar(&d);
        }) << false;
        QTest::newRow("nueva autorización") << AbrirVentana([](const Revisar& revisar) {
            AlAbrirse([revisar](QWidget* w) {
                revisar(w);
                qobject_cast<QDialog*>(w)->reject();
            });
            // PedirAutorizacion runs its dialog modally. The callback looks at it and rejects it,
            // so the call returns.
            PedirAutorizacion(
                {{1, "1 — Ferretería Sur"}}, [](const DatosNuevaAutorizacion&) { return true; },
                nullptr);
        }) << false;
        QTest::newRow("entrega") << AbrirVentana([](const Revisar& revisar) {
            AlAbrirse([revisar](QWidget* w) {
                revisar(w);
                qobject_cast<QDialog*>(w)->reject();
            });
            PedirEntrega(
                {"A"}, "A", [](const DatosEntrega&) { return true; }, nullptr);
        }) << false;
        QTest::newRow("ajuste de impresora") << AbrirVentana([](const Revisar& revisar) {
            Banco b;
            b.impresoras.lista = {"Laser"};
            b.impresoras.defecto = "Laser";
            Programa& p = b.crear();
            AjusteImpresora ajuste(p.preferencias(), p.principal.politica, p.principal.mensajes(),
                                   p.principal.dialogosImpresion(), p.impresora, {});
            FrmSetup d(ajuste);
            revisar(&d);
            // "Continuar" shows the printer's values and "&Aplicar".
            b.mensajes.respuestas = {Respuesta::No};
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* caja = qobject_cast<QMessageBox*>(w))
                        caja->buttons().last()->click();
            });
            d.botonSeguir()->click();
            QCOMPARE(d.botonSeguir()->text(), QStringLiteral("&Aplicar"));
            // The window is looked at again once Continuar has changed it.
            revisar(&d);
        }) << false;
        QTest::newRow("progreso") << AbrirVentana([](const Revisar& revisar) {
            FrmBar d;
            revisar(&d);
        }) << false;
        QTest::newRow("ayuda") << AbrirVentana([](const Revisar& revisar) {
            VisorAyuda d;
            revisar(&d);
        }) << false;
        QTest::newRow("acerca de") << AbrirVentana([](const Revisar& revisar) {
            AcercaDe d("/tmp", {});
            revisar(&d);
        }) << false;
        QTest::newRow("talonarios") << AbrirVentana([](const Revisar& revisar) {
            Mesa m;
            m.conCuadros({{100, 100}});
            ConfiguracionTalonarios c(m.documento, m.mensajes);
            c.Cargar();
            FrmTalonarios d(c);
            revisar(&d);
        }) << false;
        QTest::newRow("reimprimir números") << AbrirVentana([](const Revisar& revisar) {
            Mesa m;
            m.conCuadros({{100, 100}});
            const std::vector<Cuadro> cuadros = m.documento.Cuadros();
            ReimprimirNumeros r(cuadros, PrepararSecuencia({}, cuadros).secuencia, m.mensajes);
            FrmReimprimir d(r);
            revisar(&d);
        }) << false;
        QTest::newRow("hoja de entrega") << AbrirVentana([](const Revisar& revisar) {
            HojaEntregaPresentada hoja;
            FrmHojaEntrega d(hoja);
            revisar(&d);
        }) << false;
        QTest::newRow("nuevo desde plantilla") << AbrirVentana([](const Revisar& revisar) {
            FrmPlantilla d(QList<Plantilla>{{"Recibo", "/x/recibo.zulx"}});
            revisar(&d);
        }) << false;
        QTest::newRow("hojas del PDF") << AbrirVentana([](const Revisar& revisar) {
            AlMostrarse(revisar);
            RangoHojas r;
            // The page-range dialog for exporting to PDF, over 10 sheets.
            DialogosImpresionQt().rangoExportacion(10, r);
        }) << false;
        // Two printer dialogs built in a loop. ver selects the setup dialog over the print dialog.
        for (const auto& [nombre, ver] : {
                 std::pair{"imprimir", false},
                 std::pair{"configurar impresora", true},
             }) {
            const bool configurar = ver;
            QTest::newRow(nombre) << AbrirVentana([configurar](const Revisar& revisar) {
                // As the program runs: Qt's own dialogs in Spanish.
                QTranslator qt;
                // Loads Qt's Spanish translation from Qt's translations folder, and installs it
                // only if it was found.
                if (qt.load(QLocale(QLocale::Spanish), "qtbase", "_",
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                    QCoreApplication::installTranslator(&qt);
                // The printer queue is named by the VELQUIRA_COLA environment variable.
                ImpresoraQt imp(qEnvironmentVariable("VELQUIRA_COLA"));
                // With its options folded, then unfolded.
                AlMostrarse([revisar](QWidget* w) {
                    revisar(w);
                    for (QPushButton* b : w->findChildren<QPushButton*>())
                        if (b->text().endsWith(u">>"))
                            b->click();
                    revisar(w);
                });
                RangoHojas r;
                if (configurar)
                    DialogosImpresionQt().configurar(imp, Orientacion::Vertical, false);
                else
                    DialogosImpresionQt().imprimir(imp, Orientacion::Vertical, 250, r, false);
                // The translator is removed before qt goes out of scope.
                QCoreApplication::removeTranslator(&qt);
            }) << true;
        }
        // A message box for each set of buttons the program uses.
        QTest::newRow("Sí, No, Cancelar") << Caja(Botones::SiNoCancelar) << false;
        QTest::newRow("Sí, No") << Caja(Botones::SiNo) << false;
        QTest::newRow("Aceptar, Cancelar") << Caja(Botones::AceptarCancelar) << false;
        QTest::newRow("Continuar, Cancelar") << Caja(Botones::ContinuarCancelar) << false;
        QTest::newRow("Guardar .zulx, Guardar .zul sin eso, Cancelar")
            << Caja(Botones::GuardarZulxZulCancelar) << false;
        QTest::newRow("Reintentar, Cancelar") << Caja(Botones::ReintentarCancelar) << false;
        QTest::newRow("Anular, Reintentar, Omitir")
            << Caja(Botones::AnularReintentarOmitir) << false;
    }
    void letrasDeAccesoUnicasEnLosDialogos() {
        QFETCH(AbrirVentana, abrir);
        QFETCH(bool, cola);
        // Rows that need the test printer are skipped when VELQUIRA_COLA is empty.
        if (cola && qEnvironmentVariableIsEmpty("VELQUIRA_COLA"))
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        int vistas = 0;
        abrir([&](QWidget* w) {
            ++vistas;
            // Each window must have at least one lettered caption. Its objectName is printed on
            // failure.
            QVERIFY2(!TitulosConLetra(w).isEmpty(), qPrintable(w->objectName()));
            const QStringList repetidas = LetrasRepetidas(w);
            QVERIFY2(repetidas.isEmpty(), qPrintable(repetidas.join(u'\n')));
        });
        // vistas > 0 proves the opener actually called revisar.
        QVERIFY(vistas > 0);
    }

    // The question with three answers reads as it always has.
    void preguntaSiNoCancelar() {
        QStringList textos;
        AlAbrirse([&](QWidget* w) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            for (QAbstractButton* b : caja->buttons())
                textos.append(b->text());
            // The last button is clicked to close the box. The texts are sorted so the check does
            // not depend on the platform's button order.
            caja->buttons().last()->click();
        });
        MensajesQt().mostrar(QStringLiteral("¿Guardar?"), QStringLiteral("Prueba"), Icono::Pregunta,
                             Botones::SiNoCancelar);
        textos.sort();
        QCOMPARE(textos, (QStringList{"&Cancelar", "&No", "&Sí"}));
    }

    // The save question of a ".zul" that would lose something: its three
    // answers, "Guardar .zulx" the default, Escape cancelling.
    void preguntaGuardarZulx() {
        QStringList textos;
        QString porDefecto;
        AlAbrirse([&](QWidget* w) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            for (QAbstractButton* b : caja->buttons())
                textos.append(b->text());
            porDefecto = caja->defaultButton()->text();
            // Escape closes the box with Cancelar.
            QTest::keyClick(caja, Qt::Key_Escape);
        });
        const Respuesta r =
            MensajesQt().mostrar(QStringLiteral("¿Guardar?"), QStringLiteral("Prueba"),
                                 Icono::Exclamacion, Botones::GuardarZulxZulCancelar);
        QCOMPARE(r, Respuesta::Cancelar);
        textos.sort();
        // Each button keeps its letter: C, s and x.
        QCOMPARE(textos, (QStringList{"&Cancelar", "Guardar .zul &sin eso", "Guardar .zul&x"}));
        QCOMPARE(porDefecto, QStringLiteral("Guardar .zul&x"));
    }

    // In the dialogs the operator knows: OK, Cancel, and the page setup's
    // orientation keep their letters.
    void letrasConocidas() {
        Mesa m;
        ConfiguracionPagina conf(m.documento, m.preferencias, m.mensajes);
        FrmPapel d(conf);
        QStringList textos;
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
            textos.append(b->text());
        // The known captions must be present, letters included, among the buttons of the
        // page-setup dialog.
        for (const char* t : {"&Aceptar", "&Cancelar", "&Vertical", "&Horizontal"})
            QVERIFY2(textos.contains(QString::fromUtf8(t)), t);
    }
};

// QTEST_MAIN supplies main: it creates the application object and runs every private slot of
// PruebaVentana.
QTEST_MAIN(PruebaVentana)
#include "test_ventana.moc"
