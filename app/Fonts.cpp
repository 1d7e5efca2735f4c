/*
 * Builds the layout's fonts from the families installed. LoadLayoutFonts needs the GUI application
 * to exist and belongs before the first Tahoma font is made, since it settles the family those
 * fonts share.
 */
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
    // Debian's fonts-wine ships a Tahoma-compatible font outside fontconfig's folders.
    const QString folder = QStringLiteral("/usr/share/wine/fonts/");
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
        if (QFile::exists(folder + file))
            QFontDatabase::addApplicationFont(folder + file);
    }
    // Must follow the registration above, or the added files would not be found.
    tahomaFamily = firstInstalled({"Tahoma", "DejaVu Sans", "Liberation Sans"});
}

QFont TahomaFont(int pixelHeight) {
    QFont font(tahomaFamily);
    font.setPixelSize(pixelHeight);
    return font;
}

QFont ArialFont(int pixelHeight, bool bold) {
    QFont font(firstInstalled({"Arial", "Liberation Sans", "DejaVu Sans"}));
    font.setPixelSize(pixelHeight);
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
