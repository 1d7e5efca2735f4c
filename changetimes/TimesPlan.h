// What "Apply" of the Change Times dialog makes of each entry: its new times by the dialog's rule,
// planned as the change reads the entry.
#pragma once

#include "changes/FileEdits.h"
#include "services/NativePath.h"
#include "services/TimeChange.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

class ApplyReport;
class QString;
struct NewestInside;

// Each entry's times come from its source (its own stamps, the date taken, the date in its name,
// the reference file, its match in another folder). With `foldersFromNewestInside`, a folder takes
// the newest of what it holds as the change leaves it: every entry inside is planned before the
// folder itself. An entry that cannot take its times is told in the report as skipped, with why.
class TimesPlan {
public:
    TimesPlan(const TimeRule& rule, const std::vector<ShownEntry>& entries,
              bool foldersFromNewestInside, ApplyReport& report);
    ~TimesPlan();
    TimesPlan(const TimesPlan&) = delete;
    TimesPlan& operator=(const TimesPlan&) = delete;

    // Fills in `planned.change` for the entry at `at`, read as `planned.before`; false when it is
    // not to be changed.
    bool operator()(std::size_t at, PlannedChange& planned);

private:
    TimesAfter timesAfterOwnSource(std::size_t at, const PlannedChange& planned) const;
    bool skip(const PlannedChange& planned, const QString& why);
    // Notes what a folder that holds the entry takes from it.
    void leftInFolder(const PlannedChange& planned, const EntryChange& change);

    const TimeRule rule_;
    const std::vector<ShownEntry>& entries_;
    ApplyReport& report_;
    // Empty unless folders take the newest inside: each folder's place in `newest_`.
    std::unordered_map<NativePath, std::size_t> folderAt_;
    std::vector<NewestInside> newest_;
};
