/*
 * A modal dialog that edits the properties of one box, or of a selection, held in a
 * PropiedadesCuadro. The presenter decides everything, and the dialog only shows its values and
 * feeds edits back. The constructor builds every part and then calls mostrar(), which copies the
 * presenter's values into the widgets while m_llenando is set, so that the change handlers ignore
 * those programmatic updates. Edits return by three routes: each keystroke in a numbering field
 * goes to CambioNumeracion, leaving a field goes to SalidaNumeracion or SalidaPosicion, and
 * leerCampos gathers every field before the code preview and before Aceptar. One event filter on
 * most widgets moves focus on Return, screens keys in numeric fields, selects text on entry and
 * opens the colour picker.
 */
#include "FrmProp.h"

#include "core/editor/ElementosHoja.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/trabajo/Colores.h"
#include "core/trabajo/Talonarios.h"
#include "core/trabajo/Unidades.h"
#include "core/trabajo/Valores.h"
#include "ui/CampoNumerico.h"
#include "ui/PanelCodigo.h"
#include "ui/VisorAyuda.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace {
// A numbering field's line: its label, the number its line edit is named
// with, and where it stands among the line edits and the presenter's values.
struct Linea {
    // Text of the row's label in the numbering grid.
    QString etiqueta;
    // Used in the object name TxtProp<n> and by campo() to map the presenter's field number back
    // to a line edit; the copies line is 7, not 6.
    int numero;
    // Member pointer into CamposNumeracion<QLineEdit*>; with the two below, one table reaches the
    // dialog's line edit, the presenter's text and its enabled flag for the same line.
    QLineEdit* CamposNumeracion<QLineEdit*>::*edicion;
    QString CamposNumeracion<QString>::*texto;
    bool CamposNumeracion<bool>::*habilitado;
};

// Built once on first use; its order is the grid's row order and the order in which mostrar and
// leerCampos walk the fields.
const std::array<Linea, 7>& Lineas() {
    using E = CamposNumeracion<QLineEdit*>;
    using T = CamposNumeracion<QString>;
    using H = CamposNumeracion<bool>;
    static const std::array<Linea, 7> k = {{
        {QStringLiteral("Nº De Inicio : "), 0, &E::Inicio, &T::Inicio, &H::Inicio},
        {QStringLiteral("Nº De fin : "), 1, &E::Fin, &T::Fin, &H::Fin},
        {QStringLiteral("Salto  : "), 2, &E::Salto, &T::Salto, &H::Salto},
        {QStringLiteral("Texto a la Izquierda : "), 3, &E::TextoIzq, &T::TextoIzq, &H::TextoIzq},
        {QStringLiteral("Texto a la derecha : "), 4, &E::TextoDer, &T::TextoDer, &H::TextoDer},
        {QStringLiteral("Cantidad deCifras : "), 5, &E::Cifras, &T::Cifras, &H::Cifras},
        {QStringLiteral("Nº de Copias : "), 7, &E::copias, &T::copias, &H::copias},
    }};
    return k;
}
} // namespace

// Holds a reference to the presenter, so the presenter must outlive the dialog; every read and
// write goes straight to it.
FrmProp::FrmProp(PropiedadesCuadro& propiedades, QWidget* padre)
    : QDialog(padre), m_prop(propiedades) {
    setObjectName(QStringLiteral("FrmProp"));
    // Modal, so the presenter's values are not changed elsewhere while the dialog is open.
    setModal(true);
    // Built in the order Tab takes them: the numbering first, as the dialog
    // always had it, then position and font, then what books added.
    QGroupBox* numeracion = crearNumeracion();
    QGroupBox* posicion = crearPosicion();
    QWidget* letra = crearLetra();
    QLayout* tipo = crearTipo();
    m_codigo = new PanelCodigo(this);
    // Any edit in the code panel redraws the preview from all the fields.
    connect(m_codigo, &PanelCodigo::cambiado, this, &FrmProp::vistaCodigo);
    QLayout* botones = crearBotones();

    // A job of books says its run where the box's kind is chosen, in room
    // kept for it: nothing below moves while the operator types.
    m_totales = new QLabel(this);
    m_totales->setObjectName(QStringLiteral("LblTotales"));
    m_totales->setWordWrap(true);
    m_totales->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Fixed at three text lines, so totals that wrap to up to three lines fit without the label
    // resizing.
    m_totales->setFixedHeight(3 * fontMetrics().lineSpacing());
    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(tipo);
    izquierda->addWidget(m_totales);
    izquierda->addWidget(numeracion);
    izquierda->addWidget(posicion);
    izquierda->addWidget(letra);
    izquierda->addWidget(m_codigo);
    auto* raiz = new QHBoxLayout(this);
    // Stretch factor 1 gives the fields column all extra width; the button column keeps its
    // natural size.
    raiz->addLayout(izquierda, 1);
    raiz->addLayout(botones);
    // Filled last because mostrar touches every widget, including m_orden, m_boleto and m_codigo,
    // which must already exist.
    mostrar();
}

QGroupBox* FrmProp::crearNumeracion() {
    auto* numeracion = new QGroupBox(QStringLiteral("Numeración"), this);
    auto* rejilla = new QGridLayout(numeracion);
    int fila = 0;
    for (const Linea& l : Lineas()) {
        // The new edit is stored into m_campos through the member pointer and kept in a local for
        // the setup below.
        QLineEdit* edicion = m_campos.*l.edicion = new QLineEdit(numeracion);
        edicion->setObjectName(QStringLiteral("TxtProp%1").arg(l.numero));
        // The filter gives this field Return navigation, key screening, select-on-focus and the
        // focus-out checks.
        edicion->installEventFilter(this);
        rejilla->addWidget(new QLabel(l.etiqueta, numeracion), fila, 0);
        rejilla->addWidget(edicion, fila++, 1);
        // The copies line is a read-only display written by the presenter, so it gets no edit
        // handler.
        if (edicion != m_campos.copias)
            connect(edicion, &QLineEdit::textEdited, this, [this, l](const QString& t) {
                // Ignores programmatic changes made by mostrar.
                if (m_llenando)
                    return;
                m_prop.campo.*l.texto = t;
                // The line is captured by value, so each handler writes its own field; a false
                // result from the presenter sends focus to Salto.
                if (!m_prop.CambioNumeracion())
                    m_campos.Salto->setFocus();
                mostrarCopias();
            });
        // The order combo takes the row just under Salto. The rows then run Inicio 0, Fin 1, Salto
        // 2, Orden 3, TextoIzq 4, TextoDer 5, Cifras 6 and copies 7, leaving fila at 8.
        if (edicion == m_campos.Salto)
            crearOrden(numeracion, rejilla, fila++);
    }
    m_campos.copias->setReadOnly(true);
    m_sentido = new QLabel(numeracion);
    m_sentido->setObjectName(QStringLiteral("LblSentido"));
    // fila - 1 is row 7, the copies row, so the direction label sits in column 2 beside the copy
    // count.
    rejilla->addWidget(m_sentido, fila - 1, 2);
    return numeracion;
}

void FrmProp::crearOrden(QWidget* numeracion, QGridLayout* rejilla, int fila) {
    // How a group's series is shared out, under the series fields.
    m_orden = new QComboBox(numeracion);
    m_orden->setObjectName(QStringLiteral("CboOrden"));
    m_orden->addItems(TextosOrdenGrupo());
    m_orden->installEventFilter(this);
    m_ordenEtiqueta = new QLabel(QStringLiteral("&Orden : "), numeracion);
    m_ordenEtiqueta->setBuddy(m_orden);
    rejilla->addWidget(m_ordenEtiqueta, fila, 0);
    // Spans columns 1 and 2.
    rejilla->addWidget(m_orden, fila, 1, 1, 2);
    connect(m_orden, &QComboBox::currentIndexChanged, this, [this](int i) {
        // An index of -1 (no current item) is not an order.
        if (m_llenando || i < 0)
            return;
        // Relies on the combo items from TextosOrdenGrupo being in OrdenGrupo's value order.
        m_prop.orden = static_cast<OrdenGrupo>(i);
        m_prop.CambioOrden();
        mostrarCopias();
    });
}

QGroupBox* FrmProp::crearPosicion() {
    auto* posicion = new QGroupBox(QStringLiteral("Posición"), this);
    auto* rp = new QGridLayout(posicion);
    m_rotacion = new QComboBox(posicion);
    m_rotacion->setObjectName(QStringLiteral("CbORotacion"));
    // The index 0 to 3 is stored directly as m_prop.rotacion, so the item order is the value
    // order.
    m_rotacion->addItems(
        {QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
    m_rotacion->setToolTip(QStringLiteral("La fuente debe ser True Type"));
    m_rotacion->installEventFilter(this);
    m_posX = new QLineEdit(posicion);
    m_posX->setObjectName(QStringLiteral("TxtPosX"));
    m_posY = new QLineEdit(posicion);
    m_posY->setObjectName(QStringLiteral("TxtPosY"));
    // Position fields have no edit handler; they are read on focus-out and by leerCampos.
    for (QLineEdit* c : {m_posX, m_posY})
        c->installEventFilter(this);
    rp->addWidget(new QLabel(QStringLiteral("Posición en eje X : "), posicion), 0, 0);
    rp->addWidget(m_posX, 0, 1);
    rp->addWidget(new QLabel(QStringLiteral("Cmts"), posicion), 0, 2);
    rp->addWidget(new QLabel(QStringLiteral("Posición en eje Y : "), posicion), 1, 0);
    rp->addWidget(m_posY, 1, 1);
    rp->addWidget(new QLabel(QStringLiteral("Cmts"), posicion), 1, 2);
    rp->addWidget(new QLabel(QStringLiteral("Rotación del texto :"), posicion), 2, 0);
    rp->addWidget(m_rotacion, 2, 1);
    return posicion;
}

QWidget* FrmProp::crearLetra() {
    auto* letra = new QWidget(this);
    auto* rl = new QGridLayout(letra);
    auto* botonFuente = new QPushButton(QStringLiteral("Seleccionar &Fonts"), letra);
    botonFuente->setObjectName(QStringLiteral("BtnFont"));
    // Not auto-default, so Return in the dialog is left to the event filter rather than pressing
    // this button.
    botonFuente->setAutoDefault(false);
    m_fuente = new QLabel(letra);
    m_fuente->setObjectName(QStringLiteral("LblFont"));
    m_tamano = new QLabel(letra);
    m_tamano->setObjectName(QStringLiteral("LblSize"));
    m_tipo[0] = new QLabel(letra);
    m_tipo[1] = new QLabel(letra);
    m_color = new QLabel(letra);
    m_color->setObjectName(QStringLiteral("LblColor"));
    m_color->setMinimumSize(48, 20);
    // The swatch shows its colour through the palette's Window role; mostrarFuente switches
    // filling off for a mixed colour.
    m_color->setAutoFillBackground(true);
    m_color->setFrameShape(QFrame::Box);
    // A QLabel has no click signal; the event filter opens the colour dialog on mouse release.
    m_color->installEventFilter(this);
    m_color->setCursor(Qt::PointingHandCursor);
    rl->addWidget(botonFuente, 0, 0);
    rl->addWidget(m_fuente, 0, 1);
    rl->addWidget(m_tamano, 0, 2);
    rl->addWidget(m_tipo[0], 1, 1);
    rl->addWidget(m_tipo[1], 1, 2);
    rl->addWidget(new QLabel(QStringLiteral("Color :"), letra), 2, 0);
    rl->addWidget(m_color, 2, 1);
    connect(botonFuente, &QPushButton::clicked, this, &FrmProp::elegirFuente);
    return letra;
}

QLayout* FrmProp::crearTipo() {
    // What the box prints, and for a ticket's box the ticket it belongs to.
    auto* tipo = new QGridLayout;
    m_tipoCuadro = new QComboBox(this);
    m_tipoCuadro->setObjectName(QStringLiteral("CboTipo"));
    // The combo index is used as the TipoCuadro value in m_prop.tipo.
    m_tipoCuadro->addItems(TextosTipoCuadro());
    m_tipoCuadro->installEventFilter(this);
    auto* tipoEtiqueta = new QLabel(QStringLiteral("&Tipo de cuadro : "), this);
    tipoEtiqueta->setBuddy(m_tipoCuadro);
    tipo->addWidget(tipoEtiqueta, 0, 0);
    tipo->addWidget(m_tipoCuadro, 0, 1);
    m_boleto = new QComboBox(this);
    m_boleto->setObjectName(QStringLiteral("CboBoleto"));
    m_boleto->installEventFilter(this);
    m_boleto->setToolTip(QStringLiteral("El cuadro de número del boleto al que pertenece este "
                                        "cuadro: su número de talonario, su tapa o su leyenda "
                                        "van con ese boleto."));
    auto* boletoEtiqueta = new QLabel(QStringLiteral("&Pertenece al boleto del cuadro : "), this);
    boletoEtiqueta->setBuddy(m_boleto);
    tipo->addWidget(boletoEtiqueta, 1, 0);
    tipo->addWidget(m_boleto, 1, 1);
    tipo->setColumnStretch(1, 1);
    // Skipped while filling because mostrar calls habilitarBoleto itself after setting the type.
    connect(m_tipoCuadro, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_llenando)
            habilitarBoleto();
    });
    return tipo;
}

QLayout* FrmProp::crearBotones() {
    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto* ayuda = new QPushButton(QStringLiteral("A&yuda"), this);
    connect(ayuda, &QPushButton::clicked, this, [this] {
        // Uses the same condition that makes mostrar show the order combo.
        VisorAyuda::Abrir(this, m_prop.grupo() && m_prop.programarSerie()
                                    ? QStringLiteral("numeracion.htm#Grupo")
                                    : QStringLiteral("funciones.htm#Propiedades"));
    });
    for (QPushButton* b : {m_aceptar, cancelar, ayuda})
        b->setAutoDefault(false);
    // Aceptar goes through aceptar(), which validates; the dialog closes only if the presenter
    // agrees.
    connect(m_aceptar, &QPushButton::clicked, this, &FrmProp::aceptar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QVBoxLayout;
    for (QPushButton* b : {m_aceptar, cancelar, ayuda})
        botones->addWidget(b);
    botones->addStretch();
    return botones;
}

void FrmProp::llenarBoletos() {
    m_boleto->clear();
    // The first entry, with data 0, means no tie.
    m_boleto->addItem(m_prop.TextoBoleto(0), 0);
    QList<int> numeros = m_prop.boletosPosibles();
    // A tie to a box that is gone is shown as it is, to be mended.
    if (m_prop.boleto > 0 && !numeros.contains(m_prop.boleto))
        numeros.prepend(m_prop.boleto);
    for (const int n : numeros)
        m_boleto->addItem(m_prop.TextoBoleto(n), n);
    // A negative tie (a group whose boxes differ) leaves no item chosen. For example, boleto 5
    // with possible numbers [2, 3] gives the list: no tie, 5, 2, 3, with index 1 current.
    m_boleto->setCurrentIndex(m_prop.boleto < 0 ? -1 : m_boleto->findData(m_prop.boleto));
}

void FrmProp::habilitarBoleto() {
    // With no type chosen (-1), the ticket combo stays enabled.
    const int t = m_tipoCuadro->currentIndex();
    m_boleto->setEnabled(t < 0 || SeAtaABoleto(static_cast<TipoCuadro>(t)));
}

void FrmProp::mostrar() {
    // Set first so the handlers and focus-out logic do not write these values back into the
    // presenter.
    m_llenando = true;
    setWindowTitle(m_prop.titulo);
    for (const Linea& l : Lineas()) {
        (m_campos.*l.edicion)->setText(m_prop.campo.*l.texto);
        (m_campos.*l.edicion)->setEnabled(m_prop.habilitado.*l.habilitado);
    }
    m_campos.Salto->setReadOnly(m_prop.saltoSoloLectura);
    // The order row is shown only when a group is programmed as one series.
    const bool orden = m_prop.grupo() && m_prop.programarSerie();
    m_orden->setCurrentIndex(static_cast<int>(m_prop.orden));
    m_orden->setVisible(orden);
    m_ordenEtiqueta->setVisible(orden);
    mostrarCopias();
    m_posX->setText(m_prop.posX);
    m_posY->setText(m_prop.posY);
    m_posX->setEnabled(m_prop.posicionHabilitada);
    m_posY->setEnabled(m_prop.posicionHabilitada);
    m_rotacion->setCurrentIndex(m_prop.rotacion);
    // The type is set before the ticket list is filled; its change handler is muted here, so
    // habilitarBoleto is called explicitly below.
    m_tipoCuadro->setCurrentIndex(m_prop.tipo);
    llenarBoletos();
    habilitarBoleto();
    m_totales->setText(QStringLiteral("Tirada: ") +
                       m_prop.totalesTirada.join(QStringLiteral("; ")));
    // Hidden when the presenter gives no totals.
    m_totales->setVisible(!m_prop.totalesTirada.isEmpty());
    mostrarFuente();
    m_codigo->mostrar(m_prop);
    // Cleared before vistaCodigo, which returns early while filling.
    m_llenando = false;
    vistaCodigo();
}

void FrmProp::vistaCodigo() {
    if (m_llenando)
        return;
    // Reads every field first, so the preview reflects edits that have not been accepted yet.
    leerCampos();
    const Cuadro c = m_prop.ComoQuedaria(m_prop.cuadro());
    const auto f =
        m_prop.VistaCodigo([&](const QString& t) { return ElementosHoja::MedirTexto(c, t); });
    QPixmap imagen;
    // No result draws nothing and shows no error; a result with an error shows only the error.
    if (f && f->error.isEmpty()) {
        // At most 320 x 140 pixels, and never larger than at 200 %.
        const QSizeF t =
            CalcularTextoRotado(c.Rotacion, f->tamano.width(), f->tamano.height()).tamano;
        // The smallest of three bounds wins. For example, a rotated size of 6400 x 1400 gives 0.05
        // and 0.1, so the image is 320 x 70 unless the 200 % bound is smaller still.
        const double escala =
            std::min({320.0 / t.width(), 140.0 / t.height(), 2.0 * 96 / kTwipsPorPulgada});
        // Rounded up and kept at least 1 pixel, so a zero size still makes a valid pixmap.
        imagen = QPixmap(std::max(1, int(std::ceil(t.width() * escala))),
                         std::max(1, int(std::ceil(t.height() * escala))));
        imagen.fill(Qt::white);
        QPainter p(&imagen);
        DibujarCodigo(p, c, *f, escala);
    }
    m_codigo->mostrarVista(imagen, f ? f->error : QString(), m_prop.AvisoModulo());
}

void FrmProp::done(int resultado) {
    // Recorded in done(), which accept, reject and closing all pass through.
    m_lugarAlCerrar = geometry().topLeft();
    QDialog::done(resultado);
}

void FrmProp::mostrarCopias() {
    m_campos.copias->setText(m_prop.campo.copias);
    m_sentido->setText(m_prop.sentido());
}

void FrmProp::mostrarFuente() {
    const FuenteImpresion& f = m_prop.fuente;
    // A group whose boxes differ shows no font or colour: each keeps its own.
    m_color->setAutoFillBackground(!m_prop.colorMixto);
    m_color->update();
    // For a mixed font, the label returns to the dialog's font and all font texts are cleared.
    if (m_prop.fuenteMixta) {
        m_fuente->setFont(font());
        for (QLabel* l : {m_fuente, m_tamano, m_tipo[0], m_tipo[1]})
            l->clear();
    }
    // Built from the label's current font, so the sample keeps the label's size; only family,
    // underline and strike-out come from the print font.
    QFont muestra = m_fuente->font();
    muestra.setFamily(f.nombre);
    muestra.setUnderline(f.subrayado);
    muestra.setStrikeOut(f.tachado);
    if (!m_prop.fuenteMixta) {
        m_fuente->setFont(muestra);
        m_fuente->setText(f.nombre);
        // Uses the user's locale for the decimal separator.
        m_tamano->setText(FormatoGeneral(f.puntos, QLocale()));
        m_tipo[0]->setText(f.negrita ? QStringLiteral("Negrita") : QStringLiteral("Normal"));
        m_tipo[1]->setText(f.cursiva ? QStringLiteral("Cursiva") : QString());
    }
    QPalette p = m_color->palette();
    p.setColor(QPalette::Window, ColorDeBgr(m_prop.color));
    m_color->setPalette(p);
}

void FrmProp::leerCampos() {
    // The copies line is skipped because the presenter owns its text.
    for (const Linea& l : Lineas())
        if (l.edicion != &CamposNumeracion<QLineEdit*>::copias)
            m_prop.campo.*l.texto = (m_campos.*l.edicion)->text();
    m_prop.posX = m_posX->text();
    m_prop.posY = m_posY->text();
    m_prop.rotacion = m_rotacion->currentIndex();
    m_prop.tipo = m_tipoCuadro->currentIndex();
    // A group's mixed tie stays unchosen (-1) until one is picked.
    if (m_boleto->currentIndex() >= 0)
        m_prop.boleto = m_boleto->currentData().toInt();
    // The code panel writes its own fields into the presenter.
    m_codigo->leer(m_prop);
}

void FrmProp::aceptar() {
    leerCampos();
    // A negative result means accepted; otherwise it is the number of the field to mend, which is
    // focused and fully selected so typing replaces it.
    const int mal = m_prop.Aceptar();
    if (mal < 0) {
        accept();
        return;
    }
    QLineEdit* c = campo(mal);
    c->setFocus();
    c->selectAll();
}

void FrmProp::elegirFuente() {
    bool ok = false;
    const QFont f =
        QFontDialog::getFont(&ok, QFontDe(m_prop.fuente), this, QStringLiteral("Fuente"));
    // A cancelled dialog is reported too, and the display is refreshed either way; the current
    // colour is passed unchanged with the new font.
    if (ok)
        m_prop.FijarFuente(FuenteDe(f), m_prop.color);
    else
        m_prop.FuenteCancelada();
    mostrarFuente();
}

void FrmProp::elegirColor() {
    const QColor c =
        QColorDialog::getColor(ColorDeBgr(m_prop.color), this, QStringLiteral("Color"));
    // An invalid colour means the dialog was cancelled.
    if (c.isValid())
        m_prop.FijarColor(BgrDeColor(c));
    else
        m_prop.ColorCancelado();
    mostrarFuente();
}

// Uses the numbering of PropiedadesCuadro::Aceptar. 10 is the code panel's content edit, 8 and 9
// are the positions, and the rest are looked up in Lineas.
QLineEdit* FrmProp::campo(int numero) const {
    if (numero == 10)
        return m_codigo->contenido();
    if (numero == 8)
        return m_posX;
    if (numero == 9)
        return m_posY;
    for (const Linea& l : Lineas())
        if (l.numero == numero)
            return m_campos.*l.edicion;
    return nullptr;
}

// The widget Return moves to from desde; nullptr makes Return accept the dialog. For example, from
// m_rotacion with positions disabled, or from m_posY, nothing follows and Return accepts.
QWidget* FrmProp::siguiente(QObject* desde) const {
    const CamposNumeracion<QLineEdit*>& c = m_campos;
    if (desde == m_tipoCuadro && m_boleto->isEnabled())
        return m_boleto;
    if (desde == m_tipoCuadro || desde == m_boleto)
        return c.Inicio->isEnabled() ? c.Inicio : c.TextoIzq;
    if (desde == c.Salto && m_orden->isVisible())
        return m_orden;
    if (desde == m_orden)
        return c.TextoIzq;
    if (desde == c.Inicio)
        return c.Fin;
    if (desde == c.Fin)
        return c.Salto;
    if (desde == c.Salto)
        return c.TextoIzq;
    if (desde == c.TextoIzq)
        return c.TextoDer;
    if (desde == c.TextoDer)
        return c.Cifras;
    if (desde == c.Cifras || desde == c.copias)
        return m_rotacion;
    if (desde == m_rotacion)
        return m_posX->isEnabled() ? m_posX : nullptr;
    if (desde == m_posX)
        return m_posY;
    return nullptr; // OK
}

bool FrmProp::eventFilter(QObject* objeto, QEvent* e) {
    // A swatch click opens the colour picker, and the event is still passed on.
    if (objeto == m_color) {
        if (e->type() == QEvent::MouseButtonRelease)
            elegirColor();
        return QDialog::eventFilter(objeto, e);
    }
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Return and Enter are consumed in every filtered widget, combos included.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (QWidget* w = siguiente(objeto))
                w->setFocus();
            else
                aceptar();
            return true;
        }
        // Keys on non-line-edits, and keys that type nothing printable (arrows, Backspace), take
        // the default path.
        if (!campo || k->text().isEmpty() || !k->text().at(0).isPrint())
            return QDialog::eventFilter(objeto, e);
        const bool posicion = campo == m_posX || campo == m_posY;
        // Fields that take numbers only: typing must leave a number.
        const bool numerico = campo == m_campos.Inicio || campo == m_campos.Fin ||
                              campo == m_campos.Salto || campo == m_campos.Cifras;
        if (posicion || numerico) {
            // A key that would not leave a number is swallowed; only the position fields beep.
            if (!TeclaDejaNumero(*campo, k->text())) {
                if (posicion)
                    QApplication::beep();
                return true;
            }
        }
        // False lets the line edit insert the accepted key.
        return false;
    }
    if (!campo)
        return QDialog::eventFilter(objeto, e);
    if (e->type() == QEvent::FocusIn) {
        // Deferred, so it runs after the line edit finishes its own focus handling and the
        // selection is not undone.
        QTimer::singleShot(0, campo, &QLineEdit::selectAll);
    } else if (e->type() == QEvent::FocusOut && !m_llenando) {
        if (campo == m_posX || campo == m_posY) {
            const bool x = campo == m_posX;
            (x ? m_prop.posX : m_prop.posY) = campo->text();
            // The presenter may rewrite the value, which is shown back; out of range, focus is
            // given back once the current focus change has finished.
            const bool dentro = m_prop.SalidaPosicion(x);
            campo->setText(x ? m_prop.posX : m_prop.posY);
            if (!dentro)
                QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
        } else {
            // Any other field: all fields are read, the presenter checks the numbering on leaving,
            // and the copy count is refreshed.
            leerCampos();
            m_prop.SalidaNumeracion();
            mostrarCopias();
        }
    }
    return QDialog::eventFilter(objeto, e);
}
