#pragma once

#include "support/fake_ports.h"
#include "platform/secure_storage.h"
#include "core/util/result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <string>

/// Runs a task to its end on the event loop and yields its result.
template <typename T> T run(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

/// A secure storage that answers only after a short wait, like the real keychain does, so that two
/// callers can overlap.
class SlowSecureStorage : public MemorySecureStorage {
public:
    QCoro::Task<SecretRead> read(QString key) override {
        co_await pause();
        co_return co_await MemorySecureStorage::read(key);
    }
    QCoro::Task<Status> write(QString key, QString value) override {
        co_await pause();
        co_return co_await MemorySecureStorage::write(key, value);
    }

private:
    static QCoro::Task<> pause() {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(std::chrono::milliseconds(20));
        co_await timer;
    }
};

/// The whole file as bytes, to look for text that must not be stored in the clear.
inline QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
