// The part of the box properties dialog for what is printed beside or
// instead of the number: the check digit after it. The values are the
// presenter's (PropiedadesCuadro); the panel shows and reads them.
#pragma once

#include "core/dialogos/PropiedadesCuadro.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;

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

private:
    void habilitar();

    QComboBox* m_metodo;
    QComboBox* m_diez;
    QLineEdit* m_separador;
    QComboBox* m_sobre;
    bool m_llenando = false;
    bool m_controlTocado = false; // chosen here since the fill
};
