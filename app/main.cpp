#include "app/Fonts.h"
#include "app/MessageBoxes.h"
#include "app/TForm5.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    // Desktops match the window to its menu entry and icon by this name.
    QApplication::setDesktopFileName(QStringLiteral("quorvane"));
    // Quorvane keeps no settings; Qt's own dialogs would otherwise remember their history in
    // a settings file. A folder that cannot exist sends them nowhere.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    LoadLayoutFonts();
    TForm5 Form5;
    Form5.show();
    return application.exec();
}
