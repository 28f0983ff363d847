// What the editor shows around the job, which is not the job: the view aids,
// the sheet of the run shown, the point last right-clicked, the pointer's
// place, and the zoom, which is the job's one number (Trabajo.Zoom) stepped
// and entered here. Nothing here is a step of the job's history or written
// to its file. The toolbar's zoom and sheet fields are views of these
// numbers: they show textoZoom() and hoja() on every change and hand what is
// typed back once, on Enter.
#pragma once

#include "core/editor/GeometriaHoja.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointF>
#include <QString>

class Documento;
class Mensajes;

// The aids the operator switches on and off. The main window's toggles show
// them while a job is open, and stand up while none is (the aids come back as
// they were with the next job).
struct VistaEditor {
    bool reglas = false;
    bool ejes = false;
    bool margenes = false;
    bool operator==(const VistaEditor&) const = default;
};

// Where the sheet was last right-clicked (screen twips): a new or pasted box
// chosen from the sheet's pop-up menu goes there.
struct PuntoInsercion {
    QPointF punto;
    bool marcado = false;
};

class EstadoVista : public QObject {
    Q_OBJECT
public:
    EstadoVista(Documento& documento, Mensajes& mensajes, const QLocale& idioma,
                QObject* padre = nullptr);

    // The zoom field's list, per cent: 10 to 200 in steps of 5.
    static QList<int> EntradasZoom();
    // The steps of Acercar and Alejar, per cent, all of them in the list.
    static QList<int> PasosZoom();
    // The job's zoom (1.0 = 100 %), and as the field shows it ("50", "33,5").
    float zoom() const;
    QString textoZoom() const;
    // The field's entry: a choice from the list or a text and Enter, read
    // once. A refused entry is told in a message; a typed value out of range
    // gives 50 %. Nothing while no job is open. True when the zoom was taken.
    bool IntroducirZoom(const QString& texto, OrigenZoom origen);
    // One step of PasosZoom in (1) or out (-1): the keys, the wheel, the tools.
    void PasoZoom(int sentido);

    // The sheet of the run shown (1 the first) and the run's length R (at
    // least 1).
    qint32 hoja() const { return m_hoja; }
    qint32 hojas() const { return m_hojas; }
    void fijarHoja(qint32 hoja, qint32 hojas);

    const VistaEditor& ayudas() const { return m_ayudas; }
    void fijarAyudas(const VistaEditor& v);

    PuntoInsercion& puntoInsercion() { return m_insercion; }

    // The pointer's place on the sheet as the status bar reads it ("X=01,00
    // Y=02,00 Cms"); empty when none is shown.
    QString posicion() const { return m_posicion; }
    void fijarPosicion(const QString& texto);

signals:
    void zoomCambiado();
    // An entry of the list was taken (the list's choice, a step).
    void zoomElegido();
    void hojaCambiada();
    void ayudasCambiadas();
    void posicionCambiada();

private:
    Documento& m_doc;
    Mensajes& m_mensajes;
    QLocale m_idioma;
    qint32 m_hoja = 1;
    qint32 m_hojas = 1;
    VistaEditor m_ayudas;
    PuntoInsercion m_insercion;
    QString m_posicion;
};
