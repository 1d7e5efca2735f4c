/*
 * Builds the nodes of the tree one level at a time, choosing what lies under a node by its kind.
 * Computer lists mounted volumes; the other kinds have their folder read, and Desktop puts two
 * fixed places ahead of what was read. The ChildrenOf() that reads passes its result to the one
 * that takes sub-folders already read, so both order and label a folder's children alike.
 */
#include "browse/ShellNamespace.h"

#include "browse/NaturalOrder.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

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

// Sorts the entries from `first` on by their names.
void sortByName(std::vector<NamespaceEntry>& entries, std::size_t first = 0) {
    NaturalSorter sorter;
    for (std::size_t i = first; i < entries.size(); ++i)
        sorter.add(entries[i].item.displayName);
    std::vector<NamespaceEntry> sorted;
    sorted.reserve(entries.size() - first);
    // The sorter counts from the first entry added, so its positions are shifted by `first`. With
    // /, b, a and `first` 1 it gives 1, 0: entries 2 and 1 are taken, and the result is /, a, b.
    for (const std::size_t index : sorter.takeOrder())
        sorted.push_back(std::move(entries[first + index]));
    std::move(sorted.begin(), sorted.end(), entries.begin() + static_cast<std::ptrdiff_t>(first));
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

std::vector<NamespaceEntry> volumes() {
    // The root is added before the loop, so the list has an entry even when no other volume
    // qualifies.
    std::vector<NamespaceEntry> roots{entry(Kind::Volume, QStringLiteral("/"), "/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Files mounted over files (as in containers) are no volumes to browse.
        if (!volume.isValid() || !volume.isReady() || root == QLatin1String("/") ||
            !QFileInfo(root).isDir())
            continue;
        roots.push_back(entry(Kind::Volume, root, NativePathOf(root)));
    }
    // Sorting from 1 keeps the root on top. It must come before the removal below, since
    // std::unique compares neighbours only.
    sortByName(roots, 1);
    // A folder mounted twice is one place.
    roots.erase(std::unique(roots.begin(), roots.end(),
                            [](const NamespaceEntry& a, const NamespaceEntry& b) {
                                return a.item.path == b.item.path;
                            }),
                roots.end());
    return roots;
}

} // namespace

NamespaceEntry DesktopEntry() {
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        desktop = QDir::homePath();
    return entry(Kind::Desktop, QStringLiteral("Desktop"), NativePathOf(desktop));
}

std::vector<NamespaceEntry> ChildrenOf(const NamespaceEntry& parent, std::error_code& error) {
    error.clear();
    // Computer has an empty path, so it must be answered before the folder read.
    if (parent.kind == Kind::Computer)
        return volumes();
    std::vector<SubFolder> found;
    // After a failed read `found` may be partly filled; it is still turned into entries, and the
    // caller learns of the failure from `error`.
    error = ReadFolder(parent.item.path, &found, {});
    return ChildrenOf(parent, std::move(found));
}

// Only the kind of `parent` matters here; its path is not read.
std::vector<NamespaceEntry> ChildrenOf(const NamespaceEntry& parent,
                                       std::vector<SubFolder>&& subFolders) {
    std::vector<NamespaceEntry> children;
    if (parent.kind == Kind::Desktop)
        children = {entry(Kind::Home, QStringLiteral("Home"), NativePathOf(QDir::homePath())),
                    entry(Kind::Computer, QStringLiteral("Computer"), {})};
    for (NamespaceEntry& folder : entriesOf(std::move(subFolders)))
        children.push_back(std::move(folder));
    return children;
}
