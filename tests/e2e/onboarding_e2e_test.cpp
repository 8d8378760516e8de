/*
 * Signs in to a demo server by calling the methods of the boot, consent, settings and login page
 * states directly. QCoro::waitFor() runs each coroutine to its end, so the navigations and
 * questions recorded in env.ui are complete when the checks read them. The first test reaches the
 * login page through walkToLogin(); the other two write the server's address into the preferences
 * and begin at the login page. Each test creates its server before its TestEnv, so the server
 * outlives the client that talks to it.
 */
#include "tools/demo_server/demo_server_process.h"
#include "main/boot_screen.h"
#include "pages/consent_page.h"
#include "pages/login_page.h"
#include "pages/server_settings_page.h"
#include "services/api/api_service.h"
#include "services/preference_keys.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {
// A first start on a fresh profile: consent, server settings with the demo server's local address, login.
void walkToLogin(TestEnv &env, const demotest::DemoServerProcess &server) {
    BootScreenState boot(env.api(), env.ui);
    boot.introDelay = std::chrono::milliseconds(1);
    QCoro::waitFor(boot.checkAppState());
    // ASSERT_EQ leaves the function it stands in with a plain return, so this helper has to return
    // void.
    ASSERT_EQ(env.ui.navigationTargets().last(), "/consent");

    ConsentPageState consent(env.api(), env.ui);
    consent.toggleAgreed();
    QCoro::waitFor(consent.handleAgree());
    ASSERT_EQ(env.ui.navigationTargets().last(), "/server-settings");

    ServerSettingsPageState settings(env.api(), env.ui);
    // Loading comes before the setters, so the mode and address chosen here are the last values
    // set when saveUrl() runs.
    settings.loadCurrentSettings();
    settings.setMode(ServerSettingsPageState::Mode::Local);
    settings.setAddress(QString::fromStdString(server.baseUrl()));
    settings.pauseBeforeLogin = std::chrono::milliseconds(1);
    QCoro::waitFor(settings.saveUrl());
    ASSERT_EQ(env.ui.navigationTargets().last(), "/login");
}
} // namespace

TEST(OnboardingAgainstDemoServer, firstStartSignsTheCashierIn) {
    demotest::DemoServerProcess server;
    TestEnv env;
    walkToLogin(env, server);

    LoginPageState login(env.api(), env.ui);
    // The blanks around the address are part of the test: signing in has to succeed with them.
    login.setLogin(" kasir@demo.test ");
    login.setPassword("kasir123");
    QCoro::waitFor(login.doLogin(false));
    EXPECT_TRUE(login.errorText().isEmpty()) << login.errorText().toStdString();
    EXPECT_EQ(env.ui.navigationTargets().last(), "/products");
    EXPECT_TRUE(env.api().getStoreId().has_value());

    // The next start finds the stored token valid and goes straight on.
    env.ui.navigations.clear();
    // Uses the same env, so it starts from what the sign-in left behind. The final check compares
    // the whole list, so a detour through /login would fail it.
    BootScreenState again(env.api(), env.ui);
    again.introDelay = std::chrono::milliseconds(1);
    QCoro::waitFor(again.checkAppState());
    EXPECT_EQ(env.ui.navigationTargets(), QStringList{"/products"});
}

TEST(OnboardingAgainstDemoServer, aSecondDeviceTakesTheSessionOverAfterTheWarning) {
    demotest::DemoServerProcess server;
    {
        // The block destroys the first device before the second starts. No logout is called and
        // the server keeps running, so the second login meets a session still open.
        TestEnv firstDevice;
        firstDevice.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl()));
        LoginPageState login(firstDevice.api(), firstDevice.ui);
        login.setLogin("kasir@demo.test");
        login.setPassword("kasir123");
        QCoro::waitFor(login.doLogin(false));
        ASSERT_EQ(firstDevice.ui.navigationTargets(), QStringList{"/products"});
    }
    TestEnv secondDevice; // another profile: another device name
    secondDevice.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl()));
    secondDevice.ui.answer = [](const DialogRequest &) { return std::optional<QVariant>(true); };
    LoginPageState login(secondDevice.api(), secondDevice.ui);
    login.setLogin("kasir@demo.test");
    login.setPassword("kasir123");
    QCoro::waitFor(login.doLogin(false));
    // Asserted, not expected: questions[0] below needs an element to read.
    ASSERT_EQ(secondDevice.ui.questions.size(), 1u);
    EXPECT_EQ(secondDevice.ui.questions[0].kind, DialogKind::ActiveSession);
    EXPECT_TRUE(secondDevice.ui.questions[0].arguments.value("deviceName").toString().startsWith("Windows-"));
    EXPECT_EQ(secondDevice.ui.navigationTargets(), QStringList{"/products"});
}

TEST(OnboardingAgainstDemoServer, theAdminSignsInWithTheSecondFactor) {
    demotest::DemoServerProcess server({"--admin-2fa-code", "246810"});
    TestEnv env;
    env.prefs().setString(PrefKeys::baseUrl, QString::fromStdString(server.baseUrl()));
    QString code = "135790";
    // Captures code by reference, so assigning 246810 to it later changes the next answer without
    // a new handler. The first answer, 135790, differs from the server's code.
    env.ui.answer = [&code](const DialogRequest &) { return std::optional<QVariant>(code); };
    LoginPageState login(env.api(), env.ui);
    login.setLogin("admin@demo.test");
    login.setPassword("admin123");
    QCoro::waitFor(login.doLogin(false));
    ASSERT_EQ(env.ui.questions.size(), 1u);
    EXPECT_EQ(env.ui.questions[0].kind, DialogKind::TwoFactor);
    EXPECT_FALSE(login.errorText().isEmpty()) << "a wrong code is refused";
    EXPECT_TRUE(env.ui.navigations.empty());

    code = "246810";
    // Repeats the login on the same page state, so the error text of the refused attempt has to be
    // gone afterwards.
    QCoro::waitFor(login.doLogin(false));
    EXPECT_TRUE(login.errorText().isEmpty()) << login.errorText().toStdString();
    EXPECT_EQ(env.ui.navigationTargets(), QStringList{"/products"});
}
