// A journal as found at start-up: any body behind a header whose checksum and sizes are right,
// so that the reading of the entries themselves is what is tried. What reads is written again,
// and reads back the same.
#include "FuzzSupport.h"

#include "ChangeJournal.h"

#include <string>
#include <vector>

namespace {

// CRC-32 bit by bit, apart from the program's own.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutFixed(std::string& out, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i, value >>= 8)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
}

// The input's first byte is the entry count, the rest the body.
std::string JournalAround(std::string_view input) {
    const std::uint64_t count = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
    const std::string_view body = input.empty() ? input : input.substr(1);
    std::string journal = "QVJOURNL";
    journal.resize(32);
    PutFixed(journal, 8, 2, 4);
    PutFixed(journal, 16, count, 8);
    PutFixed(journal, 24, body.size(), 8);
    journal += body;
    PutFixed(journal, 12, Crc32(std::string_view(journal).substr(16)), 4);
    return journal;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<JournalEntry> entries;
    std::uint64_t wholeChange = 0;
    if (DecodeJournal(JournalAround(BytesOf(data, size)), entries, &wholeChange))
        return 0;
    const std::string written = EncodeJournal(entries, wholeChange);
    std::vector<JournalEntry> reread;
    std::uint64_t rereadWhole = 0;
    Expect(!DecodeJournal(written, reread, &rereadWhole),
           "a journal written again does not read back");
    Expect(reread.size() == entries.size(), "entries lost on the way");
    Expect(rereadWhole == wholeChange, "the size of the whole change lost on the way");
    Expect(EncodeJournal(reread, rereadWhole) == written, "entries changed on the way");
    return 0;
}
