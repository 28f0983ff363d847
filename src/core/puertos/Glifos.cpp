#include "Glifos.h"

namespace {
// Set once at start, before any run exists; read on the one thread that draws.
const Glifos* g_glifos = nullptr;
} // namespace

void InstalarGlifos(const Glifos* glifos) {
    g_glifos = glifos;
}

const Glifos* GlifosInstalados() {
    return g_glifos;
}
