// "Change Times..." of the file list's menu and of the folder tree's (Ctrl+T in either).
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "browse/FileTypeFilter.h"
#include "changetimes/ChangeTimesDialog.h"
#include "controls/FilterComboBox.h"

void TForm5::ChangeTimes1Click() {
    std::vector<ShownEntry> entries;
    for (const ShellItem* item : SelectedFileItems())
        entries.push_back({item->path, item->isFolder, item->identity, nullptr, item->kind,
                           item->path.size() - FileNameOf(item->path).size()});
    if (entries.empty())
        return;
    ChangeTimesDialog dialog(*this, std::move(entries));
    dialog.exec();
}

void TForm5::DirectoryListBox1ChangeTimes(const ShellItem& folder) {
    if (!folder.hasPath())
        return;
    // The files the list would show: the same filter, asked on the walk's threads.
    std::function<bool(const NativePath&)> takesFile;
    const TFilterComboBox& filter = *WindowControlsOf(*this).fileTypeFilter;
    if (filter.currentIndex() != 0)
        takesFile = [mask = filter.selectedMask()](const NativePath& path) {
            bool canAdd = true;
            FilterByCategory(mask, path, canAdd);
            return canAdd;
        };
    ChangeTimesDialog dialog(
        *this, ShownEntry{folder.path, true, folder.identity, nullptr, EntryKind::Folder, 0},
        std::move(takesFile));
    dialog.exec();
}
