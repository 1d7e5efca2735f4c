#include "Shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

namespace {
// Long enough for a file manager that has to start, short enough not to freeze the window.
constexpr int ReplyTimeoutMilliseconds = 3000;
} // namespace

bool ShowPropertiesDialog(QWidget*, const QString& path) {
    if (path.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return bus.call(call, QDBus::Block, ReplyTimeoutMilliseconds).type() ==
           QDBusMessage::ReplyMessage;
}
