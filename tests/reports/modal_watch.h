#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace testing {

// Runs `check` on the next modal window of type W once it is up, then closes that window. The watch ends
// with the returned timer, so a window that never came cannot be taken for a later test's.
template <typename W>
[[nodiscard]] std::unique_ptr<QTimer> whenModal(std::function<void(W*)> check, bool* seen) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [timer = timer.get(), check, seen] {
        if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
            timer->stop();
            *seen = true;
            check(window);
            window->reject();
        }
    });
    timer->start();
    return timer;
}

}  // namespace testing
