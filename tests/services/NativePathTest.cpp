/*
 * Checks with tables of cases that a path splits into folder and name, that the two join back into
 * the same path, and that a file name splits at its last dot. NATIVE gives the literals the
 * platform's character type, so the shared cases compile on both, and each platform adds paths
 * with its own separators.
 */
#include "NativePath.h"

#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
// Pastes the prefix onto the argument, which therefore has to be a string literal.
#define NATIVE(text) L##text
#else
#define NATIVE(text) text
#endif

TEST(NativePath, SplitsAPathIntoFolderAndName) {
    struct Case {
        NativePath path;
        NativePath folder;
        NativePath name;
    };
    const Case cases[] = {
        {NATIVE("/top"), NATIVE("/"), NATIVE("top")},
        {NATIVE("plain"), NATIVE(""), NATIVE("plain")},
#ifdef _WIN32
        {NATIVE("C:\\Users\\u\\a.txt"), NATIVE("C:\\Users\\u"), NATIVE("a.txt")},
        {NATIVE("C:\\a.txt"), NATIVE("C:\\"), NATIVE("a.txt")},
        {NATIVE("C:/mixed\\b.txt"), NATIVE("C:/mixed"), NATIVE("b.txt")},
#else
        {NATIVE("/home/u/report.doc"), NATIVE("/home/u"), NATIVE("report.doc")},
        // A backslash and a colon are ordinary characters of a Linux name.
        {NATIVE("/home/u/a\\b:c"), NATIVE("/home/u"), NATIVE("a\\b:c")},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(FileNameOf(c.path), c.name);
        // "plain" has no folder to join with. For "/top" the join must not double the separator:
        // "/" and "top" give "/top".
        if (!c.folder.empty()) {
            EXPECT_EQ(ChildOf(c.folder, c.name), c.path);
        }
    }
}

// The last dot counts even in first place, so ".profile" is an empty name with the extension
// "profile". "README" and "trailing." both have an empty extension, and the dot of the latter
// appears in neither part.
TEST(NativePath, CutsTheExtensionAtTheLastDot) {
    struct Case {
        NativePath fileName;
        NativePath name;
        NativePath extension;
    };
    const Case cases[] = {
        {NATIVE("archive.tar.gz"), NATIVE("archive.tar"), NATIVE("gz")},
        {NATIVE("README"), NATIVE("README"), NATIVE("")},
        {NATIVE(".profile"), NATIVE(""), NATIVE("profile")},
        {NATIVE("trailing."), NATIVE("trailing"), NATIVE("")},
    };
    for (const Case& c : cases) {
        const NativeNameParts parts = SplitName(c.fileName);
        EXPECT_EQ(parts.name, c.name);
        EXPECT_EQ(parts.extension, c.extension);
    }
}

} // namespace
