/*
 * Shows a non-modal progress window for a print run and collects the operator's wish to cancel.
 * The cancel button, Escape and the close button only set a flag, which the run's loop reads and
 * clears through tomarCancelacion, so the window never stops the run itself. At first the bar
 * follows actualizar's values against mostrar's maximum. Once avance reports a run that follows
 * its printer, the bar shows confirmed sheets out of the total instead. impresora and detenidaEn
 * store the last printer state and stopped sheet, so the status line can be rebuilt whenever
 * either one changes.
 */
#include "FrmBar.h"

#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

FrmBar::FrmBar(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("FrmBar"));
    setWindowTitle(QStringLiteral("Imprimiendo"));
    // Non-modal: the run keeps control and lets the window react through procesarEventos.
    setModal(false);
    auto* panel = new QGroupBox(QStringLiteral("Progreso de la impresión"), this);
    panel->setObjectName(QStringLiteral("Panel"));
    m_barra = new QProgressBar(panel);
    m_barra->setObjectName(QStringLiteral("PrBar"));
    m_barra->setTextVisible(false);
    m_texto = new QLabel(panel);
    m_texto->setObjectName(QStringLiteral("LblPrint"));
    auto* escape = new QLabel(QStringLiteral("Pulse escape para cancelar"), panel);
    escape->setObjectName(QStringLiteral("Label1"));
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), panel);
    m_cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // A click only raises the flag; the run decides when to act on it.
    connect(m_cancelar, &QPushButton::clicked, this, [this] { m_cancelacion = true; });
    m_impresas = new QLabel(panel);
    m_impresas->setObjectName(QStringLiteral("LblImpresas"));
    m_impresas->hide();
    m_estado = new QLabel(panel);
    m_estado->setObjectName(QStringLiteral("LblEstado"));
    m_estado->setWordWrap(true);
    m_estado->hide();
    m_esperar = new QPushButton(QStringLiteral("&Esperar"), panel);
    m_esperar->setObjectName(QStringLiteral("BtnEsperar"));
    m_esperar->setToolTip(QStringLiteral("La tirada sigue cuando la impresora vuelva"));
    m_esperar->hide();
    // Waiting is what the run does anyway: the button says so and steps aside.
    connect(m_esperar, &QPushButton::clicked, this, [this] {
        m_esperar->hide();
        m_cancelar->setFocus();
    });
    auto* l = new QVBoxLayout(panel);
    l->addWidget(m_barra);
    l->addWidget(m_texto);
    l->addWidget(m_impresas);
    l->addWidget(m_estado);
    l->addWidget(escape);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(m_esperar);
    botones->addWidget(m_cancelar);
    l->addLayout(botones);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(panel);
    setMinimumWidth(360);
}

void FrmBar::mostrar(qint32 maximo) {
    // A flag left over from an earlier run is dropped, so a new run does not start out cancelled.
    m_cancelacion = false;
    // A maximum of 0 becomes 1, because a 0..0 range makes QProgressBar draw a busy indicator.
    m_barra->setRange(0, std::max(maximo, 1));
    m_barra->setValue(0);
    show();
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void FrmBar::actualizar(qint32 valor, const QString& texto) {
    // Once the run follows its printer, the bar belongs to avance, and this call only updates the
    // text.
    if (!m_siguePrensa)
        m_barra->setValue(valor);
    m_texto->setText(texto);
    raise();
}

void FrmBar::procesarEventos() {
    // The run's loop calls this so that clicks and Escape reach the window during the run.
    QApplication::processEvents();
}

bool FrmBar::tomarCancelacion() {
    // Reads and clears the flag, so each cancel request is reported only once.
    const bool c = m_cancelacion;
    m_cancelacion = false;
    return c;
}

void FrmBar::cerrar() {
    hide();
    close();
}

void FrmBar::avance(const AvanceTirada& a) {
    // A run that does not follow its printer leaves the window unchanged.
    if (!a.siguePrensa)
        return;
    // The first such report switches the bar's range to the total sheets (at least 1) and shows
    // the count line. Nothing in this file turns it back.
    if (!m_siguePrensa) {
        m_siguePrensa = true;
        m_barra->setRange(0, std::max(a.total, 1));
        m_impresas->show();
    }
    m_barra->setValue(a.confirmadas);
    // For example, confirmadas 3, total 10 and enviadas 7 give "Impresas: 3 de 10 (enviadas a la
    // impresora: 7)".
    m_impresas->setText(QStringLiteral("Impresas: %1 de %2 (enviadas a la impresora: %3)")
                            .arg(a.confirmadas)
                            .arg(a.total)
                            .arg(a.enviadas));
    // Once every sheet has been sent, only the printer's confirmations remain to come.
    if (a.enviadas >= a.total)
        m_texto->setText(QStringLiteral("Esperando a que la impresora termine"));
}

void FrmBar::detenidaEn(qint32 hoja) {
    m_hojaDetenida = hoja;
    // Redraws the status with the last known state, so the sheet number appears right away.
    impresora(m_ultimo);
}

void FrmBar::impresora(const EstadoImpresora& e) {
    m_ultimo = e;
    // A printer that is neither stopped nor cut off from the server clears the stopped sheet.
    if (!e.detenida && !e.sinServidor)
        m_hojaDetenida = 0;
    // The status line is hidden only when everything is fine and there is no reason to show.
    const bool bien = !e.detenida && !e.sinServidor && e.motivo.isEmpty();
    m_estado->setVisible(!bien);
    // The sheet as the operator counts the run's pile, where it goes on.
    const QString donde = m_hojaDetenida > 0
                              ? QStringLiteral(" en la hoja %1 de la tirada").arg(m_hojaDetenida)
                              : QString();
    // With hoja 12, this reads "La impresora se detuvo en la hoja 12 de la tirada: …". The
    // printer's text is HTML-escaped because the label shows rich text.
    if (e.detenida || e.sinServidor)
        m_estado->setText(QStringLiteral("<b>La impresora se detuvo%1: %2.</b> No se envía nada "
                                         "más. Lo que la impresora no confirmó se retiró de la "
                                         "cola y se enviará de nuevo cuando vuelva.")
                              .arg(donde, e.texto().toHtmlEscaped()));
    else
        m_estado->setText(QStringLiteral("Impresora: %1").arg(e.texto().toHtmlEscaped()));
    // The Esperar button appears only while the printer is stopped or the server is lost; clicking
    // it hides it again.
    m_esperar->setVisible(e.detenida || e.sinServidor);
    m_cancelar->setText(e.detenida || e.sinServidor ? QStringLiteral("&Cancelar tirada")
                                                    : QStringLiteral("&Cancelar"));
    if (e.detenida || e.sinServidor)
        m_texto->setText(QStringLiteral("Esperando a la impresora"));
    // Only a stopped printer brings the window to the front; a lost server does not.
    if (e.detenida) {
        raise();
        activateWindow();
    }
    // The status line may have appeared, vanished or changed length, so the window is resized to
    // fit.
    adjustSize();
}

void FrmBar::esperar(int ms) {
    // A local event loop waits ms milliseconds while still handling events, so a cancel click
    // during the wait is recorded. The timer belongs to the loop and quits it.
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

void FrmBar::reject() {
    // QDialog::reject is not called, so the window stays open and the run decides what to do.
    m_cancelacion = true;
}

void FrmBar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Focus goes to the cancel button, so Enter or Space cancels the run.
    m_cancelar->setFocus();
}
