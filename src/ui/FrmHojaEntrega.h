// "Hoja de entrega": the delivery sheet as it will print, with what can be
// done with it (print, preview, PDF) and its help page. Each button runs the
// command Programa prepared; the window stays open for the next.
#pragma once

#include <QDialog>

struct HojaEntregaPresentada;
class QPlainTextEdit;

class FrmHojaEntrega : public QDialog {
    Q_OBJECT
public:
    FrmHojaEntrega(const HojaEntregaPresentada& hoja, QWidget* padre = nullptr);
    QPlainTextEdit* texto() const { return m_texto; }

private:
    QPlainTextEdit* m_texto;
};
