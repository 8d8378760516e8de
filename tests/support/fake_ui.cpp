/*
 * Stands in for the screen and its dialogs by turning calls into records and a small stack of
 * screens. Opening a screen first checks that it is available, then appends a navigation record
 * and changes the stack, which currentScreen and currentRoute read. A question is recorded first,
 * then either played out on its live controller through drive or answered at once by the answer
 * callback.
 */
#include "support/fake_ui.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QScopeGuard>
#include <gtest/gtest.h>

void FakeUi::showSnack(QString text, SnackKind kind, int durationMs) {
    snacks.push_back({std::move(text), kind, durationMs});
}

QCoro::Task<std::optional<QVariant>> FakeUi::ask(DialogRequest request) {
    // The record keeps what was asked; the controller stays the asker's, as on screen once a dialog is gone.
    DialogRequest asked = request;
    asked.controller.reset();
    questions.push_back(std::move(asked));
    // The real dialog host cannot show a kind without QML either.
    if (!DialogKinds::isAvailable(request.kind)) {
        ADD_FAILURE() << "dialog without QML: " << DialogKinds::name(request.kind).toStdString();
        co_return std::nullopt;
    }
    const std::shared_ptr<DialogController> controller = request.controller;
    if (controller && drive) {
        std::optional<QVariant> result;
        bool ended = false;
        // Both handlers write to locals of this coroutine by reference. Tying them to context
        // disconnects them when the coroutine ends, so a signal sent later by a controller that
        // outlives the question cannot touch dead variables.
        QObject context;
        QObject::connect(controller.get(), &DialogController::finishRequested, &context, [&](const QVariant &value) {
            result = value;
            ended = true;
        });
        QObject::connect(controller.get(), &DialogController::dismissRequested, &context, [&] { ended = true; });
        ++liveDialogs;
        const auto closed = qScopeGuard([this] { --liveDialogs; });
        drive(*controller);
        // If drive ended the dialog directly, the loop is skipped. The wait listens for
        // finishRequested alone, so its 50 ms limit is what lets a dismissal be noticed: ended is
        // then checked again and result is still empty.
        while (!ended)
            co_await qCoro(controller.get(), &DialogController::finishRequested, std::chrono::milliseconds(50));
        co_return result;
    }
    co_return answer ? answer(request) : std::nullopt;
}

QCoro::Task<std::optional<QVariant>> FakeUi::push(Screen screen, QVariantMap arguments) {
    if (!Screens::isAvailable(screen))
        co_return std::nullopt;
    navigations.push_back({QStringLiteral("push"), Screens::displayName(screen), arguments, {}});
    stack.append(screen);
    // The screen stays on the stack after its result is returned; a test that wants it gone calls
    // pop.
    if (pushResult)
        co_return pushResult(screen, arguments);
    co_return std::nullopt;
}

bool FakeUi::replace(Screen screen, QVariantMap arguments) {
    if (!Screens::isAvailable(screen))
        return false;
    navigations.push_back({QStringLiteral("replace"), Screens::displayName(screen), arguments, {}});
    if (!stack.isEmpty())
        stack.removeLast();
    stack.append(screen);
    return true;
}

bool FakeUi::clearAndOpen(Screen screen, QVariantMap arguments) {
    if (!Screens::isAvailable(screen))
        return false;
    navigations.push_back({QStringLiteral("clear"), Screens::displayName(screen), arguments, {}});
    stack = {screen};
    return true;
}

void FakeUi::pop(QVariant result) {
    navigations.push_back({QStringLiteral("pop"), QString(), {}, result});
    // The bottom screen is kept, yet the call is recorded even when nothing is removed.
    if (stack.size() > 1)
        stack.removeLast();
}

void FakeUi::popToFirst() {
    navigations.push_back({QStringLiteral("popToFirst"), QString(), {}, {}});
    while (stack.size() > 1)
        stack.removeLast();
}

std::optional<Screen> FakeUi::currentScreen() const {
    if (stack.isEmpty())
        return std::nullopt;
    return stack.last();
}

QString FakeUi::currentRoute() const { return stack.isEmpty() ? QString() : Screens::displayName(stack.last()); }

QStringList FakeUi::snackTexts() const {
    QStringList out;
    for (const auto &s : snacks)
        out << s.text;
    return out;
}

QStringList FakeUi::navigationTargets() const {
    QStringList out;
    for (const auto &n : navigations)
        out << n.target;
    return out;
}
