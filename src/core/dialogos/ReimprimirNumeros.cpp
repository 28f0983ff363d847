/*
 * Backs the reprint dialog without widgets. buscar() reads the typed numbers and asks
 * BuscarReimpresion for the sheets that carry them, and it turns every refusal into one error
 * text: an empty list, an unreadable list, a Falla thrown while numbering, or an error in the
 * result. Resumen() runs that search for the preview lines. Aceptar() runs it again on OK, shows
 * any refusal through Mensajes, and on success stores the cut run that seleccion() returns. Each
 * call searches afresh from numeros, tapas and hojasEnteras as they stand then.
 */
#include "ReimprimirNumeros.h"

#include "core/fallas/Falla.h"
#include "core/puertos/Mensajes.h"

#include <numeric>

namespace {
const QString kTitulo = QStringLiteral("Reimprimir números");

// Upper-cases only the first character, so a fragment from TextoNumerosFuera can open a sentence;
// an empty string comes back unchanged.
QString Mayuscula(QString s) {
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}
} // namespace

ReimprimirNumeros::ReimprimirNumeros(const std::vector<Cuadro>& cuadros, SecuenciaHojas tirada,
                                     Mensajes& mensajes)
    : m_cuadros(cuadros), m_tirada(std::move(tirada)), m_mensajes(mensajes) {
    // Clearing both filters lets the search see the whole run; a run passed in already cut would
    // otherwise find only its own sheets.
    m_tirada.seleccion.reset(); // the places found are the whole run's
    m_tirada.soloNumeros.reset();
}

std::optional<Reimpresion> ReimprimirNumeros::buscar(QString& error) const {
    if (numeros.trimmed().isEmpty()) {
        error = QStringLiteral("Escriba los números como se leen en los tickets: 1234-1240, 1300.");
        return std::nullopt;
    }
    const auto tramos = LeerNumeros(numeros);
    if (!tramos) {
        error = QStringLiteral("«%1» no es una lista de números: escríbalos como 1234-1240, 1300 "
                               "(de menor a mayor en cada tramo, hasta 100.000 números).")
                    .arg(numeros.trimmed());
        return std::nullopt;
    }
    try {
        // Covers are asked for only when the run has them, so a tapas flag left set on a job
        // without covers has no effect.
        Reimpresion r = BuscarReimpresion(m_tirada, m_cuadros, *tramos, tapas && ofreceTapas());
        if (!r.error.isEmpty()) {
            error = r.error;
            return std::nullopt;
        }
        return r;
    } catch (const Falla& f) {
        error = f.descripcion;
        return std::nullopt;
    }
}

QStringList ReimprimirNumeros::Resumen() const {
    QString error;
    const auto r = buscar(error);
    if (!r)
        return {error};
    QStringList lineas;
    if (!r->lugares.isEmpty()) {
        // Named as they print: a cover by the books it fronts now.
        QList<qint64> lugares(r->lugares.size());
        // Each place found is named by its position in order, 0, 1, 2 for three places, so every
        // sheet found is listed.
        std::iota(lugares.begin(), lugares.end(), 0);
        lineas.append(
            TextoHojasReimpresion(*SecuenciaReimpresion(m_tirada, *r, hojasEnteras), lugares));
    }
    if (hojasEnteras)
        if (const QString otros = TextoCompaneros(m_tirada, m_cuadros, *r); !otros.isEmpty())
            lineas.append(otros);
    if (!r->fuera.isEmpty())
        lineas.append(Mayuscula(TextoNumerosFuera(r->fuera)) + u'.');
    // With this line the summary always has at least one line, since a failed search returns its
    // error instead.
    if (r->lugares.isEmpty())
        lineas.append(QStringLiteral("No hay hojas que reimprimir."));
    return lineas;
}

bool ReimprimirNumeros::Aceptar() {
    // Reset first, so a refused or cancelled OK leaves seleccion() null rather than holding an
    // earlier accepted run.
    m_seleccion.reset();
    QString error;
    const auto r = buscar(error);
    if (!r) {
        m_mensajes.mostrar(error, kTitulo, Icono::Exclamacion, Botones::Aceptar);
        return false;
    }
    if (r->lugares.isEmpty()) {
        m_mensajes.mostrar(Mayuscula(TextoNumerosFuera(r->fuera)) +
                               QStringLiteral(": no hay hojas que reimprimir."),
                           kTitulo, Icono::Exclamacion, Botones::Aceptar);
        return false;
    }
    // A number mistyped among the right ones is asked about, not printed past.
    if (!r->fuera.isEmpty() &&
        m_mensajes.mostrar(Mayuscula(TextoNumerosFuera(r->fuera)) +
                               QStringLiteral(".\r¿Reimprimir las hojas de los demás números?"),
                           kTitulo, Icono::Pregunta,
                           Botones::AceptarCancelar) != Respuesta::Aceptar)
        return false;
    // Built from the same search whose numbers the operator just confirmed.
    m_seleccion = SecuenciaReimpresion(m_tirada, *r, hojasEnteras);
    return true;
}
