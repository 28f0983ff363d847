// The print and print-setup dialogs as Qt's print dialog on the printer
// object's QPrinter, the range of sheets of a PDF export or a preview, and
// the print preview as Qt's preview dialog on that QPrinter.
#pragma once

#include "core/puertos/DialogosImpresion.h"

class QWidget;

class DialogosImpresionQt : public DialogosImpresion {
public:
    explicit DialogosImpresionQt(QWidget* padre = nullptr) : m_padre(padre) {}
    void fijarPadre(QWidget* padre) { m_padre = padre; }
    bool imprimir(Impresora& imp, Orientacion orientacion, qint32 hojas, RangoHojas& rango,
                  bool prueba, bool* inverso = nullptr) override;
    bool imprimirPartes(Impresora& imp, Orientacion orientacion, qint32 hojas, RangoHojas& rango,
                        bool* inverso, PartesImpresion& partes) override;
    bool configurar(Impresora& imp, Orientacion orientacion, bool ninguna) override;
    bool imprimirDocumento(Impresora& imp, const QString& titulo) override;
    bool rangoExportacion(qint32 hojas, RangoHojas& rango) override;
    bool rangoVistaPreliminar(qint32 hojas, RangoHojas& rango) override;
    void vistaPreliminar(Impresora& imp, const RangoHojas& hojas, qint32 tirada,
                         const std::function<void(Impresora&)>& dibujar) override;
    void vistaPreliminarConFondo(Impresora& imp, const RangoHojas& hojas, qint32 tirada,
                                 const FondoVista& fondo,
                                 const std::function<void(Impresora&)>& dibujar) override;
    void vistaPreliminarNombrada(Impresora& imp, const RangoHojas& hojas, qint32 tirada,
                                 const FondoVista* fondo,
                                 const std::function<void(Impresora&)>& dibujar,
                                 const std::function<QString(qint32)>& textoHoja) override;

private:
    // The print dialog; with `partes`, its "Partes a imprimir ahora".
    bool dialogoImprimir(Impresora& imp, Orientacion orientacion, qint32 hojas, RangoHojas& rango,
                         bool prueba, bool* inverso, PartesImpresion* partes);
    // The preview; with `fondo`, its "Ver con el fondo" tool.
    void vista(Impresora& imp, const RangoHojas& hojas, qint32 tirada, const FondoVista* fondo,
               const std::function<void(Impresora&)>& dibujar,
               const std::function<QString(qint32)>& textoHoja);

    QWidget* m_padre;
};
