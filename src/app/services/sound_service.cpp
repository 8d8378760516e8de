/*
 * Plays two sounds through one shared player when the stored setting allows it, and awaits each
 * result only to log a failure as a warning.
 */
#include "services/sound_service.h"

#include "core/logging.h"
#include "platform/audio_player.h"
#include "services/api/api_service.h"
#include "services/till_settings.h"

SoundService::SoundService(TillSettings &settings, ApiService &api, AudioPlayer &player, std::function<QUrl()> beepSource,
                           QObject *parent)
    : QObject(parent), settings(settings), api(api), player(player), beepSource(std::move(beepSource)) {}

bool SoundService::isSoundEnabled() const {
    return settings.soundEnabled();
}

void SoundService::setSoundEnabled(bool enabled) {
    settings.setSoundEnabled(enabled);
    // Emitted on each call, also when the value stays the same.
    emit soundEnabledChanged();
}

QCoro::Task<> SoundService::playBeep() {
    if (!isSoundEnabled())
        co_return;
    player.stop();
    player.setVolume(1.0);
    // `beepSource` is asked anew for each beep and must hold a function, since calling an empty
    // one throws.
    const Status played = co_await player.play(beepSource());
    if (!played)
        qCWarning(lcSound).noquote() << "Gagal memutar beep: " + played.error();
}

QCoro::Task<> SoundService::playSuccessFromServer() {
    if (!isSoundEnabled())
        co_return;
    // Built per call, so a changed base URL counts from the next sound.
    const QUrl source(api.getBaseUrl() + QStringLiteral("/sounds/success.mp3"));
    const Status played = co_await player.play(source);
    if (!played)
        qCWarning(lcSound).noquote() << "Gagal memutar suara: " + played.error();
}
