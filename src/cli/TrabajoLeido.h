// What the batch tool's two sides share: the job a command reads, and the
// commands that draw or print (pdf, imprimir, impresoras, prueba-ajuste,
// calibrar, verificar, entrega --pdf), which the programs that draw link
// (OrdenesImpresion.cpp) and velquira-cli-nucleo does without: it hands
// those command lines to velquira-cli-impresion or velquira-cli-pdf, and so
// loads neither fonts nor Qt's drawing.
#pragma once

#include "cli/ComandosCli.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/ArchivoTrabajo.h"
#include "core/trabajo/FormatoTrabajo.h"

#include <QStringList>
#include <cstdio>
#include <memory>

class PoliticaFallas;

namespace cli {
struct Opciones;

// The job of a command, read under its failure policy, and its run's length.
struct TrabajoLeido {
    LecturaTrabajo l;
    FormatoTrabajo formato = FormatoTrabajo::Zul; // what the content was
    RestosZulx restos;                            // of a ".zulx"
    qint32 hojas = 0;
    qsizetype vivos = 0; // live boxes
    // Books of numbered sets: the run's parts and covers (null: none).
    std::shared_ptr<const SecuenciaHojas> secuencia;
};

// Each warning on `errores`, as "Aviso: ...".
void Avisar(std::FILE* errores, const QStringList& avisos);

class OrdenesQueDibujan {
public:
    virtual ~OrdenesQueDibujan() = default;
    // impresoras, prueba-ajuste and calibrar: no job to read.
    virtual int sinTrabajo(const Opciones& o, Entorno& e, std::FILE* salida,
                           std::FILE* errores) = 0;
    // pdf, imprimir, verificar and entrega --pdf, on the job read.
    virtual int conTrabajo(const Opciones& o, const TrabajoLeido& t, Entorno& e,
                           PoliticaFallas& politica, std::FILE* salida, std::FILE* errores) = 0;
};

// Runs the command line with `dibujo` for the commands that draw (none:
// those are refused).
int EjecutarCon(const QStringList& argumentos, Entorno& entorno, std::FILE* salida,
                std::FILE* errores, OrdenesQueDibujan* dibujo);

} // namespace cli
