// What giving a run's range boxes their text costs before the first sheet
// (and before each stretch of a run that stops and goes on, and each draw of
// the preview, once): a fiscal sheet of four forms whose number boxes are
// slices of one series, over a plain run (each box its own series) and over
// a run of two parts, whole (no place looked at) and from its second place
// (every place looked at). Prints milliseconds of CPU.
#include "core/orden/RangoTirada.h"
#include "core/orden/SecuenciaHojas.h"

#include <cstdio>
#include <ctime>

namespace {
double Cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::vector<Cuadro> CuatroPorHoja(qint64 hojas) {
    std::vector<Cuadro> c;
    for (int t = 0; t < 4; ++t) {
        Cuadro n;
        n.EnUso = true;
        n.Inicio = static_cast<double>(hojas * t + 1);
        n.Fin = static_cast<double>(hojas * (t + 1));
        n.Salto = 1;
        n.Cifras = 8;
        c.push_back(n);
    }
    for (int t = 0; t < 4; ++t) {
        Cuadro r = c[static_cast<size_t>(t)];
        r.Tipo = TipoCuadro::Rango;
        r.Boleto = t + 1;
        c.push_back(r);
    }
    return c;
}
} // namespace

int main() {
    for (const qint64 hojas : {1000LL, 100000LL}) {
        const std::vector<Cuadro> cuadros = CuatroPorHoja(hojas);
        double t0 = Cpu();
        const auto llano = CuadrosConRango(cuadros, nullptr, 1, static_cast<qint32>(hojas));
        const double sin = Cpu() - t0;
        Talonario t;
        t.partes = 2;
        const SecuenciaHojas s = PrepararSecuencia(t, cuadros).secuencia;
        t0 = Cpu();
        const auto partes = CuadrosConRango(cuadros, &s, 1, static_cast<qint32>(s.total()));
        const double con = Cpu() - t0;
        // From the second place on: every place is looked at.
        t0 = Cpu();
        const auto parte = CuadrosConRango(cuadros, &s, 2, static_cast<qint32>(s.total()));
        const double lugares = Cpu() - t0;
        std::printf("%lld hojas: sin partes %.3f ms (%s); con 2 partes, entera %.3f ms (%s), "
                    "desde el lugar 2 %.1f ms (%s)\n",
                    static_cast<long long>(hojas), sin, qPrintable(llano->at(4).TextoIzq), con,
                    qPrintable(partes->at(4).TextoIzq), lugares, qPrintable(parte->at(4).TextoIzq));
    }
    return 0;
}
