// The small forms of the ledger's window ("Nuevo cliente...", "Nueva
// autorización...", "Anular números...", "Entrega..."): labelled fields,
// "&Aceptar" and "&Cancelar". What is typed goes to the presenter as it
// stands; a refusal (shown by the presenter) keeps the form open with the
// values typed, to be mended or cancelled.
#pragma once

#include "core/dialogos/RegistroNumeracion.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QFormLayout;
class QLineEdit;

class FrmRegistroDatos : public QDialog {
    Q_OBJECT
public:
    FrmRegistroDatos(const QString& titulo, QWidget* padre = nullptr);

    QLineEdit* texto(const QString& etiqueta, const QString& nombre, const QString& valor = {});
    // Entries shown with their data; editable lets a text of its own be typed.
    QComboBox* lista(const QString& etiqueta, const QString& nombre,
                     const QList<std::pair<QString, QVariant>>& entradas, bool editable = false);
    // The field's text, or the chosen entry's data (its text when it has none).
    QString valor(const QString& nombre) const;

    // Called by "&Aceptar": the form closes only when it returns true.
    std::function<bool()> alAceptar;

private:
    QFormLayout* m_campos;
};

// Each shows its form and records through `registrar` what is typed; true
// when something was recorded.
bool PedirCliente(const std::function<bool(const DatosCliente&)>& registrar, QWidget* padre);
bool PedirAutorizacion(const QList<std::pair<qint64, QString>>& clientes,
                       const std::function<bool(const DatosNuevaAutorizacion&)>& registrar,
                       QWidget* padre);
bool PedirAnulacion(const QStringList& series, const QString& serie,
                    const std::function<bool(const DatosAnulacion&)>& registrar, QWidget* padre);
bool PedirEntrega(const QStringList& series, const QString& serie,
                  const std::function<bool(const DatosEntrega&)>& registrar, QWidget* padre);
