/*
 * Builds every part of the program from the given services, then connects each toolbar tool to the
 * work it starts. The parts are built in member order, each taking references to parts built
 * before it. The constructor then hooks the editor's callbacks, follows the job's opening and
 * closing, reads the stored sheet, and runs the Ordenes* methods for the job, view, box, history
 * and picture commands. Commands that show their own window are wired later, by OrdenesVentanas.
 * Several handlers read the clipboard again after a dialog or a copy, so the paste tool stays
 * current.
 */
#include "Programa.h"
#include "core/calibracion/AjusteImpresora.h"
#include "core/dialogos/ConfiguracionPagina.h"
#include "core/dialogos/ConfiguracionTalonarios.h"
#include "core/dialogos/ContinuarNumeracion.h"
#include "core/dialogos/NuevoTrabajoFiscal.h"
#include "core/dialogos/Opciones.h"
#include "core/dialogos/ReimprimirNumeros.h"
#include "core/editor/RepetirCuadros.h"
#include "core/fiscal/ArchivoPedido.h"
#include "core/lectura/VerificacionTirada.h"
#include "core/programa/Herramientas.h"

#include <QCoreApplication>

// The initialisation order is the members' declaration order in Programa.h, which this list
// follows. Each part takes references to parts above it: ciclo takes the editor's view state,
// impresion takes the printer, and salida takes both. Moving a declaration above what it uses
// would hand it references to members not yet built.
Programa::Programa(const Servicios& servicios)
    : principal(servicios),
      editor(principal.documento, servicios.mensajes, principal.preferencias.idioma()),
      herramientas(principal.barra, principal.documento, servicios.portapapeles),
      ciclo(principal.documento, principal.preferencias, principal.recientes, principal.politica,
            servicios.mensajes, servicios.dialogos, editor.estadoVista()),
      ventana(principal.documento, principal.preferencias, principal.recientes,
              servicios.impresoras, editor, ciclo),
      impresora(servicios.impresoras),
      impresion(principal.documento, principal.preferencias, principal.politica, servicios.mensajes,
                impresora, servicios.dialogosImpresion, servicios.crearVentanaProgreso,
                servicios.carpetasAjusteAntiguo, servicios.carpetaTiradas, servicios.prensa,
                servicios.abrirLibro),
      comandos(principal.documento, editor, principal.preferencias, servicios.mensajes,
               servicios.portapapeles),
      fondo(principal.documento, principal.preferencias, servicios.mensajes, servicios.dialogos,
            servicios.lectorImagenes),
      salida(principal, impresion, impresora) {
    // The editor reaches the print pipeline's margin check only through this callback. The capture
    // of `this` holds as long as the Programa does.
    editor.comprobarMargenes = [this] { return impresion.ComprobarMargenes(); };
    // Each selection change pushes the box tools' new state straight into the tool states.
    editor.seleccion().alCambiarHerramientas = [this](const HerramientasCuadro& h) {
        herramientas.Cuadros(h);
    };
    // These connections are made before the document is cleared and the sheet is read. Any open or
    // close signal raised by those steps already reaches the tools.
    SeguirTrabajo();
    documento().limpiar();
    // Before any job: the stored sheet, and the state after closing one.
    ciclo.LeerHoja();
    ciclo.HojaConNombre();
    // The tools' first state is computed only after the stored sheet is in place.
    herramientas.Actualizar();
    OrdenesTrabajo();
    OrdenesVista();
    OrdenesCuadro();
    OrdenesHistoria();
    OrdenesFondo();
}

void Programa::SeguirTrabajo() {
    // A job opens or closes: its tools follow (Pegar as the clipboard is
    // now), the view toggles show the editor's aids (standing up with no
    // job), and the printable area is asked for the job's sheet.
    QObject::connect(&documento(), &Documento::abiertoCambiado, &principal, [this](bool abierto) {
        // The picture tools are enabled only when the picture holds a non-empty path. They are
        // re-checked on both opening and closing.
        herramientas.Fondo(!fondo.ruta().isEmpty());
        herramientas.LeerPortapapeles();
        // The view is refreshed only when a job opens; a closed job has nothing to lay out.
        if (abierto)
            editor.RefrescarVista();
    });
    // The view toggles mirror whatever the editor now reports as its view.
    QObject::connect(&editor, &EditorHoja::vistaCambiada, &principal,
                     [this] { herramientas.Vista(editor.vista()); });
    // A zoom taken from the list reads the clipboard again, as the paste tool asks.
    QObject::connect(&vista(), &EstadoVista::zoomElegido, &principal,
                     [this] { herramientas.LeerPortapapeles(); });
}

void Programa::OrdenesVentanas(VentanasPrograma ventanas) {
    // The windows are replaced on every call. SalidaTirada keeps its own copies of its two
    // functions, so they are copied again each time.
    m_ventanas = std::move(ventanas);
    salida.reimprimirNumeros = m_ventanas.reimprimirNumeros;
    salida.hojaEntrega = m_ventanas.hojaEntrega;
    // The handlers below read m_ventanas by reference when a tool is used. A later call therefore
    // only needs to replace the functions, and this guard keeps the tools from being connected a
    // second time.
    if (m_ventanasConectadas)
        return;
    m_ventanasConectadas = true;
    OrdenesDialogos();
    OrdenesAjustes();
}

void Programa::OrdenesDialogos() {
    // These references are captured by the lambdas. Each click uses the windows current at that
    // moment, not those present when the tool was connected.
    VentanasPrograma& v = m_ventanas;
    Principal& p = principal;
    Conectar(herramienta::BtnRepetir, [this, &v, &p] {
        RepetirCuadros repetir(p.documento, editor.seleccion(), p.preferencias, p.mensajes());
        // The window is shown only when the presenter's Abrir says there is something to show.
        if (repetir.Abrir())
            v.repetir(repetir);
    });
    Conectar(herramienta::BtnContinuarNumeracion, [&v, &p] {
        ContinuarNumeracion continuar(p.documento, p.preferencias, p.mensajes());
        if (continuar.Abrir())
            v.continuarNumeracion(continuar);
    });
    Conectar(herramienta::BtnAyuda, [&v] { v.ayuda(); });
    // Two tools lead to the same help window.
    Conectar(herramienta::BtnHelp, [&v] { v.ayuda(); });
    Conectar(herramienta::BtnAcercade, [this, &v, &p] {
        v.acercaDe();
        // The clipboard is read again after the about window only while a job is open.
        if (p.documento.abierto())
            herramientas.LeerPortapapeles();
    });
    Conectar(herramienta::BtnHistorialTiradas, [&v] { v.historialTiradas(); });
    Conectar(herramienta::BtnRegistroNumeracion, [&v] {
        // This window is optional; with no function set the command does nothing.
        if (v.registroNumeracion)
            v.registroNumeracion();
    });
    Conectar(herramienta::BtnVerificarTirada, [this] { AbrirVerificacion(); });
    // The job's books: the settings the run, the preview and the delivery sheet follow.
    Conectar(herramienta::BtnTalonarios, [this, &v] {
        // Without an open job the books command does nothing.
        if (!documento().abierto())
            return;
        ConfiguracionTalonarios talonarios(documento(), principal.mensajes());
        // The books' current settings are loaded before the window sees the presenter.
        talonarios.Cargar();
        v.talonarios(talonarios);
    });
    Conectar(herramienta::BtnReimprimirNumeros, [this] { salida.ReimprimirPorNumeros(); });
    Conectar(herramienta::BtnNuevoPlantilla, [this, &v, &p] {
        NuevoDesdePlantilla(p.servicios().carpetaPlantillas, v.elegirPlantilla, p.mensajes(),
                            ciclo);
        herramientas.LeerPortapapeles();
    });
    Conectar(herramienta::BtnNuevoFiscal, [this, &v, &p] {
        // Without a fiscal window the command does nothing, and the clipboard is not read again
        // either.
        if (!v.nuevoFiscal)
            return;
        const Preferencias& pref = p.preferencias;
        QString carpeta = p.servicios().carpetaPresets;
        // When the services name no preset folder, one is derived from the application's
        // directory.
        if (carpeta.isEmpty())
            carpeta = CarpetaPresets(QCoreApplication::applicationDirPath());
        // The sources are the presets found in that folder, an empty second member, a per-country
        // lookup of the saved profile in the preferences, and today's date.
        FuentesTrabajoFiscal fuentes{ListarPresets(carpeta),
                                     {},
                                     [&pref](Pais pais) { return PerfilGuardado(pref, pais); },
                                     QDate::currentDate()};
        NuevoTrabajoFiscal fiscal(std::move(fuentes), p.mensajes());
        // A job is created only when the window accepted and the presenter actually holds a job.
        if (v.nuevoFiscal(fiscal) && fiscal.trabajo())
            ciclo.NuevoDeEstado(*fiscal.trabajo());
        herramientas.LeerPortapapeles();
    });
}

void Programa::AbrirVerificacion() {
    // Verification needs both an open job and a window to show it in.
    if (!documento().abierto() || !m_ventanas.verificarTirada)
        return;
    // The measurement yields nothing when the run cannot be measured, and the command then stops.
    // The title names the command the measurement is done for.
    const auto medida = impresion.MedirTrabajo(QStringLiteral("Verificar tirada"), true);
    if (!medida)
        return;
    const Documento& d = documento();
    m_ventanas.verificarTirada({d.RutaTrabajo(), d.Cuadros(), d.Trabajo(), d.Talonario(),
                                medida->secuencia, medida->hojas, d.SerieLibro()});
}

void Programa::OrdenesAjustes() {
    VentanasPrograma& v = m_ventanas;
    Principal& p = principal;
    Conectar(herramienta::BtnOpciones, [&v, &p] {
        Opciones opciones(p.documento, p.preferencias, p.impresoras(), p.mensajes());
        // The options dialog's data folder is the services' runs folder.
        opciones.carpetaDatos = p.servicios().carpetaTiradas;
        v.opciones(opciones);
    });
    // The editor follows the sheet the dialog writes into the job.
    Conectar(herramienta::BtnConfigurarHoja, [&v, &p] {
        ConfiguracionPagina configuracion(p.documento, p.preferencias, p.mensajes());
        v.configurarHoja(configuracion);
    });
    Conectar(herramienta::BtnAjustesImpresion, [this, &v, &p] {
        const Servicios& s = p.servicios();
        // The printer adjustment gets the folders of older adjustments and the image reader
        // besides the print dialogs.
        AjusteImpresora ajuste(p.preferencias, p.politica, p.mensajes(), p.dialogosImpresion(),
                               impresora, s.carpetasAjusteAntiguo, s.lectorImagenes);
        v.ajustesImpresion(ajuste);
    });
}

void Programa::OrdenesFondo() {
    Conectar(herramienta::BtnImagenFondo, [this] { fondo.Elegir(); });
    Conectar(herramienta::BtnQuitarFondo, [this] { fondo.Quitar(); });
    // The lifecycle drives the picture: it tells it after a save, hands it the picture path read
    // from a job, and reads its current path through ciclo.fondo.
    ciclo.alGuardar = [this] { fondo.Guardado(); };
    ciclo.alLeerFondo = [this](const QString& ruta) { fondo.DelTrabajo(ruta); };
    ciclo.fondo = [this] { return fondo.ruta(); };
    // Each picture change re-checks whether the remove tool has a picture to remove.
    QObject::connect(&fondo, &FondoHoja::cambiado, &principal,
                     [this] { herramientas.Fondo(!fondo.ruta().isEmpty()); });
    // The preview may show the form under the numbers, still without printing it.
    impresion.fondoVista = [this] { return fondo.imagen(); };
}

void Programa::OrdenesHistoria() {
    Documento& d = documento();
    Conectar(herramienta::BtnDeshacer, [this] { documento().deshacer(); });
    Conectar(herramienta::BtnRehacer, [this] { documento().rehacer(); });
    // Any of the four history changes recomputes every tool. This keeps undo and redo enabled, and
    // their captions current, as the stack moves.
    const auto actualizar = [this] { herramientas.Actualizar(); };
    const QUndoStack* h = &d.historia();
    QObject::connect(h, &QUndoStack::canUndoChanged, &principal, actualizar);
    QObject::connect(h, &QUndoStack::canRedoChanged, &principal, actualizar);
    QObject::connect(h, &QUndoStack::undoTextChanged, &principal, actualizar);
    QObject::connect(h, &QUndoStack::redoTextChanged, &principal, actualizar);
}

void Programa::OrdenesTrabajo() {
    // A file dialog was up: the clipboard may hold something else now.
    const auto leerPortapapeles = [this] { herramientas.LeerPortapapeles(); };
    Conectar(herramienta::BtnNuevo, [this] { ciclo.NuevoTrabajo(); });
    Conectar(herramienta::BtnAbrir, [this, leerPortapapeles] {
        ciclo.AbrirTrabajo();
        leerPortapapeles();
    });
    Conectar(herramienta::BtnGuardar, [this, leerPortapapeles] {
        ciclo.Guardar();
        leerPortapapeles();
    });
    Conectar(herramienta::BtnGuardComo, [this] { ciclo.GuardarComo(); });
    // New, Save As and Close do not re-read the clipboard here, unlike Open and Save.
    Conectar(herramienta::BtnCerrarTrabajo, [this] { ciclo.CerrarComando(); });
    // The flag is false for a real print and true for a test print.
    Conectar(herramienta::BtnImprimir, [this] { impresion.ImprimirTrabajo(false); });
    Conectar(herramienta::BtnPrueba, [this] { impresion.ImprimirTrabajo(true); });
    Conectar(herramienta::BtnVistaPreliminar,
             [this] { impresion.VistaPreliminar(editor.hojaMostrada()); });
    Conectar(herramienta::BtnSeleccionarPrint, [this] { impresion.SeleccionarImpresora(); });
    Conectar(herramienta::BtnExportarPdf, [this] { salida.ExportarPdf(); });
    Conectar(herramienta::BtnHojaEntrega, [this] { salida.HojaEntrega(); });
    Conectar(herramienta::BtnSalir, [this] {
        // The program ends, with code 0, only when the lifecycle agrees to quit.
        if (ciclo.Salir())
            principal.Terminar(0);
    });
    // A different printer can change the sheet's printable area, so the editor lays its view out
    // again.
    impresion.alCambiarImpresora = [this] { editor.RefrescarVista(); };
}

void Programa::OrdenesVista() {
    // Each toggle passes its checked state straight through.
    Conectar(herramienta::BtnRegla, [this](bool si) { editor.AlternarReglas(si); });
    Conectar(herramienta::BtnEjes, [this](bool si) { editor.AlternarEjes(si); });
    Conectar(herramienta::BtnMargenes, [this](bool si) { editor.AlternarMargenes(si); });
    // Zooming in and out step one entry up or down the zoom list.
    Conectar(herramienta::BtnAcercar, [this] { vista().PasoZoom(1); });
    Conectar(herramienta::BtnAlejar, [this] { vista().PasoZoom(-1); });
    // The zoom and Hoja fields are views of the editor's view state, bound
    // by the window; they take entries from the start.
    barra().marcarImplementada(herramienta::CboMag);
    barra().marcarImplementada(herramienta::TxtHoja);
}

void Programa::OrdenesCuadro() {
    // The current box is read at click time, not when the tool is connected.
    const auto cuadro = [this] { return static_cast<int>(documento().CuadroActual()); };
    Conectar(herramienta::BtnNuevocuadro, [this] { comandos.NuevoCuadro(); });
    Conectar(herramienta::BtnPegar, [this] {
        // Pasting needs an open job and goes to the insertion point's marked position.
        if (documento().abierto())
            comandos.PegarCuadros(vista().puntoInsercion().marcado);
    });
    Conectar(herramienta::BtnCopiar, [this, cuadro] {
        // Copy passes false and cut passes true. The clipboard is read again so the paste tool
        // sees the new content.
        comandos.CopiarCuadros(cuadro(), false);
        herramientas.LeerPortapapeles();
    });
    Conectar(herramienta::BtnCortar, [this, cuadro] {
        comandos.CopiarCuadros(cuadro(), true);
        herramientas.LeerPortapapeles();
    });
    Conectar(herramienta::BtnBorrar, [this, cuadro] { comandos.BorrarCuadros(cuadro()); });
    Conectar(herramienta::BtnAlinearHorizontal, [this] { comandos.AlinearHorizontal(); });
    Conectar(herramienta::BtnAlinearvertical, [this] { comandos.AlinearVertical(); });
    Conectar(herramienta::BtnBloquear, [this](bool si) { comandos.Bloquear(si); });
    Conectar(herramienta::BtnLineasGuia, [this](bool si) { comandos.LineasGuiaCuadros(si); });
    Conectar(herramienta::BtnSeleccionarTodo, [this] { editor.SeleccionarTodo(); });
    Conectar(herramienta::BtnPropiedades, [this, cuadro] {
        // The properties window is optional; without it the command does nothing.
        if (comandos.mostrarPropiedades)
            comandos.mostrarPropiedades(cuadro());
    });
}
