// The run's outputs besides printing it: "Exportar a PDF...", "Hoja de
// entrega..." and "Reimprimir números...". Each is a whole command: it asks
// what it needs, runs through the one print pipeline (Impresion) and says how
// it went. A window of its own, when there is one, is shown through the given
// functions; without them the delivery sheet goes straight to a PDF file.
#pragma once

#include "core/orden/SecuenciaHojas.h"

#include <QStringList>
#include <functional>
#include <optional>

class Documento;
class Impresion;
class ImpresionEntrega;
class ImpresoraPrograma;
class Principal;
class ReimprimirNumeros;

// "Hoja de entrega...": the sheet's lines, and what its window offers to do
// with them (each a whole command: it asks what it needs and says how it went).
struct HojaEntregaPresentada {
    QStringList lineas;
    std::function<void()> imprimir;
    std::function<void()> vistaPreliminar;
    std::function<void()> guardarPdf;
};

class SalidaTirada {
public:
    SalidaTirada(Principal& principal, Impresion& impresion, ImpresoraPrograma& impresora);

    // The delivery sheet's window; none: straight to a PDF file.
    std::function<void(HojaEntregaPresentada&)> hojaEntrega;
    // True when the operator accepted the numbers (the presenter's Aceptar).
    std::function<bool(ReimprimirNumeros&)> reimprimirNumeros;

    // "Exportar a PDF...": the run into a PDF file chosen by the operator.
    void ExportarPdf();
    // "Hoja de entrega...": the books and piles of the run and how to stack
    // them, printed, previewed or written into a PDF file.
    void HojaEntrega();
    // "Reimprimir números...": the sheets of the spoiled numbers the
    // operator names, printed through the print dialog.
    // `numeros`: what the dialog opens with (a scan found them wrong).
    void ReimprimirPorNumeros(const QString& numeros = {});

private:
    Documento& documento();
    // The job's whole run, a plain job's too (one part, no books); nothing
    // when it cannot be printed as it asks (the operator was told, under `titulo`).
    std::optional<SecuenciaHojas> TiradaEntera(const QString& titulo);
    // The delivery sheet on paper.
    ImpresionEntrega Entrega();
    // The delivery sheet's lines into a PDF file the operator chooses.
    void GuardarPdfEntrega(const QStringList& lineas);

    Principal& m_p;
    Impresion& m_impresion;
    ImpresoraPrograma& m_impresora;
};
