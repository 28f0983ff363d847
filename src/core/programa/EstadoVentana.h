// What the main window shows besides the sheet and its tools: the caption and
// the status bar's panels. Each is a pure function of the job, the editor's
// view state, the settings and the lifecycle's facts (TituloVentana,
// TextoPanel); EstadoVentana recomputes them on those models' signals and the
// window follows its own. Nobody sets a caption or a panel by hand.
#pragma once

#include "core/trabajo/Trabajo.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class CatalogoImpresoras;
class CicloTrabajo;
class Documento;
class EditorHoja;
class Preferencias;
class TrabajosRecientes;
struct SecuenciaHojas;

// The status bar's panels, left to right as the window places them: the
// pointer's place, the job's sheet, the printer, the sheet of the run shown.
enum class Panel { Posicion, Hoja, Impresora, HojaTirada };
inline constexpr std::array kPaneles{Panel::Posicion, Panel::Hoja, Panel::Impresora,
                                     Panel::HojaTirada};

// What the caption depends on.
struct SituacionTitulo {
    bool abierto = false;
    QString ruta;        // RutaTrabajo; empty for a job not saved yet
    QString nombreNuevo; // the name a job not saved yet is offered under
    // Two jobs of one name from two customers' folders: the recent jobs'
    // list tells them apart by their folder.
    QStringList recientes;
    // Nothing was opened by name, made, closed or refused since start-up.
    bool arranque = true;
};

// The application title at start; the product name alone with no job; with
// a job, the product name and its file's name in square brackets. A job read
// from a bare name (no folder: the command line's) leaves the caption as it
// stood.
QString TituloVentana(const SituacionTitulo& s);

// What the panels depend on; each panel reads its own part.
struct SituacionPaneles {
    bool abierto = false;
    QString posicion; // the pointer's reading
    ::Trabajo hoja;   // the job's sheet
    QLocale idioma;
    std::optional<QString> impresora; // the program's printer, when chosen
    QString predeterminada;           // the system's default printer
    bool hayImpresoras = false;
    qint32 hojaMostrada = 1;
    qint32 hojasTirada = 1;
    // The run's order of a job of books; null otherwise.
    const SecuenciaHojas* secuencia = nullptr;
};

QString TextoPanel(Panel panel, const SituacionPaneles& s);

class EstadoVentana : public QObject {
    Q_OBJECT
public:
    EstadoVentana(const Documento& documento, const Preferencias& preferencias,
                  const TrabajosRecientes& recientes, CatalogoImpresoras& impresoras,
                  const EditorHoja& editor, const CicloTrabajo& ciclo, QObject* padre = nullptr);

    QString titulo() const { return m_titulo; }
    QString panel(Panel p) const { return m_paneles.at(static_cast<size_t>(p)); }
    bool hojaVertical() const;

    SituacionTitulo situacionTitulo() const;
    // The printers are asked only for the printer's panel.
    SituacionPaneles situacionPaneles(Panel p) const;

signals:
    void tituloCambiado(const QString& titulo);
    void panelCambiado(Panel p);

private:
    void RecalcularTitulo();
    void Recalcular(Panel p);
    // Connects a signal to the panels it changes.
    template <typename Emisor, typename Senal>
    void Seguir(const Emisor* emisor, Senal senal, std::initializer_list<Panel> paneles);

    const Documento& m_doc;
    const Preferencias& m_pref;
    const TrabajosRecientes& m_recientes;
    CatalogoImpresoras& m_impresoras;
    const EditorHoja& m_editor;
    const CicloTrabajo& m_ciclo;
    QString m_titulo;
    std::array<QString, kPaneles.size()> m_paneles;
};
