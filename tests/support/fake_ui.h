#pragma once

#include "core/ui.h"

#include <QStringList>
#include <functional>
#include <vector>

/// The Ui port for tests: records every message, question and navigation, and answers questions and
/// pushed screens as the test scripts them. Like the real one, it refuses a screen whose QML is not part
/// of the build.
class FakeUi : public Ui {
public:
    struct Snack {
        QString text;
        SnackKind kind;
        int durationMs;
    };
    struct Navigation {
        QString operation; // "push", "replace", "clear", "pop", "popToFirst"
        QString target;    // Screens::displayName: the route, else the screen's QML name
        QVariantMap arguments;
        QVariant result; // for "pop"
    };

    void showSnack(QString text, SnackKind kind, int durationMs) override;
    void hideSnack() override { ++hideCount; }
    QCoro::Task<std::optional<QVariant>> ask(DialogRequest request) override;
    QCoro::Task<std::optional<QVariant>> push(Screen screen, QVariantMap arguments) override;
    bool replace(Screen screen, QVariantMap arguments) override;
    bool clearAndOpen(Screen screen, QVariantMap arguments) override;
    void pop(QVariant result) override;
    void popToFirst() override;
    [[nodiscard]] std::optional<Screen> currentScreen() const override;
    /// True while a live dialog is being driven, or when a test says a dialog is open.
    [[nodiscard]] bool isDialogOpen() const override { return dialogOpen || liveDialogs > 0; }
    bool dialogOpen = false;
    /// The topmost screen's display name.
    [[nodiscard]] QString currentRoute() const;

    /// Answers each question; default: dismissed (none).
    std::function<std::optional<QVariant>(const DialogRequest &)> answer;
    /// Acts in a live dialog as the cashier would; the question is answered when the controller ends it.
    std::function<void(DialogController &)> drive;
    /// Result of a pushed screen; default: none.
    std::function<std::optional<QVariant>(Screen, const QVariantMap &)> pushResult;

    std::vector<Snack> snacks;
    std::vector<DialogRequest> questions;
    std::vector<Navigation> navigations;
    QList<Screen> stack{Screen::Boot};
    int hideCount = 0;
    int liveDialogs = 0;

    [[nodiscard]] QStringList snackTexts() const;
    [[nodiscard]] QStringList navigationTargets() const;
};
