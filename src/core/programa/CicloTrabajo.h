// The job lifecycle: new, open, save, save as, close with the save prompt,
// and reading a job named on the command line. Works on the open job
// (Documento) with the services it is given; of the main window it asks only
// what VentanaTrabajo names. The editor window opens and closes with the job.
#pragma once

#include "core/puertos/Mensajes.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/CandadoTrabajo.h"
#include "core/trabajo/HuellaArchivo.h"

#include <QString>
#include <functional>

class DialogosArchivo;
class Documento;
class Mensajes;
class PoliticaFallas;
class Preferencias;
class TrabajosRecientes;

// What the lifecycle asks of the main window as a job opens, is saved or
// closes: the caption (set at the moments the program's behaviour names),
// the sheet shown in the status bar, the view toggles, the tools' states and
// the zoom field's text.
struct VentanaTrabajo {
    std::function<void(const QString&)> titulo;
    // The stored sheet into the job; the sheet's status panel.
    std::function<void()> leerHoja;
    std::function<void()> mostrarHoja;
    // The view toggles from the start-up settings; stored when a job closes.
    std::function<void()> aplicarVistaInicial;
    std::function<void()> guardarVistas;
    std::function<void()> actualizarHerramientas;
    std::function<void()> actualizarPegar;
    std::function<QString()> textoZoom;
    std::function<void(const QString&)> fijarTextoZoom;
};

class CicloTrabajo {
public:
    CicloTrabajo(Documento& documento, Preferencias& preferencias, TrabajosRecientes& recientes,
                 PoliticaFallas& politica, Mensajes& mensajes, DialogosArchivo& dialogos,
                 VentanaTrabajo ventana);

    // Told after every save that wrote the job to RutaTrabajo (also the
    // first save, and a save under a new name).
    std::function<void()> alGuardar;
    // The form's picture, which a ".zulx" holds: given after such a job was
    // read (its full path; empty when it has none), and asked for as it is
    // saved (empty: none).
    std::function<void(const QString&)> alLeerFondo;
    std::function<QString()> fondo;

    void NuevoTrabajo();
    // A new untitled job made of the template at `ruta` (its sheet, boxes
    // and books), after the save prompt. The template is only read: it is
    // neither locked nor a recent job, and the first save asks for a name.
    // False when the operator cancelled or the template could not be read
    // (then no job is open, said in a message).
    bool NuevoDesdePlantilla(const QString& ruta);
    void AbrirTrabajo();
    // Opens the job at `ruta` as Abrir does once the file is chosen: the
    // save prompt, then the lock and the read with their messages. False
    // when the operator cancelled or no job was read.
    bool AbrirRuta(const QString& ruta);
    // Reads RutaTrabajo into the model. False when the file was rejected; then
    // no job is open.
    bool LeerTrabajo();
    // Writes the model to RutaTrabajo. False when nothing was written (the old
    // file is left as it was).
    bool GuardarTrabajo();
    // False when the operator cancelled or the file could not be written.
    bool GuardarComo();
    // False when the operator cancelled the save prompt.
    bool CerrarTrabajo();

    // The save command: to the known path (then Modificado = false), else Save As.
    void Guardar();
    // The close command.
    void CerrarComando();

    // The job named on the command line at start-up (quotes removed, trimmed).
    void AbrirLineaComandos(const QString& lineaComandos);

    // Closes the editor window, running the save prompt. False when the
    // operator cancelled or the save failed (the window stays).
    bool CerrarEditor();

    // Exit: closes the job with its prompt. True when the program may end.
    bool Salir();

    static const QString kNombreNuevo; // "Trabajo1.zul"

    // The message of a file that is not a job file.
    static void AvisarNoEsTrabajo(Mensajes& mensajes);

private:
    void AbrirEditor();
    // A job read (a file or a template) into the document and the editor:
    // its sheet, boxes, books and the current box the last one.
    void Cargar(LecturaTrabajo& l);
    // Reads the chosen file, the open job closed already.
    bool LeerElegido(const QString& ruta);
    void SinTrabajo(bool tituloProducto);
    QString NombreArchivo(const QString& ruta) const;
    // The lock of the job at `ruta`; false when another copy of the program
    // has it open and the operator chose not to open it too.
    bool TomarCandado(const QString& ruta);
    // Before a save over the file read or written last: false when another
    // program changed it since and the operator chose not to overwrite it.
    bool PuedeSobrescribir(const QString& ruta);
    // No job file is open any more: its lock and what it held are let go.
    void OlvidarArchivo();
    // Before a ".zul" is written: what of the job's content it would lose
    // (PerdidasDeContenido) and the operator's choice: Si to save as ".zulx", No to save the
    // ".zul" without it (also when nothing is lost), Cancelar.
    Respuesta PreguntarFormato(const QList<int>& conPerdida);
    // The job saved as the ".zulx" beside its ".zul", which becomes its file.
    bool GuardarComoZulx();
    // The job written to `ruta`, which becomes its file, with its lock and
    // caption; false (the job's file as it was) when nothing was written.
    bool GuardarEn(const QString& ruta);

    Documento& m_doc;
    Preferencias& m_pref;
    TrabajosRecientes& m_recientes;
    PoliticaFallas& m_politica;
    Mensajes& m_mensajes;
    DialogosArchivo& m_dialogos;
    VentanaTrabajo m_ventana;
    CandadoTrabajo m_candado;
    // What the ".zulx" the job was read from held beyond the model; written
    // back when it is saved as ".zulx".
    RestosZulx m_restos;
    HuellaArchivo m_huella;
    // The name a job not saved yet is offered under.
    QString m_nombreNuevo = kNombreNuevo;
};
