// The barcode encoder over libzint: zint's vector output, its rectangles
// scaled to modules. Content a symbology cannot hold is refused with the
// reason in Spanish; the usual cases (letters where only digits go, an odd
// digit count for Interleaved 2 of 5, a wrong EAN-13 check digit) are told
// before zint is asked, in the operator's terms.
#pragma once

#include "core/puertos/CodificadorBarras.h"

class CodificadorZint : public CodificadorBarras {
public:
    SimboloBarras codificar(Simbologia simbologia, const QString& contenido,
                            double altoBarras) const override;
};
