#include "Shell.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QUrl>

void ShowPropertiesDialog(QWidget*, const QString& path, const std::function<void()>& refused) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (path.isEmpty() || !bus.isConnected()) {
        refused();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Owned by the application, so that an answer still awaited at its end is not lost.
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, answer,
                     [refused](QDBusPendingCallWatcher* watcher) {
                         watcher->deleteLater();
                         // No answer yet after the bus's time limit: the dialog is still open.
                         const QDBusError::ErrorType error = watcher->error().type();
                         if (watcher->isError() && error != QDBusError::NoReply &&
                             error != QDBusError::Timeout)
                             refused();
                     });
}
