/*
 * Lets the operator open a job from a path instead of the open dialog, and handles files dropped
 * on the window. AbrirReciente first checks that the file still exists. If it is gone, the entry
 * leaves p.recientes and nothing is closed. Otherwise it hands the path to AbrirTrabajoDirecto,
 * which screens it with EsAlgunTrabajo before CicloTrabajo::AbrirRuta touches the open job. For
 * drops, TrabajoSoltado picks the path and AvisarNoSoltado explains an empty pick.
 */
#include "AbrirDirecto.h"

#include "core/programa/CicloTrabajo.h"
#include "core/programa/Principal.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/ArchivoTrabajo.h"
#include "core/trabajo/FormatoTrabajo.h"

#include <QDir>
#include <QFileInfo>

bool AbrirTrabajoDirecto(Principal& p, CicloTrabajo& ciclo, const QString& ruta) {
    // A file that cannot be read goes on: opening says why, as for Abrir.
    if (EsAlgunTrabajo(ruta) == false) {
        CicloTrabajo::AvisarNoEsTrabajo(p.mensajes());
        return false;
    }
    return ciclo.AbrirRuta(ruta);
}

bool AbrirReciente(Principal& p, CicloTrabajo& ciclo, const QString& ruta) {
    // A vanished file is dealt with before anything closes, so the operator is not asked to save a
    // job that would stay open anyway.
    if (!QFileInfo::exists(ruta)) {
        p.mensajes().mostrar(QStringLiteral("El trabajo %1 ya no existe; se quita de la lista de "
                                            "trabajos recientes.")
                                 .arg(QDir::toNativeSeparators(ruta)),
                             QStringLiteral("Trabajos recientes"), Icono::Exclamacion,
                             Botones::Aceptar);
        p.recientes.Quitar(ruta);
        return false;
    }
    return AbrirTrabajoDirecto(p, ciclo, ruta);
}

// The suffix is lowered before comparing, so "a.ZULX" matches. The first match in drop order wins,
// and any later job files in the same drop are ignored.
QString TrabajoSoltado(const QStringList& rutas) {
    for (const QString& ruta : rutas)
        if (const QString sufijo = QFileInfo(ruta).suffix().toLower();
            sufijo == u"zul" || sufijo == u"zulx")
            return ruta;
    return {};
}

// An empty list shows nothing. With several files the count and only the first name appear: three
// files starting with x.txt give "Ninguno de los 3 archivos soltados (x.txt, ...)".
void AvisarNoSoltado(Principal& p, const QStringList& rutas) {
    if (rutas.isEmpty())
        return;
    const QString nombre = QFileInfo(rutas.first()).fileName();
    const QString texto =
        rutas.size() == 1
            ? QStringLiteral(
                  "%1 no es un trabajo de Velquira: sólo se abren archivos .zul y .zulx.")
                  .arg(nombre)
            : QStringLiteral("Ninguno de los %1 archivos soltados (%2, ...) es un trabajo de "
                             "Velquira: sólo se abren archivos .zul y .zulx.")
                  .arg(rutas.size())
                  .arg(nombre);
    p.mensajes().mostrar(texto, QStringLiteral("Abrir"), Icono::Informacion, Botones::Aceptar);
}
