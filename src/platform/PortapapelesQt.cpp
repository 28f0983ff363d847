/*
 * Puts text on the system clipboard, optionally with a second byte payload under a private MIME
 * type, and reads either one back. fijarTexto places both in one QMimeData, so other programs
 * paste the plain text while this program can recover its own bytes. texto and propios each return
 * nullopt when the clipboard holds nothing of their kind.
 */
#include "PortapapelesQt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void PortapapelesQt::limpiar() {
    QGuiApplication::clipboard()->clear();
}

namespace {
const QString kTipoPropios = QStringLiteral("application/x-zul-velquira-cuadros");
}

void PortapapelesQt::fijarTexto(const QString& texto, const QByteArray& propios) {
    auto* datos = new QMimeData; // the clipboard takes it
    datos->setText(texto);
    // An empty payload adds no private format, so propios then reports nothing rather than an
    // empty array.
    if (!propios.isEmpty())
        datos->setData(kTipoPropios, propios);
    QGuiApplication::clipboard()->setMimeData(datos);
}

std::optional<QString> PortapapelesQt::texto() const {
    const QMimeData* datos = QGuiApplication::clipboard()->mimeData();
    if (!datos || !datos->hasText())
        return std::nullopt;
    return datos->text();
}

std::optional<QByteArray> PortapapelesQt::propios() const {
    const QMimeData* datos = QGuiApplication::clipboard()->mimeData();
    if (!datos || !datos->hasFormat(kTipoPropios))
        return std::nullopt;
    return datos->data(kTipoPropios);
}
