// How a change is written into its journal and read back: the entries' encoding, and the
// compact form a change is kept in for undoing.
#include "ChangeJournal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

// The layout, every number little-endian:
//   "QVJOURNL", u32 version, u32 CRC-32 of everything after it, u64 entry count, u64 body size,
//   then the body: the entry count of the whole change (from version 2 on), each entry's path
//   (sharing a prefix with the path before it), its new name, its state before, and its state after
//   as the parts that differ from before.
// Numbers in the body are LEB128 varints (signed ones zigzagged); a path is its code units.

namespace {

constexpr std::string_view Magic = "QVJOURNL";
constexpr std::uint32_t Version = 3;
// Version 1 did not say how many entries the whole change had; version 3 added the exact
// creation time (Windows), which the versions before never mark as there.
constexpr std::uint32_t FirstVersion = 1;
constexpr std::size_t HeaderSize = 8 + 4 + 4 + 8 + 8;
constexpr std::size_t ChecksumStart = 16;

class JournalErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "journal"; }
    std::string message(int code) const override {
        switch (static_cast<JournalError>(code)) {
        case JournalError::Damaged:
            return "the journal is damaged";
        case JournalError::NewerVersion:
            return "the journal was written by a newer version of Quorvane";
        }
        return "unknown error";
    }
};

// CRC-32 (the polynomial of zlib and PNG), eight bytes a step.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

CrcTables MakeCrcTables() {
    CrcTables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        tables[0][i] = value;
    }
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (std::size_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

std::uint32_t Crc32(std::string_view bytes) {
    static const CrcTables tables = MakeCrcTables();
    const auto byteAt = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
    };
    std::uint32_t crc = 0xFFFFFFFFu;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        const std::uint32_t low =
            crc ^ (byteAt(at) | byteAt(at + 1) << 8 | byteAt(at + 2) << 16 | byteAt(at + 3) << 24);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][byteAt(at + 4)] ^ tables[2][byteAt(at + 5)] ^
              tables[1][byteAt(at + 6)] ^ tables[0][byteAt(at + 7)];
    }
    for (; at < bytes.size(); ++at)
        crc = tables[0][(crc ^ byteAt(at)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Which parts of the state after differ from the state before.
using AfterPart = std::uint32_t;
constexpr AfterPart ModifiedPart = 1;
constexpr AfterPart AccessedPart = 2;
constexpr AfterPart MetadataPart = 4;
constexpr AfterPart CreatedPart = 8;
constexpr AfterPart ModePart = 16;
constexpr AfterPart RecordPart = 32;
constexpr AfterPart BitsPart = 64;
constexpr AfterPart AttributesPart = 128;
constexpr AfterPart CreatedExactPart = 256;

// Which optional parts a state has, and its flags.
constexpr std::uint32_t HasCreated = 1;
constexpr std::uint32_t HasRecord = 2;
constexpr std::uint32_t HasBits = 4;
constexpr std::uint32_t HasAttributes = 8;
constexpr std::uint32_t KeepsWhatItIsGiven = 16;
constexpr std::uint32_t HasCreatedExact = 32;

// Where a stored record stands: entries changed alike mostly have the same record as the entry
// before them in the same place, which then takes one byte.
enum RecordPlace { RecordBefore, RecordAfter };

class Writer {
public:
    std::string bytes;

    void Fixed(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i, value >>= 8)
            bytes.push_back(static_cast<char>(value & 0xFF));
    }
    void Unsigned(std::uint64_t value) {
        char encoded[10];
        std::size_t size = 0;
        for (; value >= 0x80; value >>= 7)
            encoded[size++] = static_cast<char>((value & 0x7F) | 0x80);
        encoded[size++] = static_cast<char>(value);
        bytes.append(encoded, size);
    }
    void Signed(std::int64_t value) {
        const auto raw = static_cast<std::uint64_t>(value);
        Unsigned((raw << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
    }
    void Units(NativePath::const_pointer units, std::size_t count) {
        Unsigned(count);
        if constexpr (sizeof(NativePath::value_type) == 1)
            bytes.append(reinterpret_cast<const char*>(units), count);
        else
            for (std::size_t i = 0; i < count; ++i)
                Fixed(static_cast<std::make_unsigned_t<NativePath::value_type>>(units[i]),
                      sizeof(NativePath::value_type));
    }
    // 0 for the last record in the same place, otherwise the size plus one and the bytes.
    void Record(const std::string& value, RecordPlace place) {
        if (lastRecord[place] && *lastRecord[place] == value) {
            Unsigned(0);
            return;
        }
        lastRecord[place] = &value;
        Unsigned(value.size() + 1);
        bytes += value;
    }
    void Time(const ExactTime& time) {
        Signed(time.seconds);
        Signed(time.nanoseconds);
    }
    // An optional part of a state that is there; a record here is the state after's.
    template <class Value> void Optional(const std::optional<Value>& value) {
        if constexpr (std::is_same_v<Value, std::string>)
            Record(*value, RecordAfter);
        else if constexpr (std::is_signed_v<Value>)
            Signed(*value);
        else
            Unsigned(*value);
    }

private:
    const std::string* lastRecord[2] = {};
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : rest(bytes) {}
    bool failed = false;

    std::uint64_t Unsigned() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (rest.empty())
                break;
            const auto byte = static_cast<unsigned char>(rest.front());
            rest.remove_prefix(1);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if (!(byte & 0x80))
                return value;
        }
        failed = true;
        return 0;
    }
    std::int64_t Signed() {
        const std::uint64_t raw = Unsigned();
        return static_cast<std::int64_t>((raw >> 1) ^ (~(raw & 1) + 1));
    }
    std::uint32_t Unsigned32() {
        const std::uint64_t value = Unsigned();
        failed |= value > 0xFFFFFFFFu;
        return static_cast<std::uint32_t>(value);
    }
    // `count` code units appended to `path`.
    void Units(NativePath& path) {
        const std::uint64_t count = Unsigned();
        constexpr std::size_t unit = sizeof(NativePath::value_type);
        if (failed || count > rest.size() / unit) {
            failed = true;
            return;
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            std::make_unsigned_t<NativePath::value_type> value = 0;
            for (std::size_t byte = unit; byte-- > 0;)
                value = static_cast<decltype(value)>((value << 8) |
                                                     static_cast<unsigned char>(rest[byte]));
            rest.remove_prefix(unit);
            path.push_back(static_cast<NativePath::value_type>(value));
        }
    }
    std::string Record(RecordPlace place) {
        const std::uint64_t sizeAndOne = Unsigned();
        if (sizeAndOne == 0) {
            failed |= !lastRecord[place];
            return lastRecord[place].value_or(std::string());
        }
        const std::uint64_t size = sizeAndOne - 1;
        if (failed || size > rest.size()) {
            failed = true;
            return {};
        }
        lastRecord[place].emplace(rest.substr(0, size));
        rest.remove_prefix(size);
        return *lastRecord[place];
    }
    ExactTime Time() {
        ExactTime time;
        time.seconds = Signed();
        time.nanoseconds = Signed();
        // Its milliseconds must be a number too.
        constexpr std::int64_t mostSeconds = std::numeric_limits<std::int64_t>::max() / 1000 - 1;
        if (time.nanoseconds < 0 || time.nanoseconds > 999'999'999 || time.seconds > mostSeconds ||
            time.seconds < -mostSeconds) {
            failed = true;
            return {};
        }
        return time;
    }
    template <class Value> void Optional(std::optional<Value>& value) {
        if constexpr (std::is_same_v<Value, std::string>)
            value = Record(RecordAfter);
        else if constexpr (std::is_signed_v<Value>)
            value = Signed();
        else
            value = Unsigned32();
    }
    bool AtEnd() const { return rest.empty(); }

private:
    std::string_view rest;
    std::optional<std::string> lastRecord[2];
};

UtcMilliseconds MillisecondsOf(const ExactTime& time) {
    return time.seconds * 1000 + time.nanoseconds / 1'000'000;
}

void WriteState(Writer& out, const EntryState& state) {
    out.Unsigned(state.identity.volume);
    out.Unsigned(state.identity.index);
    out.Signed(state.identity.birthNanoseconds);
    out.Unsigned(static_cast<std::uint32_t>(state.kind) | static_cast<std::uint32_t>(state.keptIn)
                                                              << 4);
    const std::uint32_t flags =
        (state.created ? HasCreated : 0u) | (state.storedRecord ? HasRecord : 0u) |
        (state.storedBits ? HasBits : 0u) | (state.attributes ? HasAttributes : 0u) |
        (state.keepsWhatItIsGiven ? KeepsWhatItIsGiven : 0u) |
        (state.createdExact != ExactTime{} ? HasCreatedExact : 0u);
    out.Unsigned(flags);
    out.Time(state.modifiedExact);
    out.Time(state.accessedExact);
    out.Time(state.metadataChanged);
    if (flags & HasCreatedExact)
        out.Time(state.createdExact);
    out.Unsigned(state.mode);
    if (state.created)
        out.Optional(state.created);
    if (state.storedRecord)
        out.Record(*state.storedRecord, RecordBefore);
    if (state.storedBits)
        out.Optional(state.storedBits);
    if (state.attributes)
        out.Optional(state.attributes);
}

void ReadState(Reader& in, EntryState& state) {
    state.identity.volume = in.Unsigned();
    state.identity.index = in.Unsigned();
    state.identity.birthNanoseconds = in.Signed();
    const std::uint64_t kinds = in.Unsigned();
    if ((kinds & 0xF) > static_cast<unsigned>(EntryKind::Other) ||
        (kinds >> 4) > static_cast<unsigned>(KeptIn::Smb)) {
        in.failed = true;
        return;
    }
    state.kind = static_cast<EntryKind>(kinds & 0xF);
    state.keptIn = static_cast<KeptIn>(kinds >> 4);
    const std::uint64_t flags = in.Unsigned();
    state.keepsWhatItIsGiven = flags & KeepsWhatItIsGiven;
    state.modifiedExact = in.Time();
    state.accessedExact = in.Time();
    state.metadataChanged = in.Time();
    if (flags & HasCreatedExact)
        state.createdExact = in.Time();
    state.modified = MillisecondsOf(state.modifiedExact);
    state.accessed = MillisecondsOf(state.accessedExact);
    state.mode = in.Unsigned32();
    if (flags & HasCreated)
        in.Optional(state.created);
    if (flags & HasRecord)
        state.storedRecord = in.Record(RecordBefore);
    if (flags & HasBits)
        in.Optional(state.storedBits);
    if (flags & HasAttributes)
        in.Optional(state.attributes);
}

// Each part of the state after that differs, behind a mask of which ones do; an optional part
// that is empty after is written as an empty presence.
void WriteAfter(Writer& out, const EntryState& before, const EntryState& after) {
    std::uint32_t parts = 0;
    const auto note = [&](bool differs, AfterPart part) { parts |= differs ? part : 0u; };
    note(after.modifiedExact != before.modifiedExact, ModifiedPart);
    note(after.accessedExact != before.accessedExact, AccessedPart);
    note(after.metadataChanged != before.metadataChanged, MetadataPart);
    note(after.created != before.created, CreatedPart);
    note(after.mode != before.mode, ModePart);
    note(after.storedRecord != before.storedRecord, RecordPart);
    note(after.storedBits != before.storedBits, BitsPart);
    note(after.attributes != before.attributes, AttributesPart);
    note(after.createdExact != before.createdExact, CreatedExactPart);
    out.Unsigned(parts);
    if (parts & ModifiedPart)
        out.Time(after.modifiedExact);
    if (parts & AccessedPart)
        out.Time(after.accessedExact);
    if (parts & MetadataPart)
        out.Time(after.metadataChanged);
    if (parts & ModePart)
        out.Unsigned(after.mode);
    if (parts & CreatedExactPart)
        out.Time(after.createdExact);
    const auto optional = [&](AfterPart part, const auto& value) {
        if (!(parts & part))
            return;
        out.Unsigned(value.has_value());
        if (value)
            out.Optional(value);
    };
    optional(CreatedPart, after.created);
    optional(RecordPart, after.storedRecord);
    optional(BitsPart, after.storedBits);
    optional(AttributesPart, after.attributes);
}

void ReadAfter(Reader& in, const EntryState& before, EntryState& after) {
    after = before;
    const std::uint64_t parts = in.Unsigned();
    if (parts & ModifiedPart)
        after.modifiedExact = in.Time();
    if (parts & AccessedPart)
        after.accessedExact = in.Time();
    if (parts & MetadataPart)
        after.metadataChanged = in.Time();
    if (parts & ModePart)
        after.mode = in.Unsigned32();
    if (parts & CreatedExactPart)
        after.createdExact = in.Time();
    after.modified = MillisecondsOf(after.modifiedExact);
    after.accessed = MillisecondsOf(after.accessedExact);
    const auto optional = [&](AfterPart part, auto& value) {
        if (!(parts & part))
            return;
        value.reset();
        if (in.Unsigned())
            in.Optional(value);
    };
    optional(CreatedPart, after.created);
    optional(RecordPart, after.storedRecord);
    optional(BitsPart, after.storedBits);
    optional(AttributesPart, after.attributes);
}

std::size_t SharedPrefix(const NativePath& one, const NativePath& other) {
    std::size_t shared = 0;
    while (shared < one.size() && shared < other.size() && one[shared] == other[shared])
        ++shared;
    return shared;
}

std::uint64_t FixedAt(std::string_view bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Whether `bytes` can be the start of a block that was being written when the program stopped:
// the beginning of a header, or a header whose block runs to the end or beyond it.
bool CanBeBlockBeingWritten(std::string_view bytes) {
    if (bytes.size() < Magic.size())
        return Magic.substr(0, bytes.size()) == bytes;
    if (bytes.substr(0, Magic.size()) != Magic)
        return false;
    return bytes.size() < HeaderSize || FixedAt(bytes, 24, 8) >= bytes.size() - HeaderSize;
}

// Appends the entries of the block at the start of `bytes` to `entries` and gives the block's
// size; on damage, `entries` is as it was.
std::error_code DecodeBlock(std::string_view bytes, std::vector<JournalEntry>& entries,
                            std::size_t& blockSize, std::uint64_t& wholeChange) {
    if (bytes.size() < HeaderSize || bytes.substr(0, Magic.size()) != Magic)
        return JournalError::Damaged;
    const std::uint64_t version = FixedAt(bytes, 8, 4);
    if (version > Version)
        return JournalError::NewerVersion;
    if (version < FirstVersion)
        return JournalError::Damaged;
    const std::uint64_t count = FixedAt(bytes, 16, 8);
    const std::uint64_t bodySize = FixedAt(bytes, 24, 8);
    // Every entry takes more than a byte: a count beyond the size is damage, not a reservation.
    if (bodySize > bytes.size() - HeaderSize || count > bodySize)
        return JournalError::Damaged;
    const std::string_view block = bytes.substr(0, HeaderSize + bodySize);
    if (FixedAt(block, 12, 4) != Crc32(block.substr(ChecksumStart)))
        return JournalError::Damaged;
    Reader in(block.substr(HeaderSize));
    wholeChange = version > FirstVersion ? in.Unsigned() : 0;
    const std::size_t first = entries.size();
    entries.resize(first + count);
    const NativePath* previous = nullptr;
    for (std::size_t i = first; i < entries.size(); ++i) {
        JournalEntry& entry = entries[i];
        const std::uint64_t shared = in.Unsigned();
        if (shared > (previous ? previous->size() : 0))
            in.failed = true;
        else if (previous)
            entry.path.assign(*previous, 0, shared);
        in.Units(entry.path);
        in.Units(entry.renamedTo);
        ReadState(in, entry.before);
        ReadAfter(in, entry.before, entry.after);
        if (in.failed)
            break;
        previous = &entry.path;
    }
    if (in.failed || !in.AtEnd()) {
        entries.resize(first);
        return JournalError::Damaged;
    }
    blockSize = block.size();
    return {};
}

} // namespace

std::error_code make_error_code(JournalError error) {
    static const JournalErrorCategory category;
    return {static_cast<int>(error), category};
}

std::string EncodeJournal(std::span<const JournalEntry> entries, std::uint64_t wholeChange) {
    Writer body;
    // About what an entry takes, so that the body is seldom moved as it grows.
    body.bytes.reserve(entries.size() * 128);
    body.Unsigned(wholeChange);
    const NativePath* previous = nullptr;
    for (const JournalEntry& entry : entries) {
        const std::size_t shared = previous ? SharedPrefix(*previous, entry.path) : 0;
        body.Unsigned(shared);
        body.Units(entry.path.data() + shared, entry.path.size() - shared);
        body.Units(entry.renamedTo.data(), entry.renamedTo.size());
        WriteState(body, entry.before);
        WriteAfter(body, entry.before, entry.after);
        previous = &entry.path;
    }
    Writer header;
    header.bytes = Magic;
    header.Fixed(Version, 4);
    header.Fixed(0, 4);
    header.Fixed(entries.size(), 8);
    header.Fixed(body.bytes.size(), 8);
    std::string journal = std::move(header.bytes);
    journal += body.bytes;
    const std::uint32_t crc = Crc32(std::string_view(journal).substr(ChecksumStart));
    for (int i = 0; i < 4; ++i)
        journal[12 + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return journal;
}

std::error_code DecodeJournal(std::string_view bytes, std::vector<JournalEntry>& entries,
                              std::uint64_t* wholeChange) {
    entries.clear();
    if (bytes.empty())
        return JournalError::Damaged;
    std::vector<JournalEntry> read;
    std::uint64_t whole = 0;
    while (!bytes.empty()) {
        std::size_t blockSize = 0;
        std::uint64_t blockSays = 0;
        const std::error_code error = DecodeBlock(bytes, read, blockSize, blockSays);
        whole = std::max(whole, blockSays);
        // A block's changes begin only once it is on disk whole: a damaged block at the end,
        // after a whole one, was being written when the program stopped and was never acted on.
        if (error == JournalError::Damaged && !read.empty() && CanBeBlockBeingWritten(bytes))
            break;
        if (error)
            return error;
        bytes.remove_prefix(blockSize);
    }
    entries = std::move(read);
    if (wholeChange)
        *wholeChange = std::max<std::uint64_t>(whole, entries.size());
    return {};
}

CompactEntries::CompactEntries(const std::vector<JournalEntry>& entries) {
    constexpr std::size_t blockSize = 4096;
    const std::span<const JournalEntry> all(entries);
    for (std::size_t first = 0; first < all.size(); first += blockSize)
        Append(all.subspan(first, std::min(blockSize, all.size() - first)));
}

void CompactEntries::Append(std::span<const JournalEntry> entries) {
    AppendEncoded(entries, EncodeJournal(entries));
}

void CompactEntries::AppendEncoded(std::span<const JournalEntry> entries, std::string block) {
    if (entries.empty())
        return;
    blocks_.push_back(std::move(block));
    blocks_.back().shrink_to_fit();
    count_ += entries.size();
    folders_ += static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const JournalEntry& entry) {
            return entry.before.kind == EntryKind::Folder;
        }));
}

std::vector<JournalEntry> CompactEntries::Block(std::size_t at) const {
    std::vector<JournalEntry> entries;
    // Encoded here, so never damaged.
    DecodeJournal(blocks_[at], entries);
    return entries;
}
