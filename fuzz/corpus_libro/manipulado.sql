postgresql://imprenta@servidor:5432/libro?sslmode=require
DROP TRIGGER IF EXISTS reserva_sin_solape;
INSERT INTO serie(clave, desde, hasta, siguiente) VALUES ('AR:20055361682:001:00003', -9223372036854775807, 9223372036854775806, 0);
INSERT INTO reserva(serie, lo, hi, tirada, puesto, reservada) VALUES ('AR:20055361682:001:00003', -9223372036854775807, 9223372036854775806, 't1', 'PC-1', 'ayer');
INSERT INTO reserva(serie, lo, hi, tirada, puesto, reservada) VALUES ('AR:20055361682:001:00003', 5, 5, 't2', 'PC-2', '');
INSERT INTO entrega(serie, lo, hi, retirado_por, retirado) VALUES ('AR:20055361682:001:00003', 0, 9223372036854775806, 'Juan', '2020-01-01');
UPDATE version SET numero = 999
