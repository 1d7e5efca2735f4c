// The name order of the list and the tree, the check of a name typed over a caption, and the
// file-type filter's reading of a path.
#include "browse/FileTypeFilter.h"
#include "controls/NaturalOrder.h"
#include "controls/ShellListModel.h"
#include "services/shell/PathText.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <random>
#include <set>

namespace {

// Pins down the order in which names are sorted and which names a rename may use. Small literal
// lists go through this helper, which sorts a copy with NaturalLess, while a larger generated set
// goes through ShellListModel and is compared with a plain std::sort under the same rule. The
// comparison must be a strict order, since std::sort has undefined behaviour otherwise.
// IsPlainName is checked separately, with accepted and refused names.
QStringList sortedNaturally(QStringList names) {
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return NaturalLess(a, b); });
    return names;
}

} // namespace

TEST(NaturalOrder, SortsLikeAFileManager) {
    struct Case {
        QStringList given;
        QStringList expected;
    };
    // Digit runs compare by value, so file2 precedes file10. Case and leading zeros only break
    // ties: A, a, B, b, and x7, x07, x007. The 20 and 21 digit numbers do not fit in 64 bits, and
    // their trailing letters would reverse the pair if both were cut to the same value.
    const Case cases[] = {
        {{"file10", "file2", "file1"}, {"file1", "file2", "file10"}},
        {{"b", "A", "a", "B"}, {"A", "a", "B", "b"}},
        {{"File10.txt", "file9.txt", "FILE100.txt"}, {"file9.txt", "File10.txt", "FILE100.txt"}},
        {{"x007", "x7", "x07", "x6"}, {"x6", "x7", "x07", "x007"}},
        {{"v1.10", "v1.9", "v1.2.3"}, {"v1.2.3", "v1.9", "v1.10"}},
        {{"99999999999999999999b", "100000000000000000000a"},
         {"99999999999999999999b", "100000000000000000000a"}},
        {{"ab", "a", "a1", ".hidden"}, {".hidden", "a", "a1", "ab"}},
        {{"Éclair", "éclair", "eclair"}, {"eclair", "Éclair", "éclair"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sortedNaturally(c.given), c.expected) << c.given.join(u',').toStdString();
}

TEST(NaturalOrder, OnlyEqualNamesCompareEqual) {
    EXPECT_EQ(NaturalCompare(u"same", u"same"), 0);
    // Each pair differs only in case, leading zeros or a trailing space. A result of 0 would leave
    // such names in no fixed order, and swapping the arguments must give the exact negative.
    for (const auto& [a, b] : {std::pair{u"a", u"A"}, {u"x1", u"x01"}, {u"a", u"a "}}) {
        EXPECT_NE(NaturalCompare(a, b), 0);
        EXPECT_EQ(NaturalCompare(a, b), -NaturalCompare(b, a));
    }
}

TEST(NaturalOrder, TheListSortsManyNamesInTheSameOrder) {
    // Enough names, sharing long beginnings, that the list's own sort splits them many times
    // and at many depths; folders among them, which come first.
    std::set<QString> unique;
    // The 12 × 10 × 4 combinations overlap: "file" + "1" + "1" and "file" + "11" both give file11.
    // The set drops such repeats, so each item has one definite place in the expected order.
    for (const QString stem : {"file", "File", "FILE", "file ", "fil", "Éclair", "éclair", "a.b",
                               ".hidden", "x0", "x00", ""})
        for (const QString number : {"0", "1", "2", "9", "10", "11", "007", "07", "100", "099"})
            for (const QString end : {"", ".txt", "b", "1"})
                unique.insert(stem + number + end);
    std::vector<ShellItem> items;
    for (const QString& name : unique) {
        ShellItem item;
        item.displayName = name;
        // The size is taken before the item is added, so items 0, 7, 14 and so on become folders.
        item.isFolder = items.size() % 7 == 0;
        items.push_back(item);
    }
    // The fixed seed gives the same shuffle on each run with the same library, so a failure can be
    // repeated.
    std::shuffle(items.begin(), items.end(), std::mt19937(12));
    std::vector<ShellItem> expected = items;
    std::sort(expected.begin(), expected.end(), [](const ShellItem& a, const ShellItem& b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        return NaturalLess(a.displayName, b.displayName);
    });

    ShellListModel model(nullptr);
    model.beginRead();
    // The result maps each row to an index in the items as handed over: readOrder[0] tells where
    // the first row stood before sorting.
    const std::vector<std::size_t> readOrder = model.endRead(items);
    // Stops the test on a differing count, because the loop uses the model's rows to index
    // expected.
    ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const std::size_t at = static_cast<std::size_t>(row);
        EXPECT_EQ(model.item(row).displayName, expected[at].displayName) << row;
        EXPECT_EQ(model.item(row).isFolder, expected[at].isFolder) << row;
        EXPECT_EQ(items[readOrder[at]].displayName, model.item(row).displayName) << row;
    }
}

TEST(InPlaceRename, AcceptsNamesOnly) {
    // A leading dot or a colon is fine, and three dots are an ordinary name, unlike "." and "..".
    for (const char* name : {"report.doc", ".profile", "...", "a b", "x:y", "ü"})
        EXPECT_TRUE(IsPlainName(QString::fromUtf8(name))) << name;
    // The NUL is joined in as a QChar because a C path would end at it, turning the name into just
    // "a".
    for (const QString& name :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
          QStringLiteral("/"), QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")})
        EXPECT_FALSE(IsPlainName(name)) << name.toStdString();
}

namespace {

#ifdef _WIN32
#define NATIVE(text) L##text
#else
#define NATIVE(text) text
#endif

} // namespace

// The extension is the file's own: a dot in a folder's name is none, whichever separator
// follows it.
TEST(FileTypeFilter, TakesTheExtensionOfTheFileNameOnly) {
    struct Case {
        NativePath path;
        NativePath extension;
    };
    const Case cases[] = {
        {NATIVE("report.doc"), NATIVE(".doc")},
        {NATIVE("/home/u/archive.tar.gz"), NATIVE(".gz")},
        {NATIVE("/home/u/README"), NATIVE("")},
        {NATIVE("/home/u/docs.old/notes"), NATIVE("")},
        {NATIVE("/home/u/trailing."), NATIVE(".")},
#ifdef _WIN32
        {NATIVE("C:\\docs.old\\notes"), NATIVE("")},
        {NATIVE("C:\\docs.old/notes"), NATIVE("")},
        {NATIVE("C:/Users/u/Photo.JPG"), NATIVE(".JPG")},
        {NATIVE("C:\\u\\notes.txt:stream"), NATIVE("")},
#else
        // A backslash and a colon are ordinary characters of a Linux name.
        {NATIVE("/home/u/docs.old\\notes"), NATIVE(".old\\notes")},
        {NATIVE("/home/u/a.b:c"), NATIVE(".b:c")},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
}

TEST(FileTypeFilter, AdmitsByTheFilesExtensionInAnyLetterCase) {
    struct Case {
        const char* mask;
        NativePath path;
        bool admitted;
    };
    const Case cases[] = {
        {"*.jpeg;*.jpg", NATIVE("/home/u/Photo.JPG"), true},
        {"*.jpeg;*.jpg", NATIVE("/home/u/photo.png"), true},
        {"*.jpeg;*.jpg", NATIVE("/home/u/notes.txt"), false},
        {"*.txt", NATIVE("/home/u/notes.txt.bak"), false},
        {"*.txt", NATIVE("/home/u/notes.txt/inside"), false},
#ifdef _WIN32
        {"*.txt", NATIVE("C:\\u\\NOTES.TXT"), true},
#endif
    };
    for (const Case& c : cases) {
        for (const bool before : {false, true}) {
            bool canAdd = before;
            FilterByCategory(QString::fromLatin1(c.mask), c.path, canAdd);
            EXPECT_EQ(canAdd, c.admitted) << c.mask << " " << c.path << " " << before;
        }
    }
    // A mask of no category leaves the answer as it was.
    for (const bool before : {false, true}) {
        bool canAdd = before;
        FilterByCategory(QStringLiteral("*.*"), NATIVE("/home/u/notes.txt"), canAdd);
        EXPECT_EQ(canAdd, before);
    }
}
