// Handing a command line to another of the batch tool's programs. Plain C
// library calls only (no Qt, no C++ runtime): velquira-cli loads nothing
// before it knows which program runs the command, and its own start is
// then the C library's alone.
#pragma once

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Replaces this process with the program `mitad` (exec: the same process id,
// standard streams, signals and exit code), handing it the whole command line
// (argv[0] too, so the program keeps its name in the run log). `que` says
// what it does, for the message when it cannot start; only then does this
// return, with the tool's failure code.
inline int EjecutarMitad(const char* mitad, const char* que, char** argv, int fallo) {
    char yo[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", yo, sizeof yo - 1);
    if (n <= 0) {
        std::fprintf(stderr, "No se pudo iniciar %s, %s: %s.\n", mitad, que, std::strerror(errno));
        return fallo;
    }
    yo[n] = '\0';
    // The folder the program is in ("" for the root), and the one above it.
    *std::strrchr(yo, '/') = '\0';
    char ruta[PATH_MAX + 64];
    char instalado[PATH_MAX + 64];
    std::snprintf(ruta, sizeof ruta, "%s/%s", yo, mitad);
    // Beside it in the build tree; installed, in libexec/velquira (it is a
    // program for this one to run, not for a person).
    if (char* arriba = std::strrchr(yo, '/'))
        *arriba = '\0';
    std::snprintf(instalado, sizeof instalado, "%s/libexec/velquira/%s", yo, mitad);
    const char* elegida = ruta;
    if (access(ruta, X_OK) != 0 && access(instalado, X_OK) == 0)
        elegida = instalado;
    execv(elegida, argv);
    std::fprintf(stderr, "No se pudo iniciar %s, %s: %s.\n", elegida, que, std::strerror(errno));
    return fallo;
}
