// A plane's affine transformation built as Qt's painter builds one: a
// translation, a scale, a turn about the z axis, each applied to what came
// before, with the same arithmetic step by step and the same shortcuts for
// the kinds of matrix (a turn by a right angle is exact; a translation maps
// by adding). Every number the writer spells out of it is then the one Qt's
// PDF engine spells, with no Qt Gui loaded.
#pragma once

#include <QPointF>

#include <cmath>
#include <optional>

class Matriz {
public:
    double m11() const { return m_11; }
    double m12() const { return m_12; }
    double m21() const { return m_21; }
    double m22() const { return m_22; }
    double dx() const { return m_dx; }
    double dy() const { return m_dy; }

    Matriz& trasladar(double x, double y) {
        if (x == 0 && y == 0)
            return *this;
        switch (tipo()) {
        case Tipo::Identidad:
            m_dx = x;
            m_dy = y;
            break;
        case Tipo::Traslacion:
            m_dx += x;
            m_dy += y;
            break;
        case Tipo::Escala:
            m_dx += x * m_11;
            m_dy += y * m_22;
            break;
        case Tipo::Giro:
        case Tipo::Sesgo:
            m_dx += x * m_11 + y * m_21;
            m_dy += y * m_22 + x * m_12;
            break;
        }
        ensuciar(Tipo::Traslacion);
        return *this;
    }

    Matriz& escalar(double sx, double sy) {
        if (sx == 1 && sy == 1)
            return *this;
        switch (tipo()) {
        case Tipo::Identidad:
        case Tipo::Traslacion:
            m_11 = sx;
            m_22 = sy;
            break;
        case Tipo::Giro:
        case Tipo::Sesgo:
            m_12 *= sx;
            m_21 *= sy;
            m_11 *= sx;
            m_22 *= sy;
            break;
        case Tipo::Escala:
            m_11 *= sx;
            m_22 *= sy;
            break;
        }
        ensuciar(Tipo::Escala);
        return *this;
    }

    // Turns by `grados` counter-clockwise (clockwise on a page, y downwards).
    Matriz& girar(double grados) {
        if (grados == 0)
            return *this;
        double seno = 0;
        double coseno = 0;
        if (grados == 90. || grados == -270.) {
            seno = 1;
        } else if (grados == 270. || grados == -90.) {
            seno = -1;
        } else if (grados == 180.) {
            coseno = -1;
        } else {
            const double radianes = 0.017453292519943295769 * grados;
            seno = std::sin(radianes);
            coseno = std::cos(radianes);
        }
        switch (tipo()) {
        case Tipo::Identidad:
        case Tipo::Traslacion:
            m_11 = coseno;
            m_12 = seno;
            m_21 = -seno;
            m_22 = coseno;
            break;
        case Tipo::Escala: {
            const double a = coseno * m_11, b = seno * m_22, c = -seno * m_11, d = coseno * m_22;
            m_11 = a;
            m_12 = b;
            m_21 = c;
            m_22 = d;
            break;
        }
        case Tipo::Giro:
        case Tipo::Sesgo: {
            const double a = coseno * m_11 + seno * m_21, b = coseno * m_12 + seno * m_22;
            const double c = -seno * m_11 + coseno * m_21, d = -seno * m_12 + coseno * m_22;
            m_11 = a;
            m_12 = b;
            m_21 = c;
            m_22 = d;
            break;
        }
        }
        ensuciar(Tipo::Giro);
        return *this;
    }

    QPointF map(QPointF p) const {
        const double x = p.x(), y = p.y();
        switch (tipo()) {
        case Tipo::Identidad:
            return p;
        case Tipo::Traslacion:
            return {x + m_dx, y + m_dy};
        case Tipo::Escala:
            return {m_11 * x + m_dx, m_22 * y + m_dy};
        case Tipo::Giro:
        case Tipo::Sesgo:
            break;
        }
        return {m_11 * x + m_21 * y + m_dx, m_12 * x + m_22 * y + m_dy};
    }

private:
    enum class Tipo { Identidad, Traslacion, Escala, Giro, Sesgo };

    static bool CasiCero(double v) { return std::abs(v) <= 0.000000000001; }

    void ensuciar(Tipo t) {
        if (!m_sucio || *m_sucio < t)
            m_sucio = t;
    }

    // What the matrix does, looked at again after a change (a turn by 360
    // degrees is no turn).
    Tipo tipo() const {
        if (!m_sucio || *m_sucio < m_tipo)
            return m_tipo;
        Tipo t = Tipo::Identidad;
        const Tipo sucio = *m_sucio;
        if (sucio >= Tipo::Giro && (!CasiCero(m_12) || !CasiCero(m_21)))
            t = CasiCero(m_11 * m_12 + m_21 * m_22) ? Tipo::Giro : Tipo::Sesgo;
        else if (sucio >= Tipo::Escala && (!CasiCero(m_11 - 1) || !CasiCero(m_22 - 1)))
            t = Tipo::Escala;
        else if (sucio >= Tipo::Traslacion && (!CasiCero(m_dx) || !CasiCero(m_dy)))
            t = Tipo::Traslacion;
        m_tipo = t;
        m_sucio.reset();
        return t;
    }

    double m_11 = 1, m_12 = 0, m_21 = 0, m_22 = 1, m_dx = 0, m_dy = 0;
    mutable Tipo m_tipo = Tipo::Identidad;
    mutable std::optional<Tipo> m_sucio;
};
