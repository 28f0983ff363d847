/*
 * Edits an Opciones object through four tabs: sheet defaults, numbering-box defaults, the printer
 * choice, and the numbering ledger's location with the print shop's fiscal profile. Each widget's
 * signal writes straight into m_op and calls cambio, which marks the options changed and enables
 * Aplicar. mostrar goes the other way, copying every value from m_op into the widgets with
 * m_actualizando set so the handlers that check it do not write back. Aplicar and Aceptar first
 * pull in the typed sheet size and the shown country's fiscal fields, then hand over to Opciones.
 * The constructor loads with Cargar only after all tabs exist, since mostrar touches widgets on
 * every tab.
 */
#include "FrmOpciones.h"

#include "core/fiscal/IdentificacionFiscal.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/puertos/Ajustes.h"
#include "core/registro/ConexionLibro.h"
#include "core/trabajo/Colores.h"
#include "core/trabajo/Valores.h"
#include "ui/MarcoTamano.h"
#include "ui/VisorAyuda.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The previews "Con"/"Sin" (a numbered box with or without its guide lines)
// and "R0".."R270" (the number turned).
QPixmap ImagenGuias(bool con) {
    // A 120x70 white image; with guides, the green lines cross at (30,25), which is the top-left
    // corner where the sample number is drawn.
    QPixmap px(120, 70);
    px.fill(Qt::white);
    QPainter p(&px);
    if (con) {
        p.setPen(QColor(0x00, 0x80, 0x00));
        p.drawLine(0, 25, px.width(), 25);
        p.drawLine(30, 0, 30, px.height());
    }
    p.setPen(Qt::black);
    p.drawText(QRect(30, 25, 80, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("00001"));
    return px;
}

// Centres the turned sample number in an 80x80 image. CalcularTextoRotado gives the turned text's
// bounding size and its start point inside that box. For example, a 40x20 box puts the corner at
// (20,30).
QPixmap ImagenRotacion(int grados) {
    QPixmap px(80, 80);
    px.fill(Qt::white);
    QPainter p(&px);
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPointSize(11);
    p.setFont(f);
    const QFontMetricsF m(f);
    const TextoRotado t =
        CalcularTextoRotado(grados, m.horizontalAdvance(QStringLiteral("00001")), m.height());
    const QPointF esquina((px.width() - t.tamano.width()) / 2,
                          (px.height() - t.tamano.height()) / 2);
    PintarTexto(p, QStringLiteral("00001"), esquina + t.inicio, grados, m.ascent());
    return px;
}
} // namespace

FrmOpciones::FrmOpciones(Opciones& opciones, QWidget* padre) : QDialog(padre), m_op(opciones) {
    setObjectName(QStringLiteral("FrmOpciones"));
    setWindowTitle(kTituloAplicacion + QStringLiteral(" -- Opciones"));
    setModal(true);
    m_pestanas = new QTabWidget(this);
    m_pestanas->addTab(pestanaHoja(), QStringLiteral("Ho&ja"));
    // Tooltip indexes 0 to 3 follow the order of the addTab calls above.
    m_pestanas->setTabToolTip(0, QStringLiteral("Austes predeterminados para la hoja"));
    m_pestanas->addTab(pestanaNumeradores(), QStringLiteral("&Numeradores"));
    m_pestanas->setTabToolTip(1, QStringLiteral("Ajustes predeterminados para los numeradores"));
    m_pestanas->addTab(pestanaImpresora(), QStringLiteral("&Impresora"));
    m_pestanas->setTabToolTip(2, QStringLiteral("Selección de la impresora predeterminada"));
    m_pestanas->addTab(pestanaRegistro(), QStringLiteral("Registro e i&mprenta"));
    m_pestanas->setTabToolTip(
        3,
        QStringLiteral("Dónde está el registro de numeración y el perfil fiscal de la imprenta"));

    m_aplicar = new QPushButton(QStringLiteral("A&plicar"), this);
    m_aplicar->setObjectName(QStringLiteral("BtnAplicar"));
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto* ayuda = new QPushButton(QStringLiteral("A&yuda"), this);
    connect(ayuda, &QPushButton::clicked, this, [this] {
        // Indexed by the current tab, so the order must match the four addTab calls, and a new tab
        // needs an entry here.
        static const char* temas[] = {"opciones.htm#hoja", "opciones.htm#numeradores",
                                      "opciones.htm#impresora", "opciones.htm#registro"};
        VisorAyuda::Abrir(this, QString::fromLatin1(temas[m_pestanas->currentIndex()]));
    });
    // No button becomes the default, so Enter in a field presses none of them.
    for (QPushButton* b : {m_aplicar, aceptar, cancelar, ayuda})
        b->setAutoDefault(false);
    connect(m_aplicar, &QPushButton::clicked, this, [this] {
        // leer moves the typed sheet size into m_op.hoja, and guardarPais stores the shown
        // country's fields, before anything is saved. The button is disabled only when
        // Opciones::Aplicar reports success.
        m_tamanoHoja->leer();
        guardarPais();
        if (m_op.Aplicar())
            m_aplicar->setEnabled(false);
    });
    connect(aceptar, &QPushButton::clicked, this, [this] {
        m_tamanoHoja->leer();
        guardarPais();
        // The dialog closes only when Opciones::Aceptar returns true; otherwise it stays open.
        if (m_op.Aceptar())
            accept();
    });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {m_aplicar, aceptar, cancelar, ayuda})
        botones->addWidget(b);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(m_pestanas);
    raiz->addLayout(botones);

    // Loading comes after every tab is built, because mostrar fills widgets on all of them.
    m_op.Cargar();
    mostrar();
}

QWidget* FrmOpciones::pestanaHoja() {
    // Sub-tabs: Tamaño at index 0, then Regla, Márgen and Ejes at indexes 1 to 3.
    auto* sub = new QTabWidget;
    auto* tamano = new QWidget;
    auto* orientacion = new QGroupBox(QStringLiteral("Orientación"), tamano);
    m_horizontal = new QRadioButton(QStringLiteral("&Horizontal "), orientacion);
    m_vertical = new QRadioButton(QStringLiteral("&Vertical"), orientacion);
    m_imagenHoja = new QLabel(orientacion);
    m_imagenHoja->setMinimumSize(52, 52);
    auto* ro = new QGridLayout(orientacion);
    ro->addWidget(m_horizontal, 0, 0);
    ro->addWidget(m_vertical, 1, 0);
    ro->addWidget(m_imagenHoja, 0, 1, 2, 1);
    m_tamanoHoja = new MarcoTamano(
        m_op.hoja, [this](bool ancho) { return m_op.SalirCampoHoja(ancho); }, tamano);
    m_tamanoHoja->alCambiar = [this] { cambio(); };
    // Enter in the size frame does the same as the Aceptar button.
    m_tamanoHoja->alAceptar = [this] {
        m_tamanoHoja->leer();
        guardarPais();
        if (m_op.Aceptar())
            accept();
    };
    auto* lt = new QHBoxLayout(tamano);
    lt->addWidget(orientacion);
    lt->addWidget(m_tamanoHoja);
    sub->addTab(tamano, QStringLiteral("&Tamaño"));
    sub->setTabToolTip(0, QStringLiteral("Una hoja nueva tendrá estos tamaños"));
    // Only Vertical is watched. The two radios share a parent, so they are auto-exclusive, and
    // choosing Horizontal toggles Vertical off with si false.
    connect(m_vertical, &QRadioButton::toggled, this, [this](bool si) {
        // mostrar's setChecked also fires toggled; the flag keeps that from writing back and
        // recursing.
        if (m_actualizando)
            return;
        m_op.vertical = si;
        mostrar();
        cambio();
    });

    // Each view points at its own int in m_op, so one loop can build all three pages and the
    // handler writes to the matching field.
    const struct {
        const char* titulo;
        const char* consejo;
        int* valor;
    } vistas[] = {
        {"Regla", "Al comenzar a trabajar le regla se verá así", &m_op.verRegla},
        {"Márgen", "Al comenzar a trabajar los márgenes se verán así", &m_op.verMargen},
        {"Ejes", "Al comenzar a trabajar los ejes centrales se verán así", &m_op.verEjes},
    };
    for (int v = 0; v < 3; ++v) {
        auto* pagina = new QWidget;
        auto* marco = new QGroupBox(QStringLiteral("Al inicio del programa"), pagina);
        auto* lm = new QVBoxLayout(marco);
        m_vistas[v] = new QButtonGroup(this);
        const QString textos[] = {QStringLiteral("Ver como ú&ltima vez"),
                                  QStringLiteral("&Ver siempre"), QStringLiteral("N&o ver")};
        for (int k = 0; k < 3; ++k) {
            auto* op = new QRadioButton(textos[k], marco);
            // The button id is the stored value: 0 as last time, 1 always, 2 never. mostrar
            // selects by this id, so the value is expected to be in 0..2.
            m_vistas[v]->addButton(op, k);
            lm->addWidget(op);
        }
        int* valor = vistas[v].valor;
        // idClicked comes only from clicks, not from mostrar's setChecked, so this handler needs
        // no m_actualizando check.
        connect(m_vistas[v], &QButtonGroup::idClicked, this, [this, valor](int id) {
            *valor = id;
            cambio();
        });
        (new QVBoxLayout(pagina))->addWidget(marco);
        sub->addTab(pagina, QString::fromUtf8(vistas[v].titulo));
        sub->setTabToolTip(v + 1, QString::fromUtf8(vistas[v].consejo));
    }
    return sub;
}

QWidget* FrmOpciones::pestanaNumeradores() {
    auto* sub = new QTabWidget;
    auto* fuente = new QWidget;
    auto* marco = new QGroupBox(QStringLiteral("Fuente predeterminada"), fuente);
    m_fuente = new QLabel(marco);
    m_fuente->setObjectName(QStringLiteral("LblFont"));
    m_fuente->setMinimumHeight(40);
    // A click on the font name opens the font dialog through eventFilter; the colour swatch and
    // both preview images are watched the same way.
    m_fuente->installEventFilter(this);
    m_tamano = new QLabel(marco);
    m_tipo[0] = new QLabel(marco);
    m_tipo[1] = new QLabel(marco);
    m_color = new QLabel(marco);
    m_color->setFixedSize(60, 22);
    m_color->setAutoFillBackground(true);
    m_color->setFrameShape(QFrame::Box);
    m_color->installEventFilter(this);
    auto* boton = new QPushButton(QStringLiteral("S&eleccionar fuente"), marco);
    boton->setObjectName(QStringLiteral("BtnFont"));
    auto* rf = new QGridLayout(marco);
    rf->addWidget(m_fuente, 0, 0, 1, 3);
    rf->addWidget(m_tamano, 1, 0);
    rf->addWidget(m_tipo[0], 1, 1);
    rf->addWidget(m_tipo[1], 1, 2);
    rf->addWidget(new QLabel(QStringLiteral("Color de la fuente"), marco), 2, 0);
    rf->addWidget(m_color, 2, 1);
    rf->addWidget(boton, 3, 0, 1, 3);
    (new QVBoxLayout(fuente))->addWidget(marco);
    sub->addTab(fuente, QStringLiteral("&Fuente"));
    sub->setTabToolTip(0, QStringLiteral("Esta fuente tendrá el nuevo cuadro que se inserte"));
    // QFontDe and FuenteDe convert between the stored font and QFont. mostrarFuente and cambio run
    // whether or not the dialog was confirmed.
    connect(boton, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont f =
            QFontDialog::getFont(&ok, QFontDe(m_op.fuente), this, QStringLiteral("Fuente"));
        if (ok)
            m_op.fuente = FuenteDe(f);
        mostrarFuente();
        cambio();
    });

    auto* guias = new QWidget;
    m_imagenGuias = new QLabel(guias);
    m_imagenGuias->setObjectName(QStringLiteral("Pict"));
    m_imagenGuias->installEventFilter(this);
    m_guias = new QCheckBox(QStringLiteral("Ver líneas &guía al insertar"), guias);
    m_guias->setObjectName(QStringLiteral("ChkGuias"));
    auto* lg = new QVBoxLayout(guias);
    lg->addWidget(m_imagenGuias);
    lg->addWidget(m_guias);
    sub->addTab(guias, QStringLiteral("&Líneas guía"));
    sub->setTabToolTip(1, QStringLiteral("Así se veran los numeradores que se inserten"));
    // clicked, not toggled, so mostrar's setChecked does not mark a change.
    connect(m_guias, &QCheckBox::clicked, this, [this](bool si) {
        m_op.lineasGuia = si;
        m_imagenGuias->setPixmap(ImagenGuias(si));
        cambio();
    });

    auto* cifras = new QWidget;
    auto* mc = new QGroupBox(QStringLiteral("Cantidad de cifras"), cifras);
    m_cifras = new QComboBox(mc);
    m_cifras->setObjectName(QStringLiteral("CboCifras"));
    // Index i-1 holds i digits, so index 0 is 1 digit and index 29 is 30; mostrar selects cifras -
    // 1.
    for (int i = 1; i <= 30; ++i)
        m_cifras->addItem(QString::number(i));
    auto* lc = new QHBoxLayout(mc);
    lc->addWidget(m_cifras);
    lc->addWidget(new QLabel(QStringLiteral("Cifras"), mc));
    (new QVBoxLayout(cifras))->addWidget(mc);
    sub->addTab(cifras, QStringLiteral("Cifra&s"));
    sub->setTabToolTip(2, QStringLiteral("Cantidad de cifras predeterminadas para el numerador"));
    connect(m_cifras, &QComboBox::activated, this, [this](int i) {
        m_op.cifras = i + 1;
        cambio();
    });

    auto* rotar = new QWidget;
    auto* mr = new QGroupBox(QStringLiteral("Rotación del numerador"), rotar);
    m_imagenRotacion = new QLabel(mr);
    m_imagenRotacion->setObjectName(QStringLiteral("ImagRot"));
    m_imagenRotacion->installEventFilter(this);
    m_rotacion = new QComboBox(mr);
    m_rotacion->setObjectName(QStringLiteral("CbORotacion"));
    // Index i means i*90 degrees; for example, index 3 is 270, and mostrar selects rotacion / 90.
    m_rotacion->addItems(
        {QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
    m_rotacion->setToolTip(QStringLiteral("La fuente debe ser True Type"));
    auto* lr = new QHBoxLayout(mr);
    lr->addWidget(m_imagenRotacion);
    lr->addWidget(m_rotacion);
    (new QVBoxLayout(rotar))->addWidget(mr);
    sub->addTab(rotar, QStringLiteral("&Rotar texto"));
    sub->setTabToolTip(3, QStringLiteral("Rotación predeterminada para los numeradores"));
    connect(m_rotacion, &QComboBox::activated, this, [this](int i) {
        m_op.rotacion = i * 90;
        m_imagenRotacion->setPixmap(ImagenRotacion(m_op.rotacion));
        cambio();
    });
    return sub;
}

QWidget* FrmOpciones::pestanaImpresora() {
    auto* pagina = new QWidget;
    m_impresoras = new QListWidget(pagina);
    m_impresoras->setObjectName(QStringLiteral("List1"));
    m_siempre = new QRadioButton(QStringLiteral("Imprimir siempre en esta impresora"), pagina);
    m_siempre->setObjectName(QStringLiteral("OpPrintDefault"));
    m_elegir = new QRadioButton(QStringLiteral("Elegir la impresora al imprimir"), pagina);
    m_elegir->setObjectName(QStringLiteral("OpPrintSelec"));
    auto* l = new QVBoxLayout(pagina);
    l->addWidget(m_impresoras);
    l->addWidget(m_siempre);
    l->addWidget(m_elegir);
    // A selection, not the current row: the list makes its first row current
    // when it merely gains the focus (a visit to this tab), selecting nothing.
    connect(m_impresoras, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> elegidas = m_impresoras->selectedItems();
        // mostrar's setCurrentRow selects a row too; the flag keeps that from counting as a
        // choice.
        if (m_actualizando || elegidas.isEmpty())
            return;
        // The list is filled from m_op.impresoras in the same order, so the row is that list's
        // index.
        m_op.ElegirImpresora(m_impresoras->row(elegidas.first()));
        mostrar();
        cambio();
    });
    connect(m_siempre, &QRadioButton::clicked, this, [this] {
        m_op.SiempreEstaImpresora(true);
        mostrar();
        // Focus goes to the list so a printer can be picked; a change is marked only when there is
        // a printer to print on.
        m_impresoras->setFocus();
        if (!m_op.impresoras.isEmpty())
            cambio();
    });
    connect(m_elegir, &QRadioButton::clicked, this, [this] {
        m_op.SiempreEstaImpresora(false);
        mostrar();
        cambio();
    });
    return pagina;
}

QWidget* FrmOpciones::pestanaRegistro() {
    auto* pagina = new QWidget;
    auto* grupo = new QGroupBox(QStringLiteral("Registro de numeración"), pagina);
    m_registro = new QLineEdit(grupo);
    m_registro->setObjectName(QStringLiteral("TxtRegistro"));
    // The placeholder shows the default ledger location, which is used while the field is empty.
    m_registro->setPlaceholderText(m_op.registroPredeterminado());
    m_registro->setMinimumWidth(420);
    auto* rotulo = new QLabel(QStringLiteral("Registro de numeración:"), grupo);
    rotulo->setBuddy(m_registro);
    QString nota = QStringLiteral(
        "Vacío: el archivo de la carpeta de datos. Una base PostgreSQL compartida: "
        "«host=servidor dbname=imprenta» o «postgresql://usuario@servidor/imprenta». La "
        "contraseña no va aquí: va en el archivo .pgpass del usuario o en un servicio de "
        "PostgreSQL.");
    // When RegistroDelEntorno returns a value, the note also shows it.
    if (const QString entorno = RegistroDelEntorno(); !entorno.isEmpty())
        nota += QStringLiteral("\nAhora manda VELQUIRA_REGISTRO: %1").arg(entorno);
    auto* ayuda = new QLabel(nota, grupo);
    ayuda->setWordWrap(true);
    auto* lr = new QGridLayout(grupo);
    lr->addWidget(rotulo, 0, 0);
    lr->addWidget(m_registro, 0, 1);
    lr->addWidget(ayuda, 1, 0, 1, 2);
    // textEdited fires only on typing, not on mostrar's setText, so loading marks no change.
    connect(m_registro, &QLineEdit::textEdited, this, [this](const QString& texto) {
        m_op.registro = texto;
        cambio();
    });
    auto* l = new QVBoxLayout(pagina);
    l->addWidget(grupo);
    l->addWidget(grupoImprenta(pagina));
    l->addStretch();
    return pagina;
}

QWidget* FrmOpciones::grupoImprenta(QWidget* padre) {
    auto* grupo = new QGroupBox(QStringLiteral("Perfil fiscal de la imprenta"), padre);
    m_imprentaNombre = new QLineEdit(grupo);
    m_imprentaNombre->setObjectName(QStringLiteral("TxtImprentaNombre"));
    m_pais = new QComboBox(grupo);
    m_pais->setObjectName(QStringLiteral("CboPais"));
    // The item data is the country key used to index m_op.imprenta, while the text shows the
    // country's name and its ID name.
    for (Pais p : {Pais::Argentina, Pais::Peru, Pais::Colombia, Pais::Paraguay})
        m_pais->addItem(QStringLiteral("%1 (%2)").arg(NombrePais(p), NombreIdentificacion(p)),
                        ClavePais(p));
    m_imprentaId = new QLineEdit(grupo);
    m_imprentaId->setObjectName(QStringLiteral("TxtImprentaId"));
    m_imprentaRegistro = new QLineEdit(grupo);
    m_imprentaRegistro->setObjectName(QStringLiteral("TxtImprentaRegistro"));
    auto* lg = new QFormLayout(grupo);
    const auto fila = [grupo, lg](const QString& texto, QWidget* campo) {
        auto* rotulo = new QLabel(texto, grupo);
        rotulo->setBuddy(campo);
        lg->addRow(rotulo, campo);
    };
    fila(QStringLiteral("Nom&bre de la imprenta:"), m_imprentaNombre);
    fila(QStringLiteral("Paí&s:"), m_pais);
    fila(QStringLiteral("I&dentificación fiscal:"), m_imprentaId);
    fila(QStringLiteral("Número de &habilitación o registro:"), m_imprentaRegistro);
    // An edit in any of the three fields saves the print shop's name and the shown country's two
    // fields together.
    for (QLineEdit* campo : {m_imprentaNombre, m_imprentaId, m_imprentaRegistro})
        connect(campo, &QLineEdit::textEdited, this, [this] {
            m_op.imprentaNombre = m_imprentaNombre->text();
            guardarPais();
            cambio();
        });
    // The order matters. guardarPais first saves the fields under the country still held in
    // m_paisMostrado, then mostrarPais switches the key and loads the new country. If these were
    // swapped, the typed values would be lost or stored under the wrong country.
    connect(m_pais, &QComboBox::currentIndexChanged, this, [this] {
        guardarPais();
        mostrarPais();
    });
    return grupo;
}

void FrmOpciones::guardarPais() {
    // The key is empty until the first mostrarPais, so nothing is stored before a country has been
    // shown.
    if (!m_paisMostrado.isEmpty())
        m_op.imprenta[m_paisMostrado] = {m_imprentaId->text(), m_imprentaRegistro->text()};
}

void FrmOpciones::mostrarPais() {
    m_paisMostrado = m_pais->currentData().toString();
    // value() rather than operator[], so showing a country adds no entry for it.
    const Opciones::DatosImprenta d = m_op.imprenta.value(m_paisMostrado);
    m_imprentaId->setText(d.identificacion);
    m_imprentaRegistro->setText(d.registro);
}

void FrmOpciones::mostrar() {
    // Set for the whole refresh so the handlers that check it ignore the signals these setters
    // emit.
    m_actualizando = true;
    m_tamanoHoja->mostrar();
    m_tamanoHoja->fijarOrientacion(m_op.vertical);
    (m_op.vertical ? m_vertical : m_horizontal)->setChecked(true);
    m_imagenHoja->setPixmap(ImagenOrientacion(m_op.vertical));
    m_vistas[0]->button(m_op.verRegla)->setChecked(true);
    m_vistas[1]->button(m_op.verMargen)->setChecked(true);
    m_vistas[2]->button(m_op.verEjes)->setChecked(true);
    m_guias->setChecked(m_op.lineasGuia);
    m_imagenGuias->setPixmap(ImagenGuias(m_op.lineasGuia));
    m_cifras->setCurrentIndex(m_op.cifras - 1);
    m_rotacion->setCurrentIndex(m_op.rotacion / 90);
    m_imagenRotacion->setPixmap(ImagenRotacion(m_op.rotacion));
    // The list is rebuilt only when its count differs from m_op.impresoras.
    if (m_impresoras->count() != m_op.impresoras.size()) {
        m_impresoras->clear();
        m_impresoras->addItems(m_op.impresoras);
    }
    // With no printer chosen (-1), the selection is also cleared, so no row shows as picked.
    m_impresoras->setCurrentRow(m_op.impresora);
    if (m_op.impresora < 0)
        m_impresoras->clearSelection();
    (m_op.siempreEstaImpresora ? m_siempre : m_elegir)->setChecked(true);
    m_registro->setText(m_op.registro);
    m_imprentaNombre->setText(m_op.imprentaNombre);
    // Reloads the fields from m_op, which overwrites any text not yet saved; Aplicar and Aceptar
    // therefore call guardarPais before anything else.
    mostrarPais();
    mostrarFuente();
    // Aplicar follows the stored flag, so freshly loaded options leave it disabled unless Opciones
    // already marks them changed.
    m_aplicar->setEnabled(m_op.cambiado);
    m_actualizando = false;
}

void FrmOpciones::mostrarFuente() {
    const FuenteImpresion& f = m_op.fuente;
    // The name is drawn in its own font and in the chosen colour, which is stored as BGR and
    // converted by ColorDeBgr.
    m_fuente->setFont(QFontDe(f));
    m_fuente->setText(f.nombre);
    QPalette p = m_fuente->palette();
    p.setColor(QPalette::WindowText, ColorDeBgr(m_op.color));
    m_fuente->setPalette(p);
    m_tamano->setText(FormatoGeneral(f.puntos, QLocale()));
    m_tipo[0]->setText(f.negrita ? QStringLiteral("Negrita") : QStringLiteral("Normal"));
    // The second style label is empty when the font is not italic.
    m_tipo[1]->setText(f.cursiva ? QStringLiteral("Cursiva") : QString());
    QPalette c = m_color->palette();
    c.setColor(QPalette::Window, ColorDeBgr(m_op.color));
    m_color->setPalette(c);
}

void FrmOpciones::cambio() {
    m_op.cambiado = true;
    m_aplicar->setEnabled(true);
}

bool FrmOpciones::eventFilter(QObject* objeto, QEvent* e) {
    // Acts on mouse release over the four watched labels. Every event is still passed on to
    // QDialog, so none is consumed here.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (objeto == m_color) {
            const QColor c =
                QColorDialog::getColor(ColorDeBgr(m_op.color), this, QStringLiteral("Color"));
            if (c.isValid())
                m_op.color = BgrDeColor(c);
            mostrarFuente();
            cambio();
        } else if (objeto == m_fuente) {
            // The font button is found by its object name, so "BtnFont" must not change.
            findChild<QPushButton*>(QStringLiteral("BtnFont"))->click();
        } else if (objeto == m_imagenGuias) {
            // click() emits clicked, so the checkbox handler updates the option, the image and the
            // change mark exactly as a real click does.
            m_guias->click();
        } else if (objeto == m_imagenRotacion) {
            m_op.rotacion = Opciones::SiguienteRotacion(m_op.rotacion);
            // mostrar updates both the combo and the image for the new angle.
            mostrar();
            cambio();
        }
        return QDialog::eventFilter(objeto, e);
    }
    return QDialog::eventFilter(objeto, e);
}
