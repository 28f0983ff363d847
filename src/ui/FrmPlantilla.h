// "Nuevo desde plantilla...": the shipped templates by title; the one chosen
// (double click, or Aceptar) makes the new job. Nothing is chosen at first.
#pragma once

#include "core/programa/Plantillas.h"

#include <QDialog>
#include <optional>

class QListWidget;

class FrmPlantilla : public QDialog {
    Q_OBJECT
public:
    FrmPlantilla(const QList<Plantilla>& plantillas, QWidget* padre = nullptr);
    // The template chosen, by place; nothing before one is.
    std::optional<qsizetype> elegida() const;
    QListWidget* lista() const { return m_lista; }

private:
    QListWidget* m_lista;
};
