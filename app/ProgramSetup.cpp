#include "app/ProgramSetup.h"

#include "app/Accessibility.h"
#include "app/Fonts.h"
#include "app/MessageBoxes.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStyle>
#include <QTranslator>

namespace {

// The layout's pixel sizes are measured in this style; a desktop's own style has other
// margins and would clip captions. A style the user asks for by name still wins.
void UseFixedStyle() {
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        QApplication::setStyle(QStringLiteral("Fusion"));
}

// Qt's own texts (the standard buttons, the file dialog) follow the user's language, as the
// system's own dialogs do; the program's texts are its own and stay as they are. Without the
// translations installed they stay English.
void LoadQtTranslations() {
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void PrepareApplication() {
    QApplication::setApplicationName(ApplicationTitle);
    // Desktops match the window to its menu entry and icon by this name.
    QApplication::setDesktopFileName(QStringLiteral("quorvane"));
    // Quorvane keeps no settings; Qt's own dialogs would otherwise remember their history in
    // a settings file. A folder that cannot exist sends them nowhere.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    ExposeToScreenReaders();
    LoadLayoutFonts();
    UseFixedStyle();
    LoadQtTranslations();
}
