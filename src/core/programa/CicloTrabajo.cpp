/*
 * Runs a job through its life in the editor: made new, opened, read, saved and closed, over the
 * shared Documento. Every path that opens or makes a job goes first through CerrarTrabajo, whose
 * save prompt can stop the whole operation. Reading runs LeerElegido, then LeerTrabajo (lock,
 * fingerprint, parse), then Cargar; any failure ends in SinTrabajo. Saving picks the format from
 * the file name, may switch to .zulx when .zul would lose content, checks the disk fingerprint and
 * writes atomically. m_candado, m_huella and m_restos belong to the file now open, and
 * OlvidarArchivo resets them together.
 */
#include "CicloTrabajo.h"

#include "core/editor/EstadoVista.h"
#include "core/fallas/Fallas.h"
#include "core/programa/TrabajosRecientes.h"
#include "core/puertos/Ajustes.h"
#include "core/puertos/DialogosArchivo.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/ArchivoTrabajo.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/FormatoTrabajo.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/PerdidaZul.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/TablaPapeles.h"
#include "core/trabajo/Valores.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

// This is the name an unsaved new job shows and the one GuardarComo suggests while the path is
// empty. AbrirSinNombre offers its .zulx form instead.
const QString CicloTrabajo::kNombreNuevo = QStringLiteral("Trabajo1.zul");

namespace {
const QString kTituloGuardar = QStringLiteral("Guardar Trabajo");
}

CicloTrabajo::CicloTrabajo(Documento& documento, Preferencias& preferencias,
                           TrabajosRecientes& recientes, PoliticaFallas& politica,
                           Mensajes& mensajes, DialogosArchivo& dialogos, EstadoVista& vista,
                           QObject* padre)
    : QObject(padre), m_doc(documento), m_pref(preferencias), m_recientes(recientes),
      m_politica(politica), m_mensajes(mensajes), m_dialogos(dialogos), m_vista(vista) {}

// nombreCambiado fires only when the name actually changes.
void CicloTrabajo::FijarNombreNuevo(const QString& nombre) {
    if (m_nombreNuevo == nombre)
        return;
    m_nombreNuevo = nombre;
    emit nombreCambiado();
}

// Ends the start-up state once. Every later call returns without emitting.
void CicloTrabajo::TerminarArranque() {
    if (!m_arranque)
        return;
    m_arranque = false;
    emit nombreCambiado();
}

// The sheet becomes the stored one, as conHojaGuardada derives it from the current sheet.
void CicloTrabajo::LeerHoja() {
    m_doc.fijarHoja(m_pref.conHojaGuardada(m_doc.Trabajo()));
}

// Only an unnamed sheet is touched. FijarCarta fills it, then it is both applied and stored, so
// the next LeerHoja returns a named sheet.
void CicloTrabajo::HojaConNombre() {
    if (!m_doc.Trabajo().HName.isEmpty())
        return;
    ::Trabajo h = m_doc.Trabajo();
    FijarCarta(h);
    m_doc.fijarHoja(h);
    m_pref.guardarHoja(h);
}

// Each aid the preferences leave unset keeps the editor's current value, so an empty optional
// changes nothing.
void CicloTrabajo::AplicarVistaInicial() {
    const VistaInicial inicial = m_pref.vistaInicial();
    VistaEditor v = m_vista.ayudas();
    v.reglas = inicial.reglas.value_or(v.reglas);
    v.margenes = inicial.margenes.value_or(v.margenes);
    v.ejes = inicial.ejes.value_or(v.ejes);
    m_vista.fijarAyudas(v);
}

void CicloTrabajo::AbrirEditor() {
    if (m_doc.abierto())
        return;
    // A job read from a bare name (the command line's) leaves the start-up
    // caption as it stands.
    m_doc.fijarAbierto(true);
    const QString ruta = m_doc.RutaTrabajo();
    // For example, "trabajo.zul" keeps the start-up caption, while "C:\t\trabajo.zul" or an empty
    // path ends it.
    if (ruta.isEmpty() || ruta.contains(u'\\') || ruta.contains(u'/'))
        TerminarArranque();
}

void CicloTrabajo::NuevoTrabajo() {
    // If the save prompt is cancelled or the save fails, the current job stays and nothing new is
    // made.
    if (!CerrarTrabajo())
        return;
    Documento& d = m_doc;
    d.fijarRuta({});
    FijarNombreNuevo(kNombreNuevo);
    HojaConNombre();
    ::Trabajo h = d.Trabajo();
    h.TamTip = 10;
    h.AltoCuadro = 310;
    h.AnchoCuadro = 500;
    // The zoom the field shows: the last job's, kept with the sheet.
    const double zoom = static_cast<double>(h.Zoom) * 100;
    h.Zoom = zoom >= 5 && zoom <= 1000 ? h.Zoom : 0.5f;
    d.fijarHoja(h);
    AbrirEditor();
    // The sheet edits made above are not undoable: the new job starts with empty history.
    d.olvidarHistoria();
    AplicarVistaInicial();
}

// Leads to the no-job state: the file state is released, the path cleared, the editor emptied only
// if it was open, and the stored sheet restored and named. Only a true rechazado ends the start-up
// state.
void CicloTrabajo::SinTrabajo(bool rechazado) {
    Documento& d = m_doc;
    OlvidarArchivo();
    d.fijarRuta({});
    if (d.abierto()) {
        d.limpiar();
        d.fijarAbierto(false);
    }
    if (rechazado)
        TerminarArranque();
    LeerHoja();
    HojaConNombre();
}

void CicloTrabajo::AbrirTrabajo() {
    // This is read before closing, so a cancelled dialog knows whether a job was just closed and
    // must leave the caption.
    const bool habia = m_doc.abierto();
    if (!CerrarTrabajo())
        return;
    const QString carpeta = m_pref.carpetaInicial();
    const auto ruta = m_dialogos.abrir(QStringLiteral("Abrir archivo Velquira"), carpeta);
    if (!ruta) {
        // The job closed for this open is no longer in the caption.
        SinTrabajo(habia);
        return;
    }
    LeerElegido(*ruta);
}

// The && short-circuits, so a refused close means the path is never read.
bool CicloTrabajo::AbrirRuta(const QString& ruta) {
    return CerrarTrabajo() && LeerElegido(ruta);
}

void CicloTrabajo::Cargar(LecturaTrabajo& l) {
    Documento& d = m_doc;
    d.fijarHoja(l.hoja);
    HojaConNombre();
    AbrirEditor();
    // This is computed before l.cuadros is handed over by std::move. A current box is set only
    // when at least one box is in use.
    const bool hayCuadros =
        std::any_of(l.cuadros.begin(), l.cuadros.end(), [](const Cuadro& c) { return c.EnUso; });
    d.cargar(std::move(l.cuadros));
    d.fijarTextosUtf8(l.utf8);
    d.fijarTalonario(l.talonario);
    d.fijarSerieLibro(l.serieLibro);
    d.fijarIncompletos(l.incompletos);
    if (hayCuadros)
        d.fijarCuadroActual(d.limiteSuperior());
}

bool CicloTrabajo::NuevoDesdePlantilla(const QString& ruta) {
    if (!CerrarTrabajo())
        return false;
    Documento& d = m_doc;
    LecturaCualquiera cualquiera =
        LeerTrabajoCualquiera(ruta, d.Trabajo(), m_pref.defectosCuadro(), m_politica);
    LecturaTrabajo& l = cualquiera.lectura;
    // A template cut short is no ready job: nothing of it is taken.
    if (l.resultado != LecturaTrabajo::Resultado::Leido || !l.incompletos.isEmpty()) {
        // The reason is the reader's error when there is one. With none, it is the generic
        // not-a-job line if nothing is incomplete, and otherwise the incomplete-part lines joined
        // by '\r'.
        const QString porque = !cualquiera.error.isEmpty() ? cualquiera.error
                               : l.incompletos.isEmpty()
                                   ? QStringLiteral("El archivo no es un trabajo de Velquira.")
                                   : AvisoIncompleto(l).join(u'\r');
        m_mensajes.mostrar(QStringLiteral("La plantilla %1 no se puede usar.\r%2")
                               .arg(QDir::toNativeSeparators(ruta), porque),
                           QStringLiteral("Nuevo desde plantilla"), Icono::Critico,
                           Botones::Aceptar);
        // true ends the start-up state. The job closed above is not restored.
        SinTrabajo(true);
        return false;
    }
    AbrirSinNombre(l);
    return true;
}

// A job made, not opened: unnamed, its first save offering a ".zulx" (it
// holds what only a ".zulx" keeps), with no history to undo.
void CicloTrabajo::AbrirSinNombre(LecturaTrabajo& l) {
    m_doc.fijarRuta({});
    FijarNombreNuevo(ConFormato(kNombreNuevo, FormatoTrabajo::Zulx));
    Cargar(l);
    m_doc.olvidarHistoria();
    AplicarVistaInicial();
}

// Builds a read result from an Estado without touching any file. Only the sheet's size,
// orientation and name come from e; the rest of the sheet is the current one.
bool CicloTrabajo::NuevoDeEstado(const Estado& e) {
    if (!CerrarTrabajo())
        return false;
    Documento& d = m_doc;
    LecturaTrabajo l;
    l.resultado = LecturaTrabajo::Resultado::Leido;
    l.hoja = d.Trabajo(); // the zoom and the tips as the last job's
    l.hoja.HAncho = e.Trabajo.HAncho;
    l.hoja.HAlto = e.Trabajo.HAlto;
    l.hoja.HOrienta = e.Trabajo.HOrienta;
    l.hoja.HName = e.Trabajo.HName;
    l.cuadros = e.Cuadros;
    l.utf8 = e.TextosUtf8;
    l.talonario = e.Talonario;
    l.serieLibro = e.SerieLibro;
    AbrirSinNombre(l);
    return true;
}

// The path and starting folder are set before reading, so the folder is remembered even if the
// read fails. SinTrabajo(true) then clears the path.
bool CicloTrabajo::LeerElegido(const QString& ruta) {
    m_doc.fijarRuta(ruta);
    m_pref.fijarCarpetaInicial(ruta);
    const bool leido = LeerTrabajo();
    if (leido)
        AplicarVistaInicial();
    else
        SinTrabajo(true);
    return leido;
}

void CicloTrabajo::AvisarNoEsTrabajo(Mensajes& mensajes) {
    mensajes.mostrar(QStringLiteral("El archivo no es un archivo de Velquira válido"),
                     QStringLiteral("Error de carga"), Icono::Critico, Botones::Aceptar);
}

// An empty result from Tomar means the lock is ours and nothing is asked. Otherwise the operator
// decides, and answering No returns false so the file is not read. An unreadable lock gets its own
// text from TextoIlegible.
bool CicloTrabajo::TomarCandado(const QString& ruta) {
    const auto dueno = m_candado.Tomar(ruta);
    if (!dueno)
        return true;
    const QString texto =
        !dueno->legible
            ? CandadoTrabajo::TextoIlegible(ruta, *dueno) +
                  QStringLiteral("\r¿Desea abrirlo de todos modos?")
            : QStringLiteral(
                  "El trabajo %1 está abierto en otra copia de Velquira (proceso %2 en %3).\r"
                  "Si lo guarda desde las dos, se perderán los cambios de una de ellas.\r"
                  "¿Desea abrirlo de todos modos?")
                  .arg(QDir::toNativeSeparators(ruta))
                  .arg(dueno->pid)
                  .arg(dueno->maquina);
    return m_mensajes.mostrar(texto, QStringLiteral("Trabajo abierto"), Icono::Exclamacion,
                              Botones::SiNo) == Respuesta::Si;
}

// Called on every close and on every failed open, so a later save never compares against another
// file's fingerprint or writes another file's restos.
void CicloTrabajo::OlvidarArchivo() {
    m_candado.Soltar();
    m_huella = {};
    m_restos = {};
}

bool CicloTrabajo::LeerTrabajo() {
    Documento& d = m_doc;
    const QString ruta = d.RutaTrabajo();
    if (!TomarCandado(ruta)) {
        // false leaves the start-up state as it is.
        SinTrabajo(false);
        return false;
    }
    // Taken before reading: a change made while the file is read is then
    // seen at the next save, never missed.
    const HuellaArchivo huella = HuellaArchivo::DeArchivo(ruta);
    const Cuadro defectos = m_pref.defectosCuadro();
    // Either job file, by its content.
    LecturaCualquiera cualquiera = LeerTrabajoCualquiera(ruta, d.Trabajo(), defectos, m_politica);
    LecturaTrabajo& l = cualquiera.lectura;
    // A file that is no job gets the short generic message, and any other reader error gets the
    // path and the reason. A result of Leido that carries an error text still shows it and then
    // opens.
    if (l.resultado == LecturaTrabajo::Resultado::NoEsTrabajo)
        AvisarNoEsTrabajo(m_mensajes);
    else if (!cualquiera.error.isEmpty())
        m_mensajes.mostrar(QStringLiteral("El trabajo %1 no se puede abrir.\r%2")
                               .arg(QDir::toNativeSeparators(ruta), cualquiera.error),
                           QStringLiteral("Error de carga"), Icono::Critico, Botones::Aceptar);
    if (l.resultado != LecturaTrabajo::Resultado::Leido) {
        SinTrabajo(false);
        return false;
    }
    // The restos and fingerprint are kept only after a successful read. Saving passes m_restos to
    // SerializarZulx and PerdidasDeContenido.
    m_restos = std::move(cualquiera.restos);
    const QStringList incompleto = AvisoIncompleto(l);
    m_huella = huella;
    // The file joins the recent list only once it has been read.
    m_recientes.Agregar(ruta);
    Cargar(l);
    // What was read is the file: unmodified, unless part of it was lost.
    d.olvidarHistoria();
    if (!incompleto.isEmpty())
        d.marcarDistinto();
    // A cut or damaged file opens, so what it holds can be saved, but never as if whole.
    if (!incompleto.isEmpty())
        m_mensajes.mostrar(incompleto.join(u'\r'), QStringLiteral("Archivo incompleto"),
                           Icono::Exclamacion, Botones::Aceptar);
    // A ".zulx" holds its form's picture; a ".zul" keeps it in the settings.
    if (cualquiera.formato == FormatoTrabajo::Zulx && alLeerFondo)
        alLeerFondo(cualquiera.fondo);
    // A newer ".zulx", or a name that says the other format.
    if (!cualquiera.aviso.isEmpty())
        m_mensajes.mostrar(cualquiera.aviso, QStringLiteral("Abrir"), Icono::Exclamacion,
                           Botones::Aceptar);
    return true;
}

bool CicloTrabajo::GuardarTrabajo() {
    const Documento& d = m_doc;
    const Estado& e = d.estado();
    // A job the reader would refuse is never written: it could not be opened again.
    const auto noGuardado = [&](const QString& motivo) {
        m_mensajes.mostrar(QStringLiteral("El trabajo no se ha guardado: el archivo no podría "
                                          "volver a abrirse.\r%1")
                               .arg(motivo),
                           kTituloGuardar, Icono::Exclamacion, Botones::Aceptar);
        return false;
    };
    QByteArray datos;
    // For .zulx the serialized bytes are checked with ZulxNoGuardable. For .zul the state is
    // checked with TrabajoNoGuardable before serializing.
    if (FormatoDeNombre(e.RutaTrabajo) == FormatoTrabajo::Zulx) {
        datos =
            SerializarZulx(e, m_restos, FondoParaZulx(e.RutaTrabajo, fondo ? fondo() : QString()));
        if (const QString motivo = ZulxNoGuardable(e, datos); !motivo.isEmpty())
            return noGuardado(motivo);
    } else {
        if (const QString motivo = TrabajoNoGuardable(e); !motivo.isEmpty())
            return noGuardado(motivo);
        QList<int> conPerdida;
        datos = SerializarTrabajo(e, m_pref.idioma(), &conPerdida);
        // Si hands the whole save to GuardarComoZulx and returns its result, No writes the .zul
        // despite the losses, and any other answer saves nothing.
        switch (PreguntarFormato(conPerdida)) {
        case Respuesta::Si:
            return GuardarComoZulx();
        case Respuesta::No:
            break;
        default:
            return false;
        }
    }
    if (!PuedeSobrescribir(e.RutaTrabajo))
        return false;
    // The new fingerprint comes from the bytes written, so the next PuedeSobrescribir compares
    // against this save and not against the opened file.
    if (EscribirArchivoAtomico(e.RutaTrabajo, datos, m_politica)) {
        m_huella = HuellaArchivo::DeDatos(e.RutaTrabajo, datos);
        m_doc.marcarGuardado();
        m_recientes.Agregar(e.RutaTrabajo);
        if (alGuardar)
            alGuardar();
        return true;
    }
    m_mensajes.mostrar(QStringLiteral("El trabajo no se ha guardado en %1.\rEl archivo "
                                      "anterior sigue como estaba.")
                           .arg(e.RutaTrabajo),
                       kTituloGuardar, Icono::Exclamacion, Botones::Aceptar);
    return false;
}

// Asks only when a fingerprint exists for this same file and the file changed on disk since then.
// A new job, or a save under another name, never asks.
bool CicloTrabajo::PuedeSobrescribir(const QString& ruta) {
    if (!m_huella.valida() || QFileInfo(m_huella.ruta()) != QFileInfo(ruta) ||
        !m_huella.CambiadoEnDisco())
        return true;
    return m_mensajes.mostrar(QStringLiteral("El archivo ha cambiado en el disco desde que se "
                                             "abrió. ¿Sobrescribirlo?"),
                              kTituloGuardar, Icono::Exclamacion, Botones::SiNo) == Respuesta::Si;
}

// When nothing would be lost, the answer is No without asking, and GuardarTrabajo writes the .zul.
Respuesta CicloTrabajo::PreguntarFormato(const QList<int>& conPerdida) {
    const QStringList perdido = PerdidasDeContenido(m_doc.estado(), m_restos, conPerdida);
    if (perdido.isEmpty())
        return Respuesta::No;
    return m_mensajes.mostrar(
        QStringLiteral("El formato .zul no guarda: %1.\r¿Guardar en formato ZUL Velquira (.zulx)?")
            .arg(perdido.join(QStringLiteral("; "))),
        kTituloGuardar, Icono::Exclamacion, Botones::GuardarZulxZulCancelar);
}

bool CicloTrabajo::GuardarEn(const QString& ruta) {
    Documento& d = m_doc;
    const QString anterior = d.RutaTrabajo();
    // GuardarTrabajo saves to the document's path, so the path is set first. A failed save puts
    // the previous path back.
    d.fijarRuta(ruta);
    if (!GuardarTrabajo()) {
        d.fijarRuta(anterior);
        return false;
    }
    // The job is now the file written (the ".zulx" beside the one chosen when
    // the operator took it instead): its lock goes with it (a copy that has
    // that file open keeps its own lock, and is told at its next save).
    const QString guardada = d.RutaTrabajo();
    // The lock is taken only for a different file not already ours. Tomar's result is unused here,
    // so a lock held elsewhere does not undo the save.
    if (QFileInfo(anterior) != QFileInfo(guardada) && !m_candado.esDe(guardada))
        m_candado.Tomar(guardada);
    return true;
}

bool CicloTrabajo::GuardarComoZulx() {
    // ConFormato gives the path in .zulx form, so GuardarTrabajo takes the .zulx branch and cannot
    // ask about the format again. An existing file needs an explicit Si, with No as the default.
    const QString nueva = ConFormato(m_doc.RutaTrabajo(), FormatoTrabajo::Zulx);
    if (QFileInfo::exists(nueva) &&
        m_mensajes.mostrar(QStringLiteral("El archivo %1 ya existe. ¿Desea reemplazarlo?")
                               .arg(QDir::toNativeSeparators(nueva)),
                           kTituloGuardar, Icono::Exclamacion,
                           Botones::SiNoPorDefectoNo) != Respuesta::Si)
        return false;
    return GuardarEn(nueva);
}

// The dialog suggests the current path, or the new-job name while the job is unsaved. Cancelling
// returns false and changes nothing.
bool CicloTrabajo::GuardarComo() {
    const QString anterior = m_doc.RutaTrabajo();
    const auto ruta =
        m_dialogos.guardar(QStringLiteral("Guardar archivo Velquira"),
                           anterior.isEmpty() ? m_nombreNuevo : anterior, m_pref.carpetaInicial());
    if (!ruta)
        return false;
    m_pref.fijarCarpetaInicial(*ruta);
    return GuardarEn(*ruta);
}

// A job with no path has never been saved, so it goes to the dialog.
void CicloTrabajo::Guardar() {
    Documento& d = m_doc;
    if (!d.RutaTrabajo().isEmpty())
        GuardarTrabajo();
    else
        GuardarComo();
}

bool CicloTrabajo::CerrarEditor() {
    Documento& d = m_doc;
    if (!d.abierto())
        return true;
    if (d.Modificado()) {
        const QString pregunta = d.RutaTrabajo().isEmpty()
                                     ? QStringLiteral("¿ Desea Guardar el trabajo en curso ?")
                                     : QStringLiteral("¿ Desea Guardar los cambios en ") +
                                           d.RutaTrabajo() + QStringLiteral(" ?");
        const auto r =
            m_mensajes.mostrar(pregunta, kTituloGuardar, Icono::Pregunta, Botones::SiNoCancelar);
        // Si goes on only if the save succeeds and No discards the changes; Cancel, or any other
        // answer, stops the close.
        bool seguir = r == Respuesta::No;
        if (r == Respuesta::Si) {
            // A save that did not happen keeps the job open, as Cancel does.
            seguir = d.RutaTrabajo().isEmpty() ? GuardarComo() : GuardarTrabajo();
        }
        if (!seguir)
            return false;
    }
    OlvidarArchivo();
    d.fijarRuta({});
    d.limpiar();
    // The editor's current aids are stored in the preferences before the editor closes.
    const VistaEditor& vista = m_vista.ayudas();
    m_pref.guardarVistas(vista.reglas, vista.margenes, vista.ejes);
    TerminarArranque();
    d.fijarAbierto(false);
    return true;
}

bool CicloTrabajo::CerrarTrabajo() {
    if (!CerrarEditor())
        return false;
    // The sheet returns to the stored one; an open job keeps its own.
    LeerHoja();
    return true;
}

// Unlike opening or making a job, the close command also gives the stored sheet a name if it lacks
// one.
void CicloTrabajo::CerrarComando() {
    if (CerrarTrabajo())
        HojaConNombre();
}

void CicloTrabajo::AbrirLineaComandos(const QString& lineaComandos) {
    // Quotes are removed anywhere, then spaces trimmed, so "\"C:\a b.zul\" " becomes C:\a b.zul.
    // No EsAlgunTrabajo check and no close come first.
    QString ruta = lineaComandos;
    ruta.remove(u'"');
    ruta = ruta.trimmed();
    // A file manager or the desktop's menu may name the job as a file:// URL.
    if (const QUrl url(ruta); url.isLocalFile())
        ruta = url.toLocalFile();
    Documento& d = m_doc;
    d.fijarRuta({});
    // An empty argument leaves the path cleared and opens nothing. A failed read leaves the no-job
    // state that LeerTrabajo set.
    if (ruta.isEmpty())
        return;
    d.fijarRuta(ruta);
    if (!LeerTrabajo())
        return;
    AplicarVistaInicial();
}

// Quitting asks about unsaved changes as closing does, but does not reread the stored sheet. false
// means the operator cancelled or the save failed.
bool CicloTrabajo::Salir() {
    return CerrarEditor();
}

#include "moc_CicloTrabajo.cpp"
