/*
 * Draws a fixed test icon, compares images pixel by pixel and provides a folder that refuses new
 * files. The reference image is taken from the icon itself, so tests compare a saved file with
 * what the icon really hands out. The folder goes through fixed stages: it is created, optionally
 * filled, then locked, and its destructor unlocks it so that the temporary parent can be removed.
 * A failure at a stage is kept as text, and an empty text means ready.
 */
#include "TestIcons.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

QImage drawnPicture() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Source mode stores each colour with its alpha as given instead of blending it with the
    // ground.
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
    // Going through the pixmap gives the reference the same conversions as the icon's own image,
    // which exact comparisons rely on.
    return DrawnIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

QIcon ThemeIcon(const QString& name) {
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("breeze"));
    const QIcon icon = QIcon::fromTheme(name);
    // An icon can be found and still not be drawable, for instance without the SVG plugin, so a
    // pixmap is requested to find out.
    return icon.pixmap(32, 32).isNull() ? QIcon() : icon;
}

QImage OnWhite(const QImage& image) {
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    // Blends by alpha: the grey 90 at alpha 60 ends up near 216, and transparent pixels stay
    // white.
    painter.drawImage(0, 0, image);
    return opaque;
}

double MeanDifference(const QImage& a, const QImage& b) {
    // Premultiplied, so every fully transparent pixel is the same whatever its colour.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Different sizes count as the largest possible difference, so no tolerance in use accepts
    // them.
    if (x.size() != y.size())
        return 255;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            // Read straight from the row, because pixel() would turn the premultiplied values
            // back.
            const QRgb p = reinterpret_cast<const QRgb*>(x.constScanLine(row))[column];
            const QRgb q = reinterpret_cast<const QRgb*>(y.constScanLine(row))[column];
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    // One channel off by 255 in one pixel of a 32 x 32 image adds 255 / 4096, about 0.06. The
    // images must have at least one pixel.
    return sum / (4.0 * x.width() * x.height());
}

UnwritableFolder::UnwritableFolder() {
    path_ = parent_.path() + QStringLiteral("/locked");
    if (!parent_.isValid() || !QDir().mkdir(path_))
        whyNot_ = QStringLiteral("cannot create a temporary folder");
}

// Runs before parent_ is destroyed and deletes the tree. The immutable flag goes first, as it also
// blocks the permission change.
UnwritableFolder::~UnwritableFolder() {
    if (immutable_) {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList UnwritableFolder::entries() const {
    return QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot);
}

void UnwritableFolder::putFile(const QString& name, const QByteArray& content) {
    QFile file(filePath(name));
    // A short write counts as a failure too, and lock() then does nothing.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        whyNot_ = QStringLiteral("cannot create ") + name;
}

void UnwritableFolder::lock() {
    if (!isReady())
        return;
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The mode alone stops an ordinary user, so immutable_ stays false and the destructor has no
    // flag to clear.
    if (::access(QFile::encodeName(path_).constData(), W_OK) != 0)
        return;
    // Root ignores the mode: only the immutable flag stops it.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The present flags are read first so that the others are kept when the immutable one is
    // added.
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ||
        ::ioctl(fd, FS_IOC_SETFLAGS, &(flags |= FS_IMMUTABLE_FL)) != 0) {
        whyNot_ = QStringLiteral("the folder stays writable for this user and the file system "
                                 "refuses the immutable flag: ") +
                  QString::fromLocal8Bit(std::strerror(errno));
    } else {
        immutable_ = true;
    }
    if (fd >= 0)
        ::close(fd);
}
