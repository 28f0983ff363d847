#include "CodificadorBarras.h"

namespace {
// Set once at start, before any window or run exists; read on the one
// thread that draws.
const CodificadorBarras* g_codificador = nullptr;
} // namespace

void InstalarCodificadorBarras(const CodificadorBarras* codificador) {
    g_codificador = codificador;
}

const CodificadorBarras* CodificadorBarrasInstalado() {
    return g_codificador;
}
