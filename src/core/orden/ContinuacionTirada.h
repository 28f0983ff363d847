// The next run of a job, one rule for "Continuar numeración" and
// `velquira-cli continuar`: every number box's series moves on (see
// Continuacion), the first book number moves on by the books this run makes
// (a short last book counts as one), and each book-number, cover and legend
// box follows its ticket. Each box's row says what it prints in this run and
// in the next: a number box its numbers, a book-number or cover box the books
// or numbers it prints, a legend its texts.
#pragma once

#include "core/trabajo/Continuacion.h"
#include "core/trabajo/Talonarios.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

// What one box prints at the ends of a run: numbers, or texts for a box that
// prints none (a legend, a cover's text); nothing where it prints nothing.
struct ExtremosCuadro {
    std::optional<qint64> primero, ultimo;
    QString textoPrimero, textoUltimo;
};

struct FilaTirada {
    int cuadro = 0; // slot
    ExtremosCuadro esta, siguiente;
};

struct ContinuacionTirada {
    Continuacion numeros;    // the number boxes' series
    qint64 talonarios = 0;   // books this run makes (0 without books)
    QList<FilaTirada> filas; // every live box, in slot order
    // Why the job cannot be continued (Spanish); empty when it can.
    QString error;
};

ContinuacionTirada CalcularContinuacionTirada(const Talonario& t,
                                              const std::vector<Cuadro>& cuadros,
                                              const QLocale& idioma);

// The job as the next run takes it: boxes and book settings moved on.
void ContinuarTirada(const ContinuacionTirada& k, std::vector<Cuadro>& cuadros, Talonario& t);
