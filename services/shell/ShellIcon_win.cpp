#include "Shell.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPixmap>

QAbstractFileIconProvider& NameOnlyIconProvider() {
    // The Windows shell decides icons without reading a file's contents.
    static QFileIconProvider provider;
    return provider;
}

QIcon ShellIconOf(const QString& path, bool small) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    // Qt's provider asks the Windows shell itself.
    const QIcon icon = QFileIconProvider().icon(info);
    const int size = ShellIconSize(small);
    const QPixmap pixmap = icon.pixmap(size, size);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon ShellIconOf(const NativePath& path, bool small) {
    return ShellIconOf(QString::fromStdWString(path), small);
}

QIcon ShellFolderIconOf(const NativePath& path, bool small) {
    // The shell gives special folders icons of their own; a link to a folder is one itself.
    return ShellIconOf(path, small);
}
