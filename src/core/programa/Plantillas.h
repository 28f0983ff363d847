// The ready jobs a new job may start from (Archivo > "Nuevo desde
// plantilla..."): ".zulx" files shipped with the program in
// share/velquira/plantillas, beside its bin folder both where it is
// installed and in the build tree. A template is only ever read.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class CicloTrabajo;
class Mensajes;

struct Plantilla {
    QString titulo; // what the operator reads in the list
    QString ruta;
};

// The templates' folder of a program whose binary lies in `carpetaPrograma`.
QString CarpetaPlantillas(const QString& carpetaPrograma);

// The templates in `carpeta`, by title: every ".zulx" there, titled by the
// text its top-level "extra" object holds as "plantilla", else by its name.
// Nothing when the folder is missing or unreadable.
QList<Plantilla> ListarPlantillas(const QString& carpeta);

// The template the operator chose of those offered (by place); nothing when
// cancelled.
using ElegirPlantilla = std::function<std::optional<qsizetype>(const QList<Plantilla>&)>;

// "Nuevo desde plantilla...": the operator chooses one of the templates in
// `carpeta` and a new job is made of it; a message when there are none.
void NuevoDesdePlantilla(const QString& carpeta, const ElegirPlantilla& elegir, Mensajes& mensajes,
                         CicloTrabajo& ciclo);
