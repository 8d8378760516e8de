#pragma once

// The application as its host window starts it (the composition root, start-up, the root QML at 1280x720),
// on a profile folder that outlives one start, so that a later process starts on what an earlier one kept.
// The platform's secret store is a file in the profile: a benchmark must never touch a real keyring.

#include "main/app_services.h"
#include "platform/secure_storage.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <memory>

namespace e2e {

/// Secrets in an INI file of the profile.
class ProfileSecrets : public SecureStorage {
public:
    explicit ProfileSecrets(const QString &profile);
    QCoro::Task<SecretRead> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;

private:
    QSettings file;
};

class Till {
public:
    /// The services of a start on `profile`, prepared as the host prepares them; no window yet.
    explicit Till(const QString &profile);
    ~Till();
    Till(const Till &) = delete;
    Till &operator=(const Till &) = delete;

    [[nodiscard]] AppServices &services() { return *app; }
    /// Builds the root QML into the window and shows it; false (with the reason on stderr) when it fails.
    bool show();
    [[nodiscard]] QQuickWindow &window() { return view; }
    [[nodiscard]] QQuickItem *root() const { return rootItem.get(); }

private:
    std::unique_ptr<AppServices> app;
    QQmlEngine engine;
    QQuickWindow view;
    std::unique_ptr<QQuickItem> rootItem;
};

/// Writes the preferences of a till that has been through its first start: terms accepted, the server's
/// address, the set-up checklist put away and, without `printerPort`, the printer set-up put off.
void prepareProfile(const QString &profile, const QString &baseUrl, int printerPort = 0);

/// Signs the cashier of the demo store in on `profile` (token and store kept there); false when refused.
bool signIn(const QString &profile);

/// The first item named `name` under `item`.
[[nodiscard]] QQuickItem *findNamed(QQuickItem *item, const char *name);

} // namespace e2e
