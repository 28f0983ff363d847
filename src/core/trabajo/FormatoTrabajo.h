// The two job files, as the program opens and saves them: the legacy ".zul"
// (ArchivoTrabajo) and the program's own ".zulx" (ArchivoZulx). A file's
// content decides how it is read, whatever its name says; the name decides
// how a job is saved.
#pragma once

#include "core/trabajo/ArchivoZulx.h"

#include <QString>
#include <optional>

class PoliticaFallas;

enum class FormatoTrabajo { Zul, Zulx };

// The format a job file's name asks for: ".zulx" in any case, else ".zul".
FormatoTrabajo FormatoDeNombre(const QString& ruta);
// `ruta` with the extension of `formato` in place of its own (".zul" or
// ".zulx"; added when it has neither).
QString ConFormato(const QString& ruta, FormatoTrabajo formato);

// The form's picture's path as a ".zulx" at `rutaTrabajo` writes it: relative
// to the job's folder when the picture lies inside it (so a folder copied to
// another computer keeps it), else absolute. Empty for none.
QString FondoParaZulx(const QString& rutaTrabajo, const QString& fondo);

// Whether the file at `ruta` begins as a job file of either format does,
// without messages: nothing when it is missing or cannot be read.
std::optional<bool> EsAlgunTrabajo(const QString& ruta);

struct LecturaCualquiera {
    LecturaTrabajo lectura;
    FormatoTrabajo formato = FormatoTrabajo::Zul; // what the content was
    RestosZulx restos;                            // of a ".zulx": what the model does not hold
    // Of a ".zulx": the form's picture, its full path (empty: none).
    QString fondo;
    // A ".zulx" refused: why, naming the key (a ".zul" speaks through the
    // failure policy as it reads).
    QString error;
    // Read, with something to tell: a newer ".zulx", or a name that says the
    // other format ("... se abre como ...").
    QString aviso;
};

// Reads the job file at `ruta` by its content: a ".zulx" through its reader,
// anything else through the ".zul" reader (which says when it is no job).
LecturaCualquiera LeerTrabajoCualquiera(const QString& ruta, const ::Trabajo& previo,
                                        const Cuadro& defectos, PoliticaFallas& politica);
