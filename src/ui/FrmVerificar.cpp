/*
 * Runs the check of a print run against its scans, over a VerificarTirada held by reference. The
 * operator picks the run, builds a list of scan files and at most one scanner batch, and presses
 * Leer. The reading runs on the QThread in m_hilo. Its callback stores m_avance, which a timer
 * copies to the bar, and stops once m_parar is set. When the thread ends, terminar hands the
 * outcome to VerificarTirada and fills the summary and the problems table. Each problem can then
 * receive a decision, and a report can be saved. The file, reason and scanner dialogs are callable
 * members set in the constructor, and the actions go through them. MostrarVerificarTirada builds
 * the readers and runs the window.
 */
#include "FrmVerificar.h"

#include "core/programa/Programa.h"
#include "core/registro/Libro.h"
#include "platform/EscanerSane.h"
#include "platform/InformeImagenesPdf.h"
#include "platform/LectorCodigosZxing.h"
#include "platform/LectorDigitosTesseract.h"
#include "platform/LectorImagenesQt.h"
#include "ui/NuevoBoton.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

namespace {
// A crop is shown at most this large in the list, pixels.
constexpr int kAnchoRecorte = 360;
// In fila, a crop larger on either side is scaled down to fit inside 360×110, keeping its shape.
// Column 0 is this width plus 8.
constexpr int kAltoRecorte = 110;
} // namespace

FrmVerificar::FrmVerificar(VerificarTirada& verificar, QWidget* padre)
    : QDialog(padre), m_v(verificar) {
    setWindowTitle(VerificarTirada::kTitulo);
    // The widgets come first, because the hooks and mostrarEscaneos use them.
    armar();
    // A cancelled dialog returns an empty list, which is still passed to AgregarArchivos.
    elegirEscaneos = [this] {
        // Scanners save to the pictures folder, where there is one.
        QString carpeta = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (!QDir(carpeta).exists())
            carpeta = QDir::homePath();
        return QFileDialog::getOpenFileNames(
            this, QStringLiteral("Escaneos de la tirada"), carpeta,
            QStringLiteral("Escaneos (*.png *.jpg *.jpeg *.tif *.tiff *.pdf);;Todos los "
                           "archivos (*)"));
    };
    // The suggested name always ends in ".pdf". guardarInforme chooses the format from the
    // extension of the path that comes back, not from the filter.
    elegirInforme = [this](const QString& nombre) {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("Guardar informe"), nombre + QStringLiteral(".pdf"),
            QStringLiteral("Documentos PDF (*.pdf);;Valores separados por comas (*.csv)"));
    };
    // A cancelled or blank reason makes decidir drop the annulment.
    pedirMotivo = [this] {
        return QInputDialog::getText(this, QStringLiteral("Anular"),
                                     QStringLiteral("Motivo de la anulación:"));
    };
    elegirEscaner = [this] { return escanerElegido(); };
    mostrarEscaneos();
    actualizarBotones();
}

FrmVerificar::~FrmVerificar() {
    // The thread's work refers to this dialog and to m_v, so it is asked to stop and waited for
    // before anything is destroyed.
    cancelar();
    if (m_hilo) {
        m_hilo->wait();
        delete m_hilo;
    }
}

void FrmVerificar::armar() {
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("&Tirada:"), this));
    m_tirada = new QComboBox(this);
    m_tirada->setObjectName(QStringLiteral("CboTirada"));
    for (const OpcionTirada& t : m_v.tiradas())
        m_tirada->addItem(t.texto);
    m_tirada->setCurrentIndex(m_v.tiradaElegida());
    // The run chosen is passed to VerificarTirada at once.
    connect(m_tirada, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_v.ElegirTirada(i); });
    // The label was added first, at item 0. Its buddy makes Alt+T focus the combo.
    qobject_cast<QLabel*>(arriba->itemAt(0)->widget())->setBuddy(m_tirada);
    arriba->addWidget(m_tirada, 1);
    raiz->addLayout(arriba);

    armarEscaneos(raiz);
    auto* barra = new QHBoxLayout;
    m_progreso = new QProgressBar(this);
    m_progreso->setObjectName(QStringLiteral("PrgLectura"));
    m_progreso->setRange(0, 100);
    m_progreso->setValue(0);
    m_cancelar = NuevoBoton(QStringLiteral("&Cancelar"), "BtnCancelar", this);
    connect(m_cancelar, &QPushButton::clicked, this, &FrmVerificar::cancelar);
    barra->addWidget(m_progreso, 1);
    barra->addWidget(m_cancelar);
    raiz->addLayout(barra);

    m_resumen = new QPlainTextEdit(this);
    m_resumen->setObjectName(QStringLiteral("TxtResumen"));
    m_resumen->setReadOnly(true);
    m_resumen->setMaximumHeight(170);
    raiz->addWidget(m_resumen);

    // Columns: the crop, expected, read, the problem, the decision. Column 3 stretches, and column
    // 0 fits a crop.
    m_problemas = new QTableWidget(0, 5, this);
    m_problemas->setObjectName(QStringLiteral("TblProblemas"));
    m_problemas->setHorizontalHeaderLabels(
        {QStringLiteral("Escaneo"), QStringLiteral("Se esperaba"), QStringLiteral("Se leyó"),
         QStringLiteral("Problema"), QStringLiteral("Decisión")});
    m_problemas->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_problemas->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited; decisions come only from the buttons below.
    m_problemas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_problemas->setWordWrap(true);
    m_problemas->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_problemas->setColumnWidth(0, kAnchoRecorte + 8);
    connect(m_problemas, &QTableWidget::itemSelectionChanged, this,
            &FrmVerificar::actualizarBotones);
    raiz->addWidget(m_problemas, 1);

    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("LblDecisiones"));
    m_aviso->setWordWrap(true);
    raiz->addWidget(m_aviso);

    armarDecisiones(raiz);
    resize(1100, 760);
}

// The scans' list and what adds to it, and "Leer".
void FrmVerificar::armarEscaneos(QVBoxLayout* raiz) {
    auto* medio = new QHBoxLayout;
    m_escaneos = new QListWidget(this);
    m_escaneos->setObjectName(QStringLiteral("LstEscaneos"));
    m_escaneos->setMaximumHeight(110);
    medio->addWidget(m_escaneos, 1);
    auto* botones = new QVBoxLayout;
    auto* agregar = NuevoBoton(QStringLiteral("&Agregar escaneos..."), "BtnAgregar", this);
    auto* quitar = NuevoBoton(QStringLiteral("&Quitar"), "BtnQuitar", this);
    auto* escanear = NuevoBoton(QStringLiteral("&Escanear..."), "BtnEscanear", this);
    m_leer = NuevoBoton(QStringLiteral("&Leer"), "BtnLeer", this);
    connect(agregar, &QPushButton::clicked, this, &FrmVerificar::agregar);
    connect(quitar, &QPushButton::clicked, this, [this] {
        // The scanner's batch is the list's last row.
        const int fila = m_escaneos->currentRow();
        if (fila >= int(m_v.archivos().size()))
            m_v.PedirEscaneo(std::nullopt);
        else
            m_v.QuitarArchivo(fila);
        mostrarEscaneos();
        actualizarBotones();
    });
    connect(escanear, &QPushButton::clicked, this, &FrmVerificar::escanear);
    connect(m_leer, &QPushButton::clicked, this, &FrmVerificar::leer);
    for (QPushButton* b : std::initializer_list<QPushButton*>{agregar, quitar, escanear, m_leer})
        botones->addWidget(b);
    botones->addStretch();
    medio->addLayout(botones);
    raiz->addLayout(medio);
    // The controls that actualizarBotones disables while a reading runs.
    m_eleccion = QList<QWidget*>{m_tirada, m_escaneos, agregar, quitar, escanear, m_leer};
}

// The decisions on the problem chosen, the report and "Cerrar".
void FrmVerificar::armarDecisiones(QVBoxLayout* raiz) {
    auto* abajo = new QHBoxLayout;
    const QList<std::pair<QString, Decision>> decisiones = {
        {QStringLiteral("&Reimprimir"), Decision::Reimprimir},
        {QStringLiteral("A&nular..."), Decision::Anular},
        {QStringLiteral("Lectura &errónea"), Decision::LecturaErronea}};
    // Matched to decisiones by index. Each button captures its Decision by value.
    const QStringList nombres = {"BtnReimprimir", "BtnAnular", "BtnLecturaErronea"};
    for (qsizetype i = 0; i < decisiones.size(); ++i) {
        auto* b = NuevoBoton(decisiones[i].first, nombres[i], this);
        const Decision d = decisiones[i].second;
        connect(b, &QPushButton::clicked, this, [this, d] { decidir(d); });
        abajo->addWidget(b);
        m_decisiones.append(b);
    }
    abajo->addStretch();
    m_guardar = NuevoBoton(QStringLiteral("&Guardar informe..."), "BtnGuardarInforme", this);
    connect(m_guardar, &QPushButton::clicked, this, &FrmVerificar::guardarInforme);
    auto* cerrar = NuevoBoton(QStringLiteral("Ce&rrar"), "BtnCerrar", this);
    // While reading, the reject override defers the close.
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    abajo->addWidget(m_guardar);
    abajo->addWidget(cerrar);
    raiz->addLayout(abajo);
}

void FrmVerificar::mostrarEscaneos() {
    m_escaneos->clear();
    for (const QString& r : m_v.archivos())
        m_escaneos->addItem(QDir::toNativeSeparators(r));
    // The batch, if any, comes after the files, the order the Quitar button relies on.
    if (const auto& e = m_v.escaneo())
        m_escaneos->addItem(QStringLiteral("Escáner %1: %2 página(s) a %3 ppp")
                                .arg(e->descripcion)
                                .arg(e->paginas)
                                .arg(e->ppp));
}

void FrmVerificar::agregar() {
    m_v.AgregarArchivos(elegirEscaneos());
    mostrarEscaneos();
    actualizarBotones();
}

void FrmVerificar::escanear() {
    m_v.PedirEscaneo(elegirEscaner());
    mostrarEscaneos();
    actualizarBotones();
}

// Returns nothing when no scanner is found, in which case the error goes to m_aviso, and also on
// any cancel along the way.
std::optional<EscaneoPedido> FrmVerificar::escanerElegido() {
    QList<DispositivoEscaner> lista;
    QString error;
    // Searching for scanners takes seconds: off the window's thread.
    QEventLoop bucle;
    QThread* hilo = QThread::create([&] { lista = m_v.Escaneres(error); });
    connect(hilo, &QThread::finished, &bucle, &QEventLoop::quit);
    m_resumen->setPlainText(QStringLiteral("Buscando escáneres..."));
    hilo->start();
    // User input is held back, not dropped, while the search runs. The window still redraws.
    bucle.exec(QEventLoop::ExcludeUserInputEvents);
    hilo->wait();
    delete hilo;
    m_resumen->clear();
    if (lista.isEmpty()) {
        m_aviso->setText(error.isEmpty() ? QStringLiteral("No se encontró ningún escáner.")
                                         : error);
        return std::nullopt;
    }
    QStringList nombres;
    for (const DispositivoEscaner& d : lista)
        nombres << d.descripcion;
    bool ok = false;
    const QString elegido = QInputDialog::getItem(
        this, VerificarTirada::kTitulo, QStringLiteral("Escáner:"), nombres, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    EscaneoPedido p;
    // The chosen description is mapped back to the device name by its position in the list.
    p.escaner = lista[nombres.indexOf(elegido)].nombre;
    p.descripcion = elegido;
    p.ppp =
        QInputDialog::getInt(this, VerificarTirada::kTitulo,
                             QStringLiteral("Resolución (ppp, en gris):"), 300, 150, 1200, 50, &ok);
    if (!ok)
        return std::nullopt;
    // From 1 to 10000 pages.
    p.paginas = QInputDialog::getInt(
        this, VerificarTirada::kTitulo,
        QStringLiteral("Páginas que escanear (1: una del cristal; más: del alimentador):"), 1, 1,
        10000, 1, &ok);
    return ok ? std::optional(p) : std::nullopt;
}

void FrmVerificar::leer() {
    // A second Leer while reading does nothing.
    if (m_hilo)
        return;
    // When Preparar refuses, mostrarCuenta shows the current count and summary and no reading
    // starts.
    if (!m_v.Preparar()) {
        mostrarCuenta();
        return;
    }
    // The stop flag and the progress are reset before each run.
    m_parar = false;
    m_avance = 0;
    m_progreso->setValue(0);
    m_resumen->setPlainText(QStringLiteral("Leyendo los escaneos..."));
    m_problemas->setRowCount(0);
    // Shared, so the worker writes it and the finished slot reads it whichever ends last.
    auto leido = std::make_shared<std::atomic<bool>>(false);
    m_hilo = QThread::create([this, leido] {
        *leido = m_v.Leer([this](int parte) {
            m_avance = parte;
            return !m_parar;
        });
    });
    // Owned by the dialog and deleted in the finished slot.
    auto* reloj = new QTimer(this);
    connect(reloj, &QTimer::timeout, this, [this] { m_progreso->setValue(m_avance); });
    reloj->start(100);
    // Runs on the dialog's thread. m_hilo is cleared before terminar, so actualizarBotones,
    // reached through mostrarCuenta, sees no reading.
    connect(m_hilo, &QThread::finished, this, [this, leido, reloj] {
        reloj->deleteLater();
        m_hilo->wait();
        m_hilo->deleteLater();
        m_hilo = nullptr;
        terminar(*leido);
    });
    // m_hilo is already set, so the controls turn off before the thread starts.
    actualizarBotones();
    m_hilo->start();
}

void FrmVerificar::cancelar() {
    // Only raises the flag. The reading stops the next time its callback is polled.
    m_parar = true;
}

void FrmVerificar::terminar(bool leido) {
    m_v.Terminar(leido);
    // A close requested during the reading happens now, with nothing shown.
    if (m_cerrar) {
        QDialog::reject();
        return;
    }
    // The bar shows 100 after a full reading and 0 otherwise.
    m_progreso->setValue(leido ? 100 : 0);
    mostrarCuenta();
}

void FrmVerificar::mostrarCuenta() {
    m_resumen->setPlainText(m_v.resumen().join(u'\n'));
    const auto& problemas = m_v.problemas();
    // One row per problem, each rebuilt by fila.
    m_problemas->setRowCount(int(problemas.size()));
    for (int i = 0; i < int(problemas.size()); ++i)
        fila(i);
    m_problemas->resizeRowsToContents();
    // The reminder about decisions appears only when there are problems and a count exists.
    m_aviso->setText(problemas.empty() || !m_v.hayCuenta() ? QString() : m_v.sinDecisiones());
    actualizarBotones();
}

void FrmVerificar::fila(int i) {
    const ProblemaLectura& p = m_v.problemas()[size_t(i)];
    auto* recorte = new QLabel;
    recorte->setAlignment(Qt::AlignCenter);
    // For example, a 720×110 crop is shown at 360×55. A smaller crop keeps its own size.
    if (!p.recorte.isNull())
        recorte->setPixmap(QPixmap::fromImage(
            p.recorte.width() > kAnchoRecorte || p.recorte.height() > kAltoRecorte
                ? p.recorte.scaled(kAnchoRecorte, kAltoRecorte, Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation)
                : p.recorte));
    else
        recorte->setText(QStringLiteral("(sin imagen)"));
    m_problemas->setCellWidget(i, 0, recorte);
    const QString guion = QStringLiteral("—");
    // A problem with a negative slot shows dashes. An empty expected value shows "nada".
    m_problemas->setItem(i, 1,
                         new QTableWidgetItem(p.slot < 0             ? guion
                                              : p.esperado.isEmpty() ? QStringLiteral("nada")
                                                                     : p.esperado));
    m_problemas->setItem(i, 2, new QTableWidgetItem(p.slot < 0 ? guion : p.leido));
    m_problemas->setItem(i, 3, new QTableWidgetItem(p.texto));
    m_problemas->setItem(i, 4, new QTableWidgetItem(m_v.decidido(i)));
}

void FrmVerificar::actualizarBotones() {
    const bool leyendo = m_hilo != nullptr;
    for (QWidget* w : m_eleccion)
        w->setEnabled(!leyendo);
    m_leer->setEnabled(!leyendo && m_v.hayPaginas());
    m_cancelar->setEnabled(leyendo);
    const int i = m_problemas->currentRow();
    // Selection is checked as well as currentRow, which can stay set with nothing selected.
    const bool decidible =
        !leyendo && m_problemas->selectionModel()->hasSelection() && m_v.decidible(i);
    for (QPushButton* b : m_decisiones)
        b->setEnabled(decidible);
    m_guardar->setEnabled(!leyendo && m_v.hayCuenta());
}

void FrmVerificar::decidir(Decision d) {
    const int i = m_problemas->currentRow();
    // The selected row is checked again, because the buttons can be pressed only when it was
    // decidable.
    if (!m_v.decidible(i))
        return;
    QString motivo;
    if (d == Decision::Anular) {
        motivo = pedirMotivo();
        // A reason of only spaces counts as none.
        if (motivo.trimmed().isEmpty())
            return;
    }
    const bool decidido = m_v.Decidir(i, d, motivo);
    // The decision cell changes only when Decidir reports that the decision was taken.
    if (decidido)
        m_problemas->item(i, 4)->setText(m_v.decidido(i));
    actualizarBotones();
    // The reprint itself follows, its number filled in.
    if (decidido && d == Decision::Reimprimir && reimprimir && m_v.numero(i))
        reimprimir(QString::number(*m_v.numero(i)));
}

void FrmVerificar::guardarInforme() {
    const QString ruta = elegirInforme(m_v.nombreInforme());
    if (ruta.isEmpty())
        return;
    // ".csv" in any case gives CSV. Any other path, including one with no extension, gives PDF.
    if (ruta.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        m_v.GuardarCsv(ruta);
    else
        m_v.GuardarPdf(ruta);
}

// Closed while reading: the reading stops at its next page, and the window
// goes once it has (a page read in its child process may take seconds).
void FrmVerificar::closeEvent(QCloseEvent* e) {
    // The window stays open and m_cerrar makes terminar close it once the thread has ended.
    if (m_hilo) {
        cancelar();
        m_cerrar = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void FrmVerificar::reject() {
    // Escape and Cerrar follow the same deferral as closing the window.
    if (m_hilo) {
        cancelar();
        m_cerrar = true;
        return;
    }
    QDialog::reject();
}

void MostrarVerificarTirada(Programa& programa, const TrabajoAVerificar& trabajo, QWidget* padre) {
    const Servicios& s = programa.principal.servicios();
    // A hostile scan is read in a child process where the program has one.
    const LectorImagenesQt propio;
    const LectorCodigosZxing codigos;
    EscanerSane escaner;
    const InformeImagenesPdf informes;
    LectoresEscaneo lectores{s.lectorImagenes ? s.lectorImagenes : &propio, &codigos,
                             [] { return std::make_unique<LectorDigitosTesseract>(); }, &escaner};
    // USER, or USERNAME when USER is unset; empty if neither is set.
    const QString operador = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    VerificarTirada v(trabajo, lectores, programa.principal.mensajes(), s.carpetaTiradas, operador);
    const QString ajuste = programa.preferencias().registro();
    const QString carpeta = s.carpetaTiradas;
    // Captures copies of the setting and the folder.
    v.abrirLibro = [ajuste, carpeta](QString& error) {
        return Libro::AbrirElegido(ajuste, carpeta, error);
    };
    v.informes = &informes;
    FrmVerificar ventana(v, padre);
    // A reprint decided in the window is passed by number to the program's output.
    ventana.reimprimir = [&programa](const QString& numero) {
        programa.salida.ReimprimirPorNumeros(numero);
    };
    ventana.exec();
}
