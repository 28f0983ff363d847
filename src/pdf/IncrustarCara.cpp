/*
 * Writes a face into the PDF as a subset holding only the glyphs its codes use. Reducir plans the
 * subset with hb-subset, renumbers each code's glyph, runs the plan and reads the result back,
 * throwing NoExacto::NoReducible at any failing step. IncrustarCara subsets first and only then
 * writes its six objects in ascending number, so a face that cannot be subset leaves the output
 * untouched. The CaraPdf supplies each code's glyph, width and text (gidDeCid, anchoDeCid,
 * textoDeCid), the units per em used to scale to thousandths, and the source tables for metrics.
 * Reducible runs the same subsetting to answer yes or no without writing.
 */
#include "IncrustarCara.h"

#include "CaraPdf.h"
#include "NoExacto.h"
#include "SalidaPdf.h"
#include "SintaxisPdf.h"

#include <QCryptographicHash>

#include <hb-ot.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
// The subset's program and, per code, the glyph's number in it.
struct Subconjunto {
    QByteArray programa;
    // Indexed by code, like the gids it came from: entry i is the subset's number for gids[i], and
    // two codes on one glyph get the same number.
    std::vector<quint16> nuevoDeCid;
};

// The plan of a subset with the document's glyphs, no hinting and none of
// the tables a PDF viewer does not read (layout, kerning, vertical metrics).
PlanSubconjuntoHb Planear(const CaraPdf& c, const std::vector<quint32>& gids) {
    // The unique_ptr owners release the input on every path; a null plan returned from here makes
    // Reducir throw.
    EntradaSubconjuntoHb entrada(hb_subset_input_create_or_fail());
    if (!entrada)
        return nullptr;
    hb_set_t* glifos = hb_subset_input_glyph_set(entrada.get());
    // Glyph 0 (notdef in OpenType) is always kept, even when no code draws it.
    hb_set_add(glifos, 0);
    for (const quint32 g : gids)
        hb_set_add(glifos, g);
    hb_subset_input_set_flags(entrada.get(), HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_t* fuera = hb_subset_input_set(entrada.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    // Every listed tag is four characters long, the length passed to hb_tag_from_string.
    for (const char* t : {"GSUB", "GPOS", "GDEF", "kern", "BASE", "JSTF", "MATH", "morx",
                          "mort", "kerx", "DSIG", "hdmx", "LTSH", "VDMX", "gasp", "PCLT",
                          "vhea", "vmtx", "feat", "trak", "prop", "meta", "STAT"})
        hb_set_add(fuera, hb_tag_from_string(t, 4));
    return PlanSubconjuntoHb(hb_subset_plan_create_or_fail(c.cara.get(), entrada.get()));
}

// Each glyph of `gids` as the plan renumbers it; nothing when one is lost.
std::optional<std::vector<quint16>> Renumerar(const std::vector<quint32>& gids,
                                              hb_subset_plan_t* plan) {
    const hb_map_t* nuevos = hb_subset_plan_old_to_new_glyph_mapping(plan);
    std::vector<quint16> nuevoDeCid(gids.size());
    for (size_t i = 0; i < gids.size(); ++i) {
        const hb_codepoint_t n = hb_map_get(nuevos, gids[i]);
        // A glyph missing from the mapping gives HB_MAP_VALUE_INVALID, and one above 0xFFFF could
        // not be written in the two-byte CIDToGIDMap; either case rejects the whole subset.
        if (n == HB_MAP_VALUE_INVALID || n > 0xFFFF)
            return std::nullopt;
        nuevoDeCid[i] = quint16(n);
    }
    return nuevoDeCid;
}

// The subset must read back with every glyph the document draws.
bool Legible(hb_blob_t* blob, const std::vector<quint16>& nuevoDeCid) {
    // The blob is parsed again as a face of its own, so a subset that hb-subset produced but that
    // does not parse, or lacks a readable glyph, fails here and not in a viewer.
    const CaraHb prueba(hb_face_create(blob, 0));
    const FuenteHb fuente(hb_font_create(prueba.get()));
    const unsigned glifos = hb_face_get_glyph_count(prueba.get());
    bool bien = hb_blob_get_length(blob) > 0 && glifos > 0;
    // Starts at code 1, so code 0's entry is not checked; stops at the first code whose number is
    // out of range or whose extents cannot be read.
    for (size_t i = 1; bien && i < nuevoDeCid.size(); ++i) {
        hb_glyph_extents_t e;
        bien = nuevoDeCid[i] < glifos && hb_font_get_glyph_extents(fuente.get(), nuevoDeCid[i], &e);
    }
    return bien;
}

// The subset of `gids`, with each one's new number.
Subconjunto Reducir(const CaraPdf& c, const std::vector<quint32>& gids) {
    const PlanSubconjuntoHb plan = Planear(c, gids);
    if (!plan)
        throw NoExacto::NoReducible(c.familia);
    auto nuevoDeCid = Renumerar(gids, plan.get());
    if (!nuevoDeCid)
        throw NoExacto::NoReducible(c.familia);
    // Executing the plan gives a new face; its blob is referenced and then copied into programa,
    // so the program outlives the HarfBuzz objects released on return.
    const CaraHb reducida(hb_subset_plan_execute_or_fail(plan.get()));
    if (!reducida)
        throw NoExacto::NoReducible(c.familia);
    const BlobHb blob(hb_face_reference_blob(reducida.get()));
    unsigned largo = 0;
    const char* datos = hb_blob_get_data(blob.get(), &largo);
    Subconjunto s{QByteArray(datos, qsizetype(largo)), std::move(*nuevoDeCid)};
    // Checked on the live blob after the copy; a failure throws before the caller has written
    // anything.
    if (!Legible(blob.get(), s.nuevoDeCid))
        throw NoExacto::NoReducible(c.familia);
    return s;
}

// A name PDF accepts: letters, digits, '-' and '_'.
QByteArray NombrePostScript(hb_face_t* cara, const QString& familia) {
    // Zero-filled so that, when the face has no PostScript name, nombre[0] stays 0 and the family
    // name stands in; largo tells HarfBuzz the buffer's room.
    char nombre[128] = {};
    unsigned largo = sizeof nombre;
    hb_ot_name_get_utf8(cara, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &largo, nombre);
    QByteArray r;
    // Any byte outside the allowed set is dropped, including every byte of a non-ASCII UTF-8
    // character: «Ñandú Sans» becomes "andSans".
    for (const char c : QByteArray(nombre) + (nombre[0] ? QByteArray() : familia.toUtf8()))
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_')
            r += c;
    // When nothing survives the filter, the fixed name "Fuente" is used.
    return r.isEmpty() ? QByteArrayLiteral("Fuente") : r;
}

// The subset's name: a tag from the glyphs it holds, '+', the face's name.
std::string NombreBase(const CaraPdf& c) {
    const QByteArray nombre = NombrePostScript(c.cara.get(), c.familia);
    QCryptographicHash huella(QCryptographicHash::Sha1);
    // The tag depends on the code-to-glyph list and the name: the same codes on the same glyphs
    // give the same tag in every export, and a different glyph list almost always gives a
    // different one.
    huella.addData(QByteArrayView(reinterpret_cast<const char*>(c.gidDeCid.data()),
                                  qsizetype(c.gidDeCid.size() * sizeof(quint32))));
    huella.addData(nombre);
    const QByteArray h = huella.result();
    QByteArray etiqueta;
    for (int i = 0; i < 6; ++i)
        etiqueta += char('A' + uchar(h[i]) % 26);
    return (etiqueta + '+' + nombre).toStdString();
}

// The face's ascent and descent as Qt's engine reports them: OS/2's
// typographic ones when the face asks for them, else hhea's (and, as
// FreeType does, OS/2's when hhea has none).
std::pair<int, int> AscensoYDescenso(const CaraPdf& c) {
    const QByteArray hhea = c.origen->tabla("hhea");
    const QByteArray os2 = c.origen->tabla("OS/2");
    // hhea's ascender and descender at offsets 4 and 6, in font units; the descender is negative
    // below the baseline.
    int ascenso = BeS16(hhea, 4), descenso = BeS16(hhea, 6);
    // 78 bytes reach usWinDescent at offset 76; bit 7 of fsSelection (offset 62) is
    // USE_TYPO_METRICS, which selects sTypoAscender and sTypoDescender at 68 and 70.
    if (os2.size() >= 78 && (Be16(os2, 62) & 0x80)) {
        ascenso = BeS16(os2, 68);
        descenso = BeS16(os2, 70);
    } else if (ascenso == 0 && descenso == 0 && os2.size() >= 78) {
        ascenso = BeS16(os2, 68);
        descenso = BeS16(os2, 70);
        if (ascenso == 0 && descenso == 0) {
            ascenso = Be16(os2, 74);
            // usWinAscent and usWinDescent are unsigned with the descent counted downward, so it
            // is negated to match hhea's sign: a usWinDescent of 500 gives -500.
            descenso = -int(Be16(os2, 76));
        }
    }
    return {ascenso, descenso};
}

// Identity-H makes each two-byte code in the page text the CID itself; the Type0 font points to
// the CID font at n+1 and the ToUnicode stream at n+4.
void EscribirType0(SalidaPdf& salida, quint32 n, const std::string& base) {
    salida.objeto(n);
    std::string s = "<< /Type /Font /Subtype /Type0 /BaseFont /" + base +
                    " /Encoding /Identity-H /DescendantFonts [";
    Entero(s, n + 1);
    s += " 0 R] /ToUnicode ";
    Entero(s, n + 4);
    s += " 0 R >>\nendobj\n";
    salida.escribir(s);
}

// The CID font, with every code's width in thousandths of the size.
void EscribirCid(SalidaPdf& salida, quint32 n, const std::string& base, const CaraPdf& c) {
    salida.objeto(n + 1);
    std::string s = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + base +
                    " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                    " /FontDescriptor ";
    Entero(s, n + 2);
    s += " 0 R /CIDToGIDMap ";
    Entero(s, n + 5);
    s += " 0 R /W [0 [";
    const double milesimas = 1000.0 / c.upem;
    // Widths run from code 0 in one array, each scaled from font units to thousandths and rounded
    // to a whole number: with upem 2048, a width of 1139 gives 1139 × 1000 / 2048 ≈ 556.15,
    // written 556.
    for (size_t i = 0; i < c.anchoDeCid.size(); ++i) {
        if (i)
            s += ' ';
        Num(s, std::round(c.anchoDeCid[i] * milesimas), 0);
    }
    s += "]] >>\nendobj\n";
    salida.escribir(s);
}

void EscribirDescriptor(SalidaPdf& salida, quint32 n, const std::string& base, const CaraPdf& c) {
    const QByteArray head = c.origen->tabla("head");
    const auto [ascenso, descenso] = AscensoYDescenso(c);
    const double milesimas = 1000.0 / c.upem;
    salida.objeto(n + 2);
    // Flags 4 sets the symbolic flag of the font descriptor.
    std::string s = "<< /Type /FontDescriptor /FontName /" + base + " /Flags 4 /FontBBox [";
    for (int i = 0; i < 4; ++i) {
        // FontBBox is head's xMin, yMin, xMax, yMax at offsets 36 to 42, scaled like the widths
        // and written with up to three decimals.
        Num(s, BeS16(head, 36 + 2 * i) * milesimas);
        s += i < 3 ? " " : "";
    }
    s += "] /ItalicAngle 0 /Ascent ";
    Num(s, ascenso * milesimas);
    s += " /Descent ";
    Num(s, descenso * milesimas);
    s += " /CapHeight ";
    // CapHeight is given the ascent's value; no cap height is read from the face.
    Num(s, ascenso * milesimas);
    s += " /StemV 80 /FontFile2 ";
    Entero(s, n + 3);
    s += " 0 R >>\nendobj\n";
    salida.escribir(s);
}

// ToUnicode: each code to the text it was drawn for, a hundred to a block.
QByteArray MapaUnicode(const CaraPdf& c) {
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Code 0 gets no entry, and blocks hold at most 100 entries, the limit of a bfchar section:
    // 250 codes (0 to 249) give blocks 1 to 100, 101 to 200 and 201 to 249, the last with 49.
    for (size_t desde = 1; desde < c.textoDeCid.size(); desde += 100) {
        const size_t hasta = std::min(c.textoDeCid.size(), desde + 100);
        std::string bloque;
        Entero(bloque, hasta - desde);
        bloque += " beginbfchar\n";
        for (size_t i = desde; i < hasta; ++i) {
            bloque += '<';
            Hex16(bloque, quint16(i));
            bloque += "> <";
            // A text goes out as its UTF-16 units, so a character beyond the BMP is written as its
            // surrogate pair and a code drawn for several characters maps to all of them.
            for (const QChar ch : c.textoDeCid[i])
                Hex16(bloque, ch.unicode());
            bloque += ">\n";
        }
        bloque += "endbfchar\n";
        cmap += QByteArray::fromStdString(bloque);
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// CIDToGIDMap: each code's glyph in the subset, two bytes big-endian.
QByteArray MapaGlifos(const std::vector<quint16>& nuevoDeCid) {
    // Two bytes per code from code 0 on: code 5 on new glyph 0x0123 puts 0x01 and 0x23 at bytes 10
    // and 11.
    QByteArray mapa(qsizetype(nuevoDeCid.size() * 2), '\0');
    for (size_t i = 0; i < nuevoDeCid.size(); ++i) {
        mapa[qsizetype(2 * i)] = char(nuevoDeCid[i] >> 8);
        mapa[qsizetype(2 * i + 1)] = char(nuevoDeCid[i] & 0xFF);
    }
    return mapa;
}
} // namespace

void IncrustarCara(SalidaPdf& salida, const CaraPdf& c) {
    // Subsetting comes first: when it throws, none of the six objects has been started.
    const Subconjunto subconjunto = Reducir(c, c.gidDeCid);
    const std::string base = NombreBase(c);
    const quint32 n = c.objeto;
    // Objects go out in ascending number from n to n+5, because SalidaPdf keeps the offsets of
    // objects numbered 5 and up in the order they begin.
    EscribirType0(salida, n, base);
    EscribirCid(salida, n, base, c);
    EscribirDescriptor(salida, n, base, c);
    // Length1 is the program's uncompressed length; escribirStream adds the compressed /Length and
    // the filter itself.
    std::string extra = " /Length1 ";
    Entero(extra, subconjunto.programa.size());
    salida.escribirStream(n + 3, subconjunto.programa, extra);
    salida.escribirStream(n + 4, MapaUnicode(c));
    salida.escribirStream(n + 5, MapaGlifos(subconjunto.nuevoDeCid));
}

bool Reducible(const CaraPdf& c, const std::vector<quint32>& glifos) {
    try {
        // The subset is built with `glifos` and thrown away; only NoExacto is caught, so any other
        // exception passes through.
        Reducir(c, glifos);
        return true;
    } catch (const NoExacto&) {
        return false;
    }
}
