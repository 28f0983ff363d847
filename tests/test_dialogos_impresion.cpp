// The print dialogs as the operator meets them: what they say, what their
// buttons read, a sheet range past the run refused with a message instead of
// being cut while it is typed, and the print preview.
#include "core/fallas/Fallas.h"
#include "core/impresion/Tirada.h"
#include "fakes/Guiones.h"
#include "fakes/Modal.h"
#include "fakes/Trabajos.h"
#include "platform/DialogosImpresionQt.h"
#include "platform/ImpresoraQt.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

namespace {
// Searches every QDialogButtonBox under w and returns the first button whose role matches; it
// returns nullptr when no box has such a button, and also when that button is not a QPushButton.
QPushButton* BotonDeRol(QWidget* w, QDialogButtonBox::ButtonRole rol) {
    for (QDialogButtonBox* caja : w->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : caja->buttons())
            if (caja->buttonRole(b) == rol)
                return qobject_cast<QPushButton*>(b);
    return nullptr;
}
} // namespace

class PruebaDialogosImpresion : public QObject {
    Q_OBJECT
private slots:
    // The run has 250 sheets and 260 is typed as the last one. The first accept must raise a
    // message box and leave the dialog open. After that box closes, the last sheet is set to 250
    // and accepted again, so the call returns true with 1 to 250.
    void rangoPdfPasadoElFinalSeRechaza() {
        DialogosImpresionQt dialogos;
        QString aviso;
        bool seguiaAbierto = false;
        AlAbrirse([&](QWidget* d) {
            auto* hasta = d->findChild<QSpinBox*>("TxtHasta");
            QVERIFY(hasta);
            // Clearing first makes the typed keys replace the spin box's current text instead of
            // adding to it.
            hasta->clear();
            QTest::keyClicks(hasta, "260");
            // The spin box must not clamp to the run's length, so the refusal has to come from
            // accepting, which is what raises the message below.
            QCOMPARE(hasta->value(), 260); // taken as typed, not cut to "26"
            // This second handler is for the message box that the accept click at the end of this
            // handler opens; d is passed along with it.
            AlAbrirse(
                [&, d](QWidget* caja) {
                    // When the box is not a QMessageBox, aviso stays empty and the comparison
                    // after the call fails, instead of dereferencing a null pointer.
                    aviso = qobject_cast<QMessageBox*>(caja)
                                ? qobject_cast<QMessageBox*>(caja)->text()
                                : QString();
                    qobject_cast<QDialog*>(caja)->accept();
                    // The check is deferred so the message box has closed and control has gone
                    // back to the dialog. Using d as the context drops the callback if d is
                    // destroyed first.
                    QTimer::singleShot(50, d, [&, d, hasta] {
                        seguiaAbierto = d->isVisible();
                        hasta->setValue(250);
                        BotonDeRol(d, QDialogButtonBox::AcceptRole)->click();
                    });
                },
                d);
            // This first accept, with 260 still typed, is the one that must be refused.
            BotonDeRol(d, QDialogButtonBox::AcceptRole)->click();
        });
        RangoHojas r;
        // Returns true only because the deferred second accept, with 250, went through.
        QVERIFY(dialogos.rangoExportacion(250, r));
        QCOMPARE(aviso, QStringLiteral("La tirada tiene 250 hojas: la hoja 260 no existe."));
        QVERIFY(seguiaAbierto);
        // The first sheet was never touched, so it keeps the dialog's starting value of 1.
        QCOMPARE(r.desde, 1);
        QCOMPARE(r.hasta, 250);
    }

    // A preview is as long as one preview shows, and no longer.
    void rangoVistaMasLargoSeRechaza() {
        // Sheets 1001 to 1600 are 600, more than the 500 a preview holds. The message must name
        // 1500 as the last reachable sheet (1001 + 500 − 1), and the accepted range is 1001 to
        // 1500 once that value is set.
        DialogosImpresionQt dialogos;
        QString encabezado, aviso;
        AlAbrirse([&](QWidget* d) {
            encabezado = d->findChild<QLabel*>("LblHojasTirada")->text();
            auto* desde = d->findChild<QSpinBox*>("TxtDesde");
            auto* hasta = d->findChild<QSpinBox*>("TxtHasta");
            desde->setValue(1001);
            hasta->setValue(1600);
            AlAbrirse(
                [&, d, hasta](QWidget* caja) {
                    aviso = qobject_cast<QMessageBox*>(caja)->text();
                    qobject_cast<QDialog*>(caja)->accept();
                    // A zero delay still waits for the event loop, which runs only after the
                    // message box has been accepted and closed.
                    QTimer::singleShot(0, d, [d, hasta] {
                        hasta->setValue(1500);
                        BotonDeRol(d, QDialogButtonBox::AcceptRole)->click();
                    });
                },
                d);
            BotonDeRol(d, QDialogButtonBox::AcceptRole)->click();
        });
        // r starts as a full preview-sized range; the call overwrites both ends with what the
        // operator accepted.
        RangoHojas r{1, kHojasVistaPreliminar};
        QVERIFY(dialogos.rangoVistaPreliminar(5000, r));
        QCOMPARE(encabezado, QStringLiteral("La tirada tiene 5000 hojas. La vista preliminar "
                                            "muestra hasta 500 a la vez."));
        QCOMPARE(aviso, QStringLiteral("La vista preliminar muestra hasta 500 hojas a la vez: "
                                       "desde la hoja 1001 puede verse hasta la 1500."));
        QCOMPARE(r.desde, 1001);
        QCOMPARE(r.hasta, 1500);
    }

    // The preview shows each sheet of the range as a page, drawn by the
    // run's own loop on the printer object; it speaks of the run's sheets,
    // offers no way to print or to change the paper, and delivers nothing.
    void vistaPreliminarMuestraLasHojas() {
        // Skipped unless a test print queue is named in this variable; the same check guards every
        // test here that builds an ImpresoraQt.
        const QString cola = qEnvironmentVariable("VELQUIRA_COLA");
        if (cola.isEmpty())
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        const std::vector<Cuadro> cuadros = UnaSerie(10);
        MensajesGuion mensajes;
        PoliticaFallas politica(mensajes, {});
        Tirada t;
        // The run's own range matches the range handed to the preview below, so the loop draws
        // exactly sheets 4 to 6.
        t.rango = {4, 6};
        ImpresoraQt imp(cola);
        DialogosImpresionQt dialogos;
        int paginas = -1;
        QString titulo, hoja, siguiente;
        QStringList herramientas;
        AlAbrirse([&](QWidget* d) {
            titulo = d->windowTitle();
            // Three pages means one page per sheet from 4 to 6.
            paginas = d->findChild<QPrintPreviewWidget*>()->pageCount();
            auto* etiqueta = d->findChild<QLabel*>("LblHojaVista");
            hoja = etiqueta->text();
            // Collects the text of each visible, labelled action, which is what the operator sees
            // as the preview's tools.
            for (QAction* a : d->findChildren<QAction*>())
                if (a->isVisible() && !a->text().isEmpty())
                    herramientas.append(a->text());
            // Triggering "Hoja siguiente" must move the sheet label from 4 to 5.
            for (QAction* a : d->findChildren<QAction*>())
                if (a->text() == u"Hoja siguiente")
                    a->trigger();
            siguiente = etiqueta->text();
            // Rejecting closes the preview; nothing is sent either way.
            qobject_cast<QDialog*>(d)->reject();
        });
        Impresora* dibujadaEn = nullptr;
        // The drawing callback receives the printer to draw on. dibujadaEn records which one, so
        // the test can check it is imp itself and not a separate object.
        dialogos.vistaPreliminar(imp, {4, 6}, 10, [&](Impresora& vista) {
            dibujadaEn = &vista;
            QCOMPARE(ImprimirHojas(cuadros, vista, t, nullptr, politica), FinTirada::Terminada);
        });
        QCOMPARE(dibujadaEn, &imp);
        QCOMPARE(paginas, 3);
        QCOMPARE(titulo, QStringLiteral("Vista preliminar — %1 — hojas 4 a 6 de 10").arg(cola));
        QCOMPARE(hoja, QStringLiteral("Hoja Nº 4 de 10"));
        QCOMPARE(siguiente, QStringLiteral("Hoja Nº 5 de 10"));
        // Qt's own preview tools, matched by their English text, must not be offered.
        for (const char* qt : {"Print", "Page setup", "Portrait", "Landscape"})
            QVERIFY2(!herramientas.contains(QString::fromLatin1(qt)), qt);
        QVERIFY2(herramientas.contains(QStringLiteral("Hoja siguiente")),
                 qPrintable(herramientas.join(", ")));
        // Afterwards nothing was shown to the operator, trabajoCups() is still 0, and the printer
        // is neither in preview nor holding an open document.
        QVERIFY(mensajes.mostrados.isEmpty());
        QCOMPARE(imp.trabajoCups(), 0);
        QVERIFY(!imp.enVista());
        QVERIFY(!imp.documentoAbierto());
    }

    // Each row pairs the test-print flag with the title and header line the dialog must show.
    void dialogosDeImpresionDicenLoQueHacen_data() {
        QTest::addColumn<bool>("prueba");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("encabezado");
        QTest::newRow("tirada") << false << "Imprimir"
                                << "La tirada tiene 250 hojas.";
        QTest::newRow("prueba") << true << "Impresión de prueba"
                                << "Se imprime la primera hoja de la tirada.";
    }
    void dialogosDeImpresionDicenLoQueHacen() {
        QFETCH(bool, prueba);
        QFETCH(QString, titulo);
        QFETCH(QString, encabezado);
        const QString cola = qEnvironmentVariable("VELQUIRA_COLA");
        if (cola.isEmpty())
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        ImpresoraQt imp(cola);
        DialogosImpresionQt dialogos;
        QString visto, dice;
        AlAbrirse([&](QWidget* d) {
            visto = d->windowTitle();
            // When the header label is missing, dice stays empty and the comparison fails.
            if (auto* l = d->findChild<QLabel*>("LblHojasTirada"))
                dice = l->text();
            qobject_cast<QDialog*>(d)->reject();
        });
        RangoHojas r;
        // Rejecting the dialog makes imprimir return false.
        QVERIFY(!dialogos.imprimir(imp, Orientacion::Vertical, 250, r, prueba));
        QCOMPARE(visto, titulo);
        QCOMPARE(dice, encabezado);
    }

    // A resume's sheets and the reverse order are in sight as the dialog
    // opens, and the first line follows the order's box.
    void rangoYOrdenALaVista() {
        // r's last sheet is 0, and the expected header reads "101 a 300", so 0 shows as the run's
        // last sheet. The reverse-order box starts checked from inverso. Unchecking it must drop
        // "(en orden inverso)" from the first line at once.
        const QString cola = qEnvironmentVariable("VELQUIRA_COLA");
        if (cola.isEmpty())
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        ImpresoraQt imp(cola);
        DialogosImpresionQt dialogos;
        QString antes, despues;
        bool visible = false, lista = false;
        AlAbrirse([&](QWidget* d) {
            auto* l = d->findChild<QLabel*>("LblHojasTirada");
            auto* orden = d->findChild<QCheckBox*>("ChkOrdenInverso");
            antes = l->text();
            visible = orden && orden->isVisible();
            if (orden)
                orden->setChecked(false);
            despues = l->text();
            // A list of sheets is not offered: it would be refused.
            for (QAbstractButton* b : d->findChildren<QAbstractButton*>("pagesRadioButton"))
                lista = lista || !b->isHidden();
            qobject_cast<QDialog*>(d)->reject();
        });
        RangoHojas r{101, 0};
        bool inverso = true;
        // inverso is passed by address, which is what puts the reverse-order check box in the
        // dialog.
        QVERIFY(!dialogos.imprimir(imp, Orientacion::Vertical, 300, r, false, &inverso));
        QCOMPARE(antes, "La tirada tiene 300 hojas (en orden inverso).\nSe imprimirán las hojas "
                        "101 a 300 de 300.");
        QVERIFY(visible);
        QVERIFY(!lista);
        QCOMPARE(despues, "La tirada tiene 300 hojas.\nSe imprimirán las hojas 101 a 300 de 300.");
    }

    // With false as the last argument, the accept button must read "&Aceptar"; the & marks its
    // keyboard mnemonic.
    void seleccionarImpresoraAceptaSinImprimir() {
        const QString cola = qEnvironmentVariable("VELQUIRA_COLA");
        if (cola.isEmpty())
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        ImpresoraQt imp(cola);
        DialogosImpresionQt dialogos;
        QString texto;
        AlAbrirse([&](QWidget* d) {
            if (QPushButton* ok = BotonDeRol(d, QDialogButtonBox::AcceptRole))
                texto = ok->text();
            qobject_cast<QDialog*>(d)->reject();
        });
        QVERIFY(!dialogos.configurar(imp, Orientacion::Vertical, false));
        QCOMPARE(texto, QStringLiteral("&Aceptar"));
    }

    // With no printer stored, the chooser opens with no queue chosen: Enter
    // accepts nothing until the operator picks one, and then what was picked.
    void sinImpresoraGuardadaNoSeEligeNinguna() {
        // The dialog must open with no queue selected and both OK and Propiedades disabled. Return
        // must then leave it open. Picking the test queue enables both, and OK makes configurar
        // return true with that queue set on the printer.
        const QString cola = qEnvironmentVariable("VELQUIRA_COLA");
        if (cola.isEmpty())
            QSKIP("sin impresora de prueba (./test.sh la crea)");
        ImpresoraQt imp(cola);
        DialogosImpresionQt dialogos;
        // −2 is not a valid combo index and differs from −1, so it shows whether the deferred
        // check ran at all.
        int indice = -2;
        bool habilitadoAlAbrir = true, seguiaAbierto = false, habilitadoAlElegir = false;
        bool propiedadesAlAbrir = true, propiedadesAlElegir = false;
        QString elegida;
        AlAbrirse([&](QWidget* d) {
            auto* lista = d->findChild<QComboBox*>("printers");
            QPushButton* ok = BotonDeRol(d, QDialogButtonBox::AcceptRole);
            // Without the combo or OK button, the handler rejects at once so the test fails on its
            // comparisons instead of waiting.
            if (!lista || !ok) {
                qobject_cast<QDialog*>(d)->reject();
                return;
            }
            // The 100 ms delay lets the dialog finish setting itself up before its state is read.
            QTimer::singleShot(100, d, [&, d, lista, ok] {
                indice = lista->currentIndex();
                habilitadoAlAbrir = ok->isEnabled();
                auto* propiedades = d->findChild<QPushButton*>("properties");
                propiedadesAlAbrir = propiedades && propiedades->isEnabled();
                QTest::keyClick(d, Qt::Key_Return);
                seguiaAbierto = d->isVisible();
                // The queue is found by its visible name in the list.
                lista->setCurrentIndex(lista->findText(cola));
                elegida = lista->currentText();
                habilitadoAlElegir = ok->isEnabled();
                propiedadesAlElegir = propiedades && propiedades->isEnabled();
                // Accepting with the chosen queue is what makes configurar return true.
                ok->click();
            });
        });
        QVERIFY(dialogos.configurar(imp, Orientacion::Vertical, true));
        QCOMPARE(indice, -1);
        QVERIFY(!habilitadoAlAbrir);
        QVERIFY(seguiaAbierto);
        QVERIFY(habilitadoAlElegir);
        // Propiedades would show some queue's settings before one is chosen.
        QVERIFY(!propiedadesAlAbrir);
        QVERIFY(propiedadesAlElegir);
        QCOMPARE(elegida, cola);
        QCOMPARE(imp.nombreDispositivo(), cola);
    }
};

// QTEST_MAIN builds a QApplication, which the widget dialogs need.
QTEST_MAIN(PruebaDialogosImpresion)
#include "test_dialogos_impresion.moc"
