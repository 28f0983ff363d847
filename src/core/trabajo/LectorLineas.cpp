/*
 * Splits a file into lines, reading 64 KiB at a time and taking "\n", "\r" and "\r\n" as line
 * ends. Each call to siguiente puts the next line, without its end, in `linea` and says what it
 * got: a line, a line past kMaxLinea (its text dropped but the whole line still consumed), the
 * end, a read error or a file past kMaxArchivo. rellenar also passes every chunk it reads to
 * m_utf8, and m_numero counts the lines returned.
 */
#include "LectorLineas.h"

#include "core/trabajo/Cp1252.h"
#include "core/trabajo/Limites.h"

#include <QIODevice>

LectorLineas::Estado LectorLineas::siguiente(QByteArray& linea) {
    linea.resize(0); // its room kept for the next line
    bool larga = false;
    for (;;) {
        if (m_pos >= m_buf.size()) {
            // The size is checked only when the buffer is spent, before more is read, so a file
            // gives Grande once the bytes read so far exceed kMaxArchivo.
            if (m_total > kMaxArchivo)
                return Estado::Grande;
            if (!rellenar())
                return m_error ? Estado::Error
                               : (linea.isEmpty() && !m_pendiente ? Estado::Fin : terminar(larga));
        }
        const char* p = m_buf.constData() + m_pos;
        const qsizetype n = m_buf.size() - m_pos;
        // A '\r' that ended the line before may have its '\n' in the next chunk; skipping it here
        // keeps a "\r\n" split by a refill from giving an extra empty line.
        if (m_saltarLf) {
            m_saltarLf = false;
            if (*p == '\n') {
                ++m_pos;
                continue;
            }
        }
        qsizetype j = 0;
        while (j < n && p[j] != '\n' && p[j] != '\r')
            ++j;
        if (!larga) {
            // Once a line is too long its text is cleared and the rest of it is only skipped up to
            // its end.
            if (linea.size() + j > kMaxLinea) {
                larga = true;
                linea.clear();
            } else {
                linea.append(p, j);
            }
        }
        m_pendiente = true;
        m_pos += j;
        if (j < n) {
            // A '\r' end may be followed by '\n', skipped at the start of the next call.
            m_saltarLf = p[j] == '\r';
            ++m_pos;
            return terminar(larga);
        }
    }
}

LectorLineas::Estado LectorLineas::terminar(bool larga) {
    m_pendiente = false;
    ++m_numero;
    return larga ? Estado::Larga : Estado::Linea;
}

bool LectorLineas::rellenar() {
    m_buf.resize(64 * 1024);
    const qint64 n = m_f.read(m_buf.data(), m_buf.size());
    // A failed read empties the buffer and sets m_error, so the call returns Error.
    if (n < 0) {
        m_error = true;
        m_buf.clear();
        m_pos = 0;
        return false;
    }
    m_buf.resize(n);
    m_pos = 0;
    m_total += n;
    m_utf8.agregar(m_buf);
    // Zero bytes read means the end of the file.
    return n > 0;
}
