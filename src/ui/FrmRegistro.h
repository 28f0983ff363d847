// Herramientas > "Registro de numeración...": the shop's number ledger in
// tabs (Clientes, Autorizaciones, Series, Tiradas, Eventos, Entregas,
// Conciliación) with the actions that record in it. What is shown and done
// is RegistroNumeracion's; a ledger that could not be opened is said at the
// top, with every tab and action off and "Cerrar" at hand.
#pragma once

#include "core/dialogos/RegistroNumeracion.h"

#include <QDialog>
#include <functional>

class Programa;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class FrmRegistro : public QDialog {
    Q_OBJECT
public:
    FrmRegistro(RegistroNumeracion& registro, QWidget* padre = nullptr);

    // Where an export goes: a path, or empty for none. A save dialog unless
    // replaced (the tests name the file).
    std::function<QString(const QString& titulo, const QString& nombre, const QString& filtro)>
        elegirArchivo;

    enum class Pestana {
        Clientes,
        Autorizaciones,
        Series,
        Tiradas,
        Eventos,
        Entregas,
        Conciliacion
    };
    QTabWidget* pestanas() const { return m_pestanas; }
    QTableWidget* tabla(Pestana p) const;
    QComboBox* serie() const { return m_serie; }
    QPlainTextEdit* texto() const { return m_texto; }
    QLabel* aviso() const { return m_aviso; }
    QLabel* sello() const { return m_sello; }
    QLabel* ubicacion() const { return m_ubicacion; }
    QCheckBox* periodo() const { return m_periodo; }
    QDateEdit* desde() const { return m_desde; }
    QDateEdit* hasta() const { return m_hasta; }

    // Reads the ledger again into every tab.
    void actualizar();
    // The open job: which ledger series it numbers, and how it is bound to
    // another (empty: to none). With them the Conciliación tab binds the
    // open job to the series chosen there, or frees it.
    void permitirLigar(std::function<QString()> serieDelTrabajo,
                       std::function<void(const QString& serie)> ligar);
    QPushButton* botonLigar() const { return m_ligar; }
    void ligar();
    // The actions of the buttons (also reached by the tests).
    void nuevoCliente();
    void nuevaAutorizacion();
    void anular();
    void entrega();
    void exportar(bool pdf);

private:
    QWidget* pestanaConciliacion();
    QLayout* botones();
    QLayout* filaPeriodo(QWidget* pagina);
    void llenar(QTableWidget* t, const TablaRegistro& datos);
    void mostrarConciliacion();
    void hecho(bool registrado);

    RegistroNumeracion& m_r;
    QLabel* m_ubicacion;
    QTabWidget* m_pestanas;
    QList<QTableWidget*> m_tablas;
    QComboBox* m_serie;
    QCheckBox* m_periodo;
    QDateEdit* m_desde;
    QDateEdit* m_hasta;
    QPlainTextEdit* m_texto;
    QLabel* m_aviso;
    QLabel* m_sello;
    QList<QPushButton*> m_acciones; // off while the ledger is not open
    QPushButton* m_ligar;
    std::function<QString()> m_serieDelTrabajo;
    std::function<void(const QString&)> m_ligarTrabajo;
};

// The window over the ledger the program is set to use.
void MostrarRegistroNumeracion(Programa& programa, QWidget* padre);
