#pragma once

#include "platform/on_screen_keyboard.h"
#include "platform/audio_player.h"
#include "platform/barcode_camera.h"
#include "platform/connectivity.h"
#include "platform/os_services.h"
#include "platform/print_dialog.h"
#include "platform/secure_storage.h"

#include <QHash>
#include <chrono>
#include <vector>

/// Keeps secrets in memory only, and can be told to fail like a locked keyring.
class MemorySecureStorage : public SecureStorage {
public:
    QCoro::Task<SecretRead> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;

    bool failReads = false;
    bool failWrites = false;
    bool failDeletes = false;
    /// How long each read takes, like a keyring that waits for an unlock prompt.
    std::chrono::milliseconds readDelay{0};
    QHash<QString, QString> values;
    int writeCount = 0;
};

/// Connectivity set by a test.
class FakeConnectivity : public Connectivity {
    Q_OBJECT
public:
    using Connectivity::Connectivity;
    [[nodiscard]] QList<Kind> current() const override { return kinds; }
    void set(QList<Kind> newKinds) {
        kinds = std::move(newKinds);
        emit changed(kinds);
    }

private:
    QList<Kind> kinds{Kind::Ethernet};
};

/// Records the addresses it is asked to open; `opens` decides whether the browser "started".
class FakeUrlLauncher : public UrlLauncher {
public:
    bool open(const QUrl &url) override {
        opened.push_back(url);
        return opens;
    }
    bool opens = true;
    std::vector<QUrl> opened;
};

/// Records what it was asked to play, and can fail like a machine without speakers.
class FakeAudioPlayer : public AudioPlayer {
public:
    QCoro::Task<Status> play(QUrl source) override {
        calls.push_back(QStringLiteral("play ") + source.toString());
        if (!failure.isEmpty())
            co_return ResultError{failure};
        co_return Status{};
    }
    void stop() override { calls.push_back(QStringLiteral("stop")); }
    void setVolume(double volume) override { calls.push_back(QStringLiteral("volume %1").arg(volume)); }
    QString failure; // empty: plays
    QStringList calls;
};

/// Counts the haptic feedback asked for, by strength ("light", "medium", "heavy").
class FakeHaptics : public Haptics {
public:
    void light() override { given << QStringLiteral("light"); }
    void medium() override { given << QStringLiteral("medium"); }
    void heavy() override { given << QStringLiteral("heavy"); }
    QStringList given;
};

class FakeOnScreenKeyboard : public OnScreenKeyboard {
public:
    void hide() override { ++hides; }
    int hides = 0;
};

/// A camera that a test switches on or off and feeds pictures through `show`, as frames would arrive.
class FakeBarcodeCamera : public BarcodeCamera {
    Q_OBJECT
public:
    using BarcodeCamera::BarcodeCamera;
    [[nodiscard]] bool isAvailable() const override { return present; }
    bool start(QVideoSink *sink) override;
    void stop() override {
        running = false;
        torch = false;
        view = nullptr;
        emit stateChanged();
    }
    [[nodiscard]] bool isRunning() const override { return running; }
    [[nodiscard]] bool hasTorch() const override { return running && torchFitted; }
    [[nodiscard]] bool isTorchOn() const override { return torch; }
    void setTorch(bool on) override {
        torch = on;
        emit stateChanged();
    }
    [[nodiscard]] QString errorText() const override { return error; }
    /// A frame from the camera: shown on the view it was started with, and handed over for decoding.
    void show(const QImage &frame);

    bool present = true;
    bool torchFitted = true;
    QString error;
    bool running = false;
    bool torch = false;
    int starts = 0;
    QVideoSink *view = nullptr;
};

/// The system print dialog as a test scripts it: keeps every document it was handed and answers
/// `answer`. With `hold` set the dialog stays open until `close()`, as a cashier who takes their time.
class FakePrintDialog : public QObject, public PrintDialog {
    Q_OBJECT
public:
    QCoro::Task<PrintOutcome> print(const PrintDocument &document) override;
    /// Closes a held dialog with `answer`.
    void close() { emit closed(); }
    [[nodiscard]] bool isOpen() const { return open; }

    PrintOutcome answer{PrintOutcome::Kind::Printed, {}};
    bool hold = false;
    std::vector<PrintDocument> documents;

signals:
    void closed();

private:
    bool open = false;
};
