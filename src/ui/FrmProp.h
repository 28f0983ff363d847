// The box properties dialog: numbering, texts, digits, position, rotation,
// font and colour of one box, or of the selection (optionally programmed as
// one interleaved series). The decisions are PropiedadesCuadro's.
#pragma once

#include "core/dialogos/PropiedadesCuadro.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class PanelCodigo;

class FrmProp : public QDialog {
    Q_OBJECT
public:
    FrmProp(PropiedadesCuadro& propiedades, QWidget* padre = nullptr);

    // A field's line edit by its number, as PropiedadesCuadro::Aceptar names
    // the field to mend: TxtProp0..TxtProp7 (6 never existed), 8 and 9 the
    // positions.
    QLineEdit* campo(int numero) const;
    QLabel* sentido() const { return m_sentido; }
    QLineEdit* posicionX() const { return m_posX; }
    QLineEdit* posicionY() const { return m_posY; }
    QComboBox* rotacion() const { return m_rotacion; }
    QComboBox* orden() const { return m_orden; }
    QComboBox* tipoCuadro() const { return m_tipoCuadro; }
    QComboBox* boleto() const { return m_boleto; }
    QLabel* totales() const { return m_totales; }
    QPushButton* botonAceptar() const { return m_aceptar; }
    PanelCodigo* panelCodigo() const { return m_codigo; }

    // The dialog's fields from the presenter's values.
    void mostrar();

    // Where the dialog's inside stood when it closed: the place to open it at
    // next time. The inside, not the frame: window managers report the
    // frame's corner otherwise than they place it, and the dialog crept.
    QPoint lugarAlCerrar() const { return m_lugarAlCerrar; }
    void done(int resultado) override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The dialog's parts, each built with its connections.
    QGroupBox* crearNumeracion();
    void crearOrden(QWidget* numeracion, QGridLayout* rejilla, int fila);
    QGroupBox* crearPosicion();
    QWidget* crearLetra();
    QLayout* crearTipo();
    QLayout* crearBotones();
    // The ticket list: no tie, then the job's number boxes.
    void llenarBoletos();
    // Only a ticket's box (book number, cover, legend) belongs to a ticket.
    void habilitarBoleto();
    void leerCampos();
    void aceptar();
    void elegirFuente();
    void elegirColor();
    void mostrarFuente();
    // The box's symbol as OK would leave it, in the panel.
    void vistaCodigo();
    // The copy count and, beside it, whether the series counts down.
    void mostrarCopias();
    QWidget* siguiente(QObject* desde) const;

    PropiedadesCuadro& m_prop;
    CamposNumeracion<QLineEdit*> m_campos;
    QLineEdit* m_posX;
    QLineEdit* m_posY;
    QComboBox* m_rotacion;
    QComboBox* m_tipoCuadro; // what the box prints: a number, the part's legend, ...
    QComboBox* m_boleto;     // the ticket (its number box) a ticket's box belongs to
    QLabel* m_totales;       // a job of books: the run's totals
    QComboBox* m_orden;      // a group's order, shown for a group's series
    QLabel* m_ordenEtiqueta;
    QLabel* m_fuente;
    QLabel* m_tamano;
    QLabel* m_tipo[2];
    QLabel* m_color;
    QLabel* m_sentido;
    QPoint m_lugarAlCerrar;
    QPushButton* m_aceptar;
    PanelCodigo* m_codigo;
    bool m_llenando = false;
};
