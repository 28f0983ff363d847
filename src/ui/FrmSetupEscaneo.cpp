// FrmSetup's "Medir desde un escaneo...": the scan read from a file or made
// on a scanner, measured off the window's thread, the result said in words
// and stored only once the operator accepts it.
#include "FrmSetup.h"

#include "core/puertos/Escaner.h"
#include "platform/LectorImagenesQt.h"

#include <QAbstractButton>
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

namespace {
const QString kTitulo = QStringLiteral("Medir desde un escaneo");

// Runs `trabajo` on a thread of its own while the window stays drawn, behind
// a progress window (with a cancel button when `cancelar` is given).
void EnHilo(QWidget* padre, const QString& texto, const std::function<void()>& trabajo,
            std::atomic<bool>* cancelar = nullptr, std::atomic<int>* avance = nullptr) {
    QProgressDialog progreso(texto, QString(), 0, avance ? 100 : 0, padre);
    progreso.setWindowTitle(kTitulo);
    progreso.setWindowModality(Qt::WindowModal);
    progreso.setMinimumDuration(300);
    if (cancelar)
        progreso.setCancelButton(new QPushButton(QStringLiteral("&Cancelar"), &progreso));
    else
        progreso.setCancelButton(nullptr);
    QEventLoop bucle;
    QThread* hilo = QThread::create(trabajo);
    QObject::connect(hilo, &QThread::finished, &bucle, &QEventLoop::quit);
    QObject::connect(&progreso, &QProgressDialog::canceled, &progreso, [cancelar] {
        if (cancelar)
            *cancelar = true;
    });
    QTimer reloj;
    // A progress window shows once a value is set and the work lasts.
    QObject::connect(&reloj, &QTimer::timeout, &progreso,
                     [&] { progreso.setValue(avance ? int(*avance) : 0); });
    reloj.start(100);
    hilo->start();
    bucle.exec();
    hilo->wait();
    delete hilo;
}
} // namespace

void FrmSetup::aviso(const QString& texto) {
    QMessageBox::warning(this, kTitulo, texto);
}

void FrmSetup::medirEscaneo() {
    QList<DispositivoEscaner> escaneres;
    if (m_escaner) {
        QString error;
        EnHilo(this, QStringLiteral("Buscando escáneres..."),
               [&] { escaneres = m_escaner->dispositivos(&error); });
    }
    if (!escaneres.isEmpty()) {
        QStringList opciones = {QStringLiteral("Un archivo del escáner (PNG, JPEG, TIFF o PDF)")};
        for (const DispositivoEscaner& d : escaneres)
            opciones.append(QStringLiteral("Escanear ahora en %1").arg(d.descripcion));
        bool ok = false;
        const QString elegida =
            QInputDialog::getItem(this, kTitulo, QStringLiteral("Escaneo de la página de prueba:"),
                                  opciones, 0, false, &ok);
        if (!ok)
            return;
        const int i = int(opciones.indexOf(elegida)) - 1;
        if (i >= 0) {
            const int ppp = QInputDialog::getInt(
                this, kTitulo, QStringLiteral("Resolución del escaneo (ppp, en gris):"), 300, 150,
                1200, 50, &ok);
            if (ok)
                medirEscaner(escaneres[i].nombre, ppp);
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
    if (!ruta.isEmpty())
        medirArchivo(ruta);
}

void FrmSetup::medirArchivo(const QString& ruta) {
    // The program's reader keeps a hostile file in a process of its own.
    const LectorImagenesQt propio;
    const LectorImagenes& lector = m_ajuste.Lector() ? *m_ajuste.Lector() : propio;
    QString error;
    QImage imagen;
    if (m_ajuste.Lector())
        imagen = lector.leer(ruta, kMaxLadoEscaneo, &error);
    else
        EnHilo(this, QStringLiteral("Leyendo el escaneo..."),
               [&] { imagen = lector.leer(ruta, kMaxLadoEscaneo, &error); });
    if (imagen.isNull()) {
        aviso(QStringLiteral("%1\n\nEscanee de nuevo la página de prueba a 300 ppp, en gris, y "
                             "guárdela como PNG, JPEG, TIFF o PDF.")
                  .arg(error));
        return;
    }
    medirImagen(imagen, PppDeImagen(imagen));
}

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
    if (imagen.isNull()) {
        if (!error.isEmpty())
            aviso(error);
        return;
    }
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
    if (const QString escala = AvisoEscala(m, idioma); !escala.isEmpty())
        texto << QString() << escala;
    for (const QString& a : m.avisos)
        texto << QString() << a;
    const bool conEscala = std::fabs(m.escalaX - 1) >= 0.0005 || std::fabs(m.escalaY - 1) >= 0.0005;
    const EscalaEscaner escaner = m_ajuste.EscalaDelEscaner();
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
    if (conEscala) {
        escala =
            caja.addButton(QStringLiteral("Aceptar también la &escala"), QMessageBox::AcceptRole);
        delEscaner = caja.addButton(QStringLiteral("Es del es&cáner"), QMessageBox::ActionRole);
    }
    QAbstractButton* cancelar =
        caja.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    caja.setDefaultButton(qobject_cast<QPushButton*>(cancelar));
    caja.setEscapeButton(cancelar);
    caja.exec();
    const QAbstractButton* pulsado = caja.clickedButton();
    std::optional<QString> dicho;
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
    m_seguir->setText(QStringLiteral("&Aplicar"));
    m_etapaAplicar = true;
    m_guardado->setText(*dicho);
}
