// Changes made under a journal, so that a change cut short can be put back, and what the last
// one leaves for "Undo Last Change".
#pragma once

#include "apply/ApplyReport.h"
#include "apply/FileEdits.h"
#include "services/ChangeJournal.h"

#include <cstddef>
#include <functional>
#include <system_error>
#include <vector>

// Journals the planned changes, then makes them in order, each entry renamed after its change
// when it is to be; `progress` hears how many are done. `done` is every entry changed (one
// whose change was refused is not), with what it is known to be left as. When the journal
// cannot be written nothing is changed and the reason is returned.
std::error_code MakeJournaledChanges(const std::vector<PlannedChange>& changes, ApplyReport& report,
                                     std::vector<JournalEntry>& done,
                                     const std::function<void(std::size_t)>& progress = {});

class QWidget;

// Tells the user that nothing was changed because the journal could not be written.
void ShowJournalNotWritten(QWidget* parent, const std::error_code& reason);
