// Everything the program is made of, without widgets: the main window's model,
// the dispatcher and the job lifecycle, wired together with the commands that
// need no window. The one place where the tools meet the editor, the box
// commands and the print run. The desktop program and the tests build one.
#pragma once

#include "core/editor/ComandosCuadro.h"
#include "core/editor/EditorHoja.h"
#include "core/editor/FondoHoja.h"
#include "core/impresion/Impresion.h"
#include "core/impresora/ImpresoraPrograma.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/programa/CicloTrabajo.h"
#include "core/programa/Despachador.h"
#include "core/programa/EstadoHerramientas.h"
#include "core/programa/EstadoVentana.h"
#include "core/programa/Plantillas.h"
#include "core/programa/Principal.h"

#include <QStringList>
#include <functional>

class RepetirCuadros;
class ContinuarNumeracion;
class Opciones;
class ConfiguracionPagina;
class AjusteImpresora;
class ConfiguracionTalonarios;
class ReimprimirNumeros;
class ImpresionEntrega;

// "Hoja de entrega...": the sheet's lines, and what its window offers to do
// with them (each a whole command: it asks what it needs and says how it went).
struct HojaEntregaPresentada {
    QStringList lineas;
    std::function<void()> imprimir;
    std::function<void()> vistaPreliminar;
    std::function<void()> guardarPdf;
};

// The commands whose work is a window of its own: the desktop program's main
// window shows each with what the command prepared. Every command is still
// wired here, in Programa; the window only shows.
struct VentanasPrograma {
    std::function<void(RepetirCuadros&)> repetir;
    std::function<void(ContinuarNumeracion&)> continuarNumeracion;
    std::function<void()> ayuda;
    std::function<void()> acercaDe;
    std::function<void(Opciones&)> opciones;
    std::function<void(ConfiguracionPagina&)> configurarHoja;
    std::function<void()> historialTiradas;
    std::function<void(AjusteImpresora&)> ajustesImpresion;
    std::function<void(ConfiguracionTalonarios&)> talonarios;
    // True when the operator accepted the numbers (the presenter's Aceptar).
    std::function<bool(ReimprimirNumeros&)> reimprimirNumeros;
    // The template the operator chose of those offered (by place); nothing
    // when cancelled.
    std::function<std::optional<qsizetype>(const QList<Plantilla>&)> elegirPlantilla;
    // Without it the delivery sheet goes straight to a PDF file.
    std::function<void(HojaEntregaPresentada&)> hojaEntrega;
};

class Programa {
public:
    explicit Programa(const Servicios& servicios);

    Principal principal;
    // The caption and the status bar's panels.
    EstadoVentana ventana;
    Despachador despachador;
    // Every tool's state, from the job, the selection, the history, the
    // clipboard, the picture and the view aids.
    EstadoHerramientas herramientas;
    CicloTrabajo ciclo;
    ImpresoraPrograma impresora;
    Impresion impresion;
    EditorHoja editor;
    ComandosCuadro comandos;
    // The form's picture under the boxes, on screen only.
    FondoHoja fondo;

    Documento& documento() { return principal.documento; }
    Preferencias& preferencias() { return principal.preferencias; }
    BarraHerramientas& barra() { return principal.barra; }

    // "Exportar a PDF...": the run into a PDF file chosen by the operator.
    void ExportarPdf();
    // "Hoja de entrega...": the books and piles of the run and how to stack
    // them, printed, previewed or written into a PDF file.
    void HojaEntrega();
    // "Reimprimir números...": the sheets of the spoiled numbers the
    // operator names, printed through the print dialog.
    void ReimprimirPorNumeros();
    // The commands that show a window, wired once a window can show them.
    void OrdenesVentanas(VentanasPrograma ventanas);

private:
    // The commands wired to the tools: the job's, the view's, the boxes'.
    void OrdenesTrabajo();
    void OrdenesVista();
    void OrdenesCuadro();
    // Undo and redo, their captions following the history.
    void OrdenesHistoria();
    // "Imagen de fondo..." and "Quitar imagen de fondo", their states
    // following the job and its picture; the picture follows the saves.
    void OrdenesFondo();
    VentanasPrograma m_ventanas;
    // What the job lifecycle asks of the main window's model.
    VentanaTrabajo ventanaTrabajo();
    // The zoom field's entry: the editor's zoom, the field's text.
    void CambiarZoom(const QString& texto, OrigenZoom origen);
    // The job's whole run, a plain job's too (one part, no books); nothing
    // when it cannot be printed as it asks (the operator was told, under `titulo`).
    std::optional<SecuenciaHojas> TiradaEntera(const QString& titulo);
    // "Nuevo desde plantilla...": the operator chooses one of the shipped
    // templates and a new job is made of it.
    void NuevoDesdePlantilla();
    // The delivery sheet on paper.
    ImpresionEntrega Entrega();
    // The delivery sheet's lines into a PDF file the operator chooses.
    void GuardarPdfEntrega(const QStringList& lineas);
    // The Hoja field and status panel 4 as the editor's sheet stands.
    void MostrarHojaTirada();

public:
    // One step of the common zooms in (1) or out (-1): the keys and the wheel.
    void PasoZoom(int sentido);
};
