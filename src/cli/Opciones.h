// velquira-cli's command line read into what the command is to do. Each
// command has options of its own; a word the command does not take is an
// error, said in the operator's Spanish and never in the parser's English.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cli {
struct Opciones {
    QString comando;
    QString archivo;
    QString salida;    // pdf and convertir; continuar's --salida; prueba-ajuste's --pdf
    QString impresora; // imprimir, prueba-ajuste, calibrar
    bool prueba = false;
    bool forzar = false;     // pdf and imprimir: a job that is not whole too
    bool inverso = false;    // pdf and imprimir: the last sheet first
    bool reanudar = false;   // imprimir --continuar: the job's last run, from where it stopped
    bool sinEsperar = false; // imprimir: done once the spooler has every part
    QString trabajo;         // historial: that job's runs only
    bool json = false;       // historial
    bool perder = false;     // convertir and continuar: a ".zul" may drop what it cannot hold
    QString orientacion;     // prueba-ajuste and calibrar: "vertical" or "horizontal"
    QString escaneo;         // calibrar: the scanned test page
    QStringList escaneos;    // verificar: the scanned pages, in the stack's order
    QString tirada;          // verificar: the run of the log the scans are of
    QString csv;             // verificar: the account written as CSV too
    QString escaner;         // verificar: the scanner the pages come from (SANE's name)
    std::optional<qint64> paginas; // verificar --escaner: pages to scan (a feeder's batch)
    QString resolucion;            // calibrar: the scan's dots per inch, when its file does not say
    bool guardar = false;          // calibrar: the measured correction stored
    bool escala = false;           // calibrar --guardar: the printer's stretch stored too
    QString numeros;               // pdf and imprimir: reprint the sheets that carry these numbers
    bool conTapas = false;         // with --numeros: the covers of their books too
    bool hojasEnteras = false;     // with --numeros: the other tickets of those sheets too
    QString partes;                // pdf and imprimir: the parts printed now ("1,3"), part by part
    QString serie;                 // ligar: the ledger series the job numbers
    bool sinSerie = false;         // ligar: the job numbers none
    std::optional<qint64> desde;
    std::optional<qint64> hasta;
};

// The command line without the program name; nothing, with `error` saying
// what is wrong (the first wrong word, as the operator reads the line).
std::optional<Opciones> Analizar(const QStringList& args, QString& error);
} // namespace cli
