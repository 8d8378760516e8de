#pragma once

#include "core/screens.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <concepts>
#include <memory>
#include <optional>

enum class SnackKind { Normal, Error };

/// Every dialog and bottom sheet that C++ logic asks. Each kind is one QML file, dialogs/<Kind>Dialog.qml;
/// the typed helpers of Ui build and read its arguments in one place.
enum class DialogKind {
    Confirm,
    ActiveSession,
    TwoFactor,
    FailedSales,
    DiscountTax,
    HoldCart,
    HeldCarts,
    PaymentMethod,
    CashPayment,
    OpeningBalance,
    CheckoutError,
    CashSession,
    Warning,
    Qris,
    CustomerPicker,
    AddCustomer,
    RedeemPoints,
    SaleDetail,
};

namespace DialogKinds {
[[nodiscard]] const QList<DialogKind> &all();
/// "Confirm" for DialogKind::Confirm.
[[nodiscard]] QString name(DialogKind kind);
/// "qrc:/Kasir/dialogs/ConfirmDialog.qml"
[[nodiscard]] QString url(DialogKind kind);
[[nodiscard]] bool isAvailable(DialogKind kind);
} // namespace DialogKinds

/// The C++ side of a dialog that stays live while it is open (a list that changes, a poll, a running
/// test). The dialog binds to the controller's properties and calls its invokables; the controller ends
/// the dialog itself with finish() or dismiss(). Whoever asks makes it with std::make_shared and shares it
/// with the Ui port: the asker goes on as soon as the dialog has answered, while the dialog, still fading
/// out, binds to the controller until it is gone.
class DialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the C++ logic that asks the dialog")
public:
    using QObject::QObject;
    /// Closes the dialog with an answer.
    void finish(const QVariant &answer) { emit finishRequested(answer); }
    /// Closes the dialog without an answer.
    Q_INVOKABLE void dismiss() { emit dismissRequested(); }

signals:
    void finishRequested(const QVariant &answer);
    void dismissRequested();
};

/// What makes a live dialog's controller answer with a type: a controller derives from DialogController
/// and from AnswersWith<Answer>, and closes its dialog with `answerWith`. The answer stays with the
/// controller in C++ (what travels through the view only says that there was one), and `Ui::askLive` given
/// such a controller returns it typed. (A mixin rather than a template base class, so that the QML tools
/// still see each controller as a DialogController.)
template <class Answer> class AnswersWith {
public:
    using AnswerType = Answer;

    /// The answer the dialog closed with; none until then, or when it closed without one.
    [[nodiscard]] const std::optional<Answer> &answer() const { return given; }

protected:
    explicit AnswersWith(DialogController *dialog) : dialog(*dialog) {}
    ~AnswersWith() = default;
    AnswersWith(const AnswersWith &) = delete;
    AnswersWith &operator=(const AnswersWith &) = delete;

    /// Closes the dialog with `answer`. Only the first answer counts: a second press while the dialog
    /// fades out must not change what the asker has already taken.
    void answerWith(Answer answer) {
        if (given)
            return;
        given = std::move(answer);
        dialog.finish(true);
    }

private:
    DialogController &dialog;
    std::optional<Answer> given;
};

/// A dialog or bottom sheet that C++ logic asks the user.
struct DialogRequest {
    DialogKind kind = DialogKind::Confirm;
    QVariantMap arguments;
    bool dismissible = true; // false: tapping outside and Escape do not close it
    bool sheet = false;      // a bottom sheet instead of a centred dialog
    std::shared_ptr<DialogController> controller; // set for a live dialog
};

/// How screens talk to the user: messages, questions and navigation. State classes receive it and never
/// open a dialog themselves; the running application backs it with the root QML, tests with a scripted
/// fake.
///
/// A screen whose QML is not part of the build is refused: the refusal is written to the diagnostic log,
/// navigation stays put, and the calls return false / none.
class Ui : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(UiPort)
    QML_UNCREATABLE("Provided by the application root")
public:
    using QObject::QObject;

    /// Shows a snack message; it first hides the one on screen.
    virtual void showSnack(QString text, SnackKind kind = SnackKind::Normal, int durationMs = 4000) = 0;
    virtual void hideSnack() = 0;

    /// Shows a dialog or sheet and waits for its answer; none when it is dismissed without one.
    [[nodiscard]] virtual QCoro::Task<std::optional<QVariant>> ask(DialogRequest request) = 0;

    /// Opens the screen on top and waits until it is popped; yields the result it was popped with.
    [[nodiscard]] virtual QCoro::Task<std::optional<QVariant>> push(Screen screen, QVariantMap arguments = {}) = 0;
    /// Replaces the topmost screen.
    virtual bool replace(Screen screen, QVariantMap arguments = {}) = 0;
    /// Removes every screen, then opens this one.
    virtual bool clearAndOpen(Screen screen, QVariantMap arguments = {}) = 0;
    /// Closes the topmost screen, handing `result` to whoever pushed it.
    virtual void pop(QVariant result = {}) = 0;
    /// Closes every screen above the first.
    virtual void popToFirst() = 0;
    /// The topmost screen; none before the first one is shown.
    [[nodiscard]] virtual std::optional<Screen> currentScreen() const = 0;
    /// A dialog or sheet over the topmost screen waits for its answer; one that fades out after its answer
    /// no longer counts.
    [[nodiscard]] virtual bool isDialogOpen() const = 0;

    // --- typed questions: the only places that know each dialog's arguments and answer ---

    /// A yes/no question; true only for the confirm button.
    [[nodiscard]] QCoro::Task<bool> confirm(QString title, QString message, QString confirmText = QStringLiteral("Ya"),
                                            QString cancelText = QStringLiteral("Batal"), bool destructive = false);
    /// Another device holds the session: true to take it over ("Gunakan di sini"), false to leave it.
    /// `lastSeen` is shown as it is. Tapping outside does not close it.
    [[nodiscard]] QCoro::Task<bool> askActiveSession(QString deviceName, std::optional<QString> lastSeen);
    /// The second-factor code as typed (trimmed); none when cancelled or left empty.
    [[nodiscard]] QCoro::Task<std::optional<QString>> askTwoFactorCode();
    /// The name for a cart put on hold, as typed (trimmed, possibly empty); none when cancelled.
    [[nodiscard]] QCoro::Task<std::optional<QString>> askHoldLabel();
    /// A warning with one "OK"; returns when it is closed.
    QCoro::Task<> warn(QString title, QString message);
    /// "Checkout Gagal" with `message`; true when the cashier chose "Buka Kasir Sekarang", which is offered
    /// only when `offerOpenSession`.
    [[nodiscard]] QCoro::Task<bool> askCheckoutError(QString message, bool offerOpenSession);
    /// A live dialog bound to `controller` until the controller or the user closes it. The wait ends when
    /// the dialog starts to close; the port keeps its share of the controller until the dialog is gone.
    [[nodiscard]] QCoro::Task<std::optional<QVariant>> askLive(DialogKind kind,
                                                               std::shared_ptr<DialogController> controller,
                                                               QVariantMap arguments = {}, bool dismissible = true,
                                                               bool sheet = false);
    /// The same for a controller with a typed answer: that answer, or none when the dialog was closed
    /// without one.
    template <class Controller>
        requires std::derived_from<Controller, DialogController> &&
                 std::derived_from<Controller, AnswersWith<typename Controller::AnswerType>>
    [[nodiscard]] QCoro::Task<std::optional<typename Controller::AnswerType>>
    askLive(DialogKind kind, std::shared_ptr<Controller> controller, QVariantMap arguments = {},
            bool dismissible = true, bool sheet = false) {
        std::shared_ptr<DialogController> shared = controller;
        const std::optional<QVariant> closed =
            co_await askLive(kind, std::move(shared), std::move(arguments), dismissible, sheet);
        if (!closed)
            co_return std::nullopt;
        co_return controller->answer();
    }
};
