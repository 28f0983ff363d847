// "Reimprimir números...": the spoiled numbers as the tickets show them, the
// covers of their books when the job has covers, and which sheets that is
// while the operator types. The decisions are ReimprimirNumeros'.
#pragma once

#include "core/dialogos/ReimprimirNumeros.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

class FrmReimprimir : public QDialog {
    Q_OBJECT
public:
    FrmReimprimir(ReimprimirNumeros& reimprimir, QWidget* padre = nullptr);

    QLineEdit* numeros() const { return m_numeros; }
    QCheckBox* tapas() const { return m_tapas; }
    QCheckBox* hojasEnteras() const { return m_enteras; }
    QLabel* resumen() const { return m_resumen; }

private:
    void cambio();
    void aceptar();

    ReimprimirNumeros& m_r;
    QLineEdit* m_numeros;
    QCheckBox* m_tapas;
    QCheckBox* m_enteras;
    QLabel* m_resumen;
};
