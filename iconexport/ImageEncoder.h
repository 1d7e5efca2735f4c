// The content of an image file in a chosen format.
#pragma once

#include "iconexport/ImageFileFormat.h"

#include <QByteArray>
#include <QImage>

// `image` encoded as `format`. Formats without transparency (bitmap, JPEG, metafiles) get
// the image laid on white.
QByteArray EncodeImage(const QImage& image, ImageFileFormat format);
