// velquira-cli: batch work on job files. This program loads nothing but the
// C library: it tells from the command's first word which of the tool's
// programs runs it and replaces itself with that one, so a one-sheet export
// and a script calling `info` in a loop pay for Qt Core alone:
// - velquira-cli-nucleo, the commands that draw nothing (info, textos,
//   historial, continuar, convertir, entrega's lines, registro, fiscal, the
//   usage and the version), on Qt Core;
// - velquira-cli-impresion, those that print or read scans;
// - velquira-cli-pdf, the PDF export (which hands an export it cannot draw
//   by itself to velquira-cli-pdf-qt).
#include "app/EjecutarMitad.h"
#include "cli/Mitades.h"

int main(int argc, char** argv) {
    switch (cli::MitadDeOrden(argc > 1 ? argv[1] : "")) {
    case cli::Mitad::Pdf:
        return EjecutarMitad("velquira-cli-pdf", "que exporta a PDF", argv, cli::Fallo);
    case cli::Mitad::Impresion:
        return EjecutarMitad("velquira-cli-impresion", "que dibuja e imprime", argv, cli::Fallo);
    case cli::Mitad::Nucleo:
        break;
    }
    return EjecutarMitad("velquira-cli-nucleo", "que atiende las órdenes", argv, cli::Fallo);
}
