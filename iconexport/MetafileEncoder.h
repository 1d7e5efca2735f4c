// Metafiles that hold one picture: a header, one record that stretches a 24-bit bitmap onto
// the picture's area, and the end record. The picture is shown at 96 dots per inch.
#pragma once

#include <QByteArray>
#include <QImage>

// An enhanced metafile (.emf). Alpha is dropped: lay a transparent image on a background first.
QByteArray EncodeEmf(const QImage& image);

// A Windows metafile (.wmf) with the placeable header that gives its size. Sides are limited
// to 16-bit coordinates. Alpha is dropped as for EncodeEmf.
QByteArray EncodeWmf(const QImage& image);
