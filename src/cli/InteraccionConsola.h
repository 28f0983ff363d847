// A print run as the batch tool converses: verdicts are warnings on standard
// error and the run goes on; progress and each change of the printer's state
// are one line each (a live line on a terminal); the run waits by sleeping,
// and a stop request from the environment (Ctrl+C, SIGTERM) cancels it
// without a question.
#pragma once

#include "core/impresion/InteraccionTirada.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>

class InteraccionConsola : public InteraccionTirada {
public:
    InteraccionConsola(std::FILE* errores, QString destino, std::function<bool()> interrumpido,
                       QString impresora);

    bool papel(VeredictoPapel papel) override;
    bool fuera(const QStringList& fuera) override;
    bool glifos(const QStringList& glifos) override { return fuera(glifos); }
    bool sinRegistro(const QString& error) override;
    void sinNumeros(const QString& motivo) override;
    void empieza(const RegistroTirada& r) override;
    void avance(const AvanceTirada& a) override;
    void impresora(const EstadoImpresora& e) override;
    void detenidaEn(qint32 hoja) override;
    void esperar(int ms) override;
    bool pideCancelar() override;
    void termina(const RegistroTirada& r, const QString& texto) override;

private:
    void escribir(const QString& texto);
    // Ends the live line, so that the next text starts a line of its own.
    void cerrarLinea();

    std::FILE* m_errores;
    QString m_destino;
    std::function<bool()> m_interrumpido;
    QString m_impresora;
    bool m_terminal = false;
    bool m_lineaViva = false;
    QElapsedTimer m_ultimaLinea;
    qint32 m_confirmadas = -1;
    qint32 m_enviadas = -1;
};
