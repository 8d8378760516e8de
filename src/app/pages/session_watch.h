#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>

class ApiService;
class AppLifecycle;
class Ui;

/// The watch over the sign-in while the catalogue is open: a heartbeat every minute, a check when the
/// application comes back to the foreground, and a single sign-out, back to the sign-in screen, once the
/// server says the session has ended. Answers that do not come (no network, a slow server) never sign out.
class SessionWatch : public QObject {
    Q_OBJECT
public:
    SessionWatch(ApiService &api, Ui &ui, AppLifecycle &lifecycle, QObject *parent = nullptr);

    /// Starts the heartbeat and follows the returns to the foreground.
    void start(std::chrono::milliseconds heartbeatInterval);

    QCoro::Task<> sendHeartbeat();
    QCoro::Task<> checkSessionOnResume();
    /// Signs out and opens the sign-in screen, once however many checks see the end.
    QCoro::Task<> handleSessionEnded();

    [[nodiscard]] bool isExpiryHandled() const { return expiryHandled; }
    [[nodiscard]] bool isHeartbeatRunning() const { return heartbeatTimer.isActive(); }

signals:
    /// The application came back to the foreground; the session check has started.
    void returned();

private:
    ApiService &api;
    Ui &ui;
    AppLifecycle &lifecycle;
    QTimer heartbeatTimer;
    bool heartbeatBusy = false;
    bool expiryHandled = false;
    bool following = false;
};
