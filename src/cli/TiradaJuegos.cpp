/*
 * Turns a read job into the run of sheets the batch tool prints, and writes listings from that
 * run. SecuenciaDeLectura builds the run only for jobs that use books; SeleccionarNumeros and
 * ElegirPartes then narrow a run, and SeleccionarNumeros and LineasEntrega build the job's plain
 * run when handed null. EscribirTextosJuegos and EscribirEntrega write lines from a finished run.
 * Each step that can fail runs inside PoliticaFallas::ejecutar, and any result other than Hecho
 * ends the function with nothing. Reasons and warnings go to `errores`, results to `salida`.
 */
#include "TiradaJuegos.h"

#include "cli/ComandosCli.h"

#include "core/fallas/Fallas.h"
#include "core/impresion/HojaEntrega.h"
#include "core/impresion/PartesTirada.h"
#include "core/orden/Reimpresion.h"

#include <QFileInfo>

namespace cli {
std::optional<std::shared_ptr<const SecuenciaHojas>>
SecuenciaDeLectura(const LecturaTrabajo& l, PoliticaFallas& politica, std::FILE* errores) {
    // A job without books gets a present optional holding a null pointer, so callers can tell "no
    // books" apart from "refused" (nullopt).
    if (!UsaTalonarios(l.talonario, l.cuadros))
        return std::shared_ptr<const SecuenciaHojas>();
    PreparacionSecuencia p;
    if (politica.ejecutar([&] { p = PrepararSecuencia(l.talonario, l.cuadros); }) !=
        PoliticaFallas::Resultado::Hecho)
        return std::nullopt;
    // Errors are written before validity is checked, so every reason is already on `errores` when
    // nothing is returned; warnings only print for a valid run.
    for (const QString& e : p.errores)
        Escribir(errores, e + u'\n');
    if (!p.valida())
        return std::nullopt;
    for (const QString& a : p.avisos)
        Escribir(errores, QStringLiteral("Aviso: %1\n").arg(a));
    return std::make_shared<const SecuenciaHojas>(p.secuencia);
}

std::optional<std::shared_ptr<const SecuenciaHojas>>
SeleccionarNumeros(const QString& numeros, bool tapas, bool hojasEnteras, const LecturaTrabajo& l,
                   const std::shared_ptr<const SecuenciaHojas>& s, PoliticaFallas& politica,
                   std::FILE* errores) {
    const auto tramos = LeerNumeros(numeros);
    if (!tramos) {
        Escribir(errores, QStringLiteral("--numeros necesita números o tramos como 1234-1240 o "
                                         "7,10-12 (hasta 100.000 números).\n"));
        return std::nullopt;
    }
    SecuenciaHojas r;
    // The shared run is copied, so narrowing never changes the caller's run; without one, the
    // job's plain run is built from an empty talonario.
    if (s) {
        r = *s;
    } else {
        PreparacionSecuencia p;
        if (politica.ejecutar([&] { p = PrepararSecuencia({}, l.cuadros); }) !=
            PoliticaFallas::Resultado::Hecho)
            return std::nullopt;
        r = p.secuencia;
    }
    Reimpresion hallada;
    const auto hecho =
        politica.ejecutar([&] { hallada = BuscarReimpresion(r, l.cuadros, *tramos, tapas); });
    if (hecho != PoliticaFallas::Resultado::Hecho)
        return std::nullopt;
    if (!hallada.error.isEmpty()) {
        Escribir(errores, hallada.error + u'\n');
        return std::nullopt;
    }
    // Numbers outside the run only warn; the selection still goes on with the rest.
    if (!hallada.fuera.isEmpty())
        Escribir(errores, QStringLiteral("Aviso: %1.\n").arg(TextoNumerosFuera(hallada.fuera)));
    if (hallada.lugares.isEmpty()) {
        Escribir(errores, QStringLiteral("No hay hojas que reimprimir.\n"));
        return std::nullopt;
    }
    // Printing whole sheets prints their other numbers again, so those numbers are named as a
    // warning.
    if (hojasEnteras)
        if (const QString otros = TextoCompaneros(r, l.cuadros, hallada); !otros.isEmpty())
            Escribir(errores, QStringLiteral("Aviso: %1\n").arg(otros));
    return SecuenciaReimpresion(r, hallada, hojasEnteras);
}

std::optional<std::shared_ptr<const SecuenciaHojas>>
ElegirPartes(const QString& partes, const std::shared_ptr<const SecuenciaHojas>& s,
             std::FILE* errores) {
    // A null run (a job without books) is refused as well, since it has no parts to choose.
    if (!s || s->talonario.orden != OrdenPartes::PartePorParte) {
        Escribir(errores, QStringLiteral("--partes elige las partes de un trabajo que imprime "
                                         "«Parte por parte»; este no las imprime así.\n"));
        return std::nullopt;
    }
    // A list that cannot be read becomes an empty list. Parts are counted from 0 here, so with 3
    // parts the index 3 is reported as part 4.
    const QList<int> elegidas = LeerPartes(partes).value_or(QList<int>{});
    for (const int p : elegidas)
        if (p >= s->talonario.partes) {
            Escribir(errores, QStringLiteral("La parte %1 no existe: el juego tiene %2.\n")
                                  .arg(p + 1)
                                  .arg(s->talonario.partes));
            return std::nullopt;
        }
    return std::make_shared<const SecuenciaHojas>(ConPartes(*s, elegidas));
}

bool EscribirTextosJuegos(const std::vector<Cuadro>& cuadros, const SecuenciaHojas& s, qint64 desde,
                          qint64 hasta, PoliticaFallas& politica, std::FILE* salida) {
    // Lines collect in one buffer and are written in blocks, not one write per sheet.
    QByteArray bloque;
    for (qint64 i = desde; i <= hasta; ++i) {
        // Sheet places count from 1, while `s.en` takes a 0-based index.
        const HojaImpresa h = s.en(i - 1);
        QString linea = QString::number(i) + u'\t' + DetalleHoja(s, h);
        // Box texts are built under the policy because numbering a box can fail; on failure the
        // function returns false and lines still in the buffer are never written.
        const auto r = politica.ejecutar([&] {
            for (size_t c = 0; c < cuadros.size(); ++c)
                if (cuadros[c].EnUso)
                    linea += u'\t' + TextoEnHoja(cuadros, static_cast<int>(c), s, h);
        });
        if (r != PoliticaFallas::Resultado::Hecho)
            return false;
        bloque.append((linea + u'\n').toUtf8());
        // The buffer is written once it holds 65,536 bytes or more, and always after the last
        // sheet. When `desde` is greater than `hasta` the loop does not run and only the flush
        // happens.
        if (bloque.size() >= 64 * 1024 || i == hasta) {
            if (std::fwrite(bloque.constData(), 1, bloque.size(), salida) !=
                static_cast<size_t>(bloque.size()))
                return false;
            bloque.clear();
        }
    }
    return std::fflush(salida) == 0;
}

std::optional<QStringList> LineasEntrega(const QString& nombre, const LecturaTrabajo& l,
                                         const std::shared_ptr<const SecuenciaHojas>& secuencia,
                                         PoliticaFallas& politica) {
    // A job of one part and no books still has its run and its one pile.
    SecuenciaHojas s;
    if (secuencia) {
        s = *secuencia;
    } else {
        PreparacionSecuencia p;
        if (politica.ejecutar([&] { p = PrepararSecuencia({}, l.cuadros); }) !=
            PoliticaFallas::Resultado::Hecho)
            return std::nullopt;
        s = p.secuencia;
    }
    // The delivery sheet names the job by its file name alone, without the folder.
    return LineasHojaEntrega(QFileInfo(nombre).fileName(), l.cuadros, s);
}

int EscribirEntrega(const QString& nombre, const LecturaTrabajo& l,
                    const std::shared_ptr<const SecuenciaHojas>& secuencia,
                    PoliticaFallas& politica, std::FILE* salida) {
    const auto lineas = LineasEntrega(nombre, l, secuencia, politica);
    if (!lineas)
        return 1;
    Escribir(salida, lineas->join(u'\n') + u'\n');
    // The exit code is 1 when the lines cannot be built or flushing the output fails.
    return std::fflush(salida) == 0 ? 0 : 1;
}

} // namespace cli
