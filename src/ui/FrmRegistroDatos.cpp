/*
 * Builds small modal forms and reads back what the operator typed. Each field is added as a
 * labelled row and given an object name, and valor() later finds it by that name. Each Pedir…
 * function builds its form and sets alAceptar to a lambda that reads the fields, packs them into a
 * Datos… struct and passes it to `registrar`. Aceptar closes the form only when that call returns
 * true, so a refused record leaves the typed values in place. Mostrar returns whether the form was
 * finally accepted.
 */
#include "FrmRegistroDatos.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// m_campos has no parent of its own; it is placed in the vertical layout above the buttons, so
// rows added later by texto() and lista() appear above Aceptar/Cancelar.
FrmRegistroDatos::FrmRegistroDatos(const QString& titulo, QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("FrmRegistroDatos"));
    setWindowTitle(titulo);
    setModal(true);
    m_campos = new QFormLayout;
    auto* botones = new QDialogButtonBox(this);
    auto* aceptar = botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    // With no alAceptar set, Aceptar simply closes the form.
    connect(botones, &QDialogButtonBox::accepted, this, [this] {
        if (!alAceptar || alAceptar())
            accept();
    });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addLayout(m_campos);
    l->addWidget(botones);
    setMinimumWidth(460);
}

QLineEdit* FrmRegistroDatos::texto(const QString& etiqueta, const QString& nombre,
                                   const QString& valor) {
    auto* campo = new QLineEdit(valor, this);
    // The object name is the key valor() uses to find the field, so names must differ within one
    // form for each value to be read from the intended field.
    campo->setObjectName(nombre);
    auto* rotulo = new QLabel(etiqueta, this);
    // The buddy makes the label's & shortcut move the focus to this field.
    rotulo->setBuddy(campo);
    m_campos->addRow(rotulo, campo);
    return campo;
}

QComboBox* FrmRegistroDatos::lista(const QString& etiqueta, const QString& nombre,
                                   const QList<std::pair<QString, QVariant>>& entradas,
                                   bool editable) {
    auto* campo = new QComboBox(this);
    campo->setObjectName(nombre);
    campo->setEditable(editable);
    for (const auto& [texto, dato] : entradas)
        campo->addItem(texto, dato);
    auto* rotulo = new QLabel(etiqueta, this);
    rotulo->setBuddy(campo);
    m_campos->addRow(rotulo, campo);
    return campo;
}

// Line edits are searched first, then combo boxes; a name that matches neither gives an empty
// string.
QString FrmRegistroDatos::valor(const QString& nombre) const {
    if (auto* c = findChild<QLineEdit*>(nombre))
        return c->text();
    auto* l = findChild<QComboBox*>(nombre);
    if (!l)
        return {};
    const QVariant dato = l->currentData();
    // An editable list's own text counts when it is not an entry's.
    if (l->isEditable() && l->currentText() != l->itemText(l->currentIndex()))
        return l->currentText();
    // Example: in "Nuevo cliente", choosing "PE — Perú (RUC)" returns its data "PE". In the
    // editable Tipo list, typing "Factura" returns "Factura", because that text differs from the
    // text of the current entry.
    return dato.isValid() ? dato.toString() : l->currentText();
}

namespace {
// Each text is also its own data, so valor() returns exactly the text shown.
QList<std::pair<QString, QVariant>> Entradas(const QStringList& textos) {
    QList<std::pair<QString, QVariant>> l;
    for (const QString& t : textos)
        l.append({t, t});
    return l;
}

// Shows `f` until it is accepted with `registrar` done, or cancelled.
bool Mostrar(FrmRegistroDatos& f, const std::function<bool()>& registrar) {
    // `registrar` runs on every press of Aceptar, so it may run several times before it succeeds
    // or the form is cancelled. exec() blocks until the form closes.
    f.alAceptar = registrar;
    return f.exec() == QDialog::Accepted;
}
} // namespace

bool PedirCliente(const std::function<bool(const DatosCliente&)>& registrar, QWidget* padre) {
    FrmRegistroDatos f(QStringLiteral("Nuevo cliente"), padre);
    f.texto(QStringLiteral("&Nombre:"), QStringLiteral("TxtNombre"));
    f.lista(QStringLiteral("&País:"), QStringLiteral("CboPais"),
            {{QStringLiteral("AR — Argentina (CUIT)"), QStringLiteral("AR")},
             {QStringLiteral("PE — Perú (RUC)"), QStringLiteral("PE")},
             {QStringLiteral("CO — Colombia (NIT)"), QStringLiteral("CO")},
             {QStringLiteral("PY — Paraguay (RUC)"), QStringLiteral("PY")}});
    f.texto(QStringLiteral("&Identificación fiscal:"), QStringLiteral("TxtIdentificacion"));
    // The lambda captures `f` by reference; this is sound because it only runs inside exec(),
    // while `f` still exists. The braces fill DatosCliente by position, so the order of the three
    // values matters.
    return Mostrar(f, [&] {
        return registrar({f.valor("TxtNombre"), f.valor("TxtIdentificacion"), f.valor("CboPais")});
    });
}

bool PedirAutorizacion(const QList<std::pair<qint64, QString>>& clientes,
                       const std::function<bool(const DatosNuevaAutorizacion&)>& registrar,
                       QWidget* padre) {
    FrmRegistroDatos f(QStringLiteral("Nueva autorización"), padre);
    QList<std::pair<QString, QVariant>> nombres;
    // Each client's name is shown and its id is stored as data. valor("CboCliente") therefore
    // yields the id as text, which is turned back into a number below. With no clients the list is
    // empty, and toLongLong of the empty text gives 0.
    for (const auto& [id, nombre] : clientes)
        nombres.append({nombre, id});
    f.lista(QStringLiteral("C&liente:"), QStringLiteral("CboCliente"), nombres);
    // Editable, so a kind other than the three offered can be typed in.
    f.lista(
        QStringLiteral("&Tipo:"), QStringLiteral("CboTipo"),
        Entradas({QStringLiteral("CAI"), QStringLiteral("Timbrado"), QStringLiteral("Resolución")}),
        true);
    f.texto(QStringLiteral("&Número:"), QStringLiteral("TxtNumero"));
    f.texto(QStringLiteral("C&omprobante:"), QStringLiteral("TxtComprobante"));
    f.texto(QStringLiteral("&Serie:"), QStringLiteral("TxtSerie"));
    f.texto(QStringLiteral("&Desde:"), QStringLiteral("TxtDesde"));
    f.texto(QStringLiteral("&Hasta:"), QStringLiteral("TxtHasta"));
    // Dates are passed on as typed strings; the format appears only in the label, and nothing here
    // parses it.
    f.texto(QStringLiteral("Válida d&esde (AAAA-MM-DD):"), QStringLiteral("TxtValidaDesde"));
    f.texto(QStringLiteral("&Vence (AAAA-MM-DD):"), QStringLiteral("TxtVence"));
    return Mostrar(f, [&] {
        DatosNuevaAutorizacion d;
        d.cliente = f.valor("CboCliente").toLongLong();
        d.tipo = f.valor("CboTipo");
        d.numero = f.valor("TxtNumero");
        d.comprobante = f.valor("TxtComprobante");
        d.serie = f.valor("TxtSerie");
        d.desde = f.valor("TxtDesde");
        d.hasta = f.valor("TxtHasta");
        d.validaDesde = f.valor("TxtValidaDesde");
        d.vence = f.valor("TxtVence");
        return registrar(d);
    });
}

bool PedirAnulacion(const QStringList& series, const QString& serie,
                    const std::function<bool(const DatosAnulacion&)>& registrar, QWidget* padre) {
    FrmRegistroDatos f(QStringLiteral("Anular números"), padre);
    // On a non-editable list, setCurrentText selects the entry with that text if one exists;
    // otherwise the first entry stays chosen.
    f.lista(QStringLiteral("&Serie:"), QStringLiteral("CboSerie"), Entradas(series))
        ->setCurrentText(serie);
    f.texto(QStringLiteral("&Números (N o N-M):"), QStringLiteral("TxtNumeros"));
    f.texto(QStringLiteral("&Motivo:"), QStringLiteral("TxtMotivo"))
        ->setPlaceholderText(QStringLiteral("estropeado, destruido, atasco..."));
    return Mostrar(f, [&] {
        return registrar({f.valor("CboSerie"), f.valor("TxtNumeros"), f.valor("TxtMotivo")});
    });
}

bool PedirEntrega(const QStringList& series, const QString& serie,
                  const std::function<bool(const DatosEntrega&)>& registrar, QWidget* padre) {
    FrmRegistroDatos f(QStringLiteral("Entrega"), padre);
    f.lista(QStringLiteral("&Serie:"), QStringLiteral("CboSerie"), Entradas(series))
        ->setCurrentText(serie);
    f.texto(QStringLiteral("&Números (N o N-M):"), QStringLiteral("TxtNumeros"));
    f.texto(QStringLiteral("&Libros:"), QStringLiteral("TxtLibros"));
    f.texto(QStringLiteral("&Retirado por:"), QStringLiteral("TxtRetira"));
    // Defaults to today's date in ISO form, which matches the AAAA-MM-DD shown in the label.
    f.texto(QStringLiteral("&Fecha (AAAA-MM-DD):"), QStringLiteral("TxtFecha"),
            QDate::currentDate().toString(Qt::ISODate));
    f.texto(QStringLiteral("C&onfirmación del cliente:"), QStringLiteral("TxtConfirmacion"))
        ->setPlaceholderText(QStringLiteral("donde el fisco la pide"));
    return Mostrar(f, [&] {
        return registrar({f.valor("CboSerie"), f.valor("TxtNumeros"), f.valor("TxtLibros"),
                          f.valor("TxtRetira"), f.valor("TxtFecha"), f.valor("TxtConfirmacion")});
    });
}
