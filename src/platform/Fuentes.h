// Job files name the fonts of office desktops ("Tahoma", "Arial"). fontconfig
// maps Arial and Times New Roman to Liberation; Wine's Tahoma sits outside its
// path and is registered here so a number keeps its width.
#pragma once

#include <QString>

// The folder whose Tahoma the program registers.
QString CarpetaFuentesPrograma();

// Also installs Qt's font database as the run's judge of missing characters
// (core/puertos/Glifos.h).
void RegistrarFuentes();

// Reads fontconfig's configuration as fontconfig's own start does, without
// the templates of its conf.avail folder: fontconfig parses all of them for
// their descriptions, which nothing here shows, and that is a fifth of a
// one-sheet export. Every font then matches as before. Called before the
// application object, which is before anything asks fontconfig; false (and
// fontconfig left to start on its own) when the configuration is unusual:
// no file, a damaged one, no cache folder.
bool PrepararFontconfig();
