// The window's icon: the one installed in the icon theme where there is one, else the drawn one.
#include "app/Pictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestProgramIcon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void drawnWhereNoneIsInstalled();
    void installedThemeIconWhereThereIsOne();

private:
    QTemporaryDir icons;
};

void TestProgramIcon::initTestCase() {
    QVERIFY(icons.isValid());
    QIcon::setThemeName(QStringLiteral("hicolor"));
}

void TestProgramIcon::drawnWhereNoneIsInstalled() {
    QIcon::setThemeSearchPaths({icons.path()});
    const QIcon icon = ProgramIcon();
    QVERIFY(icon.name().isEmpty());
    QCOMPARE(icon.availableSizes().size(), 4);
    // The clock face's blue at its centre, off the white hands.
    QCOMPARE(icon.pixmap(64).toImage().pixelColor(28, 39), QColor(40, 110, 200));
}

void TestProgramIcon::installedThemeIconWhereThereIsOne() {
    // The layout that `cmake --install` makes: the theme's index and the scalable icon.
    const QString theme = icons.path() + QStringLiteral("/hicolor");
    QVERIFY(QDir().mkpath(theme + QStringLiteral("/scalable/apps")));
    QFile index(theme + QStringLiteral("/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
                "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    QVERIFY(QFile::copy(QStringLiteral(QUORVANE_ICON_SVG),
                        theme + QStringLiteral("/scalable/apps/quorvane.svg")));
    QIcon::setThemeSearchPaths({icons.path()});

    const QIcon icon = ProgramIcon();
    QCOMPARE(icon.name(), QStringLiteral("quorvane"));
    const QImage large = icon.pixmap(256).toImage();
    QCOMPARE(large.width(), 256);
    QCOMPARE(large.pixelColor(112, 156), QColor(40, 110, 200));
}

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
