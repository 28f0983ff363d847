/*
 * Writes and reads the two clipboard forms of copied boxes: the tab-separated text any program can
 * hold, and a JSON list beside it carrying what the text leaves out. Each reader builds its boxes
 * in a local list and hands them over only when every element passes; otherwise it returns a
 * Spanish reason and changes nothing. LeerPropiosCopia expects exactly as many boxes as the text
 * gave. BoletoPegado pairs the origins it returns with the slots the boxes were pasted into.
 */
#include "CopiaCuadros.h"

#include "core/fallas/Falla.h"
#include "core/trabajo/ArchivoTrabajo.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/Estado.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

QString TextoCopiaCuadros(const QList<int>& cuadros, const Estado& e, const QLocale& idioma) {
    QString t = QStringLiteral("ZUL");
    for (int i : cuadros) {
        // CamposCuadro must give at least twenty fields; only the first twenty go out, the
        // twentieth after a tab of its own.
        const QStringList campos = CamposCuadro(e.Cuadros[i], idioma, false);
        t += campos.mid(0, 19).join(u'\t') + u'\t' + campos[19] + u'\r';
    }
    return t;
}

CopiaCuadros LeerCopiaCuadros(const QString& texto, const Cuadro& defectos) {
    CopiaCuadros r;
    r.esCopia = texto.startsWith(QStringLiteral("ZUL"));
    if (!r.esCopia)
        return r;
    const QString danada = QStringLiteral("El portapapeles no tiene una copia válida de cuadros de "
                                          "Velquira; no se ha pegado nada.");
    QList<Cuadro> leidos;
    // Empty blocks are skipped, so a trailing carriage return or a bare "ZUL" gives a copy with no
    // boxes and no error.
    for (const QStringView bloque : QStringView(texto).sliced(3).split(u'\r', Qt::SkipEmptyParts)) {
        const QList<QStringView> campos = bloque.split(u'\t');
        // Twenty fields is what TextoCopiaCuadros writes; nineteen are accepted too, since the
        // twentieth is never read.
        if (campos.size() < 19 || campos.size() > 20) {
            r.error = danada;
            return r;
        }
        // Members the text does not carry (check digit, barcode, kind, tie) keep the defaults'
        // values.
        Cuadro c = defectos;
        try {
            for (int k = 0; k < 19; ++k) // field 20, the background colour, is not taken
                AsignarCampo(c, k + 1, campos[k]);
        } catch (const Falla&) {
            r.error = danada;
            return r;
        }
        if (const QString motivo = CuadroNoGuardable(c); !motivo.isEmpty()) {
            r.error = QStringLiteral("Un cuadro copiado tiene %1, que el archivo del trabajo no "
                                     "podría guardar; no se ha pegado nada.")
                          .arg(motivo);
            return r;
        }
        leidos.append(c);
        // Checked after appending, so a copy of exactly Estado::kMaxCuadros boxes passes and one
        // more fails.
        if (leidos.size() > Estado::kMaxCuadros) {
            r.error = QStringLiteral("La copia tiene más de 32.767 cuadros, más de los que caben "
                                     "en un trabajo; no se ha pegado nada.");
            return r;
        }
    }
    r.cuadros = std::move(leidos);
    return r;
}

QByteArray PropiosCopiaCuadros(const QList<int>& cuadros, const Estado& e) {
    // A box tied to its ticket names a box Nº: where the ticket is copied
    // too, the paste ties it to the ticket's copy, so each box says where
    // it came from.
    const bool atados =
        std::any_of(cuadros.begin(), cuadros.end(), [&](int i) { return e.Cuadros[i].Boleto > 0; });
    QByteArray t = "[";
    for (int i : cuadros) {
        QByteArray campos = CamposVersion2(e.Cuadros[i]);
        if (atados) {
            // Origen is a box Nº (slot + 1), the same numbering Boleto uses, so BoletoPegado can
            // match one against the other.
            const QByteArray origen = "\"Origen\": " + QByteArray::number(i + 1);
            // The member goes in before the object's last brace; a box with no members of its own
            // becomes an object holding Origen alone.
            campos = campos.isEmpty() ? '{' + origen + '}'
                                      : campos.insert(campos.lastIndexOf('}'), ',' + origen);
        }
        // A comma goes in only once something follows the opening bracket. An empty field set
        // still makes an element, keeping the list in step with the text's boxes.
        t += (t.size() > 1 ? "," : "") + (campos.isEmpty() ? QByteArray("{}") : campos);
    }
    return t + ']';
}

QString LeerPropiosCopia(const QByteArray& propios, QList<Cuadro>& cuadros, QList<int>* origenes) {
    const QString danada = QStringLiteral("El portapapeles no tiene una copia válida de cuadros de "
                                          "Velquira; no se ha pegado nada.");
    // The size is checked before parsing, against the job file's own limit.
    if (propios.size() > kMaxArchivoZulx)
        return danada;
    const QJsonDocument doc = QJsonDocument::fromJson(propios);
    const QJsonArray lista = doc.array();
    // A parse failure gives no array; a count that differs from the text's boxes means the two
    // clipboard parts do not belong together.
    if (!doc.isArray() || lista.size() != cuadros.size())
        return danada;
    QList<Cuadro> leidos = cuadros;
    QList<int> desde;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (!lista.at(i).isObject())
            return danada;
        QJsonObject o = lista.at(i).toObject();
        // Taken out before the object reaches LeerCamposVersion2, which is given the job file's
        // members alone.
        const QJsonValue origen = o.take(QStringLiteral("Origen"));
        const double n = origen.toDouble(-1);
        // Origen, when present, must be a whole number from 1 to Estado::kMaxCuadros; a string or
        // 2.5 rejects the whole copy.
        if (!origen.isUndefined() &&
            (!origen.isDouble() || n != std::floor(n) || n < 1 || n > Estado::kMaxCuadros))
            return danada;
        desde.append(origen.isUndefined() ? 0 : static_cast<int>(n));
        if (const QString e = LeerCamposVersion2(o, static_cast<int>(i), leidos[i]); !e.isEmpty())
            return QStringLiteral("La copia no se puede pegar: %1").arg(e);
    }
    cuadros = std::move(leidos);
    if (origenes)
        *origenes = std::move(desde);
    return {};
}

qint32 BoletoPegado(const QList<int>& origenes, const QList<int>& pegados, qint32 boleto) {
    // Example: origenes {5, 6}, pegados {10, 11}, boleto 6: index 1, so the box is tied to slot
    // 11, box Nº 12. An untied box (0) or an origin not found keeps its tie; with a repeated
    // origin the first match wins.
    const qsizetype k = boleto > 0 ? origenes.indexOf(boleto) : -1;
    return k >= 0 && k < pegados.size() ? pegados[k] + 1 : boleto;
}
