// The printer's paper against the job's sheet, and where the printable area
// lies on the sheet for the editor's margin lines.
#pragma once

#include "core/puertos/Impresora.h"
#include "core/trabajo/Trabajo.h"

#include <QString>
#include <optional>

// How the printer's paper stands against the sheet; each has its own message.
enum class VeredictoPapel {
    Coincide,            // also when the printer's orientation is unknown
    DistintoTamano,      // as oriented, the size differs
    DistintaOrientacion, // the paper is the sheet turned
    DistintosAmbos,      // orientation differs and the turned size too
};

// `orientacion`: the printer's, nothing when it does not say.
VeredictoPapel VerificarPapel(const ::Trabajo& hoja, std::optional<Orientacion> orientacion,
                              double anchoPagina, double altoPagina);
VeredictoPapel VerificarPapel(const ::Trabajo& hoja, const Impresora& imp);

// How the printer's paper differs from the sheet, in the words said before
// a run; and in those said where the margins are shown. Empty when it does not.
QString TextoPapel(VeredictoPapel papel);
QString TextoPapelMargenes(VeredictoPapel papel);

// The printable area's four edges on the sheet, twips at zoom 1.
struct Margenes {
    double izquierdo = 0;
    double derecho = 0;
    double superior = 0;
    double inferior = 0;
};
Margenes PosicionesMargenes(const Impresora& imp);
