// "Nuevo trabajo fiscal...": the presets, the ledger's authorisations for the
// one chosen (or the authorisation typed by hand), the issuer's fields of that
// preset, and the run's numbers and date. It shows what NuevoTrabajoFiscal
// decides; Aceptar closes it only once the job is made.
#pragma once

#include <QDialog>
#include <QMap>

// Forward only: the fiscal request's types share names with the ledger
// window's, which other windows include.
class NuevoTrabajoFiscal;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

class FrmFiscal : public QDialog {
    Q_OBJECT
public:
    FrmFiscal(NuevoTrabajoFiscal& fiscal, QWidget* padre = nullptr);
    void accept() override;

private:
    QLineEdit* campo(QFormLayout* forma, const QString& nombre, const QString& rotulo);
    void elegirPreset(int i);
    void elegirAutorizacion(int fila);
    void mostrarAutorizacion();
    void leerCampos();

    NuevoTrabajoFiscal& m_fiscal;
    QComboBox* m_presets;
    QLabel* m_detalle;
    QComboBox* m_autorizaciones;
    QLabel* m_sinRegistro;
    QFormLayout* m_formaAutorizacion;
    QLineEdit *m_numero, *m_identificacion, *m_serie, *m_desde, *m_hasta, *m_emision,
        *m_vencimiento;
    QGroupBox* m_grupoValores;
    QFormLayout* m_formaValores;
    QMap<QString, QLineEdit*> m_valores;
    QLineEdit *m_primero, *m_ultimo, *m_fecha;
};

class Programa;
class QWidget;
// The dialog as the program's window shows it, with the ledger's
// authorisations of the ledger the program uses.
bool MostrarNuevoFiscal(Programa& programa, NuevoTrabajoFiscal& fiscal, QWidget* padre);
