// Names measured from their letters, ligatures and kerned pairs are as wide as laid out whole, in
// the fonts the window draws with; a name that is not one line of text is left to the view.
#include "app/Fonts.h"
#include "controls/NameWidths.h"
#include "tests/support/TestMain.h"

#include <QListView>
#include <QTest>

class TestNameWidths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { LoadLayoutFonts(); }
    void measuredAsLaidOut_data();
    void measuredAsLaidOut();
    void notOneLineIsLeftToTheView();
};

void TestNameWidths::measuredAsLaidOut_data() {
    QTest::addColumn<QFont>("font");
    const QFont listFont = QListView().font();
    QFont dejaVu(QStringLiteral("DejaVu Sans"));
    dejaVu.setPixelSize(13);
    QTest::newRow("the list's font") << listFont;
    QTest::newRow("Tahoma, vertical hinting") << TahomaFont(11);
    QTest::newRow("DejaVu Sans, 13 px") << dejaVu;
    QFont large = listFont;
    large.setPixelSize(37);
    QTest::newRow("the list's font, large") << large;
}

void TestNameWidths::measuredAsLaidOut() {
    QFETCH(QFont, font);
    const QStringList names = {
        "file999999.html", "profile final.doc", "office affluent.txt", "ffi ffl ff fi fl",
        "AVATAR To Ty Wa.txt", "LT Vo yA.jpg", "x", "", " leading space", "..", "ÆØÅ æøå ß.txt",
        "ŁódźŐ.txt", "Ελληνικά αρχεία.txt", "Кириллица ФЫВА.doc", "漢字かなカナ.txt",
        "ＦＵＬＬ.txt",
        // Where the letters cannot tell: another script beside Latin, marks, scripts whose letters
        // join, invisible formatting, a letter outside the first 65,536.
        "Latin Ελλ.txt", "e\u0301cole.txt", "عربي.txt", "हिन्दी.txt", "soft\u00adhyphen.txt",
        "zero\u200bwidth", "\U0001F600 smile.png", "\uFFFD\uFFFD.bin"};
    NameWidths widths(font);
    for (const QString& name : names) {
        const std::optional<qreal> measured = widths.of(name);
        QVERIFY2(measured, qPrintable(name));
        QVERIFY2(qAbs(*measured - widths.laidOut(name)) <= 1.0 / 64,
                 qPrintable(QStringLiteral("%1: %2, laid out %3")
                                .arg(name)
                                .arg(*measured)
                                .arg(widths.laidOut(name))));
    }
}

void TestNameWidths::notOneLineIsLeftToTheView() {
    NameWidths widths(QListView().font());
    for (const QString& name : {QStringLiteral("tab\tin it"), QStringLiteral("two\nlines"),
                                QStringLiteral("line\u2028separator"),
                                QStringLiteral("next\u0085line"), QStringLiteral("\u0001")})
        QVERIFY2(!widths.of(name), qPrintable(name));
}

QUORVANE_TEST_MAIN(TestNameWidths)
#include "tst_namewidths.moc"
