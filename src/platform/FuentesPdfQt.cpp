#include "FuentesPdfQt.h"

#include "ArchivoPdfPropio.h"
#include "Fuentes.h"
#include "FuentesPdfGuardadas.h"
#include "ImpresoraPdfPropia.h"
#include "core/impresora/GeometriaImpresora.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QRawFont>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <cstdlib>

namespace {
// A face Qt's engine holds: QRawFont keeps the engine, and its tables, alive.
class CaraQt : public FuenteCara {
public:
    explicit CaraQt(QRawFont raw) : m_raw(std::move(raw)) {}
    QByteArray tabla(const char* etiqueta) const override { return m_raw.fontTable(etiqueta); }
    QString familia() const override { return m_raw.familyName(); }
    QString estilo() const override { return m_raw.styleName(); }
    double pixeles() const override { return m_raw.isValid() ? m_raw.pixelSize() : 0; }
    bool negrita() const override { return m_raw.weight() >= QFont::Bold; }
    bool cursiva() const override { return m_raw.style() != QFont::StyleNormal; }

private:
    QRawFont m_raw;
};
QStringList Lista(FcStrList* lista) {
    QStringList l;
    if (!lista)
        return l;
    while (const FcChar8* s = FcStrListNext(lista))
        l.append(QFile::decodeName(reinterpret_cast<const char*>(s)));
    FcStrListDone(lista);
    return l;
}

// The file of the library `direccion` lies in.
QString Biblioteca(const void* direccion) {
    Dl_info info{};
    if (!direccion || !dladdr(direccion, &info) || !info.dli_fname)
        return {};
    char* real = realpath(info.dli_fname, nullptr);
    const QString ruta = QFile::decodeName(real ? real : info.dli_fname);
    std::free(real);
    return ruta;
}

// What the engine's answers depend on besides the environment: fontconfig's
// configuration and font folders, and the libraries that match, load and
// measure fonts.
QStringList ArchivosQueInfluyen() {
    QStringList a = Lista(FcConfigGetConfigFiles(nullptr));
    // The folders of those files: a configuration file added to conf.d.
    for (qsizetype i = 0, n = a.size(); i < n; ++i)
        a.append(QFileInfo(a[i]).absolutePath());
    a.removeDuplicates();
    a += Lista(FcConfigGetConfigDirs(nullptr));
    a += Lista(FcConfigGetFontDirs(nullptr));
    // The fonts the program registers, and where a user's own configuration
    // and fonts would be: a file or folder that appears there tells too.
    a.append(CarpetaFuentesPrograma());
    const QString casa = QDir::homePath();
    const QString config =
        qEnvironmentVariable("XDG_CONFIG_HOME", casa + QStringLiteral("/.config"));
    const QString datos =
        qEnvironmentVariable("XDG_DATA_HOME", casa + QStringLiteral("/.local/share"));
    for (const QString& ruta :
         {config + QStringLiteral("/fontconfig"), config + QStringLiteral("/fontconfig/fonts.conf"),
          config + QStringLiteral("/fontconfig/conf.d"), casa + QStringLiteral("/.fonts.conf"),
          casa + QStringLiteral("/.fonts.conf.d"), casa + QStringLiteral("/.fonts"),
          datos + QStringLiteral("/fonts")})
        a.append(ruta);
    for (const char* simbolo : {"FcInit", "FT_Init_FreeType", "hb_version"})
        a.append(Biblioteca(dlsym(RTLD_DEFAULT, simbolo)));
    a.append(Biblioteca(reinterpret_cast<const void*>(&QFont::substitute)));
    a.removeAll(QString());
    return a;
}

// The file (and face in it) fontconfig lists for the family whose tables
// are the engine's face's, byte for byte. Nothing for a face of no file
// that fontconfig lists, or a variable one (its instance is not in the file).
std::optional<std::pair<QString, int>> ArchivoDeCara(const QRawFont& raw) {
    static const char* const kTablas[] = {"head", "hhea", "maxp", "OS/2", "name", "cmap"};
    if (!raw.isValid() || !raw.fontTable("fvar").isEmpty())
        return std::nullopt;
    QByteArray tablas[std::size(kTablas)];
    for (size_t i = 0; i < std::size(kTablas); ++i)
        tablas[i] = raw.fontTable(kTablas[i]);
    if (tablas[0].isEmpty()) // no sfnt face: nothing to tell one file from another
        return std::nullopt;
    FcPattern* patron = FcPatternCreate();
    FcPatternAddString(patron, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(raw.familyName().toUtf8().constData()));
    FcObjectSet* objetos = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* lista = FcFontList(nullptr, patron, objetos);
    FcObjectSetDestroy(objetos);
    FcPatternDestroy(patron);
    std::optional<std::pair<QString, int>> hallado;
    for (int i = 0; lista && i < lista->nfont && !hallado; ++i) {
        FcChar8* archivo = nullptr;
        int indice = 0;
        if (FcPatternGetString(lista->fonts[i], FC_FILE, 0, &archivo) != FcResultMatch ||
            FcPatternGetInteger(lista->fonts[i], FC_INDEX, 0, &indice) != FcResultMatch ||
            indice < 0 || indice > 0xFFFF)
            continue;
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(reinterpret_cast<const char*>(archivo));
        if (!blob)
            continue;
        hb_face_t* cara = hb_face_create(blob, unsigned(indice));
        hb_blob_destroy(blob);
        bool igual = true;
        for (size_t t = 0; t < std::size(kTablas) && igual; ++t)
            igual = TablaDeCara(cara, kTablas[t]) == tablas[t];
        hb_face_destroy(cara);
        if (igual)
            hallado = std::pair{QFile::decodeName(reinterpret_cast<const char*>(archivo)), indice};
    }
    if (lista)
        FcFontSetDestroy(lista);
    return hallado;
}
} // namespace

FuentesPdfQt::FuentesPdfQt(int resolucion)
    : m_resolucion(resolucion), m_guardar(resolucion == ArchivoPdfPropio::kResolucion),
      m_plantilla(std::make_unique<QPdfWriter>(QString())) {
    // Fonts are measured at the destination's resolution, as Qt's painter
    // measures them on its device.
    m_plantilla->setResolution(resolucion);
}

FuentesPdfQt::~FuentesPdfQt() {
    if (!m_nuevas.isEmpty())
        AlmacenFuentesPdf::Guardar(QGuiApplication::platformName(), m_nuevas,
                                   ArchivosQueInfluyen());
}

QFont FuentesPdfQt::Fuente(const FuenteImpresion& f) {
    QFont q = QFontDe(f);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

MedidasFuente FuentesPdfQt::medidas(const FuenteImpresion& f) {
    const QFontMetricsF m(Fuente(f), m_plantilla.get());
    MedidasFuente r;
    r.ascenso = m.ascent();
    r.alto = m.height();
    r.descenso = m.descent();
    r.grosor = m.lineWidth();
    r.subrayado = m.underlinePos();
    if (m_guardar) {
        FuenteGuardada& g = m_nuevas[AlmacenFuentesPdf::Clave(f, m_resolucion)];
        g.conMedidas = true;
        g.medidas = r;
    }
    return r;
}

std::shared_ptr<const FuenteCara> CaraDeQt(const QRawFont& raw) {
    return std::make_shared<CaraQt>(raw);
}

std::shared_ptr<const FuenteCara> FuentesPdfQt::cara(const FuenteImpresion& f) {
    const QRawFont raw = QRawFont::fromFont(QFont(Fuente(f), m_plantilla.get()));
    if (const auto archivo = m_guardar ? ArchivoDeCara(raw) : std::nullopt) {
        FuenteGuardada& g = m_nuevas[AlmacenFuentesPdf::Clave(f, m_resolucion)];
        g.conCara = true;
        g.archivo = archivo->first;
        g.indice = archivo->second;
        g.familia = raw.familyName();
        g.estilo = raw.styleName();
        g.pixeles = raw.pixelSize();
        g.negrita = raw.weight() >= QFont::Bold;
        g.cursiva = raw.style() != QFont::StyleNormal;
        g.cabecera = AlmacenFuentesPdf::HuellaCabecera(raw.fontTable("head"));
    }
    return CaraDeQt(raw);
}

std::optional<double> FuentesPdfQt::anchoMotor(const FuenteImpresion& f, const QString& texto) {
    return QFontMetricsF(Fuente(f), m_plantilla.get()).horizontalAdvance(texto);
}

ImpresoraPdfPropia::ImpresoraPdfPropia(std::unique_ptr<DestinoPdfPropio> destino)
    : ImpresoraPdfPropia(std::move(destino), nullptr) {
    m_motor = std::make_unique<FuentesPdfQt>(m_resolucion);
}
