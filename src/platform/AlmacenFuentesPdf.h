// What Qt's font engine answered for the fonts of the program's writer,
// kept on disk, so that a PDF export starts without Qt Gui and fontconfig
// (velquira-cli-pdf) and still draws exactly what Qt's engine would: for a
// font asked at a resolution, the face's file and the engine's metrics.
//
// The answers hold for the fonts and configuration they were given on: the
// store keeps the environment that steers font matching (fontconfig's and
// Qt's variables, the language, the platform) and the state of every file
// that does (fontconfig's configuration, the font folders, Qt's and
// fontconfig's libraries, each face's file). A store whose environment or
// files changed is not read at all; a face whose "head" table changed is
// not used. Written by the programs that match fonts with Qt
// (FuentesPdfQt), in the cache folder: VELQUIRA_CACHE, else
// ~/.cache/velquira.
#pragma once

#include "FuentesPdf.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct FuenteGuardada {
    bool conMedidas = false;
    MedidasFuente medidas;
    bool conCara = false;
    QString archivo; // the face's file
    int indice = 0;  // the face in a collection
    QString familia;
    QString estilo;
    double pixeles = 0;
    bool negrita = false;
    bool cursiva = false;
    QByteArray cabecera; // SHA-256 of the face's "head" table, hex
};

namespace AlmacenFuentesPdf {
// The store's key for `f` asked at `resolucion`.
QString Clave(const FuenteImpresion& f, int resolucion);
// The file of the store for Qt's platform `plataforma` ("offscreen").
QString Ruta(const QString& plataforma);
// The fonts kept for this environment, as they stand; none when the store
// is missing, damaged, of another version or environment, or any file it
// depends on changed.
QHash<QString, FuenteGuardada> Leer(const QString& plataforma);
// Adds `nuevas` to the store, whose answers depend on `archivos`; a store of
// another environment, or one whose files changed, is replaced. False when
// it could not be written (nothing else then: the store is a cache).
bool Guardar(const QString& plataforma, const QHash<QString, FuenteGuardada>& nuevas,
             const QStringList& archivos);
// SHA-256 of a face's "head" table, hex, as the store keeps it.
QByteArray HuellaCabecera(const QByteArray& head);
} // namespace AlmacenFuentesPdf
