/tmp/libro.sqlite
INSERT INTO cliente(nombre, cuit, creado) VALUES ('Panadería', '20-05536168-2', '2026-12-14T10:00:00Z');
INSERT INTO serie(clave, desde, hasta, siguiente) VALUES ('rifa', 1, 1000, 101);
INSERT INTO reserva(serie, lo, hi, tirada, puesto, reservada) VALUES ('rifa', 1, 100, 't1', 'PC-1', '2026-12-14T10:00:00Z');
INSERT INTO evento(serie, lo, hi, tirada, tipo, momento, sello_previo, sello) VALUES ('rifa', 1, 50, 't1', 'confirmado', '2026-12-14T10:01:00Z', '', 'x')
