#include "Shell.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

bool OpenWithAssociatedProgram(QWidget*, const QString& path,
                               const std::function<void(const QString&)>& failed) {
    if (path.isEmpty())
        return false;
    // xdg-open tells by its status whether the file's program could be started; it may take its
    // time (a program that starts slowly), so it is not waited for.
    // Owned by the application, so that one still running at its end is not lost.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({QUrl::fromLocalFile(path).toString()});
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed](int status, QProcess::ExitStatus how) {
                         opener->deleteLater();
                         if (how == QProcess::CrashExit)
                             failed(QStringLiteral("xdg-open stopped without opening it"));
                         else if (status != 0)
                             failed(QStringLiteral("xdg-open ended with status %1").arg(status));
                     });
    opener->start();
    if (opener->waitForStarted())
        return true;
    delete opener;
    return false;
}
