#pragma once

#include <QCoro/QCoroTask>
#include "core/view_state.h"

#include <QObject>

class ApiService;
class Ui;
#include <QtQml/qqmlregistration.h>
#include <chrono>

/// Choice of the store server: the default online server or a server on the shop's own network.
class ServerSettingsPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool saving READ isSaving NOTIFY changed)
    Q_PROPERTY(ServerSettingsPageState::Mode mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString onlineServerUrl READ onlineServerUrl CONSTANT)
    Q_PROPERTY(QString onlineInfo READ onlineInfo CONSTANT)
public:
    struct Deps {
        ApiService &api;
        Ui &ui;
    };

    /// For QML, which sets `services`.
    explicit ServerSettingsPageState(QObject *parent = nullptr);
    ServerSettingsPageState(ApiService &api, Ui &ui, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);

    [[nodiscard]] bool isLoading() const { return loading; }
    [[nodiscard]] bool isSaving() const { return saving; }
    /// A server in the shop's own network, or the online one.
    enum class Mode { Local, Online };
    Q_ENUM(Mode)
    [[nodiscard]] Mode mode() const { return currentMode; }
    [[nodiscard]] QString address() const { return addressText; }
    [[nodiscard]] static QString onlineServerUrl();
    [[nodiscard]] static QString onlineInfo();
    void setMode(Mode mode);
    void setAddress(const QString &address);

    /// Reads the current address and chooses the initial mode; the view calls it when it is created.
    Q_INVOKABLE void loadCurrentSettings();
    Q_INVOKABLE void save() { saveUrl(); }
    QCoro::Task<> saveUrl();

    /// The pause between the success message and the login screen.
    std::chrono::milliseconds pauseBeforeLogin{800};

signals:
    void changed();
    void addressChanged();

private:

    ApiService *api = nullptr;
    Ui *ui = nullptr;
    bool loading = true;
    bool saving = false;
    Mode currentMode = Mode::Local;
    QString addressText;
};
