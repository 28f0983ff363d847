/*
 * Serves font metrics and faces from a stored table keyed by `AlmacenFuentesPdf::Clave` of the
 * font and this resolution. Each face file is read with HarfBuzz at most once per key and cached
 * in `m_caras`. Any missing or changed data goes through `faltar`, which throws `Traspaso` before
 * `cerrar` and `Falla` after it.
 */
#include "FuentesPdfGuardadas.h"

#include "core/fallas/Falla.h"

#include <QFile>

#include <hb.h>
#include <sys/stat.h>

// The table bytes are copied into the `QByteArray` before the blob is released, so the result
// outlives the blob. A missing table comes back as an empty blob, giving an empty array.
QByteArray TablaDeCara(hb_face_t* cara, const char* etiqueta) {
    hb_blob_t* b = hb_face_reference_table(cara, hb_tag_from_string(etiqueta, 4));
    unsigned largo = 0;
    const char* datos = hb_blob_get_data(b, &largo);
    QByteArray t(datos, qsizetype(largo));
    hb_blob_destroy(b);
    return t;
}

namespace {
// A face read from its file with HarfBuzz, with what Qt's engine said of it.
class CaraArchivo : public FuenteCara {
public:
    // Takes over the caller's reference to `cara` and releases it in the destructor; copying is
    // deleted so the face is never released twice.
    CaraArchivo(hb_face_t* cara, const FuenteGuardada& g) : m_cara(cara), m_guardada(g) {}
    ~CaraArchivo() override { hb_face_destroy(m_cara); }
    CaraArchivo(const CaraArchivo&) = delete;
    CaraArchivo& operator=(const CaraArchivo&) = delete;

    QByteArray tabla(const char* etiqueta) const override { return TablaDeCara(m_cara, etiqueta); }
    QString familia() const override { return m_guardada.familia; }
    QString estilo() const override { return m_guardada.estilo; }
    double pixeles() const override { return m_guardada.pixeles; }
    bool negrita() const override { return m_guardada.negrita; }
    bool cursiva() const override { return m_guardada.cursiva; }

private:
    hb_face_t* m_cara;
    FuenteGuardada m_guardada;
};
} // namespace

FuentesPdfGuardadas::FuentesPdfGuardadas(QHash<QString, FuenteGuardada> fuentes, int resolucion)
    : m_fuentes(std::move(fuentes)), m_resolucion(resolucion) {}

FuentesPdfGuardadas::~FuentesPdfGuardadas() = default;

// Never returns: it always throws, and `m_cerrado` only picks which exception.
void FuentesPdfGuardadas::faltar(const QString& motivo) const {
    if (!m_cerrado)
        throw Traspaso{motivo};
    throw Falla{CodigoFalla::SalidaFallida,
                QStringLiteral("No se pudo escribir el PDF: %1.").arg(motivo)};
}

MedidasFuente FuentesPdfGuardadas::medidas(const FuenteImpresion& f) {
    const auto it = m_fuentes.constFind(AlmacenFuentesPdf::Clave(f, m_resolucion));
    if (it == m_fuentes.constEnd() || !it->conMedidas)
        faltar(QStringLiteral("no se conocen las medidas de la fuente «%1»").arg(f.nombre));
    return it->medidas;
}

std::shared_ptr<const FuenteCara> FuentesPdfGuardadas::cara(const FuenteImpresion& f) {
    const QString clave = AlmacenFuentesPdf::Clave(f, m_resolucion);
    // A cached face is returned before the store is consulted, so each file is checked only once
    // per key.
    if (const auto hecha = m_caras.constFind(clave); hecha != m_caras.constEnd())
        return *hecha;
    const auto it = m_fuentes.constFind(clave);
    if (it == m_fuentes.constEnd() || !it->conCara)
        faltar(QStringLiteral("no se conoce la cara de la fuente «%1»").arg(f.nombre));
    // A face's file is a plain file (a damaged store might name a device).
    const QByteArray ruta = QFile::encodeName(it->archivo);
    struct stat e {};
    // A path that is missing or is not a regular file gives a null blob, as does a file HarfBuzz
    // cannot map; both end in `faltar`.
    hb_blob_t* blob = ::stat(ruta.constData(), &e) == 0 && S_ISREG(e.st_mode)
                          ? hb_blob_create_from_file_or_fail(ruta.constData())
                          : nullptr;
    if (!blob)
        faltar(QStringLiteral("no se puede leer %1").arg(it->archivo));
    hb_face_t* hb = hb_face_create(blob, unsigned(it->indice));
    hb_blob_destroy(blob); // the face holds it
    auto cara = std::make_shared<CaraArchivo>(hb, *it);
    // The very face Qt's engine read: the file was not replaced since.
    if (AlmacenFuentesPdf::HuellaCabecera(cara->tabla("head")) != it->cabecera)
        faltar(QStringLiteral("%1 cambió").arg(it->archivo));
    m_caras.insert(clave, cara);
    return cara;
}
