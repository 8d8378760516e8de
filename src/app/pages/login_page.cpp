/*
 * Runs a sign-in as one coroutine, from the typed credentials to the catalogue. doLogin() sends
 * them and branches on the answer: a session active elsewhere, a second factor, success or
 * failure. Outcomes that keep the cashier on the form go through finish(), which releases `busy`
 * and sets the error text; successful ones go through openCatalogue(), which runs the optional
 * printer step first. build() must have supplied the API and the UI before submit() is called, as
 * both are used without a null check.
 */
#include "pages/login_page.h"

#include "core/util/text_form.h"
#include "pages/printer_setup_page.h"
#include "core/ui.h"
#include "services/api/api_service.h"

#include <QPointer>
#include <QTimeZone>

namespace {
// The contains() check has to come before the lookup, because operator[] on a const JSON object
// requires the key to exist.
QString textOf(const Json &map, const char *key, const QString &fallback) {
    if (!map.is_object() || !map.contains(key) || map[key].is_null())
        return fallback;
    return textForm(map[key]);
}

// Accepts only a JSON boolean: the number 1 or the text "true" counts as false.
bool isTrue(const Json &map, const char *key) {
    return map.is_object() && map.contains(key) && map[key].is_boolean() && map[key].get<bool>();
}
} // namespace

LoginPageState::LoginPageState(QObject *parent) : ViewState(parent) {}

LoginPageState::LoginPageState(ApiService &api, Ui &ui, QObject *parent) : ViewState(parent) {
    build(Deps{api, ui});
}

void LoginPageState::build(const Deps &deps) {
    api = &deps.api;
    ui = &deps.ui;
}


void LoginPageState::setLogin(const QString &text) {
    if (loginText == text)
        return;
    loginText = text;
    emit loginChanged();
}

void LoginPageState::setPassword(const QString &text) {
    if (passwordText == text)
        return;
    passwordText = text;
    emit passwordChanged();
}

void LoginPageState::togglePasswordHidden() {
    passwordHidden = !passwordHidden;
    emit changed();
}

// A QCoro task runs at once up to its first suspension, so `busy` is already set when this returns
// and a second tap is ignored.
void LoginPageState::submit() {
    if (busy)
        return;
    doLogin(false);
}

void LoginPageState::finish(const QString &errorText) {
    busy = false;
    error = errorText;
    emit changed();
}

// Does not check `busy` itself, since the takeover calls it again while the first run still holds
// the flag. The login is trimmed but the password is sent as typed, because blanks may belong to
// it.
QCoro::Task<> LoginPageState::doLogin(bool force) {
    QPointer<LoginPageState> self(this);
    busy = true;
    error.clear();
    emit changed();

    const Json result = co_await api->login(loginText.trimmed(), passwordText, force);
    if (!self)
        co_return;

    if (isTrue(result, "alreadyLoggedIn")) {
        std::optional<QString> lastSeen;
        if (result.contains("lastSeenAt") && !result["lastSeenAt"].is_null())
            lastSeen = formatLastSeen(textOf(result, "lastSeenAt", QString()));
        const bool takeOver =
            co_await ui->askActiveSession(textOf(result, "activeDevice", QStringLiteral("Tidak diketahui")), lastSeen);
        if (!self)
            co_return;
        if (takeOver) {
            // The forced attempt goes through the whole sequence again, so it can still ask for a
            // second factor or fail with a message.
            co_await doLogin(true);
            co_return;
        }
        // Declining the takeover is no error: the form is released with an empty message.
        finish(QString());
        co_return;
    }

    if (isTrue(result, "twoFactorRequired")) {
        // The challenge comes from the login answer and goes back with the code. After a cancelled
        // or wrong code the next submit() starts over with a new login.
        const QString challenge = textOf(result, "challenge", QString());
        const auto code = co_await ui->askTwoFactorCode();
        if (!self)
            co_return;
        if (!code) {
            finish(QStringLiteral("Verifikasi 2FA dibatalkan."));
            co_return;
        }
        const Json verified = co_await api->verifyTwoFactor(challenge, *code);
        if (!self)
            co_return;
        if (isTrue(verified, "success")) {
            co_await openCatalogue();
            co_return;
        }
        finish(textOf(verified, "message", QStringLiteral("Kode 2FA salah.")));
        co_return;
    }

    if (isTrue(result, "success")) {
        co_await openCatalogue();
        co_return;
    }
    finish(textOf(result, "message", QStringLiteral("Login gagal")));
}

QCoro::Task<> LoginPageState::openCatalogue() {
    // The first sign-in of a till is where its printer is set up, before the first sale needs it.
    if (ensurePrinterSetup) {
        QPointer<LoginPageState> self(this);
        const bool proceed = co_await ensurePrinterSetup();
        if (!self || !proceed)
            co_return;
    }
    // A screen that cannot open must not leave the cashier on a sign-in that looks busy for ever.
    if (!ui->replace(Screen::Products))
        finish(QStringLiteral("Halaman katalog tidak dapat dibuka."));
}

// Tries the form with milliseconds first, then the plain one. On a till at UTC+7,
// "2025-01-05T14:07:00Z" becomes "5 Jan 2025 • 21:07".
QString LoginPageState::formatLastSeen(const QString &text) {
    QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!when.isValid())
        return QStringLiteral("-");
    // Fixed Indonesian abbreviations, independent of the system's locale. QDate counts months from
    // 1, hence the - 1 in the lookup.
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun",
                                         "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};
    const QDateTime local = when.toLocalTime();
    return QStringLiteral("%1 %2 %3 • %4")
        .arg(local.date().day())
        .arg(QLatin1String(months[local.date().month() - 1]))
        .arg(local.date().year(), 4, 10, QLatin1Char('0'))
        .arg(local.time().toString(QStringLiteral("HH:mm")));
}
