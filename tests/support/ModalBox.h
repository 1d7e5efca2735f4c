// Answers the next modal box from a test: arm it before the action that opens the box.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

// Calls `answer` with the first modal widget that appears (polling the event loop), so a
// test can read the box and then close it.
inline void WhenModalBox(std::function<void(QWidget*)> answer, int timeoutMs = 5000) {
    auto timer = std::make_shared<QTimer>();
    auto waited = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [timer, waited, answer, timeoutMs] {
        *waited += 10;
        if (QWidget* box = QApplication::activeModalWidget()) {
            timer->stop();
            answer(box);
        } else if (*waited > timeoutMs) {
            timer->stop();
        }
    });
    timer->start();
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
