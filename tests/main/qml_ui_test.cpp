#include "main/qml_ui.h"
#include "core/screens.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(ScreenTable, theRoutesTableNamesItsRoutesAndNothingElse) {
    for (const Screen screen : Screens::all()) {
        const QString route = Screens::route(screen);
        if (!route.isEmpty()) {
            EXPECT_EQ(Screens::fromRoute(route), screen) << route.toStdString();
        }
    }
    EXPECT_EQ(Screens::route(Screen::Boot), QString()) << "the start-up screen has no route";
    EXPECT_EQ(Screens::fromRoute("/unknown"), std::nullopt);
    EXPECT_EQ(Screens::fromRoute("../Main"), std::nullopt);
    EXPECT_EQ(Screens::fromRoute("/login"), Screen::Login);
}

// A screen or dialog that C++ can name but that has no QML would leave the cashier stuck where the
// navigation was refused.
TEST(ScreenTable, everyScreenAndDialogNamedInCodeHasItsQml) {
    for (const Screen screen : Screens::all())
        EXPECT_TRUE(Screens::isAvailable(screen)) << Screens::url(screen).toStdString();
    for (const DialogKind kind : DialogKinds::all())
        EXPECT_TRUE(DialogKinds::isAvailable(kind)) << DialogKinds::url(kind).toStdString();
}

TEST(QmlUiNavigation, pushWaitsForThePopResultAndReplaceKeepsDepth) {
    QmlUi ui;
    ui.setFirstScreen(Screen::Boot);
    QSignalSpy nav(&ui, &QmlUi::navigationRequested);
    auto task = ui.push(Screen::TermsPrivacy, {{"x", 1}});
    ASSERT_EQ(nav.count(), 1);
    EXPECT_EQ(nav[0][0].value<QmlUi::Navigation>(), QmlUi::Navigation::Push);
    EXPECT_EQ(nav[0][1].toString(), "qrc:/Kasir/pages/TermsPrivacyPage.qml");
    EXPECT_EQ(nav[0][2].toMap().value("x").toInt(), 1);
    EXPECT_EQ(ui.depth(), 2);
    EXPECT_EQ(ui.currentScreen(), Screen::TermsPrivacy);
    ui.pop(QVariant(QStringLiteral("hasil")));
    const auto result = QCoro::waitFor(std::move(task));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toString(), "hasil");
    EXPECT_EQ(ui.depth(), 1);

    EXPECT_TRUE(ui.replace(Screen::Consent, {}));
    EXPECT_EQ(ui.depth(), 1);
    EXPECT_EQ(ui.currentRoute(), "/consent");
}

TEST(QmlUiNavigation, aScreenReplacedWhileItsPusherWaitsEndsTheWaitWithoutResult) {
    QmlUi ui;
    ui.setFirstScreen(Screen::Boot);
    auto task = ui.push(Screen::TermsPrivacy, {});
    EXPECT_TRUE(ui.clearAndOpen(Screen::Login, {}));
    EXPECT_FALSE(QCoro::waitFor(std::move(task)).has_value());
    EXPECT_EQ(ui.depth(), 1);
    EXPECT_EQ(ui.currentScreen(), Screen::Login);
}

TEST(QmlUiDialogs, askYieldsTheAnswerOrNoneWhenDismissed) {
    QmlUi ui;
    QSignalSpy asked(&ui, &QmlUi::dialogRequested);
    DialogRequest question;
    question.kind = DialogKind::Confirm;
    question.arguments = {{"title", "Hapus?"}};
    question.dismissible = false;
    auto answered = ui.ask(question);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][1].toString(), "qrc:/Kasir/dialogs/ConfirmDialog.qml");
    EXPECT_EQ(asked[0][3].toBool(), false) << "not dismissible by tapping outside";
    ui.dialogFinished(asked[0][0].toInt(), true, true);
    EXPECT_EQ(QCoro::waitFor(std::move(answered)), std::optional<QVariant>(true));

    auto dismissed = ui.ask(DialogRequest{});
    ASSERT_EQ(asked.count(), 2);
    ui.dialogFinished(asked[1][0].toInt(), false, {});
    EXPECT_FALSE(QCoro::waitFor(std::move(dismissed)).has_value());
}

TEST(QmlUiDialogs, typedQuestionsBuildTheirArgumentsAndReadTheirAnswers) {
    QmlUi ui;
    QSignalSpy asked(&ui, &QmlUi::dialogRequested);

    auto confirmed = ui.confirm("Keluar dari akun?", "Transaksi yang belum selesai akan hilang.", "Keluar");
    ASSERT_EQ(asked.count(), 1);
    const QVariantMap confirmArgs = asked[0][2].toMap();
    EXPECT_EQ(confirmArgs.value("title").toString(), "Keluar dari akun?");
    EXPECT_EQ(confirmArgs.value("confirmText").toString(), "Keluar");
    EXPECT_EQ(confirmArgs.value("cancelText").toString(), "Batal");
    ui.dialogFinished(asked[0][0].toInt(), false, {}); // dismissed counts as "no"
    EXPECT_FALSE(QCoro::waitFor(std::move(confirmed)));

    auto session = ui.askActiveSession("Windows-KASIR-2", std::nullopt);
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked[1][1].toString(), "qrc:/Kasir/dialogs/ActiveSessionDialog.qml");
    EXPECT_EQ(asked[1][2].toMap().value("deviceName").toString(), "Windows-KASIR-2");
    EXPECT_FALSE(asked[1][2].toMap().contains("lastSeen"));
    EXPECT_FALSE(asked[1][3].toBool());
    ui.dialogFinished(asked[1][0].toInt(), true, true);
    EXPECT_TRUE(QCoro::waitFor(std::move(session)));

    for (const auto &[typed, expected] : std::vector<std::pair<QVariant, std::optional<QString>>>{
             {QVariant(" 123456 "), QString("123456")}, {QVariant("   "), std::nullopt}, {QVariant(), std::nullopt}}) {
        auto code = ui.askTwoFactorCode();
        ui.dialogFinished(asked.last()[0].toInt(), typed.isValid(), typed);
        EXPECT_EQ(QCoro::waitFor(std::move(code)), expected);
    }
}

// A controller whose answer is a typed value, as the dialog controllers of the application are.
struct PickController : DialogController, AnswersWith<QStringList> {
    PickController() : AnswersWith(this) {}
    void pick(QStringList chosen) { answerWith(std::move(chosen)); }
};

TEST(QmlUiDialogs, aTypedLiveDialogAnswersWithTheControllersValueNotWhatTheViewCarried) {
    QmlUi ui;
    QSignalSpy asked(&ui, &QmlUi::dialogRequested);
    {
        const auto controller = std::make_shared<PickController>();
        auto answer = ui.askLive(DialogKind::HeldCarts, controller);
        controller->pick({QStringLiteral("Meja 1"), QStringLiteral("Meja 2")});
        // The view only reports that the dialog closed with an answer; its value is the view's.
        ui.dialogFinished(asked.last()[0].toInt(), true, QVariant(true));
        EXPECT_EQ(QCoro::waitFor(std::move(answer)), (std::optional<QStringList>{{"Meja 1", "Meja 2"}}));
    }
    {
        // Closed by the cashier (outside, Escape): none.
        const auto controller = std::make_shared<PickController>();
        auto answer = ui.askLive(DialogKind::HeldCarts, controller);
        ui.dialogFinished(asked.last()[0].toInt(), false, {});
        EXPECT_EQ(QCoro::waitFor(std::move(answer)), std::nullopt);
    }
    {
        // Closed with an answer the controller never gave: none rather than a made-up value.
        const auto controller = std::make_shared<PickController>();
        auto answer = ui.askLive(DialogKind::HeldCarts, controller);
        ui.dialogFinished(asked.last()[0].toInt(), true, QVariant(QStringLiteral("Meja 4")));
        EXPECT_EQ(QCoro::waitFor(std::move(answer)), std::nullopt);
    }
    {
        // A second press while the dialog fades out changes nothing: the first answer is the answer.
        const auto controller = std::make_shared<PickController>();
        auto answer = ui.askLive(DialogKind::HeldCarts, controller);
        QSignalSpy ends(controller.get(), &DialogController::finishRequested);
        controller->pick({QStringLiteral("Meja 1")});
        controller->pick({QStringLiteral("Meja 2")});
        EXPECT_EQ(ends.count(), 1);
        ui.dialogFinished(asked.last()[0].toInt(), true, QVariant(true));
        EXPECT_EQ(QCoro::waitFor(std::move(answer)), (std::optional<QStringList>{{"Meja 1"}}));
    }
}

TEST(QmlUiDialogs, aLiveDialogGetsItsControllerWhichCanEndIt) {
    QmlUi ui;
    QSignalSpy asked(&ui, &QmlUi::dialogRequested);
    const auto controller = std::make_shared<DialogController>();
    auto answer = ui.askLive(DialogKind::FailedSales, controller);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][5].value<DialogController *>(), controller.get());
    // The view forwards the controller's answer as the dialog's answer.
    ui.dialogFinished(asked[0][0].toInt(), true, QVariant(7));
    EXPECT_EQ(QCoro::waitFor(std::move(answer)), std::optional<QVariant>(7));
}

// The asker has its answer while the dialog still fades out and may let go of the controller at once; the
// dialog on screen binds to it until its object is gone, so the port keeps it until then.
TEST(QmlUiDialogs, theAnswerComesWhileTheDialogStillShowsAndTheControllerLastsUntilTheDialogIsGone) {
    QmlUi ui;
    QSignalSpy asked(&ui, &QmlUi::dialogRequested);
    auto controller = std::make_shared<PickController>();
    const std::weak_ptr<PickController> watched = controller;
    std::optional answer(ui.askLive(DialogKind::HeldCarts, controller));
    controller.reset();
    auto dialog = std::make_unique<QObject>(); // what the view made for the question
    const int id = asked.last()[0].toInt();
    ui.dialogShown(id, dialog.get());
    ASSERT_FALSE(watched.expired());
    EXPECT_TRUE(ui.isDialogOpen());
    watched.lock()->pick({QStringLiteral("Meja 1")});
    ui.dialogFinished(id, true, QVariant(true));
    EXPECT_EQ(QCoro::waitFor(*answer), (std::optional<QStringList>{{"Meja 1"}}));
    answer.reset(); // the asker is done and has let go of its share
    QCoreApplication::processEvents();
    EXPECT_FALSE(watched.expired()) << "the dialog still binds to its controller";
    EXPECT_FALSE(ui.isDialogOpen()) << "a dialog fading out after its answer keeps the screen's keys";

    dialog.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.expired()) << "the controller is let go once its dialog is gone";
}

// A view that could not make the dialog answers none at once; nothing is kept for it.
TEST(QmlUiDialogs, aQuestionWithoutADialogOnScreenKeepsNothing) {
    QmlUi ui;
    QSignalSpy asked(&ui, &QmlUi::dialogRequested);
    auto controller = std::make_shared<PickController>();
    const std::weak_ptr<PickController> watched = controller;
    std::optional answer(ui.askLive(DialogKind::HeldCarts, controller));
    controller.reset();
    ui.dialogFinished(asked.last()[0].toInt(), false, {});
    EXPECT_EQ(QCoro::waitFor(*answer), std::nullopt);
    answer.reset();
    EXPECT_FALSE(ui.isDialogOpen());
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.expired());
}
