#include "Despachador.h"

#include "core/programa/BarraHerramientas.h"

Despachador::Despachador(BarraHerramientas& barra, QObject* padre)
    : QObject(padre), m_barra(barra) {
    connect(&m_barra, &BarraHerramientas::clic, this, &Despachador::ejecutar);
}

void Despachador::registrar(const QString& id, std::function<void()> accion) {
    m_acciones.insert(id.toCaseFolded(), std::move(accion));
    m_barra.marcarImplementada(id);
}

bool Despachador::registrada(const QString& id) const {
    return m_acciones.contains(id.toCaseFolded());
}

void Despachador::ejecutar(const QString& id) {
    if (m_barra.actualizando())
        return;
    const auto it = m_acciones.constFind(id.toCaseFolded());
    if (it != m_acciones.cend() && m_barra.habilitada(id))
        (*it)();
}
