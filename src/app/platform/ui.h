#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

enum class SnackKind { Normal, Error };

/// A dialog or bottom sheet that C++ logic asks the user; `kind` names the QML component that shows it
/// (dialogs/<Kind>Dialog.qml or a sheet), `arguments` is what it shows.
struct DialogRequest {
    QString kind;
    QVariantMap arguments;
    bool dismissible = true; // false: tapping outside and Escape do not close it
    bool sheet = false;      // a bottom sheet instead of a centred dialog
};

/// How screens talk to the user: messages, questions and navigation. State classes hold a reference to it
/// and never open a dialog themselves; the running application backs it with the root QML, tests with a
/// scripted fake.
///
/// Navigation targets are either route names from the routes table ("/login") or screen names for screens
/// opened directly with arguments ("ReceiptPage"). A target whose screen does not exist yet is reported in
/// the diagnostic log and navigation stays put (the calls then return false / none).
class Ui {
public:
    virtual ~Ui() = default;

    /// Shows a snack message; it first hides the one on screen.
    virtual void showSnack(QString text, SnackKind kind = SnackKind::Normal, int durationMs = 4000) = 0;
    virtual void hideSnack() = 0;

    /// Shows a dialog or sheet and waits for its answer; none when it is dismissed without one.
    [[nodiscard]] virtual QCoro::Task<std::optional<QVariant>> ask(DialogRequest request) = 0;

    /// Opens the target on top and waits until it is popped; yields the result it was popped with.
    [[nodiscard]] virtual QCoro::Task<std::optional<QVariant>> push(QString target, QVariantMap arguments = {}) = 0;
    /// Replaces the topmost screen.
    virtual bool replace(QString target, QVariantMap arguments = {}) = 0;
    /// Removes every screen, then opens the target.
    virtual bool clearAndOpen(QString target, QVariantMap arguments = {}) = 0;
    /// Closes the topmost screen, handing `result` to whoever pushed it.
    virtual void pop(QVariant result = {}) = 0;
    /// Closes every screen above the first.
    virtual void popToFirst() = 0;
    /// The topmost screen's route or screen name.
    [[nodiscard]] virtual QString currentRoute() const = 0;
};
