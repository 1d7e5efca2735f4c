// Under a German locale (CTest sets LC_ALL=de_DE.UTF-8) Qt's own texts are German, as the
// system's dialogs are: the Yes/No buttons of the program's questions and the file dialog's
// buttons. The program's own texts stay as they are.
#include "controls/MessageBoxes.h"
#include "controls/SaveDialog.h"
#include "tests/support/ModalBox.h"
#include "tests/support/TestMain.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

// A button's caption without its mnemonic marker.
QString captionOf(const QAbstractButton* button) {
    return button ? button->text().remove(QLatin1Char('&')) : QStringLiteral("(none)");
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void questionButtonsFollowTheLanguage();
    void fileDialogFollowsTheLanguage();
};

void TestTranslations::initTestCase() {
    QVERIFY2(QLocale::system().uiLanguages().contains(QStringLiteral("de")),
             "the test runs under a German locale (CTest sets LC_ALL=de_DE.UTF-8)");
}

void TestTranslations::questionButtonsFollowTheLanguage() {
    const QString text = QStringLiteral("Warning!\rThis Will Apply These Setting To ALL OF THE "
                                        "SELECTED FILES\rDo You Want To Continue");
    QString title, shownText, yes, no;
    WhenModalBox([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        title = box->windowTitle();
        shownText = box->text();
        yes = captionOf(box->button(QMessageBox::Yes));
        no = captionOf(box->button(QMessageBox::No));
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!AskYesNo(nullptr, QStringLiteral("Warning"), QMessageBox::Warning, text));
    QCOMPARE(yes, QStringLiteral("Ja"));
    QCOMPARE(no, QStringLiteral("Nein"));
    QCOMPARE(title, QStringLiteral("Warning"));
    QCOMPARE(shownText, text);
}

void TestTranslations::fileDialogFollowsTheLanguage() {
    QTemporaryDir folder;
    TSaveDialog dialog(QStringLiteral("Icon Files|*.ico"), nullptr);
    dialog.InitialDir = folder.path();
    QString save, cancel;
    QStringList filters;
    WhenModalBox([&](QWidget* widget) {
        auto* shown = qobject_cast<QFileDialog*>(widget);
        QVERIFY(shown);
        const auto* buttons = shown->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        save = captionOf(buttons->button(QDialogButtonBox::Save));
        cancel = captionOf(buttons->button(QDialogButtonBox::Cancel));
        filters = shown->nameFilters();
        shown->reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(save, QStringLiteral("Speichern"));
    QCOMPARE(cancel, QStringLiteral("Abbrechen"));
    QCOMPARE(filters, QStringList{QStringLiteral("Icon Files (*.ico)")});
}

QUORVANE_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
