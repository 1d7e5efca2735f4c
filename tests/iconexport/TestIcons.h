// Icons for the icon-export tests, and a folder that cannot be written to.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <string>

// A 32 x 32 icon with a known picture, different in every quadrant: transparent ground, an
// opaque red block top left, a blue bar bottom right, a green block at alpha 200 and a faint
// grey block at alpha 60 (a mask keeps the first and drops the second).
QIcon DrawnIcon();
// The drawn icon's image as the icon hands it out.
QImage DrawnIconImage();

// A real icon of the breeze theme (null when the theme or the SVG plugin is missing).
QIcon ThemeIcon(const QString& name);

// The image on white, as formats without transparency store it.
QImage OnWhite(const QImage& image);

// The mean difference per channel between two images of the same size, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b);

// The system's own words for a missing folder on the way to a file, as a failed file creation
// states them.
std::string MissingFolderReason();

// A folder inside a temporary folder that no one may create files in, not even root. On Linux:
// write bits removed and, where that does not stop the user (root), the immutable flag set; on
// Windows: an entry in its access list that denies everyone writing.
class UnwritableFolder {
public:
    UnwritableFolder();
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // False when the folder could not be made unwritable; `whyNot` tells why.
    bool isReady() const { return whyNot_.isEmpty(); }
    const QString& whyNot() const { return whyNot_; }
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    // Names of the entries in the folder.
    QStringList entries() const;
    // Creates a file there before the folder is locked.
    void putFile(const QString& name, const QByteArray& content);
    void lock();

private:
    QTemporaryDir parent_;
    QString path_;
    QString whyNot_;
    bool locked_ = false;
};
