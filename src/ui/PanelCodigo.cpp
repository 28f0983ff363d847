#include "PanelCodigo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// The separators an operator picks from; the field takes any short text.
constexpr int kMaxSeparador = 8;
} // namespace

PanelCodigo::PanelCodigo(QWidget* padre) : QGroupBox(QStringLiteral("Dígito de control"), padre) {
    setObjectName(QStringLiteral("PanelCodigo"));
    auto* r = new QGridLayout(this);
    m_metodo = new QComboBox(this);
    m_metodo->setObjectName(QStringLiteral("CboControl"));
    for (const MetodoControl m :
         {MetodoControl::Ninguno, MetodoControl::Luhn, MetodoControl::Pesos31,
          MetodoControl::Modulo11, MetodoControl::Modulo7})
        m_metodo->addItem(NombreMetodoControl(m));
    m_diez = new QComboBox(this);
    m_diez->setObjectName(QStringLiteral("CboControlDiez"));
    m_diez->addItems({QStringLiteral("10 es «K», 11 es «0»"),
                      QStringLiteral("10 es «X», 11 es «0»"),
                      QStringLiteral("10: se salta el número")});
    m_separador = new QLineEdit(this);
    m_separador->setObjectName(QStringLiteral("TxtSeparador"));
    m_separador->setMaxLength(kMaxSeparador);
    m_separador->setToolTip(QStringLiteral("Se imprime entre el número y su dígito (p. ej. «-»)"));
    m_sobre = new QComboBox(this);
    m_sobre->setObjectName(QStringLiteral("CboControlSobre"));
    m_sobre->addItems(
        {QStringLiteral("el número"), QStringLiteral("todo el texto del cuadro (sus cifras)")});
    r->addWidget(new QLabel(QStringLiteral("Dígito : "), this), 0, 0);
    r->addWidget(m_metodo, 0, 1);
    r->addWidget(new QLabel(QStringLiteral("Módulo 11 : "), this), 1, 0);
    r->addWidget(m_diez, 1, 1);
    r->addWidget(new QLabel(QStringLiteral("Separador : "), this), 2, 0);
    r->addWidget(m_separador, 2, 1);
    r->addWidget(new QLabel(QStringLiteral("Calculado sobre : "), this), 3, 0);
    r->addWidget(m_sobre, 3, 1);
    const auto tocado = [this] {
        if (m_llenando)
            return;
        m_controlTocado = true;
        habilitar();
    };
    connect(m_metodo, &QComboBox::currentIndexChanged, this, tocado);
    connect(m_diez, &QComboBox::currentIndexChanged, this, tocado);
    connect(m_sobre, &QComboBox::currentIndexChanged, this, tocado);
    connect(m_separador, &QLineEdit::textEdited, this, tocado);
}

void PanelCodigo::mostrar(const PropiedadesCuadro& p) {
    m_llenando = true;
    m_controlTocado = false;
    const DigitoControl& d = p.control;
    // A group whose boxes differ shows no method: each keeps its own.
    m_metodo->setCurrentIndex(p.controlMixto ? -1 : static_cast<int>(d.metodo));
    m_diez->setCurrentIndex(static_cast<int>(d.diez));
    m_separador->setText(d.separador);
    m_sobre->setCurrentIndex(d.sobreTexto ? 1 : 0);
    habilitar();
    m_llenando = false;
}

void PanelCodigo::habilitar() {
    const int m = m_metodo->currentIndex();
    const bool activo = m > 0;
    m_diez->setEnabled(m == static_cast<int>(MetodoControl::Modulo11));
    m_separador->setEnabled(activo);
    m_sobre->setEnabled(activo);
}

void PanelCodigo::leer(PropiedadesCuadro& p) const {
    if (p.controlMixto && !m_controlTocado)
        return;
    p.controlMixto = false;
    DigitoControl& d = p.control;
    d.metodo = static_cast<MetodoControl>(std::max(0, m_metodo->currentIndex()));
    d.diez = static_cast<DiezModulo11>(std::max(0, m_diez->currentIndex()));
    d.separador = m_separador->text();
    d.sobreTexto = m_sobre->currentIndex() == 1;
    // No method: nothing else of it is kept, so the box is what it was.
    if (!d.activo())
        d = DigitoControl{};
}
