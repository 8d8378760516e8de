#pragma once

#include <QCoro/QCoroTask>
#include "core/view_state.h"

#include <QObject>

class ApiService;
class Ui;
#include <QtQml/qqmlregistration.h>

/// The one-time request to accept the terms of use and the privacy policy.
class ConsentPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool agreed READ isAgreed WRITE setAgreed NOTIFY changed)
    Q_PROPERTY(bool saving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
public:
    struct Deps {
        ApiService &api;
        Ui &ui;
    };

    /// For QML, which sets `services`.
    explicit ConsentPageState(QObject *parent = nullptr);
    ConsentPageState(ApiService &api, Ui &ui, QObject *parent = nullptr);
    /// Takes its dependencies; the composition root calls it for a state its view made.
    void build(const Deps &deps);

    [[nodiscard]] bool isAgreed() const { return agreed; }
    [[nodiscard]] bool isSaving() const { return saving; }
    [[nodiscard]] bool canContinue() const { return agreed && !saving && !accepted; }
    void setAgreed(bool value);

    Q_INVOKABLE void toggleAgreed() { setAgreed(!agreed); }
    /// Opens the terms and privacy texts on top; reading them is not required.
    Q_INVOKABLE void openDocuments();
    /// Stores the acceptance and moves on to the server settings, once.
    Q_INVOKABLE void agree() { handleAgree(); }
    QCoro::Task<> handleAgree();

signals:
    void changed();

private:

    ApiService *api = nullptr;
    Ui *ui = nullptr;
    bool agreed = false;
    bool saving = false;
    bool accepted = false; // set once the screen has moved on; later taps find nothing to do
};
