#include "AnotacionTirada.h"

#include "core/fallas/Falla.h"
#include "core/orden/SecuenciaHojas.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>
#include <utility>

RegistroTirada NuevaTirada(const ::Trabajo& hoja, const std::vector<Cuadro>& cuadros,
                           const QString& ruta, const QString& destino, bool pdf,
                           const Tirada& tirada) {
    RegistroTirada r;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.inicio = QDateTime::currentDateTime();
    if (!ruta.isEmpty()) {
        const QFileInfo info(ruta);
        r.trabajo =
            info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    }
    // Each box's hash once, for the record's boxes and the job's.
    const std::vector<QString> huellas = HuellasCuadros(cuadros);
    r.huella = HuellaDeHuellas(hoja, huellas,
                               tirada.secuencia ? tirada.secuencia->talonario : Talonario{});
    r.huellaHoja = HuellaHoja(hoja);
    r.destino = destino;
    r.pdf = pdf;
    r.correccionX = tirada.ajusteX;
    r.correccionY = tirada.ajusteY;
    r.hojasTirada = tirada.hojas.value_or(0);
    const auto hojas = HojasDeTirada(tirada, r.hojasTirada);
    r.desde = hojas ? hojas->first : 1;
    r.hasta = hojas ? hojas->second : 1;
    r.inverso = tirada.inverso;
    if (const auto& s = tirada.secuencia; s && s->partes.size() < s->talonario.partes)
        r.partesImpresas = s->partes;
    r.programa = QCoreApplication::applicationName();
    r.pid = QCoreApplication::applicationPid();
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        if (!c.EnUso)
            continue;
        CuadroTirada b{static_cast<qint32>(i + 1), huellas[i], {}, {}, std::nullopt};
        // The series tells a box's texts on any sheet only where the box
        // prints its own series plainly; with books, parts or a check digit
        // the run notes the texts themselves (AnotacionTirada).
        if (!tirada.secuencia && !c.Control.activo() && c.Tipo == TipoCuadro::Numero)
            b.serie = SerieTirada{c.Inicio, c.Fin, c.Salto, c.Cifras, c.TextoIzq, c.TextoDer};
        r.cuadros.push_back(std::move(b));
    }
    return r;
}

AnotacionTirada::AnotacionTirada(RegistroTiradas& registro, RegistroTirada tirada,
                                 const std::vector<Cuadro>& cuadros, Tirada corrida)
    : m_registro(registro), m_r(std::move(tirada)), m_cuadros(cuadros),
      m_corrida(std::move(corrida)) {}

void AnotacionTirada::completarTextos() {
    CompletarTextos(m_r);
    // Boxes without a series reach the log only as the run ends or stops.
    if (m_r.estado == EstadoTirada::SinTerminar)
        return;
    const auto ultima = m_r.ultimaEnviada();
    for (CuadroTirada& c : m_r.cuadros) {
        if (c.serie)
            continue;
        c.primero.clear();
        c.ultimo.clear();
        if (!ultima)
            continue;
        const size_t slot = static_cast<size_t>(c.numero - 1);
        if (slot >= m_cuadros.size())
            continue;
        try {
            c.primero = TextoDeTirada(m_cuadros, slot, m_corrida, m_r.primera() - 1);
            c.ultimo = TextoDeTirada(m_cuadros, slot, m_corrida, *ultima - 1);
        } catch (const Falla&) {
            // A number the run could not make: it printed nothing there.
        }
    }
}

std::optional<QString> AnotacionTirada::iniciar() {
    escribir();
    return m_error;
}

void AnotacionTirada::entregadas(qint32 hojas) {
    m_r.enviadas = m_r.enEnvio = m_r.confirmadas = hojas;
    escribir();
}

void AnotacionTirada::parteEnviada(qint32 hojas, const ParteTirada& parte) {
    m_r.enviadas = m_r.enEnvio = hojas;
    m_r.partes.push_back(parte);
    escribir();
}

void AnotacionTirada::confirmar(qint32 hojas) {
    if (hojas == m_r.confirmadas)
        return;
    m_r.confirmadas = hojas;
    escribir();
}

void AnotacionTirada::retirar() {
    for (ParteTirada& p : m_r.partes)
        if (p.primera + p.hojas > m_r.confirmadas)
            p.retirada = true;
    m_r.enviadas = m_r.enEnvio = m_r.confirmadas;
    m_retiradas = true;
    escribir();
}

void AnotacionTirada::terminar(EstadoTirada estado, qint32 hoja, const QString& motivo) {
    m_r.fin = QDateTime::currentDateTime();
    m_r.enEnvio = m_r.enviadas; // a part that failed on its way was not delivered
    const EstadoTirada antes = std::exchange(m_r.estado, estado);
    if (estado != EstadoTirada::Completa && estado != EstadoTirada::Enviada)
        m_r.hojaFin = hoja;
    m_r.falla = motivo;
    SeguirParadas(m_r, antes);
    escribir();
}

void AnotacionTirada::reanudar() {
    m_r.fin = {};
    SeguirParadas(m_r, std::exchange(m_r.estado, EstadoTirada::SinTerminar));
    m_r.hojaFin = 0;
    m_r.falla.clear();
    escribir();
}

void AnotacionTirada::terminada(FinTirada fin, qint32 hoja, const QString& falla) {
    switch (fin) {
    case FinTirada::Terminada:
        return terminar(EstadoTirada::Completa);
    case FinTirada::Cancelada:
    case FinTirada::Interrumpida:
        return terminar(EstadoTirada::Cancelada, hoja);
    case FinTirada::SinHojas:
        return terminar(EstadoTirada::Fallida, hoja, QStringLiteral("No hay hojas que imprimir."));
    case FinTirada::Abandonada:
        return terminar(EstadoTirada::Fallida, hoja,
                        falla.isEmpty() ? QStringLiteral("la impresión se abandonó") : falla);
    }
}

// The record whole first, then its changes. The record of a run that began
// or ended may wait for the lock a while; one written mid-run hardly: the
// run must not slow down for it.
void AnotacionTirada::escribir() {
    completarTextos();
    const bool enCurso = m_r.estado == EstadoTirada::SinTerminar && m_r.enviadas > 0;
    const int espera = enCurso ? kEsperaEnCurso : kEsperaLarga;
    const auto e =
        m_iniciada ? m_registro.anotarCambio(m_r, AJsonCambio(m_r, m_partesEscritas, m_retiradas),
                                             !enCurso && !m_r.pdf, espera)
                   : m_registro.anotar(m_r, espera, true);
    if (e) {
        m_error = e;
        return; // what was not noted goes with the next line
    }
    m_iniciada = true;
    m_partesEscritas = m_r.partes.size();
    m_retiradas = false;
}
