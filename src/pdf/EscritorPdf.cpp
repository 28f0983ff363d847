#include "EscritorPdf.h"

#include "CaraPdf.h"
#include "FormadorTexto.h"
#include "IncrustarCara.h"
#include "SalidaPdf.h"
#include "SintaxisPdf.h"

#include "FuenteCara.h"
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// How far a glyph may stray from Qt's position, in device units, before a
// correction puts it back: about a hundredth of a millimetre at the export's
// 1200 units to the inch, a fifth of what a word may be off Qt's, and several
// times what the widths' rounding to thousandths adds in one glyph. Tighter,
// a correction follows almost every glyph and pages grow by half.
constexpr double kDesvioMaximo = 0.5;
} // namespace

EscritorPdf::EscritorPdf()
    : m_salida(std::make_unique<SalidaPdf>()), m_formador(std::make_unique<FormadorTexto>()) {}

EscritorPdf::~EscritorPdf() = default;

void EscritorPdf::abrir(QIODevice& salida, double ancho, double alto, double resolucion,
                        const QString& titulo, QPointF origen) {
    descartar();
    m_origen = origen;
    m_ancho = ancho;
    m_alto = alto;
    m_escala = 72.0 / resolucion;
    m_titulo = titulo;
    m_salida->abrir(salida);
}

bool EscritorPdf::abierto() const {
    return m_salida->abierta();
}

bool EscritorPdf::fallo() const {
    return m_salida->fallo();
}

void EscritorPdf::descartar() {
    m_salida->descartar();
    m_comienzo = Comienzo();
    m_pagina.clear();
    m_paginaEmpezada = false;
    m_paginas = 0;
    // The next document embeds only what it draws.
    for (const auto& c : m_caras)
        c->olvidarDocumento();
    m_formador->olvidar();
}

// --- pages ---

void EscritorPdf::empezarPagina() {
    m_pagina.clear();
    Num(m_pagina, m_escala, 6);
    m_pagina += " 0 0 ";
    Num(m_pagina, -m_escala, 6);
    m_pagina += ' ';
    Num(m_pagina, m_origen.x() * m_escala);
    m_pagina += ' ';
    Num(m_pagina, m_alto - m_origen.y() * m_escala);
    m_pagina += " cm\n";
    m_relleno.hay = m_trazo.hay = false;
    m_enTexto = false;
    m_enPagina = 0;
    m_paginaEmpezada = true;
}

// Page i is object 5 + 2i, its content the next one.
void EscritorPdf::cerrarPagina() {
    if (!m_paginaEmpezada)
        return;
    cerrarTexto();
    const quint32 n = 5 + 2 * m_paginas;
    m_salida->objeto(n);
    static constexpr char kPagina[] = "<< /Type /Page /Parent 2 0 R /Contents ";
    static constexpr char kFin[] = " 0 R >>\nendobj\n";
    char s[sizeof kPagina + sizeof kFin + 20];
    std::memcpy(s, kPagina, sizeof kPagina - 1);
    char* p = EnteroEn(s + sizeof kPagina - 1, n + 1);
    std::memcpy(p, kFin, sizeof kFin - 1);
    m_salida->escribir(s, size_t(p + sizeof kFin - 1 - s));
    m_salida->escribirStream(n + 1, m_pagina.data(), m_pagina.size());
    ++m_paginas;
    m_paginaEmpezada = false;
}

void EscritorPdf::cerrarTexto() {
    if (!m_enTexto)
        return;
    m_pagina += "ET\n";
    m_enTexto = false;
}

void EscritorPdf::nuevaPagina() {
    cerrarPagina();
    empezarPagina();
}

void EscritorPdf::fijarColor(Rgb c, ColorFijado& fijado, const char* operador) {
    if (fijado.hay && fijado.rgb == c)
        return;
    fijado.rgb = c;
    fijado.hay = true;
    Num(m_pagina, int((c >> 16) & 0xFF) / 255.0, 4);
    m_pagina += ' ';
    Num(m_pagina, int((c >> 8) & 0xFF) / 255.0, 4);
    m_pagina += ' ';
    Num(m_pagina, int(c & 0xFF) / 255.0, 4);
    m_pagina += operador;
}

// --- fonts ---

TamanoCara& EscritorPdf::tamano(const std::shared_ptr<const FuenteCara>& fuente, double puntos) {
    const int ppem = fuente ? qRound(fuente->pixeles()) : 0;
    if (ppem <= 0)
        throw NoExacto::FuenteIlegible();
    // One embedded font per face: the family, style and the face's header.
    const QByteArray cabecera = fuente->tabla("head");
    const QByteArray clave = fuente->familia().toUtf8() + '\0' + fuente->estilo().toUtf8() + '\0' +
                             cabecera + fuente->tabla("hhea");
    CaraPdf* cara = m_carasPorClave.value(clave);
    if (!cara) {
        m_caras.push_back(CaraPdf::Abrir(fuente, cabecera, int(m_caras.size()) + 1));
        cara = m_caras.back().get();
        m_carasPorClave.insert(clave, cara);
    }
    const bool negrita = fuente->negrita();
    const bool cursiva = fuente->cursiva();
    for (const auto& t : m_tamanos)
        if (t->cara == cara && t->ppem == ppem && t->negritaPedida == negrita &&
            t->cursivaPedida == cursiva)
            return *t;
    m_tamanos.push_back(TamanoCara::Crear(*cara, ppem, negrita, cursiva, puntos));
    return *m_tamanos.back();
}

bool EscritorPdf::NegritaSintetica(const TamanoCara& t) {
    return t.negritaPedida && !t.cara->negrita;
}

bool EscritorPdf::CursivaSintetica(const TamanoCara& t) {
    return t.cursivaPedida && !t.cara->cursiva;
}

bool EscritorPdf::previsible(const TamanoCara& t, const QString& caracteres) const {
    std::vector<quint32> glifos{0};
    return m_formador->previsible(t, caracteres, glifos) && Reducible(*t.cara, glifos);
}

const TextoFormado& EscritorPdf::formar(TamanoCara& t, const QString& texto) {
    return m_formador->formar(t, texto);
}

// --- drawing ---

void EscritorPdf::texto(TamanoCara& t, const TextoFormado& f, const Matriz& m, QPointF origen,
                        Rgb color, bool cursiva, double desplazamientoNegrita) {
    if (f.cids.empty())
        return;
    if (!m_paginaEmpezada)
        empezarPagina();
    fijarColor(color, m_relleno, " rg\n");
    const double sesgo = cursiva ? 0.3 : 0;
    // Text space: x along the baseline, y up, one unit a device unit of the font's size.
    const double matriz[4] = {m.m11(), m.m12(), sesgo * m.m11() - m.m21(),
                              sesgo * m.m12() - m.m22()};
    correr(t, f, matriz, m.map(origen));
    if (desplazamientoNegrita > 0) {
        // Qt's synthetic bold: the run again, a hair to the left, marked so
        // that its text is not extracted twice.
        m_pagina += "/Span << /ActualText () >> BDC\n";
        correr(t, f, matriz, m.map(origen - QPointF(desplazamientoNegrita, 0)));
        m_pagina += "EMC\n";
    }
}

void EscritorPdf::correr(const TamanoCara& t, const TextoFormado& f, const double (&matriz)[4],
                         QPointF e) {
    // A page's texts share one text object, and a run draws text after text
    // in the same face and direction: the font is set once in it, and the
    // matrix's turn is spelled once for them.
    Comienzo& c = m_comienzo;
    if (c.tamano != &t || !std::equal(matriz, matriz + 4, c.matriz)) {
        c.tamano = &t;
        std::copy(matriz, matriz + 4, c.matriz);
        c.texto.clear();
        for (const double v : matriz) {
            Num(c.texto, v, 6);
            c.texto += ' ';
        }
        // A text space unit is a device unit of the font's size, times the
        // painter's scale of a huge font.
        const double escala = std::hypot(matriz[0], matriz[1]);
        c.umbral = kDesvioMaximo / (escala > 0 ? escala : 1);
    }
    if (!m_enTexto) {
        m_pagina += "BT\n";
        m_enTexto = true;
        m_fuenteTexto = nullptr;
    }
    if (m_fuenteTexto != &t) {
        m_pagina += "/F";
        Entero(m_pagina, quint64(t.cara->numero));
        m_pagina += ' ';
        Entero(m_pagina, quint64(t.ppem));
        m_pagina += " Tf\n";
        m_fuenteTexto = &t;
    }
    if (m_enPagina == m_lugares.size())
        m_lugares.emplace_back();
    Lugar& l = m_lugares[m_enPagina++];
    // Compared exactly (QPointF's == is fuzzy): the bytes are the same either way.
    if (l.texto.empty() || l.e.x() != e.x() || l.e.y() != e.y() ||
        !std::equal(matriz, matriz + 4, l.matriz)) {
        std::copy(matriz, matriz + 4, l.matriz);
        l.e = e;
        l.texto = c.texto;
        Num(l.texto, e.x());
        l.texto += ' ';
        Num(l.texto, e.y());
        l.texto += " Tm [<";
    }
    m_pagina += l.texto;
    escribirGlifos(t, f, c.umbral);
    m_pagina += ">] TJ\n";
}

// Each glyph where Qt puts it: the widths carry the pen, and a correction
// follows wherever it strays by more than `umbral` device units (kerning,
// the widths' rounding to thousandths, Qt's truncation).
void EscritorPdf::escribirGlifos(const TamanoCara& t, const TextoFormado& f, double umbral) {
    const double* milesimas = t.cara->milesimasDeCid.data();
    const double ppem = t.ppem;
    // Written in place: room for every glyph's code with a correction before it.
    const size_t antes = m_pagina.size();
    m_pagina.resize(antes + f.cids.size() * 40);
    char* p = m_pagina.data() + antes;
    double real = 0;
    qint64 objetivo = 0;
    for (size_t i = 0; i < f.cids.size(); ++i) {
        const double desvio = (objetivo + f.desplazamientos[i]) / 64.0 - real;
        if (std::abs(desvio) > umbral) {
            const double ajuste = std::round(-desvio * 1000.0 / ppem * 100.0) / 100.0;
            if (ajuste != 0) {
                *p++ = '>';
                p = NumEn(p, ajuste, 2);
                *p++ = '<';
                real -= ajuste * ppem / 1000.0;
            }
        }
        const quint16 cid = f.cids[i];
        p = Hex16En(p, cid);
        real += milesimas[cid] * ppem / 1000.0;
        objetivo += f.avances[i];
    }
    m_pagina.resize(size_t(p - m_pagina.data()));
}

void EscritorPdf::linea(QPointF p, QPointF q, double ancho, bool cuadrado, Rgb color) {
    if (!m_paginaEmpezada)
        empezarPagina();
    cerrarTexto(); // paths are drawn outside text objects
    fijarColor(color, m_trazo, " RG\n");
    Num(m_pagina, ancho);
    m_pagina += cuadrado ? " w 2 J 2 j " : " w 0 J 2 j ";
    Num(m_pagina, p.x());
    m_pagina += ' ';
    Num(m_pagina, p.y());
    m_pagina += " m ";
    Num(m_pagina, q.x());
    m_pagina += ' ';
    Num(m_pagina, q.y());
    m_pagina += " l S\n";
}

void EscritorPdf::rectangulos(const std::vector<QRectF>& r, const Matriz& m, Rgb color) {
    if (r.empty())
        return;
    if (!m_paginaEmpezada)
        empezarPagina();
    cerrarTexto();
    // The colour outside q ... Q: the page's fill colour stays what it notes.
    fijarColor(color, m_relleno, " rg\n");
    m_pagina += "q ";
    for (const double v : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()}) {
        Num(m_pagina, v, 6);
        m_pagina += ' ';
    }
    m_pagina += "cm\n";
    for (const QRectF& x : r) {
        for (const double v : {x.x(), x.y(), x.width(), x.height()}) {
            Num(m_pagina, v);
            m_pagina += ' ';
        }
        m_pagina += "re\n";
    }
    m_pagina += "f Q\n";
}

// --- the end ---

// The pages are objects 5 on; each face takes the six objects after them.
bool EscritorPdf::terminar() {
    if (!m_paginaEmpezada && m_paginas == 0)
        empezarPagina();
    cerrarPagina();
    quint32 siguiente = 5 + 2 * m_paginas;
    for (const auto& c : m_caras) {
        c->objeto = siguiente;
        siguiente += 6;
    }
    for (const auto& c : m_caras)
        IncrustarCara(*m_salida, *c);
    escribirCatalogo();
    escribirArbolPaginas();
    escribirRecursos();
    escribirInfo();
    const bool bien = m_salida->cerrar(siguiente);
    descartar();
    return bien;
}

void EscritorPdf::escribirCatalogo() {
    m_salida->objeto(1);
    m_salida->escribir(std::string("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"));
}

void EscritorPdf::escribirArbolPaginas() {
    m_salida->objeto(2);
    std::string s = "<< /Type /Pages /Count ";
    Entero(s, m_paginas);
    s += " /MediaBox [0 0 ";
    Num(s, m_ancho);
    s += ' ';
    Num(s, m_alto);
    s += "] /Resources 3 0 R /Kids [";
    for (quint32 i = 0; i < m_paginas; ++i) {
        Entero(s, 5 + 2 * i);
        s += " 0 R ";
        if (s.size() > 60000) {
            m_salida->escribir(s);
            s.clear();
        }
    }
    s += "] >>\nendobj\n";
    m_salida->escribir(s);
}

void EscritorPdf::escribirRecursos() {
    m_salida->objeto(3);
    std::string s = "<< /ProcSet [/PDF /Text] /Font <<";
    for (const auto& c : m_caras) {
        s += " /F";
        Entero(s, quint64(c->numero));
        s += ' ';
        Entero(s, c->objeto);
        s += " 0 R";
    }
    s += " >> >>\nendobj\n";
    m_salida->escribir(s);
}

void EscritorPdf::escribirInfo() {
    m_salida->objeto(4);
    const QString ahora =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    const std::string s = "<< /Creator " + TextoPdf(QStringLiteral("ZUL Velquira")) +
                          " /Producer " + TextoPdf(QStringLiteral("ZUL Velquira")) + " /Title " +
                          TextoPdf(m_titulo) + " /CreationDate (D:" + ahora.toStdString() +
                          "Z) >>\nendobj\n";
    m_salida->escribir(s);
}
