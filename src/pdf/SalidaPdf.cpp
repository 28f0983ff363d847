#include "SalidaPdf.h"

#include "SintaxisPdf.h"

#include <QIODevice>

#include <cstring>

namespace {
constexpr size_t kBloque = 1 << 18;

// "0000012345 00000 n\r\n": one for every object, so spelled by hand.
const char* FilaXrefEn(char (&fila)[20], quint64 posicion) {
    static constexpr char kFila[20] = {'0', '0', '0', '0', '0', '0', '0', '0', '0',  '0',
                                       ' ', '0', '0', '0', '0', '0', ' ', 'n', '\r', '\n'};
    std::memcpy(fila, kFila, sizeof kFila);
    for (int i = 9; i >= 0 && posicion; --i, posicion /= 10)
        fila[i] = char('0' + posicion % 10);
    return fila;
}

void FilaXref(std::string& s, quint64 posicion) {
    char fila[20];
    s.append(FilaXrefEn(fila, posicion), sizeof fila);
}
} // namespace

// A page is compressed whole in one call: libdeflate does that faster than
// zlib's stream at its fastest level, with no stream to reset between pages
// (deflate was two fifths of an export's time), and its level 1 gives files
// within a few percent of zlib's size.
SalidaPdf::SalidaPdf() : m_deflate(AbrirDeflate(1)) {}

void SalidaPdf::abrir(QIODevice& dispositivo) {
    descartar();
    m_dispositivo = &dispositivo;
    m_buffer.reserve(kBloque);
    escribir(std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
}

void SalidaPdf::descartar() {
    m_dispositivo = nullptr;
    m_buffer.clear();
    m_xref.clear();
    m_xref.shrink_to_fit();
    m_posicion = 0;
    m_fallo = false;
}

void SalidaPdf::escribir(const char* datos, size_t n) {
    m_buffer.append(datos, n);
    m_posicion += n;
    if (m_buffer.size() >= kBloque)
        vaciar();
}

void SalidaPdf::vaciar() {
    if (m_buffer.empty())
        return;
    if (!m_fallo && m_dispositivo &&
        m_dispositivo->write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
        m_fallo = true;
    m_buffer.clear();
}

void SalidaPdf::objeto(quint32 n) {
    if (n < 5)
        m_inicioObjetos[n] = m_posicion;
    else
        m_xref.push_back(m_posicion);
    char s[32];
    char* p = EnteroEn(s, n);
    std::memcpy(p, " 0 obj\n", 7);
    escribir(s, size_t(p + 7 - s));
}

void SalidaPdf::comprimir(const char* datos, size_t n) {
    // FlateDecode reads the zlib format: deflate with its header and checksum.
    // The buffer only grows: no bytes are cleared for every page.
    const size_t cota = libdeflate_zlib_compress_bound(m_deflate.get(), n);
    if (m_comprimido.size() < cota)
        m_comprimido.resize(cota);
    m_largoComprimido = libdeflate_zlib_compress(m_deflate.get(), datos, n, m_comprimido.data(),
                                                 m_comprimido.size());
}

void SalidaPdf::escribirStream(quint32 n, const char* datos, size_t largo,
                               const std::string& extra) {
    comprimir(datos, largo);
    objeto(n);
    m_cabecera = "<< /Length ";
    Entero(m_cabecera, m_largoComprimido);
    m_cabecera += " /Filter /FlateDecode";
    m_cabecera += extra;
    m_cabecera += " >>\nstream\n";
    escribir(m_cabecera);
    escribir(m_comprimido.data(), m_largoComprimido);
    static constexpr char kFin[] = "\nendstream\nendobj\n";
    escribir(kFin, sizeof kFin - 1);
}

bool SalidaPdf::cerrar(quint32 objetos) {
    const quint64 inicioXref = m_posicion;
    std::string s = "xref\n0 ";
    Entero(s, objetos);
    s += "\n0000000000 65535 f\r\n";
    for (int i = 1; i < 5; ++i)
        FilaXref(s, m_inicioObjetos[i]);
    escribir(s);
    for (const quint64 posicion : m_xref) {
        char fila[20];
        escribir(FilaXrefEn(fila, posicion), sizeof fila);
    }
    m_xref.clear();
    m_xref.shrink_to_fit();
    s = "trailer\n<< /Size ";
    Entero(s, objetos);
    s += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
    Entero(s, inicioXref);
    s += "\n%%EOF\n";
    escribir(s);
    vaciar();
    return !m_fallo;
}
