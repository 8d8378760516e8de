#include "core/util/pause.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Keeps the answer outside the coroutine, so the test sees whether and how the chain ended.
QCoro::Task<> waitAndRecord(QObject *owner, std::chrono::milliseconds duration, std::optional<bool> *answer) {
    *answer = co_await pauseWhileAlive(owner, duration);
}

void spin(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(PauseWhileAliveTest, AnswersTrueOnceTheTimeHasPassed) {
    QObject owner;
    std::optional<bool> answer;
    waitAndRecord(&owner, 20ms, &answer);
    EXPECT_FALSE(answer.has_value());
    spin(200ms);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer);
    // The timer is gone with the pause, so a long-lived owner does not collect them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(owner.findChildren<QTimer *>().isEmpty());
}

TEST(PauseWhileAliveTest, DestroyingTheOwnerEndsTheChainAtOnceWithFalse) {
    auto owner = std::make_unique<QObject>();
    std::optional<bool> answer;
    waitAndRecord(owner.get(), 10s, &answer);
    owner.reset();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    // The timer died with its owner, so nothing wakes the chain a second time.
    spin(50ms);
    EXPECT_FALSE(*answer);
}

TEST(PauseWhileAliveTest, AnOwnerAlreadyGoneAnswersFalseWithoutWaiting) {
    std::optional<bool> answer;
    waitAndRecord(nullptr, 10s, &answer);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

} // namespace
