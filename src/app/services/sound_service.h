#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>
#include <functional>

class ApiService;
class AudioPlayer;
class TillSettings;

/// The scanner's beep and the sale's success sound, and whether sounds are on ("is_sound_enabled", on when
/// never set). A failing sound is written to the diagnostic log and never reaches the caller: a sale does
/// not wait for a speaker.
class SoundService : public QObject {
    Q_OBJECT
public:
    /// `beepSource` gives the address of the application's own "sounds/beep.wav".
    SoundService(TillSettings &settings, ApiService &api, AudioPlayer &player, std::function<QUrl()> beepSource,
                 QObject *parent = nullptr);

    [[nodiscard]] bool isSoundEnabled() const;
    void setSoundEnabled(bool enabled);

    /// When sounds are on: stops what plays, full volume, the beep.
    QCoro::Task<> playBeep();
    /// When sounds are on: the server's "/sounds/success.mp3", streamed, on the same player.
    QCoro::Task<> playSuccessFromServer();

signals:
    void soundEnabledChanged();

private:
    TillSettings &settings;
    ApiService &api;
    AudioPlayer &player;
    std::function<QUrl()> beepSource;
};
