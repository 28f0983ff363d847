/*
 * Keeps a job's Estado behind an undo history. Every change runs inside a Paso, which opens a
 * record on first entry and closes it when the outermost one ends. In between, each changer
 * records what it is about to overwrite: slots through anotar, the page through anotarHoja, the
 * books and series directly into the record. terminarPaso takes the same parts as they now stand,
 * drops the step when nothing differs, and otherwise pushes a PasoHistoria holding both snapshots
 * for undo and redo to hand to aplicar. Box notices go out at once or, inside a batch, once at its
 * end.
 */
#include "Documento.h"

#include <QScopedValueRollback>
#include <QUndoCommand>
#include <utility>

// A step as the history keeps it: the touched slots before and after. Made
// once the step is done, so its first redo does nothing.
class PasoHistoria : public QUndoCommand {
public:
    PasoHistoria(Documento& d, const QString& texto, int fusion, Documento::Foto antes,
                 Documento::Foto despues)
        : QUndoCommand(texto), m_d(d), m_fusion(fusion), m_antes(std::move(antes)),
          m_despues(std::move(despues)) {}

    // QUndoStack merges only commands whose ids are equal and not -1, so fusion 0 keeps a step
    // apart from every other.
    int id() const override { return m_fusion == 0 ? -1 : m_fusion; }

    void undo() override { m_d.aplicar(m_antes); }
    void redo() override {
        // QUndoStack::push runs redo at once; the change is already in the document, so that first
        // call is skipped.
        if (!m_hecho) {
            m_hecho = true;
            return;
        }
        m_d.aplicar(m_despues);
    }

    // Nudges of the same boxes, one after another, are one move.
    bool mergeWith(const QUndoCommand* otro) override {
        const auto* o = static_cast<const PasoHistoria*>(otro);
        // Merges only when the table kept its size between the two steps and neither step touched
        // the page, the books or the series, since those are snapshotted only by the steps that
        // touch them.
        if (o->m_fusion != m_fusion || o->m_antes.tamano != m_despues.tamano || o->m_antes.hoja ||
            m_antes.hoja || o->m_antes.talonario || m_antes.talonario || o->m_antes.serieLibro ||
            m_antes.serieLibro)
            return false;
        const auto& a = m_despues.cuadros;
        const auto& b = o->m_antes.cuadros;
        // The slots must match one for one in the order both snapshots list them; a nudge of
        // another set of boxes starts a move of its own.
        if (a.size() != b.size() ||
            !std::equal(a.begin(), a.end(), b.begin(),
                        [](const auto& x, const auto& y) { return x.first == y.first; }))
            return false;
        // This step keeps its own before and takes the later step's after, so one undo goes back
        // past both nudges; QUndoStack removes a command made obsolete.
        m_despues = o->m_despues;
        // Back where it started: nothing is left to undo.
        setObsolete(Documento::mismoContenido(m_antes, m_despues));
        return true;
    }

private:
    Documento& m_d;
    int m_fusion;
    Documento::Foto m_antes, m_despues;
    bool m_hecho = false;
};

namespace {
// "mover %n" -> "mover 3 cuadros".
QString Describir(QString texto, int cuadros) {
    return texto.replace(QStringLiteral("%n"), cuadros == 1
                                                   ? QStringLiteral("1 cuadro")
                                                   : QStringLiteral("%1 cuadros").arg(cuadros));
}
} // namespace

Documento::Paso::Paso(Documento& d, const QString& texto, int fusion) : m_d(d) {
    // Steps nest: only the outermost Paso opens and closes the record, so a change that calls
    // other changers is still one step.
    d.empezarPaso(texto, fusion);
}

Documento::Paso::~Paso() {
    m_d.terminarPaso();
}

Documento::Documento(QObject* padre) : QObject(padre) {
    // Enough to take back an afternoon's slips without holding every paste.
    m_historia.setUndoLimit(200);
    // The stack is clean at the saved state; leaving it by a new step, an undo or a redo reports
    // the job as modified.
    connect(&m_historia, &QUndoStack::cleanChanged, this,
            [this](bool limpio) { emit modificadoCambiado(!limpio); });
}

Documento::~Documento() {
    // The steps refer to this document: gone before it is, telling nobody
    // (whoever listens may be going too).
    m_historia.blockSignals(true);
    m_historia.clear();
}

void Documento::empezarPaso(const QString& texto, int fusion) {
    // What listeners do while a step is undone is not a step of its own.
    if (m_pasos++ == 0 && !m_aplicando)
        m_registro =
            Registro{texto, fusion, Foto{static_cast<int>(m_e.Cuadros.size()), {}, {}, {}, {}}};
}

// Records slot i as it was before the step first changed it; later calls for the same slot are
// ignored, so callers record before they write. A slot at or past the size the step started with
// is recorded as absent. While the document is not open nothing is recorded, so the step ends with
// equal snapshots and leaves no history.
void Documento::anotar(int i) {
    if (!m_abierto || !m_registro)
        return;
    auto& cuadros = m_registro->antes.cuadros;
    if (cuadros.count(i))
        return;
    cuadros.emplace(i, i < m_registro->antes.tamano ? std::optional<Cuadro>(m_e.Cuadros[i])
                                                    : std::nullopt);
}

void Documento::anotarHoja() {
    if (m_abierto && m_registro && !m_registro->antes.hoja)
        m_registro->antes.hoja = m_e.Trabajo;
}

void Documento::terminarPaso() {
    // Each Paso's end counts down, even when no record was opened because aplicar was running.
    if (--m_pasos > 0 || !m_registro)
        return;
    Registro r = std::move(*m_registro);
    m_registro.reset();
    Foto despues{static_cast<int>(m_e.Cuadros.size()), {}, {}, {}, {}};
    // Slots the table no longer reaches are recorded as absent on the after side.
    for (const auto& [i, antes] : r.antes.cuadros)
        despues.cuadros.emplace(i, i < despues.tamano ? std::optional<Cuadro>(m_e.Cuadros[i])
                                                      : std::nullopt);
    if (r.antes.hoja)
        despues.hoja = m_e.Trabajo;
    if (r.antes.talonario)
        despues.talonario = m_e.Talonario;
    if (r.antes.serieLibro)
        despues.serieLibro = m_e.SerieLibro;
    // A step that changed nothing (a click without a move) is no step.
    if (mismoContenido(r.antes, despues))
        return;
    // n counts the touched slots: moving three boxes reads "mover 3 cuadros".
    const int n = static_cast<int>(r.antes.cuadros.size());
    m_historia.push(new PasoHistoria(*this, Describir(r.texto, n), r.fusion, std::move(r.antes),
                                     std::move(despues)));
}

bool Documento::mismoContenido(const Foto& a, const Foto& b) {
    // The selection mark is not part of the job, so a change to it alone never counts.
    const auto sinMarca = [](const std::optional<Cuadro>& c) {
        std::optional<Cuadro> r = c;
        if (r)
            r->Seleccionado = false;
        return r;
    };
    // The page is compared with y's zoom set to x's. A page that differs only in zoom therefore
    // counts as unchanged, so fijarHoja with such a page leaves no step.
    const auto mismaHoja = [](const std::optional<::Trabajo>& x,
                              const std::optional<::Trabajo>& y) {
        if (!x || !y)
            return x.has_value() == y.has_value();
        ::Trabajo z = *y;
        z.Zoom = x->Zoom;
        return *x == z;
    };
    return a.tamano == b.tamano && mismaHoja(a.hoja, b.hoja) && a.talonario == b.talonario &&
           a.serieLibro == b.serieLibro &&
           std::equal(a.cuadros.begin(), a.cuadros.end(), b.cuadros.begin(), b.cuadros.end(),
                      [&](const auto& x, const auto& y) {
                          return x.first == y.first && sinMarca(x.second) == sinMarca(y.second);
                      });
}

void Documento::aplicar(const Foto& foto) {
    // While the flag is set, empezarPaso opens no record, so listeners that write back through the
    // document on its signals add nothing to the history; the flag is restored on return.
    const QScopedValueRollback aplicando(m_aplicando, true);
    // aplicar keeps at least one slot. Slots past the snapshot's size are cut off here, which is
    // how slots recorded as absent go away.
    m_e.Cuadros.resize(static_cast<size_t>(std::max(foto.tamano, 1)));
    // Only slots within the snapshot's size that were present get their recorded content back.
    for (const auto& [i, c] : foto.cuadros)
        if (i < foto.tamano && c)
            m_e.Cuadros[i] = *c;
    // The selection is let go: the boxes it named may be gone or elsewhere.
    for (Cuadro& c : m_e.Cuadros)
        c.Seleccionado = false;
    m_e.Seleccion = {0};
    m_e.ModoGrupo = false;
    if (m_e.CuadroActual > limiteSuperior())
        m_e.CuadroActual = 0;
    m_e.NotarRanuraLibre(0);
    if (foto.hoja) {
        const float zoom = m_e.Trabajo.Zoom; // the view is not part of the history
        m_e.Trabajo = *foto.hoja;
        m_e.Trabajo.Zoom = zoom;
        emit hojaCambiada();
    }
    if (foto.talonario) {
        m_e.Talonario = *foto.talonario;
        emit talonarioCambiado();
    }
    if (foto.serieLibro)
        m_e.SerieLibro = *foto.serieLibro;
    emit tablaCambiada();
    emit seleccionCambiada();
    emit historiaAplicada();
}

void Documento::deshacer() {
    // Refused while a step is open, since the snapshot applied would mix with the open record.
    if (m_pasos == 0)
        m_historia.undo();
}

void Documento::rehacer() {
    if (m_pasos == 0)
        m_historia.redo();
}

void Documento::marcarGuardado() {
    m_historia.setClean();
    m_incompletos.clear(); // the file now holds every box whole
}

void Documento::marcarDistinto() {
    // resetClean leaves no clean state in the stack, so the job stays modified, even after every
    // step is undone, until marcarGuardado.
    m_historia.resetClean();
}

void Documento::olvidarHistoria() {
    m_registro.reset();
    m_historia.clear();
    // clear() leaves an empty stack as it was: one marked as differing from
    // its file (a job read incomplete) would stay "modified" for every job
    // after it.
    m_historia.setClean();
}

void Documento::avisarCuadros(const QList<int>& cuadros, CambioCuadros cambio) {
    // Outside a batch each change is told at once.
    if (m_lotes == 0) {
        emit cuadrosCambiados(cuadros, cambio);
        return;
    }
    // A batch of several kinds of change says the widest.
    m_cambioPendiente = m_pendientes.isEmpty() ? cambio : std::max(m_cambioPendiente, cambio);
    for (int i : cuadros)
        if (!m_pendientes.contains(i))
            m_pendientes.append(i);
}

void Documento::terminarLote() {
    if (--m_lotes > 0 || m_pendientes.isEmpty())
        return;
    // Only the outermost batch end sends, once, with every slot touched inside it in the order
    // first touched; exchange empties the list for the next batch.
    emit cuadrosCambiados(std::exchange(m_pendientes, {}), m_cambioPendiente);
}

void Documento::fijarAbierto(bool abierto) {
    if (m_abierto == abierto)
        return;
    m_abierto = abierto;
    emit abiertoCambiado(abierto);
}

void Documento::fijarHoja(const ::Trabajo& hoja) {
    if (m_e.Trabajo == hoja)
        return;
    // The old page is recorded before m_e.Trabajo is overwritten.
    Paso paso(*this, QStringLiteral("configurar página"));
    anotarHoja();
    const bool zoom = m_e.Trabajo.Zoom != hoja.Zoom;
    m_e.Trabajo = hoja;
    emit hojaCambiada();
    if (zoom)
        emit zoomCambiado();
}

void Documento::fijarTalonario(const ::Talonario& t) {
    if (m_e.Talonario == t)
        return;
    Paso paso(*this, QStringLiteral("talonarios"));
    // Recorded once per step, as anotarHoja does for the page.
    if (m_abierto && m_registro && !m_registro->antes.talonario)
        m_registro->antes.talonario = m_e.Talonario;
    m_e.Talonario = t;
    emit talonarioCambiado();
}

void Documento::ligarSerieLibro(const QString& serie) {
    if (m_e.SerieLibro == serie)
        return;
    Paso paso(*this, QStringLiteral("serie del registro"));
    if (m_abierto && m_registro && !m_registro->antes.serieLibro)
        m_registro->antes.serieLibro = m_e.SerieLibro;
    m_e.SerieLibro = serie;
}

// No Paso is opened, so zoom alone never enters the history.
void Documento::fijarZoom(float zoom) {
    if (m_e.Trabajo.Zoom == zoom)
        return;
    m_e.Trabajo.Zoom = zoom;
    emit zoomCambiado();
}

void Documento::fijarRuta(const QString& ruta) {
    if (m_e.RutaTrabajo == ruta)
        return;
    m_e.RutaTrabajo = ruta;
    emit rutaCambiada();
}

void Documento::fijarCuadroActual(int i) {
    if (!existe(i) || m_e.CuadroActual == i)
        return;
    m_e.CuadroActual = static_cast<qint16>(i);
    emit seleccionCambiada();
}

void Documento::fijarModoGrupo(bool grupo) {
    if (m_e.ModoGrupo == grupo)
        return;
    m_e.ModoGrupo = grupo;
    emit seleccionCambiada();
}

void Documento::fijarSeleccion(const QList<qint16>& seleccion) {
    // The list never runs empty: slot 0 stands for "none".
    const QList<qint16> nueva = seleccion.isEmpty() ? QList<qint16>{0} : seleccion;
    if (m_e.Seleccion == nueva)
        return;
    m_e.Seleccion = nueva;
    emit seleccionCambiada();
}

void Documento::marcarSeleccionado(int i, bool si) {
    // Not a change to the job: the mark is left out of the history's slots.
    if (!existe(i) || m_e.Cuadros[i].Seleccionado == si)
        return;
    m_e.Cuadros[i].Seleccionado = si;
    emit seleccionCambiada();
}

int Documento::agregarCuadro(const Cuadro& defectos, QPoint posicion) {
    // The step opens before the check, so a full table returns -1 with nothing recorded and no
    // history entry.
    Paso paso(*this, QStringLiteral("nuevo cuadro"));
    const int siguiente = m_e.SiguienteRanura();
    if (siguiente >= kMaxCuadros)
        return -1;
    // The slot about to be used is recorded first, as absent when it lies past the table's end, so
    // undo takes the new box away again.
    anotar(siguiente);
    const int i = m_e.AgregarCuadro(defectos, posicion);
    if (i >= 0)
        avisarCuadros({i}, CambioCuadros::Todo);
    return i;
}

void Documento::liberarCuadro(int i, QPoint posicion) {
    if (!existe(i))
        return;
    Paso paso(*this, QStringLiteral("borrar %n"));
    anotar(i);
    m_e.LiberarCuadro(i, posicion);
    avisarCuadros({i}, CambioCuadros::Todo);
}

void Documento::fijarPosicion(int i, qint32 x, qint32 y) {
    fijarPosiciones({{i, QPoint(x, y)}});
}

void Documento::fijarPosiciones(const QList<PosicionCuadro>& posiciones) {
    Paso paso(*this, QStringLiteral("mover %n"));
    QList<int> movidos;
    for (const PosicionCuadro& p : posiciones) {
        if (!existe(p.cuadro))
            continue;
        Cuadro& c = m_e.Cuadros[p.cuadro];
        // Unchanged positions are skipped, so a click without a move records no slot.
        if (c.PosX == p.posicion.x() && c.PosY == p.posicion.y())
            continue;
        // A slot listed twice ends at its last position, while anotar keeps only the state before
        // the first.
        anotar(p.cuadro);
        c.PosX = p.posicion.x();
        c.PosY = p.posicion.y();
        if (!movidos.contains(p.cuadro))
            movidos.append(p.cuadro);
    }
    if (!movidos.isEmpty())
        avisarCuadros(movidos, CambioCuadros::Posicion);
}

void Documento::cambiarCuadros(const QList<int>& cuadros,
                               const std::function<void(Cuadro&)>& cambio) {
    Paso paso(*this, QStringLiteral("cambiar %n"));
    QList<int> cambiados;
    bool aspecto = false;
    for (int i : cuadros) {
        if (!existe(i))
            continue;
        Cuadro nuevo = m_e.Cuadros[i];
        cambio(nuevo);
        // cambio works on a copy; a box it leaves equal is neither recorded nor told.
        if (nuevo == m_e.Cuadros[i])
            continue;
        // Compared with its old position put back, so that any difference beyond PosX and PosY
        // makes the whole notice Aspecto, else Posicion. Example: a change that only nudges boxes
        // gives Posicion.
        Cuadro enSuLugar = nuevo;
        enSuLugar.PosX = m_e.Cuadros[i].PosX;
        enSuLugar.PosY = m_e.Cuadros[i].PosY;
        aspecto = aspecto || !(enSuLugar == m_e.Cuadros[i]);
        anotar(i);
        m_e.Cuadros[i] = std::move(nuevo);
        if (!cambiados.contains(i))
            cambiados.append(i);
    }
    if (!cambiados.isEmpty())
        avisarCuadros(cambiados, aspecto ? CambioCuadros::Aspecto : CambioCuadros::Posicion);
}

void Documento::limpiar() {
    cargar({});
}

void Documento::cargar(std::vector<Cuadro> cuadros) {
    // The old history names another job's slots, so it is dropped first.
    olvidarHistoria();
    m_incompletos.clear();
    // Read before LimpiarTrabajo resets the books' settings, to know whether listeners must hear
    // of it.
    const bool conTalonarios = !m_e.Talonario.porDefecto();
    m_e.LimpiarTrabajo();
    // An empty list keeps the table LimpiarTrabajo left, which is what limpiar relies on.
    if (!cuadros.empty())
        m_e.Cuadros = std::move(cuadros);
    emit tablaCambiada();
    emit seleccionCambiada();
    // The books' settings went back to a new job's with the table.
    if (conTalonarios)
        emit talonarioCambiado();
}

#include "moc_Documento.cpp"
