// A print run noted in the run log as it goes (AnotacionTirada), and the
// record a run starts with. The log itself (core/historial) knows nothing of
// the run; this is where the run and its log meet.
#pragma once

#include "core/historial/RegistroTiradas.h"
#include "core/impresion/Tirada.h"

// The record of a run about to start: the job (`ruta` its file), the
// destination, the sheets and the correction of `tirada` (prepared).
RegistroTirada NuevaTirada(const ::Trabajo& hoja, const std::vector<Cuadro>& cuadros,
                           const QString& ruta, const QString& destino, bool pdf,
                           const Tirada& tirada);

// A run being noted as it goes: written before the first sheet, again after
// every part the destination took, when the printer confirms more sheets,
// and at its end. A write that fails is kept as `error()`; the run goes on.
// As the sheet loop's listener it notes a destination without a spooler
// (a file), where a part delivered is a part done.
class AnotacionTirada : public SeguimientoTirada {
public:
    // How long a record waits for the log's lock (ms): at a run's start and
    // end, and in its course.
    static constexpr int kEsperaLarga = 2000;
    static constexpr int kEsperaEnCurso = 50;

    // `cuadros` and `corrida` (prepared) are what the run prints: the boxes
    // the record keeps no series of (books, parts, a check digit) take their
    // first and last texts from them when the run ends (or stops), and
    // those reach the log then (a line a box, once a run), not with every
    // change. `cuadros` must outlive this object.
    AnotacionTirada(RegistroTiradas& registro, RegistroTirada tirada,
                    const std::vector<Cuadro>& cuadros, Tirada corrida = {});

    // Writes the record of the run about to start; the reason when it could not.
    std::optional<QString> iniciar();
    void entregadas(qint32 hojas) override;
    void terminada(FinTirada fin, qint32 hoja, const QString& falla) override;

    // The spooler took part `parte`: the first `hojas` sheets are sent.
    void parteEnviada(qint32 hojas, const ParteTirada& parte);
    // The printer confirmed the first `hojas` sheets (written when it changed).
    void confirmar(qint32 hojas);
    // The parts not done were withdrawn from the queue: what is sent is what
    // was confirmed.
    void retirar();
    // The run ended as `estado`; `hoja` the sheet it stopped at, `motivo` why.
    void terminar(EstadoTirada estado, qint32 hoja = 0, const QString& motivo = {});
    // The run goes on after a stop.
    void reanudar();

    const RegistroTirada& tirada() const { return m_r; }
    const std::optional<QString>& error() const { return m_error; }

private:
    void escribir();
    void completarTextos();

    RegistroTiradas& m_registro;
    RegistroTirada m_r;
    std::optional<QString> m_error;
    bool m_iniciada = false;     // the log has the record whole
    size_t m_partesEscritas = 0; // parts the log has
    bool m_retiradas = false;    // parts withdrawn since the last line
    const std::vector<Cuadro>& m_cuadros;
    Tirada m_corrida;
};
