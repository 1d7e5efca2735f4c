#include "controls/MessageBoxes.h"

#include "services/shell/Shell.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPointer>
#include <QSpacerItem>
#include <QStyle>
#include <QThread>
#include <QWindow>

namespace {

// How long a closed box may take to be taken off the screen: a window manager removes its frame
// a few milliseconds after the box goes.
const int boxGoneWithinMs = 200;

// Notes when the window is told to draw itself again.
class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(QWindow* window) : window_(window) { window->installEventFilter(this); }
    bool exposed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose)
            exposed = true; // the window draws itself as this event is handled
        return false;
    }

private:
    QWindow* window_;
};

// Draws the window again where a box that has just closed covered it, before its asker goes on
// with long work that lets no event in. On X11 without a compositor what lay under the box is
// lost: the window's part there shows the box until the window is told (an expose event, once
// the window manager has taken the box's frame away) and draws it. Elsewhere the window system
// keeps the window's picture, and drawing it once is enough, as it is for a box answered before
// it reached the screen. Nothing the user does is handled meanwhile.
void redrawUnderClosedBox(QWidget* window, bool boxWasOnScreen) {
    QWindow* handle = window->windowHandle();
    if (handle && boxWasOnScreen && QGuiApplication::platformName() == QLatin1String("xcb")) {
        const ExposeWatch watch(handle);
        QElapsedTimer waited;
        waited.start();
        while (!watch.exposed && waited.elapsed() < boxGoneWithinMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!watch.exposed)
                QThread::msleep(1);
        }
    }
    window->repaint();
}

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    MakeRoomForTitle(box);
    box.exec();
}

} // namespace

// Each of the frame's icon and buttons takes about as much as the title bar is high.
void MakeRoomForTitle(QMessageBox& box) {
    QFont bold = box.font();
    bold.setBold(true);
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 5 * titleBar;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0), grid->rowCount(), 0, 1, grid->columnCount());
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorBox(QWidget* parent, const QString& message) {
    showBox(parent, QMessageBox::Critical, ErrorBoxText(message));
}

void ShowPlainMessage(QWidget* parent, const QString& text) {
    showBox(parent, QMessageBox::NoIcon, text);
}

bool AskYesNo(QWidget* parent, const QString& title, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    MakeRoomForTitle(box);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    bool onScreen = false;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&box, &onScreen] {
        onScreen = box.windowHandle() && box.windowHandle()->isExposed();
    });
    const bool yes = box.exec() == QMessageBox::Yes;
    // On Yes the asker often goes on with long work at once, before any event is handled: its
    // window must not show the closed box meanwhile.
    if (yes && parent)
        redrawUnderClosedBox(parent->window(), onScreen);
    return yes;
}

void ShowPropertiesOrTell(QWidget* parent, const QString& path) {
    ShowPropertiesDialog(parent, path, [parent = QPointer<QWidget>(parent)] {
        if (parent)
            ShowPlainMessage(parent, QStringLiteral("No Properties dialog is available."));
    });
}

void OpenOrTell(QWidget* parent, const QString& path) {
    // Without an opener (on Linux xdg-open) nothing would start and nothing would show.
    const bool started = OpenWithAssociatedProgram(
        parent, path, [parent = QPointer<QWidget>(parent), path](const QString& why) {
            if (parent)
                ShowPlainMessage(parent,
                                 QStringLiteral("\"%1\" could not be opened: %2.").arg(path, why));
        });
    if (!started)
        ShowPlainMessage(parent,
                         QStringLiteral("No program is available to open \"%1\".").arg(path));
}
