/*
 * Lets the operator edit a ReimprimirNumeros request and see its summary while typing. The three
 * controls start from the model's values. Any change copies all three back into the model and
 * rewrites the summary from Resumen(). "Imprimir..." calls Aceptar on the model and closes only
 * when it returns true; otherwise the focus goes back to the numbers so they can be corrected.
 */
#include "FrmReimprimir.h"
#include "ui/VisorAyuda.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmReimprimir::FrmReimprimir(ReimprimirNumeros& reimprimir, QWidget* padre)
    : QDialog(padre), m_r(reimprimir) {
    setObjectName(QStringLiteral("FrmReimprimir"));
    setWindowTitle(QStringLiteral("Reimprimir números"));
    setModal(true);
    auto* formulario = new QFormLayout;
    // Starts from the numbers already held in the model, so reopening the dialog shows the
    // previous text.
    m_numeros = new QLineEdit(m_r.numeros, this);
    m_numeros->setObjectName(QStringLiteral("TxtNumeros"));
    m_numeros->setPlaceholderText(QStringLiteral("como en los tickets: 1234-1240, 1300"));
    m_numeros->setToolTip(QStringLiteral("Los números como se leen en los tickets"));
    formulario->addRow(QStringLiteral("&Números estropeados :"), m_numeros);
    m_tapas = new QCheckBox(QStringLiteral("Incluir las &tapas de sus talonarios"), this);
    m_tapas->setObjectName(QStringLiteral("ChkTapas"));
    m_tapas->setChecked(m_r.tapas);
    // Only a job whose books have covers has covers to reprint.
    m_tapas->setVisible(m_r.ofreceTapas());
    formulario->addRow(m_tapas);
    m_enteras = new QCheckBox(QStringLiteral("Imprimir las hojas &enteras"), this);
    m_enteras->setObjectName(QStringLiteral("ChkHojasEnteras"));
    m_enteras->setToolTip(QStringLiteral("Sin marcar, los demás tickets de esas hojas quedan en "
                                         "blanco y ningún número sale dos veces"));
    m_enteras->setChecked(m_r.hojasEnteras);
    formulario->addRow(m_enteras);
    m_resumen = new QLabel(this);
    m_resumen->setObjectName(QStringLiteral("LblResumen"));
    m_resumen->setWordWrap(true);
    m_resumen->setMinimumWidth(420);
    m_resumen->setFrameShape(QFrame::StyledPanel);
    auto* botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("&Imprimir..."), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    QPushButton* ayuda = botones->addButton(QStringLiteral("A&yuda"), QDialogButtonBox::HelpRole);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    connect(ayuda, &QPushButton::clicked, this,
            [this] { VisorAyuda::Abrir(this, QStringLiteral("talonarios.htm#reimprimir")); });
    // Accept goes through aceptar(), not straight to accept(), so that the model decides whether
    // the dialog closes.
    connect(botones, &QDialogButtonBox::accepted, this, &FrmReimprimir::aceptar);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* raiz = new QVBoxLayout(this);
    // The summary grows and shrinks with the numbers typed: the window follows it.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    raiz->addLayout(formulario);
    raiz->addWidget(m_resumen);
    raiz->addWidget(botones);
    // The signals are connected only after every control exists. The direct call below fills the
    // summary before the first edit.
    connect(m_numeros, &QLineEdit::textChanged, this, &FrmReimprimir::cambio);
    connect(m_tapas, &QCheckBox::toggled, this, &FrmReimprimir::cambio);
    connect(m_enteras, &QCheckBox::toggled, this, &FrmReimprimir::cambio);
    cambio();
}

void FrmReimprimir::cambio() {
    m_r.numeros = m_numeros->text();
    m_r.tapas = m_tapas->isChecked();
    m_r.hojasEnteras = m_enteras->isChecked();
    m_resumen->setText(m_r.Resumen().join(u'\n'));
}

void FrmReimprimir::aceptar() {
    // Syncs the model once more, so Aceptar sees exactly what the fields hold now.
    cambio();
    if (m_r.Aceptar()) {
        accept();
        return;
    }
    // On refusal, the numbers are selected so they can be retyped at once.
    m_numeros->setFocus();
    m_numeros->selectAll();
}
