/*
 * Builds the shared pieces; the failure policy's callback ends the program with code 1.
 */
#include "Principal.h"

Principal::Principal(const Servicios& s, QObject* padre)
    : QObject(padre), preferencias(s.ajustes), politica(s.mensajes, [this] { Terminar(1); }),
      m_s(s) {}

#include "moc_Principal.cpp"
