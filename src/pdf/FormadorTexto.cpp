#include "FormadorTexto.h"

#include "CaraPdf.h"

#include <algorithm>
#include <optional>

namespace {
// HarfBuzz turns the digits around it into a fraction.
constexpr char16_t kBarraFraccion = 0x2044;

// Characters a run shapes on its own: Latin and the common ones (digits,
// punctuation, symbols), left to right, no marks or invisible controls.
std::optional<NoExacto> MotivoNoSimple(char32_t c, bool& latino) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return NoExacto::Control(c);
    default:
        break;
    }
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDF:
    case QChar::DirPDI:
        return NoExacto::DerechaAIzquierda(c);
    default:
        break;
    }
    const QChar::Script s = QChar::script(c);
    if (s == QChar::Script_Latin)
        latino = true;
    else if (s != QChar::Script_Common)
        return NoExacto::Escritura(c);
    return std::nullopt;
}

// Whether the text holds Latin letters; throws NoExacto for a character the
// writer does not shape or the face lacks.
bool ComprobarCaracteres(const CaraPdf& c, const QString& texto) {
    bool latino = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        char32_t u = texto[i].unicode();
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
            ++i;
        }
        if (const auto motivo = MotivoNoSimple(u, latino))
            throw *motivo;
        hb_codepoint_t g = 0;
        if (!hb_font_get_nominal_glyph(c.base.get(), u, &g) || g == 0)
            throw NoExacto::SinCaracter(c.familia, u);
    }
    return latino;
}
} // namespace

FormadorTexto::FormadorTexto() : m_hb(hb_buffer_create()) {}

namespace {
// Whether `a` and `b` hold the same text. A run's texts differ in their
// last digits: compared from the end, most differ at the first unit.
bool MismoTexto(const QString& a, const QString& b) {
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    if (x == y)
        return true;
    for (qsizetype i = n - 1; i >= 0; --i)
        if (x[i] != y[i])
            return false;
    return true;
}
} // namespace

const TextoFormado& FormadorTexto::formar(TamanoCara& t, const QString& texto) {
    if (m_formadoEn == &t && MismoTexto(m_formadoTexto, texto))
        return m_formado;
    m_formadoEn = nullptr;
    // A composed text is written over the last one, in the room it had.
    if (!texto.isEmpty() && t.cara->componible && componer(t, texto)) {
        recordar(t, texto);
        return m_formado;
    }
    m_formado.cids.clear();
    m_formado.avances.clear();
    m_formado.desplazamientos.clear();
    m_formado.ancho = 0;
    if (texto.isEmpty())
        return m_formado;
    const bool latino = ComprobarCaracteres(*t.cara, texto);
    darForma(t, texto, latino);
    recoger(*t.cara, texto);
    recordar(t, texto);
    return m_formado;
}

// A copy of its own, not a share of the caller's string: a run writes each
// box's text into the same string, which a share would make it allocate anew.
void FormadorTexto::recordar(const TamanoCara& t, const QString& texto) {
    m_formadoEn = &t;
    if (m_formadoTexto.size() != texto.size())
        m_formadoTexto.resize(texto.size());
    std::copy_n(texto.constData(), texto.size(), m_formadoTexto.data());
}

void FormadorTexto::olvidar() {
    m_formado = TextoFormado();
    m_formadoEn = nullptr;
    m_composiciones.clear(); // their codes were the document's
    m_ultimoTamano = nullptr;
    m_ultima = nullptr;
}

bool FormadorTexto::previsible(const TamanoCara& t, const QString& caracteres,
                               std::vector<quint32>& glifos) const {
    const CaraPdf& c = *t.cara;
    if (!c.componible)
        return false;
    for (const QChar ch : caracteres) {
        bool latino = false;
        hb_codepoint_t g = 0;
        hb_glyph_extents_t e;
        if (ch.isSurrogate() || ch.unicode() == kBarraFraccion ||
            MotivoNoSimple(ch.unicode(), latino) ||
            !hb_font_get_nominal_glyph(c.base.get(), ch.unicode(), &g) || g == 0 || g >= c.glifos ||
            c.tocado[g] || !hb_font_get_glyph_extents(c.base.get(), g, &e))
            return false;
        glifos.push_back(g);
    }
    return true;
}

bool FormadorTexto::componer(TamanoCara& t, const QString& texto) {
    if (m_ultimoTamano != &t) {
        m_ultima = &m_composiciones[&t];
        m_ultimoTamano = &t;
    }
    Composicion& k = *m_ultima;
    const size_t n = size_t(texto.size());
    const char16_t* u = reinterpret_cast<const char16_t*>(texto.utf16());
    // Every unit free, and whether any is a Latin letter (the pairs are then
    // shaped as Latin). Elements of the tables and maps stay where they are.
    bool latino = false;
    m_caracteres.resize(n);
    const Caracter** cs = m_caracteres.data();
    for (size_t i = 0; i < n; ++i) {
        const char16_t ch = u[i];
        const Caracter* c = ch < 256 ? &k.latin1[ch] : nullptr;
        if (!c || !c->visto)
            c = &caracter(t, k, ch);
        if (!c->libre)
            return false;
        latino = latino || c->latino;
        cs[i] = c;
    }
    std::vector<Par>& tabla = k.paresAscii[latino];
    if (n > 1 && tabla.empty())
        tabla.assign(128 * 128, Par());
    TextoFormado& f = m_formado;
    f.cids.resize(n);
    f.avances.resize(n);
    f.desplazamientos.resize(n);
    quint16* cids = f.cids.data();
    qint32* avances = f.avances.data();
    qint32* desplazamientos = f.desplazamientos.data();
    desplazamientos[0] = 0;
    qint32 ancho = 0;
    qint32 deAntes = 0; // the advance the pair before gives this glyph
    for (size_t i = 0; i < n; ++i) {
        const Caracter& c = *cs[i];
        qint32 avance = c.avance + deAntes;
        deAntes = 0;
        if (i + 1 < n) {
            // A pair of ASCII units seen before, from its table without a call.
            const char16_t ua = u[i];
            const char16_t ub = u[i + 1];
            const Par* p = (ua | ub) < 128 ? &tabla[size_t(ua * 128 + ub)] : nullptr;
            if (!p || p->primero == kSinVer)
                p = &par(t, k, c, *cs[i + 1], ua, ub, latino);
            if (p->primero == kNoPar)
                return false; // shaped whole instead
            avance += p->primero;
            desplazamientos[i + 1] = p->desplazamiento;
            deAntes = p->segundo;
        }
        cids[i] = c.cid;
        avances[i] = avance;
        ancho += avance;
    }
    f.ancho = ancho;
    return true;
}

// A unit is free when it is a simple character on its own, its glyph is
// the face's for it and nothing but pair kerning touches that glyph.
const FormadorTexto::Caracter& FormadorTexto::caracter(TamanoCara& t, Composicion& k, char16_t u) {
    Caracter& c = u < 256 ? k.latin1[u] : k.otros[u];
    if (c.visto)
        return c;
    c.visto = true;
    if (QChar::isSurrogate(u) || u == kBarraFraccion || MotivoNoSimple(u, c.latino))
        return c;
    CaraPdf& cara = *t.cara;
    hb_codepoint_t g = 0;
    if (!hb_font_get_nominal_glyph(cara.base.get(), u, &g) || g == 0 || g >= cara.glifos ||
        cara.tocado[g])
        return c;
    const QString texto{QChar(u)};
    c.cid = cara.codigo(g, texto, 0, 1);
    c.avance = hb_font_get_glyph_h_advance(t.fuente.get(), g);
    c.libre = true;
    return c;
}

const FormadorTexto::Par& FormadorTexto::par(TamanoCara& t, Composicion& k, const Caracter& a,
                                             const Caracter& b, char16_t ua, char16_t ub,
                                             bool latino) {
    if (ua < 128 && ub < 128) {
        std::vector<Par>& tabla = k.paresAscii[latino];
        if (tabla.empty())
            tabla.assign(128 * 128, Par());
        Par& p = tabla[size_t(ua * 128 + ub)];
        if (p.primero == kSinVer)
            p = formarPar(t, a, b, ua, ub, latino);
        return p;
    }
    const auto [it, nuevo] = k.pares[latino].try_emplace((quint32(ua) << 16) | ub);
    if (nuevo)
        it->second = formarPar(t, a, b, ua, ub, latino);
    return it->second;
}

// The pair shaped as the text it stands in (same script): both glyphs
// kept, the first where it stands, the second at most moved by a kerning
// split between the two (its offset what its advance lost or gained):
// HarfBuzz then goes on from the second glyph, so the next pair adds its
// own. A kerning that moved the second glyph otherwise may make HarfBuzz
// skip the next pair: such a pair is shaped whole.
FormadorTexto::Par FormadorTexto::formarPar(TamanoCara& t, const Caracter& a, const Caracter& b,
                                            char16_t ua, char16_t ub, bool latino) {
    const char16_t par[2] = {ua, ub};
    darForma(t, QString(reinterpret_cast<const QChar*>(par), 2), latino);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(m_hb.get(), &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(m_hb.get(), nullptr);
    const CaraPdf& c = *t.cara;
    Par p;
    p.primero = kNoPar;
    if (n != 2 || info[0].cluster != 0 || info[1].cluster != 1 ||
        info[0].codepoint != c.gidDeCid[a.cid] || info[1].codepoint != c.gidDeCid[b.cid] ||
        pos[0].x_offset || pos[0].y_offset || pos[0].y_advance || pos[1].y_offset ||
        pos[1].y_advance)
        return p;
    const qint32 segundo = pos[1].x_advance - b.avance;
    if (pos[1].x_offset != segundo)
        return p;
    p.primero = pos[0].x_advance - a.avance;
    p.desplazamiento = pos[1].x_offset;
    p.segundo = segundo;
    return p;
}

void FormadorTexto::darForma(const TamanoCara& t, const QString& texto, bool latino) {
    hb_buffer_t* b = m_hb.get();
    hb_buffer_clear_contents(b);
    hb_buffer_add_utf16(b, reinterpret_cast<const uint16_t*>(texto.utf16()), int(texto.size()), 0,
                        int(texto.size()));
    hb_buffer_set_direction(b, HB_DIRECTION_LTR);
    hb_buffer_set_script(b, latino ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON);
    hb_buffer_set_language(b, hb_language_get_default());
    hb_buffer_set_flags(b, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
    hb_shape(t.fuente.get(), b, nullptr, 0);
}

void FormadorTexto::recoger(CaraPdf& c, const QString& texto) {
    TextoFormado& f = m_formado;
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(m_hb.get(), &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(m_hb.get(), nullptr);
    f.cids.reserve(n);
    f.avances.reserve(n);
    f.desplazamientos.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned desde = info[i].cluster;
        const unsigned hasta = i + 1 < n ? info[i + 1].cluster : unsigned(texto.size());
        if (hasta <= desde || pos[i].y_offset || pos[i].y_advance)
            throw NoExacto::FormaCompleja(texto);
        f.cids.push_back(c.codigo(info[i].codepoint, texto, desde, hasta));
        f.avances.push_back(pos[i].x_advance);
        f.desplazamientos.push_back(pos[i].x_offset);
        f.ancho += pos[i].x_advance;
    }
}
