#pragma once

#include "core/util/result.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

/// Plays one sound at a time. A till without speakers or codecs must sell on, so every failure comes back
/// as a value for the caller to log, never as an exception or a crash.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    /// Starts playing `source` (a file or a network address); answers once it plays, or why it cannot.
    [[nodiscard]] virtual QCoro::Task<Status> play(QUrl source) = 0;
    virtual void stop() = 0;
    /// 0.0 to 1.0.
    virtual void setVolume(double volume) = 0;
};

/// Qt Multimedia's player, made on first use: creating it needs the audio back end, which a sale that never
/// plays a sound should not wait for.
class QtAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;
    [[nodiscard]] QCoro::Task<Status> play(QUrl source) override;
    void stop() override;
    void setVolume(double volume) override;

private:
    /// None when the machine has no audio output.
    Result<QMediaPlayer *> player();
    std::unique_ptr<QAudioOutput> output;
    std::unique_ptr<QMediaPlayer> media;
    double volume = 1.0;
};
