#pragma once

#include "main/screen_state.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Ui;

/// The terms of use and the privacy policy, shown in two tabs. The texts are files installed with the
/// program (data/assets/legal/), read when the screen opens, so a change of wording touches no code.
class TermsPrivacyPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString termsText READ termsText NOTIFY changed)
    Q_PROPERTY(QString privacyText READ privacyText NOTIFY changed)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
public:
    enum class Document { Terms, Privacy };

    /// For QML, which sets `services`.
    explicit TermsPrivacyPageState(QObject *parent = nullptr) : ScreenState(parent) {}
    /// Reads both texts from `dataDir`.
    TermsPrivacyPageState(Ui &ui, const QString &dataDir, QObject *parent = nullptr);

    [[nodiscard]] QString termsText() const { return terms; }
    [[nodiscard]] QString privacyText() const { return privacy; }
    /// Returns to the screen that opened the texts.
    Q_INVOKABLE void back();
    [[nodiscard]] static QStringList tabTitles() { return {QStringLiteral("Syarat & Ketentuan"), QStringLiteral("Kebijakan Privasi")}; }

    /// The file's path under `dataDir` ("<dataDir>/assets/legal/terms.txt").
    [[nodiscard]] static QString documentPath(const QString &dataDir, Document document);
    /// The document's text as the file holds it (line ends made "\n", the file's final line break left
    /// off), or, when the file cannot be read, a short notice that says so and where to turn.
    [[nodiscard]] static QString readDocument(const QString &dataDir, Document document);

signals:
    void changed();

private:
    void wire(AppServices &services) override;
    void load(const QString &dataDir);

    Ui *ui = nullptr;
    QString terms;
    QString privacy;
};
