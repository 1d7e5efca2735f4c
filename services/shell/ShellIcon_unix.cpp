#include "Shell.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPixmap>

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
        for (const QString& theme : {QStringLiteral("breeze"), QStringLiteral("Adwaita")}) {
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

QMimeType MimeTypeOf(const QFileInfo& info) {
    QMimeDatabase types;
    if (info.isDir())
        return types.mimeTypeForName(QStringLiteral("inode/directory"));
    // By the name only: reading the contents would mark the file as accessed (undoing a
    // last-access time the user just set) and could block on a locked file or a FIFO.
    return types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

// The theme's icon for the type, at any size. A theme lookup searches the icon folders on disk,
// a miss every folder of every theme in the chain and again every time: each type is looked
// up once, and each name only when the one before it is missing.
QIcon ThemedIconOf(const QMimeType& type, bool isDir) {
    static QHash<QString, QIcon> known;
    if (const auto found = known.constFind(type.name()); found != known.constEnd())
        return *found;
    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(type.genericIconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(isDir ? QStringLiteral("folder") : QStringLiteral("unknown"));
    known.insert(type.name(), themed);
    return themed;
}

} // namespace

QIcon ShellIconOf(const QString& path, bool small) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    UseFreedesktopIconTheme();
    const QMimeType type = MimeTypeOf(info);
    // Drawn once per type and size. (The window's thread is the only caller.)
    static QHash<QString, QIcon> known;
    const QString key = type.name() + (small ? QStringLiteral("/small") : QStringLiteral("/large"));
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const QIcon themed = ThemedIconOf(type, info.isDir());
    const int size = ShellIconSize(small);
    const QPixmap pixmap = themed.pixmap(size, size);
    const QIcon icon = pixmap.isNull() ? QIcon() : QIcon(pixmap);
    known.insert(key, icon);
    return icon;
}
