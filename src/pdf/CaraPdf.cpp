#include "CaraPdf.h"

#include "NoExacto.h"

#include <hb-ot.h>

#include <cmath>

namespace {
hb_blob_t* TablaCara(hb_face_t*, hb_tag_t etiqueta, void* datos) {
    auto* c = static_cast<CaraPdf*>(datos);
    auto it = c->tablas.find(etiqueta);
    if (it == c->tablas.end()) {
        char nombre[5];
        hb_tag_to_string(etiqueta, nombre);
        nombre[4] = 0;
        it = c->tablas.insert(etiqueta, c->origen->tabla(nombre));
    }
    if (it->isEmpty())
        return nullptr;
    return hb_blob_create(it->constData(), unsigned(it->size()), HB_MEMORY_MODE_READONLY, nullptr,
                          nullptr);
}

// The advance Qt's FreeType engine gives an unhinted scalable face: the
// linear advance in 16.16 pixels (FT_MulDiv of the font units by the scale),
// cut to 26.6. HarfBuzz scales kerning from this font's scale, as in Qt.
hb_position_t AvanceQt(hb_font_t*, void* datos, hb_codepoint_t glifo, void*) {
    const auto* t = static_cast<const TamanoCara*>(datos);
    const qint64 unidades = hb_font_get_glyph_h_advance(t->cara->base.get(), glifo);
    const qint64 lineal =
        unidades >= 0 ? (unidades * t->escalaX + 32) / 64 : -((-unidades * t->escalaX + 32) / 64);
    return hb_position_t(lineal >> 10);
}

hb_font_funcs_t* FuncionesQt() {
    static const FuncionesHb f = [] {
        FuncionesHb n(hb_font_funcs_create());
        hb_font_funcs_set_glyph_h_advance_func(n.get(), AvanceQt, nullptr, nullptr);
        hb_font_funcs_make_immutable(n.get());
        return n;
    }();
    return f.get();
}

// Every outline the location table points at lies inside the glyph table.
bool LocaEnGlyf(const FuenteCara& fuente, const QByteArray& cabecera, unsigned glifos) {
    const QByteArray loca = fuente.tabla("loca");
    const qint64 largoGlifos = fuente.tabla("glyf").size();
    const bool corta = BeS16(cabecera, 50) == 0;
    const qint64 finLoca =
        corta ? qint64(Be16(loca, int(2 * glifos))) * 2
              : (qint64(Be16(loca, int(4 * glifos))) << 16) | Be16(loca, int(4 * glifos + 2));
    return loca.size() >= qint64(glifos + 1) * (corta ? 2 : 4) && finLoca <= largoGlifos;
}
// The features HarfBuzz applies to a left-to-right text of Latin or common
// characters unasked (its default shaper), substituting and positioning;
// besides, 'frac', 'numr' and 'dnom' around a fraction slash, a character
// FormadorTexto never puts together.
constexpr hb_tag_t kSustituciones[] = {HB_TAG('c', 'c', 'm', 'p'),
                                       HB_TAG('l', 'o', 'c', 'l'),
                                       HB_TAG('r', 'l', 'i', 'g'),
                                       HB_TAG('r', 'c', 'l', 't'),
                                       HB_TAG('c', 'a', 'l', 't'),
                                       HB_TAG('c', 'l', 'i', 'g'),
                                       HB_TAG('l', 'i', 'g', 'a'),
                                       HB_TAG('r', 'v', 'r', 'n'),
                                       HB_TAG('l', 't', 'r', 'a'),
                                       HB_TAG('l', 't', 'r', 'm'),
                                       HB_TAG_NONE};
constexpr hb_tag_t kPosiciones[] = {HB_TAG('a', 'b', 'v', 'm'), HB_TAG('b', 'l', 'w', 'm'),
                                    HB_TAG('m', 'a', 'r', 'k'), HB_TAG('m', 'k', 'm', 'k'),
                                    HB_TAG('c', 'u', 'r', 's'), HB_TAG('d', 'i', 's', 't'),
                                    HB_TAG('k', 'e', 'r', 'n'), HB_TAG_NONE};

// Whether GPOS lookup `indice` leaves every glyph that is not a mark where a
// pair's kerning puts it: pair adjustments of the first glyph's advance only
// (so each pair is kerned on its own, whatever its neighbours), or the
// attachment of marks (which moves the mark alone). Read from the table's
// bytes: HarfBuzz does not tell a lookup's type.
bool KerningOMarcas(const QByteArray& gpos, unsigned indice) {
    const int lista = Be16(gpos, 8);
    const int lookup = lista + Be16(gpos, lista + 2 + 2 * int(indice));
    const int tipo = Be16(gpos, lookup);
    const int subtablas = Be16(gpos, lookup + 4);
    if (lista == 0 || subtablas == 0)
        return false;
    for (int i = 0; i < subtablas; ++i) {
        int sub = lookup + Be16(gpos, lookup + 6 + 2 * i);
        int t = tipo;
        if (tipo == 9) { // an extension: its own type and offset
            t = Be16(gpos, sub + 2);
            sub += int(Be32(gpos, sub + 4));
        }
        if (t >= 4 && t <= 6)
            continue;
        // XAdvance (and its device adjustment) of the first glyph, nothing of the second.
        if (t != 2 || (Be16(gpos, sub + 4) & ~0x0044) != 0 || Be16(gpos, sub + 6) != 0)
            return false;
    }
    return true;
}

// Every glyph lookup `indice` of `tabla` reads or writes into `tocados`.
void Tocar(hb_face_t* cara, hb_tag_t tabla, unsigned indice, hb_set_t* tocados) {
    hb_ot_layout_lookup_collect_glyphs(cara, tabla, indice, tocados, tocados, tocados, tocados);
}
} // namespace

// Whether GPOS has kerning of its own (HarfBuzz then leaves an old 'kern'
// table alone).
bool KerningGpos(hb_face_t* cara) {
    hb_tag_t etiquetas[64];
    for (unsigned desde = 0;;) {
        unsigned n = 64;
        hb_ot_layout_table_get_feature_tags(cara, HB_OT_TAG_GPOS, desde, &n, etiquetas);
        if (n == 0)
            return false;
        for (unsigned i = 0; i < n; ++i)
            if (etiquetas[i] == HB_TAG('k', 'e', 'r', 'n'))
                return true;
        desde += n;
    }
}

// Faces with AAT tables, or kerned by an old 'kern' table, are shaped text
// by text with HarfBuzz (their kerning may be more than pairs).
void CaraPdf::leerComposicion() {
    for (const char* t : {"morx", "mort", "kerx"})
        if (!origen->tabla(t).isEmpty())
            return;
    if (!origen->tabla("kern").isEmpty() && !KerningGpos(cara.get()))
        return;
    const QByteArray gpos = origen->tabla("GPOS");
    const ConjuntoHb conjuntoTocados(hb_set_create());
    const ConjuntoHb conjuntoLookups(hb_set_create());
    hb_set_t* tocados = conjuntoTocados.get();
    hb_set_t* lookups = conjuntoLookups.get();
    hb_ot_layout_collect_lookups(cara.get(), HB_OT_TAG_GSUB, nullptr, nullptr, kSustituciones,
                                 lookups);
    for (hb_codepoint_t i = HB_SET_VALUE_INVALID; hb_set_next(lookups, &i);)
        Tocar(cara.get(), HB_OT_TAG_GSUB, i, tocados);
    hb_set_clear(lookups);
    hb_ot_layout_collect_lookups(cara.get(), HB_OT_TAG_GPOS, nullptr, nullptr, kPosiciones,
                                 lookups);
    for (hb_codepoint_t i = HB_SET_VALUE_INVALID; hb_set_next(lookups, &i);)
        if (!KerningOMarcas(gpos, i))
            Tocar(cara.get(), HB_OT_TAG_GPOS, i, tocados);
    tocado.assign(glifos, false);
    for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(tocados, &g);)
        if (g < glifos)
            tocado[g] = true;
    componible = true;
}

std::unique_ptr<CaraPdf> CaraPdf::Abrir(std::shared_ptr<const FuenteCara> fuente,
                                        const QByteArray& cabecera, int numero) {
    auto nueva = std::make_unique<CaraPdf>();
    CaraPdf& c = *nueva;
    c.origen = std::move(fuente);
    c.familia = c.origen->familia();
    if (c.origen->tabla("glyf").isEmpty() || c.origen->tabla("loca").isEmpty() ||
        cabecera.size() < 54 || c.origen->tabla("hmtx").isEmpty())
        throw NoExacto::NoTrueType(c.familia);
    // HarfBuzz reads the tables through Qt's engine, as they are kept in `c`.
    c.cara.reset(hb_face_create_for_tables(TablaCara, &c, nullptr));
    c.upem = hb_face_get_upem(c.cara.get());
    c.glifos = hb_face_get_glyph_count(c.cara.get());
    if (c.upem < 16 || c.glifos == 0 || !LocaEnGlyf(*c.origen, cabecera, c.glifos))
        throw NoExacto::Danada(c.familia);
    c.base.reset(hb_font_create(c.cara.get()));
    hb_font_set_scale(c.base.get(), int(c.upem), int(c.upem));
    c.cidSimple.assign(c.glifos, 0);
    c.unidadSimple.assign(c.glifos, 0);
    c.leerEstilo(cabecera);
    c.leerComposicion();
    c.numero = numero;
    return nueva;
}

// Bold and italic as FreeType reads them (and Qt then synthesizes what the
// face lacks): from OS/2's selection, else from the header.
void CaraPdf::leerEstilo(const QByteArray& cabecera) {
    const QByteArray os2 = origen->tabla("OS/2");
    if (os2.size() >= 64 && Be16(os2, 0) != 0xFFFF) {
        const quint16 sel = Be16(os2, 62);
        cursiva = (sel & 512) || (sel & 1);
        negrita = sel & 32;
    } else {
        const quint16 estilo = Be16(cabecera, 44);
        negrita = estilo & 1;
        cursiva = estilo & 2;
    }
}

quint16 CaraPdf::codigo(hb_codepoint_t g, const QString& texto, unsigned desde, unsigned hasta) {
    if (hasta - desde == 1 && g < glifos && cidSimple[g] &&
        unidadSimple[g] == texto[desde].unicode())
        return cidSimple[g];
    const QString trozo = texto.mid(desde, hasta - desde);
    const QString clave = QString::number(g) + u':' + trozo;
    const quint16 cid = cidsOtros.value(clave);
    return cid ? cid : codigoNuevo(g, trozo, clave);
}

quint16 CaraPdf::codigoNuevo(hb_codepoint_t g, const QString& trozo, const QString& clave) {
    if (gidDeCid.size() >= 0xFFFF)
        throw NoExacto::DemasiadosGlifos();
    // A glyph first met: its outline must be readable.
    hb_glyph_extents_t e;
    if (g >= glifos || !hb_font_get_glyph_extents(base.get(), g, &e))
        throw NoExacto::Danada(familia);
    const quint16 cid = quint16(gidDeCid.size());
    gidDeCid.push_back(g);
    textoDeCid.push_back(trozo);
    anchoDeCid.push_back(hb_font_get_glyph_h_advance(base.get(), g));
    milesimasDeCid.push_back(std::round(anchoDeCid.back() * 1000.0 / upem));
    cidsOtros.insert(clave, cid);
    if (trozo.size() == 1 && !cidSimple[g]) {
        cidSimple[g] = cid;
        unidadSimple[g] = trozo[0].unicode();
    }
    return cid;
}

void CaraPdf::olvidarDocumento() {
    gidDeCid.assign(1, 0);
    textoDeCid.assign(1, QString());
    anchoDeCid.assign(1, 0);
    milesimasDeCid.assign(1, 0);
    std::fill(cidSimple.begin(), cidSimple.end(), 0);
    cidsOtros.clear();
}

std::unique_ptr<TamanoCara> TamanoCara::Crear(CaraPdf& cara, int ppem, bool negrita, bool cursiva,
                                              double puntos) {
    auto t = std::make_unique<TamanoCara>();
    t->cara = &cara;
    t->ppem = ppem;
    t->negritaPedida = negrita;
    t->cursivaPedida = cursiva;
    t->escalaX = ((qint64(ppem) * 64 << 16) + cara.upem / 2) / cara.upem;
    t->fuente.reset(hb_font_create_sub_font(cara.base.get()));
    // Qt's advances, read through `t` (which lives as long as its font).
    hb_font_set_funcs(t->fuente.get(), FuncionesQt(), t.get(), nullptr);
    hb_font_set_scale(t->fuente.get(), ppem * 64, -ppem * 64);
    hb_font_set_ppem(t->fuente.get(), unsigned(ppem), unsigned(ppem));
    hb_font_set_ptem(t->fuente.get(), float(puntos));
    return t;
}
