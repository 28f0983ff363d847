// The program's writer's fonts from what Qt's engine answered before
// (AlmacenFuentesPdf), the faces read from their files with HarfBuzz: an
// export drawn without Qt Gui. A font the store does not hold, or a face
// whose file changed, hands the command over (Traspaso) while the export is
// being prepared; once it is under way (cerrar), it fails the export.
#pragma once

#include "AlmacenFuentesPdf.h"
#include "FuentesPdf.h"

#include <QHash>
#include <memory>

struct hb_face_t;

// The table `etiqueta` of a HarfBuzz face, as its file holds it; empty when
// the face has none.
QByteArray TablaDeCara(hb_face_t* cara, const char* etiqueta);

// The command goes to the program that matches fonts with Qt: nothing of it
// was done yet.
struct Traspaso {
    QString motivo;
};

class FuentesPdfGuardadas : public FuentesPdf {
public:
    FuentesPdfGuardadas(QHash<QString, FuenteGuardada> fuentes, int resolucion);
    ~FuentesPdfGuardadas() override;

    MedidasFuente medidas(const FuenteImpresion& f) override;
    std::shared_ptr<const FuenteCara> cara(const FuenteImpresion& f) override;
    std::optional<double> anchoMotor(const FuenteImpresion&, const QString&) override {
        return std::nullopt;
    }
    // The export is under way: a font missing now fails it.
    void cerrar() { m_cerrado = true; }

private:
    [[noreturn]] void faltar(const QString& motivo) const;

    QHash<QString, FuenteGuardada> m_fuentes;
    int m_resolucion;
    bool m_cerrado = false;
    // Each font's face read once (the writer keeps one embedded font a face).
    QHash<QString, std::shared_ptr<const FuenteCara>> m_caras;
};
