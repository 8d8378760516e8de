/*
 * Suspends a coroutine on a timer that belongs to another object. pauseWhileAlive awaits a
 * PauseAwaiter, whose timer is a child of the owner, so either the timeout or the owner's
 * destruction resumes the waiter, and the awaiter's flag tells which it was.
 */
#include "core/util/pause.h"

#include <QPointer>
#include <QTimer>
#include <coroutine>

namespace {

class PauseAwaiter {
public:
    PauseAwaiter(QObject *owner, std::chrono::milliseconds duration) : owner(owner), duration(duration) {}

    // Without an owner the wait is skipped, and await_resume answers false.
    bool await_ready() const noexcept { return !owner; }

    void await_suspend(std::coroutine_handle<> waiter) {
        auto *timer = new QTimer(owner);
        timer->setSingleShot(true);
        // Exactly one of the two wakes the waiter: the timeout disconnects the destruction path
        // before it deletes the timer.
        auto destroyedLink = QObject::connect(timer, &QObject::destroyed, [waiter] { waiter.resume(); });
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, waiter, destroyedLink] {
            QObject::disconnect(destroyedLink);
            elapsed = true;
            // Deleted later because the timer is still emitting its signal. This and the flag come
            // before the resume, which runs the waiter on and may end the awaiter's life.
            timer->deleteLater();
            waiter.resume();
        });
        timer->start(duration);
    }

    bool await_resume() const noexcept { return elapsed; }

private:
    QPointer<QObject> owner;
    std::chrono::milliseconds duration;
    bool elapsed = false;
};

} // namespace

QCoro::Task<bool> pauseWhileAlive(QObject *owner, std::chrono::milliseconds duration) {
    QPointer<QObject> guard(owner);
    const bool elapsed = co_await PauseAwaiter(owner, duration);
    co_return elapsed && guard;
}
