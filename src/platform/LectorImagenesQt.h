// Picture files through Qt's image readers (PNG, JPEG) and Qt PDF (the first
// page, rendered to the size asked). Decoding is bounded: a JPEG is decoded
// straight at the reduced size, and a picture whose full decode would pass
// Qt's allocation limit is refused rather than allowed to take the memory.
#pragma once

#include "core/puertos/LectorImagenes.h"

class LectorImagenesQt : public LectorImagenes {
public:
    // The most pages a file is read as: a scanned batch, not a book.
    static constexpr int kMaxPaginas = 10000;
    // The most a picture may take decoded, MB, in a process that reads
    // scans (a 600 dpi colour page is about 140 MB): set by that process
    // for Qt's readers (QImageReader::setAllocationLimit).
    static constexpr int kLimiteDecodificacion = 512;
    QImage leer(const QString& ruta, int maxLado, QString* error,
                bool* excedido = nullptr) const override;
    // A JPEG, PNG or TIFF decoded straight to gray (DecodificadorGris).
    QImage leerGris(const QString& ruta, int maxLado, QString* error,
                    bool* excedido = nullptr) const override;
    QImage leerPagina(const QString& ruta, int pagina, int maxLado, QString* error, int* paginas,
                      bool* excedido = nullptr) const override;
    // The first page of a JPEG, PNG or TIFF decoded straight to gray; any
    // other page, or a PDF's, read in colour and turned gray.
    QImage leerPaginaGris(const QString& ruta, int pagina, int maxLado, QString* error,
                          int* paginas, bool* excedido = nullptr) const override;
};

// The same reader in a child process (`programa --leer-imagen`), so that a
// hostile file (a PDF whose page tree holds itself, a drawing of millions of
// lines, a picture bomb) costs at most `segundos` and kMemoria bytes and
// never hangs the editor: past them the child is stopped and the picture
// refused. The editor's events other than the operator's run meanwhile.
class LectorImagenesAparte : public LectorImagenes {
public:
    static constexpr qint64 kMemoria = qint64(1536) * 1024 * 1024;
    explicit LectorImagenesAparte(QString programa, int segundos = 20);
    QImage leer(const QString& ruta, int maxLado, QString* error,
                bool* excedido = nullptr) const override;
    QImage leerGris(const QString& ruta, int maxLado, QString* error,
                    bool* excedido = nullptr) const override;
    QImage leerPagina(const QString& ruta, int pagina, int maxLado, QString* error, int* paginas,
                      bool* excedido = nullptr) const override;
    QImage leerPaginaGris(const QString& ruta, int pagina, int maxLado, QString* error,
                          int* paginas, bool* excedido = nullptr) const override;

    // The child's side: reads `ruta` (its page given after `salida`, or the
    // first; in gray after that with "--gris") and writes it as a PNG to
    // `salida`, and the file's page count on standard output; the exit code
    // of the child (0 read, 1 refused with the reason on standard error).
    static int Hijo(const QStringList& argumentos);

private:
    QImage leerAparte(const QString& ruta, int pagina, int maxLado, QString* error, int* paginas,
                      bool* excedido, bool gris) const;

    QString m_programa;
    int m_segundos;
};
