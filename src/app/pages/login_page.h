#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include "core/view_state.h"

#include <QObject>

class ApiService;
class Ui;
#include <QtQml/qqmlregistration.h>
#include <functional>

/// Sign-in with the shop account, including the second factor and moving a session from another device.
class LoginPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY loginChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool passwordHidden READ isPasswordHidden NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString loginHint READ loginHint CONSTANT)
public:
    struct Deps {
        ApiService &api;
        Ui &ui;
    };

    /// For QML, which sets `services`.
    explicit LoginPageState(QObject *parent = nullptr);
    LoginPageState(ApiService &api, Ui &ui, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);

    [[nodiscard]] QString login() const { return loginText; }
    [[nodiscard]] QString password() const { return passwordText; }
    void setLogin(const QString &text);
    void setPassword(const QString &text);
    [[nodiscard]] bool isBusy() const { return busy; }
    [[nodiscard]] bool isPasswordHidden() const { return passwordHidden; }
    [[nodiscard]] QString errorText() const { return error; }
    [[nodiscard]] static QString loginHint() { return QStringLiteral("kasir@tokosejahtera.id"); }

    /// "Masuk" and Enter in the password field: signs in unless a sign-in is running.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void togglePasswordHidden();
    QCoro::Task<> doLogin(bool force);

    /// "5 Jan 2025 • 21:07" in local time; "-" when the text is not an ISO-8601 date and time.
    [[nodiscard]] Q_INVOKABLE static QString formatLastSeen(const QString &text);

    /// The printer step after a successful sign-in, before the catalogue replaces this screen; false stops
    /// there. Without one the catalogue follows directly.
    std::function<QCoro::Task<bool>()> ensurePrinterSetup;

signals:
    void loginChanged();
    void passwordChanged();
    void changed();

private:

    ApiService *api = nullptr;
    Ui *ui = nullptr;
    void finish(const QString &errorText);
    QCoro::Task<> openCatalogue();

    QString loginText;
    QString passwordText;
    bool busy = false;
    bool passwordHidden = true;
    QString error;
};
