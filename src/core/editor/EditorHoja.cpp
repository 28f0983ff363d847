#include "EditorHoja.h"

#include "core/editor/Vista.h"
#include "core/fallas/Falla.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Talonarios.h"

EditorHoja::EditorHoja(Documento& documento, Mensajes& mensajes, const QLocale& idioma,
                       QObject* padre)
    : QObject(padre), m_doc(documento), m_mensajes(mensajes), m_idioma(idioma) {
    // A table read or emptied, a new zoom or sheet: every box is placed anew.
    // The printable area depends on the printer and the sheet, never on the zoom.
    // A job read or its books set up: sheet 1 shown stays with its tickets,
    // on the sheet after a cover put before them.
    const auto tirada = [this] {
        MedirTirada();
        if (hojaMostrada() == 1)
            SaltarTapa();
        DibujarCuadros();
    };
    connect(&m_doc, &Documento::tablaCambiada, this, tirada);
    connect(&m_doc, &Documento::zoomCambiado, this, &EditorHoja::DibujarCuadros);
    connect(&m_doc, &Documento::talonarioCambiado, this, tirada);
    connect(&m_doc, &Documento::hojaCambiada, this, &EditorHoja::RedibujarHoja);
    // Boxes that only moved are placed anew where their records say; boxes
    // changed otherwise are also drawn again.
    connect(&m_doc, &Documento::cuadrosCambiados, this,
            [this](const QList<int>& cuadros, CambioCuadros cambio) {
                if (cambio == CambioCuadros::Posicion) {
                    m_elementos.ReubicarCuadros(m_doc.estado(), cuadros);
                    emit vistaCambiada();
                    return;
                }
                // A shorter run may leave the sheet shown behind: then every box
                // shows the run's new last sheet.
                if (MedirTirada())
                    m_elementos.RedibujarHoja(m_doc.estado());
                else
                    m_elementos.RedibujarCuadros(m_doc.estado(), cuadros);
                emit vistaCambiada();
            });
    connect(&m_doc, &Documento::historiaAplicada, this, [this] {
        m_seleccion.Olvidar();
        emit vistaCambiada();
    });
    connect(&m_doc, &Documento::abiertoCambiado, this, [this](bool abierto) {
        if (!abierto)
            m_margenes.reset();
        // Nothing of the last job's drag, label or handles outlives it.
        m_seleccion.Olvidar();
        if (!abierto)
            m_estado.fijarPosicion({}); // no sheet under the pointer
        VolverAPrimeraHoja();
    });
    connect(&m_estado, &EstadoVista::ayudasCambiadas, this, &EditorHoja::AyudasCambiadas);
}

void EditorHoja::AyudasCambiadas() {
    if (vista().margenes != m_margenesVistos) {
        m_margenesVistos = vista().margenes;
        RefrescarVista();
        return;
    }
    emit vistaCambiada();
}

std::optional<Margenes> EditorHoja::margenes() const {
    if (!m_margenes)
        return std::nullopt;
    const double z = m_doc.Trabajo().Zoom;
    return Margenes{m_margenes->izquierdo * z, m_margenes->derecho * z, m_margenes->superior * z,
                    m_margenes->inferior * z};
}

void EditorHoja::RefrescarVista() {
    if (m_doc.abierto() && vista().margenes && comprobarMargenes)
        m_margenes = comprobarMargenes();
    else
        m_margenes.reset();
    emit vistaCambiada();
}

void EditorHoja::AlternarReglas(bool si) {
    VistaEditor v = vista();
    v.reglas = si;
    m_estado.fijarAyudas(v);
}

void EditorHoja::AlternarEjes(bool si) {
    VistaEditor v = vista();
    v.ejes = si;
    m_estado.fijarAyudas(v);
}

void EditorHoja::AlternarMargenes(bool si) {
    VistaEditor v = vista();
    v.margenes = si;
    m_estado.fijarAyudas(v);
}

void EditorHoja::AplicarVista(const VistaInicial& inicial) {
    VistaEditor v = vista();
    v.reglas = inicial.reglas.value_or(v.reglas);
    v.margenes = inicial.margenes.value_or(v.margenes);
    v.ejes = inicial.ejes.value_or(v.ejes);
    m_estado.fijarAyudas(v);
}

void EditorHoja::MostrarPosicion(double x, double y) {
    m_estado.fijarPosicion(TextoPosicion(x, y, m_doc.Trabajo().Zoom, m_idioma));
}

void EditorHoja::RedibujarHoja() {
    m_elementos.RedibujarHoja(m_doc.estado());
    RefrescarVista();
}

QString EditorHoja::SobreCuadro(int i) {
    if (!m_doc.existe(i))
        return {};
    m_doc.fijarCuadroActual(i);
    const ::Trabajo& t = m_doc.Trabajo();
    const Elemento& el = m_elementos.elementos().at(i);
    const QPointF esquina = el.rect.topLeft();
    MostrarPosicion(esquina.x(), esquina.y());
    if (!el.fuera)
        return ElementosHoja::TextoUbicacion(esquina, t.Zoom, m_idioma);
    // Where the box really is, not where it is shown.
    const Cuadro& c = m_doc.Cuadros()[i];
    const QPointF real = Vista(t.Zoom).aPantalla(c.PosX, c.PosY);
    return ElementosHoja::TextoUbicacion(real, t.Zoom, m_idioma) +
           QStringLiteral("\nFuera de la hoja: arrástrelo a su sitio");
}

std::vector<bool> EditorHoja::boletoActual() const {
    if (m_doc.Talonario().porDefecto() || m_doc.ModoGrupo())
        return {};
    return CuadrosDelBoleto(m_doc.Cuadros(), m_doc.CuadroActual());
}

void EditorHoja::SeleccionarTodo() {
    m_seleccion.SeleccionarTodo();
    emit vistaCambiada();
}

void EditorHoja::DibujarCuadros() {
    m_elementos.RedibujarHoja(m_doc.estado());
    emit vistaCambiada();
}

bool EditorHoja::MedirTirada() {
    qint32 hojas = 1;
    std::shared_ptr<const SecuenciaHojas> secuencia;
    try {
        // Books of sets show the run's sheets, parts and covers; a job that
        // cannot print as it asks shows each box's own series until mended
        // (the print run says why).
        if (UsaTalonarios(m_doc.Talonario(), m_doc.Cuadros()))
            if (const PreparacionSecuencia p =
                    PrepararSecuencia(m_doc.Talonario(), m_doc.Cuadros());
                p.valida() && p.secuencia.total() > 0)
                secuencia = std::make_shared<const SecuenciaHojas>(p.secuencia);
        hojas = secuencia ? static_cast<qint32>(secuencia->total())
                          : std::max<qint32>(1, LongitudTirada(m_doc.Cuadros()));
    } catch (const Falla&) {
        // A series that cannot be numbered: the print run says why. Until
        // it is mended the editor shows the first sheet.
    }
    m_elementos.fijarSecuencia(secuencia);
    const bool acortada = hojaMostrada() > hojas;
    m_estado.fijarHoja(acortada ? hojas : hojaMostrada(), hojas);
    return acortada;
}

void EditorHoja::VolverAPrimeraHoja() {
    const qint32 antes = hojaMostrada();
    m_estado.fijarHoja(1, hojasTirada());
    MedirTirada();
    SaltarTapa();
    if (hojaMostrada() != antes) {
        m_elementos.RedibujarHoja(m_doc.estado());
        emit vistaCambiada();
    }
}

bool EditorHoja::SaltarTapa() {
    const SecuenciaHojas* s = m_elementos.secuencia();
    const qint32 k = hojaMostrada() - 1;
    if (!s || k >= s->total() || s->en(k).clase != ClaseHoja::Tapa || k + 1 >= hojasTirada())
        return false;
    // A job of books shows its tickets, not the cover before them.
    m_estado.fijarHoja(k + 2, hojasTirada());
    return true;
}

bool EditorHoja::MostrarHoja(qint32 k) {
    if (k < 1 || k > hojasTirada())
        return false;
    if (k == hojaMostrada())
        return true;
    m_estado.fijarHoja(k, hojasTirada());
    m_elementos.RedibujarHoja(m_doc.estado());
    emit vistaCambiada();
    return true;
}

void EditorHoja::PasarHoja(PasoHoja paso) {
    switch (paso) {
    case PasoHoja::Anterior:
        MostrarHoja(std::max(1, hojaMostrada() - 1));
        break;
    case PasoHoja::Siguiente:
        MostrarHoja(std::min(hojasTirada(), hojaMostrada() + 1));
        break;
    case PasoHoja::Primera:
        MostrarHoja(1);
        break;
    case PasoHoja::Ultima:
        MostrarHoja(hojasTirada());
        break;
    }
}

bool EditorHoja::IntroducirHoja(const QString& texto) {
    // Digits only: "1.000" is not taken for sheet 1 nor for a thousand.
    const QString t = texto.trimmed();
    bool entero = !t.isEmpty() && t.size() <= 10;
    for (const QChar c : t)
        entero = entero && c >= u'0' && c <= u'9';
    const qint64 k = entero ? t.toLongLong() : 0;
    if (entero && k >= 1 && k <= hojasTirada() && MostrarHoja(static_cast<qint32>(k)))
        return true;
    m_mensajes.mostrar(QStringLiteral("El valor ingresado debe ser un número entero, mayor o "
                                      "igual que 1\ry menor o igual que %1")
                           .arg(hojasTirada()),
                       QStringLiteral("Error"), Icono::Exclamacion, Botones::Aceptar);
    return false;
}

#include "moc_EditorHoja.cpp"
