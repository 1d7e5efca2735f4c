// Answers the next modal box from a test: arm it before the action that opens the box.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Calls `answer` with the first modal widget that appears (polling the event loop), so a
// test can read the box and then close it. The poll deletes itself once done; until then the
// application owns it, so it never outlives the run. A test that may see no box at all stops
// the poll it is given back, so that it cannot answer a later test's box.
inline QPointer<QTimer> WhenModalBox(std::function<void(QWidget*)> answer, int timeoutMs = 5000) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, waited = 0, answer = std::move(answer), timeoutMs]() mutable {
                         waited += 10;
                         QWidget* box = QApplication::activeModalWidget();
                         if (!box && waited <= timeoutMs)
                             return;
                         // Stopped first: `answer` may run a nested event loop.
                         timer->stop();
                         if (box)
                             answer(box);
                         timer->deleteLater();
                     });
    timer->start();
    return timer;
}

// Stops a poll of WhenModalBox that found no box.
inline void StopWaitingForBox(const QPointer<QTimer>& poll) {
    if (poll) {
        poll->stop();
        poll->deleteLater();
    }
}

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Reads a message box, then presses `button` on it.
inline void AnswerMessageBox(SeenBox& seen, QMessageBox::StandardButton button) {
    WhenModalBox([&seen, button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        if (QAbstractButton* def = box->defaultButton())
            seen.defaultButton = box->standardButton(def);
        if (QAbstractButton* answer = box->button(button))
            answer->click();
        else
            box->reject();
    });
}

// For as long as it lives, closes every message box that comes up and keeps its text, so a
// test can check that none came where none should.
class BoxCatcher {
public:
    BoxCatcher() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts_ << box->text();
                box->reject();
            }
        });
        timer_.start();
    }
    const QStringList& texts() const { return texts_; }

private:
    QTimer timer_;
    QStringList texts_;
};
