// The standard icon file format, with one image.
#pragma once

#include <QByteArray>
#include <QImage>

// An icon file holding `image` at its own size (1 to 256 pixels a side): 32-bit colour with
// alpha for readers that use it, and the 1-bit AND mask for those that do not.
QByteArray EncodeIco(const QImage& image);
