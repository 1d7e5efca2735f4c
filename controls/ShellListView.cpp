#include "controls/ShellListView.h"

#include "controls/AutoRefresh.h"
#include "controls/NameWidths.h"
#include "controls/ShellListModel.h"
#include "controls/ShellTreeView.h"
#include "services/shell/PathText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Shows the hourglass for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A re-read of the same folder mostly finds as many items as before, give or take a few: room
// for those spares, so that they do not grow what a read fills, holding it twice, at the end.
std::size_t roomForReread(std::size_t rowsBefore) {
    return rowsBefore + rowsBefore / 32 + 16;
}

bool sameFolder(const ShellItem& a, const ShellItem& b) {
    return a.path == b.path && a.displayName() == b.displayName();
}

// The rows for which `wanted` holds, one range for each run of adjacent rows: a selection
// kept row by row makes each later change of it cost the square of the rows.
template <class Wanted> QItemSelection runsOfRows(const ShellListModel& model, Wanted wanted) {
    QItemSelection runs;
    const int rows = model.rowCount();
    int runStart = -1;
    for (int row = 0; row <= rows; ++row) {
        const bool in = row < rows && wanted(row);
        if (in && runStart < 0) {
            runStart = row;
        } else if (!in && runStart >= 0) {
            runs.append(QItemSelectionRange(model.index(runStart), model.index(row - 1)));
            runStart = -1;
        }
    }
    return runs;
}

// Every column is as wide as the widest name, so that no name is cut short, unless that would
// be wider than the list itself. Laying out every name of a large folder costs more than
// reading it: names are measured from their letters and pairs, and only the widest of those
// are laid out. Gives the positions in `items` of the names the delegate is to measure: those
// that are not one line of text, and the widest.
std::vector<std::size_t> widestNames(const std::vector<ShellItem>& items, NameWidths& widths) {
    std::vector<std::size_t> widest;
    std::vector<std::pair<qreal, std::size_t>> nameWidths; // (width, position)
    nameWidths.reserve(items.size());
    QString name;
    for (std::size_t at = 0; at < items.size(); ++at) {
        if (const std::optional<qreal> width = widths.of(items[at].displayNameIn(name)))
            nameWidths.emplace_back(*width, at);
        else
            widest.push_back(at);
    }
    // From the widest down, until no name left is wider than the widest laid out (of names as
    // wide, as drawn one may still need a pixel more for the last letter's overhang, so a few
    // of those are measured too). Widths are exact to the font's 64ths of a pixel.
    constexpr qreal Step = 1.0 / 64;
    std::make_heap(nameWidths.begin(), nameWidths.end());
    qreal widestLaidOut = -1;
    int asWide = 0;
    for (auto end = nameWidths.end(); end != nameWidths.begin(); --end) {
        std::pop_heap(nameWidths.begin(), end);
        const auto [width, at] = end[-1];
        if (width < widestLaidOut - Step || (width <= widestLaidOut + Step && ++asWide > 16))
            break;
        widestLaidOut = std::max(widestLaidOut, widths.laidOut(items[at].displayNameIn(name)));
        widest.push_back(at);
    }
    return widest;
}

// The rows that show the items at `positions` of a read, given for each row the position of
// the item it shows.
std::vector<int> rowsShowing(const std::vector<std::size_t>& positions,
                             const std::vector<std::size_t>& readOrder) {
    std::vector<bool> wanted(readOrder.size(), false);
    for (const std::size_t at : positions)
        wanted[at] = true;
    std::vector<int> rows;
    for (std::size_t row = 0; row < readOrder.size(); ++row)
        if (wanted[readOrder[row]])
            rows.push_back(static_cast<int>(row));
    return rows;
}

} // namespace

TShellListView::TShellListView(QWidget* parent)
    : QListView(parent), model_(new ShellListModel(this)),
      autoRefresh_(new AutoRefresh(
          this, [this] { refreshAfterChange(); }, [this] { return state() == EditingState; })) {
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays as visible when the focus is elsewhere.
    QPalette shades = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        shades.setColor(QPalette::Inactive, role, shades.color(QPalette::Active, role));
    setPalette(shades);
    setModel(model_);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!reading_)
            emit change();
    });
    connect(model_, &ShellListModel::renamed, this, [this](const NativePath& path) {
        // Once the editor has closed: the renamed row moves to where its new name sorts.
        QMetaObject::invokeMethod(
            this, [this, path] { rereadSelecting(path); }, Qt::QueuedConnection);
    });
}

TShellListView::~TShellListView() = default;

void TShellListView::showFolder(const ShellItem& folder) {
    if (sameFolder(folder, folder_))
        return;
    setFolder(folder);
    read({}, -1);
}

void TShellListView::reread() {
    read({}, lowestSelectedRow());
}

void TShellListView::rereadSelecting(const NativePath& path) {
    read(path, -1);
}

bool TShellListView::rowsAreCurrent() const {
    return readAsShown_ && !readError_ && !autoRefresh_->changeSeen();
}

void TShellListView::rereadUnlessUnchanged() {
    if (!rowsAreCurrent() || selectionModel()->hasSelection())
        reread();
}

void TShellListView::refreshAfterWrite() {
    if (!rowsAreCurrent()) {
        reread();
        return;
    }
    const bool hadSelection = selectionModel()->hasSelection();
    {
        reading_ = true;
        const auto selectingEnds = qScopeGuard([this] { reading_ = false; });
        selectRow(lowestSelectedRow());
    }
    // The rows are what a read would give.
    ++reads_;
    if (hadSelection)
        emit change();
}

void TShellListView::notePress() {
    readsAtPress_ = reads_;
}

bool TShellListView::readSincePress() const {
    return reads_ > readsAtPress_ && !autoRefresh_->changeSeen();
}

std::error_code TShellListView::fill(const ReadSteps& steps) {
    const WaitCursor hourglass;
    reading_ = true;
    const auto readingEnds = qScopeGuard([this] { reading_ = false; });
    // Watching starts first, so that nothing that changes during the read is missed.
    const bool handOver = tree_ && tree_->takesSubFoldersOf(folder_);
    autoRefresh_->watch(folder_.path);
    std::vector<ShellItem> kept;
    {
        std::vector<ShellItem> previous = model_->beginRead();
        if (readAsShown_)
            kept.reserve(roomForReread(previous.size()));
        if (steps.letGo)
            steps.letGo(std::move(previous));
    }
    std::error_code error;
    std::vector<SubFolder> subFolders;
    if (folder_.hasPath()) {
        error =
            ReadFolder(folder_.path, handOver ? &subFolders : nullptr, [&](FolderEntry&& entry) {
                ShellItem item = ShellItemOf(std::move(entry), false);
                bool canAdd = true;
                if (onAddFolder)
                    onAddFolder(item, canAdd);
                if (!canAdd)
                    return;
                kept.push_back(std::move(item));
            });
    }
    // Measured in the order read, in which the rows' names lie in memory.
    if (!nameWidths_ || nameWidths_->font() != font())
        nameWidths_ = std::make_unique<NameWidths>(font());
    const std::vector<std::size_t> widest = widestNames(kept, *nameWidths_);
    const std::vector<std::size_t> readOrder = model_->endRead(std::move(kept));
    fitColumnsToNames(rowsShowing(widest, readOrder));
    ++reads_;
    readAsShown_ = true;
    if (steps.select)
        steps.select(readOrder);
    if (handOver)
        tree_->takeSubFolders(folder_, std::move(subFolders), !error);
    return error;
}

void TShellListView::read(NativePath path, int row) {
    const bool hadSelection = selectionModel()->hasSelection();
    const std::error_code error =
        fill({.letGo = {}, .select = [&](const std::vector<std::size_t>&) {
                  selectRow(path.empty() ? row : model_->rowOf(path));
              }});
    reportRead(error);
    if (hadSelection || selectionModel()->hasSelection())
        emit change();
}

void TShellListView::selectRow(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex selected = model_->index(row);
    selectionModel()->setCurrentIndex(selected, QItemSelectionModel::ClearAndSelect);
    scrollTo(selected);
}

void TShellListView::fitColumnsToNames(const std::vector<int>& rows) {
    // What a row needs, icon and margins included, is what the delegate says, as it is drawn at
    // the scale shown: a sum of metrics of one's own falls short of it at scale factors above 1.
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    int needed = icon + 16;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (const int row : rows)
        needed = std::max(needed, itemDelegate()->sizeHint(option, model_->index(row)).width());
    namesNeed_ = needed;
    const int lineHeight = QFontMetrics(font()).height();
    setGridSize(QSize(qMin(needed, viewport()->width()), qMax(icon, lineHeight) + 4));
}

void TShellListView::resizeEvent(QResizeEvent* event) {
    // The first read comes before the list has its size: columns are capped by the list's
    // width as it is now.
    if (namesNeed_ > 0 && gridSize().width() != qMin(namesNeed_, viewport()->width()))
        setGridSize(QSize(qMin(namesNeed_, viewport()->width()), gridSize().height()));
    QListView::resizeEvent(event);
}

void TShellListView::refreshAfterChange() {
    // Another program's change must neither move the selection to other files nor drop any
    // of them; and while the same files stay selected the panel is not refreshed, so edits
    // the user has not applied yet are kept.
    const std::vector<int> selected = selectedRows();
    // The selected items are let go of with the rows before the read, so that they are not
    // held twice, and kept in the list's order.
    std::vector<ShellItem> wanted;
    std::size_t found = 0;
    const std::error_code error = fill({
        .letGo =
            [&](std::vector<ShellItem>&& previous) {
                wanted.reserve(selected.size());
                for (int row : selected)
                    wanted.push_back(std::move(previous[static_cast<std::size_t>(row)]));
            },
        .select =
            [&](const std::vector<std::size_t>&) {
                const std::vector<bool> kept = keptSelection(std::move(wanted));
                found = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), true));
                const QItemSelection selection = runsOfRows(
                    *model_, [&](int row) { return kept[static_cast<std::size_t>(row)]; });
                if (selection.isEmpty())
                    return;
                const QModelIndex first = selection.first().topLeft();
                selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
                selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
                scrollTo(first);
            },
    });
    reportRead(error);
    if (found != selected.size())
        emit change();
}

std::vector<bool> TShellListView::keptSelection(std::vector<ShellItem>&& wanted) const {
    // The rows and the items wanted are both in the list's order, so one walk matches nearly
    // all of them by comparing paths, with no path hashed: rows that were not selected or are
    // new are stepped over, and so is an item wanted that has gone. What the walk leaves (an
    // order changed since, by a rename in place) is looked up by path.
    const int rows = model_->rowCount();
    std::vector<bool> kept(static_cast<std::size_t>(rows), false);
    std::vector<bool> matched(static_cast<std::size_t>(rows), false);
    std::vector<bool> taken(wanted.size(), false);
    std::size_t next = 0;
    const auto take = [&](int row, std::size_t at) {
        // A name that now belongs to another entry is a new row, not selected.
        kept[static_cast<std::size_t>(row)] =
            SameEntry(wanted[at].identity, model_->item(row).identity);
        matched[static_cast<std::size_t>(row)] = true;
        taken[at] = true;
    };
    for (int row = 0; row < rows && next < wanted.size(); ++row) {
        const NativePath& path = model_->item(row).path;
        if (wanted[next].path == path) {
            take(row, next++);
        } else if (next + 1 < wanted.size() && wanted[next + 1].path == path) {
            take(row, next + 1);
            next += 2;
        }
    }
    std::unordered_map<NativePath, std::size_t> left;
    for (std::size_t at = 0; at < wanted.size(); ++at)
        if (!taken[at])
            left.emplace(std::move(wanted[at].path), at);
    if (left.empty())
        return kept;
    for (int row = 0; row < rows; ++row) {
        if (matched[static_cast<std::size_t>(row)])
            continue;
        const auto was = left.find(model_->item(row).path);
        if (was != left.end())
            take(row, was->second);
    }
    return kept;
}

std::vector<int> TShellListView::selectedRows() const {
    std::vector<bool> marked(static_cast<std::size_t>(model_->rowCount()), false);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            marked[static_cast<std::size_t>(row)] = true;
    }
    std::vector<int> rows;
    for (std::size_t row = 0; row < marked.size(); ++row) {
        if (marked[row])
            rows.push_back(static_cast<int>(row));
    }
    return rows;
}

int TShellListView::lowestSelectedRow() const {
    int lowest = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (lowest < 0 || range.top() < lowest)
            lowest = range.top();
    }
    return lowest;
}

void TShellListView::selectEveryRow() {
    if (model_->rowCount() == 0)
        return;
    selectionModel()->select(
        QItemSelection(model_->index(0), model_->index(model_->rowCount() - 1)),
        QItemSelectionModel::Select);
}

int TShellListView::selectPaths(const std::vector<NativePath>& paths) {
    const std::unordered_set<NativePath> wanted(paths.begin(), paths.end());
    int found = 0;
    const QItemSelection rows = runsOfRows(*model_, [&](int row) {
        const bool in = wanted.contains(model_->item(row).path);
        found += in ? 1 : 0;
        return in;
    });
    const QModelIndex first = rows.isEmpty() ? QModelIndex() : QModelIndex(rows.first().topLeft());
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    if (first.isValid())
        scrollTo(first);
    return found;
}

QRegion TShellListView::visualRegionForSelection(const QItemSelection& selection) const {
    // Qt measures every row of the selection, which takes a second for 100,000 rows; the
    // whole viewport is repainted for the price of a few rows.
    return selection.isEmpty() ? QRegion() : QRegion(viewport()->rect());
}

void TShellListView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    const bool plainLeft =
        event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    const QItemSelection& selection = selectionModel()->selection();
    const bool selected = plainLeft && at.isValid() && selectionModel()->isSelected(at);
    pressedOnlySelected_ = selected && selection.size() == 1 && selection.first().height() == 1;
    pressedInSelection_ = selected && !pressedOnlySelected_ ? at : QModelIndex();
    QListView::mousePressEvent(event);
}

void TShellListView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    // A click on one file of several selects that file alone, once the button is up, so that a
    // press could still have dragged them all.
    const QPersistentModelIndex pressed = std::exchange(pressedInSelection_, {});
    if (pressed.isValid() && indexAt(event->position().toPoint()) == pressed)
        selectRow(pressed.row());
    if (event->button() == Qt::LeftButton)
        emit click();
}

bool TShellListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A click renames only the file that was already the only one selected.
    if (trigger == SelectedClicked && !pressedOnlySelected_)
        return false;
    if (!QListView::edit(index, trigger, event))
        return false;
    // As file managers do, the name is selected up to its extension, which is mostly kept.
    if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(index) ? indexWidget(index)
                                                                   : QApplication::focusWidget())) {
        const FileNameParts parts = SplitFileName(editor->text());
        if (!parts.name.isEmpty() && !parts.extension.isEmpty())
            editor->setSelection(0, int(parts.name.size()));
    }
    return true;
}

bool TShellListView::nameIsCut(const QModelIndex& index) const {
    // The row is drawn in its cell; what it needs to be drawn whole is the delegate's size.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return itemDelegate()->sizeHint(option, index).width() > visualRect(index).width();
}

bool TShellListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // A name drawn cut short is shown whole in a tool tip.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && nameIsCut(index))
            QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(),
                               viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(event);
}

void TShellListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit openRequested();
}

void TShellListView::keyPressEvent(QKeyEvent* event) {
    // Keys the caption editor leaves over are the editor's, not the list's.
    if (state() == EditingState) {
        QListView::keyPressEvent(event);
        return;
    }
    int key = event->key();
    emit keyDown(key);
    if (key == 0)
        return;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::AltModifier)
            emit propertiesRequested();
        else
            emit openRequested();
        return;
    case Qt::Key_F5:
        reread();
        return;
    case Qt::Key_Backspace:
        emit parentRequested();
        return;
    case Qt::Key_Home:
    case Qt::Key_Down:
    case Qt::Key_Up:
        // With nothing selected the first file is the one these keys reach; Qt would move from
        // the row it keeps current unselected, so Down would select the second.
        if (event->modifiers() == Qt::NoModifier && selectedRows().empty() &&
            model_->rowCount() > 0) {
            selectRow(0);
            return;
        }
        QListView::keyPressEvent(event);
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

void TShellListView::followTree(TShellTreeView& tree) {
    tree_ = &tree;
    if (const ShellItem* folder = tree.selectedItem())
        setFolder(*folder);
    connect(&tree, &TShellTreeView::folderSelected, this, &TShellListView::showFolder);
    connect(&tree, &TShellTreeView::pressStarting, this, &TShellListView::notePress);
    // A change on disk that the tree sees first is read once, by the list, as the list's own
    // refresh reads it (keeping the selection); not while the list's caption editor is open.
    tree.readSubFoldersWith([this](const ShellItem& folder) {
        if (!folder.hasPath() || !sameFolder(folder, folder_) || state() == EditingState)
            return false;
        refreshAfterChange();
        return true;
    });
}

void TShellListView::reportRead(const std::error_code& error) {
    const bool recovered = !error && readError_;
    readError_ = error;
    if (error)
        emit readFailed(error);
    else if (recovered)
        emit readRecovered();
}
