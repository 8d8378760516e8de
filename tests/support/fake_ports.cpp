#include "support/fake_ports.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QVideoFrame>
#include <QVideoSink>

QCoro::Task<SecretRead> MemorySecureStorage::read(QString key) {
    if (readDelay.count() > 0)
        co_await QCoro::sleepFor(readDelay);
    if (failReads)
        co_return ResultError{QStringLiteral("Penyimpanan aman tidak tersedia")};
    const auto it = values.constFind(key);
    // A missing key is a successful read holding no value, distinct from the error above. The
    // lookup follows the delay, so it sees values changed meanwhile.
    co_return it == values.cend() ? std::optional<QString>() : std::optional<QString>(*it);
}

QCoro::Task<Status> MemorySecureStorage::write(QString key, QString value) {
    if (failWrites)
        co_return ResultError{QStringLiteral("Penyimpanan aman tidak tersedia")};
    ++writeCount;
    values.insert(key, value);
    co_return Status{};
}

QCoro::Task<Status> MemorySecureStorage::remove(QString key) {
    if (failDeletes)
        co_return ResultError{QStringLiteral("Penyimpanan aman tidak tersedia")};
    values.remove(key);
    co_return Status{};
}

bool FakeBarcodeCamera::start(QVideoSink *sink) {
    // Counts failed attempts too.
    ++starts;
    if (!present)
        return false;
    running = true;
    view = sink;
    emit stateChanged();
    return true;
}

void FakeBarcodeCamera::show(const QImage &frame) {
    if (!running)
        return;
    if (view)
        view->setVideoFrame(videoFrameOf(frame));
    emit frameArrived(frame);
}

QCoro::Task<PrintOutcome> FakePrintDialog::print(const PrintDocument &document) {
    documents.push_back(document);
    if (hold) {
        open = true;
        // Only a close() that comes after this wait begins ends it. The answer is read afterwards,
        // so a test may still change it while the dialog is open.
        co_await qCoro(this, &FakePrintDialog::closed);
        open = false;
    }
    co_return answer;
}
