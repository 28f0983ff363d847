#include "Fuentes.h"

#include "GlifosQt.h"

#include <QDir>
#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

QString CarpetaFuentesPrograma() {
    return QStringLiteral("/usr/share/wine/fonts");
}

void RegistrarFuentes() {
    const QDir wine(CarpetaFuentesPrograma());
    for (const QString& nombre :
         wine.entryList({QStringLiteral("tahoma*.ttf"), QStringLiteral("Tahoma*.ttf")}))
        QFontDatabase::addApplicationFont(wine.filePath(nombre));
    // A run is warned about characters its fonts lack, by this database.
    static const GlifosQt glifos;
    InstalarGlifos(&glifos);
}

bool PrepararFontconfig() {
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    // The file fontconfig itself reads (FONTCONFIG_FILE, or fonts.conf),
    // with everything it includes; it says what is wrong with it.
    bool hecho = FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (hecho) {
        // Without a cache folder fontconfig adds one of its own and warns.
        FcStrList* cache = FcConfigGetCacheDirs(config);
        hecho = cache && FcStrListNext(cache);
        if (cache)
            FcStrListDone(cache);
    }
    // The current configuration holds a reference of its own.
    hecho = hecho && FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    return hecho;
}
