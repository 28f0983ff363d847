// libFuzzer entry over the ".zulx" reader. Whatever the bytes, the reader
// either refuses them, handing back nothing, or gives a job the writer can
// hold; that job written, read and written again gives the same job and the
// same bytes, with whatever of the input the model has no place for. Every
// field of a box is compared (Cuadro's own ==), so a key a later version adds
// to the model is covered as soon as the reader fills it.
#include "core/trabajo/ArchivoZulx.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The job as the program holds it once opened: everything the reader hands
// back that the writer writes (the book settings of version 2 included).
Estado Modelo(const LecturaTrabajo& l) {
    Estado e;
    e.Trabajo = l.hoja;
    e.Cuadros = l.cuadros;
    e.Talonario = l.talonario;
    e.TextosUtf8 = l.utf8;
    return e;
}

// What the file kept beyond the model comes back whole. The version is the
// file's when it is newer than this program's (its unknown keys keep it),
// else the lowest that holds the job: a version-2 file of a job that uses
// nothing of version 2 is written back as version 1.
bool MismosRestos(const RestosZulx& leidos, const RestosZulx& releidos, const Estado& e) {
    const int version = leidos.version > kVersionZulx ? leidos.version : VersionNecesaria(e);
    RestosZulx esperados = leidos;
    esperados.version = version;
    return releidos == esperados;
}

bool MismosCuadros(const std::vector<Cuadro>& a, const std::vector<Cuadro>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].EnUso != b[i].EnUso || a[i].Bloqueado != b[i].Bloqueado ||
            a[i].ColorFondo != b[i].ColorFondo || (a[i].EnUso && !(a[i] == b[i])))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tam));
    (void)TipoDeContenido(bytes);
    const LecturaZulx l = LeerZulx(bytes);
    if (l.lectura.resultado != LecturaTrabajo::Resultado::Leido) {
        // Refused: a reason, and nothing that could replace the open job.
        if (l.error.isEmpty() || !l.lectura.cuadros.empty() || !(l.restos == RestosZulx{}))
            std::abort();
        return 0;
    }
    if (!l.error.isEmpty() || !l.lectura.incompletos.isEmpty() || l.lectura.cuadros.empty() ||
        l.lectura.cuadros.size() > static_cast<size_t>(Estado::kMaxCuadros))
        std::abort();

    const Estado e = Modelo(l.lectura);
    const QByteArray escrito = SerializarZulx(e, l.restos);
    if (!ZulxNoGuardable(e, escrito).isEmpty())
        std::abort();
    const LecturaZulx otra = LeerZulx(escrito);
    if (otra.lectura.resultado != LecturaTrabajo::Resultado::Leido ||
        !(otra.lectura.hoja == l.lectura.hoja) || otra.lectura.utf8 != l.lectura.utf8 ||
        !MismosCuadros(otra.lectura.cuadros, l.lectura.cuadros) ||
        !(otra.lectura.talonario == l.lectura.talonario) || !MismosRestos(l.restos, otra.restos, e))
        std::abort();
    if (SerializarZulx(Modelo(otra.lectura), otra.restos) != escrito)
        std::abort();
    return 0;
}
