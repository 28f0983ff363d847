// Number ranges of the ledger: a range is [lo, hi], both ends included, in
// 64-bit integers (a fiscal series may pass 2^31). A ConjuntoRangos is a set of
// numbers kept as sorted, disjoint, non-adjacent ranges, never one entry per
// number, so a reconciliation of millions of numbers stays a few ranges long.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

struct Rango {
    qint64 lo = 0;
    qint64 hi = -1; // empty when hi < lo
    bool vacio() const { return hi < lo; }
    // How many numbers; held at the largest count a qint64 holds (a range
    // read from a tampered ledger may span the whole 64-bit line).
    qint64 cantidad() const;
    bool operator==(const Rango&) const = default;
};

class ConjuntoRangos {
public:
    ConjuntoRangos() = default;
    ConjuntoRangos(std::initializer_list<Rango> rangos);

    void agregar(Rango r);
    void agregar(const ConjuntoRangos& otro);
    ConjuntoRangos menos(const ConjuntoRangos& otro) const;
    ConjuntoRangos comun(const ConjuntoRangos& otro) const;
    qint64 cantidad() const;
    bool vacio() const { return m_rangos.empty(); }
    const std::vector<Rango>& rangos() const { return m_rangos; }
    bool operator==(const ConjuntoRangos&) const = default;

    // "1-10, 15, 20-22"; "—" when empty. `cifras` pads with zeros.
    QString texto(int cifras = 0) const;

private:
    std::vector<Rango> m_rangos;
};

// a + b, held at the largest qint64 (counts of a ledger edited by hand).
qint64 SumaLimitada(qint64 a, qint64 b);

// The numbers more than one of `rangos` holds (a double: printed twice).
ConjuntoRangos Repetidos(std::vector<Rango> rangos);

// "N-M" or "N" read as a range; nothing for text that is not one (or N > M).
std::optional<Rango> LeerRango(const QString& texto);
