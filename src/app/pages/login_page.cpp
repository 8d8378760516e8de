#include "pages/login_page.h"

#include "core/util/text_form.h"
#include "main/app_services.h"
#include "main/routes.h"
#include "services/api/api_service.h"

#include <QPointer>
#include <QTimeZone>

namespace {
QString textOf(const Json &map, const char *key, const QString &fallback) {
    if (!map.is_object() || !map.contains(key) || map[key].is_null())
        return fallback;
    return textForm(map[key]);
}

bool isTrue(const Json &map, const char *key) {
    return map.is_object() && map.contains(key) && map[key].is_boolean() && map[key].get<bool>();
}
} // namespace

LoginPageState::LoginPageState(QObject *parent) : QObject(parent) {}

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

QCoro::Task<> LoginPageState::doLogin(bool force) {
    QPointer<LoginPageState> self(this);
    Ui &ui = AppServices::current().ui();
    busy = true;
    error.clear();
    emit changed();

    const Json result = co_await ApiService::login(loginText.trimmed(), passwordText, force);
    if (!self)
        co_return;

    if (isTrue(result, "alreadyLoggedIn")) {
        QVariantMap arguments;
        arguments.insert(QStringLiteral("deviceName"), textOf(result, "activeDevice", QStringLiteral("Tidak diketahui")));
        const QString lastSeen = textOf(result, "lastSeenAt", QString());
        if (result.contains("lastSeenAt") && !result["lastSeenAt"].is_null())
            arguments.insert(QStringLiteral("lastSeen"), formatLastSeen(lastSeen));
        // Built as a named local: GCC 12 destroys an aggregate temporary inside a co_await expression twice.
        DialogRequest request{QStringLiteral("ActiveSession"), arguments, false, false};
        const auto answer = co_await ui.ask(std::move(request));
        if (!self)
            co_return;
        if (answer && answer->toBool()) {
            co_await doLogin(true);
            co_return;
        }
        finish(QString());
        co_return;
    }

    if (isTrue(result, "twoFactorRequired")) {
        const QString challenge = textOf(result, "challenge", QString());
        DialogRequest request{QStringLiteral("TwoFactor"), {}, false, false};
        const auto answer = co_await ui.ask(std::move(request));
        if (!self)
            co_return;
        const QString code = answer ? answer->toString().trimmed() : QString();
        if (code.isEmpty()) {
            finish(QStringLiteral("Verifikasi 2FA dibatalkan."));
            co_return;
        }
        const Json verified = co_await ApiService::verifyTwoFactor(challenge, code);
        if (!self)
            co_return;
        if (isTrue(verified, "success")) {
            ui.replace(QStringLiteral("/products"));
            co_return;
        }
        finish(textOf(verified, "message", QStringLiteral("Kode 2FA salah.")));
        co_return;
    }

    if (isTrue(result, "success")) {
        ui.replace(QStringLiteral("/products"));
        co_return;
    }
    finish(textOf(result, "message", QStringLiteral("Login gagal")));
}

QString LoginPageState::formatLastSeen(const QString &text) {
    QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!when.isValid())
        return QStringLiteral("-");
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun",
                                         "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};
    const QDateTime local = when.toLocalTime();
    return QStringLiteral("%1 %2 %3 • %4")
        .arg(local.date().day())
        .arg(QLatin1String(months[local.date().month() - 1]))
        .arg(local.date().year(), 4, 10, QLatin1Char('0'))
        .arg(local.time().toString(QStringLiteral("HH:mm")));
}
