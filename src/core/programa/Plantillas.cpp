/*
 * Finds the shipped templates, titles them and starts a new job from the chosen one.
 * ListarPlantillas reads each ".zulx" file's JSON for a title and sorts by it; NuevoDesdePlantilla
 * offers that list through the caller's chooser and passes the chosen path to the lifecycle.
 */
#include "Plantillas.h"

#include "core/programa/CicloTrabajo.h"
#include "core/puertos/Mensajes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
// A template is a small file; a bigger one is not read for its title.
constexpr qint64 kMaxTitulo = 4 * 1024 * 1024;

QString Titulo(const QFileInfo& archivo) {
    QFile f(archivo.filePath());
    // Oversized or unopenable files, unparsable JSON and blank titles all fall back to the name
    // without its last suffix: "factura.a5.zulx" gives "factura.a5".
    if (archivo.size() <= kMaxTitulo && f.open(QIODevice::ReadOnly)) {
        const QJsonObject extra =
            QJsonDocument::fromJson(f.readAll()).object().value(u"extra").toObject();
        const QString titulo = extra.value(u"plantilla").toString().simplified();
        if (!titulo.isEmpty())
            return titulo.left(200);
    }
    return archivo.completeBaseName();
}
} // namespace

QString CarpetaPlantillas(const QString& carpetaPrograma) {
    // cleanPath folds the "..": "/opt/v/bin" gives "/opt/v/share/velquira/plantillas".
    return QDir::cleanPath(carpetaPrograma + QStringLiteral("/../share/velquira/plantillas"));
}

QList<Plantilla> ListarPlantillas(const QString& carpeta) {
    QList<Plantilla> l;
    const QFileInfoList archivos =
        QDir(carpeta).entryInfoList({QStringLiteral("*.zulx")}, QDir::Files | QDir::Readable);
    for (const QFileInfo& a : archivos)
        l.append({Titulo(a), a.absoluteFilePath()});
    std::sort(l.begin(), l.end(), [](const Plantilla& a, const Plantilla& b) {
        // std::sort is not stable, so templates of equal title keep no set order.
        return QString::localeAwareCompare(a.titulo, b.titulo) < 0;
    });
    return l;
}

void NuevoDesdePlantilla(const QString& carpeta, const ElegirPlantilla& elegir, Mensajes& mensajes,
                         CicloTrabajo& ciclo) {
    const QList<Plantilla> plantillas = ListarPlantillas(carpeta);
    if (plantillas.isEmpty()) {
        mensajes.mostrar(QStringLiteral("No hay plantillas instaladas en %1.")
                             .arg(QDir::toNativeSeparators(carpeta)),
                         QStringLiteral("Nuevo desde plantilla"), Icono::Informacion,
                         Botones::Aceptar);
        return;
    }
    const auto i = elegir ? elegir(plantillas) : std::nullopt;
    // A missing chooser, a cancel or an index outside the list does nothing.
    if (!i || *i < 0 || *i >= plantillas.size())
        return;
    ciclo.NuevoDesdePlantilla(plantillas[*i].ruta);
}
