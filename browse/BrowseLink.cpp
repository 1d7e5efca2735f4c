#include "browse/BrowseLink.h"

#include "app/TForm5.h"
#include "browse/NativeNames.h"
#include "browse/ShellListView.h"
#include "browse/ShellTreeView.h"
#include "services/shell/Shell.h"

#include <QLabel>

namespace {

// Fits the first status panel; the reason is in its tool tip.
const QString unreadableText = QStringLiteral("Unreadable");

void showReadOutcome(TForm5& form, const std::error_code& error) {
    QLabel* status = form.StatusPanel0;
    if (error) {
        status->setText(unreadableText);
        status->setToolTip(QStringLiteral("The folder could not be read: %1")
                               .arg(QString::fromLocal8Bit(error.message())));
    } else if (status->text() == unreadableText) {
        status->setText(QStringLiteral("Ready"));
        status->setToolTip({});
    }
}

} // namespace

void LinkBrowsing(TForm5& form, TShellListView& list) {
    TShellTreeView& tree = *form.DirectoryListBox1;
    auto guarded = [&form](auto action) {
        return [&form, action](auto&&... args) { form.runHandler([&] { action(args...); }); };
    };

    list.onAddFolder = [&form, &list](const ShellItem& item, bool& canAdd) {
        form.runHandler([&] { form.ShellListView1AddFolder(&list, item, canAdd); });
    };
    if (const ShellItem* folder = tree.selectedItem())
        list.setFolder(*folder);
    QObject::connect(&tree, &TShellTreeView::folderSelected, &list,
                     guarded([&list](const ShellItem& folder) { list.showFolder(folder); }));
    QObject::connect(&tree, &TShellTreeView::pressStarting, &list, &TShellListView::notePress);
    // The tree moves without a handler of its own: the panel follows it, so that the folder
    // panel never shows one folder while "Apply!" would write to another.
    QObject::connect(&list, &TShellListView::parentRequested, &form, guarded([&form, &tree] {
        tree.selectParent();
        form.update();
    }));

    QObject::connect(&list, &TShellListView::change, &form,
                     guarded([&form] { form.ShellListView1Change(); }));
    // The panel follows a folder that a key selected, not only the one before the key.
    QObject::connect(&tree, &TShellTreeView::selectionMovedByKey, &form,
                     guarded([&form] { form.update(); }));
    QObject::connect(&list, &TShellListView::folderRead, &form,
                     [&form](const std::error_code& error) { showReadOutcome(form, error); });

    QObject::connect(&list, &TShellListView::openRequested, &form,
                     guarded([&form] { form.Open1Click(); }));
    QObject::connect(&list, &TShellListView::propertiesRequested, &form,
                     guarded([&form] { form.Properties1Click(); }));
    QObject::connect(&tree, &TShellTreeView::openRequested, &form,
                     guarded([&form](const ShellItem& folder) {
                         OpenWithAssociatedProgram(&form, TextOf(folder.path));
                     }));
    QObject::connect(&tree, &TShellTreeView::propertiesRequested, &form,
                     guarded([&form](const ShellItem& folder) {
                         ShowPropertiesOrTell(&form, TextOf(folder.path));
                     }));
}
