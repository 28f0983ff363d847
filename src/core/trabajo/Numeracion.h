// Which text each box prints on each sheet of a run. Pure functions of a box
// record and a sheet index k (0 = first sheet); failures (a step of 0, a
// series of more than 2,147,483,647 sheets) are thrown as Falla.
#pragma once

#include "core/trabajo/Cuadro.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class PoliticaFallas;

// Cifras zeros; empty for Cifras <= 0.
QString MascaraCifras(const Cuadro& c);

// Sheets the box's series needs: floor(|Fin - Inicio| / Salto) + 1. Not
// dependent on direction; 1 or less for a negative step.
qint64 CopiasCuadro(const Cuadro& c);

// The largest copy count over the live boxes; 0 when nothing is to print.
qint32 LongitudTirada(const std::vector<Cuadro>& cuadros);

// The run's length, measured under the failure policy (a series that cannot
// be numbered is reported there); nothing when the policy gave up on it.
std::optional<qint32> MedirTirada(const std::vector<Cuadro>& cuadros, PoliticaFallas& politica);

// The number boxes whose first or last number is not whole (a ".zul" or
// ".zulx" may hold 12.5): a run would print every other number twice, so
// such a job opens but is not printed. One Spanish line per box, naming it;
// empty when every series is whole.
QStringList SeriesConDecimales(const std::vector<Cuadro>& cuadros, const QLocale& idioma);

// TextoIzq, the number padded to Cifras digits, its check digit when the
// box has one, TextoDer; empty once the series has passed its end (in either
// direction), on every later sheet, and on a sheet whose number is skipped
// for its check digit.
QString TextoCuadroHoja(const Cuadro& c, qint32 k);
// The same text written into `en`, whose room is used again when it is
// nobody else's: a run formats a number for every box of every sheet.
void TextoCuadroHoja(const Cuadro& c, qint32 k, QString& en);

// The number box c carries on sheet k; nothing once its series has ended.
std::optional<qint64> NumeroCuadroHoja(const Cuadro& c, qint32 k);

// What box c prints for the number `valor` (TextoCuadroHoja's text); empty
// when the number is skipped for its check digit.
QString TextoDeNumero(const Cuadro& c, qint64 valor);

// The check digit box c prints after `numero` (already formatted), without
// its separator; empty when the box has none, nothing when the number is
// skipped.
std::optional<QString> ControlDeNumero(const Cuadro& c, const QString& numero);

// The number alone, with the digit mask.
QString FormatearNumero(qint64 valor, int cifras);
// The digits of `valor` written without padding or sign (1 for 0).
int CuentaCifras(qint64 valor);
