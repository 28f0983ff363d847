// libFuzzer entry over the fiscal files a shop hands the program: a preset
// file and a request file. The input is the preset, then a line "---", then
// the request. A preset that reads must come back with no reason; a request
// that reads goes through the guards and, when they let it, becomes a job,
// as `velquira-cli fiscal` would make it. Nothing may crash, hang or take
// memory without end.
#include "core/fiscal/ArchivoPedido.h"
#include "core/fiscal/GuardasFiscales.h"
#include "core/fiscal/PresetFiscal.h"
#include "core/fiscal/TrabajoFiscal.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    const QByteArray todo(reinterpret_cast<const char*>(datos), qsizetype(tam));
    const qsizetype corte = todo.indexOf("\n---\n");
    const QByteArray preset = corte < 0 ? todo : todo.left(corte);
    const LecturaPreset p = LeerPreset(preset);
    if (!p.error.isEmpty() || corte < 0)
        return 0;
    const LecturaPedido q = LeerPedido(todo.mid(corte + 5), p.preset, QDate(2026, 12, 14));
    if (!q.error.isEmpty())
        return 0;
    const VeredictoFiscal v = ComprobarPedido(q.pedido);
    // A job only for a request the guards let through, and not a huge one
    // (the job holds a box per form, not per number; still, keep it quick).
    if (v.errores.isEmpty() && q.pedido.ultimo - q.pedido.primero < 100000)
        TrabajoDePedido(q.pedido);
    return 0;
}
