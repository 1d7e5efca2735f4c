// Changes made under a journal, so that a change cut short can be put back, and what the last
// one leaves for "Undo Last Change".
#pragma once

#include "apply/ApplyReport.h"
#include "apply/FileEdits.h"
#include "services/ChangeJournal.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

// The change planned for the entry at an index, read and held; none when it is not to be
// changed (and the report says why).
using PlanAt = std::function<std::optional<PlannedChange>(std::size_t index)>;

// Makes the changes of `count` entries a batch at a time: each batch is planned (its entries read
// and held), journaled, then changed in order, each entry renamed after its change when it is to
// be; `progress` hears how many entries are done. `done` is every entry changed (one whose change
// was refused is not), with what it is known to be left as. When the first batch cannot be
// journaled nothing is changed and the reason is returned; when a later one cannot, the entries
// from there on are reported as not changed. `stop` is asked between entries: once it says yes,
// the entries not yet changed are left as they are.
std::error_code MakeJournaledChanges(std::size_t count, const PlanAt& plan, ApplyReport& report,
                                     std::vector<JournalEntry>& done,
                                     const std::function<void(std::size_t)>& progress = {},
                                     const std::function<bool()>& stop = {});

class QWidget;
class TForm5;

// Tells the user that nothing was changed because the journal could not be written.
void ShowJournalNotWritten(QWidget* parent, const std::error_code& reason);

// Makes the changes as MakeJournaledChanges does; those made become the window's change to undo,
// unless none was made: the change before stays undoable. Gives how many were made, or nothing
// when the journal could not be written: nothing was changed, and `parent` has told the user why.
std::optional<std::size_t> MakeChangeToUndo(TForm5& form, QWidget* parent, std::size_t count,
                                            const PlanAt& plan, ApplyReport& report,
                                            const std::function<void(std::size_t)>& progress = {},
                                            const std::function<bool()>& stop = {});
