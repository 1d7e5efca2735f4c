// Each role names the control the user sees as that: a role pointing at a neighbour (the
// "Use Current" of another time, the hidden radio for the system one) would send every reader of
// the role, product code and tests alike, to the wrong control.
#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/Controls.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

namespace {

// A control's own caption, with its group's caption before it when it sits in a group: the
// created time's "Use Current" reads "Created Time: Use Current".
QString seenAs(const QObject* control) {
    // Stays empty for a control of none of the kinds asked for below, such as a line edit, which
    // would then be seen as "" or as its group's title alone. The casts let a null pass, but
    // parent() is called on the control, so a role has to be set before it is looked at here.
    QString caption;
    // QAbstractButton stands for push buttons, radio buttons and check boxes alike. A picker has
    // no text of its own to go by, so its kind serves as its caption.
    if (const auto* action = qobject_cast<const QAction*>(control))
        caption = action->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        caption = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(control))
        caption = label->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(control))
        caption = group->title();
    else if (const auto* picker = qobject_cast<const TDateTimePicker*>(control))
        caption = picker->kind() == TDateTimePicker::Kind::Date ? QStringLiteral("date")
                                                                : QStringLiteral("time");
    // Only the direct parent counts: a control on a plain widget inside the group would get no
    // prefix. A group box asked about itself gives just its title unless it sits in another group,
    // so "Created Time" is the group and "Created Time: date" the field in it.
    if (const auto* group = qobject_cast<const QGroupBox*>(control->parent()))
        return group->title() + QStringLiteral(": ") + caption;
    return caption;
}

// One row of a table: a role's control and the text seenAs must give for it. It owns neither.
struct Seen {
    const QObject* control;
    const char* as;
};

// QVERIFY2 returns from this helper, not from the test that called it: the first wrong row ends
// the table and fails the test, yet the checks after the call still run.
void expectSeen(std::initializer_list<Seen> table) {
    for (const Seen& row : table)
        QVERIFY2(seenAs(row.control) == QLatin1String(row.as),
                 qPrintable(QStringLiteral("%1 is seen as \"%2\", not \"%3\"")
                                .arg(row.control->objectName(), seenAs(row.control),
                                     QLatin1String(row.as))));
}

// Every widget of `controls` lies inside `frame`.
void expectInside(const QWidget* frame, std::initializer_list<const QWidget*> controls) {
    // isAncestorOf looks through all levels, so a control in a group box on the frame counts as
    // inside it.
    for (const QWidget* control : controls)
        QVERIFY2(frame->isAncestorOf(control), qPrintable(control->objectName()));
}

} // namespace

// Each test builds a form of its own and takes the roles from it, so the tests share no state and
// can run in any order.
class TestControlRoles : public QObject {
    Q_OBJECT
private slots:
    void filePanelRolesAreTheControlsCaptionedSo();
    void folderPanelRolesAreTheControlsCaptionedSo();
    void windowRolesAreTheControlsCaptionedSo();
};

void TestControlRoles::filePanelRolesAreTheControlsCaptionedSo() {
    // The test does not show the form itself: captions, positions and lists are checked as they
    // are straight after construction. The roles point to controls of this form, so they are of
    // use only while it lives.
    TForm5 form;
    const FilePanel file = FilePanelOf(form);
    // Texts are compared letter for letter, so a change of wording on the form has to be made here
    // too. "Use Current" occurs three times, and only the group's title before it tells which time
    // a button belongs to.
    expectSeen({{file.heading, "Plese Select a File From The List"},
                {file.nameCaption, "Filename:"},
                {file.extensionCaption, "Extension:"},
                {file.dot, "."},
                {file.iconCaption, "Icon:"},
                {file.saveIcon, "Save To File"},
                {file.sizeCaption, "Approximate File Size:"},
                {file.size, "0"},
                {file.timeGroups.created, "Created Time"},
                {file.timeGroups.accessed, "Last Accessed Time"},
                {file.timeGroups.modified, "Last Modified Time"},
                {file.times.created.date, "Created Time: date"},
                {file.times.created.time, "Created Time: time"},
                {file.times.accessed.date, "Last Accessed Time: date"},
                {file.times.accessed.time, "Last Accessed Time: time"},
                {file.times.modified.date, "Last Modified Time: date"},
                {file.times.modified.time, "Last Modified Time: time"},
                {file.useCurrent.created, "Created Time: Use Current"},
                {file.useCurrent.accessed, "Last Accessed Time: Use Current"},
                {file.useCurrent.modified, "Last Modified Time: Use Current"},
                {file.attributeGroup, "File Attributes"},
                {file.attributes.normal, "File Attributes: Normal File"},
                {file.attributes.readOnly, "File Attributes: Read-Only"},
                {file.attributes.hidden, "File Attributes: Hidden"},
                {file.attributes.system, "File Attributes: System File"},
                {file.apply, "Apply!"},
                {file.selectAll, "Select All Files"},
                {file.open, "Open Selected File"},
                {file.properties, "Open Properties Dialog For Selected File"}});
    // The fields without a caption: the name, the dot, the extension from left to right, and the
    // units beside the size.
    QVERIFY(file.name->geometry().right() < file.dot->x());
    // x() is measured from each widget's parent, so these comparisons mean left to right only
    // among widgets with the same parent.
    QVERIFY(file.dot->x() < file.extension->x());
    // itemText(0) is the first entry of the list, whichever unit is chosen at the moment.
    QCOMPARE(file.sizeUnit->itemText(0), QStringLiteral("B"));
    // The captions cannot tell this panel's time fields from the folder panel's, which read the
    // same; lying inside the right frame does.
    expectInside(file.frame,
                 {file.heading, file.name, file.extension, file.icon, file.size, file.sizeUnit,
                  file.times.modified.time, file.attributes.system, file.apply, file.properties});
}

void TestControlRoles::folderPanelRolesAreTheControlsCaptionedSo() {
    TForm5 form;
    const FolderPanel folder = FolderPanelOf(form);
    // The attributes' prefix is "Folder Attributes" here and "File Attributes" in the other panel,
    // so a role that took the other panel's Read-Only box would fail.
    expectSeen({{folder.nameCaption, "Folder name:"},
                {folder.iconCaption, "Icon:"},
                {folder.saveIcon, "Save Icon To Image File"},
                {folder.timeGroups.created, "Created Time"},
                {folder.timeGroups.accessed, "Last Accessed Time"},
                {folder.timeGroups.modified, "Last Modified Time"},
                {folder.times.created.date, "Created Time: date"},
                {folder.times.created.time, "Created Time: time"},
                {folder.times.accessed.date, "Last Accessed Time: date"},
                {folder.times.accessed.time, "Last Accessed Time: time"},
                {folder.times.modified.date, "Last Modified Time: date"},
                {folder.times.modified.time, "Last Modified Time: time"},
                {folder.useCurrent.created, "Created Time: Use Current"},
                {folder.useCurrent.accessed, "Last Accessed Time: Use Current"},
                {folder.useCurrent.modified, "Last Modified Time: Use Current"},
                {folder.note, "Note: Settings Will Be Applied To Folders And Not There Contents"},
                {folder.attributeGroup, "Folder Attributes"},
                {folder.attributes.normal, "Folder Attributes: Normal Folder"},
                {folder.attributes.readOnly, "Folder Attributes: Read-Only"},
                {folder.attributes.hidden, "Folder Attributes: Hidden Folder"},
                {folder.attributes.system, "Folder Attributes: System Folder"},
                {folder.apply, "Apply!"},
                {folder.properties, "Open Properties Dialog For Folder"}});
    // The name has no caption to be known by, so it is checked by its being read-only and, below,
    // by its place in the frame.
    QVERIFY(folder.name->isReadOnly());
    expectInside(folder.frame, {folder.name, folder.icon, folder.times.modified.time,
                                folder.attributes.system, folder.apply, folder.properties});
    // Neither panel lies inside the other: hiding one never hides the other's controls.
    const FilePanel file = FilePanelOf(form);
    QVERIFY(!file.frame->isAncestorOf(folder.frame) && !folder.frame->isAncestorOf(file.frame));
}

void TestControlRoles::windowRolesAreTheControlsCaptionedSo() {
    TForm5 form;
    const WindowControls window = WindowControlsOf(form);
    const ListMenu& menu = window.listMenu;
    // An action's text() would hold the ampersand of a shortcut letter too, so the menu's items
    // are expected to have none.
    expectSeen({{window.treeCaption, "File Folder:"},
                {window.listCaption, "File List:"},
                {window.about, "About"},
                {window.exit, "Exit"},
                {window.listState, "Initializing..."},
                {menu.refresh, "Refresh"},
                {menu.open, "Open"},
                {menu.properties, "Properties"},
                {menu.undo, "Undo Last Change"},
                {menu.changeTimes, "Change Times..."}});
    // The right caption alone does not prove that an item is in this menu; actions() lists what
    // the menu itself holds, not what a submenu holds.
    for (QAction* item : {menu.refresh, menu.open, menu.properties, menu.undo, menu.changeTimes})
        QVERIFY2(menu.menu->actions().contains(item), qPrintable(item->text()));
    // The standard Undo key is the platform's own, so no fixed key is written here.
    QCOMPARE(menu.nothingToUndoKey->key(), QKeySequence(QKeySequence::Undo));
    // Pointers are compared: the role must be the very widget the main window uses, not one like
    // it.
    QCOMPARE(form.centralWidget(), window.clientArea);
    QCOMPARE(form.statusBar(), window.statusBar);
    QVERIFY(window.statusBar->isAncestorOf(window.listState));
    QVERIFY(window.statusBar->isAncestorOf(window.status));
    // isHidden, not !isVisible: a child of a window not yet shown is never visible, so the latter
    // would prove nothing.
    QVERIFY(window.placeholder->isHidden());
    // The tabs by index, as the panels read them.
    QCOMPARE(window.tabs->tabText(SingleFileTab), QStringLiteral("Single File"));
    QCOMPARE(window.tabs->tabText(MultipleFilesTab), QStringLiteral("Multiple Files"));
    QCOMPARE(window.tabs->tabText(FoldersTab), QStringLiteral("Folders"));
}

// The .moc file included below holds the meta-object code that Q_OBJECT calls for. With the class
// declared in a .cpp file, it has to come after the class.
QUORVANE_TEST_MAIN(TestControlRoles)
#include "tst_controlroles.moc"
