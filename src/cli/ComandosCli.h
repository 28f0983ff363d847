// velquira-cli: batch work on job files over the same core as the desktop
// program. No windows and no questions: a failure prints its Spanish message
// on standard error and the command is abandoned.
#pragma once

#include "cli/Mitades.h"

#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>

class Ajustes;
class CatalogoImpresoras;
class LectorCodigos;
class LectorDigitos;
class Escaner;
class EscritorInformeImagenes;
class LectorImagenes;
class Prensa;

namespace cli {

// Text to standard output or error, as UTF-8.
void Escribir(std::FILE* f, const QString& texto);

struct Entorno {
    Ajustes& ajustes;
    CatalogoImpresoras& impresoras;
    QStringList carpetasAjusteAntiguo; // where older per-printer correction files may lie
    // True once the tool was asked to stop (Ctrl+C, SIGTERM): a run in
    // progress abandons the part it is drawing; the parts sent stay sent,
    // and the tool says which sheets they were.
    std::function<bool()> interrumpido = {};
    // The run log's folder; empty keeps no log.
    QString carpetaTiradas = {};
    // The printers' own account of a run (CUPS); none: parts are handed
    // over without following them.
    Prensa* prensa = nullptr;
    // The picture reader a scan of the test page is read with (calibrar).
    LectorImagenes* imagenes = nullptr;
    // What verificar reads a scan's barcodes and printed digits with; the
    // digit reader is made only by the command that needs it (its model is
    // loaded once, for the whole batch).
    const LectorCodigos* codigos = nullptr;
    std::function<std::unique_ptr<LectorDigitos>()> digitos = {};
    // The scanners verificar may scan its pages on (SANE).
    Escaner* escaner = nullptr;
    // What verificar --pdf writes its report with.
    const EscritorInformeImagenes* informes = nullptr;
};

// Runs the command line (without the program name). Output goes to `salida`
// (UTF-8), messages to `errores`.
int Ejecutar(const QStringList& argumentos, Entorno& entorno, std::FILE* salida,
             std::FILE* errores);
// The same, for velquira-cli-nucleo, without the commands that draw or
// print (Dibuja): those are refused. A program that calls only this links
// no fonts and none of Qt's drawing.
int EjecutarSinDibujar(const QStringList& argumentos, Entorno& entorno, std::FILE* salida,
                       std::FILE* errores);

QString TextoUso();
// "velquira-cli 0.1.0".
QString TextoVersion();

// Whether the command line draws or prints (pdf, imprimir, impresoras,
// prueba-ajuste, calibrar, verificar, entrega --pdf): those need the fonts,
// the print support or CUPS; the rest, and a command line that is refused,
// run without them.
bool Dibuja(const QStringList& argumentos);
} // namespace cli
