// A journaled change made as the window's change to undo, its failures told in a report.
#pragma once

#include "apply/ApplyReport.h"
#include "changes/JournaledChanges.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

class QWidget;
class TForm5;

// Tells the user that nothing was changed because the journal could not be written.
void ShowJournalNotWritten(QWidget* parent, const std::error_code& reason);

// What a change made as the change to undo did.
struct ChangeMade {
    // How many entries it changed; 0 when none of them changed anything.
    std::size_t count = 0;
    // The first entry changed, as it was and as it is left; empty when none was.
    std::optional<JournalEntry> first;
};

// Makes the changes as MakeJournaledChanges does, telling the report what could not be done;
// those made become the window's change to undo, unless none of them changed anything: the change
// before stays undoable. Nothing when the journal could not be written: nothing was changed, and
// `parent` has told the user why.
std::optional<ChangeMade> MakeChangeToUndo(TForm5& form, QWidget* parent,
                                           const std::vector<ShownEntry>& entries,
                                           const PlanFor& plan, ApplyReport& report,
                                           const ProgressOf& progress = {},
                                           const std::function<bool()>& stop = {});
