/*
 * Plays a sound through a Qt media player that is built at the first play and kept for later ones.
 * play starts the source and then waits without blocking the event loop, reading the player's
 * state to choose between success and an error text. stop and setVolume also work before there is
 * a player.
 */
#include "platform/audio_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoro/QCoroSignal>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <chrono>

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent) {}

// Defined here because the unique_ptr members need the complete Qt classes to delete them, and the
// header only declares those.
QtAudioPlayer::~QtAudioPlayer() = default;

Result<QMediaPlayer *> QtAudioPlayer::player() {
    if (media)
        return media.get();
    // Nothing is stored on this failure, so the next play looks again and finds a device plugged
    // in since.
    if (QMediaDevices::audioOutputs().isEmpty())
        return ResultError{QStringLiteral("tidak ada perangkat audio")};
    output = std::make_unique<QAudioOutput>();
    output->setVolume(float(volume));
    media = std::make_unique<QMediaPlayer>();
    media->setAudioOutput(output.get());
    return media.get();
}

QCoro::Task<Status> QtAudioPlayer::play(QUrl source) {
    const auto ready = player();
    if (!ready)
        co_return ready.failure();
    // A guarded pointer, since the player can be destroyed during the waits below; it then turns
    // null and the loop ends.
    QPointer<QMediaPlayer> media = ready.value();
    media->setSource(source);
    media->play();
    // Playing, or an error; a source that never answers (a stalled server) is given up after a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (media && media->error() == QMediaPlayer::NoError && media->playbackState() == QMediaPlayer::PlayingState &&
           media->mediaStatus() != QMediaPlayer::BufferedMedia && media->mediaStatus() != QMediaPlayer::EndOfMedia &&
           std::chrono::steady_clock::now() < deadline) {
        // Wakes on a status change or after 100 ms, so an error or a stop that brings no status
        // change is still noticed.
        co_await qCoro(media.get(), &QMediaPlayer::mediaStatusChanged, std::chrono::milliseconds(100));
    }
    if (!media)
        co_return ResultError{QStringLiteral("pemutar ditutup")};
    if (media->error() != QMediaPlayer::NoError)
        co_return ResultError{media->errorString()};
    if (media->mediaStatus() == QMediaPlayer::InvalidMedia)
        co_return ResultError{QStringLiteral("berkas suara tidak dapat diputar")};
    // A very short sound may already have ended by now; that counts as played.
    if (media->playbackState() != QMediaPlayer::PlayingState && media->mediaStatus() != QMediaPlayer::EndOfMedia)
        co_return ResultError{QStringLiteral("suara tidak diputar")};
    co_return Status{};
}

void QtAudioPlayer::stop() {
    if (media)
        media->stop();
}

void QtAudioPlayer::setVolume(double value) {
    volume = value;
    if (output)
        output->setVolume(float(value));
}
