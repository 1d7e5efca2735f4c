#include "browse/DropToShow.h"

#include "app/ControlRoles.h"
#include "app/TForm5.h"
#include "controls/MessageBoxes.h"
#include "controls/ShellListView.h"
#include "controls/ShellTreeView.h"
#include "services/shell/PathText.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

QStringList localPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << QDir::cleanPath(url.toLocalFile());
    }
    return paths;
}

// What the window takes a drop as: never a move, which would have the source delete the files.
Qt::DropAction harmlessAction(Qt::DropActions offered) {
    if (offered & Qt::CopyAction)
        return Qt::CopyAction;
    if (offered & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// Sees the drags over every control of the window before the control does.
class DropWatcher : public QObject {
public:
    explicit DropWatcher(TForm5& form) : QObject(&form), form_(form) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &form_)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = localPaths(drop->mimeData());
        const Qt::DropAction action = harmlessAction(drop->possibleActions());
        if (paths.isEmpty() || action == Qt::IgnoreAction)
            return false;
        drop->setDropAction(action);
        drop->accept();
        if (type == QEvent::Drop)
            form_.runHandler([&] { ShowDroppedPaths(form_, paths); });
        return true;
    }

private:
    TForm5& form_;
};

} // namespace

void ShowDropsOn(TForm5& form) {
    // Controls that take no drops of their own leave them to the window.
    form.setAcceptDrops(true);
    new DropWatcher(form);
}

void ShowDroppedPaths(TForm5& form, const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const QFileInfo first(paths.first());
    if (!first.exists()) {
        ShowPlainMessage(&form, QStringLiteral("%1 cannot be shown: it does not exist.")
                                    .arg(QDir::toNativeSeparators(paths.first())));
        return;
    }
    const NativePath firstPath = NativePathOf(paths.first());
    const NativePath folder = first.isDir() ? firstPath : FolderOf(firstPath);
    if (!WindowControlsOf(form).folderTree->selectFolder(folder)) {
        ShowPlainMessage(&form, QStringLiteral("%1 cannot be shown: the folder tree does not "
                                               "lead to it.")
                                    .arg(TextOf(folder)));
        return;
    }
    std::vector<NativePath> files;
    if (!first.isDir()) {
        for (const QString& path : paths) {
            if (FolderOf(NativePathOf(path)) == folder)
                files.push_back(NativePathOf(path));
        }
    }
    const int shown = files.empty() ? 0 : WindowControlsOf(form).fileList->selectPaths(files);
    form.update();
    if (shown < static_cast<int>(files.size()))
        ShowPlainMessage(&form, QStringLiteral("Some of the dropped files are not listed: the "
                                               "file type chosen below the list leaves them out."));
    else if (static_cast<qsizetype>(files.size()) + (first.isDir() ? 1 : 0) < paths.size())
        ShowPlainMessage(&form, QStringLiteral("Only what was dropped from %1 is shown: the "
                                               "list shows one folder at a time.")
                                    .arg(TextOf(folder)));
}
