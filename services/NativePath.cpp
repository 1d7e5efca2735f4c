#include "NativePath.h"

namespace {

#ifdef _WIN32
// A drive's root keeps its separator ("C:\").
bool isRoot(const NativePath& folder) {
    return folder.empty() || folder.back() == L':';
}
#else
bool isRoot(const NativePath& folder) {
    return folder.empty();
}
#endif

bool endsInSeparator(const NativePath& path) {
    return !path.empty() && PathSeparators.find(path.back()) != NativePath::npos;
}

} // namespace

NativePath FolderOf(const NativePath& path) {
    const auto separator = path.find_last_of(PathSeparators);
    if (separator == NativePath::npos)
        return {};
    const NativePath folder = path.substr(0, separator);
    return isRoot(folder) ? path.substr(0, separator + 1) : folder;
}

NativePath ChildOf(const NativePath& folder, const NativePath& name) {
    // Made at its final size: a list holds one such path per row, and growing one piece by
    // piece would leave it half again as large.
    const bool separatorNeeded = !endsInSeparator(folder);
    NativePath child;
    child.reserve(folder.size() + (separatorNeeded ? 1 : 0) + name.size());
    child += folder;
    if (separatorNeeded)
        child += PathSeparators.front();
    child += name;
    return child;
}

NativePath FileNameOf(const NativePath& path) {
    return path.substr(path.find_last_of(PathSeparators) + 1);
}

NativeNameParts SplitName(const NativePath& fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == NativePath::npos)
        return {fileName, {}};
    return {fileName.substr(0, dot), fileName.substr(dot + 1)};
}
