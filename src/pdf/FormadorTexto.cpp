#include "FormadorTexto.h"

#include "CaraPdf.h"

#include <optional>

namespace {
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

const TextoFormado& FormadorTexto::formar(TamanoCara& t, const QString& texto) {
    if (m_formadoEn == &t && m_formadoTexto == texto)
        return m_formado;
    m_formadoEn = nullptr;
    m_formado.cids.clear();
    m_formado.avances.clear();
    m_formado.desplazamientos.clear();
    m_formado.ancho = 0;
    if (texto.isEmpty())
        return m_formado;
    const bool latino = ComprobarCaracteres(*t.cara, texto);
    darForma(t, texto, latino);
    recoger(*t.cara, texto);
    m_formadoEn = &t;
    m_formadoTexto = texto;
    return m_formado;
}

void FormadorTexto::olvidar() {
    m_formado = TextoFormado();
    m_formadoEn = nullptr;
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
