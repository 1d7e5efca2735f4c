// What the tests that change real files through the window share (Linux only: the attribute
// bits and the creation time live in extended attributes there).
#pragma once

#include "app/TForm5.h"

#include <QDateTime>
#include <QString>

#include <functional>

class ChangeTimesDialog;
class QWidget;

// Whether the file system of `folder` keeps user extended attributes; the folder is left as
// it was found.
bool UserXattrsWork(const QString& folder);

// Three distinct moments for the panel's three times, each to the millisecond.
struct PanelTimes {
    QDateTime created{QDate(2001, 2, 3), QTime(4, 5, 6, 7), Qt::UTC};
    QDateTime accessed{QDate(2011, 7, 15), QTime(16, 17, 18, 190), Qt::UTC};
    QDateTime modified{QDate(2021, 12, 24), QTime(21, 22, 23, 240), Qt::UTC};
};

// Sets the panel's six pickers to these times. The date pickers get another time of day and
// the time pickers another date: only the date of the one and the time of the other count.
void SetPanelTimes(TForm5& form, const PanelTimes& times = {});

// Presses "Apply!", which must be enabled.
void PressApply(TForm5& form);

// Opens "Change Times..." with Ctrl+T in `pressedIn` (the list or the tree) and runs `act` on
// the dialog while it is open; whatever `act` did, the dialog is closed after.
void WithChangeTimesDialog(TForm5& form, QWidget* pressedIn,
                           const std::function<void(ChangeTimesDialog&)>& act);
