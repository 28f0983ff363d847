#include "SalidaPdf.h"

#include "SintaxisPdf.h"

#include <QIODevice>

#include <cstdio>

namespace {
constexpr size_t kBloque = 1 << 18;

void FilaXref(std::string& s, quint64 posicion) {
    char fila[21];
    std::snprintf(fila, sizeof fila, "%010llu 00000 n\r\n",
                  static_cast<unsigned long long>(posicion));
    s.append(fila, 20);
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
        FilaXref(m_xref, m_posicion);
    std::string s;
    Entero(s, n);
    s += " 0 obj\n";
    escribir(s);
}

void SalidaPdf::comprimir(const char* datos, size_t n) {
    // FlateDecode reads the zlib format: deflate with its header and checksum.
    m_comprimido.resize(libdeflate_zlib_compress_bound(m_deflate.get(), n));
    const size_t largo = libdeflate_zlib_compress(m_deflate.get(), datos, n, m_comprimido.data(),
                                                  m_comprimido.size());
    m_comprimido.resize(largo);
}

void SalidaPdf::escribirStream(quint32 n, const char* datos, size_t largo,
                               const std::string& extra) {
    comprimir(datos, largo);
    objeto(n);
    std::string s = "<< /Length ";
    Entero(s, m_comprimido.size());
    s += " /Filter /FlateDecode" + extra + " >>\nstream\n";
    escribir(s);
    escribir(m_comprimido);
    escribir(std::string("\nendstream\nendobj\n"));
}

bool SalidaPdf::cerrar(quint32 objetos) {
    const quint64 inicioXref = m_posicion;
    std::string s = "xref\n0 ";
    Entero(s, objetos);
    s += "\n0000000000 65535 f\r\n";
    for (int i = 1; i < 5; ++i)
        FilaXref(s, m_inicioObjetos[i]);
    escribir(s);
    escribir(m_xref.data(), m_xref.size());
    m_xref.clear();
    s = "trailer\n<< /Size ";
    Entero(s, objetos);
    s += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
    Entero(s, inicioXref);
    s += "\n%%EOF\n";
    escribir(s);
    vaciar();
    return !m_fallo;
}
