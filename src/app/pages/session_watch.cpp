/*
 * Ends the sign-in once the server reports the session gone. The heartbeat timer and the return to
 * the foreground each ask the server, and a definite "no" from either leads to handleSessionEnded.
 * The expiryHandled flag, shared by all of them, is never set back, so after an expiry this object
 * sends no more checks and start no longer runs the timer.
 */
#include "pages/session_watch.h"

#include "core/screens.h"
#include "core/ui.h"
#include "platform/app_lifecycle.h"
#include "services/api/api_service.h"

#include <QPointer>

SessionWatch::SessionWatch(ApiService &api, Ui &ui, AppLifecycle &lifecycle, QObject *parent)
    : QObject(parent), api(api), ui(ui), lifecycle(lifecycle) {
    connect(&heartbeatTimer, &QTimer::timeout, this, [this] { (void)sendHeartbeat(); });
}

void SessionWatch::start(std::chrono::milliseconds heartbeatInterval) {
    // A repeated start only sets the interval and restarts the timer; a second connection would
    // run the check twice per return.
    if (!following) {
        following = true;
        connect(&lifecycle, &AppLifecycle::resumed, this, [this] {
            (void)checkSessionOnResume();
            emit returned();
        });
    }
    if (expiryHandled)
        return;
    heartbeatTimer.setInterval(heartbeatInterval);
    heartbeatTimer.start();
}

QCoro::Task<> SessionWatch::sendHeartbeat() {
    // A tick that comes while the previous heartbeat is still unanswered is dropped, so slow
    // answers do not pile up.
    if (heartbeatBusy || expiryHandled)
        co_return;
    QPointer<SessionWatch> self(this);
    heartbeatBusy = true;
    const auto alive = co_await api.heartbeat();
    if (!self)
        co_return;
    heartbeatBusy = false;
    if (alive.has_value() && !*alive)
        co_await handleSessionEnded();
}

QCoro::Task<> SessionWatch::checkSessionOnResume() {
    if (expiryHandled)
        co_return;
    QPointer<SessionWatch> self(this);
    const auto alive = co_await api.checkSession();
    if (!self)
        co_return;
    if (alive.has_value() && !*alive)
        co_await handleSessionEnded();
}

QCoro::Task<> SessionWatch::handleSessionEnded() {
    if (expiryHandled)
        co_return;
    QPointer<SessionWatch> self(this);
    // Set before the logout is awaited, so another check that finishes meanwhile returns at once.
    expiryHandled = true;
    heartbeatTimer.stop();
    co_await api.logout();
    if (!self)
        co_return;
    // The cashier did not sign out: say why the sign-in card is back.
    ui.showSnack(QStringLiteral("Sesi login berakhir. Silakan login ulang."), SnackKind::Error);
    ui.clearAndOpen(Screen::Login);
}
