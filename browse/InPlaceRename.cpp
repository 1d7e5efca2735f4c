/*
 * Builds the new path from the item's own folder and the typed name, then renames, passing the
 * identity so that a replaced entry can be told apart.
 */
#include "browse/InPlaceRename.h"

#include "app/MessageBoxes.h"
#include "services/Rename.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

NativePath RenameInPlace(QWidget* window, const ShellItem& item, const QString& newName) {
    std::error_code error;
    // A name that fails this check goes straight to the error box.
    if (IsPlainName(newName)) {
        const NativePath renamed = ChildOf(FolderOf(item.path), NativePathOf(newName));
        if (RenameWithoutReplacing(item.path, item.identity, renamed, error))
            return renamed;
    }
    // The editor is still closing: the box waits until it has gone.
    QTimer::singleShot(0, window, [window = QPointer<QWidget>(window), newName] {
        ShowErrorBox(window, QStringLiteral("Rename to %1 failed").arg(newName));
    });
    return {};
}
