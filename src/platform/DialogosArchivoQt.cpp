/*
 * Runs modal Qt file dialogs for opening and saving job files (.zul, .zulx), exporting a PDF and
 * picking a background image. Each returns the chosen path, or nothing when the dialog is
 * cancelled or nothing is selected. Every dialog is parented to m_padre. All but the PDF export
 * start in the folder that Carpeta derives from a path. When saving, the default suffix follows
 * the filter in use.
 */
#include "DialogosArchivoQt.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
// Both job files; saving, one filter for each, the name's own chosen first.
const QString kFiltroAbrir = QStringLiteral("Trabajos de Velquira (*.zul *.zulx);;Trabajos .zul "
                                            "(*.zul);;Trabajos de ZUL Velquira (*.zulx)");
const QString kFiltroZul = QStringLiteral("Trabajos .zul (*.zul)");
const QString kFiltroZulx = QStringLiteral("Trabajos de ZUL Velquira (*.zulx)");

// InitDir holds the last file chosen; the dialog starts in its folder.
QString Carpeta(const QString& inicial) {
    // An empty path gives an empty folder, which leaves the starting directory to the dialog's own
    // default.
    if (inicial.isEmpty())
        return {};
    const QFileInfo i(inicial);
    // For example, "/trabajos/a.zul" gives "/trabajos". An existing folder is used whole, and a
    // path naming no folder falls back to its parent.
    return i.isDir() ? i.absoluteFilePath() : i.absolutePath();
}
} // namespace

std::optional<QString> DialogosArchivoQt::abrir(const QString& titulo, const QString& inicial) {
    QFileDialog d(m_padre, titulo, Carpeta(inicial), kFiltroAbrir);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setDefaultSuffix(QStringLiteral("zul"));
    // In ExistingFile mode only one file can be chosen, so the first entry of the selection is the
    // whole answer.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    return d.selectedFiles().first();
}

std::optional<QString> DialogosArchivoQt::guardar(const QString& titulo, const QString& nombre,
                                                  const QString& inicial) {
    QFileDialog d(m_padre, titulo, Carpeta(inicial),
                  kFiltroZul + QStringLiteral(";;") + kFiltroZulx);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // The extension a name typed without one takes follows the type chosen.
    const bool zulx =
        QFileInfo(nombre).suffix().compare(QStringLiteral("zulx"), Qt::CaseInsensitive) == 0;
    d.selectNameFilter(zulx ? kFiltroZulx : kFiltroZul);
    d.setDefaultSuffix(zulx ? QStringLiteral("zulx") : QStringLiteral("zul"));
    // Without this, switching the filter would still add the suffix of the filter chosen at the
    // start to a name typed without one.
    QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d](const QString& filtro) {
        d.setDefaultSuffix(filtro == kFiltroZulx ? QStringLiteral("zulx") : QStringLiteral("zul"));
    });
    d.selectFile(nombre);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    return d.selectedFiles().first();
}

std::optional<QString> DialogosArchivoQt::exportarPdf(const QString& nombre) {
    // Unlike the other dialogs, the folder comes from `nombre` through absolutePath, so a bare
    // name resolves against the current directory.
    QFileDialog d(m_padre, QStringLiteral("Exportar a PDF"), QFileInfo(nombre).absolutePath(),
                  QStringLiteral("Documentos PDF (*.pdf)"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setDefaultSuffix(QStringLiteral("pdf"));
    d.selectFile(nombre);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    return d.selectedFiles().first();
}

std::optional<QString> DialogosArchivoQt::imagenFondo(const QString& inicial) {
    QFileDialog d(
        m_padre, QStringLiteral("Imagen de fondo"), Carpeta(inicial),
        QStringLiteral("Imágenes y PDF (*.png *.jpg *.jpeg *.pdf);;Todos los archivos (*)"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    return d.selectedFiles().first();
}
