#pragma once

#include "platform/ui.h"

#include <QStringList>
#include <functional>
#include <vector>

/// The Ui port for tests: records every message, question and navigation, and answers questions and
/// pushed screens as the test scripts them.
class FakeUi : public Ui {
public:
    struct Snack {
        QString text;
        SnackKind kind;
        int durationMs;
    };
    struct Navigation {
        QString operation; // "push", "replace", "clear", "pop", "popToFirst"
        QString target;
        QVariantMap arguments;
        QVariant result; // for "pop"
    };

    void showSnack(QString text, SnackKind kind, int durationMs) override;
    void hideSnack() override { ++hideCount; }
    QCoro::Task<std::optional<QVariant>> ask(DialogRequest request) override;
    QCoro::Task<std::optional<QVariant>> push(QString target, QVariantMap arguments) override;
    bool replace(QString target, QVariantMap arguments) override;
    bool clearAndOpen(QString target, QVariantMap arguments) override;
    void pop(QVariant result) override;
    void popToFirst() override;
    [[nodiscard]] QString currentRoute() const override;

    /// Answers each question; default: dismissed (none).
    std::function<std::optional<QVariant>(const DialogRequest &)> answer;
    /// Result of a pushed screen; default: none.
    std::function<std::optional<QVariant>(const QString &, const QVariantMap &)> pushResult;
    /// Targets that navigation accepts; empty means every target.
    QStringList availableTargets;

    std::vector<Snack> snacks;
    std::vector<DialogRequest> questions;
    std::vector<Navigation> navigations;
    QStringList stack{QStringLiteral("BootScreen")};
    int hideCount = 0;

    [[nodiscard]] QStringList snackTexts() const;
    [[nodiscard]] QStringList navigationTargets() const;

private:
    bool accepts(const QString &target) const;
};
