// The layout's fonts, Tahoma and Arial, or the closest fonts this system has.
#pragma once

#include <QFont>

// Registers the metric-compatible fonts that are installed but not known to fontconfig.
void LoadLayoutFonts();

// A font of the given character height in pixels (a negative layout height).
QFont TahomaFont(int pixelHeight);
QFont ArialFont(int pixelHeight, bool bold);
// A font whose whole cell (ascent + descent) is the given height (a positive layout height).
QFont TahomaCellFont(int cellHeight);
