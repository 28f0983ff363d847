// The barcode of Argentina's printed forms (RG 1702, 42 digits since RG
// 4892/20): CUIT (11) + comprobante code (3) + point of sale (5) + CAI (14)
// + CAI expiry AAAAMMDD (8) + a check digit over the 41 before it, printed
// as Interleaved 2 of 5. The whole run carries the same symbol.
#pragma once

#include "core/fiscal/DatosAutorizacion.h"

#include <QString>
#include <QStringView>

inline constexpr int kCifrasBarrasArgentina = 42;

// RG 1702's "módulo 10" over the digits of `texto`: the odd positions from
// the left times 3, plus the even ones, up to the next ten.
int DigitoRg1702(QStringView texto);

// The 42 digits of an authorisation's symbol, or the reason (Spanish, naming
// the field) why its fields do not make one.
struct BarrasArgentina {
    QString cifras;
    QString error;
};
BarrasArgentina ContenidoBarrasArgentina(const DatosAutorizacion& a);

// Whether 42 digits read back from a sheet end in their own check digit.
bool BarrasArgentinaValidas(QStringView cifras);
