#include "BoletosHoja.h"

#include "core/trabajo/Talonarios.h"

#include <algorithm>
#include <map>

namespace {

QString Nombre(int slot) {
    return QStringLiteral("El cuadro Nº %1").arg(slot + 1);
}

// "Nº 2, 6, 10 y 14".
QString Numeros(const QList<int>& cuadros) {
    QStringList n;
    for (const int i : cuadros)
        n.append(QString::number(i + 1));
    const QString ultimo = n.takeLast();
    return QStringLiteral("Nº ") +
           (n.isEmpty() ? ultimo : n.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimo);
}

} // namespace

// Which stack each box that needs one is of: a number box by its series; a
// book-number, cover or legend box by the number box it is tied to, or, with
// no tie, by the number box it starts with.
void AsignarMontones(const std::vector<Cuadro>& cuadros, const QList<SerieCuadro>& series,
                     DisposicionTalonario& d, QStringList& errores) {
    d.montonDeCuadro.assign(cuadros.size(), -1);
    const auto montonDe = [&](double inicio) {
        const auto it = std::find_if(series.begin(), series.end(),
                                     [&](const SerieCuadro& s) { return s.inicio == inicio; });
        return it == series.end() ? -1 : static_cast<qint32>(it - series.begin());
    };
    for (size_t i = 0; i < cuadros.size(); ++i)
        if (cuadros[i].EnUso && cuadros[i].Tipo == TipoCuadro::Numero)
            d.montonDeCuadro[i] = montonDe(cuadros[i].Inicio);
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        if (!c.EnUso || !SeAtaABoleto(c.Tipo))
            continue;
        if (c.Boleto > 0) {
            // A tie that names no number box was refused before.
            if (const int n = BoletoDeCuadro(cuadros, static_cast<int>(i)); n >= 0)
                d.montonDeCuadro[i] = d.montonDeCuadro[static_cast<size_t>(n)];
            continue;
        }
        if (const qint32 m = montonDe(c.Inicio); m >= 0)
            d.montonDeCuadro[i] = m;
        else if (c.Tipo == TipoCuadro::Leyenda || c.Tipo == TipoCuadro::Rango)
            continue; // a legend or range of no ticket prints on every sheet of its part
        else if (d.montones == 1)
            d.montonDeCuadro[i] = 0;
        else
            errores.append(QStringLiteral("%1 no empieza en el número de ningún cuadro de número "
                                          "ni pertenece al boleto de ninguno: no se sabe de qué "
                                          "montón de la hoja es.")
                               .arg(Nombre(static_cast<int>(i))));
    }
}

// Every ticket of the sheet carries one book number (when the job prints
// them) and at most one cover box of each kind: two book numbers on one
// ticket and none on another is how copied boxes that still start at the
// first ticket's number would print other books' numbers without a word.
void RevisarBoletos(const std::vector<Cuadro>& cuadros, const DisposicionTalonario& d,
                    QStringList& errores) {
    // By kind (the enum's order) and stack: the boxes.
    std::map<TipoCuadro, std::vector<QList<int>>> porTipo;
    std::vector<int> numeroDeMonton(static_cast<size_t>(d.montones), -1);
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        const qint32 j = d.montonDeCuadro[i];
        if (!c.EnUso || j < 0 || j >= d.montones)
            continue;
        if (c.Tipo == TipoCuadro::Numero && numeroDeMonton[j] < 0)
            numeroDeMonton[j] = static_cast<int>(i);
        if (c.Tipo == TipoCuadro::NumeroTalonario || EsCuadroDeTapa(c.Tipo)) {
            auto& lista = porTipo[c.Tipo];
            lista.resize(static_cast<size_t>(d.montones));
            lista[j].append(static_cast<int>(i));
        }
    }
    const QStringList textos = TextosTipoCuadro();
    for (const auto& [tipo, montones] : porTipo) {
        const QString clase = textos.value(static_cast<int>(tipo));
        for (qint32 j = 0; j < d.montones; ++j) {
            const QList<int>& en = montones[j];
            const QString boleto =
                QStringLiteral("El boleto del cuadro Nº %1").arg(numeroDeMonton[j] + 1);
            if (en.size() > 1)
                errores.append(QStringLiteral("%1 tiene %2 cuadros «%3» (%4) y lleva uno solo: "
                                              "indique en las propiedades de cada uno a qué "
                                              "boleto pertenece.")
                                   .arg(boleto)
                                   .arg(en.size())
                                   .arg(clase, Numeros(en)));
            else if (en.isEmpty() && tipo == TipoCuadro::NumeroTalonario)
                errores.append(QStringLiteral("%1 no tiene cuadro «%2»; cada boleto de la hoja "
                                              "lleva uno.")
                                   .arg(boleto, clase));
        }
    }
}
