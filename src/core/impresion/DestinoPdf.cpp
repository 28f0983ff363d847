/*
 * Checks a PDF destination before anything is written and builds the messages shown to the
 * operator. ErrorDestinoPdf tries its checks in a fixed order and returns the first reason it
 * finds. MismoArchivo keeps the PDF from landing on the job's own file.
 */
#include "DestinoPdf.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> ErrorDestinoPdf(const QString& ruta, const QString& trabajo) {
    if (ruta.trimmed().isEmpty())
        return QStringLiteral("Nombre de archivo no válido.");
    const QFileInfo info(ruta);
    const QFileInfo carpeta(info.absolutePath());
    if (!carpeta.isDir())
        return QStringLiteral("La ruta no existe: %1")
            .arg(QDir::toNativeSeparators(carpeta.filePath()));
    if (info.isDir())
        return QStringLiteral("%1 es una carpeta.").arg(QDir::toNativeSeparators(ruta));
    // The comparison is by canonical path, so a link or a relative path to the job still matches;
    // an empty `trabajo` never matches.
    if (MismoArchivo(ruta, trabajo))
        return TextoSobreElTrabajo(trabajo);
    if (info.exists() && !info.isWritable())
        return QStringLiteral("El archivo %1 está protegido contra escritura.")
            .arg(QDir::toNativeSeparators(ruta));
    // A new file needs a writable folder, while an existing file only needs to be writable itself.
    if (!info.exists() && !carpeta.isWritable())
        return QStringLiteral("La carpeta %1 está protegida contra escritura.")
            .arg(QDir::toNativeSeparators(carpeta.filePath()));
    return std::nullopt;
}

bool MismoArchivo(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString canonico = QFileInfo(a).canonicalFilePath(); // empty when it does not exist
    return !canonico.isEmpty() && canonico == QFileInfo(b).canonicalFilePath();
}

QString TextoSobreElTrabajo(const QString& trabajo) {
    return QStringLiteral("El PDF no puede escribirse sobre el propio trabajo (%1).")
        .arg(QDir::toNativeSeparators(trabajo));
}

QString TextoEscrituraFallida(const QString& destino) {
    return QStringLiteral("No se pudo escribir %1: el disco está lleno o no acepta más datos.")
        .arg(destino);
}
