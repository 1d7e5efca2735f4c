#include "Shell.h"

#include "PathText.h"

#include <QAbstractFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMimeDatabase>
#include <QPalette>
#include <QPixmap>

#include <sys/stat.h>

namespace {

// Outside a desktop session (and on the offscreen platform) Qt looks in no icon theme at all.
void UseFreedesktopIconTheme() {
    static const bool chosen = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder :
             {QStringLiteral("/usr/share/icons"), QStringLiteral("/usr/local/share/icons")})
            if (!paths.contains(folder))
                paths << folder;
        QIcon::setThemeSearchPaths(paths);
        const QString current = QIcon::themeName();
        if (!current.isEmpty() && current != QStringLiteral("hicolor"))
            return true;
        // On a dark palette the light theme's dark folder outlines would vanish.
        const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        QStringList themes = {QStringLiteral("breeze"), QStringLiteral("Adwaita")};
        if (dark)
            themes.prepend(QStringLiteral("breeze-dark"));
        for (const QString& theme : themes) {
            for (const QString& folder : paths) {
                if (QFileInfo::exists(folder + '/' + theme + QStringLiteral("/index.theme"))) {
                    QIcon::setThemeName(theme);
                    return true;
                }
            }
        }
        return false;
    }();
    (void)chosen;
}

// By the name only: reading the contents would mark the file as accessed (undoing a
// last-access time the user just set) and could block on a locked file or a FIFO.
QMimeType MimeTypeOf(const QString& name, bool isDir) {
    QMimeDatabase types;
    return isDir ? types.mimeTypeForName(QStringLiteral("inode/directory"))
                 : types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
}

QMimeType MimeTypeOf(const QFileInfo& info) {
    return MimeTypeOf(info.fileName(), info.isDir());
}

// The theme's icon of the type; nothing rendered yet, so it may be made on any thread. A miss
// searches every folder of every theme in the chain: the generic name only when needed.
QIcon TypeIcon(const QMimeType& type) {
    const QIcon own = QIcon::fromTheme(type.iconName());
    return own.isNull() ? QIcon::fromTheme(type.genericIconName()) : own;
}

// Qt's own provider guesses a file's type from its first bytes, and a read of some files
// (/proc/kmsg, a device) never returns: this one decides by the name, as the list does.
class NameOnlyProvider : public QAbstractFileIconProvider {
public:
    // Made on the window's thread; the icons are then asked for on the dialog's own thread.
    NameOnlyProvider() { UseFreedesktopIconTheme(); }

    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override {
        const QIcon themed = TypeIcon(MimeTypeOf(info));
        // Not the base class's icon of the entry: that one reads the file to decide.
        return themed.isNull() ? icon(info.isDir() ? Folder : File) : themed;
    }
    QString type(const QFileInfo& info) const override {
        if (!info.isFile())
            return QAbstractFileIconProvider::type(info);
        const QMimeType type = MimeTypeOf(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }
};

} // namespace

QAbstractFileIconProvider& NameOnlyIconProvider() {
    static NameOnlyProvider provider;
    return provider;
}

namespace {

// The theme's icon for the type, at any size; each type is looked up once, since a miss
// searches the icon folders on disk again every time.
QIcon ThemedIconOf(const QMimeType& type, bool isDir) {
    static QHash<QString, QIcon> known;
    if (const auto found = known.constFind(type.name()); found != known.constEnd())
        return *found;
    QIcon themed = TypeIcon(type);
    if (themed.isNull())
        themed = QIcon::fromTheme(isDir ? QStringLiteral("folder") : QStringLiteral("unknown"));
    known.insert(type.name(), themed);
    return themed;
}

QIcon IconOfType(const QMimeType& type, bool isDir, bool small) {
    UseFreedesktopIconTheme();
    // Drawn once per type and size. (The window's thread is the only caller.)
    static QHash<QString, QIcon> known;
    const QString key = type.name() + (small ? QStringLiteral("/small") : QStringLiteral("/large"));
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const QIcon themed = ThemedIconOf(type, isDir);
    const int size = ShellIconSize(small);
    const QPixmap pixmap = themed.pixmap(size, size);
    const QIcon icon = pixmap.isNull() ? QIcon() : QIcon(pixmap);
    known.insert(key, icon);
    return icon;
}

} // namespace

QIcon ShellIconOf(const QString& path, bool small) {
    return ShellIconOf(NativePathOf(path), small);
}

QIcon ShellIconOf(const NativePath& path, bool small) {
    // Asked by the bytes: a name that is not UTF-8 has no text that finds the file again,
    // while its extension, and so its type, is plain ASCII. The entry's own type: a link gets
    // the icon of its name, since following it would mark it as accessed.
    struct stat status;
    if (path.empty() || lstat(path.c_str(), &status) != 0)
        return {};
    const bool isDir = S_ISDIR(status.st_mode);
    return IconOfType(MimeTypeOf(QFile::decodeName(path.c_str()), isDir), isDir, small);
}

QIcon ShellFolderIconOf(const NativePath& path, bool small) {
    // Every folder has the same icon here: the path is not looked at, so a link is not followed.
    return path.empty() ? QIcon() : IconOfType(MimeTypeOf(QString(), true), true, small);
}
