#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The terms of use and the privacy policy, shown in two tabs.
class TermsPrivacyPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString termsText READ termsText CONSTANT)
    Q_PROPERTY(QString privacyText READ privacyText CONSTANT)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] static QString termsText();
    [[nodiscard]] static QString privacyText();
    /// Returns to the screen that opened the texts.
    Q_INVOKABLE void back();
    [[nodiscard]] static QStringList tabTitles() { return {QStringLiteral("Syarat & Ketentuan"), QStringLiteral("Kebijakan Privasi")}; }
};
