#include "browse/ShellListModel.h"

#include "browse/InPlaceRename.h"
#include "browse/NaturalOrder.h"
#include "services/shell/PathText.h"
#include "services/shell/Shell.h"

#include <QWidget>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Puts the item at `from[k]` at position k, moving each item once.
void permute(std::vector<ShellItem>& items, const std::vector<std::size_t>& from) {
    std::vector<bool> placed(items.size(), false);
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start])
            continue;
        // Follows one cycle of `from`, which must name each position exactly once or the walk
        // would not return to `start`. With items C, A, B and `from` 1, 2, 0: C is set aside, A
        // moves to 0, B to 1, and C fills 2.
        ShellItem first = std::move(items[start]);
        std::size_t at = start;
        while (from[at] != start) {
            items[at] = std::move(items[from[at]]);
            placed[at] = true;
            at = from[at];
        }
        items[at] = std::move(first);
        placed[at] = true;
    }
}

// A row's sort key, and the position of its item as read.
struct Place {
    std::u16string_view key;
    std::size_t index;
};

// The code unit of `key` at `depth`; -1, below every unit, past its end.
int unitAt(std::u16string_view key, std::size_t depth) {
    return depth < key.size() ? key[depth] : -1;
}

// Sorts places whose keys agree in their first `depth` units. A three-way radix quicksort:
// the beginning that many keys share is looked at once per key, not in every comparison. The
// largest of the three parts is sorted in the loop and the others by recursion, so that the
// recursion is no deeper than the number of halvings of the places.
void sortByKeys(Place* first, Place* last, std::size_t depth) {
    while (last - first > 16) {
        const int pivot = unitAt(first[(last - first) / 2].key, depth);
        Place* less = first;
        Place* more = last;
        for (Place* at = first; at < more;) {
            const int unit = unitAt(at->key, depth);
            if (unit < pivot)
                std::swap(*less++, *at++);
            else if (unit > pivot)
                std::swap(*at, *--more);
            else
                ++at;
        }
        struct Part {
            Place* first;
            Place* last;
            std::size_t depth;
            std::ptrdiff_t size() const { return last - first; }
        };
        // Keys that all end at the pivot are equal: nothing is left to order among them.
        Part parts[3] = {
            {first, less, depth}, {less, pivot < 0 ? less : more, depth + 1}, {more, last, depth}};
        Part* largest =
            std::max_element(std::begin(parts), std::end(parts),
                             [](const Part& a, const Part& b) { return a.size() < b.size(); });
        for (Part& part : parts)
            if (&part != largest)
                sortByKeys(part.first, part.last, part.depth);
        first = largest->first;
        last = largest->last;
        depth = largest->depth;
    }
    std::sort(first, last, [depth](const Place& a, const Place& b) {
        return a.key.substr(depth) < b.key.substr(depth);
    });
}

} // namespace

std::vector<ShellItem> ShellListModel::beginRead() {
    beginResetModel();
    icons_.clear();
    return std::exchange(items_, {});
}

std::vector<std::size_t> ShellListModel::endRead(std::vector<ShellItem> items) {
    // Each name is folded and parsed once, into its key, rather than at every comparison. The
    // keys share one buffer: one text each would cost an allocation and its overhead per name.
    // A key starts with the item's kind, so that folders come first.
    std::u16string keys;
    std::size_t roughLength = 0;
    for (const ShellItem& item : items)
        roughLength += 2 * static_cast<std::size_t>(item.displayName.size()) + 9;
    keys.reserve(roughLength);
    std::vector<std::size_t> keyStarts;
    keyStarts.reserve(items.size() + 1);
    for (const ShellItem& item : items) {
        keyStarts.push_back(keys.size());
        keys.push_back(item.isFolder ? u'\0' : u'\1');
        AppendNaturalSortKey(keys, item.displayName);
    }
    keyStarts.push_back(keys.size());
    std::vector<Place> places;
    places.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        places.push_back(
            {std::u16string_view(keys).substr(keyStarts[i], keyStarts[i + 1] - keyStarts[i]), i});
    keyStarts = {};
    sortByKeys(places.data(), places.data() + places.size(), 0);
    std::vector<std::size_t> from;
    from.reserve(places.size());
    for (const Place& place : places)
        from.push_back(place.index);
    places = {};
    keys = {};
    permute(items, from);
    items_ = std::move(items);
    icons_.assign(items_.size(), QIcon());
    endResetModel();
    return from;
}

int ShellListModel::rowOf(const NativePath& path) const {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const ShellItem& item) { return item.path == path; });
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

int ShellListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ShellListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const ShellItem& shown = item(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return shown.displayName;
    case Qt::DecorationRole: {
        QIcon& icon = icons_[static_cast<std::size_t>(index.row())];
        if (icon.isNull())
            icon = ShellIconOf(shown.path, true);
        return icon;
    }
    default:
        return {};
    }
}

Qt::ItemFlags ShellListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid() && item(index.row()).hasPath())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ShellListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    ShellItem& edited = items_[static_cast<std::size_t>(index.row())];
    const QString newName = value.toString();
    if (newName == edited.displayName)
        return false;
    auto* window = qobject_cast<QWidget*>(QObject::parent());
    const NativePath newPath =
        RenameInPlace(window ? window->window() : nullptr, edited.path, newName);
    if (newPath.empty())
        return false;
    edited.path = newPath;
    edited.displayName = newName;
    emit dataChanged(index, index);
    emit renamed(newPath);
    return true;
}
