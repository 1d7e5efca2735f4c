// Icon files as other programs read them: every format the name can ask for, read back by an
// independent reader, and writes that fail without losing or leaving anything.
#include "TestIcons.h"
#include "iconexport/IconFile.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <stdexcept>

namespace {

// A file that cannot be opened reads as empty, so a comparison with known content fails for it as
// well.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a file by its content alone, as a viewer that ignores the name would.
struct ReadBack {
    // QImageReader's name for the decoder, such as "jpeg" for icon.jpg; empty when the file cannot
    // be opened or its content is not recognised.
    QByteArray format;
    QImage image;
};

ReadBack readByContent(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file);
    // Without this the reader would also go by the suffix of the file name. It has to be set
    // before format(), which chooses the decoder.
    reader.setDecideFormatFromContent(true);
    // Asked before read(), because once the image is consumed the reader may find nothing left to
    // recognise.
    const QByteArray format = reader.format();
    // A failed read gives a null image, and converting that gives a null image again, so callers
    // notice it by its size.
    return {format, reader.read().convertToFormat(QImage::Format_ARGB32)};
}

struct RasterCase {
    const char* fileName;
    const char* format; // as the content shows it
    // What survives of the icon in this format: colour and alpha, the picture blended onto white,
    // or colour with alpha reduced to all or nothing. expectedImage() turns the choice into
    // pixels.
    enum class Kept { Everything, OnWhite, Mask } kept;
    // Zero demands identical premultiplied pixels; JPEG gets 4 because its compression changes
    // colours slightly.
    double tolerance; // mean difference per channel
};

// Test names and failure messages show the file name.
void PrintTo(const RasterCase& c, std::ostream* out) {
    *out << c.fileName;
}

// What the reader must see of the drawn icon.
QImage expectedImage(RasterCase::Kept kept) {
    // Starts from the image the icon hands out rather than from the painted picture, so whatever
    // the pixmap conversion changes is part of the expectation too.
    const QImage drawn = DrawnIconImage();
    if (kept == RasterCase::Kept::Everything)
        return drawn;
    if (kept == RasterCase::Kept::OnWhite)
        return OnWhite(drawn);
    // GIF: pixels at least half opaque keep their colour fully opaque, the rest vanish.
    QImage masked = drawn.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y)
        for (int x = 0; x < masked.width(); ++x) {
            const QRgb pixel = masked.pixel(x, y);
            // The green block at alpha 200 is not below 128, so OR-ing in 0xFF000000 makes it
            // opaque with its colour kept. The grey block at alpha 60 becomes 0, fully
            // transparent.
            masked.setPixel(x, y, qAlpha(pixel) < 128 ? 0 : (pixel | 0xFF000000));
        }
    return masked;
}

class RasterFormats : public testing::TestWithParam<RasterCase> {};

TEST_P(RasterFormats, contentMatchesTheNameAndReadsBackAsTheIcon) {
    const RasterCase& c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(c.fileName));
    SaveIconToFile(DrawnIcon(), 32, path);

    const ReadBack read = readByContent(path);
    // A wrong format or size ends the test here, since the fixed positions sampled below need a 32
    // x 32 image.
    ASSERT_EQ(read.format.toStdString(), c.format) << c.fileName;
    ASSERT_EQ(read.image.size(), QSize(32, 32));
    const QImage expected = expectedImage(c.kept);
    EXPECT_LE(MeanDifference(read.image, expected), c.tolerance) << c.fileName;
    // Spot checks that a wrong orientation or channel order cannot pass.
    const QRgb red = read.image.pixel(5, 5), blue = read.image.pixel(25, 28);
    // (5, 5) lies in the red block and (25, 28) in the blue bar. Upside down, (5, 5) would fall in
    // the grey block, whose blue on white is about 216 and breaks the limit of 80. With red and
    // blue swapped, its red would be 30. The limits leave room for JPEG's losses around the
    // painted 220, 30 and 200, 10.
    EXPECT_GT(qRed(red), 180) << c.fileName;
    EXPECT_LT(qBlue(red), 80) << c.fileName;
    EXPECT_GT(qBlue(blue), 150) << c.fileName;
    EXPECT_LT(qRed(blue), 60) << c.fileName;
    // Comparing the full list also pins the name as typed, including the capitals of icon.ICO.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList(QString::fromLatin1(c.fileName)))
        << "no temporary file is left behind";
}

// icon.ICO and icon.JPEG show that letter case does not matter; myicon and icon.txt show that a
// missing or unknown extension yields an icon file.
INSTANTIATE_TEST_SUITE_P(
    EveryExtension, RasterFormats,
    testing::Values(RasterCase{"icon.ico", "ico", RasterCase::Kept::Everything, 0},
                    RasterCase{"icon.ICO", "ico", RasterCase::Kept::Everything, 0},
                    RasterCase{"myicon", "ico", RasterCase::Kept::Everything, 0},
                    RasterCase{"icon.txt", "ico", RasterCase::Kept::Everything, 0},
                    RasterCase{"icon.png", "png", RasterCase::Kept::Everything, 0},
                    RasterCase{"icon.bmp", "bmp", RasterCase::Kept::OnWhite, 0},
                    RasterCase{"icon.jpg", "jpeg", RasterCase::Kept::OnWhite, 4},
                    RasterCase{"icon.JPEG", "jpeg", RasterCase::Kept::OnWhite, 4},
                    RasterCase{"icon.gif", "gif", RasterCase::Kept::Mask, 0}),
    [](const testing::TestParamInfo<RasterCase>& info) {
        // GoogleTest accepts letters, digits and underscores here and needs distinct names.
        // icon.ico becomes icon_ico and icon.ICO becomes icon_ICO, which differ by case alone.
        std::string name = info.param.fileName;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The icon file's own structure, read by hand: one 32 x 32 image, 32-bit colour with alpha,
// then the 1-bit AND mask that readers without alpha use.
TEST(IconFile, holdsOneImageWithColourAlphaAndMask) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("icon.ico"));
    SaveIconToFile(DrawnIcon(), 32, path);
    const QByteArray file = readAll(path);
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    // Fields such as the one at offset 22 are not aligned for their type. qFromLittleEndian reads
    // them byte-safe and gives the same value on a big-endian host.
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes + at); };
    // A mask row is 32 bits, or 4 bytes, which already meets the format's rule that rows fill
    // multiples of 4 bytes. That makes 4096 colour bytes and 128 mask bytes.
    const int colourBytes = 32 * 32 * 4, maskBytes = 32 * 4;
    // 6 bytes of file header, 16 of directory entry, 40 of info header, then the pixels: 4286 in
    // total. The fixed offsets below rely on this size, so a mismatch stops the test.
    ASSERT_EQ(file.size(), 6 + 16 + 40 + colourBytes + maskBytes);

    EXPECT_EQ(u16(0), 0);
    EXPECT_EQ(u16(2), 1) << "type: icon";
    EXPECT_EQ(u16(4), 1) << "one image";
    EXPECT_EQ(bytes[6], 32);
    EXPECT_EQ(bytes[7], 32);
    EXPECT_EQ(bytes[8], 0) << "no palette";
    EXPECT_EQ(u16(10), 1) << "planes";
    EXPECT_EQ(u16(12), 32) << "bits per pixel";
    // 4264 bytes, which together with the offset of 22 in the next field reach exactly to the end
    // of the file.
    EXPECT_EQ(u32(14), quint32(40 + colourBytes + maskBytes));
    EXPECT_EQ(u32(18), 22u) << "image offset";

    EXPECT_EQ(u32(22), 40u) << "info header size";
    EXPECT_EQ(u32(26), 32u);
    // The icon format counts the mask rows in this height, so 32 colour rows and 32 mask rows give
    // 64.
    EXPECT_EQ(u32(30), 64u) << "colour and mask rows";
    EXPECT_EQ(u16(34), 1);
    EXPECT_EQ(u16(36), 32);
    EXPECT_EQ(u32(38), 0u) << "uncompressed";

    // Rows are stored bottom-up: row 0 of the file is the icon's last row.
    const int colour = 62, mask = colour + colourBytes;
    // A colour row takes 32 * 4 = 128 bytes. Pixel (5, 5) is in stored row 26, so it starts at 62
    // + 3328 + 20 = 3410.
    const auto pixel = [&](int x, int y) { return bytes + colour + (31 - y) * 128 + x * 4; };
    // The leftmost pixel of a byte is its highest bit. Pixel (4, 22) is in stored row 9, byte 0 of
    // that row, bit 0x80 >> 4 = 0x08. A set bit means transparent.
    const auto masked = [&](int x, int y) {
        return (bytes[mask + (31 - y) * 4 + x / 8] & (0x80 >> (x % 8))) != 0;
    };
    EXPECT_EQ(pixel(5, 5)[2], 220) << "red of the red block (BGRA order)";
    EXPECT_EQ(pixel(5, 5)[3], 255);
    EXPECT_EQ(pixel(20, 6)[3], 200) << "alpha kept as it is";
    EXPECT_EQ(pixel(4, 22)[3], 60);
    EXPECT_FALSE(masked(5, 5));
    EXPECT_FALSE(masked(20, 6)) << "mostly opaque: shown by mask readers";
    EXPECT_TRUE(masked(4, 22)) << "mostly transparent: hidden by mask readers";
    EXPECT_TRUE(masked(0, 0));
    EXPECT_EQ(pixel(0, 0)[0] | pixel(0, 0)[1] | pixel(0, 0)[2], 0)
        << "black under the mask leaves the screen as it is";
}

TEST(IconFile, themeIconIsSavedAtItsOwnSize) {
    // ThemeIcon() sets the icon theme for the whole process, and the setting stays in force for
    // the tests that run afterwards.
    const QIcon icon = ThemeIcon(QStringLiteral("folder"));
    if (icon.isNull())
        GTEST_SKIP() << "the breeze icon theme or Qt's SVG plugin is not installed";
    QTemporaryDir folder;
    for (const char* name : {"folder.ico", "folder.png", "folder.gif"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        SaveIconToFile(icon, 32, path);
        const ReadBack read = readByContent(path);
        ASSERT_EQ(read.image.size(), QSize(32, 32)) << name;
        // The icon is rendered again at the same size as the saved one, so the comparison needs no
        // scaling.
        const QImage shown = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        // GIF reduces colours and alpha; the others are exact.
        EXPECT_LE(MeanDifference(read.image, shown), QByteArray(name).endsWith("gif") ? 20 : 0)
            << name;
    }
}

const QString dejaVuFolder = QStringLiteral("/usr/share/fonts/truetype/dejavu");

// libwmf loads one of the standard PostScript fonts before it draws anything, text or not:
// a Ghostscript font map that names DejaVu for each of them will do.
void writeStandardFontMap(const QString& path) {
    QFile map(path);
    if (!map.open(QIODevice::WriteOnly))
        return;
    // One line per font, for example "/Helvetica (DejaVuSans.ttf) ;". The file itself is looked up
    // in the folder given by --wmf-fontdir.
    for (const char* font :
         {"Times-Roman", "Times-Italic", "Times-Bold", "Times-BoldItalic", "Helvetica",
          "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique", "Courier",
          "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique", "Symbol"})
        map.write(QByteArray("/") + font + " (DejaVuSans.ttf) ;\n");
}

// Metafiles hold no alpha: the icon on white, stretched onto the picture by one record.
struct MetafileCase {
    const char* fileName;
    const char* program;
    // %dir is replaced as well, by the temporary folder that holds the input, the output and the
    // font map.
    QStringList arguments; // %in and %out are replaced
    // The file the program is expected to leave in the folder. soffice is told just the folder and
    // derives the name from the input, so this must share the input's base name.
    const char* output;
};

void PrintTo(const MetafileCase& c, std::ostream* out) {
    *out << c.fileName << " by " << c.program;
}

class Metafiles : public testing::TestWithParam<MetafileCase> {};

TEST_P(Metafiles, independentProgramDrawsTheIcon) {
    const MetafileCase& c = GetParam();
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(c.program));
    if (program.isEmpty())
        GTEST_SKIP() << c.program << " is not installed, so no independent reader can check "
                     << c.fileName;
    QTemporaryDir folder;
    const QString in = folder.filePath(QString::fromLatin1(c.fileName));
    const QString out = folder.filePath(QString::fromLatin1(c.output));
    SaveIconToFile(DrawnIcon(), 32, in);
    writeStandardFontMap(folder.filePath(QStringLiteral("Fontmap")));

    QStringList arguments;
    // Taken by value because replace() edits the string in place, while the parameter stays as it
    // is.
    for (QString argument : c.arguments)
        arguments << argument.replace(QLatin1String("%in"), in)
                         .replace(QLatin1String("%out"), out)
                         .replace(QLatin1String("%dir"), folder.path());
    QProcess converter;
    // Files the program writes to its current folder vanish with the temporary one.
    converter.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.path()); // LibreOffice's profile
    converter.setProcessEnvironment(environment);
    converter.start(program, arguments);
    // Also false when the program could not be started at all. The limit is 90 seconds.
    ASSERT_TRUE(converter.waitForFinished(90000)) << c.program << " did not finish";
    ASSERT_EQ(converter.exitCode(), 0) << converter.readAllStandardError().toStdString();

    QImage drawn = QImage(out).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(drawn.isNull()) << c.program << " wrote nothing readable";
    // Comes after the null check, because a null image has height 0. Programs choose their own
    // picture size, so the proportions are compared and not the pixels.
    ASSERT_NEAR(double(drawn.width()) / drawn.height(), 1.0, 0.1) << "a square picture";
    const QImage scaled =
        OnWhite(drawn.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Scaling blurs the edges of the blocks, hence a mean of up to 12 out of 255 is accepted.
    EXPECT_LE(MeanDifference(scaled, OnWhite(DrawnIconImage())), 12) << c.fileName;
    // These points lie further from the block edges than those of the raster test, so blurred
    // borders do not reach them.
    EXPECT_GT(qRed(scaled.pixel(6, 6)), 180);
    EXPECT_LT(qBlue(scaled.pixel(6, 6)), 80);
    EXPECT_GT(qBlue(scaled.pixel(24, 27)), 150);
}

INSTANTIATE_TEST_SUITE_P(
    ByOtherPrograms, Metafiles,
    testing::Values(MetafileCase{"icon.wmf",
                                 "wmf2gd",
                                 {"--wmf-fontdir=" + dejaVuFolder, "--wmf-gs-fontmap=%dir/Fontmap",
                                  "--maxwidth=32", "--maxheight=32", "--maxpect", "-t", "png", "-o",
                                  "%out", "%in"},
                                 "icon.png"},
                    MetafileCase{
                        "icon.emf", "emf2svg-conv", {"-i", "%in", "-o", "%out"}, "icon.svg"},
                    MetafileCase{"icon.wmf",
                                 "soffice",
                                 {"--headless", "--convert-to", "png", "--outdir", "%dir", "%in"},
                                 "icon.png"},
                    MetafileCase{"icon.emf",
                                 "soffice",
                                 {"--headless", "--convert-to", "png", "--outdir", "%dir", "%in"},
                                 "icon.png"}),
    [](const testing::TestParamInfo<MetafileCase>& info) {
        // The program is part of the name because icon.wmf and icon.emf each appear twice:
        // wmf2gd_icon_wmf and soffice_icon_wmf stay distinct.
        std::string name = std::string(info.param.program) + "_" + info.param.fileName;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(IconFile, emptyIconIsNotValidAndWritesNothing) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("none.ico"));
    // Two ways to get an empty icon: one built without content, and a theme lookup that finds
    // nothing.
    for (const QIcon& icon : {QIcon(), QIcon::fromTheme(QStringLiteral("no-such-icon-anywhere"))}) {
        try {
            SaveIconToFile(icon, 32, path);
            FAIL() << "an empty icon was saved";
        } catch (const std::runtime_error& error) {
            // The exception's text has no full stop; the message box checked in tst_iconexport.cpp
            // shows the same words with one.
            EXPECT_STREQ(error.what(), "Icon image is not valid");
        }
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(IconFile, replacingLeavesOnlyTheNewContent) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.png"));
    {
        // The inner block closes the file, so its bytes are on disk before the icon replaces them.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x')); // longer than any icon
    }
    SaveIconToFile(DrawnIcon(), 32, path);
    const ReadBack read = readByContent(path);
    EXPECT_EQ(read.format, "png");
    EXPECT_EQ(MeanDifference(read.image, DrawnIconImage()), 0);
    // PNG readers stop at the image's end and would accept leftover bytes behind it. The size
    // tells whether the old content is gone.
    EXPECT_LT(QFileInfo(path).size(), 100000);
}

// Failing writes: the message names the file and the system's reason, and nothing is
// written, neither the file nor a temporary one.
TEST(IconFile, missingFolderOrFolderNameCannotBeCreated) {
    QTemporaryDir folder;
    // The first path lacks its parent folder, the second is an existing folder. What the system
    // says about the second is left open, so its reason is empty.
    const struct {
        QString path;
        std::string reason; // empty: any
    } cases[] = {
        {folder.filePath(QStringLiteral("missing/icon.ico")), MissingFolderReason()},
        {folder.path(), {}},
    };
    for (const auto& c : cases) {
        try {
            SaveIconToFile(DrawnIcon(), 32, c.path);
            FAIL() << "saved to " << c.path.toStdString();
        } catch (const std::runtime_error& error) {
            const std::string prefix = "Cannot create file \"" + c.path.toStdString() + "\". ";
            const std::string message = error.what();
            // Must hold before the substr() below, which throws when the message is shorter than
            // the prefix.
            ASSERT_EQ(message.substr(0, prefix.size()), prefix);
            EXPECT_GT(message.size(), prefix.size()) << "a reason follows";
            if (!c.reason.empty()) {
                EXPECT_EQ(message.substr(prefix.size()), c.reason);
            }
        }
    }
    // The empty list also shows that the folder "missing" was not created on the way.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

TEST(IconFile, unwritableFolderGetsNothingAndKeepsItsFile) {
    UnwritableFolder locked;
    // Has to come before lock(), after which the folder takes no new files. A failure here also
    // makes isReady() false and skips the test.
    locked.putFile(QStringLiteral("kept.ico"), "earlier content");
    locked.lock();
    if (!locked.isReady())
        GTEST_SKIP() << locked.whyNot().toStdString();
    // On Linux locking changes the folder and not the file in it, so kept.ico could still be
    // opened for writing. Expecting an error for it too demands that a save does not write over
    // the old file in place.
    for (const QString& name : {QStringLiteral("new.ico"), QStringLiteral("kept.ico")}) {
        const QString path = locked.filePath(name);
        try {
            SaveIconToFile(DrawnIcon(), 32, path);
            FAIL() << "saved to " << path.toStdString();
        } catch (const std::runtime_error& error) {
            const std::string prefix = "Cannot create file \"" + path.toStdString() + "\". ";
            EXPECT_EQ(std::string(error.what()).substr(0, prefix.size()), prefix);
            EXPECT_GT(std::string(error.what()).size(), prefix.size());
        }
    }
    // entries() lists hidden files too, so a hidden temporary file would show up here.
    EXPECT_EQ(locked.entries(), QStringList(QStringLiteral("kept.ico")));
    EXPECT_EQ(readAll(locked.filePath(QStringLiteral("kept.ico"))), "earlier content");
}

} // namespace
