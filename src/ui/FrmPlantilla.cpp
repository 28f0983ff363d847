/*
 * Lists templates by title, each with its path in native separators as a tooltip, and reports
 * which one the operator chose. Aceptar stays disabled until a row is current. Aceptar or a
 * double-click accepts, and after exec() the caller reads elegida(), which gives an index into the
 * plantillas list passed in, or nothing.
 */
#include "FrmPlantilla.h"

#include "ui/VisorAyuda.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

FrmPlantilla::FrmPlantilla(const QList<Plantilla>& plantillas, QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("FrmPlantilla"));
    setWindowTitle(QStringLiteral("Nuevo desde plantilla"));
    auto* etiqueta = new QLabel(QStringLiteral("&Plantillas:"), this);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("LstPlantillas"));
    etiqueta->setBuddy(m_lista);
    // Rows follow the order of plantillas, so the row returned by elegida is an index into that
    // list.
    for (const Plantilla& p : plantillas) {
        auto* item = new QListWidgetItem(p.titulo, m_lista);
        item->setToolTip(QDir::toNativeSeparators(p.ruta));
    }
    auto* botones = new QDialogButtonBox(this);
    QPushButton* aceptar =
        botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    QPushButton* ayuda = botones->addButton(QStringLiteral("A&yuda"), QDialogButtonBox::HelpRole);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    aceptar->setEnabled(false);
    // aceptar is the connection's context, so the connection ends when that button is destroyed.
    connect(m_lista, &QListWidget::currentRowChanged, aceptar,
            [aceptar](int fila) { aceptar->setEnabled(fila >= 0); });
    connect(m_lista, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ayuda, &QPushButton::clicked, this,
            [this] { VisorAyuda::Abrir(this, QStringLiteral("talonarios.htm#plantillas")); });
    auto* l = new QVBoxLayout(this);
    l->addWidget(etiqueta);
    l->addWidget(m_lista);
    l->addWidget(new QLabel(QStringLiteral("El trabajo nuevo no tiene nombre: al guardarlo se "
                                           "pide uno, y la plantilla no cambia."),
                            this));
    l->addWidget(botones);
    // Starts with no row current, so the operator has to pick a template before Aceptar works.
    m_lista->setCurrentRow(-1);
    resize(480, 320);
}

std::optional<qsizetype> FrmPlantilla::elegida() const {
    const int fila = m_lista->currentRow();
    // A current row alone is not enough: the item must also be selected, since a list can have a
    // current row with nothing selected.
    return fila >= 0 && m_lista->currentItem() && m_lista->currentItem()->isSelected()
               ? std::optional<qsizetype>(fila)
               : std::nullopt;
}
