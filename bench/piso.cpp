// The floor bench/bench_pdf.sh measures the program's PDF export against: a
// program written for this one document and nothing else, as fast as plain
// code makes it. The document is the benchmark's job (an A4 sheet, `cajas`
// numbers of one interleaved series per sheet in Liberation Sans 12, the
// fourth of a four-box job turned 90 degrees) with what the program's file
// has: the face embedded as a HarfBuzz subset with its widths and a
// ToUnicode map, the pairs kerned as HarfBuzz kerns them, every page deflated
// with libdeflate. It knows its texts are digits and spaces, so it shapes
// nothing while it writes.
//
// With "sync" it also syncs the file to the disk before closing it, as the
// program does before it puts its file in place.
//
// Usage: piso HOJAS CAJAS SALIDA.pdf [sync]
#include <hb-subset.h>
#include <hb.h>
#include <libdeflate.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
const char* const kFuente = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr double kAncho = 11907 / 20.0; // A4, points
constexpr double kAlto = 16840 / 20.0;
constexpr double kPuntos = 12;
const char kCaracteres[] = " 0123456789";
constexpr int kN = 11;

struct Fuente {
    hb_face_t* cara = nullptr;
    unsigned upem = 1000;
    unsigned gid[kN] = {};
    int ancho[kN] = {}; // thousandths of the size, as /W says
    // How a pair moves its glyphs, in font units: HarfBuzz kerns some pairs
    // of this face ("11") by moving the second glyph as well as both
    // advances. The gap between glyphs b and c after a is par[b][c] + tras[a][b].
    int par[kN][kN] = {};  // the first's advance and the second's offset
    int tras[kN][kN] = {}; // the second's advance less its offset
    double ascenso = 0;    // points
};

int Indice(char c) {
    return c == ' ' ? 0 : c - '0' + 1;
}

Fuente Abrir() {
    Fuente f;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(kFuente);
    if (!blob) {
        std::fprintf(stderr, "falta %s\n", kFuente);
        std::exit(1);
    }
    f.cara = hb_face_create(blob, 0);
    f.upem = hb_face_get_upem(f.cara);
    hb_font_t* fuente = hb_font_create(f.cara);
    hb_font_extents_t e;
    hb_font_get_h_extents(fuente, &e);
    f.ascenso = e.ascender * kPuntos / f.upem;
    for (int i = 0; i < kN; ++i) {
        hb_font_get_nominal_glyph(fuente, hb_codepoint_t(kCaracteres[i]), &f.gid[i]);
        f.ancho[i] = int((hb_font_get_glyph_h_advance(fuente, f.gid[i]) * 1000 + int(f.upem) / 2) /
                         int(f.upem));
    }
    // Each pair shaped once.
    hb_buffer_t* b = hb_buffer_create();
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) {
            const char par[2] = {kCaracteres[i], kCaracteres[j]};
            hb_buffer_clear_contents(b);
            hb_buffer_add_utf8(b, par, 2, 0, 2);
            hb_buffer_guess_segment_properties(b);
            hb_shape(fuente, b, nullptr, 0);
            const hb_glyph_position_t* p = hb_buffer_get_glyph_positions(b, nullptr);
            const int a = p[0].x_advance - hb_font_get_glyph_h_advance(fuente, f.gid[i]);
            const int c = p[1].x_advance - hb_font_get_glyph_h_advance(fuente, f.gid[j]);
            f.par[i][j] = a + p[1].x_offset;
            f.tras[i][j] = c - p[1].x_offset;
        }
    hb_buffer_destroy(b);
    hb_font_destroy(fuente);
    hb_blob_destroy(blob);
    return f;
}

void Hex(std::string& s, unsigned v) {
    static const char h[] = "0123456789ABCDEF";
    s += h[(v >> 12) & 15];
    s += h[(v >> 8) & 15];
    s += h[(v >> 4) & 15];
    s += h[v & 15];
}

// The file's bytes, with the offsets of its objects.
struct Pdf {
    std::FILE* f = nullptr;
    long posicion = 0;
    std::vector<long> objetos{0};
    libdeflate_compressor* deflate = libdeflate_alloc_compressor(1);
    std::vector<char> comprimido;

    void escribir(const std::string& s) {
        std::fwrite(s.data(), 1, s.size(), f);
        posicion += long(s.size());
    }
    int objeto() {
        objetos.push_back(posicion);
        const int n = int(objetos.size() - 1);
        escribir(std::to_string(n) + " 0 obj\n");
        return n;
    }
    int stream(const std::string& datos, const std::string& extra = {}) {
        comprimido.resize(libdeflate_zlib_compress_bound(deflate, datos.size()));
        const size_t n = libdeflate_zlib_compress(deflate, datos.data(), datos.size(),
                                                  comprimido.data(), comprimido.size());
        const int o = objeto();
        escribir("<< /Length " + std::to_string(n) + " /Filter /FlateDecode" + extra +
                 " >>\nstream\n");
        std::fwrite(comprimido.data(), 1, n, f);
        posicion += long(n);
        escribir("\nendstream\nendobj\n");
        return o;
    }
};

// Where box `j` of `cajas` stands, twips from the sheet's top left, and
// whether it is turned; the same grid bench_pdf.sh lays out.
struct Caja {
    double x, y;
    bool girada;
};

std::vector<Caja> Cajas(int cajas) {
    if (cajas == 4)
        return {{567, 567, false}, {5670, 567, false}, {567, 5670, false}, {5670, 5670, true}};
    std::vector<Caja> r;
    const int filas = (cajas + 9) / 10;
    for (int j = 0; j < cajas; ++j)
        r.push_back({567.0 + (j % 10) * 1100, 567.0 + (j / 10) * ((16840 - 1701) / filas), false});
    return r;
}

// Hundredths of a point, without printf's cost.
void Numero(std::string& s, double v) {
    long n = long(v * 100 + (v < 0 ? -0.5 : 0.5));
    if (n < 0) {
        s += '-';
        n = -n;
    }
    s += std::to_string(n / 100);
    s += '.';
    s += char('0' + n / 10 % 10);
    s += char('0' + n % 10);
}

// One page: every box's number, " 000123 ", as glyphs with their kerning.
void Pagina(std::string& s, const Fuente& f, const std::vector<Caja>& cajas, long primero) {
    s.clear();
    s += "BT /F1 12 Tf\n";
    char texto[24];
    for (size_t j = 0; j < cajas.size(); ++j) {
        const int largo = std::snprintf(texto, sizeof texto, " %06ld ", primero + long(j));
        const Caja& c = cajas[j];
        if (c.girada) {
            double ancho = 0;
            for (int i = 0; i < largo; ++i) {
                ancho += f.ancho[Indice(texto[i])] * kPuntos / 1000;
                if (i + 1 < largo) { // the pair's two advances
                    const int a = Indice(texto[i]), b = Indice(texto[i + 1]);
                    ancho += (f.par[a][b] + f.tras[a][b]) * kPuntos / f.upem;
                }
            }
            s += "0 1 -1 0 ";
            Numero(s, c.x / 20 + f.ascenso);
            s += ' ';
            Numero(s, kAlto - c.y / 20 - ancho);
        } else {
            s += "1 0 0 1 ";
            Numero(s, c.x / 20);
            s += ' ';
            Numero(s, kAlto - c.y / 20 - f.ascenso);
        }
        s += " Tm [<";
        for (int i = 0; i < largo; ++i) {
            const int a = Indice(texto[i]);
            Hex(s, unsigned(a + 1));
            if (i + 1 == largo)
                break;
            int hueco = f.par[a][Indice(texto[i + 1])];
            if (i > 0)
                hueco += f.tras[Indice(texto[i - 1])][a];
            if (hueco) // thousandths of the size, as a TJ number takes it back
                s += '>' + std::to_string(-hueco * 1000 / int(f.upem)) + '<';
        }
        s += ">] TJ\n";
    }
    s += "ET\n";
}

// The face's subset: codes 1 to 11 are the characters, in kCaracteres' order.
void Fuentes(Pdf& pdf, const Fuente& f) {
    hb_subset_input_t* entrada = hb_subset_input_create_or_fail();
    hb_set_t* glifos = hb_subset_input_glyph_set(entrada);
    for (const unsigned g : f.gid)
        hb_set_add(glifos, g);
    hb_subset_input_set_flags(entrada, HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* sub = hb_subset_or_fail(f.cara, entrada);
    hb_blob_t* blob = hb_face_reference_blob(sub);
    unsigned largo = 0;
    const char* datos = hb_blob_get_data(blob, &largo);
    const int programa =
        pdf.stream(std::string(datos, largo), " /Length1 " + std::to_string(largo));
    std::string mapa = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n"
                       "<0000> <FFFF>\nendcodespacerange\n11 beginbfchar\n";
    std::string gids(2 * (kN + 1), '\0');
    std::string anchos;
    for (int i = 0; i < kN; ++i) {
        mapa += '<';
        Hex(mapa, unsigned(i + 1));
        mapa += "> <";
        Hex(mapa, unsigned(kCaracteres[i]));
        mapa += ">\n";
        gids[size_t(2 * (i + 1))] = char(f.gid[i] >> 8);
        gids[size_t(2 * (i + 1) + 1)] = char(f.gid[i] & 255);
        anchos += std::to_string(f.ancho[i]) + ' ';
    }
    mapa += "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int unicode = pdf.stream(mapa);
    const int cidAGid = pdf.stream(gids);
    const int descriptor = pdf.objeto();
    pdf.escribir("<< /Type /FontDescriptor /FontName /AAAAAA+LiberationSans /Flags 4 "
                 "/FontBBox [-544 -303 1302 980] /ItalicAngle 0 /Ascent 905 /Descent -212 "
                 "/CapHeight 905 /StemV 80 /FontFile2 " +
                 std::to_string(programa) + " 0 R >>\nendobj\n");
    const int cid = pdf.objeto();
    pdf.escribir("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /AAAAAA+LiberationSans "
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                 "/FontDescriptor " +
                 std::to_string(descriptor) + " 0 R /CIDToGIDMap " + std::to_string(cidAGid) +
                 " 0 R /W [1 [" + anchos + "]] >>\nendobj\n");
    pdf.objetos[3] = pdf.posicion;
    pdf.escribir("3 0 obj\n<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+LiberationSans "
                 "/Encoding /Identity-H /DescendantFonts [" +
                 std::to_string(cid) + " 0 R] /ToUnicode " + std::to_string(unicode) +
                 " 0 R >>\nendobj\n");
    hb_blob_destroy(blob);
    hb_face_destroy(sub);
    hb_subset_input_destroy(entrada);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "sync")) {
        std::fprintf(stderr, "uso: piso HOJAS CAJAS SALIDA.pdf [sync]\n");
        return 2;
    }
    const long hojas = std::atol(argv[1]);
    const std::vector<Caja> cajas = Cajas(std::atoi(argv[2]));
    Pdf pdf;
    pdf.f = std::fopen(argv[3], "wb");
    if (!pdf.f)
        return 1;
    const Fuente f = Abrir();
    // Objects 1 to 3 (catalog, page tree, font) are written last.
    pdf.objetos.resize(4, 0);
    pdf.escribir("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    std::vector<int> paginas;
    std::string contenido;
    for (long k = 0; k < hojas; ++k) {
        Pagina(contenido, f, cajas, 1 + k * long(cajas.size()));
        const int c = pdf.stream(contenido);
        paginas.push_back(pdf.objeto());
        pdf.escribir("<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(c) +
                     " 0 R >>\nendobj\n");
    }
    Fuentes(pdf, f);
    pdf.objetos[1] = pdf.posicion;
    pdf.escribir("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    pdf.objetos[2] = pdf.posicion;
    std::string arbol = "2 0 obj\n<< /Type /Pages /MediaBox [0 0 595.35 842] /Resources << "
                        "/Font << /F1 3 0 R >> >> /Count " +
                        std::to_string(paginas.size()) + " /Kids [";
    for (const int p : paginas)
        arbol += std::to_string(p) + " 0 R ";
    pdf.escribir(arbol + "] >>\nendobj\n");
    const long xref = pdf.posicion;
    std::string t = "xref\n0 " + std::to_string(pdf.objetos.size()) + "\n0000000000 65535 f\r\n";
    char fila[24];
    for (size_t i = 1; i < pdf.objetos.size(); ++i) {
        std::snprintf(fila, sizeof fila, "%010ld 00000 n\r\n", pdf.objetos[i]);
        t += fila;
    }
    t += "trailer\n<< /Size " + std::to_string(pdf.objetos.size()) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    pdf.escribir(t);
    libdeflate_free_compressor(pdf.deflate);
    hb_face_destroy(f.cara);
    if (argc == 5 && (std::fflush(pdf.f) != 0 || fsync(fileno(pdf.f)) != 0))
        return 1;
    return std::fclose(pdf.f) == 0 ? 0 : 1;
}
