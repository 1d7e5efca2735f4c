// The file list: the items of one folder that are not folders, hidden ones included, as far as
// the window's filter lets them in, in name order. It reports the mouse and key events the
// window's handlers hang on and re-reads itself when entries of its folder come or go.
#pragma once

#include "controls/ShellItem.h"
#include "services/FolderReader.h"

#include <QListView>

#include <functional>
#include <memory>
#include <system_error>
#include <vector>

class AutoRefresh;
class NameWidths;
class ShellListModel;
class TShellTreeView;

class TShellListView : public QListView {
    Q_OBJECT
public:
    explicit TShellListView(QWidget* parent);
    ~TShellListView() override;

    // Asked about every item read; an item is listed while `canAdd` stays true.
    std::function<void(const ShellItem& item, bool& canAdd)> onAddFolder;

    ShellListModel* shellModel() const { return model_; }
    const ShellItem& folder() const { return folder_; }

    // From now on shows the folder that the tree selects, and notes the tree's presses. The
    // list and the tree read that folder together: one pass over it gives the list its files
    // and the tree its sub-folders, whether the user comes to the folder or it changes on disk.
    void followTree(TShellTreeView& tree);
    // Shows `folder` from the next read on.
    void setFolder(const ShellItem& folder) {
        folder_ = folder;
        readAsShown_ = false;
    }
    // Shows `folder`, reading it unless the list shows it already.
    void showFolder(const ShellItem& folder);
    // Reads the shown folder again and selects the row at the lowest position that was selected.
    void reread();
    // Reads the shown folder again and selects the item at `path` when it is still listed.
    void rereadSelecting(const NativePath& path);
    // reread(), unless it would give what the list shows: the shown folder has been read
    // without error, no entry of it has come or gone since, and no row is selected.
    void rereadUnlessUnchanged();
    // After files of the shown folder were written, which changes no row: reread(), or, when no
    // entry of the folder has come or gone since the list read it whole, only the selection
    // that reread() leaves, without reading the rows again.
    void refreshAfterWrite();
    // Why the last read could not read the folder; empty after a read that could.
    std::error_code readError() const { return readError_; }
    // Notes that a mouse button went down over the tree: see readSincePress().
    void notePress();
    // True when the list has been read since the last press and no entry of its folder has come
    // or gone since: a read now would give the same rows.
    bool readSincePress() const;

    // Whether the row's name is drawn cut short ("report.d…").
    bool nameIsCut(const QModelIndex& index) const;

    // The selected rows, in ascending order.
    std::vector<int> selectedRows() const;
    // The selected row with the lowest position; -1 when none is selected.
    int lowestSelectedRow() const;
    void selectEveryRow();
    // Selects the rows of those paths that are listed, and only them; gives how many.
    int selectPaths(const std::vector<NativePath>& paths);

signals:
    void click();
    // Raised before the list acts on the key; a handler that sets the key to 0 discards it.
    void keyDown(int& key);
    // Rows were selected or deselected.
    void change();
    // A read failed; `error` tells why the folder could not be read.
    void readFailed(const std::error_code& error);
    // A read succeeded after the one before had failed.
    void readRecovered();
    // Enter or a double-click on a row: the selected item is to be opened.
    void openRequested();
    // Alt+Enter with a row selected.
    void propertiesRequested();
    // Backspace: the folder above is to be shown.
    void parentRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The shown folder has been read without error and no entry of it has come or gone since:
    // a read now would give the same rows.
    bool rowsAreCurrent() const;
    // Makes every column as wide as the widest of those rows needs.
    void fitColumnsToNames(const std::vector<int>& rows);
    // What a read does besides listing the folder.
    struct ReadSteps {
        // Handed the rows read before, which are dropped when it returns, before the folder
        // is read again.
        std::function<void(std::vector<ShellItem>&&)> letGo;
        // Sets the selection, given for each row the place in that order of the item it
        // shows; the selection changes it makes are not reported one by one.
        std::function<void(const std::vector<std::size_t>& readOrder)> select;
    };
    std::error_code fill(const ReadSteps& steps);
    // Reads the shown folder; then selects `path` when given, otherwise the row at `row`.
    // (`path` is a copy: it may name a row that the read replaces.)
    void read(NativePath path, int row);
    // Makes `row` the current and only selected row, when there is such a row.
    void selectRow(int row);
    void refreshAfterChange();
    // Which rows show the items `wanted` (selected before a read, in the list's order then):
    // the same entries under the same names.
    std::vector<bool> keptSelection(std::vector<ShellItem>&& wanted) const;
    void reportRead(const std::error_code& error);

    ShellListModel* model_;
    AutoRefresh* autoRefresh_;
    // The tree followed, which takes the sub-folders of the folder it selects from the list's
    // read of it.
    TShellTreeView* tree_ = nullptr;
    // How wide a column must be for the widest name of the last read.
    int namesNeed_ = 0;
    // What the names' letters and pairs measure in the list's font, kept from read to read.
    std::unique_ptr<NameWidths> nameWidths_;
    ShellItem folder_;
    // Changes made by a read itself are reported once, when it ends.
    bool reading_ = false;
    int reads_ = 0;
    // The last read was of the folder shown now.
    bool readAsShown_ = false;
    int readsAtPress_ = 0;
    std::error_code readError_;
    // What the last plain left press fell on: a row that was the only one selected (a click on
    // it renames), or a row of a larger selection (the release selects it alone).
    bool pressedOnlySelected_ = false;
    QPersistentModelIndex pressedInSelection_;
};
