// Everything the program is made of, without widgets: the open job and the
// editor with its view state, the tools' and the main window's states derived
// from them, the job lifecycle, the print run and its outputs. Each tool's
// action is connected here straight to the work it starts in the part it
// belongs to. The desktop program and the tests build one.
#pragma once

#include "core/editor/ComandosCuadro.h"
#include "core/editor/EditorHoja.h"
#include "core/editor/FondoHoja.h"
#include "core/impresion/Impresion.h"
#include "core/impresora/ImpresoraPrograma.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/programa/CicloTrabajo.h"
#include "core/programa/EstadoHerramientas.h"
#include "core/programa/EstadoVentana.h"
#include "core/programa/Plantillas.h"
#include "core/programa/Principal.h"
#include "core/programa/SalidaTirada.h"

#include <functional>

class RepetirCuadros;
class ContinuarNumeracion;
class Opciones;
class ConfiguracionPagina;
class AjusteImpresora;
class ConfiguracionTalonarios;
class ReimprimirNumeros;
class NuevoTrabajoFiscal;
struct TrabajoAVerificar;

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
    std::function<void()> registroNumeracion;
    // "Verificar tirada...": the open job's run as it is measured.
    std::function<void(const TrabajoAVerificar&)> verificarTirada;
    std::function<void(AjusteImpresora&)> ajustesImpresion;
    std::function<void(ConfiguracionTalonarios&)> talonarios;
    // True when the operator accepted the numbers (the presenter's Aceptar).
    std::function<bool(ReimprimirNumeros&)> reimprimirNumeros;
    ElegirPlantilla elegirPlantilla;
    // "Nuevo trabajo fiscal...": true when the operator accepted (the
    // presenter then holds the job). The window gives the presenter the
    // ledger's authorisations (FijarAutorizaciones); without them the
    // authorisation is typed by hand.
    std::function<bool(NuevoTrabajoFiscal&)> nuevoFiscal;
    // Without it the delivery sheet goes straight to a PDF file.
    std::function<void(HojaEntregaPresentada&)> hojaEntrega;
};

class Programa {
public:
    explicit Programa(const Servicios& servicios);

    Principal principal;
    EditorHoja editor;
    // Every tool's state, from the job, the selection, the history, the
    // clipboard, the picture and the view aids.
    EstadoHerramientas herramientas;
    CicloTrabajo ciclo;
    // The caption and the status bar's panels.
    EstadoVentana ventana;
    ImpresoraPrograma impresora;
    Impresion impresion;
    ComandosCuadro comandos;
    // The form's picture under the boxes, on screen only.
    FondoHoja fondo;
    SalidaTirada salida;

    Documento& documento() { return principal.documento; }
    Preferencias& preferencias() { return principal.preferencias; }
    BarraHerramientas& barra() { return principal.barra; }
    // What the editor shows that is not the job: zoom, sheet shown, aids.
    EstadoVista& vista() { return editor.estadoVista(); }

    // The commands that show a window, wired the first time a window can
    // show them; a later call changes only how they are shown.
    void OrdenesVentanas(VentanasPrograma ventanas);

private:
    // Connects tool `id`'s action to its work.
    template <typename F> void Conectar(const QString& id, F trabajo) {
        barra().conectar(id, &principal, std::move(trabajo));
    }
    // The commands wired to the tools: the job's, the view's, the boxes'.
    void OrdenesTrabajo();
    void OrdenesVista();
    void OrdenesCuadro();
    // Undo and redo, their captions following the history.
    void OrdenesHistoria();
    // "Imagen de fondo..." and "Quitar imagen de fondo", their states
    // following the job and its picture; the picture follows the saves.
    void OrdenesFondo();
    // The dialogs' commands.
    void OrdenesDialogos();
    // "Verificar tirada...": the open job measured as its run prints it.
    void AbrirVerificacion();
    void OrdenesAjustes();
    // The tools and the editor follow the job as it opens or closes.
    void SeguirTrabajo();
    VentanasPrograma m_ventanas;
    bool m_ventanasConectadas = false;
};
