#include "Shell.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenWithAssociatedProgram(QWidget*, const QString& path,
                               const std::function<void(const QString&)>&) {
    // The shell tells at once whether it could start the file's program.
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
