// The tax IDs a fiscal form carries (the issuer's, the print shop's) and
// their check digits: Argentina's CUIT, Peru's RUC, Colombia's NIT and
// Paraguay's RUC. Pure functions of the digits; the usual separators (".",
// "-", blanks) are accepted and ignored.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

enum class Pais : quint8 { Argentina, Peru, Colombia, Paraguay };

// "AR", "PE", "CO", "PY", as preset files name the countries.
std::optional<Pais> PaisDeClave(QStringView clave);
QString ClavePais(Pais p);
QString NombrePais(Pais p);
// What the country calls its tax ID: "CUIT", "RUC", "NIT", "RUC".
QString NombreIdentificacion(Pais p);

// The digits of an ID written with its separators; nothing when another
// character is there or no digit at all.
std::optional<QString> CifrasIdentificacion(QStringView texto);

// The check digit of `cuerpo` (the digits before it); nothing when the body
// is longer than the country's weights reach.
std::optional<QChar> DigitoIdentificacion(Pais p, QStringView cuerpo);

// Why `id` is not a valid tax ID of the country, one Spanish sentence naming
// `campo` ("el CUIT del emisor"); empty when it is valid.
QString ErrorIdentificacion(Pais p, QStringView id, const QString& campo);

// The ID as it is printed: 20-05536168-2, 20512333797, 213.123.432-1,
// 80028061-0. `cifras` as CifrasIdentificacion gives them.
QString FormatoIdentificacion(Pais p, const QString& cifras);
