#include "app/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>

namespace {

QString tahomaFamily = QStringLiteral("Tahoma");

QString firstInstalled(const QStringList& families) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families)
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    // Last resort, returned without checking that it is installed.
    return QStringLiteral("Sans Serif");
}

} // namespace

void LoadLayoutFonts() {
#ifndef Q_OS_WIN
    // Debian's fonts-wine ships a Tahoma-compatible font outside fontconfig's folders. Windows has
    // Tahoma among its own fonts, and there the folder would name one on whatever drive the
    // program was started from.
    const QString folder = QStringLiteral("/usr/share/wine/fonts/");
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
        if (QFile::exists(folder + file))
            QFontDatabase::addApplicationFont(folder + file);
    }
#endif
    tahomaFamily = firstInstalled({"Tahoma", "DejaVu Sans", "Liberation Sans"});
}

namespace {

// The layout's widths were measured with glyphs hinted vertically only, whose advances keep
// their fractions, as FreeType draws them on Linux. Windows' default, full hinting (GDI), rounds
// every glyph's advance up to a whole pixel and "Use Current" no longer fits its button; asked
// for vertical hinting, Qt draws with DirectWrite there instead.
QFont layoutFont(const QString& family, int pixelHeight) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

} // namespace

QFont TahomaFont(int pixelHeight) {
    return layoutFont(tahomaFamily, pixelHeight);
}

QFont ArialFont(int pixelHeight, bool bold) {
    QFont font =
        layoutFont(firstInstalled({"Arial", "Liberation Sans", "DejaVu Sans"}), pixelHeight);
    font.setBold(bold);
    return font;
}

QFont TahomaCellFont(int cellHeight) {
    const int reference = 100;
    const int cell = QFontMetrics(TahomaFont(reference)).height();
    // If 100 pixels give a cell of 121, a cell of 17 gives 1700 / 121 = 14. The minimum of 1 keeps
    // the pixel size valid.
    return TahomaFont(qMax(1, cellHeight * reference / cell));
}
