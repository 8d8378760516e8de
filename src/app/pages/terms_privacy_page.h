#pragma once

#include "core/view_state.h"

#include <QObject>
#include <QVariantMap>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Ui;

/// The terms of use and the privacy policy, shown in two tabs. The texts are files installed with the
/// program (data/assets/legal/), read when the screen opens, so a change of wording touches no code.
class TermsPrivacyPageState : public ViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString termsText READ termsText NOTIFY changed)
    Q_PROPERTY(QString privacyText READ privacyText NOTIFY changed)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
    Q_PROPERTY(QVariantMap arguments READ arguments WRITE setArguments NOTIFY changed)
    Q_PROPERTY(int firstTab READ firstTab NOTIFY changed)
public:
    enum class Document { Terms, Privacy };
    Q_ENUM(Document)
    struct Deps {
        Ui &ui;
        QString dataDir; // where the texts are installed
    };

    /// For QML, which sets `services`.
    explicit TermsPrivacyPageState(QObject *parent = nullptr) : ViewState(parent) {}
    /// Reads both texts from `dataDir`.
    TermsPrivacyPageState(Ui &ui, const QString &dataDir, QObject *parent = nullptr);
    /// Takes its dependencies and reads both texts; the composition root calls it for a state its view made.
    void build(const Deps &deps);

    /// The screen's arguments: which document is shown first.
    [[nodiscard]] static QVariantMap arguments(Document first);
    [[nodiscard]] QVariantMap arguments() const { return arguments(opening); }
    void setArguments(const QVariantMap &arguments);
    [[nodiscard]] Document firstDocument() const { return opening; }
    /// The tab shown first, in the order of tabTitles.
    [[nodiscard]] int firstTab() const { return opening == Document::Privacy ? 1 : 0; }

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
    void load(const QString &dataDir);

    Document opening = Document::Terms;
    Ui *ui = nullptr;
    QString terms;
    QString privacy;
};
