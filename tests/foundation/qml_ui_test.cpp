/*
 * Checks the route table and how QmlUi turns navigation and dialog calls into signals for the QML
 * side. Both push() and ask() emit their signal at once and return a task that stays open until
 * pop() or dialogFinished() supplies the outcome, so the tests play the part of the QML side
 * between the call and the wait.
 */
#include "main/qml_ui.h"
#include "main/routes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(RoutesTable, hasExactlyTheSevenNamedRoutes) {
    EXPECT_EQ(Routes::names(), QStringList({"/login", "/products", "/settings", "/reports", "/server-settings",
                                            "/consent", "/printer-setup"}));
    EXPECT_TRUE(Routes::screenFor("/unknown").isEmpty());
    // A name that tries to climb out of the pages folder gives no screen.
    EXPECT_TRUE(Routes::screenFor("../Main").isEmpty());
    EXPECT_EQ(Routes::screenFor("ReceiptPage"), "ReceiptPage");
}

TEST(QmlUiNavigation, aTargetWithoutAScreenIsReportedAndNavigationStaysPut) {
    QmlUi ui;
    ui.setFirstScreen("BootScreen");
    QSignalSpy nav(&ui, &QmlUi::navigationRequested);
    EXPECT_FALSE(ui.replace("NoSuchScreenYet", {}));
    EXPECT_FALSE(ui.clearAndOpen("/definitely-unknown", {}));
    EXPECT_EQ(nav.count(), 0);
    EXPECT_EQ(ui.currentRoute(), "BootScreen");
    // An unknown target must finish the task with no value straight away, since no pop() will
    // follow to end it.
    const auto pushed = QCoro::waitFor(ui.push("NoSuchScreenYet", {}));
    EXPECT_FALSE(pushed.has_value());
}

TEST(QmlUiNavigation, pushWaitsForThePopResultAndReplaceKeepsDepth) {
    QmlUi ui;
    ui.setFirstScreen("BootScreen");
    QSignalSpy nav(&ui, &QmlUi::navigationRequested);
    ASSERT_TRUE(Routes::isAvailable("TermsPrivacyPage"));
    auto task = ui.push("TermsPrivacyPage", {{"x", 1}});
    ASSERT_EQ(nav.count(), 1);
    EXPECT_EQ(nav[0][0].toString(), "push");
    EXPECT_EQ(nav[0][1].toString(), "qrc:/Kasir/pages/TermsPrivacyPage.qml");
    // The first screen counts as one, so a single push makes two.
    EXPECT_EQ(ui.depth(), 2);
    EXPECT_EQ(ui.currentRoute(), "TermsPrivacyPage");
    ui.pop(QVariant(QStringLiteral("hasil")));
    const auto result = QCoro::waitFor(std::move(task));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toString(), "hasil");
    EXPECT_EQ(ui.depth(), 1);

    EXPECT_TRUE(ui.replace("/consent", {}));
    EXPECT_EQ(ui.depth(), 1);
    // The route is reported as it was passed in, not as the screen it leads to.
    EXPECT_EQ(ui.currentRoute(), "/consent");
}

TEST(QmlUiDialogs, askYieldsTheAnswerOrNoneWhenDismissed) {
    QmlUi ui;
    QSignalSpy asked(&ui, &QmlUi::dialogRequested);
    auto answered = ui.ask({"Confirm", {{"title", "Hapus?"}}, false, false});
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][1].toString(), "Confirm");
    EXPECT_EQ(asked[0][3].toBool(), false) << "not dismissible by tapping outside";
    // The first signal argument is the request's id, which ties the answer to the question that is
    // waiting.
    ui.dialogFinished(asked[0][0].toInt(), true, true);
    EXPECT_EQ(QCoro::waitFor(std::move(answered)), std::optional<QVariant>(true));

    auto dismissed = ui.ask({"Confirm", {}, true, true});
    ASSERT_EQ(asked.count(), 2);
    // False means dismissed, which gives no value at all, distinct from an answer of false.
    ui.dialogFinished(asked[1][0].toInt(), false, {});
    EXPECT_FALSE(QCoro::waitFor(std::move(dismissed)).has_value());
}
