/*
 * Paints a fixed picture in memory, wraps it in an icon, and measures how far an image read back
 * is from it. The expected images and the icon under test come from the same painting, so a test
 * compares like with like. The folder part records its first obstacle as text, and that text being
 * empty is what counts as ready; locking and unlocking are done per platform.
 */
#include "TestIcons.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <cstdlib>

namespace {

QImage drawnPicture() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Source mode stores colour and alpha as given instead of blending them with what is there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(2, 2, 14, 12, QColor(220, 20, 30));
    painter.fillRect(18, 24, 12, 6, QColor(10, 40, 200));
    painter.fillRect(18, 4, 10, 10, QColor(0, 160, 0, 200));
    painter.fillRect(2, 20, 10, 10, QColor(90, 90, 90, 60));
    return image;
}

} // namespace

QIcon DrawnIcon() {
    return QIcon(QPixmap::fromImage(drawnPicture()));
}

QImage DrawnIconImage() {
    return DrawnIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

QIcon ThemeIcon(const QString& name) {
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("breeze"));
    const QIcon icon = QIcon::fromTheme(name);
    // A theme icon can be found and still not render, for instance without the SVG plugin, so a
    // trial pixmap decides.
    return icon.pixmap(32, 32).isNull() ? QIcon() : icon;
}

QImage OnWhite(const QImage& image) {
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    // Blends by alpha: grey 90 at alpha 60 becomes about 21 + 195 = 216.
    painter.drawImage(0, 0, image);
    return opaque;
}

double MeanDifference(const QImage& a, const QImage& b) {
    // Premultiplied, so every fully transparent pixel is the same whatever its colour.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The largest possible difference, so images of different size exceed the tolerances in use.
    if (x.size() != y.size())
        return 255;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = reinterpret_cast<const QRgb*>(x.constScanLine(row))[column];
            const QRgb q = reinterpret_cast<const QRgb*>(y.constScanLine(row))[column];
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    // For 32 x 32 the divisor is 4096: one channel of one pixel off by 40 gives about 0.01, and 0
    // means identical.
    return sum / (4.0 * x.width() * x.height());
}

UnwritableFolder::UnwritableFolder() {
    path_ = parent_.path() + QStringLiteral("/locked");
    if (!parent_.isValid() || !QDir().mkdir(path_))
        whyNot_ = QStringLiteral("cannot create a temporary folder");
}

QStringList UnwritableFolder::entries() const {
    return QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot);
}

void UnwritableFolder::putFile(const QString& name, const QByteArray& content) {
    QFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        whyNot_ = QStringLiteral("cannot create ") + name;
}
