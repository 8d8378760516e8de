#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <chrono>

class QWindow;

/// The application's coming back to the foreground, as a port: screens that check the session on return
/// listen to `resumed`; tests emit it.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyResumed() { emit resumed(); }

signals:
    void resumed();
};

/// Tells a return to the application from what the platform reports. Phones report the application hidden
/// or suspended; desktops never do: they report a minimised window, and the application inactive while
/// another window has the focus. A return is then the window coming back from the task bar, or the
/// application becoming active after it was inactive for a while. Brief absences (a dialog of another
/// program, a click elsewhere) are no return: each return reloads the whole catalogue.
class ForegroundReturn {
public:
    using Ms = std::chrono::milliseconds;
    /// How long the application must have been inactive for its activation to count. Every return ends
    /// the absence before it, so activations alone are told at most once in this time.
    Ms minimumAbsence{60000};

    /// The application's state changed at `now` (any steady clock); true when this change is a return.
    bool applicationState(Qt::ApplicationState state, Ms now);
    /// A window was minimised (or hidden) or shown again; true when this change is a return.
    bool windowPutAway(bool away);

private:
    bool away = false;
    bool inactive = false;
    Ms inactiveSince{0};
    bool returnNow();
};

/// Follows the Qt application's state and its windows' visibility through ForegroundReturn.
class QtAppLifecycle : public AppLifecycle {
    Q_OBJECT
public:
    explicit QtAppLifecycle(QObject *parent = nullptr);
    /// Follows a window's minimising; windows that take the focus are followed without being named.
    void followWindow(QWindow *window);

    ForegroundReturn detector;

private:
    [[nodiscard]] ForegroundReturn::Ms now() const { return ForegroundReturn::Ms(clock.elapsed()); }
    QElapsedTimer clock;
    QSet<QWindow *> followed;
};
