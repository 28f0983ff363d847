// A face embedded as the subset of the glyphs the document drew, in six
// objects from c.objeto on: a Type0 font with Identity-H, its CIDFontType2
// (with the codes' widths), the font descriptor, the subset's program, a
// ToUnicode map (each code to the text it was drawn for, so every text
// extracts as it was written) and the CID-to-glyph map.
#pragma once

#include <QtGlobal>

#include <vector>

class SalidaPdf;
struct CaraPdf;

// Throws NoExacto when the face cannot be subset; nothing is written then.
void IncrustarCara(SalidaPdf& salida, const CaraPdf& c);

// Whether the face subsets with `glifos` (glyph ids), as IncrustarCara
// would: a document of no other glyphs embeds it without a fault.
bool Reducible(const CaraPdf& c, const std::vector<quint32>& glifos);
