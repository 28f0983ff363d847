// The bytes of one PDF file on their way to its device: numbered objects,
// deflated streams, the cross-reference table and the trailer. Bytes go out
// in blocks of 256 KiB. Objects 1 to 4 (catalog, page tree, resources, info)
// are written last, when everything they list is known; every other object
// is written in the order of its number, so its offset is kept in that order
// as it begins (in memory, 8 bytes each, under 5 MB at 300,000 sheets: a
// full temporary folder must not stop an export), and the rows are spelled
// block by block at the end.
#pragma once

#include "ManejadoresC.h"

#include <QByteArray>
#include <QtGlobal>

#include <deque>
#include <string>

class QIODevice;

class SalidaPdf {
public:
    SalidaPdf();

    // Begins a file on `dispositivo` (open for writing): its header.
    void abrir(QIODevice& dispositivo);
    bool abierta() const { return m_dispositivo != nullptr; }
    // Forgets the file (nothing more is written to its device).
    void descartar();

    // Object `n` begins here.
    void objeto(quint32 n);
    void escribir(const char* datos, size_t n);
    void escribir(const std::string& s) { escribir(s.data(), s.size()); }
    void escribir(const QByteArray& s) { escribir(s.constData(), size_t(s.size())); }
    // Object `n`: `datos` as a deflated stream; `extra` goes in its dictionary.
    void escribirStream(quint32 n, const char* datos, size_t largo, const std::string& extra = {});
    void escribirStream(quint32 n, const QByteArray& datos, const std::string& extra = {}) {
        escribirStream(n, datos.constData(), size_t(datos.size()), extra);
    }

    // The cross-reference table of objects 0 to `objetos` - 1 and the
    // trailer, then every byte to the device. False when the device refused
    // a write, now or before.
    bool cerrar(quint32 objetos);
    bool fallo() const { return m_fallo; }

private:
    void vaciar();
    // `datos` deflated into m_comprimido.
    void comprimir(const char* datos, size_t n);

    QIODevice* m_dispositivo = nullptr;
    std::string m_buffer; // bytes on their way to the device
    quint64 m_posicion = 0;
    bool m_fallo = false;
    // The offsets of objects 5 and up: a deque grows without copying what it
    // holds, so a long run's peak is the offsets alone.
    std::deque<quint64> m_xref;
    quint64 m_inicioObjetos[5] = {}; // offsets of the objects 1..4 (index 0 unused)
    Deflate m_deflate;
    std::string m_comprimido; // its first m_largoComprimido bytes
    size_t m_largoComprimido = 0;
    std::string m_cabecera; // a stream's dictionary, kept for its room
};
