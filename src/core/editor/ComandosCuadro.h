// The commands that change boxes as a whole: new, delete, copy, cut, paste
// through the system clipboard (text "ZUL" and tab-separated fields), align,
// lock and guide lines. They work on CuadroActual, or on the selection while
// ModoGrupo is set.
#pragma once

#include "core/trabajo/CopiaCuadros.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

class Documento;
class EditorHoja;
class Mensajes;
class Portapapeles;
class Preferencias;

class ComandosCuadro {
public:
    ComandosCuadro(Documento& documento, EditorHoja& editor, Preferencias& preferencias,
                   Mensajes& mensajes, Portapapeles& portapapeles);

    // Opens the properties dialog for a box (wired by the window layer).
    std::function<void(int)> mostrarPropiedades;

    void NuevoCuadro();
    void BorrarCuadros(int i);
    void CopiarCuadros(int i, bool cortar);
    // `desdeHoja`: the paste was chosen from the sheet's pop-up menu, so the
    // box goes where the sheet was clicked.
    void PegarCuadros(bool desdeHoja);
    void AlinearHorizontal();
    void AlinearVertical();
    // The lock toggle's new state.
    void Bloquear(bool bloquear);
    void LineasGuiaCuadros(bool activar);

private:
    // The clipboard's boxes read whole, and the box Nº each was copied from;
    // none, after its message, when they cannot all be pasted.
    std::optional<CopiaCuadros> LeerPegado(const QString& texto, const Cuadro& defectos,
                                           QList<int>& origenes);
    // The pasted boxes (slots, in the copy's order) tied to the copy of
    // their ticket where it was copied with them.
    void AtarPegados(const QList<int>& origenes, const QList<int>& pegados);
    void alinear(bool horizontal);
    // Where a new box goes: the point the sheet's menu was opened at (then
    // forgotten), else the sheet's corner. Model twips.
    QPoint lugarNuevo();

    Documento& m_doc;
    EditorHoja& m_editor;
    Preferencias& m_pref;
    Mensajes& m_mensajes;
    Portapapeles& m_portapapeles;
};
