// The options dialog: defaults for new sheets and boxes, the start-up view
// and the printer to print on. The values are Opciones'.
#pragma once

#include "core/dialogos/Opciones.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

class FrmOpciones : public QDialog {
    Q_OBJECT
public:
    FrmOpciones(Opciones& opciones, QWidget* padre = nullptr);

    QPushButton* botonAplicar() const { return m_aplicar; }
    QLineEdit* campoRegistro() const { return m_registro; }
    QTabWidget* pestanas() const { return m_pestanas; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* pestanaHoja();
    QWidget* pestanaNumeradores();
    QWidget* pestanaImpresora();
    QWidget* pestanaRegistro();
    QWidget* grupoImprenta(QWidget* padre);
    // The country's tax ID and registration number, from the fields to the
    // values before another country is shown.
    void guardarPais();
    void mostrarPais();
    void mostrar();
    void mostrarFuente();
    void cambio();

    Opciones& m_op;
    QTabWidget* m_pestanas;
    QPushButton* m_aplicar;
    // sheet
    class MarcoTamano* m_tamanoHoja;
    QRadioButton* m_vertical;
    QRadioButton* m_horizontal;
    QLabel* m_imagenHoja;
    QButtonGroup* m_vistas[3];
    // boxes
    QLabel* m_fuente;
    QLabel* m_tamano;
    QLabel* m_tipo[2];
    QLabel* m_color;
    QCheckBox* m_guias;
    QLabel* m_imagenGuias;
    QComboBox* m_cifras;
    QComboBox* m_rotacion;
    QLabel* m_imagenRotacion;
    // printer
    QListWidget* m_impresoras;
    QRadioButton* m_siempre;
    QRadioButton* m_elegir;
    // ledger and fiscal profile
    QLineEdit* m_registro;
    QLineEdit* m_imprentaNombre;
    QComboBox* m_pais;
    QLineEdit* m_imprentaId;
    QLineEdit* m_imprentaRegistro;
    QString m_paisMostrado;
    bool m_actualizando = false;
};
