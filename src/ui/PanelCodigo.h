// The part of the box properties dialog for what is printed beside or
// instead of the number: the check digit after it, and the barcode the box
// prints its text as. The values are the presenter's (PropiedadesCuadro);
// the panel shows and reads them.
#pragma once

#include "core/dialogos/PropiedadesCuadro.h"

#include <QGroupBox>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class PanelCodigo : public QGroupBox {
    Q_OBJECT
public:
    explicit PanelCodigo(QWidget* padre = nullptr);

    void mostrar(const PropiedadesCuadro& p);
    // The fields into the presenter; a group's mixed value stays untouched
    // unless the operator chose one here.
    void leer(PropiedadesCuadro& p) const;

    QComboBox* metodo() const { return m_metodo; }
    QComboBox* diez() const { return m_diez; }
    QLineEdit* separador() const { return m_separador; }
    QComboBox* sobre() const { return m_sobre; }
    QComboBox* simbologia() const { return m_simbologia; }
    QDoubleSpinBox* modulo() const { return m_modulo; }
    QDoubleSpinBox* alto() const { return m_alto; }
    QSpinBox* silencio() const { return m_silencio; }
    QComboBox* legible() const { return m_legible; }
    QLineEdit* contenido() const { return m_contenido; }
    QLabel* vista() const { return m_vista; }
    QLabel* aviso() const { return m_aviso; }

    // The symbol as it will print (a picture of it), or why it cannot be
    // made; and the thin-module warning. Empty texts hide their line.
    void mostrarVista(const QPixmap& imagen, const QString& error, const QString& aviso);

signals:
    // A check digit or barcode field changed: the preview follows.
    void cambiado();

private:
    void habilitar();
    void crearCodigo(class QGridLayout* r, int fila);
    void conectarCodigo();

    QComboBox* m_metodo;
    QComboBox* m_diez;
    QLineEdit* m_separador;
    QComboBox* m_sobre;
    QComboBox* m_simbologia;
    QDoubleSpinBox* m_modulo;
    QDoubleSpinBox* m_alto;
    QSpinBox* m_silencio;
    QComboBox* m_legible;
    QLineEdit* m_contenido;
    QLabel* m_vista;
    QLabel* m_aviso;
    bool m_llenando = false;
    bool m_controlTocado = false; // chosen here since the fill
    bool m_codigoTocado = false;
};
