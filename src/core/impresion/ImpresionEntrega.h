// The delivery sheet on paper: printed on the program's printer (or the one
// chosen in the print dialog, which does not become the program's: the
// sheet is not a run) or shown in the print preview on that printer's paper,
// drawn by DibujarHojaEntrega through the printer object either way.
#pragma once

#include <QStringList>

class DialogosImpresion;
class Impresion;
class ImpresoraPrograma;
class Mensajes;
class PoliticaFallas;

class ImpresionEntrega {
public:
    ImpresionEntrega(Impresion& impresion, ImpresoraPrograma& impresora, PoliticaFallas& politica,
                     Mensajes& mensajes, DialogosImpresion& dialogos)
        : m_impresion(impresion), m_imp(impresora), m_politica(politica), m_mensajes(mensajes),
          m_dialogos(dialogos) {}

    void Imprimir(const QStringList& lineas);
    void VistaPreliminar(const QStringList& lineas);

private:
    Impresion& m_impresion;
    ImpresoraPrograma& m_imp;
    PoliticaFallas& m_politica;
    Mensajes& m_mensajes;
    DialogosImpresion& m_dialogos;
};
