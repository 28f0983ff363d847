/*
 * A dialog over a numbering ledger (RegistroNumeracion): six read-only tables, a reconciliation
 * page for one series, and buttons that open entry dialogs or export. actualizar re-reads
 * everything from the ledger — tables, series list, seal state, then the reconciliation. It runs
 * at construction and after any entry dialog reports that something was recorded. The
 * reconciliation is redrawn whenever the series, the period box or a date changes, and the period
 * is handed to the ledger before each reconciliation. MostrarRegistroNumeracion builds the ledger
 * on the stack, wires PDF writing and linking to the open document, and runs the dialog modally.
 */
#include "FrmRegistro.h"

#include "core/programa/InformePdf.h"
#include "core/programa/Programa.h"
#include "ui/FrmRegistroDatos.h"
#include "ui/NuevoBoton.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

namespace {
// Rows are selected whole, cells cannot be edited, and long texts are elided in the middle.
QTableWidget* NuevaTabla(QWidget* padre) {
    auto* t = new QTableWidget(padre);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->setWordWrap(false);
    t->setTextElideMode(Qt::ElideMiddle);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}
} // namespace

FrmRegistro::FrmRegistro(RegistroNumeracion& registro, QWidget* padre)
    : QDialog(padre), m_r(registro) {
    setObjectName(QStringLiteral("FrmRegistro"));
    setWindowTitle(RegistroNumeracion::kTitulo);
    // Offered in the user's documents, not wherever the program was started.
    elegirArchivo = [this](const QString& titulo, const QString& nombre, const QString& filtro) {
        const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileDialog::getSaveFileName(this, titulo, QDir(carpeta).filePath(nombre), filtro);
    };
    m_ubicacion = new QLabel(this);
    m_ubicacion->setObjectName(QStringLiteral("LblUbicacion"));
    m_ubicacion->setWordWrap(true);
    m_ubicacion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pestanas = new QTabWidget(this);
    // This order must match Pestana, because tabla() indexes m_tablas by the enum's value.
    const QStringList titulos{"C&lientes", "A&utorizaciones", "Ser&ies",
                              "Tira&das",  "Even&tos",        "Entre&gas"};
    for (const QString& titulo : titulos) {
        m_tablas.append(NuevaTabla(m_pestanas));
        m_pestanas->addTab(m_tablas.last(), titulo);
    }
    // The reconciliation page comes after the six tables and is not part of m_tablas.
    m_pestanas->addTab(pestanaConciliacion(), QStringLiteral("C&onciliación"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_ubicacion);
    l->addWidget(m_pestanas, 1);
    l->addLayout(botones());
    resize(1100, 560);
    actualizar();
}

QWidget* FrmRegistro::pestanaConciliacion() {
    auto* pagina = new QWidget(m_pestanas);
    m_serie = new QComboBox(pagina);
    m_serie->setObjectName(QStringLiteral("CboSerie"));
    m_serie->setMinimumContentsLength(28);
    auto* rotulo = new QLabel(QStringLiteral("&Serie:"), pagina);
    rotulo->setBuddy(m_serie);
    auto* csv =
        NuevoBoton(QStringLiteral("Exportar CS&V..."), QStringLiteral("BtnExportarCsv"), pagina);
    auto* pdf =
        NuevoBoton(QStringLiteral("Exportar &PDF..."), QStringLiteral("BtnExportarPdf"), pagina);
    // Hidden and without text until permitirLigar; mostrarConciliacion sets its text.
    m_ligar = NuevoBoton(QString(), QStringLiteral("BtnLigarTrabajo"), pagina);
    m_ligar->hide();
    // Everything in m_acciones is enabled only while the ledger is open.
    m_acciones << csv << pdf << m_ligar;
    connect(m_ligar, &QPushButton::clicked, this, &FrmRegistro::ligar);
    connect(csv, &QPushButton::clicked, this, [this] { exportar(false); });
    connect(pdf, &QPushButton::clicked, this, [this] { exportar(true); });
    connect(m_serie, &QComboBox::currentTextChanged, this, [this] { mostrarConciliacion(); });
    m_texto = new QPlainTextEdit(pagina);
    m_texto->setObjectName(QStringLiteral("TxtConciliacion"));
    m_texto->setReadOnly(true);
    m_texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-pitch font keeps the reconciliation's columns aligned.
    m_texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_aviso = new QLabel(pagina);
    m_aviso->setObjectName(QStringLiteral("LblAviso"));
    m_aviso->setWordWrap(true);
    m_aviso->setStyleSheet(QStringLiteral("color: #a0281e; font-weight: bold"));
    m_sello = new QLabel(pagina);
    m_sello->setObjectName(QStringLiteral("LblSello"));
    m_sello->setWordWrap(true);
    m_sello->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(rotulo);
    arriba->addWidget(m_serie);
    arriba->addWidget(m_ligar);
    arriba->addSpacing(12);
    arriba->addLayout(filaPeriodo(pagina));
    arriba->addStretch();
    arriba->addWidget(csv);
    arriba->addWidget(pdf);
    auto* l = new QVBoxLayout(pagina);
    l->addLayout(arriba);
    l->addWidget(m_texto, 1);
    l->addWidget(m_aviso);
    l->addWidget(m_sello);
    return pagina;
}

// "Movimientos del ... al ...": a period adds what happened in those days
// (the first of the month to today unless changed).
QLayout* FrmRegistro::filaPeriodo(QWidget* pagina) {
    m_periodo = new QCheckBox(QStringLiteral("&Movimientos del"), pagina);
    m_periodo->setObjectName(QStringLiteral("ChkPeriodo"));
    const QDate hoy = QDate::currentDate();
    // The default period runs from the first of the current month to today.
    m_desde = new QDateEdit(QDate(hoy.year(), hoy.month(), 1), pagina);
    m_desde->setObjectName(QStringLiteral("FechaDesde"));
    m_hasta = new QDateEdit(hoy, pagina);
    m_hasta->setObjectName(QStringLiteral("FechaHasta"));
    for (QDateEdit* d : {m_desde, m_hasta}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Disabled until the period box is ticked.
        d->setEnabled(false);
        connect(d, &QDateEdit::dateChanged, this, [this] { mostrarConciliacion(); });
    }
    connect(m_periodo, &QCheckBox::toggled, this, [this](bool si) {
        m_desde->setEnabled(si);
        m_hasta->setEnabled(si);
        mostrarConciliacion();
    });
    auto* al = new QLabel(QStringLiteral("al"), pagina);
    auto* fila = new QHBoxLayout;
    fila->addWidget(m_periodo);
    fila->addWidget(m_desde);
    fila->addWidget(al);
    fila->addWidget(m_hasta);
    return fila;
}

QLayout* FrmRegistro::botones() {
    // Each entry's member function is connected to a new button, and the button joins m_acciones.
    const struct {
        const char* texto;
        const char* nombre;
        void (FrmRegistro::*accion)();
    } lista[] = {
        {"Nuevo &cliente...", "BtnNuevoCliente", &FrmRegistro::nuevoCliente},
        {"Nueva &autorización...", "BtnNuevaAutorizacion", &FrmRegistro::nuevaAutorizacion},
        {"A&nular números...", "BtnAnular", &FrmRegistro::anular},
        {"&Entrega...", "BtnEntrega", &FrmRegistro::entrega}};
    auto* l = new QHBoxLayout;
    for (const auto& b : lista) {
        // UTF-8 because the labels carry accented letters.
        auto* boton = NuevoBoton(QString::fromUtf8(b.texto), QString::fromLatin1(b.nombre), this);
        connect(boton, &QPushButton::clicked, this, b.accion);
        m_acciones << boton;
        l->addWidget(boton);
    }
    l->addStretch();
    auto* cerrar = NuevoBoton(QStringLiteral("Ce&rrar"), QStringLiteral("BtnCerrar"), this);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    l->addWidget(cerrar);
    return l;
}

QTableWidget* FrmRegistro::tabla(Pestana p) const {
    // value() gives nullptr for an index outside the list.
    return m_tablas.value(static_cast<int>(p));
}

void FrmRegistro::llenar(QTableWidget* t, const TablaRegistro& datos) {
    // clear() drops both items and header labels before the new shape is set.
    t->clear();
    t->setColumnCount(static_cast<int>(datos.encabezados.size()));
    t->setHorizontalHeaderLabels(datos.encabezados);
    t->setRowCount(static_cast<int>(datos.filas.size()));
    // Each row is walked by its own length, so a short row leaves its last cells empty.
    for (int fila = 0; fila < datos.filas.size(); ++fila)
        for (int c = 0; c < datos.filas[fila].size(); ++c) {
            auto* celda = new QTableWidgetItem(datos.filas[fila][c]);
            celda->setToolTip(datos.filas[fila][c]);
            t->setItem(fila, c, celda);
        }
    t->resizeColumnsToContents();
    // A long text (a seal, a path) gives way; the whole is in the tooltip.
    for (int c = 0; c + 1 < t->columnCount(); ++c)
        t->setColumnWidth(c, std::min(t->columnWidth(c), 260));
}

void FrmRegistro::actualizar() {
    const bool abierto = m_r.abierto();
    // What opening it noted for runs of this workstation is said with it.
    const QStringList alDia = m_r.alDia();
    m_ubicacion->setText(
        abierto
            ? QStringLiteral("Registro: %1").arg(m_r.ubicacion()) +
                  (alDia.isEmpty() ? QString() : u'\n' + alDia.join(u'\n'))
            : QStringLiteral("No se pudo abrir el registro de numeración: %1").arg(m_r.error()));
    // Red when the ledger could not be opened.
    m_ubicacion->setStyleSheet(abierto ? QString() : QStringLiteral("color: #a0281e"));
    m_pestanas->setEnabled(abierto);
    for (QPushButton* b : m_acciones)
        b->setEnabled(abierto);
    llenar(tabla(Pestana::Clientes), m_r.Clientes());
    llenar(tabla(Pestana::Autorizaciones), m_r.Autorizaciones());
    llenar(tabla(Pestana::Series), m_r.Series());
    llenar(tabla(Pestana::Tiradas), m_r.Tiradas());
    llenar(tabla(Pestana::Eventos), m_r.Eventos());
    llenar(tabla(Pestana::Entregas), m_r.Entregas());
    // The chosen series is kept across the refill. Signals are blocked so the intermediate clear
    // does not redraw; if the key is gone, the first key stays current.
    const QString elegida = m_serie->currentText();
    {
        const QSignalBlocker quieto(m_serie);
        m_serie->clear();
        m_serie->addItems(m_r.ClavesSeries());
        m_serie->setCurrentText(elegida);
    }
    // The chain is the whole ledger's, checked once per reading, not per series.
    const EstadoSello sello = m_r.Sello();
    m_sello->setText(sello.texto);
    m_sello->setStyleSheet(sello.integra ? QString() : QStringLiteral("color: #a0281e"));
    // Called once here because the combo's signal was blocked.
    mostrarConciliacion();
}

void FrmRegistro::mostrarConciliacion() {
    // The period is stored in the ledger, and Conciliar reads it; unticked, it is cleared.
    m_r.fijarPeriodo(m_periodo->isChecked()
                         ? std::optional(std::pair(m_desde->date(), m_hasta->date()))
                         : std::nullopt);
    QString error;
    // With no series, nothing is reconciled and the text is cleared; if Conciliar fails, its error
    // text is shown instead.
    const auto c = m_serie->currentText().isEmpty() ? std::nullopt
                                                    : m_r.Conciliar(m_serie->currentText(), error);
    m_texto->setPlainText(c ? RegistroNumeracion::Lineas(*c).join(u'\n') : error);
    const QString aviso = c ? RegistroNumeracion::AvisoSinRetirar(*c) : QString();
    m_aviso->setText(aviso);
    m_aviso->setVisible(!aviso.isEmpty());
    // Only when permitirLigar has been called.
    if (m_serieDelTrabajo) {
        // The button toggles: it unlinks when the open job's series is the chosen one and links
        // otherwise.
        const bool suya = m_serieDelTrabajo() == m_serie->currentText();
        m_ligar->setText(suya ? QStringLiteral("Desligar el tra&bajo abierto")
                              : QStringLiteral("Ligar el tra&bajo abierto"));
        m_ligar->setEnabled(m_r.abierto() && !m_serie->currentText().isEmpty());
    }
}

void FrmRegistro::permitirLigar(std::function<QString()> serieDelTrabajo,
                                std::function<void(const QString&)> ligar) {
    m_serieDelTrabajo = std::move(serieDelTrabajo);
    m_ligarTrabajo = std::move(ligar);
    // Shown here and labelled at once by the call below.
    m_ligar->show();
    mostrarConciliacion();
}

void FrmRegistro::ligar() {
    const QString elegida = m_serie->currentText();
    if (!m_ligarTrabajo || elegida.isEmpty())
        return;
    // An empty string unlinks. Job series "A" with "A" chosen unlinks; with "B" chosen, it links
    // "B".
    m_ligarTrabajo(m_serieDelTrabajo() == elegida ? QString() : elegida);
    mostrarConciliacion();
}

void FrmRegistro::hecho(bool registrado) {
    // The tables are re-read only when the entry dialog reports something was recorded.
    if (registrado)
        actualizar();
}

void FrmRegistro::nuevoCliente() {
    hecho(PedirCliente([this](const DatosCliente& d) { return m_r.NuevoCliente(d); }, this));
}

void FrmRegistro::nuevaAutorizacion() {
    hecho(PedirAutorizacion(
        m_r.NombresClientes(),
        [this](const DatosNuevaAutorizacion& d) { return m_r.NuevaAutorizacion(d); }, this));
}

void FrmRegistro::anular() {
    // The current series is offered as the preselection.
    hecho(PedirAnulacion(
        m_r.ClavesSeries(), m_serie->currentText(),
        [this](const DatosAnulacion& d) { return m_r.Anular(d); }, this));
}

void FrmRegistro::entrega() {
    hecho(PedirEntrega(
        m_r.ClavesSeries(), m_serie->currentText(),
        [this](const DatosEntrega& d) { return m_r.Entrega(d); }, this));
}

void FrmRegistro::exportar(bool pdf) {
    const QString serie = m_serie->currentText();
    if (serie.isEmpty())
        return;
    QString nombre = QStringLiteral("conciliacion %1").arg(serie);
    // For example, key "A:1/2" becomes "conciliacion A-1-2".
    nombre.replace(u':', u'-').replace(u'/', u'-'); // a series key is no file name
    const QString ruta =
        pdf ? elegirArchivo(QStringLiteral("Exportar PDF"), nombre + QStringLiteral(".pdf"),
                            QStringLiteral("Documentos PDF (*.pdf)"))
            : elegirArchivo(QStringLiteral("Exportar CSV"), nombre + QStringLiteral(".csv"),
                            QStringLiteral("Valores separados por comas (*.csv)"));
    // Cancelled file dialog: nothing is written.
    if (ruta.isEmpty())
        return;
    if (pdf)
        m_r.ExportarPdf(serie, ruta);
    else
        m_r.ExportarCsv(serie, ruta);
}

void MostrarRegistroNumeracion(Programa& programa, QWidget* padre) {
    // The events name who recorded them: the login's user.
    const QString operador = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    RegistroNumeracion registro(programa.principal.mensajes(), operador);
    CatalogoImpresoras& catalogo = programa.principal.impresoras();
    // Captures the catalogue by reference; it belongs to programa, which outlives this call.
    registro.escribirPdf = [&catalogo](const QStringList& lineas, const QString& ruta) {
        return EscribirInformePdf(catalogo, lineas, ruta);
    };
    // Opened with the path from the preferences and the runs folder from the services.
    registro.Abrir(programa.preferencias().registro(),
                   programa.principal.servicios().carpetaTiradas);
    FrmRegistro dialogo(registro, padre);
    Documento& documento = programa.principal.documento;
    // Linking is offered only with a document open; the lambdas hold documento by reference while
    // exec runs.
    if (documento.abierto())
        dialogo.permitirLigar([&documento] { return documento.SerieLibro(); },
                              [&documento](const QString& serie) {
                                  // Saved as a .zulx: a .zul cannot hold it (saving one says so).
                                  documento.ligarSerieLibro(serie);
                              });
    // Blocks until the dialog closes; the ledger is destroyed after it.
    dialogo.exec();
}
