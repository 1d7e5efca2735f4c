// The journal of the change being made: written before the first entry is touched and removed
// when the change has ended, so that a journal found at start-up means the program stopped in
// the middle of a change, and says what every entry it was changing had been.
#pragma once

#include "Entry.h"
#include "NativePath.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// One entry of a change: where it was, the name it was to be given (empty when none), what it
// was and what the change makes of it. A journal keeps every part of the two states that a
// put-back compares or writes; the size and why stored attributes could not be read are not
// kept.
struct JournalEntry {
    NativePath path;
    NativePath renamedTo;
    EntryState before;
    EntryState after;
};

enum class JournalError {
    Damaged = 1,  // cut short or overwritten: what it says cannot be trusted
    NewerVersion, // written by a later version of the program
};

std::error_code make_error_code(JournalError error);

template <> struct std::is_error_code_enum<JournalError> : std::true_type {};

// One block of a journal: a header with a version and a checksum, how many entries the whole
// change has (0: as many as the block), then the entries. A journal is one block or more, one
// after the other.
std::string EncodeJournal(std::span<const JournalEntry> entries, std::uint64_t wholeChange = 0);
// The entries of a journal, or why it cannot be read (nothing in it is then acted on). A damaged
// last block after a whole one is left out: it was being written when the program stopped, and
// no change of it had begun. `wholeChange`, when given, is how many entries the whole change
// had, those never journaled too.
std::error_code DecodeJournal(std::string_view bytes, std::vector<JournalEntry>& entries,
                              std::uint64_t* wholeChange = nullptr);

// The entries of a change held in a journal's compact form (about a tenth of the entries
// themselves), a block for each Append(), decoded one block at a time: what is kept of a change
// for undoing it.
class CompactEntries {
public:
    CompactEntries() = default;
    // The entries in blocks of a few thousand.
    explicit CompactEntries(const std::vector<JournalEntry>& entries);

    void Append(std::span<const JournalEntry> entries);
    // The same with the entries' block as EncodeJournal() made it.
    void AppendEncoded(std::span<const JournalEntry> entries, std::string block);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // How many of the entries were folders before the change.
    std::size_t folders() const { return folders_; }
    std::size_t blockCount() const { return blocks_.size(); }
    // The entries of one block, in the order they were appended.
    std::vector<JournalEntry> Block(std::size_t at) const;

private:
    std::vector<std::string> blocks_;
    std::size_t count_ = 0;
    std::size_t folders_ = 0;
};

// Where the journal is kept: $XDG_STATE_HOME/quorvane (~/.local/state/quorvane) on Linux,
// %LOCALAPPDATA%\Quorvane on Windows.
NativePath JournalFolder();

// The journal of one change, on disk from Write() until Remove() or the end of the object. While
// it is on disk it is locked, so that another copy of the program never takes it for one left
// behind.
class ChangeJournal {
public:
    ChangeJournal() = default;
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // Writes the journal under a temporary name, makes it durable and then gives it its own
    // name; `wholeChange` is how many entries the change has, when more than these. When this
    // fails, nothing may be changed and no file of it is left.
    std::error_code Write(const std::vector<JournalEntry>& entries, std::uint64_t wholeChange = 0) {
        return WriteBlock(EncodeJournal(entries, wholeChange), wholeChange);
    }
    // Adds entries to the journal written, as a block of their own, and makes them durable. When
    // this fails, none of them may be changed.
    std::error_code Append(const std::vector<JournalEntry>& entries) {
        return AppendBlock(EncodeJournal(entries, wholeChange_));
    }
    // The same with the entries' block as EncodeJournal() made it, with the whole change's
    // count given to Write().
    std::error_code WriteBlock(std::string_view block, std::uint64_t wholeChange);
    std::error_code AppendBlock(std::string_view block);
    // The change has ended: the journal goes.
    void Remove();

private:
    NativePath path_;
    std::intptr_t handle_ = -1;
    std::uint64_t wholeChange_ = 0;
};

// A journal found at start-up that no running copy of the program holds: a change cut short.
// It stays locked while the object lives.
class LeftJournal {
public:
    LeftJournal(NativePath path, std::intptr_t handle) : path_(std::move(path)), handle_(handle) {}
    LeftJournal(LeftJournal&& other) noexcept;
    LeftJournal& operator=(LeftJournal&&) = delete;
    ~LeftJournal();

    const NativePath& path() const { return path_; }
    // Reads its entries, or why they cannot be trusted; `wholeChange` as DecodeJournal gives it.
    std::error_code Read(std::vector<JournalEntry>& entries,
                         std::uint64_t* wholeChange = nullptr) const;
    // Removes it from disk: it has been dealt with.
    std::error_code Remove();

private:
    NativePath path_;
    std::intptr_t handle_ = -1;
};

// The journals left behind in JournalFolder(). A journal still being written when its program
// stopped is removed on the way: its change never began. A journal, or the folder, that belongs
// to another user or that others may write is never acted on: each one is in `notOwn` (the
// folder itself when it is the folder), with nothing read from it.
std::vector<LeftJournal> FindLeftJournals(std::vector<NativePath>* notOwn = nullptr);
