// The main function of the window's Qt tests: the program's own set-up, in a home folder of
// the test's own that is removed when the test ends.
#pragma once

#include "app/ProgramSetup.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Points HOME and the XDG folders into a temporary folder, so nothing a test runs can write
// into the home of the user who runs it.
class TemporaryHome {
public:
    TemporaryHome() {
        const QByteArray home = QFile::encodeName(home_.path());
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        qputenv("XDG_STATE_HOME", home + "/.local/state");
    }
    QString path() const { return home_.path(); }

private:
    QTemporaryDir home_;
};

#define QUORVANE_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char* argv[]) {                                                             \
        TemporaryHome home;                                                                        \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        PrepareApplication();                                                                      \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
