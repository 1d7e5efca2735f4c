#include "controls/Volumes.h"

#include "controls/NaturalOrder.h"
#include "services/shell/PathText.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

std::vector<Volume> MountedVolumes() {
    std::vector<Volume> mounted;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Files mounted over files (as in containers) are no volumes to browse.
        if (!volume.isValid() || !volume.isReady() || root == QLatin1String("/") ||
            !QFileInfo(root).isDir())
            continue;
        mounted.push_back({root, NativePathOf(root)});
    }
    // The root first, then the rest by name.
    NaturalSorter sorter;
    for (const Volume& volume : mounted)
        sorter.add(volume.shownName);
    std::vector<Volume> volumes{{QStringLiteral("/"), "/"}};
    for (const std::size_t index : sorter.takeOrder())
        volumes.push_back(std::move(mounted[index]));
    // A folder mounted twice is one place.
    volumes.erase(std::unique(volumes.begin(), volumes.end(),
                              [](const Volume& a, const Volume& b) { return a.root == b.root; }),
                  volumes.end());
    return volumes;
}
