// The worker thread that finishes start-up: it hands FinishLoading to the main thread and
// waits until it has run there.
#pragma once

#include <QPointer>

class TForm5;

class Loader {
public:
    // Starts a new Loader for the window; throws "Thread creation error: %s" when no
    // thread can be made. Nothing keeps the Loader: it ends with its thread.
    static void Start(TForm5* form);

private:
    explicit Loader(TForm5* form) : form_(form) {}
    void Execute();

    // Read on the main thread only, so a window that is gone is never called.
    QPointer<TForm5> form_;
};
