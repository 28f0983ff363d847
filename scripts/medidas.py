#!/usr/bin/env python3
"""Figures of the code's shape, for comparing a change's before and after:

  functions over 60 lines   every function and member function defined in
                            src/, its extent as universal-ctags finds it
                            (whatever its signature's wrapping or nesting;
                            lambdas count in the function that holds them)
  files over 600 lines      .h and .cpp under src/

Lines are lines of code: blank lines and comment lines do not count, so a
"why" comment is never what brings a function or a file under its limit.
  reaches into Principal    uses of a name bound to the main window's model
                            (Principal& x, Principal* x, a member `principal`)
                            outside its own files

  python3 scripts/medidas.py [--lista]    --lista names the long functions
"""
import json
import os
import re
import subprocess
import sys

RAIZ = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
LIGADO = re.compile(r"\bPrincipal\s*[&*]\s*(\w+)")


def fuentes():
    for dirpath, _, archivos in os.walk(RAIZ):
        for nombre in sorted(archivos):
            if nombre.endswith((".h", ".cpp")):
                completo = os.path.join(dirpath, nombre)
                yield os.path.relpath(completo, RAIZ).replace(os.sep, "/"), completo


def lineas_de_codigo(lineas):
    """For each line, whether it holds code (not blank, not only a comment)."""
    codigo, en_bloque = [], False
    for linea in lineas:
        t = linea.strip()
        if en_bloque:
            fin = t.find("*/")
            en_bloque = fin < 0
            t = "" if en_bloque else t[fin + 2:].strip()
        while t.startswith("/*"):
            fin = t.find("*/", 2)
            if fin < 0:
                en_bloque, t = True, ""
            else:
                t = t[fin + 2:].strip()
        codigo.append(bool(t) and not t.startswith("//"))
    return codigo


def funciones(completos):
    """(path, first line, last line, name) of every function ctags finds."""
    deps = os.path.join(os.path.dirname(os.path.abspath(__file__)), "deps.sh")
    subprocess.run(["bash", deps, "universal-ctags"], check=True)
    salida = subprocess.run(
        ["ctags", "-f", "-", "--languages=C++", "--langmap=C++:+.h", "--kinds-C++=f",
         "--fields=+neS", "--output-format=json"] + completos,
        check=True, capture_output=True, text=True).stdout
    for linea in salida.splitlines():
        t = json.loads(linea)
        if "end" not in t or t["name"].startswith("__anon"):
            continue  # a lambda: its lines are its function's
        nombre = t["name"]
        alcance = t.get("scope", "")
        if alcance and not alcance.split("::")[-1].startswith("__anon"):
            nombre = alcance.split("::")[-1] + "::" + nombre
        yield t["path"], t["line"], t["end"], nombre


def funciones_largas(completos, codigo_de):
    largas = []
    for completo, inicio, fin, nombre in funciones(completos):
        largo = sum(codigo_de[completo][inicio - 1:fin])
        if largo > 60:
            largas.append((completo, inicio, largo, nombre))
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
    archivos_largos, alcance, codigo_de, rutas = [], {}, {}, {}
    for ruta, completo in fuentes():
        with open(completo, encoding="utf-8") as f:
            texto = f.read()
        codigo_de[completo] = lineas_de_codigo(texto.split("\n"))
        rutas[completo] = ruta
        if (n := sum(codigo_de[completo])) > 600:
            archivos_largos.append((ruta, n))
        cabecera = ""
        if completo.endswith(".cpp") and os.path.exists(completo[:-4] + ".h"):
            with open(completo[:-4] + ".h", encoding="utf-8") as f:
                cabecera = f.read()
        if n := alcances(ruta, texto, cabecera):
            alcance[ruta] = n
    largas = [(rutas[l[0]],) + l[1:] for l in funciones_largas(list(codigo_de), codigo_de)]
    print(f"funciones de más de 60 líneas: {len(largas)}")
    if lista:
        for ruta, linea, largo, nombre in sorted(largas, key=lambda x: -x[2]):
            print(f"  {largo:4} {ruta}:{linea} {nombre}")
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
