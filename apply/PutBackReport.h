// What putting entries back did, told to the user: after an undo, or after a change that was cut
// short was put back at start-up.
#pragma once

#include "services/PutBack.h"

#include <QString>

class QWidget;

// Each of the three lists with how many it holds and the first twenty names: the entries put
// back, those left alone and those put back only in part, these two with the reason.
QString PutBackReportText(const PutBackOutcome& outcome);

// Shows the report in a box titled "Quorvane", with the warning icon when anything was not put
// back.
void ShowPutBackReport(QWidget* parent, const PutBackOutcome& outcome);

// Whether every entry was put back whole.
bool AllPutBack(const PutBackOutcome& outcome);
