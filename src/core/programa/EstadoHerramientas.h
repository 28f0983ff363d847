// Every tool's enabled and pressed state, and the undo and redo captions, as
// one pure function (DerivarHerramientas) of what they depend on: whether a
// job is open, what the selection last reported, the history, whether the
// clipboard last held boxes, the form picture and the editor's view aids.
// EstadoHerramientas keeps those inputs as each reports and runs the function
// on every report; only the tools whose state changed are touched.
#pragma once

#include "core/editor/EditorHoja.h"
#include "core/editor/SeleccionHoja.h"

#include <QString>
#include <optional>
#include <vector>

class BarraHerramientas;
class Documento;
class Portapapeles;

struct SituacionHerramientas {
    bool abierto = false;
    // The selection's last report. The align tools keep theirs through a
    // close; the box tools and their toggles stand down with the job.
    bool cuadro = false;
    bool alinear = false;
    bool lineasGuia = false;
    bool bloqueado = false;
    bool puedeDeshacer = false;
    bool puedeRehacer = false;
    QString textoDeshacer;
    QString textoRehacer;
    // The clipboard held boxes when last read.
    bool pegar = false;
    // The job has a form picture under its boxes.
    bool fondo = false;
    VistaEditor vista;
};

struct EstadoHerramienta {
    QString id;
    bool habilitada = false;
    std::optional<bool> pulsada; // toggles only
    // A caption that follows the state ("&Deshacer mover 3 cuadros") and its
    // tooltip; empty for the tools whose caption never changes.
    QString titulo;
    QString consejo;
};

std::vector<EstadoHerramienta> DerivarHerramientas(const SituacionHerramientas& s);

class EstadoHerramientas {
public:
    EstadoHerramientas(BarraHerramientas& barra, const Documento& documento,
                       Portapapeles& portapapeles);

    // The selection's report: each part it names.
    void Cuadros(const HerramientasCuadro& h);
    // Pegar as the clipboard stands now; a clipboard that cannot be read
    // leaves it as it was.
    void LeerPortapapeles();
    void Fondo(bool hay);
    void Vista(const VistaEditor& v);
    // The job's state (open, history) read again, then every tool.
    void Actualizar();

    const SituacionHerramientas& situacion() const { return m_s; }

private:
    void Aplicar();
    BarraHerramientas& m_barra;
    const Documento& m_doc;
    Portapapeles& m_portapapeles;
    SituacionHerramientas m_s;
};
