// The program's shared pieces, with no behaviour of their own: the open job,
// the settings, the recent jobs, the tools, the failure policy and the
// platform services. Only the program's own commands (core/programa) and the
// windows see it; the editor, the dialogs and the print run are given the
// pieces they need.
#pragma once

#include "core/fallas/Fallas.h"
#include "core/programa/BarraHerramientas.h"
#include "core/programa/TrabajosRecientes.h"
#include "core/registro/LibroTirada.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Preferencias.h"

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Ajustes;
class Mensajes;
class DialogosArchivo;
class Portapapeles;
class CatalogoImpresoras;
class DialogosImpresion;
class VentanaProgreso;
class LectorImagenes;
class Prensa;

struct Servicios {
    Ajustes& ajustes;
    Mensajes& mensajes;
    DialogosArchivo& dialogos;
    Portapapeles& portapapeles;
    CatalogoImpresoras& impresoras;
    DialogosImpresion& dialogosImpresion;
    // The progress window of a print run; none when empty.
    std::function<std::unique_ptr<VentanaProgreso>()> crearVentanaProgreso = {};
    // Where older per-printer correction files may lie.
    QStringList carpetasAjusteAntiguo = {};
    // Where the settings live (shown by About).
    QString carpetaAjustes = {};
    // The run log's folder; empty keeps no log.
    QString carpetaTiradas = {};
    // The printers' own account of a run (CUPS); none: a run's parts are
    // handed over without following them.
    Prensa* prensa = nullptr;
    // Reads the background picture under the sheet; none reads nothing.
    const LectorImagenes* lectorImagenes = nullptr;
    // Where the shipped templates are (see Plantillas.h); empty: none.
    QString carpetaPlantillas = {};
    // Where the fiscal presets are (see PresetFiscal.h); empty: beside the
    // program, as the batch tool finds them.
    QString carpetaPresets = {};
    // Opens the shop's number ledger for a run; empty: a job bound to a
    // ledger series prints nothing.
    AbrirLibroTirada abrirLibro = {};
};

class Principal : public QObject {
    Q_OBJECT
public:
    explicit Principal(const Servicios& servicios, QObject* padre = nullptr);

    Preferencias preferencias;
    TrabajosRecientes recientes{preferencias};
    Documento documento;
    BarraHerramientas barra;
    PoliticaFallas politica;

    // The user's locale, from the environment.
    const QLocale& idioma() const { return preferencias.idioma(); }

    Ajustes& ajustes() { return m_s.ajustes; }
    Mensajes& mensajes() { return m_s.mensajes; }
    DialogosArchivo& dialogos() { return m_s.dialogos; }
    Portapapeles& portapapeles() { return m_s.portapapeles; }
    CatalogoImpresoras& impresoras() { return m_s.impresoras; }
    DialogosImpresion& dialogosImpresion() { return m_s.dialogosImpresion; }
    const Servicios& servicios() const { return m_s; }

    // The program ends now, without questions.
    void Terminar(int codigo) { emit terminar(codigo); }

signals:
    void terminar(int codigo);

private:
    Servicios m_s;
};
