// Check digits on a box's number, the ones numbering shops offer: Luhn
// (mod 10), mod 10 with weights 3-1 (GS1, EAN), mod 11 with weights 2 to 7
// from the right, and mod 7 (the remainder, as airline and parcel numbers
// carry it). Pure functions of a string of digits; characters that are not
// decimal digits take no part (a "-" of a negative number, the letters of a
// box's texts).
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>
#include <span>

enum class MetodoControl : quint8 { Ninguno, Luhn, Pesos31, Modulo11, Modulo7 };

// What a mod 11 check value of 10 becomes (11 is always 0): the letter K or
// X, or the number is not used (the box prints nothing on that sheet).
enum class DiezModulo11 : quint8 { K, X, Saltar };

struct DigitoControl {
    MetodoControl metodo = MetodoControl::Ninguno;
    DiezModulo11 diez = DiezModulo11::K;
    // Printed between the number and its check digit ("-" or nothing).
    QString separador;
    // Computed on the digits of the box's whole text (texts left and right
    // and the number), not on the number alone.
    bool sobreTexto = false;

    bool activo() const { return metodo != MetodoControl::Ninguno; }
    bool operator==(const DigitoControl&) const = default;
};

// The check value of the digits of `texto`: 0 to 9, or 10 for mod 11. No
// digit at all counts as the number 0.
int ValorControl(MetodoControl metodo, QStringView texto);

// The check character as the box prints it; nothing when mod 11 gives 10 and
// such numbers are skipped. Empty for MetodoControl::Ninguno.
std::optional<QString> CaracterControl(const DigitoControl& d, QStringView texto);

// The sum of the digits of `texto`, the rightmost times pesos[0], the next
// times pesos[1] and so on; nothing when it has more digits than weights (a
// tax ID's weights cover its legal length only).
std::optional<int> SumaPesosDesdeLaDerecha(QStringView texto, std::span<const int> pesos);

// Mod 10 with weight 3 on the odd positions counted from the left and 1 on
// the even ones (Argentina's RG 1702 barcode digit): Pesos31 read from the
// other end, which is the same for an odd count of digits.
int Pesos31DesdeLaIzquierda(QStringView texto);

// The name the dialog lists the method under ("Módulo 10 (Luhn)").
QString NombreMetodoControl(MetodoControl metodo);
