#include "browse/BrowseActions.h"

#include "controls/MessageBoxes.h"
#include "app/TForm5.h"
#include "controls/ShellTreeView.h"
#include "services/shell/PathText.h"

#include <QLabel>

void OpenTreeFolder(TForm5& form, const ShellItem& folder) {
    OpenOrTell(&form, TextOf(folder.path));
}

void ShowTreeFolderProperties(TForm5& form, const ShellItem& folder) {
    ShowPropertiesOrTell(&form, TextOf(folder.path));
}

void ShowParentFolder(TForm5& form) {
    form.DirectoryListBox1->selectParent();
    form.update();
}

void ShowListUnreadable(TForm5& form, const std::error_code& error) {
    // "Unreadable" fits the panel; the reason is in its tool tip.
    form.StatusPanel0->setText(QStringLiteral("Unreadable"));
    form.StatusPanel0->setToolTip(QStringLiteral("The folder could not be read: %1")
                                      .arg(QString::fromLocal8Bit(error.message())));
}

void ShowListReadable(TForm5& form) {
    form.StatusPanel0->setText(QStringLiteral("Ready"));
    form.StatusPanel0->setToolTip({});
}
