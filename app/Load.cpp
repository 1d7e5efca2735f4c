#include "app/Load.h"

#include "app/TForm5.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>

void Loader::Start(TForm5* form) {
    auto loader = std::make_unique<Loader>(Loader(form));
    try {
        std::thread([loader = std::move(loader)] { loader->Execute(); }).detach();
    } catch (const std::system_error& error) {
        throw std::runtime_error(std::string("Thread creation error: ") + error.code().message());
    }
}

void Loader::Execute() {
    // A blocking queued call: the main thread runs the step in hand-over order, and this
    // thread waits for it. The call goes through the application object, which outlives
    // the window, so a window that is gone by then is simply not called.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [form = form_] {
            if (form)
                form->FinishLoading();
        },
        Qt::BlockingQueuedConnection);
}
