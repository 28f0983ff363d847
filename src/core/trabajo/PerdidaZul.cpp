/*
 * Builds the Spanish list of what a job loses when written as a legacy ".zul". Each helper checks
 * one kind of loss, in the job state or in the RestosZulx kept from reading a ".zulx", and appends
 * its phrases to the shared list, naming boxes by 1-based number. PerdidasDeContenido gathers the
 * losses of content, and PerdidasZul adds the values the ".zul" would round or read back as other
 * defaults, so the phrases follow the order the helpers are called in.
 */
#include "PerdidaZul.h"

#include "core/fallas/Falla.h"
#include "core/trabajo/Valores.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The box numbers named one by one in a phrase; the rest are counted.
constexpr int kNumerosNombrados = 10;

// "los cuadros Nº 1, 4, 7" or "el cuadro Nº 3", and how many more.
QString Cuadros(const QList<int>& indices) {
    // One index takes the singular phrase; every caller here passes a non-empty list. Example: 12
    // indices name the first 10 and add " y 2 más".
    if (indices.size() == 1)
        return QStringLiteral("el cuadro Nº %1").arg(indices.first() + 1);
    QStringList numeros;
    for (qsizetype i = 0; i < indices.size() && i < kNumerosNombrados; ++i)
        numeros.append(QString::number(indices[i] + 1));
    QString texto = QStringLiteral("los cuadros Nº %1").arg(numeros.join(QStringLiteral(", ")));
    if (indices.size() > kNumerosNombrados)
        texto += QStringLiteral(" y %1 más").arg(indices.size() - kNumerosNombrados);
    return texto;
}

// A key as the file wrote it (quoted, with its escapes), as the operator reads it.
QString Clave(const QByteArray& escrita) {
    // The key bytes, wrapped in brackets, parse as a one-element JSON array, which undoes the
    // quotes and escapes; bytes that do not parse are shown as UTF-8 as they are.
    const QJsonDocument d = QJsonDocument::fromJson('[' + escrita + ']');
    return d.isArray() ? d.array().at(0).toString() : QString::fromUtf8(escrita);
}

void Extra(const RestosZulx& restos, QStringList& perdidas) {
    if (!restos.trabajo.extra.isEmpty())
        perdidas.append(QStringLiteral("lo que el trabajo guarda en «extra»"));
    if (!restos.hoja.extra.isEmpty())
        perdidas.append(QStringLiteral("lo que la hoja guarda en «extra»"));
    QList<int> cuadros;
    for (size_t i = 0; i < restos.cuadros.size(); ++i)
        if (!restos.cuadros[i].extra.isEmpty())
            cuadros.append(static_cast<int>(i));
    if (!cuadros.isEmpty())
        perdidas.append(QStringLiteral("lo que guarda en «extra» %1").arg(Cuadros(cuadros)));
}

// A newer version's keys, by their path in the file.
void Desconocidos(const RestosZulx& restos, QStringList& perdidas) {
    QStringList claves;
    for (const MiembroEscrito& m : restos.trabajo.desconocidos)
        claves.append(Clave(m.clave));
    for (const MiembroEscrito& m : restos.hoja.desconocidos)
        claves.append(QStringLiteral("hoja.") + Clave(m.clave));
    for (size_t i = 0; i < restos.cuadros.size(); ++i)
        for (const MiembroEscrito& m : restos.cuadros[i].desconocidos)
            claves.append(QStringLiteral("cuadros[%1].%2").arg(i).arg(Clave(m.clave)));
    if (claves.isEmpty())
        return;
    const qsizetype todas = claves.size();
    // Past ten keys, the first ten stay and one more item counts the rest: 13 keys give ten and «y
    // 3 más».
    if (todas > kNumerosNombrados)
        claves = claves.first(kNumerosNombrados) +
                 QStringList{QStringLiteral("y %1 más").arg(todas - kNumerosNombrados)};
    perdidas.append(QStringLiteral("los datos de la versión %1 del formato que esta versión de "
                                   "Velquira no conoce (%2)")
                        .arg(restos.version)
                        .arg(claves.join(QStringLiteral(", "))));
}

// What the boxes hold of version 2 of the ".zulx": the legacy file has no
// field for it, so the boxes print without it.
void Version2(const Estado& estado, QStringList& perdidas) {
    QList<int> codigo, control;
    for (size_t i = 0; i < estado.Cuadros.size(); ++i) {
        const Cuadro& c = estado.Cuadros[i];
        // Only live boxes count; a box with both a barcode and a check digit is named in both
        // phrases.
        if (c.EnUso && c.Codigo.activo())
            codigo.append(static_cast<int>(i));
        if (c.EnUso && c.Control.activo())
            control.append(static_cast<int>(i));
    }
    if (!codigo.isEmpty())
        perdidas.append(QStringLiteral("los códigos de barras (se imprime el texto), en %1")
                            .arg(Cuadros(codigo)));
    if (!control.isEmpty())
        perdidas.append(QStringLiteral("los dígitos de control, en %1").arg(Cuadros(control)));
}

// The books of numbered sets live only in the ".zulx".
void Talonarios(const Estado& estado, QStringList& perdidas) {
    // Any Talonario other than its default counts as one loss for the whole job.
    if (!estado.Talonario.porDefecto())
        perdidas.append(QStringLiteral("las partes, talonarios, pilas y tapas del trabajo"));
    QList<int> otros;
    for (size_t i = 0; i < estado.Cuadros.size(); ++i)
        if (estado.Cuadros[i].EnUso && estado.Cuadros[i].Tipo != TipoCuadro::Numero)
            otros.append(static_cast<int>(i));
    if (!otros.isEmpty())
        perdidas.append(
            QStringLiteral("el tipo (leyenda, talonario, tapa, texto fijo o rango de la tirada) de "
                           "%1, que pasa a ser de número")
                .arg(Cuadros(otros)));
    QList<int> atados;
    for (size_t i = 0; i < estado.Cuadros.size(); ++i)
        if (estado.Cuadros[i].EnUso && estado.Cuadros[i].Boleto > 0)
            atados.append(static_cast<int>(i));
    if (!atados.isEmpty())
        perdidas.append(QStringLiteral("el boleto al que %1 %2")
                            .arg(atados.size() == 1 ? QStringLiteral("pertenece")
                                                    : QStringLiteral("pertenecen"),
                                 Cuadros(atados)));
}

// A text the writer changes whatever the code page: a line break would split
// the file's lines, the separator would begin a box.
bool TextoPartido(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n') || s == QLatin1StringView(kSeparadorCuadro);
}

void Textos(const Estado& estado, const QList<int>& conPerdida, QStringList& perdidas) {
    QList<int> partidos;
    QList<int> pagina;
    // A box with a split text is named only in that phrase, even when it also loses characters to
    // the code page.
    for (const int i : conPerdida) {
        const Cuadro& c = estado.Cuadros[i];
        if (TextoPartido(c.TextoIzq) || TextoPartido(c.TextoDer) || TextoPartido(c.FontName))
            partidos.append(i);
        else
            pagina.append(i);
    }
    if (!pagina.isEmpty())
        perdidas.append(QStringLiteral("los caracteres que Windows-1252 no tiene (se escriben "
                                       "como «?»), en %1")
                            .arg(Cuadros(pagina)));
    if (!partidos.isEmpty())
        perdidas.append(QStringLiteral("los textos de varias líneas o iguales a «%1» (se escriben "
                                       "cambiados), en %2")
                            .arg(QString::fromLatin1(kSeparadorCuadro), Cuadros(partidos)));
}

// The box as the ".zul" reader would take its fields back.
bool NumerosExactos(const Cuadro& c, const QLocale& idioma) {
    // The box is written out as the fields the ".zul" holds and read back into a copy field by
    // field, lines numbered from 1; a field the reader refuses counts as inexact.
    Cuadro leido = c;
    const QStringList campos = CamposCuadro(c, idioma, true);
    try {
        for (int linea = 1; linea <= campos.size(); ++linea)
            AsignarCampo(leido, linea, campos[linea - 1]);
    } catch (const Falla&) {
        return false;
    }
    // Only Inicio, Fin and FontSize are compared, and exactly.
    return leido.Inicio == c.Inicio && leido.Fin == c.Fin && leido.FontSize == c.FontSize;
}

void Numeros(const Estado& estado, const QLocale& idioma, QStringList& perdidas) {
    QList<int> redondeados;
    for (size_t i = 0; i < estado.Cuadros.size(); ++i)
        if (estado.Cuadros[i].EnUso && !NumerosExactos(estado.Cuadros[i], idioma))
            redondeados.append(static_cast<int>(i));
    if (!redondeados.isEmpty())
        perdidas.append(QStringLiteral("Inicio, Fin y el tamaño de letra con más de 7 cifras "
                                       "(se redondean), en %1")
                            .arg(Cuadros(redondeados)));
    const float zoom = estado.Trabajo.Zoom;
    // The zoom makes the same round trip and is compared as the float it is kept in; a text that
    // does not read back as a number counts as lost too.
    const auto leido = LeerNumero(EscribirReal(zoom, idioma).trimmed());
    if (!leido || static_cast<float>(*leido) != zoom)
        perdidas.append(QStringLiteral("el zoom con más de 7 cifras (se redondea)"));
}

// The ".zul" reader takes these old header values for the new defaults.
void Cabecera(const ::Trabajo& h, QStringList& perdidas) {
    if (h.AltoCuadro == 200)
        perdidas.append(QStringLiteral("el alto de cuadro 200 (se lee como 310)"));
    if (h.AnchoCuadro == 1000)
        perdidas.append(QStringLiteral("el ancho de cuadro 1000 (se lee como 500)"));
    if (h.TamTip == 8)
        perdidas.append(QStringLiteral("el tamaño de letra 8 de las etiquetas (se lee como 10)"));
}

// The ".zul" reader fills indices in order: a live box after a free slot comes
// back with a lower number. Free indices at the end change no number.
void Huecos(const Estado& estado, QStringList& perdidas) {
    // vivos counts the live boxes before i, the index the reader will give box i; a live box whose
    // index differs from it moves.
    int vivos = 0;
    int primero = -1;
    int movidos = 0;
    for (size_t i = 0; i < estado.Cuadros.size(); ++i) {
        if (!estado.Cuadros[i].EnUso)
            continue;
        if (vivos != static_cast<int>(i)) {
            if (primero < 0)
                primero = static_cast<int>(i);
            ++movidos;
        }
        ++vivos;
    }
    if (primero < 0)
        return;
    // nuevo recounts the live boxes before the first moved one, giving its new 0-based index.
    // Example: live, free, live, live gives primero 2, movidos 2, nuevo 1.
    int nuevo = 0;
    for (int i = 0; i < primero; ++i)
        nuevo += estado.Cuadros[i].EnUso ? 1 : 0;
    // For several boxes the first arg fills %1 with the count, so the later two fill %2 and %3;
    // for one box they fill %1 and %2. The example above reads "2 cuadros cambian de número; el
    // primero, el Nº 3, pasa a ser el Nº 2".
    const QString cambio =
        movidos == 1 ? QStringLiteral("el cuadro Nº %1 pasa a ser el Nº %2")
                     : QStringLiteral("%1 cuadros cambian de número; el primero, el Nº %2, pasa a "
                                      "ser el Nº %3")
                           .arg(movidos);
    perdidas.append(QStringLiteral("los huecos de los cuadros borrados (%1)")
                        .arg(cambio.arg(primero + 1).arg(nuevo + 1)));
}
} // namespace

QStringList PerdidasDeContenido(const Estado& estado, const RestosZulx& restos,
                                const QList<int>& conPerdida) {
    QStringList perdidas;
    Extra(restos, perdidas);
    Desconocidos(restos, perdidas);
    Version2(estado, perdidas);
    Talonarios(estado, perdidas);
    // The numbering register's series counts as a content loss, named by its value.
    if (!estado.SerieLibro.isEmpty())
        perdidas.append(QStringLiteral("la serie %1 del registro de numeración que el trabajo "
                                       "numera")
                            .arg(estado.SerieLibro));
    Textos(estado, conPerdida, perdidas);
    return perdidas;
}

QStringList PerdidasZul(const Estado& estado, const RestosZulx& restos,
                        const QList<int>& conPerdida, const QLocale& idioma) {
    // The content losses come first, then rounded numbers, header defaults and box gaps.
    QStringList perdidas = PerdidasDeContenido(estado, restos, conPerdida);
    Numeros(estado, idioma, perdidas);
    Cabecera(estado.Trabajo, perdidas);
    Huecos(estado, perdidas);
    return perdidas;
}
