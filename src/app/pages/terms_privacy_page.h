#pragma once

#include "main/screen_state.h"

#include <QObject>

class Ui;
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The terms of use and the privacy policy, shown in two tabs.
class TermsPrivacyPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString termsText READ termsText CONSTANT)
    Q_PROPERTY(QString privacyText READ privacyText CONSTANT)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
public:
    /// For QML, which sets `services`.
    explicit TermsPrivacyPageState(QObject *parent = nullptr) : ScreenState(parent) {}
    explicit TermsPrivacyPageState(Ui &ui, QObject *parent = nullptr) : ScreenState(parent), ui(&ui) {}
    [[nodiscard]] static QString termsText();
    [[nodiscard]] static QString privacyText();
    /// Returns to the screen that opened the texts.
    Q_INVOKABLE void back();
    [[nodiscard]] static QStringList tabTitles() { return {QStringLiteral("Syarat & Ketentuan"), QStringLiteral("Kebijakan Privasi")}; }

private:
    void wire(AppServices &services) override;

    Ui *ui = nullptr;
};
