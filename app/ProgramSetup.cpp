#include "app/ProgramSetup.h"

#include "app/Accessibility.h"
#include "app/Fonts.h"
#include "controls/MessageBoxes.h"
#ifndef Q_OS_WIN
#include "services/HomeFolder.h"
#endif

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

// The Desktop, the Home folder and the journal are in the user's own home, also where HOME is
// unset, empty, relative or the root (as some ways of starting a program leave it): the root
// as the Desktop would offer the whole system to "Select All".
void UseTheUsersOwnHome() {
#ifndef Q_OS_WIN
    const NativePath home = UsersHomeFolder();
    if (!home.empty() && qgetenv("HOME") != QByteArray::fromStdString(home))
        qputenv("HOME", QByteArray::fromStdString(home));
#endif
}

} // namespace

void PrepareApplication() {
    UseTheUsersOwnHome();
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
