/*
 * Console side of a print run. Each verdict callback writes a warning to standard error and
 * returns true, so the run goes on. esperar and pideCancelar both poll the stop function. On a
 * terminal, progress rewrites one live line, and cerrarLinea ends that line before any other
 * message so text never lands in the middle of it.
 */
#include "InteraccionConsola.h"

#include "core/historial/RegistroTiradas.h"

#include <QThread>
#include <unistd.h>

namespace {
// The most often a progress line is written when standard error is not a terminal, ms.
constexpr qint64 kLineaCada = 1000;
} // namespace

InteraccionConsola::InteraccionConsola(std::FILE* errores, QString destino,
                                       std::function<bool()> interrumpido, QString impresora)
    : m_errores(errores), m_destino(std::move(destino)), m_interrumpido(std::move(interrumpido)),
      m_impresora(std::move(impresora)), m_terminal(::isatty(::fileno(errores)) == 1) {}

void InteraccionConsola::escribir(const QString& texto) {
    const QByteArray b = texto.toUtf8();
    std::fwrite(b.constData(), 1, b.size(), m_errores);
    // The stream is flushed after every write so that progress shows up at once even when it is
    // buffered.
    std::fflush(m_errores);
}

void InteraccionConsola::cerrarLinea() {
    if (m_lineaViva)
        escribir(QStringLiteral("\n"));
    m_lineaViva = false;
}

bool InteraccionConsola::papel(VeredictoPapel) {
    escribir(QStringLiteral("Aviso: el papel de %1 no coincide con la hoja del trabajo.\n")
                 .arg(m_impresora));
    return true;
}

bool InteraccionConsola::fuera(const QStringList& fuera) {
    for (const QString& aviso : fuera)
        escribir(QStringLiteral("Aviso: %1.\n").arg(aviso));
    return true;
}

bool InteraccionConsola::sinRegistro(const QString& error) {
    escribir(QStringLiteral("Aviso: %1\n").arg(error));
    return true;
}

void InteraccionConsola::sinNumeros(const QString& motivo) {
    escribir(motivo + u'\n');
}

void InteraccionConsola::empieza(const RegistroTirada&) {
    escribir(m_destino);
}

void InteraccionConsola::avance(const AvanceTirada& a) {
    // A report is ignored when the press is not being followed or when neither count changed. The
    // counts start at -1, so the first report always passes.
    if (!a.siguePrensa || (a.confirmadas == m_confirmadas && a.enviadas == m_enviadas))
        return;
    const bool cambioConfirmadas = a.confirmadas != m_confirmadas;
    m_confirmadas = a.confirmadas;
    m_enviadas = a.enviadas;
    const QString texto = QStringLiteral("Impresas: %1 de %2 (enviadas: %3)")
                              .arg(a.confirmadas)
                              .arg(a.total)
                              .arg(a.enviadas);
    if (m_terminal) {
        // A carriage return followed by ESC[K (erase to end of line) rewrites the same line in
        // place, and the line is marked live.
        escribir(QStringLiteral("\r%1\x1b[K").arg(texto));
        m_lineaViva = true;
        return;
    }
    // Off a terminal, a change only in `enviadas` prints nothing once a first line exists.
    if (!cambioConfirmadas && m_ultimaLinea.isValid())
        return;
    // A line is written at most once per second, except when the last sheet is confirmed. For
    // example, 4 of 10 arriving 400 ms after the previous line prints nothing, while 10 of 10
    // prints at once.
    if (m_ultimaLinea.isValid() && m_ultimaLinea.elapsed() < kLineaCada && a.confirmadas < a.total)
        return;
    escribir(texto + u'\n');
    m_ultimaLinea.start();
}

void InteraccionConsola::impresora(const EstadoImpresora& e) {
    cerrarLinea();
    escribir(QStringLiteral("Impresora %1: %2%3\n")
                 .arg(m_impresora, e.texto(),
                      e.detenida ? QStringLiteral(". Se espera a que vuelva (Ctrl+C cancela la "
                                                  "tirada).")
                                 : QString()));
}

void InteraccionConsola::detenidaEn(qint32 hoja) {
    cerrarLinea();
    escribir(QStringLiteral("La tirada se detuvo en la hoja %1; sigue desde ella cuando la "
                            "impresora vuelva.\n")
                 .arg(hoja));
}

void InteraccionConsola::esperar(int ms) {
    QElapsedTimer t;
    t.start();
    // The wait sleeps in slices of at most 50 ms, so a stop request ends it within about that
    // time. A null stop function never interrupts.
    while (t.elapsed() < ms && !(m_interrumpido && m_interrumpido()))
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(50, ms - t.elapsed())));
}

bool InteraccionConsola::pideCancelar() {
    return m_interrumpido && m_interrumpido();
}

void InteraccionConsola::termina(const RegistroTirada& r, const QString& texto) {
    cerrarLinea();
    if (!texto.isEmpty())
        escribir(texto + u'\n');
    // The resume hint appears only for a run that is neither Completa nor Enviada, can be resumed,
    // and has at least one sheet confirmed, sent or split into parts.
    if (r.estado != EstadoTirada::Completa && r.estado != EstadoTirada::Enviada && r.reanudable() &&
        (r.confirmadas > 0 || !r.partes.empty() || r.enviadas > 0))
        escribir(QStringLiteral("Con --continuar se sigue desde la hoja %1.\n").arg(r.siguiente()));
}
