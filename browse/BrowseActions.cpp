#include "browse/BrowseActions.h"

#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/MessageBoxes.h"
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
    WindowControlsOf(form).folderTree->selectParent();
    form.update();
}

void ShowListUnreadable(TForm5& form, const std::error_code& error) {
    // "Unreadable" fits the panel; the reason is in its tool tip.
    WindowControlsOf(form).listState->setText(QStringLiteral("Unreadable"));
    WindowControlsOf(form).listState->setToolTip(QStringLiteral("The folder could not be read: %1")
                                                     .arg(QString::fromLocal8Bit(error.message())));
}

void ShowListReadable(TForm5& form) {
    WindowControlsOf(form).listState->setText(QStringLiteral("Ready"));
    WindowControlsOf(form).listState->setToolTip({});
}
