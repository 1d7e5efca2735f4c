// GIF images, written with giflib.
#pragma once

#include <QByteArray>
#include <QImage>

// A GIF89a image of `image`: up to 255 colours, reduced by median cut when there are more,
// and one transparent colour for the pixels that are less than half opaque.
QByteArray EncodeGif(const QImage& image);
