// What putting entries back did, told to the user: after an undo, or after a change that was cut
// short was put back at start-up.
#pragma once

#include "services/PutBack.h"

#include <QString>

class QWidget;

// "1 file", "3 files"; "1 folder" where every entry of the change is a folder.
QString EntriesText(std::size_t count, bool folders);
bool AllFolders(const std::vector<JournalEntry>& entries);
bool AllFolders(const CompactEntries& entries);

// Which way a change was taken: put back, or finished after it was cut short.
enum class TakenBack { PutBack, Finished };

// Each of the lists with how many it holds and the first twenty names: the entries put back (or
// finished), those found as they were to be already, those left alone and those not put back,
// these two with the reason (and, where putting back failed half-way, what is left which way).
QString PutBackReportText(const PutBackOutcome& outcome, bool folders,
                          TakenBack way = TakenBack::PutBack);

// Whether every entry was put back whole.
bool AllPutBack(const PutBackOutcome& outcome);

// Shows a report's text in a box titled "Quorvane", with the warning icon when not everything
// was put back.
void ShowPutBackReport(QWidget* parent, const QString& text, bool allPutBack);
