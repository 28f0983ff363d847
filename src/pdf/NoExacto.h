// When the program's PDF writer gives a document up to Qt's, and what the
// caller sees then. The writer draws only what it can draw exactly as Qt's
// painter would; EscritorPdf::tamano, formar and terminar throw NoExacto,
// one constructor below for each case, when:
//   - Qt gives no readable face, the face is not TrueType, or it is damaged;
//   - the face lacks a character of the text;
//   - the text holds a control, format or combining character, runs right to
//     left, or needs a script other than Latin and the common characters;
//   - shaping gives anything but one glyph after another on the baseline;
//   - the document uses more glyph codes than a font can hold;
//   - a face cannot be subset to the glyphs drawn (met only at the end).
// What the writer had written of that document is then unusable.
//
// The printer object over it (ImpresoraPdfPropia) throws that document away
// and replays the run from its first call into Qt's PDF printer, which draws
// the rest too. The caller's run goes on as if nothing had happened; the
// reason is on standard error (AvisoRespaldo) and in motivoRespaldo(), and
// the file is still one complete, valid PDF (Qt's), put at the path only when
// complete. The fallback fails only when Qt's engine cannot work (its
// temporary folder full, no memory for the journal): a Falla says so and the
// path keeps what it had. Measuring a text (anchoTexto) does not fall back:
// Qt's measure stands in until the text is drawn.
#pragma once

#include <QString>

struct NoExacto {
    QString motivo; // why, in Spanish, as the operator reads it

    static NoExacto FuenteIlegible();
    static NoExacto NoTrueType(const QString& familia);
    static NoExacto Danada(const QString& familia);
    static NoExacto SinCaracter(const QString& familia, char32_t c);
    static NoExacto Control(char32_t c);
    static NoExacto DerechaAIzquierda(char32_t c);
    static NoExacto Escritura(char32_t c);
    static NoExacto FormaCompleja(const QString& texto);
    static NoExacto DemasiadosGlifos();
    static NoExacto NoReducible(const QString& familia);
};

// The line standard error gets when a document goes to Qt's painter.
QString AvisoRespaldo(const QString& motivo);
