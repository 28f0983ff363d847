// When the program's PDF writer gives a document up to Qt's painter, and
// what the caller sees then.
//
// When: EscritorPdf::tamano, formar or terminar throws NoExacto, made only by
// the constructors below: a face that is unreadable, not TrueType, damaged or
// cannot be subset (met only at the end); a character the face lacks; a
// control, combining, right-to-left or non-Latin character; a shaping that is
// more than one glyph after another on the baseline; too many glyphs.
// Then: ImpresoraPdfPropia throws the writer's document away and replays the
// run, from its first call, into Qt's PDF printer, which draws the rest too.
// A run that told the printer beforehand what it prints, all of it found
// drawable (EscritorPdf::previsible), is kept no journal and never gets here.
// The run goes on; the reason goes to standard error (AvisoRespaldo) and to
// motivoRespaldo(); the file is still one complete, valid PDF (Qt's), put at
// the path only when complete. The fallback itself fails only when Qt's
// engine cannot work (temporary folder full, the journal not kept or read
// whole): a Falla says so, and the path keeps what it had. Measuring
// (anchoTexto) never falls back: Qt's measure stands in until it is drawn.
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
