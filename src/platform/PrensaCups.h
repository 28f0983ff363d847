// The printer's account of a run through the CUPS server's IPP operations:
// Get-Job-Attributes for the run's own jobs (never the queue's whole
// history), Get-Jobs only to find a run's parts by name, Get-Printer-
// Attributes for the queue, Hold-Job and Release-Job while the operator is
// asked whether to cancel, Cancel-Job to withdraw.
#pragma once

#include "core/puertos/Prensa.h"

class PrensaCups : public Prensa {
public:
    bool responde() override;
    ColaPrensa cola(const QString& cola) override;
    std::optional<std::vector<TrabajoPrensa>> trabajos(const QString& cola,
                                                       const QList<int>& ids) override;
    std::optional<std::vector<TrabajoPrensa>> trabajosConNombre(const QString& cola,
                                                                const QString& parte) override;
    bool cancelar(const QString& cola, int id) override;
    bool retener(const QString& cola, int id) override;
    bool soltar(const QString& cola, int id) override;
};
