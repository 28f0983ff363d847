// How a page lies on the paper, as the printer port takes and reports it.
// The job keeps it as HOrienta (true is portrait); files that number it
// (1 portrait, 2 landscape) convert where they are read and written.
#pragma once

enum class Orientacion { Vertical, Horizontal };

// The orientation a sheet asks for, from its HOrienta.
constexpr Orientacion OrientacionDe(bool vertical) {
    return vertical ? Orientacion::Vertical : Orientacion::Horizontal;
}
