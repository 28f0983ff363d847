// Handing a command line to another of the batch tool's programs. Plain C++
// with no Qt, for velquira-cli, which loads nothing before it knows which
// program runs the command.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// Replaces this process with the program `mitad` (exec: the same process id,
// standard streams, signals and exit code), handing it the whole command line
// (argv[0] too, so the program keeps its name in the run log). `que` says
// what it does, for the message when it cannot start; only then does this
// return, with the tool's failure code.
inline int EjecutarMitad(const char* mitad, const char* que, char** argv, int fallo) {
    std::error_code e;
    const auto yo = std::filesystem::read_symlink("/proc/self/exe", e);
    // Beside it in the build tree; installed, in libexec/velquira (it is a
    // program for this one to run, not for a person).
    std::string ruta = (yo.parent_path() / mitad).string();
    const auto instalado = yo.parent_path().parent_path() / "libexec" / "velquira" / mitad;
    if (!e && access(ruta.c_str(), X_OK) != 0 && access(instalado.c_str(), X_OK) == 0)
        ruta = instalado.string();
    if (!e)
        execv(ruta.c_str(), argv);
    const int error = e ? e.value() : errno;
    std::fprintf(stderr, "No se pudo iniciar %s, %s: %s.\n", ruta.c_str(), que,
                 std::strerror(error));
    return fallo;
}
