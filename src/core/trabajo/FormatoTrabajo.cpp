/*
 * Tells the two job formats apart and sends an open to the matching reader. A file's kind comes
 * from its first 4096 bytes through TipoDeContenido, never from its name; the name only picks the
 * extension a save uses. LeerTrabajoCualquiera reads a ".zulx" through LeerArchivoZulx and turns
 * its picture path into a full one; anything else goes to the ".zul" reader. Either way, a read
 * whose name says the other format gains a notice, and AvisarDecimales then adds any series with
 * decimals, each notice joined to the last by '\r'.
 */
#include "FormatoTrabajo.h"

#include "core/trabajo/Numeracion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Enough of a file to tell the two formats apart (see TipoDeContenido).
constexpr qint64 kPrincipio = 4096;

// A folder, a missing path or one that cannot be opened counts as Otro, so EsAlgunTrabajo answers
// false for it rather than nothing.
TipoContenido ContenidoDe(const QString& ruta) {
    QFile f(ruta);
    if (!QFileInfo(ruta).isFile() || !f.open(QIODevice::ReadOnly))
        return TipoContenido::Otro;
    return TipoDeContenido(f.read(kPrincipio));
}
} // namespace

FormatoTrabajo FormatoDeNombre(const QString& ruta) {
    // Only the suffix counts, in any case: "t.ZULX" gives Zulx; "t.zul", "t.txt" and a name with
    // no suffix all give Zul.
    return QFileInfo(ruta).suffix().compare(QStringLiteral("zulx"), Qt::CaseInsensitive) == 0
               ? FormatoTrabajo::Zulx
               : FormatoTrabajo::Zul;
}

QString ConFormato(const QString& ruta, FormatoTrabajo formato) {
    const QFileInfo i(ruta);
    const QString sufijo = i.suffix().toLower();
    // The suffix is dropped only when it is one of the two; its length is taken from the name as
    // written. "c/t.ZUL" with Zulx gives "c/t.zulx", while "c/t.bak" gives "c/t.bak.zulx".
    const QString base = sufijo == u"zul" || sufijo == u"zulx"
                             ? ruta.left(ruta.size() - i.suffix().size() - 1)
                             : ruta;
    return base +
           (formato == FormatoTrabajo::Zulx ? QStringLiteral(".zulx") : QStringLiteral(".zul"));
}

QString FondoParaZulx(const QString& rutaTrabajo, const QString& fondo) {
    if (fondo.isEmpty())
        return {};
    const QDir carpeta = QFileInfo(rutaTrabajo).absoluteDir();
    const QString relativa = carpeta.relativeFilePath(QFileInfo(fondo).absoluteFilePath());
    // With the job at /a/t.zulx, /a/img/f.png is written "img/f.png", but /b/f.png would be
    // "../b/f.png" and is written in full; a relative path that still comes out absolute is kept
    // in full too.
    return relativa.startsWith(QStringLiteral("../")) || relativa == u".." ||
                   QDir::isAbsolutePath(relativa)
               ? QFileInfo(fondo).absoluteFilePath()
               : relativa;
}

namespace {
// A series with decimals opens as stored (nothing of the file is lost) and
// is said now; a run refuses it until it is mended.
void AvisarDecimales(LecturaCualquiera& r) {
    // Only a read that succeeded is checked; a refused one has no boxes worth naming.
    if (r.lectura.resultado != LecturaTrabajo::Resultado::Leido)
        return;
    const QStringList decimales = SeriesConDecimales(r.lectura.cuadros, QLocale());
    if (decimales.isEmpty())
        return;
    const QString texto =
        decimales.join(u'\r') +
        QStringLiteral("\rEl trabajo se abre tal cual, pero no se imprimirá hasta corregirlo.");
    r.aviso = r.aviso.isEmpty() ? texto : r.aviso + u'\r' + texto;
}
} // namespace

std::optional<bool> EsAlgunTrabajo(const QString& ruta) {
    const std::optional<bool> zul = EsArchivoTrabajo(ruta);
    // True, or nothing when the ".zul" check cannot tell, is the answer as it stands; only a
    // definite "not a .zul" goes on to look for a ".zulx".
    if (zul != false)
        return zul;
    return ContenidoDe(ruta) == TipoContenido::Zulx;
}

LecturaCualquiera LeerTrabajoCualquiera(const QString& ruta, const ::Trabajo& previo,
                                        const Cuadro& defectos, PoliticaFallas& politica) {
    LecturaCualquiera r;
    const QString nombre = QFileInfo(ruta).fileName();
    if (ContenidoDe(ruta) == TipoContenido::Zulx) {
        LecturaZulx l = LeerArchivoZulx(ruta);
        r.formato = FormatoTrabajo::Zulx;
        r.lectura = std::move(l.lectura);
        r.restos = std::move(l.restos);
        r.error = l.error;
        r.aviso = l.aviso;
        if (!l.fondo.isEmpty())
            r.fondo = QDir::cleanPath(QFileInfo(ruta).absoluteDir().absoluteFilePath(l.fondo));
        if (r.lectura.resultado == LecturaTrabajo::Resultado::Leido &&
            FormatoDeNombre(ruta) != FormatoTrabajo::Zulx) {
            const QString otro = QStringLiteral("%1 es un trabajo de ZUL Velquira (.zulx) aunque "
                                                "su nombre no termina en .zulx: se abre como tal.")
                                     .arg(nombre);
            r.aviso = r.aviso.isEmpty() ? otro : r.aviso + u'\r' + otro;
        }
        AvisarDecimales(r);
        return r;
    }
    // Content that is not ".zulx" always goes here, even when it is no job at all; this reader
    // reports its trouble through `politica`, so r.error stays empty on this path.
    r.lectura = LeerArchivoTrabajo(ruta, previo, defectos, politica);
    if (r.lectura.resultado == LecturaTrabajo::Resultado::Leido &&
        FormatoDeNombre(ruta) == FormatoTrabajo::Zulx)
        r.aviso = QStringLiteral("%1 es un trabajo .zul aunque su nombre termina en .zulx: se "
                                 "abre como .zul.")
                      .arg(nombre);
    AvisarDecimales(r);
    return r;
}
