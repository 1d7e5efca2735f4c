// "Change Times..." of the file list's menu (Ctrl+T).
#include "app/TForm5.h"
#include "changetimes/ChangeTimesDialog.h"

void TForm5::ChangeTimes1Click() {
    std::vector<ShownEntry> entries;
    for (const ShellItem* item : SelectedFileItems())
        entries.push_back({item->path, item->isFolder, item->identity, nullptr, item->kind});
    if (entries.empty())
        return;
    ChangeTimesDialog dialog(*this, std::move(entries));
    dialog.exec();
}
