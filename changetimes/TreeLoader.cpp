#include "changetimes/TreeLoader.h"

TreeLoader::TreeLoader(QObject* parent) : QObject(parent) {}

TreeLoader::~TreeLoader() {
    stop();
}

void TreeLoader::stop() {
    if (stop_)
        *stop_ = true;
    if (walker_.joinable())
        walker_.join();
    stop_.reset();
    finished_ = true;
}

void TreeLoader::start(TreeWalkRules rules) {
    stop();
    finished_ = false;
    // Each walk has a flag of its own: what a stopped walk had queued still sees it raised.
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    stop_ = stopped;
    // The loader outlives the thread (it joins it), and what it has queued is dropped with it.
    walker_ = std::thread([this, stopped, rules = std::move(rules)] {
        const auto toWindow = [&](auto hand) {
            QMetaObject::invokeMethod(
                this,
                [this, stopped, hand = std::move(hand)]() mutable {
                    if (!*stopped)
                        hand(*this);
                },
                Qt::QueuedConnection);
        };
        WalkTree(
            rules,
            [&](TreeLevel&& level) {
                toWindow([level = std::make_shared<TreeLevel>(std::move(level))](
                             TreeLoader& loader) { emit loader.levelRead(*level); });
            },
            *stopped);
        toWindow([](TreeLoader& loader) {
            loader.finished_ = true;
            emit loader.walkEnded();
        });
    });
}
