// "Talonarios...": the job's books of numbered sets (parts and legends, the
// order of the parts, sets per book, the first book's number, the
// guillotine's pile, covers), with what the run would be as the values
// change. The decisions are ConfiguracionTalonarios'.
#pragma once

#include "core/dialogos/ConfiguracionTalonarios.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;

class FrmTalonarios : public QDialog {
    Q_OBJECT
public:
    FrmTalonarios(ConfiguracionTalonarios& talonarios, QWidget* padre = nullptr);

    QSpinBox* partes() const { return m_partes; }
    QListWidget* leyendas() const { return m_leyendas; }
    // The ready lists' buttons, in the order of ListasLeyendas().
    QPushButton* lista(int i) const { return m_listas.value(i); }
    QComboBox* orden() const { return m_orden; }
    QLineEdit* juegos() const { return m_juegos; }
    QLineEdit* primerTalonario() const { return m_primero; }
    QLineEdit* hojasPorPila() const { return m_pila; }
    // "Usar 500 hojas por pila", shown with its reason while the pile gives
    // no whole books.
    QPushButton* pilaOfrecida() const { return m_pilaOfrecida; }
    QLabel* porQuePila() const { return m_porQuePila; }
    QCheckBox* tapas() const { return m_tapas; }
    QLabel* resumen() const { return m_resumen; }
    QPushButton* botonAceptar() const { return m_aceptar; }
    // A field by the number Aceptar names it with.
    QWidget* campo(int numero) const;

private:
    // The fields from the presenter, and back.
    void mostrar();
    void mostrarLeyendas();
    void leer();
    void cambio();
    void aceptar();

    ConfiguracionTalonarios& m_tal;
    QSpinBox* m_partes;
    QListWidget* m_leyendas;
    QList<QPushButton*> m_listas;
    QComboBox* m_orden;
    QLineEdit* m_juegos;
    QLineEdit* m_primero;
    QLineEdit* m_pila;
    QPushButton* m_pilaOfrecida;
    QLabel* m_porQuePila;
    QStackedWidget* m_ofertaPila; // empty, or the pile offered and why
    QCheckBox* m_tapas;
    QLabel* m_resumen;
    QPushButton* m_aceptar;
    bool m_llenando = false;
};
