// The job lifecycle: new, open, save, save as, close with the save prompt,
// and reading a job named on the command line. Works on the open job
// (Documento) and the editor's view state (its aids come from the start-up
// settings and are stored when a job closes) with the services it is given.
// It knows no window: the caption and the tools follow the job's signals and
// the two facts kept here (the name a new job is offered under, and whether
// the start-up caption still stands).
#pragma once

#include "core/puertos/Mensajes.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/CandadoTrabajo.h"
#include "core/trabajo/HuellaArchivo.h"

#include <QObject>
#include <QString>
#include <functional>

class DialogosArchivo;
class Documento;
class EstadoVista;
class Mensajes;
class PoliticaFallas;
class Preferencias;
class TrabajosRecientes;

class CicloTrabajo : public QObject {
    Q_OBJECT
public:
    CicloTrabajo(Documento& documento, Preferencias& preferencias, TrabajosRecientes& recientes,
                 PoliticaFallas& politica, Mensajes& mensajes, DialogosArchivo& dialogos,
                 EstadoVista& vista, QObject* padre = nullptr);

    // The name a job not saved yet is offered under ("Trabajo1.zul", or
    // ".zulx" for one made from a template).
    QString nombreNuevo() const { return m_nombreNuevo; }
    // Nothing was opened by name, made, closed or refused since start-up:
    // the caption still shows the application title.
    bool arranque() const { return m_arranque; }

    // The stored sheet into the job (no job is open).
    void LeerHoja();
    // A sheet without a name becomes "Carta", stored.
    void HojaConNombre();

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
    // A new untitled job made of `e` (its sheet's size, boxes, books and
    // ledger series; the view as a new job's), after the save prompt; its
    // first save asks for a name and offers a ".zulx". False when the
    // operator cancelled.
    bool NuevoDeEstado(const Estado& e);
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

signals:
    // nombreNuevo or arranque changed.
    void nombreCambiado();

private:
    void AbrirEditor();
    // A job read (a file or a template) into the document and the editor:
    // its sheet, boxes, books and the current box the last one.
    void Cargar(LecturaTrabajo& l);
    void AbrirSinNombre(LecturaTrabajo& l);
    // Reads the chosen file, the open job closed already.
    bool LeerElegido(const QString& ruta);
    // No job is left open. `rechazado`: after the operator's own choice
    // failed or was cancelled, which ends the start-up caption.
    void SinTrabajo(bool rechazado);
    void FijarNombreNuevo(const QString& nombre);
    void TerminarArranque();
    // The aids the start-up settings name.
    void AplicarVistaInicial();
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
    EstadoVista& m_vista;
    CandadoTrabajo m_candado;
    // What the ".zulx" the job was read from held beyond the model; written
    // back when it is saved as ".zulx".
    RestosZulx m_restos;
    HuellaArchivo m_huella;
    // The name a job not saved yet is offered under.
    QString m_nombreNuevo = kNombreNuevo;
    bool m_arranque = true;
};
