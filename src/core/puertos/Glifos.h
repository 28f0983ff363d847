// Whether a font has a character, as the font database of a program that
// draws with Qt answers it (platform/GlifosQt): installed once at start by
// the programs that have one. None installed (a bare core, or an export that
// starts without Qt's fonts and draws only faces that hold every character
// it prints), a run is not warned about missing characters.
#pragma once

#include <QString>

class Glifos {
public:
    virtual ~Glifos() = default;
    virtual bool tiene(const QString& familia, bool negrita, bool cursiva, char32_t u) const = 0;
};

void InstalarGlifos(const Glifos* glifos);
const Glifos* GlifosInstalados();
