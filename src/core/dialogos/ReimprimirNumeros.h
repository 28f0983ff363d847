// "Reimprimir números..." without widgets: the operator types the spoiled
// numbers as the tickets show them ("1234-1240, 1300"), with covers asks for
// the covers of their books too, sees which sheets and parts that is, and OK
// cuts the job's run to just those sheets for the print run, printing only
// the tickets asked for (the others of those sheets stay blank) unless the
// operator chooses the whole sheets, told which numbers to discard then. A
// list that is wrong, names numbers the run does not hold, or that no sheet
// carries, keeps the dialog open with its message.
#pragma once

#include "core/orden/Reimpresion.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Mensajes;

class ReimprimirNumeros {
public:
    // `tirada`: the job's whole run (one part and no books for a plain job).
    ReimprimirNumeros(const std::vector<Cuadro>& cuadros, SecuenciaHojas tirada,
                      Mensajes& mensajes);

    QString numeros;
    bool tapas = false;
    // The whole sheets, the other tickets on them too: printed again, to be discarded.
    bool hojasEnteras = false;

    // The job's books have covers: "Incluir las tapas" is offered.
    bool ofreceTapas() const { return m_tirada.conTapas(); }
    // What the numbers as they stand would print, a line each ("3 hojas:
    // 412 ORIGINAL, ..."), the numbers no sheet carries, or what is wrong
    // with the list; with the whole sheets, the numbers to discard. Shown
    // while the operator types.
    QStringList Resumen() const;
    // OK: true when the run to print is ready (seleccion()); false, after
    // its message, when the dialog stays open.
    bool Aceptar();
    // The run cut to the sheets asked for; null before Aceptar.
    std::shared_ptr<const SecuenciaHojas> seleccion() const { return m_seleccion; }
    // The numbers as the run log notes them.
    QString numerosAnotados() const { return numeros.simplified(); }

private:
    // The sheets the numbers give; nothing, with `error` said, when the list
    // is wrong or a box cannot be numbered.
    std::optional<Reimpresion> buscar(QString& error) const;

    const std::vector<Cuadro>& m_cuadros;
    SecuenciaHojas m_tirada;
    Mensajes& m_mensajes;
    std::shared_ptr<const SecuenciaHojas> m_seleccion;
};
