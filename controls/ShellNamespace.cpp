#include "controls/ShellNamespace.h"

#include "controls/NaturalOrder.h"
#include "controls/Volumes.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"
#ifndef _WIN32
#include "services/HomeFolder.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

using Kind = NamespaceEntry::Kind;

NamespaceEntry entry(Kind kind, const QString& shown, const NativePath& path) {
    NamespaceEntry made;
    made.kind = kind;
    made.item.displayName = shown;
    made.item.path = path;
    made.item.isFolder = true;
    return made;
}

// Sorts the entries by their names.
void sortByName(std::vector<NamespaceEntry>& entries) {
    NaturalSorter sorter;
    for (const NamespaceEntry& entry : entries)
        sorter.add(entry.item.displayName);
    std::vector<NamespaceEntry> sorted;
    sorted.reserve(entries.size());
    for (const std::size_t index : sorter.takeOrder())
        sorted.push_back(std::move(entries[index]));
    entries = std::move(sorted);
}

std::vector<NamespaceEntry> entriesOf(std::vector<SubFolder>&& found) {
    std::vector<NamespaceEntry> entries;
    entries.reserve(found.size());
    for (SubFolder& sub : found)
        entries.push_back(
            {ShellItemOf(std::move(sub.entry), true), Kind::Folder, sub.mayHaveSubFolders});
    sortByName(entries);
    return entries;
}

// Qt names folders with "/"; the paths shown, and the children's made from them, use the
// system's own separator.
NativePath folderPathOf(const QString& folder) {
    return NativePathOf(QDir::toNativeSeparators(folder));
}

// The user's own home folder: on Linux the password database's where HOME cannot be used (unset,
// empty, relative or the root); empty where there is none.
QString homeFolder() {
#ifdef _WIN32
    return QDir::homePath();
#else
    return QDir::cleanPath(TextOf(UsersHomeFolder()));
#endif
}

std::vector<NamespaceEntry> volumes() {
    std::vector<NamespaceEntry> entries;
    for (Volume& volume : MountedVolumes())
        entries.push_back(entry(Kind::Volume, volume.shownName, volume.root));
    return entries;
}

} // namespace

NamespaceEntry DesktopEntry() {
    const QString home = homeFolder();
    // Without a home of its own the Desktop holds no files: the whole system is never offered as
    // the Desktop's.
    if (home.isEmpty() || QDir(home).isRoot())
        return entry(Kind::Desktop, QStringLiteral("Desktop"), {});
    // Qt finds the Desktop folder from HOME, so only where HOME is that home.
    QString desktop = QDir::homePath() == home
                          ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                          : home + QStringLiteral("/Desktop");
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        desktop = home;
    return entry(Kind::Desktop, QStringLiteral("Desktop"), folderPathOf(desktop));
}

std::vector<NamespaceEntry> ChildrenOf(const NamespaceEntry& parent, std::error_code& error) {
    error.clear();
    if (parent.kind == Kind::Computer)
        return volumes();
    std::vector<SubFolder> found;
    if (!parent.item.path.empty())
        error = ReadFolder(parent.item.path, &found, {});
    return ChildrenOf(parent, std::move(found));
}

std::vector<NamespaceEntry> ChildrenOf(const NamespaceEntry& parent,
                                       std::vector<SubFolder>&& subFolders) {
    std::vector<NamespaceEntry> children;
    if (parent.kind == Kind::Desktop) {
        const QString home = homeFolder();
        if (!home.isEmpty() && !QDir(home).isRoot())
            children.push_back(entry(Kind::Home, QStringLiteral("Home"), folderPathOf(home)));
    }
    if (parent.kind == Kind::Desktop)
        children.push_back(entry(Kind::Computer, QStringLiteral("Computer"), {}));
    for (NamespaceEntry& folder : entriesOf(std::move(subFolders)))
        children.push_back(std::move(folder));
    return children;
}
