/*
 * Turns Qt's application states and window visibility into a single resumed signal. QtAppLifecycle
 * feeds both kinds of event, with times from its own clock, to ForegroundReturn, which remembers
 * an absence and answers true when an event ends it.
 */
#include "platform/app_lifecycle.h"

#include <QGuiApplication>
#include <QWindow>

// Clears both marks, because one return can show up twice, as a window restored and as the
// application activated; whichever comes second then finds no absence left to report.
bool ForegroundReturn::returnNow() {
    away = false;
    inactive = false;
    return true;
}

bool ForegroundReturn::applicationState(Qt::ApplicationState state, Ms now) {
    switch (state) {
    case Qt::ApplicationActive: {
        if (away)
            return returnNow();
        // With the default 60000 ms, inactive at 10000 and active at 70000 is a return, while
        // active at 69999 is not.
        const bool longAbsence = inactive && now - inactiveSince >= minimumAbsence;
        inactive = false;
        return longAbsence && returnNow();
    }
    case Qt::ApplicationInactive:
        // Only the first report starts the count; a repeated one must not shorten the measured
        // absence.
        if (!inactive) {
            inactive = true;
            inactiveSince = now;
        }
        return false;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        away = true;
        return false;
    }
    return false;
}

bool ForegroundReturn::windowPutAway(bool putAway) {
    if (putAway) {
        away = true;
        return false;
    }
    return away && returnNow();
}

QtAppLifecycle::QtAppLifecycle(QObject *parent) : AppLifecycle(parent) {
    clock.start();
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (detector.applicationState(state, now()))
            notifyResumed();
    });
    // A window is followed from its first focus on: one that never had the focus was never used.
    connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) { followWindow(window); });
}

void QtAppLifecycle::followWindow(QWindow *window) {
    if (!window || followed.contains(window))
        return;
    followed.insert(window);
    // A later window may get the same address; left in the set, the old entry would keep it from
    // being followed.
    connect(window, &QObject::destroyed, this, [this, window] { followed.remove(window); });
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        const bool putAway = visibility == QWindow::Minimized || visibility == QWindow::Hidden;
        if (detector.windowPutAway(putAway))
            notifyResumed();
    });
}
