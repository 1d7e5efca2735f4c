#include "OwnLooks.h"

#include <map>
#include <mutex>
#include <tuple>

namespace {

struct Look {
    ExactTime before;
    ExactTime after;
};

using Key = std::tuple<std::uint64_t, std::uint64_t, std::int64_t>;

Key keyOf(const EntryIdentity& identity) {
    return {identity.volume, identity.index, identity.birthNanoseconds};
}

std::mutex looksGuard;
std::map<Key, Look> looks;

} // namespace

void NoteOwnLook(const EntryIdentity& identity, const ExactTime& before, const ExactTime& after) {
    const std::lock_guard lock(looksGuard);
    const auto found = looks.find(keyOf(identity));
    // A look after an earlier one that left the folder as it found it: the earlier time stands.
    const ExactTime first =
        found != looks.end() && found->second.after == before ? found->second.before : before;
    if (first == after) {
        if (found != looks.end())
            looks.erase(found);
        return;
    }
    looks[keyOf(identity)] = {first, after};
}

UtcMilliseconds AccessedBeforeOwnLooks(const EntryState& now) {
    const std::lock_guard lock(looksGuard);
    const auto found = looks.find(keyOf(now.identity));
    if (found == looks.end() || found->second.after != now.accessedExact)
        return now.accessed;
    const ExactTime& before = found->second.before;
    return before.seconds * 1000 + before.nanoseconds / 1'000'000;
}
