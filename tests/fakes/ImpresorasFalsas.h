// Printing without a printer: printer objects that record into a recorder
// the test keeps, a printer list that makes them, print dialogs that answer
// as told and a progress window that records what it showed.
#pragma once

#include "core/puertos/DialogosImpresion.h"
#include "core/puertos/Impresora.h"
#include "fakes/ImpresoraGrabadora.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A printer object handed to the program that records into a recorder the
// test keeps, so what was printed can be read after the program dropped it.
class ImpresoraDelegada : public Impresora {
public:
    explicit ImpresoraDelegada(ImpresoraGrabadora& g) : m_g(g) {}
    ImpresoraGrabadora& grabadora() { return m_g; }
    QString nombreDispositivo() const override { return m_g.nombreDispositivo(); }
    Orientacion orientacion() const override { return m_g.orientacion(); }
    void fijarOrientacion(Orientacion o) override { m_g.fijarOrientacion(o); }
    GeometriaDispositivo geometria() const override { return m_g.geometria(); }
    qint32 colorFrente() const override { return m_g.colorFrente(); }
    void fijarColor(qint32 c) override { m_g.fijarColor(c); }
    void fijarFuente(const FuenteImpresion& f) override { m_g.fijarFuente(f); }
    void fijarPosicion(double x, double y) override { m_g.fijarPosicion(x, y); }
    void imprimirTexto(const QString& t) override { m_g.imprimirTexto(t); }
    void imprimirLineaVacia() override { m_g.imprimirLineaVacia(); }
    void imprimirTextoRotado(const QString& t, int g, double x, double y) override {
        m_g.imprimirTextoRotado(t, g, x, y);
    }
    void dibujarLinea(double a, double b, double c, double d) override {
        m_g.dibujarLinea(a, b, c, d);
    }
    void rellenarRectangulos(const std::vector<QRectF>& r, int g, double x, double y) override {
        m_g.rellenarRectangulos(r, g, x, y);
    }
    double anchoTexto(const QString& t) const override { return m_g.anchoTexto(t); }
    double altoCelda() const override { return m_g.altoCelda(); }
    bool documentoAbierto() const override { return m_g.documentoAbierto(); }
    void nuevaPagina() override { m_g.nuevaPagina(); }
    void terminarDocumento() override { m_g.terminarDocumento(); }
    void abortarDocumento() override { m_g.abortarDocumento(); }

private:
    ImpresoraGrabadora& m_g;
};

// The print dialogs: answer OK (or Cancel), optionally switching the printer
// object to another queue as the operator would in the dialog.
class DialogosImpresionFalsos : public DialogosImpresion {
public:
    bool aceptar = true;
    QString elegir;   // a printer to switch to, by name; empty keeps the current one
    RangoHojas rango; // what the operator typed as range
    std::optional<Orientacion> orientacionPedida;
    qint32 hojasOfrecidas = -1;
    QStringList vistas;                               // printer names the dialogs were shown on
    std::function<void(ImpresoraGrabadora&)> cambiar; // switches the object's queue

    bool prueba = false; // the last print dialog was the test sheet's
    bool aceptarRangoPdf = true;
    std::optional<RangoHojas> rangoPdf; // the export's range answer; nullopt = the whole run
    qint32 hojasPdf = -1;

    // The preset range and order the print dialog was opened with; with
    // `tomarPropuesta` the operator accepts them as they stand.
    RangoHojas rangoPresentado;
    std::optional<bool> inversoPresentado;
    bool tomarPropuesta = false;
    std::optional<bool> inversoElegido; // what the operator ticks; nullopt leaves it

    // The parts offered (their names; empty when none were) and what the
    // operator ticks; unset leaves them as preset.
    QStringList partesOfrecidas;
    std::optional<QList<int>> partesElegidas;

    bool imprimirPartes(Impresora& imp, Orientacion orientacion, qint32 hojas, RangoHojas& r,
                        bool* inverso, PartesImpresion& partes) override {
        const bool si = imprimir(imp, orientacion, hojas, r, false, inverso);
        partesOfrecidas = partes.nombres;
        if (partesElegidas)
            partes.elegidas = *partesElegidas;
        return si;
    }
    bool imprimir(Impresora& imp, Orientacion orientacion, qint32 hojas, RangoHojas& r,
                  bool esPrueba, bool* inverso = nullptr) override {
        partesOfrecidas.clear();
        prueba = esPrueba;
        vistas.append(imp.nombreDispositivo());
        orientacionPedida = orientacion;
        hojasOfrecidas = hojas;
        rangoPresentado = r;
        inversoPresentado = inverso ? std::optional(*inverso) : std::nullopt;
        imp.fijarOrientacion(orientacion);
        if (!aceptar)
            return false;
        if (!tomarPropuesta)
            r = rango;
        if (inverso && inversoElegido)
            *inverso = *inversoElegido;
        elegirEn(imp);
        return true;
    }
    bool rangoExportacion(qint32 hojas, RangoHojas& r) override {
        hojasPdf = hojas;
        if (!aceptarRangoPdf)
            return false;
        r = rangoPdf.value_or(RangoHojas{1, hojas});
        return true;
    }
    std::optional<bool> ningunaElegida; // how the last setup dialog opened
    bool configurar(Impresora& imp, Orientacion orientacion, bool ninguna) override {
        vistas.append(imp.nombreDispositivo());
        orientacionPedida = orientacion;
        ningunaElegida = ninguna;
        // Opened with no queue chosen, it is accepted only with one chosen.
        if (!aceptar || (ninguna && elegir.isEmpty()))
            return false;
        elegirEn(imp);
        return true;
    }

    // The print preview: the range answer, and what the preview drew.
    bool aceptarRangoVista = true;
    std::optional<RangoHojas> rangoVista; // nullopt = the preset range
    qint32 hojasVista = -1;
    RangoHojas rangoPropuesto;        // the preset the range dialog got
    QStringList preliminares;         // printers a preview was shown on
    RangoHojas hojasMostradas;        // the sheets it was told it shows
    QList<LlamadaImpresora> dibujado; // what it drew on the printer object
    int documentosAbiertos = 0;       // documents left open after drawing

    bool rangoVistaPreliminar(qint32 hojas, RangoHojas& r) override {
        hojasVista = hojas;
        rangoPropuesto = r;
        if (!aceptarRangoVista)
            return false;
        if (rangoVista)
            r = *rangoVista;
        return true;
    }
    QStringList textosHojasVista; // what the preview names its sheets, in order
    void vistaPreliminarNombrada(Impresora& imp, const RangoHojas& hojas, qint32 tirada,
                                 const FondoVista* fondo,
                                 const std::function<void(Impresora&)>& dibujar,
                                 const std::function<QString(qint32)>& textoHoja) override {
        textosHojasVista.clear();
        for (qint32 k = hojas.desde; textoHoja && k <= hojas.hasta; ++k)
            textosHojasVista.append(textoHoja(k));
        DialogosImpresion::vistaPreliminarNombrada(imp, hojas, tirada, fondo, dibujar, textoHoja);
    }
    void vistaPreliminar(Impresora& imp, const RangoHojas& hojas, qint32,
                         const std::function<void(Impresora&)>& dibujar) override {
        preliminares.append(imp.nombreDispositivo());
        hojasMostradas = hojas;
        ImpresoraGrabadora& g = static_cast<ImpresoraDelegada&>(imp).grabadora();
        const qsizetype antes = g.llamadas.size();
        dibujar(imp);
        dibujado = g.llamadas.mid(antes);
        documentosAbiertos += imp.documentoAbierto() ? 1 : 0;
    }

private:
    void elegirEn(Impresora& imp) {
        if (!elegir.isEmpty())
            static_cast<ImpresoraDelegada&>(imp).grabadora().renombrar(elegir);
    }
};

// A progress window that records what it showed into `registro` and asks to
// cancel at a given sheet, as often as told.
struct RegistroProgreso {
    QStringList textos;
    qint32 maximo = -1;
    qint32 valor = -1;
    bool cerrada = false;
    int cancelarEnHoja = -1; // 0-based sheet index
    int veces = 1;           // presses of the cancel button there
};

class VentanaProgresoFalsa : public VentanaProgreso {
public:
    explicit VentanaProgresoFalsa(RegistroProgreso& r) : m_r(r) {}
    void mostrar(qint32 m) override {
        m_r.maximo = m;
        m_r.cerrada = false;
    }
    void actualizar(qint32 v, const QString& t) override {
        m_r.valor = v;
        m_r.textos.append(t);
    }
    void procesarEventos() override {}
    bool tomarCancelacion() override {
        if (m_r.valor == m_r.cancelarEnHoja && m_r.veces > 0) {
            --m_r.veces;
            return true;
        }
        return false;
    }
    void cerrar() override { m_r.cerrada = true; }

private:
    RegistroProgreso& m_r;
};

// Printers that record what they are told. `creadas` lists the recorder of
// every printer object created, in order; they outlive the objects.
class CatalogoFalso : public CatalogoImpresoras {
public:
    QStringList lista;
    QString defecto;
    QList<ImpresoraGrabadora*> creadas;
    QStringList pdfs;
    std::function<void(ImpresoraGrabadora&)> preparar; // geometry of a new printer

    QStringList impresoras() const override { return lista; }
    QString predeterminada() const override { return defecto; }
    std::unique_ptr<Impresora> crear(const QString& nombre) override {
        if (!lista.contains(nombre))
            return {};
        return nueva(nombre);
    }
    std::unique_ptr<Impresora> crearPdf(const QString& ruta, qint32, qint32) override {
        pdfs.append(ruta);
        return nueva(QStringLiteral("PDF"));
    }

private:
    std::unique_ptr<Impresora> nueva(const QString& nombre) {
        m_todas.push_back(std::make_unique<ImpresoraGrabadora>(nombre));
        ImpresoraGrabadora& g = *m_todas.back();
        if (preparar)
            preparar(g);
        creadas.append(&g);
        return std::make_unique<ImpresoraDelegada>(g);
    }
    std::vector<std::unique_ptr<ImpresoraGrabadora>> m_todas;
};
