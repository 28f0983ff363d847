/*
 * Builds the properties-dialog group that edits a box's check digit and barcode. mostrar fills it
 * from a PropiedadesCuadro, and leer writes the fields back. Outside a fill, any field change
 * marks its half (control or code) as touched, re-enables the fields that depend on it, and emits
 * cambiado so the preview can be redrawn. The m_llenando flag keeps mostrar's own setters from
 * counting as edits. For a group whose boxes differ, a combo index of -1 shows nothing, and leer
 * leaves that half alone unless it was touched. mostrarVista shows the rendered symbol or an
 * error, plus the module warning.
 */
#include "PanelCodigo.h"
#include "ui/VisorAyuda.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QToolButton>

namespace {
// The separators an operator picks from; the field takes any short text.
constexpr int kMaxSeparador = 8;
} // namespace

PanelCodigo::PanelCodigo(QWidget* padre)
    : QGroupBox(QStringLiteral("Dígito de control y código de barras"), padre) {
    setObjectName(QStringLiteral("PanelCodigo"));
    auto* r = new QGridLayout(this);
    m_metodo = new QComboBox(this);
    m_metodo->setObjectName(QStringLiteral("CboControl"));
    // Items must sit at the index equal to their MetodoControl value: mostrar sets the index by
    // casting the enum, and leer casts the index back. habilitar also treats index 0 as "no
    // method".
    for (const MetodoControl m :
         {MetodoControl::Ninguno, MetodoControl::Luhn, MetodoControl::Pesos31,
          MetodoControl::Modulo11, MetodoControl::Modulo7})
        m_metodo->addItem(NombreMetodoControl(m));
    m_diez = new QComboBox(this);
    m_diez->setObjectName(QStringLiteral("CboControlDiez"));
    // The index is cast to and from DiezModulo11, so this order must match that enum's values.
    m_diez->addItems({QStringLiteral("10 es «K», 11 es «0»"),
                      QStringLiteral("10 es «X», 11 es «0»"),
                      QStringLiteral("10: se salta el número")});
    m_separador = new QLineEdit(this);
    m_separador->setObjectName(QStringLiteral("TxtSeparador"));
    // Typing is capped at 8 characters; the maximum length rejects anything beyond.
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
    // The panel's own help, beside it: the dialog's Ayuda speaks of the series.
    auto* ayuda = new QToolButton(this);
    ayuda->setObjectName(QStringLiteral("BtnAyudaCodigo"));
    ayuda->setText(QStringLiteral("?"));
    ayuda->setToolTip(QStringLiteral("Ayuda: dígitos de control y códigos de barras"));
    connect(ayuda, &QToolButton::clicked, this,
            [this] { VisorAyuda::Abrir(this, QStringLiteral("cuadros.htm#digito")); });
    r->addWidget(ayuda, 0, 2);
    // Control-half handler. During mostrar it returns early, so filling the panel neither marks it
    // touched nor emits cambiado.
    const auto tocado = [this] {
        if (m_llenando)
            return;
        m_controlTocado = true;
        habilitar();
        emit cambiado();
    };
    connect(m_metodo, &QComboBox::currentIndexChanged, this, tocado);
    connect(m_diez, &QComboBox::currentIndexChanged, this, tocado);
    connect(m_sobre, &QComboBox::currentIndexChanged, this, tocado);
    // textEdited fires only on user edits, not on the setText calls in mostrar.
    connect(m_separador, &QLineEdit::textEdited, this, tocado);
    // The barcode rows start at row 4, just below the four check-digit rows (0 to 3).
    crearCodigo(r, 4);
}

void PanelCodigo::crearCodigo(QGridLayout* r, int fila) {
    m_simbologia = new QComboBox(this);
    m_simbologia->setObjectName(QStringLiteral("CboCodigo"));
    // Adds every Simbologia from 0 through Pdf417, so the index equals the enum value. Index 0
    // counts as "no barcode" in habilitar.
    for (int s = 0; s <= static_cast<int>(Simbologia::Pdf417); ++s)
        m_simbologia->addItem(NombreSimbologia(static_cast<Simbologia>(s)));
    m_modulo = new QDoubleSpinBox(this);
    m_modulo->setObjectName(QStringLiteral("SpnModulo"));
    m_modulo->setRange(kMinModulo, kMaxModulo);
    m_modulo->setDecimals(3);
    m_modulo->setSingleStep(0.01);
    m_modulo->setSuffix(QStringLiteral(" mm"));
    m_modulo->setToolTip(QStringLiteral("El ancho de la barra más fina (el módulo)"));
    m_alto = new QDoubleSpinBox(this);
    m_alto->setObjectName(QStringLiteral("SpnAlto"));
    m_alto->setRange(kMinAltoBarras, kMaxAltoBarras);
    m_alto->setDecimals(1);
    m_alto->setSuffix(QStringLiteral(" mm"));
    m_silencio = new QSpinBox(this);
    m_silencio->setObjectName(QStringLiteral("SpnSilencio"));
    m_silencio->setRange(0, kMaxSilencio);
    m_silencio->setSuffix(QStringLiteral(" módulos"));
    m_legible = new QComboBox(this);
    m_legible->setObjectName(QStringLiteral("CboLegible"));
    m_legible->addItems({QStringLiteral("Sin texto"), QStringLiteral("Texto debajo"),
                         QStringLiteral("Texto encima")});
    m_contenido = new QLineEdit(this);
    m_contenido->setObjectName(QStringLiteral("TxtContenido"));
    m_contenido->setPlaceholderText(QStringLiteral("El texto del cuadro"));
    m_contenido->setToolTip(QStringLiteral(
        "Texto fijo y los campos {numero} (el número con sus cifras) y {dvnumero} (el dígito "
        "de control del número, el de «Control»; no es un dígito verificador de todo el "
        "contenido)"));
    // Label and field pairs laid out from row `fila`. Starting at 4, they fill rows 4 to 9, the
    // warning goes on row 10 and the preview on row 11, each of those two spanning both columns.
    const std::pair<const char*, QWidget*> lineas[] = {
        {"Código de barras : ", m_simbologia}, {"Módulo : ", m_modulo},
        {"Alto de las barras : ", m_alto},     {"Zona en blanco : ", m_silencio},
        {"Texto legible : ", m_legible},       {"Contenido : ", m_contenido},
    };
    for (const auto& [etiqueta, campo] : lineas) {
        r->addWidget(new QLabel(QString::fromUtf8(etiqueta), this), fila, 0);
        r->addWidget(campo, fila++, 1);
    }
    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("LblAvisoModulo"));
    m_aviso->setWordWrap(true);
    m_aviso->setStyleSheet(QStringLiteral("color: #a04000"));
    r->addWidget(m_aviso, fila++, 0, 1, 2);
    m_vista = new QLabel(this);
    m_vista->setObjectName(QStringLiteral("LblVistaCodigo"));
    m_vista->setAlignment(Qt::AlignCenter);
    m_vista->setWordWrap(true);
    r->addWidget(m_vista, fila++, 0, 1, 2);
    conectarCodigo();
}

void PanelCodigo::conectarCodigo() {
    const auto tocado = [this] {
        if (m_llenando)
            return;
        m_codigoTocado = true;
        habilitar();
        emit cambiado();
    };
    connect(m_simbologia, &QComboBox::currentIndexChanged, this, tocado);
    connect(m_legible, &QComboBox::currentIndexChanged, this, tocado);
    connect(m_modulo, &QDoubleSpinBox::valueChanged, this, tocado);
    connect(m_alto, &QDoubleSpinBox::valueChanged, this, tocado);
    connect(m_silencio, &QSpinBox::valueChanged, this, tocado);
    // valueChanged also fires on setValue, but the m_llenando guard filters out the fill.
    connect(m_contenido, &QLineEdit::textEdited, this, tocado);
}

void PanelCodigo::mostrar(const PropiedadesCuadro& p) {
    m_llenando = true;
    // Both touched flags are cleared before filling, so any change after this fill counts as the
    // operator's.
    m_controlTocado = false;
    const DigitoControl& d = p.control;
    // A group whose boxes differ shows no method: each keeps its own.
    m_metodo->setCurrentIndex(p.controlMixto ? -1 : static_cast<int>(d.metodo));
    m_diez->setCurrentIndex(static_cast<int>(d.diez));
    m_separador->setText(d.separador);
    m_sobre->setCurrentIndex(d.sobreTexto ? 1 : 0);
    m_codigoTocado = false;
    const CodigoBarras& b = p.codigo;
    m_simbologia->setCurrentIndex(p.codigoMixto ? -1 : static_cast<int>(b.simbologia));
    m_modulo->setValue(b.modulo);
    m_alto->setValue(b.alto);
    m_silencio->setValue(b.silencio);
    m_legible->setCurrentIndex(static_cast<int>(b.legible));
    m_contenido->setText(b.contenido);
    // Runs with m_llenando still set, so the enabled states match the filled values without
    // emitting cambiado.
    habilitar();
    m_llenando = false;
}

void PanelCodigo::habilitar() {
    const int m = m_metodo->currentIndex();
    // Index 0 (Ninguno) and -1 (mixed) both leave the separator and the "calculated over" fields
    // disabled.
    const bool activo = m > 0;
    m_diez->setEnabled(m == static_cast<int>(MetodoControl::Modulo11));
    m_separador->setEnabled(activo);
    m_sobre->setEnabled(activo);
    const int codigo = m_simbologia->currentIndex();
    for (QWidget* w : {static_cast<QWidget*>(m_modulo), static_cast<QWidget*>(m_silencio),
                       static_cast<QWidget*>(m_legible), static_cast<QWidget*>(m_contenido)})
        w->setEnabled(codigo > 0);
    // Bar height only applies to linear symbologies, so it is disabled for the others and when
    // there is no barcode.
    m_alto->setEnabled(codigo > 0 && EsLineal(static_cast<Simbologia>(codigo)));
}

void PanelCodigo::leer(PropiedadesCuadro& p) const {
    // The code half is written unless it was mixed and left untouched.
    if (!p.codigoMixto || m_codigoTocado) {
        p.codigoMixto = false;
        CodigoBarras& b = p.codigo;
        // A blank (-1) index clamps to 0. For example, touching only the module in a mixed group
        // writes symbology 0.
        b.simbologia = static_cast<Simbologia>(std::max(0, m_simbologia->currentIndex()));
        b.modulo = m_modulo->value();
        b.alto = m_alto->value();
        b.silencio = static_cast<qint16>(m_silencio->value());
        b.legible = static_cast<LineaLegible>(std::max(0, m_legible->currentIndex()));
        b.contenido = m_contenido->text();
        // No symbology: nothing else of it is kept, so the box is what it was.
        if (!b.activo())
            b = CodigoBarras{};
    }
    // The control half is decided on its own flag, independently of the code half above.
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

void PanelCodigo::mostrarVista(const QPixmap& imagen, const QString& error, const QString& aviso) {
    m_aviso->setText(aviso);
    m_aviso->setVisible(!aviso.isEmpty());
    // An error takes precedence over the image: the pixmap is cleared and the message is shown in
    // red.
    if (!error.isEmpty()) {
        m_vista->setPixmap(QPixmap());
        m_vista->setText(error);
        m_vista->setStyleSheet(QStringLiteral("color: #c00000"));
    } else {
        m_vista->setStyleSheet(QString());
        m_vista->setText(QString());
        m_vista->setPixmap(imagen);
    }
    // The preview line is hidden only when there is neither an error nor an image.
    m_vista->setVisible(!error.isEmpty() || !imagen.isNull());
}
