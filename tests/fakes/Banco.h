// A whole program without windows, on fakes.
#pragma once

#include "core/programa/Programa.h"
#include "fakes/Guiones.h"
#include "fakes/ImpresorasFalsas.h"

#include <QStringList>
#include <memory>

struct Banco {
    AjustesMemoria ajustes;
    MensajesGuion mensajes;
    DialogosGuion dialogos;
    PortapapelesMemoria portapapeles;
    CatalogoFalso impresoras;
    DialogosImpresionFalsos dialogosImpresion;
    RegistroProgreso progreso;
    QStringList carpetasAntiguas;
    AbrirLibroTirada abrirLibro; // none: a job bound to a ledger series prints nothing
    std::unique_ptr<Programa> programa;

    Programa& crear() {
        Servicios s{ajustes, mensajes, dialogos, portapapeles, impresoras, dialogosImpresion};
        s.crearVentanaProgreso = [this]() -> std::unique_ptr<VentanaProgreso> {
            return std::make_unique<VentanaProgresoFalsa>(progreso);
        };
        s.carpetasAjusteAntiguo = carpetasAntiguas;
        s.abrirLibro = abrirLibro;
        programa = std::make_unique<Programa>(s);
        return *programa;
    }
    // A program with the job at `ruta` opened as Abrir opens it.
    Programa& abrir(const QString& ruta) {
        Programa& p = crear();
        dialogos.rutas = {ruta};
        p.barra().pulsar(QStringLiteral("BtnAbrir"));
        return p;
    }
};
