// FrmSetup's "Medir desde un escaneo...": the scan read from a file or made
// on a scanner, measured off the window's thread, the result said in words
// and stored only once the operator accepts it.
#include "FrmSetup.h"

#include "core/puertos/Escaner.h"
#include "platform/LectorImagenesQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <limits>

namespace {
// Title shared by the progress window, the warnings and the questions of this measurement. The
// file dialog in medirEscaneo uses its own title.
const QString kTitulo = QStringLiteral("Medir desde un escaneo");

// Keys typed while the work runs are for nothing: they must not answer the
// question that follows it. Only the progress window's own (Escape) pass.
class SinTeclas : public QObject {
public:
    // The filter is installed on the application, so it sees every object's events before they are
    // delivered. EnHilo keeps it as a local, so keys are held back exactly while the work runs.
    explicit SinTeclas(const QWidget* propia) : m_propia(propia) { qApp->installEventFilter(this); }
    ~SinTeclas() override {
        // What the window system still holds of them goes the same way.
        QCoreApplication::processEvents();
        // The filter comes off only after processEvents has delivered the queued keys. In the
        // other order, a key typed during the work would reach the question that follows.
        qApp->removeEventFilter(this);
    }
    // Returning true swallows the event. Only key presses, key releases and shortcut overrides are
    // examined; any other event passes. A key for the progress window or one of its children
    // passes, so Escape and the cancel button's shortcut keep working. Anything else is eaten,
    // including keys for objects that are not widgets, where the cast gives null.
    bool eventFilter(QObject* objeto, QEvent* e) override {
        const auto t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return false;
        const auto* w = qobject_cast<const QWidget*>(objeto);
        // For example, Escape on the progress window gives w == m_propia, returns false and is
        // delivered. A key sent to FrmSetup returns true and is dropped.
        return !(w && (w == m_propia || m_propia->isAncestorOf(w)));
    }

private:
    // Not owned. In EnHilo the progress window is declared before the filter, so it is destroyed
    // after it and outlives every call here.
    const QWidget* m_propia;
};

// Runs `trabajo` on a thread of its own while the window stays drawn, behind
// a progress window (with a cancel button when `cancelar` is given) shown
// once the work lasts.
void EnHilo(QWidget* padre, const QString& texto, const std::function<void()>& trabajo,
            std::atomic<bool>* cancelar = nullptr, std::atomic<int>* avance = nullptr) {
    // With a progress counter the bar runs 0–100 and is fed from it. Without one, minimum and
    // maximum are both 0, which Qt draws as a busy indicator.
    QProgressDialog progreso(texto, QString(), 0, avance ? 100 : 0, padre);
    progreso.setWindowTitle(kTitulo);
    progreso.setWindowModality(Qt::WindowModal);
    // Neither closes nor resets the window on reaching the maximum. The window stays until EnHilo
    // returns with the thread ended.
    progreso.setAutoClose(false);
    progreso.setAutoReset(false);
    // Shown by the timer below, not by QProgressDialog's own guess from the
    // values set (a busy indicator's never changes, so it never showed).
    progreso.setMinimumDuration(std::numeric_limits<int>::max());
    if (cancelar)
        progreso.setCancelButton(new QPushButton(QStringLiteral("&Cancelar"), &progreso));
    else
        progreso.setCancelButton(nullptr);
    // Declared after progreso, so it is destroyed first. Its drain of keys runs while the progress
    // window still exists.
    const SinTeclas sinTeclas(&progreso);
    QEventLoop bucle;
    // Callers pass [&] lambdas that write into their own locals. Those locals stay valid because
    // EnHilo returns only after wait. finished comes from the worker thread and reaches the loop
    // queued, so work that ends before exec is reached still stops it.
    QThread* hilo = QThread::create(trabajo);
    QObject::connect(hilo, &QThread::finished, &bucle, &QEventLoop::quit);
    // Cancel only raises the flag. The work notices it through its own polling, and the loop keeps
    // running until the thread actually finishes.
    QObject::connect(&progreso, &QProgressDialog::canceled, &progreso, [cancelar] {
        if (cancelar)
            *cancelar = true;
    });
    // The window appears only after 300 ms of work, so short work never flashes one.
    QTimer mostrar;
    mostrar.setSingleShot(true);
    QObject::connect(&mostrar, &QTimer::timeout, &progreso, &QProgressDialog::show);
    mostrar.start(300);
    // Every 100 ms the shared counter is copied into the bar. Without a counter the timer does
    // nothing.
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, &progreso, [&] {
        if (avance)
            progreso.setValue(int(*avance));
    });
    reloj.start(100);
    hilo->start();
    bucle.exec();
    // wait makes sure the thread has fully returned before its object, which nothing else owns, is
    // deleted.
    hilo->wait();
    delete hilo;
}
} // namespace

void FrmSetup::aviso(const QString& texto) {
    QMessageBox::warning(this, kTitulo, texto);
}

// Without a scanner port the choice is never offered and the file dialog opens at once.
void FrmSetup::medirEscaneo() {
    // Searching for scanners takes seconds: only when the operator asks to
    // scan now, never before the file dialog.
    if (m_escaner) {
        const QStringList formas = {
            QStringLiteral("Un archivo del escáner (PNG, JPEG, TIFF o PDF)"),
            QStringLiteral("Escanear ahora en un escáner...")};
        bool ok = false;
        const QString forma =
            QInputDialog::getItem(this, kTitulo, QStringLiteral("Escaneo de la página de prueba:"),
                                  formas, 0, false, &ok);
        if (!ok)
            return;
        // The choice is recognised by comparing the returned text with the second entry of the
        // list.
        if (forma == formas[1]) {
            escanearAhora();
            return;
        }
    }
    // Scanners save to the pictures folder, where there is one.
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QDir(carpeta).exists())
        carpeta = QDir::homePath();
    const QString ruta = QFileDialog::getOpenFileName(
        this, QStringLiteral("Escaneo de la página de prueba"), carpeta,
        QStringLiteral("Escaneos (*.png *.jpg *.jpeg *.tif *.tiff *.pdf);;Todos los archivos (*)"));
    // An empty path means the dialog was cancelled, and nothing is measured.
    if (!ruta.isEmpty())
        medirArchivo(ruta);
}

// The search has no cancel button. An empty list is reported with the port's error text, or with a
// plain message when the port gave none.
void FrmSetup::escanearAhora() {
    QList<DispositivoEscaner> escaneres;
    QString error;
    EnHilo(this, QStringLiteral("Buscando escáneres..."),
           [&] { escaneres = m_escaner->dispositivos(&error); });
    if (escaneres.isEmpty()) {
        aviso(error.isEmpty() ? QStringLiteral("No se encontró ningún escáner.") : error);
        return;
    }
    QStringList opciones;
    for (const DispositivoEscaner& d : escaneres)
        opciones.append(d.descripcion);
    bool ok = false;
    const QString elegido =
        QInputDialog::getItem(this, kTitulo, QStringLiteral("Escáner:"), opciones, 0, false, &ok);
    if (!ok)
        return;
    // Default 300 dpi, from 150 to 1200 in steps of 50. Cancelling here ends without scanning.
    const int ppp = QInputDialog::getInt(this, kTitulo,
                                         QStringLiteral("Resolución del escaneo (ppp, en gris):"),
                                         300, 150, 1200, 50, &ok);
    // The chosen description is mapped back, by its position in the list, to the device name the
    // port scans with.
    if (ok)
        medirEscaner(escaneres[int(opciones.indexOf(elegido))].nombre, ppp);
}

void FrmSetup::medirArchivo(const QString& ruta) {
    // The program's reader keeps a hostile file in a process of its own;
    // waiting for it, the window shows that it works.
    const LectorImagenesQt propio;
    // The configured reader is used when there is one, otherwise the local one. Both exist until
    // the function returns, so the reference stays valid through EnHilo.
    const LectorImagenes& lector = m_ajuste.Lector() ? *m_ajuste.Lector() : propio;
    QString error;
    QImage imagen;
    EnHilo(this, QStringLiteral("Leyendo el escaneo..."),
           [&] { imagen = lector.leerGris(ruta, kMaxLadoEscaneo, &error); });
    // A null image means the read failed. The reader's error is shown together with how to rescan.
    if (imagen.isNull()) {
        aviso(QStringLiteral("%1\n\nEscanee de nuevo la página de prueba a 300 ppp, en gris, y "
                             "guárdela como PNG, JPEG, TIFF o PDF.")
                  .arg(error));
        return;
    }
    // The resolution is taken from the image itself. When the image carries none, medirImagen asks
    // for it.
    medirImagen(imagen, PppDeImagen(imagen));
}

// Both atomics are shared with EnHilo. The scan's callback stores its progress for the 0–100 bar
// and returns false once Cancelar has been pressed.
void FrmSetup::medirEscaner(const QString& dispositivo, int ppp) {
    std::atomic<bool> cancelar = false;
    std::atomic<int> avance = 0;
    QString error;
    QImage imagen;
    EnHilo(
        this, QStringLiteral("Escaneando la página de prueba a %1 ppp...").arg(ppp),
        [&] {
            imagen = m_escaner->escanear(dispositivo, ppp, &error, [&](int parte) {
                avance = parte;
                return !cancelar;
            });
        },
        &cancelar, &avance);
    // A null image with an empty error ends with no message at all.
    if (imagen.isNull()) {
        if (!error.isEmpty())
            aviso(error);
        return;
    }
    // Here too the resolution comes from the image that was scanned, not from ppp.
    medirImagen(imagen, PppDeImagen(imagen));
}

Medicion FrmSetup::medirEnHilo(const QImage& imagen, const PatronPrueba& patron, double ppp) {
    Medicion m;
    EnHilo(this, QStringLiteral("Midiendo el escaneo..."),
           [&] { m = MedirEscaneo(imagen, patron, ppp, m_ajuste.EscalaDelEscaner()); });
    return m;
}

void FrmSetup::medirImagen(const QImage& imagen, double ppp) {
    const auto patron = m_ajuste.Patron();
    if (!patron) {
        aviso(QStringLiteral("No hay ninguna impresora instalada."));
        return;
    }
    Medicion m = medirEnHilo(imagen, *patron, ppp);
    // A second pass happens only when the first failed for lack of a resolution. The operator
    // gives a value from 50 to 4800, defaulting to 300. Cancelling leaves m_medicion as it was.
    if (!m.medida && m.faltaResolucion) {
        bool ok = false;
        const int dicha = QInputDialog::getInt(
            this, kTitulo,
            QStringLiteral("El archivo no dice con qué resolución se escaneó.\n¿A cuántos puntos "
                           "por pulgada (ppp) se escaneó la página?"),
            300, 50, 4800, 50, &ok);
        if (!ok)
            return;
        m = medirEnHilo(imagen, *patron, dicha);
    }
    // m_medicion keeps the latest measurement, including a failed one, before any answer is given.
    m_medicion = m;
    if (!m.medida) {
        aviso(m.error);
        return;
    }
    proponer(m);
}

void FrmSetup::proponer(const Medicion& m) {
    const QLocale idioma = m_ajuste.Idioma();
    QStringList texto = LineasMedicion(m, idioma);
    // Each added block (the scale notice, then each warning) follows an empty line.
    if (const QString escala = AvisoEscala(m, idioma); !escala.isEmpty())
        texto << QString() << escala;
    for (const QString& a : m.avisos)
        texto << QString() << a;
    // A scale counts when either axis is off 1 by at least 0.0005. For example, escalaX 1.0004
    // with escalaY 1 gives no scale buttons, while 1.0006 shows them.
    const bool conEscala = std::fabs(m.escalaX - 1) >= 0.0005 || std::fabs(m.escalaY - 1) >= 0.0005;
    const EscalaEscaner escaner = m_ajuste.EscalaDelEscaner();
    // The stretching hint appears only while the scanner's stored scale is still 1 on both axes.
    if (conEscala && escaner.x == 1 && escaner.y == 1)
        texto << QString()
              << QStringLiteral("Un escáner que estira la imagen también cambia la escala medida. "
                                "Si esta página la imprimió una impresora de confianza, pulse "
                                "«Es del escáner»: esa escala se tomará como la del escáner.");
    texto << QString()
          << QStringLiteral("¿Guardar esta corrección para %1?").arg(m_ajuste.Destino());
    QMessageBox caja(QMessageBox::Question, kTitulo, texto.join(u'\n'), QMessageBox::NoButton,
                     this);
    caja.setObjectName(QStringLiteral("MedicionEscaneo"));
    QAbstractButton* aceptar =
        caja.addButton(QStringLiteral("&Aceptar la corrección"), QMessageBox::AcceptRole);
    QAbstractButton* escala = nullptr;
    QAbstractButton* delEscaner = nullptr;
    // Without a scale these two buttons stay null, so the checks below can never match them.
    if (conEscala) {
        escala =
            caja.addButton(QStringLiteral("Aceptar también la &escala"), QMessageBox::AcceptRole);
        delEscaner = caja.addButton(QStringLiteral("Es del es&cáner"), QMessageBox::ActionRole);
    }
    QAbstractButton* cancelar =
        caja.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    // Cancel is both the default and the Escape button, so Enter or Escape alone never stores
    // anything.
    caja.setDefaultButton(qobject_cast<QPushButton*>(cancelar));
    caja.setEscapeButton(cancelar);
    caja.exec();
    const QAbstractButton* pulsado = caja.clickedButton();
    std::optional<QString> dicho;
    // "Es del escáner" stores the scale as the scanner's own. The two accept buttons store the
    // correction, and the scale along with it only for the second. An empty optional means nothing
    // was stored and the form is left as it was.
    if (pulsado && pulsado == delEscaner)
        dicho = m_ajuste.AceptarEscalaEscaner(m);
    else if (pulsado && (pulsado == aceptar || pulsado == escala))
        dicho = m_ajuste.AceptarMedicion(m, pulsado == escala);
    if (!dicho)
        return;
    // The fields show the correction now stored.
    parpadear(nullptr);
    mostrarValores();
    m_instrucciones->hide();
    m_valores->show();
    // The follow-up button becomes "Aplicar" and m_etapaAplicar records that stage. The text
    // returned by the store goes into m_guardado.
    m_seguir->setText(QStringLiteral("&Aplicar"));
    m_etapaAplicar = true;
    m_guardado->setText(*dicho);
}
