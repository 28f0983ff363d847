// A dialog's push button, named for the tests that find it, that Enter does
// not press of itself: the ledger's and the read-back's windows have fields
// and lists where Enter belongs to what has the focus.
#pragma once

#include <QPushButton>

inline QPushButton* NuevoBoton(const QString& texto, const QString& nombre, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}
