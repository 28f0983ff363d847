#!/usr/bin/python3
"""The same document velquira-cli pdf writes for bench/bench_pdf.sh's job,
written by a straightforward reportlab script: one A4 page per sheet, CAJAS
numbers (default 4) in Liberation Sans (the face fontconfig gives for Arial)
embedded; with four boxes the fourth is turned 90 degrees counter-clockwise,
with more they stand in a grid of ten columns.

Usage: tirada_reportlab.py HOJAS SALIDA.pdf [CAJAS]"""
import sys

from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

hojas, salida = int(sys.argv[1]), sys.argv[2]
n = int(sys.argv[3]) if len(sys.argv) > 3 else 4
pdfmetrics.registerFont(
    TTFont("Arial", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"))
ancho, alto = 11907 / 20, 16840 / 20  # points
if n == 4:
    cajas = [(567, 567, 0), (5670, 567, 0), (567, 5670, 0), (5670, 5670, 90)]  # twips
else:
    filas = (n + 9) // 10
    cajas = [(567 + (j % 10) * 1100, 567 + (j // 10) * ((16840 - 1701) // filas), 0)
             for j in range(n)]
c = canvas.Canvas(salida, pagesize=(ancho, alto))
ascenso = 0.905 * 12  # the face's ascent at 12 pt: the number's top at the box's corner
for k in range(hojas):
    c.setFont("Arial", 12)
    for j, (x, y, grados) in enumerate(cajas):
        texto = " %06d " % (1 + n * k + j)
        if grados == 0:
            c.drawString(x / 20, alto - y / 20 - ascenso, texto)
            continue
        # Running upwards from the box's lower left corner, the cell to its right.
        largo = pdfmetrics.stringWidth(texto, "Arial", 12)
        c.saveState()
        c.translate(x / 20 + ascenso, alto - y / 20 - largo)
        c.rotate(grados)
        c.drawString(0, 0, texto)
        c.restoreState()
    c.showPage()
c.save()
