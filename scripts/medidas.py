#!/usr/bin/env python3
"""Figures of the code's shape, for comparing a change's before and after:

  functions over 60 lines   function bodies at the file's outer level (the
                            house format puts their braces in column 0)
  files over 600 lines      .h and .cpp under src/
  reaches into Principal    uses of a name bound to the main window's model
                            (Principal& x, Principal* x, a member `principal`)
                            outside its own files

  python3 scripts/medidas.py [--lista]    --lista names the long functions
"""
import os
import re
import sys

RAIZ = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
NO_FUNCION = re.compile(r"^(namespace|class|struct|enum|union|extern|template\s*<[^>]*>\s*(class|struct))\b")
LIGADO = re.compile(r"\bPrincipal\s*[&*]\s*(\w+)")


def fuentes():
    for dirpath, _, archivos in os.walk(RAIZ):
        for nombre in sorted(archivos):
            if nombre.endswith((".h", ".cpp")):
                completo = os.path.join(dirpath, nombre)
                yield os.path.relpath(completo, RAIZ).replace(os.sep, "/"), completo


def funciones_largas(lineas):
    largas = []
    inicio = None
    for n, linea in enumerate(lineas):
        if inicio is None:
            if linea and not linea[0].isspace() and linea.rstrip().endswith("{") \
                    and "(" in linea and not NO_FUNCION.match(linea) and "=" not in linea.split("(")[0]:
                inicio = n
        elif linea.rstrip() == "}":
            largo = n - inicio + 1
            if largo > 60:
                largas.append((inicio + 1, largo, lineas[inicio].strip()))
            inicio = None
    return largas


def alcances(ruta, texto, cabecera=""):
    if ruta.startswith("core/programa/Principal."):
        return 0
    # A member bound in the class's own header is used in its .cpp.
    nombres = set(LIGADO.findall(texto)) | set(LIGADO.findall(cabecera))
    cuenta = len(re.findall(r"\bprincipal(\.|->)\w", texto))
    for n in nombres:
        cuenta += len(re.findall(r"\b%s(\.|->)\w" % re.escape(n), texto))
    return cuenta


def main():
    lista = "--lista" in sys.argv
    largas, archivos_largos, alcance = [], [], {}
    for ruta, completo in fuentes():
        with open(completo, encoding="utf-8") as f:
            texto = f.read()
        lineas = texto.split("\n")
        if len(lineas) - 1 > 600:
            archivos_largos.append((ruta, len(lineas) - 1))
        largas += [(ruta,) + l for l in funciones_largas(lineas)]
        cabecera = ""
        if completo.endswith(".cpp") and os.path.exists(completo[:-4] + ".h"):
            with open(completo[:-4] + ".h", encoding="utf-8") as f:
                cabecera = f.read()
        if n := alcances(ruta, texto, cabecera):
            alcance[ruta] = n
    print(f"funciones de más de 60 líneas: {len(largas)}")
    if lista:
        for ruta, linea, largo, firma in sorted(largas, key=lambda x: -x[2]):
            print(f"  {largo:4} {ruta}:{linea} {firma[:70]}")
    print(f"archivos de más de 600 líneas: {len(archivos_largos)}")
    if lista:
        for ruta, largo in sorted(archivos_largos, key=lambda x: -x[1]):
            print(f"  {largo:5} {ruta}")
    print(f"usos de Principal fuera de sus archivos: {sum(alcance.values())}")
    if lista:
        for ruta, n in sorted(alcance.items(), key=lambda x: -x[1]):
            print(f"  {n:4} {ruta}")


if __name__ == "__main__":
    main()
