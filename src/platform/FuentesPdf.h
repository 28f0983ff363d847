// The fonts a document of the program's writer draws with: for each font a
// run asks for (its size already brought within what Qt's engine draws),
// the metrics and the face Qt's painter would use on the same device, so
// both put every glyph in the same place.
#pragma once

#include "core/puertos/Impresora.h"
#include "pdf/FuenteCara.h"

#include <memory>
#include <optional>

struct MedidasFuente {
    // Device units at the writer's resolution.
    double ascenso = 0;
    double alto = 0;
    double descenso = 0;
    double grosor = 0;    // of underline and strike-out
    double subrayado = 0; // the underline below the baseline
};

class FuentesPdf {
public:
    virtual ~FuentesPdf() = default;
    virtual MedidasFuente medidas(const FuenteImpresion& f) = 0;
    // The face the engine draws `f` with; null when it has none to give.
    virtual std::shared_ptr<const FuenteCara> cara(const FuenteImpresion& f) = 0;
    // The engine's own width of `texto` in `f`, device units: for a text the
    // writer cannot shape, measured before the document goes to Qt's
    // painter. Nothing where there is no engine to ask.
    virtual std::optional<double> anchoMotor(const FuenteImpresion& f, const QString& texto) = 0;
};
