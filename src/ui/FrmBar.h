// The progress window of a print run, with its cancel button (also Escape).
// A run that follows its printer shows the sheets sent and printed and the
// printer's state; while the printer is stopped it says why and offers to
// wait for it ("Esperar") or to cancel the run ("Cancelar tirada").
#pragma once

#include "core/puertos/DialogosImpresion.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class FrmBar : public QDialog, public VentanaProgreso {
    Q_OBJECT
public:
    explicit FrmBar(QWidget* padre = nullptr);

    void mostrar(qint32 maximo) override;
    void actualizar(qint32 valor, const QString& texto) override;
    void procesarEventos() override;
    bool tomarCancelacion() override;
    void cerrar() override;
    void avance(const AvanceTirada& a) override;
    void impresora(const EstadoImpresora& e) override;
    void detenidaEn(qint32 hoja) override;
    void esperar(int ms) override;

    QPushButton* botonCancelar() const { return m_cancelar; }
    QLabel* etiqueta() const { return m_texto; }
    QProgressBar* barra() const { return m_barra; }
    QLabel* impresas() const { return m_impresas; }
    QLabel* estado() const { return m_estado; }
    QPushButton* botonEsperar() const { return m_esperar; }

protected:
    void reject() override; // Escape and the window's close button cancel
    void showEvent(QShowEvent* e) override;

private:
    QProgressBar* m_barra;
    QLabel* m_texto;
    QPushButton* m_cancelar;
    QLabel* m_impresas;
    QLabel* m_estado;
    QPushButton* m_esperar;
    bool m_cancelacion = false;
    bool m_siguePrensa = false;
    EstadoImpresora m_ultimo;  // the printer's state last told
    qint32 m_hojaDetenida = 0; // the run's sheet it stopped at; 0 while it prints
};
