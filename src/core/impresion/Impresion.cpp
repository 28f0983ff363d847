/*
 * Drives the desktop program's printing: a whole job, going on with an unfinished run, reprinting
 * a run's sheets or chosen numbers, the print preview, PDF export, choosing the printer and
 * checking margins. The entry points check the job first, using SeguirIncompleto, SeriesEnteras
 * and MedirTrabajo, which builds the book sequence. Imprimir then takes the run lock, gets a
 * printer object through ConImpresora, opens the print dialog through PedirTirada and reconciles a
 * resumed run with the printer. It hands the result to CorridaTirada together with an
 * InteraccionEscritorio, which answers the run with message boxes and a progress window. A
 * Propuesta carries what a resume or a reprint has already settled, so the dialog opens with it.
 */
#include "Impresion.h"

#include "core/fallas/Fallas.h"
#include "core/impresion/CandadoTirada.h"
#include "core/impresion/CorridaTirada.h"
#include "core/impresion/NumerosTirada.h"
#include "core/impresion/PartesTirada.h"
#include "core/impresora/ComprobacionPapel.h"
#include "core/impresora/ImpresoraPrograma.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/puertos/Ajustes.h"
#include "core/puertos/Impresora.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/Trabajo.h"

#include <QFileInfo>

namespace {
using R = PoliticaFallas::Resultado;

// Says how the printer's paper differs from the sheet and asks whether to go on.
bool SeguirConPapel(Mensajes& m, VeredictoPapel papel) {
    // Messages use "\r" as a line break. Only Aceptar counts as going on.
    return m.mostrar(TextoPapel(papel) + QStringLiteral("\r¿Desea continuar?"),
                     QStringLiteral("Tamaño y orientación del papel"), Icono::Informacion,
                     Botones::AceptarCancelar) == Respuesta::Aceptar;
}

// Lists the boxes that fall off the paper and asks whether to go on.
bool SeguirConCuadrosFuera(Mensajes& m, const QStringList& fuera, const QString& suerte) {
    // suerte completes the sentence "Lo que quede fuera no …": "se imprimirá" when printing and
    // "se verá" when exporting.
    return m.mostrar(
               fuera.join(u'\r') +
                   QStringLiteral("\r\rLo que quede fuera no %1.\r¿Desea continuar?").arg(suerte),
               QStringLiteral("Cuadros fuera del papel"), Icono::Exclamacion,
               Botones::ContinuarCancelar) == Respuesta::Aceptar;
}

// Lists the boxes whose font lacks characters of their text and asks whether to go on.
bool SeguirSinGlifos(Mensajes& m, const QStringList& glifos) {
    return m.mostrar(glifos.join(u'\r') + QStringLiteral(".\r\r¿Desea continuar?"),
                     QStringLiteral("Caracteres que la letra no tiene"), Icono::Exclamacion,
                     Botones::ContinuarCancelar) == Respuesta::Aceptar;
}

// The desktop program asks the operator about every verdict of a run.
Veredictos PreguntarVeredictos(Mensajes& m, const QString& suerte) {
    // The lambdas hold m by reference, so the Veredictos must not outlive the Mensajes; suerte is
    // captured by copy.
    return {
        [&m](VeredictoPapel papel) { return SeguirConPapel(m, papel); },
        [&m, suerte](const QStringList& fuera) { return SeguirConCuadrosFuera(m, fuera, suerte); },
        [&m](const QStringList& glifos) { return SeguirSinGlifos(m, glifos); }};
}

// A print run as the desktop program converses: message boxes for the
// verdicts and the end, the progress window for the sheets, the printer's
// state and the cancel button.
class InteraccionEscritorio : public InteraccionTirada {
public:
    // The Mensajes is held by reference and must outlive the object.
    InteraccionEscritorio(Mensajes& m, Impresion::CrearVentana crear,
                          std::shared_ptr<const SecuenciaHojas> secuencia)
        : m_m(m), m_crear(std::move(crear)), m_secuencia(std::move(secuencia)) {}

    bool papel(VeredictoPapel papel) override { return SeguirConPapel(m_m, papel); }
    bool fuera(const QStringList& fuera) override {
        return SeguirConCuadrosFuera(m_m, fuera, QStringLiteral("se imprimirá"));
    }
    bool glifos(const QStringList& glifos) override { return SeguirSinGlifos(m_m, glifos); }
    bool sinRegistro(const QString& error) override {
        return m_m.mostrar(error + QStringLiteral("\rSi la tirada se interrumpe, el historial "
                                                  "no dirá hasta qué hoja se imprimió.\r¿Desea "
                                                  "imprimir de todos modos?"),
                           QStringLiteral("Historial de tiradas"), Icono::Exclamacion,
                           Botones::AceptarCancelar) == Respuesta::Aceptar;
    }
    void sinNumeros(const QString& motivo) override {
        m_m.mostrar(motivo, QStringLiteral("Registro de numeración"), Icono::Critico,
                    Botones::Aceptar);
    }
    void empieza(const RegistroTirada& r) override {
        // A window is made at each start. With no factory, or a null window, every progress call
        // below does nothing.
        m_v = m_crear ? m_crear() : nullptr;
        if (m_v)
            m_v->mostrar(r.hojasTirada);
    }
    void avance(const AvanceTirada& a) override {
        if (!m_v)
            return;
        // The text changes only when the sheet number changes; repeated reports for the same sheet
        // only forward avance. Sheet 0 never names a sheet.
        if (a.hoja > 0 && a.hoja != m_hoja) {
            m_hoja = a.hoja;
            QString texto =
                QStringLiteral("Imprimiendo hoja Nº %1 de %2").arg(a.hoja).arg(a.hojasTirada);
            // A run of books says the part or the cover, as the PDF export does.
            if (m_secuencia && a.hoja <= m_secuencia->total())
                if (const QString d = DetalleHoja(*m_secuencia, m_secuencia->en(a.hoja - 1));
                    !d.isEmpty())
                    texto += QStringLiteral(" · ") + d;
            m_v->actualizar(a.indice, texto);
        }
        m_v->avance(a);
    }
    void impresora(const EstadoImpresora& e) override {
        if (m_v)
            m_v->impresora(e);
    }
    void detenidaEn(qint32 hoja) override {
        if (m_v)
            m_v->detenidaEn(hoja);
    }
    void esperar(int ms) override {
        if (m_v)
            m_v->esperar(ms);
    }
    // Without a window no cancel request is ever reported.
    bool pideCancelar() override { return m_v && m_v->tomarCancelacion(); }
    bool confirmarCancelacion() override {
        return m_m.mostrar(QStringLiteral("¿Seguro desea cancelar la impresión?"),
                           QStringLiteral("Cancelar impresión"), Icono::Informacion,
                           Botones::AceptarCancelar) == Respuesta::Aceptar;
    }
    void termina(const RegistroTirada& r, const QString& texto) override {
        // The window is closed and released before any final message. An empty text means nothing
        // is shown.
        if (m_v)
            m_v->cerrar();
        m_v.reset();
        if (texto.isEmpty())
            return;
        // The title tells a cancelled run from one that ended otherwise.
        const bool cancelada = r.estado == EstadoTirada::Cancelada;
        m_m.mostrar(texto,
                    cancelada ? QStringLiteral("Cancelar impresión") : QStringLiteral("Imprimir"),
                    Icono::Informacion, Botones::Aceptar);
    }

private:
    Mensajes& m_m;
    Impresion::CrearVentana m_crear;
    std::shared_ptr<const SecuenciaHojas> m_secuencia;
    std::unique_ptr<VentanaProgreso> m_v;
    // The last sheet whose text was shown; 0 until the first one.
    qint32 m_hoja = 0;
};
} // namespace

Impresion::Impresion(Documento& documento, Preferencias& preferencias, PoliticaFallas& politica,
                     Mensajes& mensajes, ImpresoraPrograma& impresora, DialogosImpresion& dialogos,
                     CrearVentana crearVentana, QStringList carpetasAjusteAntiguo,
                     QString carpetaTiradas, Prensa* prensa, AbrirLibroTirada abrirLibro)
    : m_doc(documento), m_pref(preferencias), m_politica(politica), m_mensajes(mensajes),
      m_imp(impresora), m_dialogos(dialogos), m_crearVentana(std::move(crearVentana)),
      m_carpetasAntiguas(std::move(carpetasAjusteAntiguo)), m_registro(std::move(carpetaTiradas)),
      m_prensa(prensa), m_abrirLibro(std::move(abrirLibro)) {}

PreparacionTirada Impresion::preparar(Impresora& imp, const PedidoTirada& pedido,
                                      const QString& suerte) {
    // Settings, old settings folders, language and fault policy are passed as one environment; the
    // verdicts are put to the operator with the given suerte.
    return PrepararTirada(m_doc.Trabajo(), m_doc.Cuadros(), imp, pedido,
                          {m_pref.ajustes(), m_carpetasAntiguas, m_pref.idioma(), m_politica},
                          PreguntarVeredictos(m_mensajes, suerte));
}

bool Impresion::SeguirIncompleto(const QString& accion) {
    // Box indices are 0-based and shown 1-based.
    const QList<int>& faltan = m_doc.incompletos();
    if (faltan.isEmpty())
        return true;
    QStringList numeros;
    // At most ten numbers are listed. Example: twelve boxes read "a los cuadros Nº 1, 2, …, 10 y
    // otros".
    for (int i : faltan.first(std::min<qsizetype>(faltan.size(), 10)))
        numeros.append(QString::number(i + 1));
    const QString quien =
        faltan.size() == 1 ? QStringLiteral("al cuadro Nº %1 le faltan datos").arg(numeros.first())
                           : QStringLiteral("a los cuadros Nº %1%2 les faltan datos")
                                 .arg(numeros.join(QStringLiteral(", ")),
                                      faltan.size() > 10 ? QStringLiteral(" y otros") : QString());
    // The default button is No, so only an explicit Sí goes on.
    return m_mensajes.mostrar(
               QStringLiteral("El trabajo está incompleto: %1. ¿%2 igualmente?").arg(quien, accion),
               QStringLiteral("Trabajo incompleto"), Icono::Exclamacion,
               Botones::SiNoPorDefectoNo) == Respuesta::Si;
}

void Impresion::ImprimirTrabajo(bool unaHoja) {
    if (!SeguirIncompleto(QStringLiteral("Imprimir")))
        return;
    Propuesta propuesta;
    // Single-sheet prints are never offered a resume. Cancel in the offer stops printing.
    if (!unaHoja && !OfrecerReanudar(propuesta))
        return;
    Imprimir(unaHoja, std::move(propuesta));
}

bool Impresion::OfrecerReanudar(Propuesta& propuesta) {
    // With no run log, or a job never saved (empty path), there is nothing to resume and printing
    // goes on normally.
    if (!m_registro.activo() || m_doc.RutaTrabajo().isEmpty())
        return true;
    auto r = m_registro.ultimaDe(m_doc.RutaTrabajo());
    // A reprint's sheets, or a run of some parts, are places of its own order.
    if (!r || !r->reanudable() || TiradaDistinta(*r, {}) ||
        !CambiosDesde(*r, m_doc.Trabajo(), m_doc.Cuadros(), m_doc.Talonario()).isEmpty())
        return true;
    // The log may lag behind the printer (a run killed, a disk that was full).
    r = Reconciliar(*r, false);
    if (!r || !r->reanudable())
        return true;
    const Respuesta respuesta = m_mensajes.mostrar(
        QStringLiteral("La última tirada de este trabajo no se completó (la impresora confirmó: "
                       "%1). ¿Continuar desde la hoja %2?\r\rSí: desde la hoja %2.\rNo: la "
                       "tirada entera.")
            .arg(TextoConfirmadas(*r))
            .arg(r->siguiente()),
        QStringLiteral("Tirada sin completar"), Icono::Pregunta, Botones::SiNoCancelar);
    // Cancel stops everything. No leaves the Propuesta empty, so the whole run prints. Sí fills it
    // in.
    if (respuesta == Respuesta::Cancelar)
        return false;
    if (respuesta == Respuesta::Si)
        propuesta = {r->restantes(),
                     r->inverso,
                     r->destino,
                     r->id,
                     SecuenciaDeTirada(*r, m_doc.Talonario(), m_doc.Cuadros()),
                     {}};
    return true;
}

std::optional<RegistroTirada> Impresion::Reconciliar(const RegistroTirada& r, bool retirar) {
    // Without a Prensa the log is taken as it stands.
    if (!m_prensa)
        return r;
    QString error;
    // On failure the error is shown and an empty result is returned, and callers stop.
    auto c = ReconciliarYAnotar(m_registro, r, *m_prensa, retirar, error);
    if (!c)
        m_mensajes.mostrar(error, QStringLiteral("Continuar la tirada"), Icono::Exclamacion,
                           Botones::Aceptar);
    return c;
}

bool Impresion::TiradaDistinta(const RegistroTirada& r, const QString& titulo) {
    // Shows the reason only when there is a title; the return value alone tells whether the run
    // differs.
    const auto texto = TextoTiradaDistinta(r, m_doc.Talonario(), m_doc.Cuadros());
    if (texto && !titulo.isEmpty())
        m_mensajes.mostrar(*texto, titulo, Icono::Exclamacion, Botones::Aceptar);
    return texto.has_value();
}

void Impresion::Reimprimir(const RegistroTirada& r) {
    // Sheets printed again carry numbers the ledger has as printed: it takes
    // them only as a reprint of the numbers chosen, with its reason.
    if (!m_doc.SerieLibro().isEmpty()) {
        m_mensajes.mostrar(
            QStringLiteral("El trabajo numera la serie %1 del registro de numeración: sus "
                           "hojas no se imprimen otra vez como una tirada nueva, porque sus "
                           "números ya constan como impresos. Use «Reimprimir números...» (menú "
                           "Archivo) para reimprimir los números que elija; el registro los "
                           "anota como reimpresos.")
                .arg(m_doc.SerieLibro()),
            QStringLiteral("Reimprimir hojas"), Icono::Informacion, Botones::Aceptar);
        return;
    }
    if (TiradaDistinta(r, QStringLiteral("Reimprimir hojas")) ||
        !SeguirIncompleto(QStringLiteral("Imprimir")))
        return;
    // Reprints the old run's range in the same order and on the same printer (none for a PDF run).
    // With no run id it is a new run, not a continuation.
    Imprimir(false, {RangoHojas{r.desde, r.hasta},
                     r.inverso,
                     r.pdf ? QString() : r.destino,
                     {},
                     SecuenciaDeTirada(r, m_doc.Talonario(), m_doc.Cuadros()),
                     {}});
}

void Impresion::ReimprimirSeleccion(std::shared_ptr<const SecuenciaHojas> seleccion,
                                    const QString& numeros) {
    if (!seleccion || !SeguirIncompleto(QStringLiteral("Imprimir")))
        return;
    Propuesta propuesta;
    propuesta.secuencia = std::move(seleccion);
    propuesta.reimprime = numeros;
    Imprimir(false, std::move(propuesta));
}

void Impresion::Reanudar(const RegistroTirada& r) {
    const QString titulo = QStringLiteral("Continuar la tirada");
    const QStringList cambios =
        CambiosDesde(r, m_doc.Trabajo(), m_doc.Cuadros(), m_doc.Talonario());
    if (!cambios.isEmpty()) {
        m_mensajes.mostrar(
            QStringLiteral("El trabajo cambió desde esa tirada: %1.\rNo se continúa: "
                           "las hojas que siguen no llevarían los números de esa "
                           "tirada. Con «Reimprimir hojas...» puede imprimir las "
                           "hojas que elija.")
                .arg(cambios.join(QStringLiteral(", "))),
            titulo, Icono::Exclamacion, Botones::Aceptar);
        return;
    }
    if (TiradaDistinta(r, titulo))
        return;
    // Only a resumable run has remaining sheets; otherwise the run is reported complete.
    const auto restantes = r.reanudable() ? r.restantes() : std::nullopt;
    if (!restantes) {
        m_mensajes.mostrar(
            QStringLiteral("Esa tirada está completa: no quedan hojas por imprimir."), titulo,
            Icono::Informacion, Botones::Aceptar);
        return;
    }
    if (!SeguirIncompleto(QStringLiteral("Imprimir")))
        return;
    // Passing r.id makes Imprimir reconcile this run with the printer before printing.
    Imprimir(false, {restantes,
                     r.inverso,
                     r.pdf ? QString() : r.destino,
                     r.id,
                     SecuenciaDeTirada(r, m_doc.Talonario(), m_doc.Cuadros()),
                     {}});
}

void Impresion::Imprimir(bool unaHoja, Propuesta propuesta) {
    PoliticaFallas& politica = m_politica;
    // Held for the whole run: the same job printed by another program of
    // this machine meanwhile would print every number twice.
    CandadoTirada candado;
    // Tomar returns a message when the job is already held, and then nothing prints.
    if (const auto ocupado = candado.Tomar(m_doc.RutaTrabajo())) {
        m_mensajes.mostrar(*ocupado, QStringLiteral("Imprimir"), Icono::Exclamacion,
                           Botones::Aceptar);
        return;
    }
    const auto programa = ImpresoraParaImprimir(QStringLiteral("Imprimir"));
    if (!programa)
        return;
    QString ofrecida = *programa;
    // The proposed printer is used only while it is still installed; otherwise the program's
    // printer is offered.
    if (!propuesta.impresora.isEmpty() &&
        m_imp.catalogo().impresoras().contains(propuesta.impresora))
        ofrecida = propuesta.impresora;
    ConImpresora con(m_imp, politica, ofrecida);
    Impresora* imp = con.objeto();
    if (!imp)
        return;
    const ::Trabajo& hoja = m_doc.Trabajo();
    PedidoTirada pedido; // the print dialog turns the printer to the sheet
    // The dialog fills in pedido; a cancel or a failed check ends the call.
    if (!PedirTirada(*imp, unaHoja, propuesta, pedido))
        return;
    // The printer chosen in the dialog is the current one now.
    m_imp.FijarImpresoraPredeterminada(imp->nombreDispositivo());
    // The document is ended before the run; an abandoned call stops printing.
    if (politica.ejecutar([&] { m_imp.TerminarDocumento(); }) == R::Abandonado)
        return;
    // The object used for the run is taken from m_imp again after the document was ended.
    imp = m_imp.objeto();
    if (!imp)
        return;
    const QString usada = imp->nombreDispositivo();
    if (!propuesta.reanudaDe.isEmpty()) {
        // Going on with a run: what the printer made of it decides where,
        // and its parts still queued are withdrawn first.
        const auto r = m_registro.ultimaDe(m_doc.RutaTrabajo());
        // Only when the job's last logged run is still the one being resumed; otherwise the range
        // stays as given.
        if (r && r->id == propuesta.reanudaDe) {
            // retirar is true: the run's parts still queued are withdrawn before printing.
            const auto c = Reconciliar(*r, true);
            if (!c)
                return;
            if (!c->reanudable()) {
                m_mensajes.mostrar(
                    QStringLiteral("Esa tirada está completa: no quedan hojas por imprimir."),
                    QStringLiteral("Continuar la tirada"), Icono::Informacion, Botones::Aceptar);
                return;
            }
            // The sheets offered are brought up to what the printer
            // confirmed meanwhile; sheets the operator chose stay as chosen.
            if (propuesta.rango && pedido.tirada.rango.desde == propuesta.rango->desde &&
                pedido.tirada.rango.hasta == propuesta.rango->hasta)
                pedido.tirada.rango = *c->restantes();
        }
    }
    // A job bound to a ledger series prints only numbers the ledger gave it.
    std::unique_ptr<LibroTirada> libro;
    // Single-sheet prints skip the ledger. If the ledger cannot be opened, abrirLibro has already
    // said so and nothing prints.
    if (!m_doc.SerieLibro().isEmpty() && !pedido.tirada.unaHoja && !(libro = abrirLibro()))
        return;
    InteraccionEscritorio interaccion(m_mensajes, m_crearVentana, pedido.tirada.secuencia);
    const EntornoTirada entorno{m_pref.ajustes(), m_carpetasAntiguas, m_pref.idioma(), politica};
    // interaccion, libro and the environment are locals that stay alive for the whole correr call.
    CorridaTirada corrida(hoja, m_doc.Cuadros(), m_doc.RutaTrabajo(), entorno, m_registro, m_prensa,
                          interaccion);
    CorridaTirada::Opciones opciones;
    opciones.destino = usada;
    opciones.reanudaDe = propuesta.reanudaDe;
    opciones.reimprime = propuesta.reimprime;
    opciones.serieLibro = m_doc.SerieLibro();
    opciones.libro = libro.get();
    const ResultadoCorrida r = corrida.correr(*imp, pedido, opciones);
    // A run that never began records nothing here and leaves the stored printer unchanged.
    if (!r.empezada)
        return;
    // The record was begun but could not be brought up to date: the
    // operator hears what it would have said.
    if (r.errorRegistro)
        m_mensajes.mostrar(
            *r.errorRegistro + QStringLiteral("\rLa tirada quedó anotada sin terminar; terminó "
                                              "así: %1 (hojas impresas: %2).")
                                   .arg(TextoResultado(r.registro), TextoConfirmadas(r.registro)),
            QStringLiteral("Historial de tiradas"), Icono::Exclamacion, Botones::Aceptar);
    // The printer used becomes the program's printer unless that choice is fixed.
    if (!m_pref.impresoraFija())
        m_pref.fijarImpresora(usada);
}

std::optional<QString> Impresion::ImpresoraParaImprimir(const QString& titulo) {
    // With no printer installed, the empty name is returned as it is.
    QString ofrecida = ImpresoraDelPrograma(m_pref, m_imp);
    if (ofrecida.isEmpty() && !m_imp.catalogo().impresoras().isEmpty()) {
        // Printers, and none chosen: the operator chooses; none is taken by itself.
        m_mensajes.mostrar(QStringLiteral("No hay impresora elegida: elija en qué impresora "
                                          "se imprime."),
                           titulo, Icono::Informacion, Botones::Aceptar);
        // The choice is read again afterwards; if it is still empty, printing stops.
        SeleccionarImpresora();
        ofrecida = ImpresoraDelPrograma(m_pref, m_imp);
        if (ofrecida.isEmpty())
            return std::nullopt;
    }
    return ofrecida;
}

bool Impresion::PedirTirada(Impresora& imp, bool unaHoja, const Propuesta& propuesta,
                            PedidoTirada& pedido) {
    pedido.tirada.unaHoja = unaHoja;
    if (!SeriesEnteras(QStringLiteral("Imprimir")))
        return false;
    // A sequence given by a resume, reprint or selection is used as it is; otherwise the job is
    // measured and its warnings are put to the operator.
    const auto medida =
        propuesta.secuencia
            ? std::optional(MedidaTirada{static_cast<qint32>(propuesta.secuencia->total()),
                                         propuesta.secuencia})
            : MedirTrabajo(QStringLiteral("Imprimir"), true);
    if (!medida)
        return false;
    pedido.tirada.hojas = medida->hojas;
    pedido.tirada.secuencia = medida->secuencia;
    // An empty RangoHojas is used when nothing was proposed; a proposed order wins over the stored
    // preference.
    pedido.tirada.rango = propuesta.rango.value_or(RangoHojas{});
    bool inverso = propuesta.inverso.value_or(m_pref.ordenInverso());
    // A run part by part offers the parts to print now; a resume or a
    // reprint prints what it was given.
    auto partes = medida->secuencia && !unaHoja && !propuesta.rango
                      ? OfertaPartes(*medida->secuencia)
                      : std::nullopt;
    const Orientacion orientacion = OrientacionDe(m_doc.Trabajo().HOrienta);
    if (partes ? !m_dialogos.imprimirPartes(imp, orientacion, medida->hojas, pedido.tirada.rango,
                                            &inverso, *partes)
               : !m_dialogos.imprimir(imp, orientacion, medida->hojas, pedido.tirada.rango, unaHoja,
                                      unaHoja ? nullptr : &inverso))
        return false;
    // When fewer parts are chosen, a new sequence is built and the sheet count is recomputed. The
    // range is then checked again, because the dialog checked it against the full run. Example: a
    // range ending at 300 fails once the chosen parts total 200 sheets.
    if (partes && partes->elegidas != medida->secuencia->partes) {
        pedido.tirada.secuencia =
            std::make_shared<const SecuenciaHojas>(ConPartes(*medida->secuencia, partes->elegidas));
        pedido.tirada.hojas = static_cast<qint32>(pedido.tirada.secuencia->total());
        if (const auto error = ErrorRango(pedido.tirada.rango, *pedido.tirada.hojas)) {
            m_mensajes.mostrar(*error, QStringLiteral("Imprimir"), Icono::Exclamacion,
                               Botones::Aceptar);
            return false;
        }
    }
    // The order is saved as a preference only when the operator chose it, never for one sheet or a
    // proposed order.
    if (!unaHoja && !propuesta.inverso)
        m_pref.fijarOrdenInverso(inverso);
    // A single sheet never prints in reverse order.
    pedido.tirada.inverso = inverso && !unaHoja;
    pedido.tirada.hojasPorEntrega = kHojasPorEntrega;
    return true;
}

bool Impresion::SeriesEnteras(const QString& titulo) {
    const QStringList errores = SeriesConDecimales(m_doc.Cuadros(), m_pref.idioma());
    if (errores.isEmpty())
        return true;
    m_mensajes.mostrar(
        QStringLiteral("El trabajo no puede imprimirse así:\r%1").arg(errores.join(u'\r')), titulo,
        Icono::Exclamacion, Botones::Aceptar);
    return false;
}

std::optional<Impresion::MedidaTirada> Impresion::MedirTrabajo(const QString& titulo, bool avisar) {
    MedidaTirada m;
    if (!SeriesEnteras(titulo))
        return std::nullopt;
    // Jobs without books count sheets from their boxes and leave the sequence empty.
    if (!UsaTalonarios(m_doc.Talonario(), m_doc.Cuadros())) {
        const auto hojas = MedirTirada(m_doc.Cuadros(), m_politica);
        if (!hojas)
            return std::nullopt;
        m.hojas = *hojas;
        return m;
    }
    PreparacionSecuencia p;
    // Anything short of Hecho stops the measure.
    if (m_politica.ejecutar([&] { p = PrepararSecuencia(m_doc.Talonario(), m_doc.Cuadros()); }) !=
        R::Hecho)
        return std::nullopt;
    if (!p.valida()) {
        m_mensajes.mostrar(
            QStringLiteral("El trabajo no puede imprimirse así:\r%1").arg(p.errores.join(u'\r')),
            titulo, Icono::Exclamacion, Botones::Aceptar);
        return std::nullopt;
    }
    // Preview and export pass avisar false, so the warnings are not shown there.
    if (avisar && !p.avisos.isEmpty() &&
        m_mensajes.mostrar(p.avisos.join(u'\r') + QStringLiteral("\r¿Desea continuar?"), titulo,
                           Icono::Informacion, Botones::AceptarCancelar) != Respuesta::Aceptar)
        return std::nullopt;
    m.secuencia = std::make_shared<const SecuenciaHojas>(p.secuencia);
    m.hojas = static_cast<qint32>(m.secuencia->total());
    return m;
}

void Impresion::VistaPreliminar(qint32 desde) {
    const QString titulo = QStringLiteral("Vista preliminar");
    PoliticaFallas& politica = m_politica;
    ConImpresora con(m_imp, politica, ImpresoraDelPrograma(m_pref, m_imp));
    Impresora* imp = con.objeto();
    if (!imp)
        return;
    // An object made before its queue was removed still answers: the print
    // run learns it only when the queue refuses the job. Say it now.
    const QString nombre = imp->nombreDispositivo();
    if (!m_imp.catalogo().impresoras().contains(nombre)) {
        m_mensajes.mostrar(QStringLiteral("La impresora %1 no existe.").arg(nombre), titulo,
                           Icono::Exclamacion, Botones::Aceptar);
        return;
    }
    const auto medida = MedirTrabajo(titulo, false);
    if (!medida)
        return;
    // Optional because pedido.tirada.hojas takes an optional.
    const std::optional<qint32> hojas = medida->hojas;
    if (*hojas <= 0) {
        m_mensajes.mostrar(
            QStringLiteral("No hay hojas que mostrar: ningún cuadro imprime un número."), titulo,
            Icono::Informacion, Botones::Aceptar);
        return;
    }
    // desde is moved into 1..hojas, and the range runs from it for at most kHojasVistaPreliminar
    // sheets, never past the last. Example: 30 sheets and desde 45 give the range 30–30.
    desde = std::clamp(desde, 1, *hojas);
    RangoHojas rango{desde, desde + std::min(*hojas - desde + 1, kHojasVistaPreliminar) - 1};
    if (!m_dialogos.rangoVistaPreliminar(*hojas, rango))
        return;
    if (const auto error = ErrorRangoVista(rango, *hojas)) {
        m_mensajes.mostrar(*error, titulo, Icono::Exclamacion, Botones::Aceptar);
        return;
    }
    // An end of 0 after the dialog means up to the last sheet.
    if (rango.hasta == 0)
        rango.hasta = *hojas;
    // pedido.orientar is set here because no print dialog ran.
    PedidoTirada pedido;
    pedido.orientar = true; // no print dialog turned the printer to the sheet
    pedido.tirada.rango = rango;
    pedido.tirada.hojas = hojas;
    pedido.tirada.secuencia = medida->secuencia;
    pedido.tirada.hojasRango = RangoHojas{1, *hojas}; // what printing the job would say
    const PreparacionTirada p = preparar(*imp, pedido, QStringLiteral("se imprimirá"));
    if (!p.lista)
        return;
    // The range boxes' texts once, not at every draw of the preview.
    const auto conRango = CuadrosDeTirada(m_doc.Cuadros(), p.tirada, *hojas);
    // When CuadrosDeTirada gives nothing, the document's own boxes are drawn.
    const std::vector<Cuadro>& cuadros = conRango ? *conRango : m_doc.Cuadros();
    // Captures cuadros and p by reference; it is called only while the dialog below is open, which
    // keeps them alive.
    const auto dibujar = [&](Impresora& vista) {
        ImprimirHojas(cuadros, vista, p.tirada, nullptr, politica);
    };
    // A run of books names its parts and covers as the status bar does.
    std::function<QString(qint32)> textoHoja;
    if (const auto s = medida->secuencia)
        textoHoja = [s](qint32 k) { return TextoHojaImpresa(*s, k - 1); };
    const QImage fondo = fondoVista ? fondoVista() : QImage();
    // The sheet's corner lands where a box at (0, 0) would print.
    const ::Trabajo& hoja = m_doc.Trabajo();
    const FondoVista conFondo{
        fondo, QRectF(-p.tirada.ajusteX, -p.tirada.ajusteY, hoja.HAncho, hoja.HAlto)};
    m_dialogos.vistaPreliminarNombrada(*imp, rango, *hojas, fondo.isNull() ? nullptr : &conFondo,
                                       dibujar, textoHoja);
}

void Impresion::SeleccionarImpresora() {
    PoliticaFallas& politica = m_politica;
    const QString programa = ImpresoraDelPrograma(m_pref, m_imp);
    // With none stored the dialog needs some queue's object, but it opens
    // with no queue chosen: one pressed Enter must not pick a printer (the
    // first queue may be somebody's held one).
    const bool ninguna = m_pref.impresora().value_or(QString()).isEmpty();
    const QStringList instaladas = m_imp.catalogo().impresoras();
    ConImpresora con(m_imp, politica,
                     programa.isEmpty() && !instaladas.isEmpty() ? instaladas.first() : programa);
    Impresora* imp = con.objeto();
    if (!imp)
        return;
    if (!m_dialogos.configurar(*imp, OrientacionDe(m_doc.Trabajo().HOrienta), ninguna))
        return;
    const QString elegida = imp->nombreDispositivo();
    m_imp.FijarImpresoraPredeterminada(elegida);
    // The result of ejecutar is not checked here.
    politica.ejecutar([&] { m_imp.TerminarDocumento(); });
    // The choice is saved without asking unless the printer is fixed; a fixed printer that differs
    // from the choice asks first.
    bool guardar = !m_pref.impresoraFija();
    if (!guardar && programa != elegida) {
        guardar = m_mensajes.mostrar(
                      QStringLiteral("La impresora : %1\res la impresora por defecto del programa."
                                     "\r\r%2\res la selección que acaba de realizar.\r¿Desea que "
                                     "esta última se la impresora por defecto del programa?")
                          .arg(programa, elegida),
                      QStringLiteral("Impresora del programa"), Icono::Pregunta,
                      Botones::SiNo) == Respuesta::Si;
    }
    if (guardar)
        m_pref.fijarImpresora(elegida);
    // The callback runs only with a document open.
    if (m_doc.abierto() && alCambiarImpresora)
        alCambiarImpresora();
}

std::unique_ptr<LibroTirada> Impresion::abrirLibro() {
    // The default reason is what is shown when there is no opener, or when the opener leaves error
    // unchanged.
    QString error = QStringLiteral("el programa no tiene registro de numeración.");
    auto libro = m_abrirLibro ? m_abrirLibro(error) : nullptr;
    if (!libro)
        m_mensajes.mostrar(QStringLiteral("El trabajo numera la serie %1 del registro de "
                                          "numeración, que no se puede abrir: %2\rNo se "
                                          "imprime nada.")
                               .arg(m_doc.SerieLibro(), error),
                           QStringLiteral("Registro de numeración"), Icono::Critico,
                           Botones::Aceptar);
    return libro;
}

std::optional<qint32> Impresion::ExportarPdf(const QString& ruta, const RangoHojas& rango,
                                             qint32 hojasTirada) {
    const ::Trabajo& h = m_doc.Trabajo();
    if (!SeguirIncompleto(QStringLiteral("Exportar")))
        return std::nullopt;
    // The destination is checked against the job's own path before any file is created.
    if (const auto error = ErrorDestinoPdf(ruta, m_doc.RutaTrabajo())) {
        m_mensajes.mostrar(*error, QStringLiteral("Exportar a PDF"), Icono::Exclamacion,
                           Botones::Aceptar);
        return std::nullopt;
    }
    // The PDF's page takes the sheet's size.
    std::unique_ptr<Impresora> pdf = m_imp.catalogo().crearPdf(ruta, h.HAncho, h.HAlto);
    if (!pdf)
        return std::nullopt;
    const auto medida = MedirTrabajo(QStringLiteral("Exportar a PDF"), false);
    if (!medida)
        return std::nullopt;
    PedidoTirada pedido;
    pedido.destino = DestinoTirada::Pdf;
    pedido.tirada.rango = rango;
    pedido.tirada.hojas = hojasTirada;
    pedido.tirada.secuencia = medida->secuencia;
    const PreparacionTirada p = preparar(*pdf, pedido, QStringLiteral("se verá"));
    if (!p.lista)
        return std::nullopt;
    // The export is logged with the file's absolute path and the PDF flag set.
    AnotacionTirada nota(m_registro,
                         NuevaTirada(h, m_doc.Cuadros(), m_doc.RutaTrabajo(),
                                     QFileInfo(ruta).absoluteFilePath(), true, p.tirada),
                         m_doc.Cuadros(), p.tirada);
    // A job bound to a ledger series exports only numbers the ledger gave it
    // (noted sent: no printer confirms a file).
    std::unique_ptr<LibroTirada> libro;
    std::unique_ptr<NumerosCorrida> numeros;
    if (!m_doc.SerieLibro().isEmpty()) {
        if (!(libro = abrirLibro()))
            return std::nullopt;
        numeros = std::make_unique<NumerosCorrida>(*libro, m_doc.Cuadros(), p.tirada);
        // A refused reservation is shown, and nothing is exported.
        if (const auto negada = numeros->reservar(nota.tirada(), m_doc.SerieLibro())) {
            m_mensajes.mostrar(*negada, QStringLiteral("Registro de numeración"), Icono::Critico,
                               Botones::Aceptar);
            return std::nullopt;
        }
    }
    nota.iniciar(); // an export that stops writes nothing: no sheet to go on from
    std::unique_ptr<VentanaProgreso> ventana = m_crearVentana ? m_crearVentana() : nullptr;
    qint32 hojas = 0;
    const FinTirada fin =
        ImprimirHojas(m_doc.Cuadros(), *pdf, p.tirada, ventana.get(), m_politica, &hojas, &nota);
    // The window and the PDF object are released before the ledger is updated and any message is
    // shown.
    ventana.reset();
    pdf.reset();
    // The ledger is updated whatever way the export ended; an error is only reported.
    if (numeros)
        if (const auto error = numeros->terminar(nota.tirada(), true))
            m_mensajes.mostrar(QStringLiteral("El registro de numeración no quedó al día con esta "
                                              "exportación: %1")
                                   .arg(*error),
                               QStringLiteral("Registro de numeración"), Icono::Exclamacion,
                               Botones::Aceptar);
    if (fin == FinTirada::Cancelada)
        m_mensajes.mostrar(TextoCancelada(true), QStringLiteral("Exportar a PDF"),
                           Icono::Informacion, Botones::Aceptar);
    // The sheets written are returned only when the export finished; a cancel or a failure gives
    // nothing.
    if (fin != FinTirada::Terminada)
        return std::nullopt;
    return hojas;
}

std::optional<Margenes> Impresion::ComprobarMargenes() {
    PoliticaFallas& politica = m_politica;
    ConImpresora con(m_imp, politica, ImpresoraDelPrograma(m_pref, m_imp));
    Impresora* imp = con.objeto();
    if (!imp)
        return std::nullopt;
    const ::Trabajo& hoja = m_doc.Trabajo();
    // The sheet's orientation is set before the paper is checked.
    imp->fijarOrientacion(OrientacionDe(hoja.HOrienta));
    std::optional<Margenes> m;
    politica.ejecutar([&] {
        const VeredictoPapel r = VerificarPapel(hoja, *imp);
        if (r != VeredictoPapel::Coincide)
            m_mensajes.mostrar(TextoPapelMargenes(r) +
                                   QStringLiteral("\rLos márgenes se mostrarán en forma erronea."),
                               QStringLiteral("Tamaño y orientación del papel"), Icono::Informacion,
                               Botones::Aceptar);
        // The document is aborted before the margins are read from the printer.
        m_imp.AbortarDocumento();
        m = PosicionesMargenes(*imp);
    });
    // Empty when the call under ejecutar did not complete.
    return m;
}
