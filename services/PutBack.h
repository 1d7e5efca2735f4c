// Putting entries back as they were before a change: after the program stopped in the middle of
// one, or when the user undoes the last one. A put-back is itself a change, in the journal's
// terms: from where and what the entry is now, to where and what it was.
#pragma once

#include "ChangeJournal.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <system_error>

enum class PutBackRule {
    // Each part is what the change wrote or what the entry had before: the change was cut short
    // anywhere, and nobody else changed the entry since.
    LeftByChange,
    // The entry is exactly as the change left it: nobody changed it since.
    ExactlyAsLeft,
};

// Reads the entry that `done` changed (under its new name first, when the change renamed it) and,
// when it is still that entry and as `rule` allows, gives the put-back to make: `path` where it
// is now, `renamedTo` its old name when it has the new one, `before` as read now, `after` what
// it was. Otherwise `why` tells why it is left alone.
std::optional<JournalEntry> PlanPutBack(const JournalEntry& done, PutBackRule rule,
                                        std::error_code& why);

// What an entry is known to be after a change from `planned.before` to `planned.after` was made
// to it (`whole`: every part of it succeeded), now at `at`: `planned.after` itself where the
// volume keeps what it is given, otherwise as read again. Empty when it cannot be read.
std::optional<EntryState> StateLeft(const JournalEntry& planned, const NativePath& at, bool whole);

struct EntryNotPutBack {
    NativePath path;
    std::error_code why;
    // Where putting it back failed half-way and returning it to what it was found as failed too:
    // which part is which.
    std::optional<PutBackFailure> halfLeft;
};

struct NameGivenBack {
    NativePath from;
    NativePath to;
};

struct PutBackOutcome {
    // Every entry that was put back, whole or in part, as a change from what it was to what it
    // is now: what undoing the put-back would put back.
    CompactEntries done;
    // The entries of `done` given back their names before the change, in its order.
    std::vector<NameGivenBack> namesGivenBack;
    // Found as it was before the change, under its old name: the change never reached it.
    std::vector<NativePath> untouched;
    // Not touched: gone, another entry now, or changed since.
    std::vector<EntryNotPutBack> leftAlone;
    // Not put back (each one as it was found, unless `halfLeft` says otherwise).
    std::vector<EntryNotPutBack> failed;
};

// Runs `step(i)` for every i below `count`, several at once when `together` (every entry is on a
// volume of the kernel's own), otherwise in turn; all have ended when it returns.
using RunEach = std::function<void(std::size_t count, bool together,
                                   const std::function<void(std::size_t index)>& step)>;

// Puts back the entries that `changed` holds, as many at a time as may be held in memory at
// once: reads them, then puts back those that `rule` allows, each one's metadata exactly as it
// was, then its name. With a journal, each round of put-backs is journaled before its first is
// made, in one journal removed at the end; when the first round cannot be journaled, nothing is
// put back and the reason is returned; when a later one cannot, its entries and those after are
// told as not put back. The entries are read, and their metadata put back, through `runEach`
// (in turn without it); names are put back in turn, in the entries' order.
std::error_code PutBackAll(const CompactEntries& changed, PutBackRule rule, ChangeJournal* journal,
                           PutBackOutcome& outcome, const RunEach& runEach = {});

// Whether every entry not put back was left alone for a reason that trying again cannot change:
// someone else changed it, it is another entry now, or it is gone. Only then has a journal of
// a change cut short been dealt with.
bool NothingLeftToDo(const PutBackOutcome& outcome);

// The change each entry of `changed` was having, the other way: from what the change makes of it
// to what it was. Putting these back (as LeftByChange allows) finishes the change.
std::vector<JournalEntry> TheOtherWay(const std::vector<JournalEntry>& changed);

// Where the entries of a change cut short stand, each as read now.
struct CutShortState {
    std::size_t untouched = 0; // wholly as before, under the old name
    std::size_t whole = 0;     // wholly as the change makes it, under the new name
    std::size_t half = 0;      // some parts one way, some the other
    // Among the half-done: files with a write permission that neither state gives them.
    std::size_t writable = 0;
    std::size_t other = 0; // changed by someone else, another entry, gone or unreadable
};
CutShortState StateOfCutShort(const std::vector<JournalEntry>& changed);
