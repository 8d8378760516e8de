#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <chrono>

/// Waits `duration` on the event loop for as long as `owner` lives. Answers true when the time
/// has passed and false as soon as `owner` is destroyed (or was already gone).
///
/// QCoro::sleepFor keeps its coroutine suspended forever when the event loop ends first, so a
/// screen closed during its pause leaks the whole waiting chain. Here the timer is a child of
/// the owner: destroying the owner wakes the chain, which sees its owner gone and ends.
QCoro::Task<bool> pauseWhileAlive(QObject *owner, std::chrono::milliseconds duration);
