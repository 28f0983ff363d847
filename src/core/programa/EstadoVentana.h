// What the main window shows besides the sheet and its tools: the caption and
// the status bar's panels, without widgets. The window follows its signals.
// Panels 2 and 3 follow the job's sheet and the program's printer by
// themselves; the caption is set by the job lifecycle at the moments it
// changes, panels 1 and 4 by the editor.
#pragma once

#include <QObject>
#include <QString>
#include <array>

class CatalogoImpresoras;
class Documento;
class Preferencias;

class EstadoVentana : public QObject {
    Q_OBJECT
public:
    EstadoVentana(Documento& documento, Preferencias& preferencias, CatalogoImpresoras& impresoras,
                  QObject* padre = nullptr);

    // The start: the program's caption, the stored sheet, the printer.
    void Construir();

    QString titulo() const { return m_titulo; }
    void fijarTitulo(const QString& t);
    // Status panels: 1 the pointer's place, 2 the sheet, 3 the printer, 4 the
    // sheet of the run the editor shows ("Hoja 3 de 250").
    QString panel(int n) const { return m_paneles.at(n - 1); }
    void fijarPanel(int n, const QString& texto);
    bool hojaVertical() const { return m_vertical; }

    // The stored sheet into the job (no job is open).
    void LeerHoja();
    // A sheet without a name becomes "Carta", stored; then status panel 2.
    void MostrarHoja();
    // Fills the sheet with "Carta" and stores it.
    void PapelPorDefecto();

signals:
    void tituloCambiado(const QString& titulo);
    void panelCambiado(int n);

private:
    void MostrarImpresora();
    void MostrarPanelHoja();

    Documento& m_doc;
    Preferencias& m_pref;
    CatalogoImpresoras& m_impresoras;
    QString m_titulo;
    std::array<QString, 4> m_paneles;
    bool m_vertical = true;
};
