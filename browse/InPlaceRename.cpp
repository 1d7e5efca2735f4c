#include "browse/InPlaceRename.h"

#include "app/TForm5.h"
#include "controls/MessageBoxes.h"
#include "services/Entry.h"
#include "services/Rename.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"

#include <QTimer>

namespace {

// A rename is the window's last change, to be undone like any other. It is one step that a crash
// cannot cut short, so it needs no journal.
void rememberForUndo(TForm5& form, const NativePath& path, const NativePath& renamed,
                     const std::optional<EntryState>& before) {
    EntryState after;
    std::error_code error;
    if (before && ReadEntryState(renamed, after, error) &&
        SameEntry(before->identity, after.identity))
        form.SetLastChange(
            CompactEntries({JournalEntry{path, renamed, *before, std::move(after)}}));
}

} // namespace

NativePath RenameInPlace(TForm5& form, const ShellItem& item, const QString& newName) {
    std::error_code error;
    if (IsPlainName(newName)) {
        const NativePath renamed = ChildOf(FolderOf(item.path), NativePathOf(newName));
        std::optional<EntryState> before(std::in_place);
        if (!ReadEntryState(item.path, *before, error) ||
            !SameEntry(item.identity, before->identity))
            before.reset();
        if (RenameWithoutReplacing(item.path, item.identity, renamed, error)) {
            rememberForUndo(form, item.path, renamed, before);
            return renamed;
        }
    }
    // The editor is still closing: the box waits until it has gone (and never comes once the
    // window has).
    QTimer::singleShot(0, &form, [&form, newName] {
        ShowErrorBox(&form, QStringLiteral("Rename to %1 failed").arg(newName));
    });
    return {};
}
