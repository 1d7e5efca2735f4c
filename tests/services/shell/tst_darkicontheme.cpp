// On a dark palette the icons come from the dark variant of the icon theme, so dark outlines
// do not vanish on a dark background. The theme is chosen once per run: this program is its
// own run.
#include "Shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

class TestDarkIconTheme : public QObject {
    Q_OBJECT
private slots:
    void darkPaletteTakesTheDarkTheme();
};

void TestDarkIconTheme::darkPaletteTakesTheDarkTheme() {
    if (!QFileInfo::exists(QStringLiteral("/usr/share/icons/breeze-dark/index.theme")))
        QSKIP("breeze-dark is not installed");
    // The window colour of a dark colour scheme, as a desktop's settings give it.
    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
    QApplication::setPalette(dark);
    const QTemporaryDir folder;
    QVERIFY(!ShellIconOf(folder.path(), true).isNull());
    QCOMPARE(QIcon::themeName(), QStringLiteral("breeze-dark"));
}

QTEST_MAIN(TestDarkIconTheme)
#include "tst_darkicontheme.moc"
