#pragma once

#include <QObject>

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

/// Follows the Qt application's state: becoming active after being hidden or suspended is a return.
class QtAppLifecycle : public AppLifecycle {
    Q_OBJECT
public:
    explicit QtAppLifecycle(QObject *parent = nullptr);

private:
    bool wasAway = false;
};
