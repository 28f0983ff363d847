/*
 * Runs the printer-adjustment dialog in two stages. First the instructions are shown; Continuar
 * then swaps them for the X/Y correction fields and asks whether to print the test page.
 * m_etapaAplicar makes the same button call aplicar() from then on. AjusteImpresora is opened in
 * the constructor and closed in the destructor; it supplies the stored values, formats the numbers
 * and saves the correction. An event filter on the two fields selects their text on focus, makes
 * the matching label blink through a timer, reformats the value on leaving and lets only keys
 * through that keep a number.
 */
#include "FrmSetup.h"
#include "core/programa/Herramientas.h"

#include "core/trabajo/Valores.h"
#include "ui/CampoNumerico.h"
#include "ui/VisorAyuda.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kInstrucciones = QStringLiteral(
    "Seleccione una impresora del sistema (si \r\ntiene más de una ) se  imprimirá una página "
    "\r\nde prueba ; deberá verificar el resultado y \r\ncuando se le indique colocar la "
    "diferencias \r\nentre los valores medidos y los reales.Si \r\nusa las dos orientaciones de "
    "papel (Vertical \r\ny Horizontal)debe realizar el ajuste para \r\ncada una de ellas. "
    "\r\nMuchas Gracias...\r\n");
}

FrmSetup::FrmSetup(AjusteImpresora& ajuste, QWidget* padre, Escaner* escaner)
    : QDialog(padre), m_ajuste(ajuste), m_escaner(escaner) {
    setObjectName(QStringLiteral("FrmSetup"));
    setWindowTitle(QStringLiteral("Ajuste Impresora"));
    setModal(true);

    auto* panel = new QGroupBox(QStringLiteral("Ajuste Impresora"), this);
    panel->setObjectName(QStringLiteral("Panel"));
    m_instrucciones = new QPlainTextEdit(panel);
    m_instrucciones->setObjectName(QStringLiteral("Text1"));
    m_instrucciones->setReadOnly(true);
    // The line breaks are kept as plain \n and wrapping is off, so the text keeps its own lines;
    // the width fits one of those lines plus 40 px.
    m_instrucciones->setPlainText(QString(kInstrucciones).remove(u'\r'));
    m_instrucciones->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_instrucciones->setMinimumHeight(170);
    m_instrucciones->setMinimumWidth(
        m_instrucciones->fontMetrics().horizontalAdvance(
            QStringLiteral("usa las dos orientaciones de papel (Vertical ")) +
        40);

    m_valores = new QWidget(panel);
    m_titulo = new QLabel(QStringLiteral("Valores actuales :"), m_valores);
    m_titulo->setObjectName(QStringLiteral("LblTitulo"));
    m_orientacion = new QLabel(QStringLiteral("Orientación :"), m_valores);
    m_orientacion->setObjectName(QStringLiteral("Lblorentacion"));
    m_etiquetaX = new QLabel(QStringLiteral("Ingrese la corrección para X"), m_valores);
    m_etiquetaX->setObjectName(QStringLiteral("Label1"));
    m_etiquetaY = new QLabel(QStringLiteral("Ingrese la corrección para Y "), m_valores);
    m_etiquetaY->setObjectName(QStringLiteral("Label2"));
    m_x = new QLineEdit(m_valores);
    m_x->setObjectName(QStringLiteral("TxTX"));
    m_y = new QLineEdit(m_valores);
    m_y->setObjectName(QStringLiteral("TxTY"));
    for (QLineEdit* c : {m_x, m_y}) {
        // Wide enough for a value shaped like "-0000,00", with some margin.
        c->setMinimumWidth(c->fontMetrics().horizontalAdvance(QStringLiteral("-0000,00")) + 16);
        c->setAlignment(Qt::AlignRight);
    }
    auto* signo = new QLabel(
        QStringLiteral("medida − 10 cm; negativo si la marca quedó a la izquierda o arriba"),
        m_valores);
    signo->setObjectName(QStringLiteral("LblSigno"));
    m_guardado = new QLabel(m_valores);
    m_guardado->setObjectName(QStringLiteral("LblGuardado"));
    m_mm = new QRadioButton(QStringLiteral("Milímetros"), m_valores);
    m_cm = new QRadioButton(QStringLiteral("Centímetros"), m_valores);
    m_mm->setChecked(true);
    auto* rejilla = new QGridLayout(m_valores);
    rejilla->addWidget(m_titulo, 0, 0, 1, 3);
    rejilla->addWidget(m_orientacion, 1, 0, 1, 3);
    rejilla->addWidget(m_etiquetaX, 2, 0);
    rejilla->addWidget(m_x, 2, 1);
    rejilla->addWidget(m_etiquetaY, 3, 0);
    rejilla->addWidget(m_y, 3, 1);
    rejilla->addWidget(m_mm, 2, 2);
    rejilla->addWidget(m_cm, 3, 2);
    rejilla->addWidget(signo, 4, 0, 1, 3);
    rejilla->addWidget(m_guardado, 5, 0, 1, 3);
    // Hidden until continuar() moves to the correction stage.
    m_valores->hide();

    auto* lp = new QVBoxLayout(panel);
    lp->addWidget(m_instrucciones);
    lp->addWidget(m_valores);

    m_seguir = new QPushButton(QStringLiteral("C&ontinuar"), this);
    m_seguir->setObjectName(QStringLiteral("BtnSeguir"));
    auto* prueba = new QPushButton(QStringLiteral("Imprimir pag.de Prueba"), this);
    prueba->setObjectName(herramienta::BtnImprimir);
    m_escaneo = new QPushButton(QStringLiteral("&Medir desde un escaneo..."), this);
    m_escaneo->setObjectName(QStringLiteral("BtnEscaneo"));
    m_escaneo->setToolTip(
        QStringLiteral("Mide la corrección en un escaneo de la página de prueba"));
    auto* config = new QPushButton(QStringLiteral("Con&fig. impresora"), this);
    config->setObjectName(QStringLiteral("BtnConfigurar"));
    auto* ayuda = new QPushButton(QStringLiteral("A&yuda"), this);
    ayuda->setObjectName(herramienta::BtnAyuda);
    connect(ayuda, &QPushButton::clicked, this,
            [this] { VisorAyuda::Abrir(this, QStringLiteral("opciones.htm#ajustesde")); });
    auto* salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("BtnCancelar"));
    // Turning autoDefault off stops Enter in a field from pressing a button; the event filter
    // handles Enter instead.
    for (QPushButton* b : {m_seguir, prueba, m_escaneo, config, ayuda, salir})
        b->setAutoDefault(false);

    auto* botones = new QVBoxLayout;
    for (QPushButton* b : {m_seguir, prueba, m_escaneo, config, ayuda, salir})
        botones->addWidget(b);
    botones->addStretch();
    auto* raiz = new QHBoxLayout(this);
    raiz->addWidget(panel, 1);
    raiz->addLayout(botones);

    // Each tick toggles the visibility of m_parpadea, which makes it blink every 450 ms; with no
    // label set, a tick does nothing.
    m_reloj = new QTimer(this);
    m_reloj->setInterval(450);
    connect(m_reloj, &QTimer::timeout, this, [this] {
        if (m_parpadea)
            m_parpadea->setVisible(!m_parpadea->isVisible());
    });
    // One button with two roles: continuar() in the first stage, aplicar() once m_etapaAplicar is
    // set.
    connect(m_seguir, &QPushButton::clicked, this, [this] {
        if (m_etapaAplicar)
            aplicar();
        else
            continuar();
    });
    connect(prueba, &QPushButton::clicked, this, [this] { m_ajuste.ImprimirPrueba(); });
    connect(m_escaneo, &QPushButton::clicked, this, &FrmSetup::medirEscaneo);
    connect(config, &QPushButton::clicked, this, &FrmSetup::configurar);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cm, &QRadioButton::toggled, this, &FrmSetup::cambiarUnidad);
    for (QLineEdit* c : {m_x, m_y})
        c->installEventFilter(this);

    // Paired with Cerrar() in the destructor, so each dialog opens the adjustment once and closes
    // it once.
    m_ajuste.Abrir();
}

FrmSetup::~FrmSetup() {
    m_ajuste.Cerrar();
}

bool FrmSetup::milimetros() const {
    return !m_cm->isChecked();
}

double FrmSetup::valor(const QLineEdit* campo) const {
    // Text that cannot be read as a number counts as 0.
    return LeerNumero(campo->text()).value_or(0);
}

void FrmSetup::mostrarValores() {
    m_guardado->clear();
    // The stored values are fetched in the unit currently chosen. An empty title or orientation
    // leaves the label's previous text in place.
    const auto v = m_ajuste.BuscarIniPrinter(milimetros());
    m_x->setText(v.x);
    m_y->setText(v.y);
    if (!v.titulo.isEmpty())
        m_titulo->setText(v.titulo);
    if (!v.orientacion.isEmpty())
        m_orientacion->setText(v.orientacion);
}

void FrmSetup::continuar() {
    mostrarValores();
    // The instructions give way to the correction fields.
    m_instrucciones->hide();
    m_valores->show();
    adjustSize();
    m_seguir->setText(QStringLiteral("&Aplicar"));
    m_etapaAplicar = true;
    QMessageBox pregunta(QMessageBox::Question, QStringLiteral("Imprimir Página"),
                         QStringLiteral("¿ Desea imprimir la página de prueba ?"),
                         QMessageBox::NoButton, this);
    pregunta.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
    QAbstractButton* no = pregunta.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    pregunta.exec();
    // Any answer other than No prints the test page.
    if (pregunta.clickedButton() != no)
        m_ajuste.ImprimirPrueba();
    m_x->setFocus();
}

void FrmSetup::aplicar() {
    // Blinking stops before saving. The label then shows the text Aplicar returns, or is cleared
    // when it returns none.
    parpadear(nullptr);
    m_guardado->setText(m_ajuste.Aplicar(valor(m_x), valor(m_y), milimetros()).value_or(QString()));
}

void FrmSetup::configurar() {
    m_ajuste.Configurar();
    if (m_etapaAplicar) {
        // The values, orientation and title belong to the printer now chosen.
        m_etapaAplicar = false;
        m_seguir->setText(QStringLiteral("C&ontinuar"));
        continuar();
    }
}

void FrmSetup::cambiarUnidad() {
    // The two radio buttons are exclusive, so m_cm toggles on every change of unit. Example: 12 in
    // millimetres becomes 12 × 0.1 = 1.2 when switching to centimetres, and 1.2 × 10 = 12 when
    // switching back.
    const double factor = m_cm->isChecked() ? 0.1 : 10.0;
    for (QLineEdit* c : {m_x, m_y})
        c->setText(m_ajuste.Formato(valor(c) * factor));
}

void FrmSetup::parpadear(QLabel* etiqueta) {
    // The previous label is made visible again, so it is not left hidden partway through a blink.
    if (m_parpadea)
        m_parpadea->setVisible(true);
    m_parpadea = etiqueta;
    if (etiqueta)
        m_reloj->start();
    else
        m_reloj->stop();
}

bool FrmSetup::eventFilter(QObject* objeto, QEvent* e) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    if (!campo)
        return QDialog::eventFilter(objeto, e);
    QLabel* etiqueta = campo == m_x ? m_etiquetaX : m_etiquetaY;
    switch (e->type()) {
    case QEvent::FocusIn:
        // The zero-delay call runs after the focus-in has been handled, so the cursor placement
        // that focusing causes does not undo the selection.
        QTimer::singleShot(0, campo, &QLineEdit::selectAll);
        parpadear(etiqueta);
        break;
    case QEvent::FocusOut:
        // On leaving, the value is rewritten in the adjustment's format; unreadable text becomes
        // the formatted 0.
        campo->setText(m_ajuste.Formato(valor(campo)));
        if (m_parpadea == etiqueta)
            parpadear(nullptr);
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            (campo == m_x ? static_cast<QWidget*>(m_y) : m_seguir)->setFocus();
            return true;
        }
        const QString t = k->text();
        // Keys with no printable text, and Backspace, pass through to the field.
        if (t.isEmpty() || k->key() == Qt::Key_Backspace || !t.at(0).isPrint())
            return false; // navigation and editing keys
        // A printable key is swallowed unless TeclaDejaNumero says the field would still hold a
        // number after it.
        return !TeclaDejaNumero(*campo, t);
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, e);
}
