#include "CopiaCuadros.h"

#include "core/fallas/Falla.h"
#include "core/trabajo/ArchivoTrabajo.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/Estado.h"

#include <QJsonArray>
#include <QJsonDocument>

QString TextoCopiaCuadros(const QList<int>& cuadros, const Estado& e, const QLocale& idioma) {
    QString t = QStringLiteral("ZUL");
    for (int i : cuadros) {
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
    for (const QStringView bloque : QStringView(texto).sliced(3).split(u'\r', Qt::SkipEmptyParts)) {
        const QList<QStringView> campos = bloque.split(u'\t');
        if (campos.size() < 19 || campos.size() > 20) {
            r.error = danada;
            return r;
        }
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
    QByteArray t = "[";
    for (int i : cuadros) {
        const QByteArray campos = CamposVersion2(e.Cuadros[i]);
        t += (t.size() > 1 ? "," : "") + (campos.isEmpty() ? QByteArray("{}") : campos);
    }
    return t + ']';
}

QString LeerPropiosCopia(const QByteArray& propios, QList<Cuadro>& cuadros) {
    const QString danada = QStringLiteral("El portapapeles no tiene una copia válida de cuadros de "
                                          "Velquira; no se ha pegado nada.");
    if (propios.size() > kMaxArchivoZulx)
        return danada;
    const QJsonDocument doc = QJsonDocument::fromJson(propios);
    const QJsonArray lista = doc.array();
    if (!doc.isArray() || lista.size() != cuadros.size())
        return danada;
    QList<Cuadro> leidos = cuadros;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (!lista.at(i).isObject())
            return danada;
        if (const QString e =
                LeerCamposVersion2(lista.at(i).toObject(), static_cast<int>(i), leidos[i]);
            !e.isEmpty())
            return QStringLiteral("La copia no se puede pegar: %1").arg(e);
    }
    cuadros = std::move(leidos);
    return {};
}
