// Scripted stand-ins for the ports that converse: a message box that answers
// from a queue and remembers what it showed, file dialogs that return given
// paths, an in-memory clipboard. Settings in memory come with them
// (AjustesMemoria).
#pragma once

#include "core/puertos/Ajustes.h"
#include "core/puertos/DialogosArchivo.h"
#include "core/puertos/Mensajes.h"
#include "core/puertos/Portapapeles.h"

#include <QList>
#include <QStringList>
#include <optional>

// The arguments of one call to mostrar, kept in `mostrados` in the order the messages were shown.
struct MensajeMostrado {
    QString texto;
    QString titulo;
    Icono icono;
    Botones botones;
};

class MensajesGuion : public Mensajes {
public:
    // Each shown message takes the front answer, so answers are given in call order; once the list
    // runs out, the reply depends on the button set below.
    QList<Respuesta> respuestas; // empty: the first button
    QList<MensajeMostrado> mostrados;

    Respuesta mostrar(const QString& texto, const QString& titulo, Icono icono,
                      Botones botones) override {
        mostrados.append({texto, titulo, icono, botones});
        if (!respuestas.isEmpty())
            return respuestas.takeFirst();
        // With no scripted answer left, the reply follows the buttons: SiNo, SiNoCancelar and
        // GuardarZulxZulCancelar give Si, AnularReintentarOmitir gives Anular, ReintentarCancelar
        // gives Reintentar, and any other set gives Aceptar.
        switch (botones) {
        case Botones::AnularReintentarOmitir:
            return Respuesta::Anular;
        case Botones::SiNo:
        case Botones::SiNoCancelar:
        case Botones::GuardarZulxZulCancelar:
            return Respuesta::Si;
        case Botones::ReintentarCancelar:
            return Respuesta::Reintentar;
        default:
            return Respuesta::Aceptar;
        }
    }
    // Titles in showing order, repeats kept.
    QStringList titulos() const {
        QStringList t;
        for (const auto& m : mostrados)
            t.append(m.titulo);
        return t;
    }
};

class DialogosGuion : public DialogosArchivo {
public:
    // One queue shared by all four dialogs and consumed front-first in call order; an empty queue
    // answers as Cancel.
    QList<std::optional<QString>> rutas; // nullopt = Cancel
    QStringList titulos;
    QStringList inicios;

    std::optional<QString> abrir(const QString& titulo, const QString& carpeta) override {
        titulos.append(titulo);
        inicios.append(carpeta);
        return rutas.isEmpty() ? std::nullopt : rutas.takeFirst();
    }
    std::optional<QString> guardar(const QString& titulo, const QString& nombre,
                                   const QString& carpeta) override {
        titulos.append(titulo);
        // Here `inicios` gets the proposed file name, not the folder, so its entries are folders
        // or names depending on which dialog ran.
        inicios.append(nombre);
        Q_UNUSED(carpeta);
        return rutas.isEmpty() ? std::nullopt : rutas.takeFirst();
    }
    std::optional<QString> exportarPdf(const QString& nombre) override {
        titulos.append(QStringLiteral("Exportar a PDF"));
        inicios.append(nombre);
        return rutas.isEmpty() ? std::nullopt : rutas.takeFirst();
    }
    std::optional<QString> imagenFondo(const QString& inicial) override {
        titulos.append(QStringLiteral("Imagen de fondo"));
        inicios.append(inicial);
        return rutas.isEmpty() ? std::nullopt : rutas.takeFirst();
    }
};

class PortapapelesMemoria : public Portapapeles {
public:
    std::optional<QString> contenido;
    std::optional<QByteArray> contenidoPropio;
    void limpiar() override {
        contenido.reset();
        contenidoPropio.reset();
    }
    void fijarTexto(const QString& t, const QByteArray& propios = {}) override {
        contenido = t;
        // An empty byte array is stored as nullopt, so propios() cannot tell "set empty" from
        // "never set".
        contenidoPropio = propios.isEmpty() ? std::nullopt : std::optional(propios);
    }
    std::optional<QString> texto() const override { return contenido; }
    std::optional<QByteArray> propios() const override { return contenidoPropio; }
};
