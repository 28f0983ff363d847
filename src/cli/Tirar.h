// The run of a pdf or imprimir command: the run it asks for, and the run
// itself on a printer object (the export's file, or a queue).
#pragma once

#include "cli/TrabajoLeido.h"
#include "core/impresion/Tirada.h"

#include <QString>
#include <cstdio>
#include <memory>
#include <optional>

class Impresora;
class PoliticaFallas;

namespace cli {
struct Entorno;
struct Opciones;

// The run a pdf or imprimir command asks for. A range past the run is
// refused, never cut (said on `errores`; nothing then).
std::optional<PedidoTirada> Pedido(const Opciones& o, const TrabajoLeido& leido,
                                   std::FILE* errores);

// Prepares the run on `imp`, notes it in the run log, says `destino` and
// prints the sheets; on a printer the run follows the press to its end
// (unless --sin-esperar). 0 only for a run done whole.
int Tirar(const Opciones& o, const TrabajoLeido& t, std::unique_ptr<Impresora> imp,
          const PedidoTirada& pedido, const QString& destino, Entorno& e, PoliticaFallas& politica,
          std::FILE* errores, const QString& reanudaDe = {});

// The run into a PDF whose pages are the sheet, without correction.
int Pdf(const Opciones& o, const TrabajoLeido& t, Entorno& e, PoliticaFallas& politica,
        std::FILE* errores);

} // namespace cli
