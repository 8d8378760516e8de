/*
 * Turns each typed question into a DialogRequest, waits in ask, which the concrete port
 * implements, and converts the untyped answer back. An empty optional means the dialog closed
 * without an answer, and each helper decides what that becomes for its caller. One table of kinds
 * supplies the list, the names and, through the names, the QML addresses. Strings are taken by
 * value because a coroutine's parameters must survive its suspension.
 */
#include "core/ui.h"

#include <QFile>
#include <array>

namespace {
struct KindEntry {
    DialogKind kind;
    const char *name;
};
// A new DialogKind needs a row here: without one, all() leaves it out and name() runs into
// Q_UNREACHABLE, which is undefined behaviour. The text must match the QML file name up to
// "Dialog.qml".
constexpr std::array kinds{
    KindEntry{DialogKind::Confirm, "Confirm"},
    KindEntry{DialogKind::ActiveSession, "ActiveSession"},
    KindEntry{DialogKind::TwoFactor, "TwoFactor"},
    KindEntry{DialogKind::FailedSales, "FailedSales"},
    KindEntry{DialogKind::DiscountTax, "DiscountTax"},
    KindEntry{DialogKind::HoldCart, "HoldCart"},
    KindEntry{DialogKind::HeldCarts, "HeldCarts"},
    KindEntry{DialogKind::PaymentMethod, "PaymentMethod"},
    KindEntry{DialogKind::CashPayment, "CashPayment"},
    KindEntry{DialogKind::OpeningBalance, "OpeningBalance"},
    KindEntry{DialogKind::CheckoutError, "CheckoutError"},
    KindEntry{DialogKind::CashSession, "CashSession"},
    KindEntry{DialogKind::Warning, "Warning"},
    KindEntry{DialogKind::Qris, "Qris"},
    KindEntry{DialogKind::CustomerPicker, "CustomerPicker"},
    KindEntry{DialogKind::AddCustomer, "AddCustomer"},
    KindEntry{DialogKind::RedeemPoints, "RedeemPoints"},
    KindEntry{DialogKind::SaleDetail, "SaleDetail"},
};
} // namespace

const QList<DialogKind> &DialogKinds::all() {
    // Built once on the first call, in the order of the table, so the returned reference stays
    // valid.
    static const QList<DialogKind> list = [] {
        QList<DialogKind> out;
        for (const KindEntry &entry : kinds)
            out << entry.kind;
        return out;
    }();
    return list;
}

QString DialogKinds::name(DialogKind kind) {
    for (const KindEntry &entry : kinds)
        if (entry.kind == kind)
            return QString::fromLatin1(entry.name);
    Q_UNREACHABLE();
}

QString DialogKinds::url(DialogKind kind) { return QStringLiteral("qrc:/Kasir/dialogs/%1Dialog.qml").arg(name(kind)); }

// QFile knows resources by a leading ":/", so the first three characters, "qrc", are cut off:
// "qrc:/Kasir/dialogs/QrisDialog.qml" is looked up as ":/Kasir/dialogs/QrisDialog.qml".
bool DialogKinds::isAvailable(DialogKind kind) { return QFile::exists(url(kind).mid(3)); }

// Each helper builds its request as a named local before the wait: GCC 12 destroys an aggregate
// temporary created inside a co_await expression twice.

QCoro::Task<bool> Ui::confirm(QString title, QString message, QString confirmText, QString cancelText,
                              bool destructive) {
    DialogRequest request;
    request.kind = DialogKind::Confirm;
    request.arguments = {{QStringLiteral("title"), title},
                         {QStringLiteral("message"), message},
                         {QStringLiteral("confirmText"), confirmText},
                         {QStringLiteral("cancelText"), cancelText},
                         {QStringLiteral("destructive"), destructive}};
    const auto answer = co_await ask(std::move(request));
    // The optional is tested first, so closing the dialog without an answer counts as a no.
    co_return answer && answer->toBool();
}

QCoro::Task<bool> Ui::askActiveSession(QString deviceName, std::optional<QString> lastSeen) {
    DialogRequest request;
    request.kind = DialogKind::ActiveSession;
    request.arguments.insert(QStringLiteral("deviceName"), deviceName);
    // Without a value the key is left out of the map instead of being sent as an empty text.
    if (lastSeen)
        request.arguments.insert(QStringLiteral("lastSeen"), *lastSeen);
    request.dismissible = false;
    const auto answer = co_await ask(std::move(request));
    co_return answer && answer->toBool();
}

QCoro::Task<std::optional<QString>> Ui::askTwoFactorCode() {
    DialogRequest request;
    request.kind = DialogKind::TwoFactor;
    request.dismissible = false;
    const auto answer = co_await ask(std::move(request));
    // Cancelling and typing only blanks both end as an empty string here, so both give none, while
    // " 123456 " gives "123456".
    const QString code = answer ? answer->toString().trimmed() : QString();
    if (code.isEmpty())
        co_return std::nullopt;
    co_return code;
}

QCoro::Task<std::optional<QString>> Ui::askHoldLabel() {
    DialogRequest request;
    request.kind = DialogKind::HoldCart;
    const auto answer = co_await ask(std::move(request));
    // Unlike the code question, an empty label is a real answer: the caller can tell a cart held
    // without a name from a cancelled hold.
    if (!answer)
        co_return std::nullopt;
    co_return answer->toString().trimmed();
}

QCoro::Task<> Ui::warn(QString title, QString message) {
    DialogRequest request;
    request.kind = DialogKind::Warning;
    request.arguments = {{QStringLiteral("title"), title}, {QStringLiteral("message"), message}};
    // The answer is dropped, since the caller only needs to know that the dialog has closed.
    co_await ask(std::move(request));
}

QCoro::Task<bool> Ui::askCheckoutError(QString message, bool offerOpenSession) {
    DialogRequest request;
    request.kind = DialogKind::CheckoutError;
    request.arguments = {{QStringLiteral("message"), message}, {QStringLiteral("offerOpenSession"), offerOpenSession}};
    // Only a real bool counts below, because toBool alone would also turn a non-zero number into
    // true. Without offerOpenSession the result is false whatever comes back.
    const auto answer = co_await ask(std::move(request));
    // The dialog answers only to open the till; closing it answers nothing.
    co_return offerOpenSession && answer && answer->typeId() == QMetaType::Bool && answer->toBool();
}

QCoro::Task<std::optional<QVariant>> Ui::askLive(DialogKind kind, std::shared_ptr<DialogController> controller,
                                                 QVariantMap arguments, bool dismissible, bool sheet) {
    DialogRequest request;
    request.kind = kind;
    request.arguments = std::move(arguments);
    request.dismissible = dismissible;
    request.sheet = sheet;
    // This share moves into the request. The typed overload keeps one of its own, which lets it
    // read the controller's answer after the wait.
    request.controller = std::move(controller);
    co_return co_await ask(std::move(request));
}
