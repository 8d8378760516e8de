/*
 * Checks when sounds are played, from which address, and what becomes of a player that fails. The
 * first part runs the service against a fake player that records its calls, with the preferences
 * of a test environment, and collects the service's log lines through a Qt message handler. The
 * handler is process-wide, so it is installed before each of those tests and put back after it.
 * The last test uses the real player and accepts a machine without audio.
 */
#include "services/sound_service.h"
#include "platform/audio_player.h"
#include "services/api/api_service.h"
#include "services/preference_keys.h"
#include "support/fake_ports.h"
#include "support/test_env.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace {

class SoundServiceTest : public ::testing::Test {
protected:
    TestEnv env;
    FakeAudioPlayer player;
    // The service is built from the environment and the player, so both must be declared above it:
    // members are initialised in the order of their declaration.
    SoundService sound{env.services->settings(), env.services->api(), player, [] { return QUrl(QStringLiteral("file:///data/assets/sounds/beep.wav")); }};
    QStringList logged;

    // The base address ends in /api/, but the success sound is expected at /sounds/ directly under
    // the host, so that last part must be taken off.
    void SetUp() override {
        env.prefs().setString(PrefKeys::baseUrl, QStringLiteral("http://toko.test:8080/api/"));
        messages = &logged;
        // Qt takes a plain function pointer here, so the lambda cannot capture the fixture and
        // reaches the list through the static pointer. Other categories are ignored, which keeps
        // unrelated messages out of the comparison.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (QLatin1String(context.category) == QLatin1String("kasir.sound"))
                messages->append(text);
        });
    }
    // Without this the handler would go on writing to a list that is destroyed with the fixture.
    void TearDown() override { qInstallMessageHandler(previous); }

    static inline QStringList *messages = nullptr;
    QtMessageHandler previous = nullptr;
};

TEST_F(SoundServiceTest, PlaysWhatItShouldOnlyWhileSoundsAreOn) {
    struct Case {
        const char *name;
        std::optional<bool> stored;
        QString failure;
        QStringList calls;
        QStringList log;
    };
    // The order matters because the cases share one set of preferences: "never set" has to come
    // first, before another case stores a value.
    const Case cases[] = {
        {"on when never set", std::nullopt, {},
         {"stop", "volume 1", "play file:///data/assets/sounds/beep.wav", "play http://toko.test:8080/sounds/success.mp3"},
         {}},
        {"switched off", false, {}, {}, {}},
        {"a player that fails is only logged", true, QStringLiteral("tidak ada perangkat audio"),
         {"stop", "volume 1", "play file:///data/assets/sounds/beep.wav", "play http://toko.test:8080/sounds/success.mp3"},
         {"Gagal memutar beep: tidak ada perangkat audio", "Gagal memutar suara: tidak ada perangkat audio"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        player.calls.clear();
        logged.clear();
        player.failure = c.failure;
        if (c.stored)
            sound.setSoundEnabled(*c.stored);
        EXPECT_EQ(sound.isSoundEnabled(), c.stored.value_or(true));
        QCoro::waitFor(sound.playBeep());
        QCoro::waitFor(sound.playSuccessFromServer());
        EXPECT_EQ(player.calls, c.calls);
        EXPECT_EQ(logged, c.log);
    }
    // The last case stored true, which must have replaced the false of the case before it.
    EXPECT_EQ(env.prefs().getBool(PrefKeys::isSoundEnabled), true);
}

} // namespace

namespace {
// The real player on whatever this machine has: a missing file is a failure with a reason, the beep either
// plays or says that there is no audio device; neither crashes nor hangs.
TEST(QtAudioPlayerTest, AnswersForTheBeepAndForAMissingFile) {
    QtAudioPlayer player;
    const Status beep =
        QCoro::waitFor(player.play(QUrl::fromLocalFile(QStringLiteral(KASIR_BIN_DIR "/data/assets/sounds/beep.wav"))));
    // Both outcomes are accepted, but a failure must give exactly this reason; another one would
    // mean that the file itself could not be played.
    if (!beep) {
        EXPECT_EQ(beep.error(), "tidak ada perangkat audio");
    }
    player.stop();
    const Status missing = QCoro::waitFor(player.play(QUrl::fromLocalFile(QStringLiteral("/nonexistent/none.wav"))));
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().isEmpty());
}
} // namespace
