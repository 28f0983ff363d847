/*
 * Edits a ConfiguracionTalonarios held by reference. mostrar fills the fields from it, leer writes
 * the fields back, and cambio reads them and redraws the summary and the pile offer from the
 * configuration. m_llenando marks the moments when the code itself fills the fields, so that
 * cambio ignores them. The ready-list buttons and the offered-pile button first read the fields,
 * then let the configuration change itself, then redisplay. Aceptar lets the configuration judge
 * the values; a failure comes back as a field number, and focus goes to that field.
 */
#include "FrmTalonarios.h"
#include "ui/VisorAyuda.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

FrmTalonarios::FrmTalonarios(ConfiguracionTalonarios& talonarios, QWidget* padre)
    : QDialog(padre), m_tal(talonarios) {
    setObjectName(QStringLiteral("FrmTalonarios"));
    setWindowTitle(QStringLiteral("Talonarios"));
    setModal(true);

    auto* juego = new QGroupBox(QStringLiteral("Partes del juego"), this);
    auto* fj = new QFormLayout(juego);
    m_partes = new QSpinBox(juego);
    m_partes->setObjectName(QStringLiteral("SpnPartes"));
    // From 1 to kMaxPartes parts. Each part gets one row of legends.
    m_partes->setRange(1, kMaxPartes);
    fj->addRow(QStringLiteral("&Partes :"), m_partes);
    // One row a part: the legend its legend boxes print.
    m_leyendas = new QListWidget(juego);
    m_leyendas->setObjectName(QStringLiteral("LstLeyendas"));
    // Any click or keystroke edits a row in place. mostrarLeyendas also marks each item editable.
    m_leyendas->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // A part with no legend yet is an empty row: the stripes show it is there.
    m_leyendas->setAlternatingRowColors(true);
    // The list is about seven text lines high at most.
    m_leyendas->setMaximumHeight(m_leyendas->fontMetrics().height() * 7);
    fj->addRow(QStringLiteral("&Leyendas\n(una por parte) :"), m_leyendas);
    auto* listas = new QVBoxLayout;
    for (const ListaLeyendas& l : ListasLeyendas()) {
        auto* b = new QPushButton(l.nombre, juego);
        b->setAutoDefault(false);
        // The index is captured by value and matches the button's place in ListasLeyendas().
        // lista(i) relies on that order.
        const int i = static_cast<int>(m_listas.size());
        connect(b, &QPushButton::clicked, this, [this, i] {
            // Reading first keeps the legends being typed before UsarLista replaces them.
            // mostrarLeyendas then redraws the rows and cambio the summary.
            leer();
            m_tal.UsarLista(i);
            mostrarLeyendas();
            cambio();
        });
        m_listas.append(b);
        listas->addWidget(b);
    }
    fj->addRow(QStringLiteral("Usar :"), listas);
    m_orden = new QComboBox(juego);
    m_orden->setObjectName(QStringLiteral("CboOrdenPartes"));
    m_orden->addItems(TextosOrdenPartes());
    fj->addRow(QStringLiteral("&Orden de las partes :"), m_orden);

    auto* libros = new QGroupBox(QStringLiteral("Talonarios y pilas"), this);
    auto* fl = new QFormLayout(libros);
    m_juegos = new QLineEdit(libros);
    m_juegos->setObjectName(QStringLiteral("TxtJuegos"));
    m_juegos->setPlaceholderText(QStringLiteral("sin talonarios"));
    fl->addRow(QStringLiteral("&Juegos por talonario :"), m_juegos);
    m_primero = new QLineEdit(libros);
    m_primero->setObjectName(QStringLiteral("TxtPrimerTalonario"));
    fl->addRow(QStringLiteral("Primer &número de talonario :"), m_primero);
    m_pila = new QLineEdit(libros);
    m_pila->setObjectName(QStringLiteral("TxtHojasPila"));
    m_pila->setPlaceholderText(QStringLiteral("sin pilas"));
    fl->addRow(QStringLiteral("&Hojas por pila :"), m_pila);
    // The pile offered, and why, in room kept for them: a pile that turns
    // good or bad does not move the fields below.
    m_ofertaPila = new QStackedWidget(libros);
    // Created without a parent. The stack takes ownership when the widget is added to it.
    auto* oferta = new QWidget;
    auto* lo = new QVBoxLayout(oferta);
    lo->setContentsMargins(0, 0, 0, 0);
    m_pilaOfrecida = new QPushButton(oferta);
    m_pilaOfrecida->setObjectName(QStringLiteral("BtnPilaOfrecida"));
    m_pilaOfrecida->setAutoDefault(false);
    connect(m_pilaOfrecida, &QPushButton::clicked, this, [this] {
        // The click reads the fields, lets the configuration set its pile, then writes it into the
        // field. m_llenando is false here, so the textChanged that follows runs cambio.
        leer();
        m_tal.UsarPilaOfrecida();
        m_pila->setText(m_tal.hojasPorPila); // the summary follows the field
    });
    m_porQuePila = new QLabel(oferta);
    m_porQuePila->setObjectName(QStringLiteral("LblPorQuePila"));
    m_porQuePila->setWordWrap(true);
    m_porQuePila->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A fixed height of three lines, whatever the reason's length.
    m_porQuePila->setFixedHeight(3 * fontMetrics().lineSpacing());
    lo->addWidget(m_porQuePila);
    lo->addWidget(m_pilaOfrecida, 0, Qt::AlignLeft);
    // Page 0 is an empty widget and page 1 is the offer. cambio picks between them by index.
    m_ofertaPila->addWidget(new QWidget);
    m_ofertaPila->addWidget(oferta);
    fl->addRow(m_ofertaPila);
    m_tapas = new QCheckBox(QStringLiteral("&Tapa delante de cada talonario"), libros);
    m_tapas->setObjectName(QStringLiteral("ChkTapas"));
    fl->addRow(m_tapas);

    // The summary and its errors keep one room, whatever they say: the
    // fields above never move under the operator's pointer. A longer list
    // scrolls inside it.
    m_resumen = new QLabel;
    m_resumen->setObjectName(QStringLiteral("LblResumen"));
    m_resumen->setWordWrap(true);
    m_resumen->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_resumen->setMargin(4);
    auto* marcoResumen = new QScrollArea(this);
    marcoResumen->setObjectName(QStringLiteral("MarcoResumen"));
    marcoResumen->setWidget(m_resumen);
    // The label follows the area's width, so its text wraps instead of scrolling sideways.
    marcoResumen->setWidgetResizable(true);
    marcoResumen->setMinimumWidth(380);
    // Seven text lines plus 12 px, fixed, so the window's height never changes with the summary.
    marcoResumen->setFixedHeight(7 * fontMetrics().lineSpacing() + 12);
    marcoResumen->setFrameShape(QFrame::StyledPanel);
    // Tab never stops on the summary.
    marcoResumen->setFocusPolicy(Qt::NoFocus);

    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto* ayuda = new QPushButton(QStringLiteral("A&yuda"), this);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    // None of the three is auto-default, so Enter in a field neither accepts nor closes the
    // dialog.
    for (QPushButton* b : {m_aceptar, cancelar, ayuda})
        b->setAutoDefault(false);
    connect(m_aceptar, &QPushButton::clicked, this, &FrmTalonarios::aceptar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ayuda, &QPushButton::clicked, this,
            [this] { VisorAyuda::Abrir(this, QStringLiteral("talonarios.htm")); });
    auto* botones = new QVBoxLayout;
    botones->addWidget(m_aceptar);
    botones->addWidget(cancelar);
    botones->addWidget(ayuda);
    botones->addStretch();

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(juego);
    izquierda->addWidget(libros);
    izquierda->addWidget(marcoResumen);
    auto* raiz = new QHBoxLayout(this);
    raiz->addLayout(izquierda, 1);
    raiz->addLayout(botones);

    // mostrar runs before the connections below, so filling the fields at start triggers none of
    // them. It calls cambio itself to draw the first summary.
    mostrar();
    // Every change says at once what the run would be.
    connect(m_partes, &QSpinBox::valueChanged, this, [this] {
        if (m_llenando)
            return;
        leer();
        mostrarLeyendas();
        cambio();
    });
    // Rows rebuilt by mostrarLeyendas come with m_llenando set, so cambio ignores them.
    connect(m_leyendas, &QListWidget::itemChanged, this, [this] { cambio(); });
    connect(m_orden, &QComboBox::currentIndexChanged, this, [this] { cambio(); });
    for (QLineEdit* e : {m_juegos, m_primero, m_pila})
        connect(e, &QLineEdit::textChanged, this, [this] { cambio(); });
    connect(m_tapas, &QCheckBox::toggled, this, [this] { cambio(); });
}

void FrmTalonarios::mostrar() {
    // While set, every signal handler that goes through cambio, or checks the flag, does nothing.
    // The fields fill without writing half-filled values back.
    m_llenando = true;
    m_partes->setValue(m_tal.partes);
    // The enum's value is the combo's index, so TextosOrdenPartes must list the orders in
    // OrdenPartes' order. leer casts back the same way.
    m_orden->setCurrentIndex(static_cast<int>(m_tal.orden));
    m_juegos->setText(m_tal.juegosPorTalonario);
    m_primero->setText(m_tal.primerTalonario);
    m_pila->setText(m_tal.hojasPorPila);
    m_tapas->setChecked(m_tal.tapas);
    m_llenando = false;
    mostrarLeyendas();
    cambio();
}

void FrmTalonarios::mostrarLeyendas() {
    m_llenando = true;
    // One row per part. value(i) gives an empty string for a part that has no legend yet. Legends
    // beyond partes stay in the configuration, unseen.
    m_leyendas->clear();
    for (int i = 0; i < m_tal.partes; ++i) {
        auto* item = new QListWidgetItem(m_tal.leyendas.value(i), m_leyendas);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Numbered from 1: row 0 is "Parte 1".
        item->setToolTip(QStringLiteral("Parte %1").arg(i + 1));
    }
    m_llenando = false;
}

void FrmTalonarios::leer() {
    m_tal.partes = m_partes->value();
    // The legends shown; those beyond the parts shown are kept for a
    // count raised again.
    for (int i = 0; i < m_leyendas->count(); ++i) {
        // Pads the list so that index i exists. For example, 2 stored legends and 4 rows: two
        // empty strings are added, then all four are overwritten.
        while (m_tal.leyendas.size() <= i)
            m_tal.leyendas.append(QString());
        m_tal.leyendas[i] = m_leyendas->item(i)->text();
    }
    // An index of -1, when nothing is chosen, is read as the first order.
    m_tal.orden = static_cast<OrdenPartes>(std::max(0, m_orden->currentIndex()));
    m_tal.juegosPorTalonario = m_juegos->text();
    m_tal.primerTalonario = m_primero->text();
    m_tal.hojasPorPila = m_pila->text();
    m_tal.tapas = m_tapas->isChecked();
}

void FrmTalonarios::cambio() {
    // Ignored while the code fills the fields. Otherwise the summary gets one line per entry from
    // Resumen().
    if (m_llenando)
        return;
    leer();
    m_resumen->setText(m_tal.Resumen().join(u'\n'));
    const auto pila = m_tal.PilaOfrecida();
    // With no pile offered the button is emptied and page 0 hides it and its reason.
    m_pilaOfrecida->setText(pila ? QStringLiteral("&Usar %1 hojas por pila").arg(*pila)
                                 : QString());
    m_porQuePila->setText(m_tal.TextoPilaOfrecida());
    m_ofertaPila->setCurrentIndex(pila ? 1 : 0);
}

void FrmTalonarios::aceptar() {
    leer();
    // A negative number means the values were taken and the dialog closes as accepted. Otherwise
    // it names the field at fault.
    const int mal = m_tal.Aceptar();
    if (mal < 0) {
        accept();
        return;
    }
    if (QWidget* w = campo(mal)) {
        w->setFocus();
        // A line edit's text is selected, so typing replaces the bad value.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
    }
}

QWidget* FrmTalonarios::campo(int numero) const {
    switch (numero) {
    case ConfiguracionTalonarios::Partes:
        return m_partes;
    case ConfiguracionTalonarios::Leyendas:
        return m_leyendas;
    case ConfiguracionTalonarios::Juegos:
        return m_juegos;
    case ConfiguracionTalonarios::PrimerTalonario:
        return m_primero;
    case ConfiguracionTalonarios::HojasPorPila:
        return m_pila;
    }
    // An unknown number gives null, and aceptar then leaves the focus where it is.
    return nullptr;
}
