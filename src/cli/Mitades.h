// Which of the batch tool's programs runs a command, told from its first
// word alone. Plain C++ with no Qt: velquira-cli reads it before anything is
// loaded, and hands the whole command line to the one program that runs it.
#pragma once

#include <string_view>

namespace cli {

// The tool's exit codes. Perdida: a ".zul" would not hold all of a ".zulx",
// and nothing was written.
enum Salida { Exito = 0, Fallo = 1, Uso = 2, NoLeido = 3, Perdida = 4 };

enum class Mitad {
    Nucleo,    // velquira-cli-nucleo: the commands that draw nothing (Qt Core)
    Impresion, // velquira-cli-impresion: printing, printers, scans
    Pdf,       // velquira-cli-pdf: the PDF export (fonts, no printer)
};

// The commands that print or read scans. "entrega" prints too when it is
// given a PDF to write; velquira-cli-nucleo tells that once it has parsed it.
inline constexpr std::string_view kOrdenesImpresion[] = {"imprimir", "impresoras", "prueba-ajuste",
                                                         "calibrar", "verificar",  "--leer-imagen"};

inline Mitad MitadDeOrden(std::string_view orden) {
    if (orden == "pdf")
        return Mitad::Pdf;
    for (const std::string_view o : kOrdenesImpresion)
        if (o == orden)
            return Mitad::Impresion;
    return Mitad::Nucleo;
}

} // namespace cli
