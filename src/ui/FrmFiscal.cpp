/*
 * The dialog for a new fiscal job: a preset combo with its detail, the authorisation group, the
 * chosen preset's issuer fields and the run's numbers and date, each read from and written back to
 * NuevoTrabajoFiscal's campos. elegirPreset and elegirAutorizacion both call leerCampos first, so
 * what was typed is stored before the fields are rebuilt or refilled. A new preset rebuilds the
 * issuer rows and the authorisation list, then calls elegirAutorizacion(0), which refills the
 * fields through mostrarAutorizacion. MostrarNuevoFiscal gives the request a function that lists
 * the ledger's authorisations, then runs the dialog modally.
 */
#include "FrmFiscal.h"

#include "core/dialogos/NuevoTrabajoFiscal.h"
#include "core/programa/Programa.h"
#include "core/registro/Libro.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// "el punto de venta" as a field's label: "Punto de venta".
QString Rotulo(const QString& nombre) {
    // The loop tests "el " and then "la " on what is left, so "el la x" loses both; the test is
    // case-sensitive, so "El x" keeps its article. An empty name comes back empty.
    QString t = nombre;
    for (const QString& articulo : {QStringLiteral("el "), QStringLiteral("la ")})
        if (t.startsWith(articulo))
            t = t.mid(articulo.size());
    return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1);
}

// Renames the label the form made for `campo`; nothing happens when the field has no row there or
// its label is not a QLabel.
void Rotular(QFormLayout* forma, QWidget* campo, const QString& texto) {
    if (auto* rotulo = qobject_cast<QLabel*>(forma->labelForField(campo)))
        rotulo->setText(texto);
}
} // namespace

// The field goes in a new row at the end of `forma`; its object name lets it be found by name.
QLineEdit* FrmFiscal::campo(QFormLayout* forma, const QString& nombre, const QString& rotulo) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nombre);
    forma->addRow(rotulo, e);
    return e;
}

FrmFiscal::FrmFiscal(NuevoTrabajoFiscal& fiscal, QWidget* padre)
    : QDialog(padre), m_fiscal(fiscal) {
    setObjectName(QStringLiteral("FrmFiscal"));
    setWindowTitle(QStringLiteral("Nuevo trabajo fiscal"));
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("CboPreset"));
    m_presets->addItems(m_fiscal.TextosPresets());
    m_detalle = new QLabel(this);
    m_detalle->setWordWrap(true);
    auto* arriba = new QFormLayout;
    arriba->addRow(QStringLiteral("&Comprobante :"), m_presets);
    // A row with an empty label, so the wrapped detail spans under the combo.
    arriba->addRow(QString(), m_detalle);

    auto* grupoAut = new QGroupBox(QStringLiteral("Autorización"), this);
    m_formaAutorizacion = new QFormLayout(grupoAut);
    m_autorizaciones = new QComboBox(this);
    m_autorizaciones->setObjectName(QStringLiteral("CboAutorizacion"));
    m_formaAutorizacion->addRow(QStringLiteral("&Del registro :"), m_autorizaciones);
    m_sinRegistro = new QLabel(this);
    m_sinRegistro->setWordWrap(true);
    m_formaAutorizacion->addRow(QString(), m_sinRegistro);
    m_numero = campo(m_formaAutorizacion, QStringLiteral("TxtNumero"), QStringLiteral("Número :"));
    m_identificacion = campo(m_formaAutorizacion, QStringLiteral("TxtIdentificacion"),
                             QStringLiteral("Identificación :"));
    m_serie = campo(m_formaAutorizacion, QStringLiteral("TxtSerie"), QStringLiteral("Serie :"));
    m_desde = campo(m_formaAutorizacion, QStringLiteral("TxtDesde"),
                    QStringLiteral("Rango autorizado desde :"));
    m_hasta = campo(m_formaAutorizacion, QStringLiteral("TxtHasta"), QStringLiteral("hasta :"));
    m_emision = campo(m_formaAutorizacion, QStringLiteral("TxtEmision"),
                      QStringLiteral("Emitida el (DD/MM/AAAA) :"));
    m_vencimiento = campo(m_formaAutorizacion, QStringLiteral("TxtVencimiento"),
                          QStringLiteral("Vence el (DD/MM/AAAA) :"));

    m_grupoValores = new QGroupBox(QStringLiteral("Datos del emisor (* obligatorios)"), this);
    m_formaValores = new QFormLayout(m_grupoValores);

    auto* grupoTirada = new QGroupBox(QStringLiteral("Tirada"), this);
    auto* formaTirada = new QFormLayout(grupoTirada);
    m_primero = campo(formaTirada, QStringLiteral("TxtPrimero"), QStringLiteral("Primer número :"));
    m_ultimo = campo(formaTirada, QStringLiteral("TxtUltimo"), QStringLiteral("Último número :"));
    m_fecha = campo(formaTirada, QStringLiteral("TxtFecha"),
                    QStringLiteral("Fecha de impresión (vacía: hoy) :"));

    auto* botones = new QDialogButtonBox(this);
    botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addLayout(arriba);
    l->addWidget(grupoAut);
    l->addWidget(m_grupoValores);
    l->addWidget(grupoTirada);
    l->addWidget(new QLabel(QStringLiteral("El trabajo nuevo se abre sin nombre: al guardarlo "
                                           "se pide uno."),
                            this));
    l->addWidget(botones);
    // The signals are connected only once every widget exists, and the first preset is shown by a
    // direct call, since setting up the combo's initial index fired no change.
    connect(m_presets, &QComboBox::currentIndexChanged, this, &FrmFiscal::elegirPreset);
    connect(m_autorizaciones, &QComboBox::currentIndexChanged, this,
            &FrmFiscal::elegirAutorizacion);
    elegirPreset(m_presets->currentIndex());
    // A height of 0 is raised to the layout's minimum, so the dialog opens as short as its rows
    // allow.
    resize(620, 0);
}

void FrmFiscal::elegirPreset(int i) {
    // Stores the fields first; issuer values are kept by key, so a new preset with the same key
    // shows the same value again (see the setText below).
    leerCampos();
    const bool leido = m_fiscal.ElegirPreset(i);
    const PresetFiscal* p = m_fiscal.preset();
    // The detail stays blank when the preset could not be chosen or there is none.
    m_detalle->setText(!leido || !p                ? QString()
                       : p->porVerificar.isEmpty() ? p->base
                                                   : p->base + QStringLiteral("\nPor verificar: ") +
                                                         p->porVerificar.join(u' '));
    // The preset's own fields, each as the preset names it.
    while (m_formaValores->rowCount() > 0)
        m_formaValores->removeRow(0);
    m_valores.clear();
    // With no preset there are no issuer rows, and the three relabelled fields keep their previous
    // labels.
    if (p) {
        for (const CampoPreset& c : p->campos) {
            auto* e =
                campo(m_formaValores, QStringLiteral("Txt_") + c.clave,
                      c.rotulo + (c.requerido ? QStringLiteral(" * :") : QStringLiteral(" :")));
            e->setText(m_fiscal.campos.valores.value(c.clave));
            m_valores.insert(c.clave, e);
        }
        // The identification, series and number labels follow the preset's country, series name
        // and class of authorisation.
        Rotular(m_formaAutorizacion, m_identificacion,
                NombreIdentificacion(p->pais) + QStringLiteral(" del emisor :"));
        Rotular(m_formaAutorizacion, m_serie, Rotulo(p->serie.nombre) + QStringLiteral(" :"));
        Rotular(m_formaAutorizacion, m_numero,
                QStringLiteral("Número de ") + p->claseAutorizacion + QStringLiteral(" :"));
    }
    // clear() and addItems() change the current index; blocked, they do not call
    // elegirAutorizacion with a passing row, and the one call below chooses row 0.
    const QSignalBlocker b(m_autorizaciones);
    m_autorizaciones->clear();
    m_autorizaciones->addItems(m_fiscal.TextosAutorizaciones());
    m_sinRegistro->setText(m_fiscal.errorRegistro().isEmpty()
                               ? QString()
                               : QStringLiteral("Registro de numeración: ") +
                                     m_fiscal.errorRegistro());
    // Hidden when the ledger opened without error, so the empty label takes no room.
    m_sinRegistro->setVisible(!m_fiscal.errorRegistro().isEmpty());
    elegirAutorizacion(0);
}

void FrmFiscal::elegirAutorizacion(int fila) {
    // leerCampos runs before ElegirAutorizacion, so it stores the hand-typed fields under the mode
    // of the authorisation being left.
    leerCampos();
    m_fiscal.ElegirAutorizacion(fila);
    mostrarAutorizacion();
}

void FrmFiscal::mostrarAutorizacion() {
    const CamposFiscales& c = m_fiscal.campos;
    const bool aMano = m_fiscal.aMano();
    const std::pair<QLineEdit*, QString> campos[] = {
        {m_numero, c.numero},   {m_identificacion, c.identificacion},
        {m_desde, c.desde},     {m_hasta, c.hasta},
        {m_emision, c.emision}, {m_vencimiento, c.vencimiento}};
    // An authorisation of the ledger says them; only its point of sale,
    // series or prefix is the operator's.
    for (const auto& [e, texto] : campos) {
        e->setText(texto);
        // Fields from the ledger are shown read-only; the series, the run's numbers and the date
        // below stay editable.
        e->setReadOnly(!aMano);
    }
    m_serie->setText(c.serie);
    m_primero->setText(c.primero);
    m_ultimo->setText(c.ultimo);
    m_fecha->setText(c.fecha);
}

void FrmFiscal::leerCampos() {
    CamposFiscales& c = m_fiscal.campos;
    c.serie = m_serie->text();
    c.primero = m_primero->text();
    c.ultimo = m_ultimo->text();
    c.fecha = m_fecha->text();
    // Only the current preset's keys are written; values of keys from earlier presets stay in the
    // map.
    for (auto it = m_valores.begin(); it != m_valores.end(); ++it)
        c.valores.insert(it.key(), it.value()->text());
    if (!m_fiscal.aMano())
        return; // the ledger's fields are not the operator's
    c.numero = m_numero->text();
    c.identificacion = m_identificacion->text();
    c.desde = m_desde->text();
    c.hasta = m_hasta->text();
    c.emision = m_emision->text();
    c.vencimiento = m_vencimiento->text();
}

void FrmFiscal::accept() {
    leerCampos();
    // When Aceptar fails the dialog stays open with everything as typed.
    if (m_fiscal.Aceptar())
        QDialog::accept();
}

bool MostrarNuevoFiscal(Programa& programa, NuevoTrabajoFiscal& fiscal, QWidget* padre) {
    const QString ajuste = programa.preferencias().registro();
    const QString carpeta = programa.principal.servicios().carpetaTiradas;
    // The function captures the setting and folder by value, so it holds its own copies after this
    // call; it yields no list when the chosen ledger cannot be opened, with `error` passed to
    // AbrirElegido.
    fiscal.FijarAutorizaciones(
        [ajuste, carpeta](QString& error) -> std::optional<std::vector<AutorizacionRegistrada>> {
            const auto libro = Libro::AbrirElegido(ajuste, carpeta, error);
            if (!libro)
                return std::nullopt;
            return AutorizacionesDelLibro(*libro);
        });
    FrmFiscal dialogo(fiscal, padre);
    // True only when accept() went through, that is, once Aceptar made the job.
    return dialogo.exec() == QDialog::Accepted;
}
