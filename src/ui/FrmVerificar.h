// Archivo > "Verificar tirada...": the run to check, the scans (files, or a
// scanner's page or feeder batch), the reading on a thread of its own behind
// a progress bar with "Cancelar", then the account and the problems, each
// crop beside what was expected, decided there for a bound job; "Guardar
// informe..." writes the PDF or the CSV. What is shown and done is
// VerificarTirada's.
#pragma once

#include "core/dialogos/VerificarTirada.h"

#include <QDialog>
#include <atomic>
#include <functional>

class Programa;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;
class QVBoxLayout;

class FrmVerificar : public QDialog {
    Q_OBJECT
public:
    FrmVerificar(VerificarTirada& verificar, QWidget* padre = nullptr);
    ~FrmVerificar() override;

    // Replaceable dialogs (the tests answer them): the scan files to add,
    // where the report goes (empty: nowhere), the reason of a void (empty:
    // none given), and the scanner's batch (nothing: none).
    std::function<QStringList()> elegirEscaneos;
    std::function<QString(const QString& nombre)> elegirInforme;
    std::function<QString()> pedirMotivo;
    std::function<std::optional<EscaneoPedido>()> elegirEscaner;
    // "Reimprimir" decided: the reprint of that number ("Reimprimir
    // números..." with it filled in); unset, only the decision is recorded.
    std::function<void(const QString& numero)> reimprimir;

    QComboBox* tirada() const { return m_tirada; }
    QListWidget* escaneos() const { return m_escaneos; }
    QPlainTextEdit* resumen() const { return m_resumen; }
    QTableWidget* problemas() const { return m_problemas; }
    QProgressBar* progreso() const { return m_progreso; }
    QLabel* aviso() const { return m_aviso; }
    bool leyendo() const { return m_hilo != nullptr; }

    void agregar();
    void escanear();
    void leer();
    void cancelar();
    void decidir(Decision d);
    void guardarInforme();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void armar();
    void armarEscaneos(QVBoxLayout* raiz);
    void armarDecisiones(QVBoxLayout* raiz);
    void mostrarEscaneos();
    void terminar(bool leido);
    void mostrarCuenta();
    void fila(int i);
    void actualizarBotones();
    std::optional<EscaneoPedido> escanerElegido();

    VerificarTirada& m_v;
    QComboBox* m_tirada = nullptr;
    QListWidget* m_escaneos = nullptr;
    QPlainTextEdit* m_resumen = nullptr;
    QTableWidget* m_problemas = nullptr;
    QProgressBar* m_progreso = nullptr;
    QLabel* m_aviso = nullptr;
    QPushButton* m_leer = nullptr;
    QPushButton* m_cancelar = nullptr;
    QList<QPushButton*> m_decisiones;
    QList<QWidget*> m_eleccion; // off while reading
    QPushButton* m_guardar = nullptr;
    QThread* m_hilo = nullptr;
    std::atomic<bool> m_parar = false;
    bool m_cerrar = false; // asked to close while reading
    std::atomic<int> m_avance = 0;
};

// Opens the window on the open job `trabajo` of `programa`.
void MostrarVerificarTirada(Programa& programa, const TrabajoAVerificar& trabajo, QWidget* padre);
