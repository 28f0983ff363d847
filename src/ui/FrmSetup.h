// "Ajuste Impresora": the operator prints a test page, measures where its two
// marks landed and types the differences, or has a scan of the page measured;
// the correction is stored for the printer and orientation.
#pragma once

#include "core/calibracion/AjusteImpresora.h"

#include <QDialog>
#include <optional>

class Escaner;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class FrmSetup : public QDialog {
    Q_OBJECT
public:
    // `escaner` scans the test page (none: no scanner is offered).
    FrmSetup(AjusteImpresora& ajuste, QWidget* padre = nullptr, Escaner* escaner = nullptr);
    ~FrmSetup() override;

    // "Medir desde un escaneo...": a file or, where there is one, a scanner.
    void medirEscaneo();
    // The scan in the file at `ruta` (PNG, JPEG, TIFF or PDF) measured, the
    // result said and, when the operator accepts it, stored.
    void medirArchivo(const QString& ruta);
    // The same for a scan made from the dialog on the scanner `dispositivo`.
    void medirEscaner(const QString& dispositivo, int ppp);
    // The scanners searched, one chosen, its resolution asked, then scanned.
    void escanearAhora();
    // The last scan measured.
    const std::optional<Medicion>& medicion() const { return m_medicion; }
    QPushButton* botonEscaneo() const { return m_escaneo; }
    QLabel* guardado() const { return m_guardado; }

    QPushButton* botonSeguir() const { return m_seguir; }
    QLineEdit* campoX() const { return m_x; }
    QLineEdit* campoY() const { return m_y; }
    QRadioButton* opcionCentimetros() const { return m_cm; }
    QLabel* titulo() const { return m_titulo; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void continuar();
    void aplicar();
    void configurar();
    void cambiarUnidad();
    void mostrarValores();
    void parpadear(QLabel* etiqueta);
    bool milimetros() const;
    double valor(const QLineEdit* campo) const;
    void medirImagen(const QImage& imagen, double ppp);
    Medicion medirEnHilo(const QImage& imagen, const PatronPrueba& patron, double ppp);
    void proponer(const Medicion& m);
    void aviso(const QString& texto);

    AjusteImpresora& m_ajuste;
    QPlainTextEdit* m_instrucciones;
    QWidget* m_valores;
    QLabel* m_titulo;
    QLabel* m_orientacion;
    QLabel* m_etiquetaX;
    QLabel* m_etiquetaY;
    QLabel* m_guardado; // "Corrección guardada para ..." after Aplicar
    QLineEdit* m_x;
    QLineEdit* m_y;
    QRadioButton* m_mm;
    QRadioButton* m_cm;
    QPushButton* m_seguir;
    QPushButton* m_escaneo;
    Escaner* m_escaner;
    std::optional<Medicion> m_medicion;
    QTimer* m_reloj;
    QLabel* m_parpadea = nullptr;
    bool m_etapaAplicar = false;
    bool m_cmElegido = false;
};
