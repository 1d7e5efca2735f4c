#include "tests/support/ChangeFixture.h"

#include "app/ControlRoles.h"
#include "changetimes/ChangeTimesDialog.h"
#include "controls/Controls.h"
#include "tests/support/ModalBox.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <sys/xattr.h>

bool UserXattrsWork(const QString& folder) {
    // Tried on the folder itself: a probe file would come and go in a folder the window may
    // be showing, and move the folder's modified time.
    const QByteArray path = QFile::encodeName(folder);
    constexpr const char* probe = "user.quorvane-probe";
    if (setxattr(path.constData(), probe, "1", 1, 0) != 0)
        return false;
    removexattr(path.constData(), probe);
    return true;
}

void SetPanelTimes(TForm5& form, const PanelTimes& times) {
    const auto set = [](TDateTimePicker* date, TDateTimePicker* time, const QDateTime& value) {
        date->setValue(QDateTime(value.date(), QTime(12, 0), Qt::UTC));
        time->setValue(QDateTime(QDate(1999, 1, 1), value.time(), Qt::UTC));
    };
    const TimeControls pickers = FilePanelOf(form).times;
    set(pickers.created.date, pickers.created.time, times.created);
    set(pickers.accessed.date, pickers.accessed.time, times.accessed);
    set(pickers.modified.date, pickers.modified.time, times.modified);
}

void PressApply(TForm5& form) {
    QPushButton* apply = FilePanelOf(form).apply;
    QVERIFY(apply->isEnabled());
    apply->click();
}

void WithChangeTimesDialog(TForm5& form, QWidget* pressedIn,
                           const std::function<void(ChangeTimesDialog&)>& act) {
    bool seen = false;
    const QPointer<QTimer> poll = WhenModalBox([&](QWidget* widget) {
        auto* dialog = qobject_cast<ChangeTimesDialog*>(widget);
        QVERIFY2(dialog, "the box that came is not the Change Times dialog");
        seen = true;
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    // A closed dialog gives the activation back through the window manager, which the
    // offscreen platform has not.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    pressedIn->setFocus();
    QTest::keyClick(pressedIn, Qt::Key_T, Qt::ControlModifier);
    StopWaitingForBox(poll);
    QVERIFY(seen);
}
