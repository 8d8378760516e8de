#pragma once

#include "platform/ui.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The Ui port as the root QML window implements it. C++ asks through the Ui operations; this object turns
/// them into signals the root view acts on, and the view reports answers back through the invokables.
class QmlUi : public QObject, public Ui {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by App.qmlUi()")
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
public:
    explicit QmlUi(QObject *parent = nullptr);

    void showSnack(QString text, SnackKind kind, int durationMs) override;
    void hideSnack() override;
    QCoro::Task<std::optional<QVariant>> ask(DialogRequest request) override;
    QCoro::Task<std::optional<QVariant>> push(QString target, QVariantMap arguments) override;
    bool replace(QString target, QVariantMap arguments) override;
    bool clearAndOpen(QString target, QVariantMap arguments) override;
    void pop(QVariant result) override;
    void popToFirst() override;
    [[nodiscard]] QString currentRoute() const override;
    [[nodiscard]] int depth() const { return int(stack.size()); }

    /// The view calls these.
    Q_INVOKABLE void dialogFinished(int id, bool answered, const QVariant &value);
    /// The first screen the view shows itself (the start-up screen).
    Q_INVOKABLE void setFirstScreen(const QString &name);
    /// Registers a screen's QML beyond the built-in pages (tests and the screenshot tool).
    Q_INVOKABLE static QString urlFor(const QString &target);

signals:
    void snackRequested(const QString &text, bool error, int durationMs);
    void snackHideRequested();
    void dialogRequested(int id, const QString &kind, const QVariantMap &arguments, bool dismissible, bool sheet);
    /// operation: "push", "replace", "clear", "pop", "popToFirst"
    void navigationRequested(const QString &operation, const QString &url, const QVariantMap &arguments);
    void stackChanged();

private:
    struct Entry {
        QString name;
        int pushId = 0; // non-zero when someone awaits its result
    };
    bool checkAvailable(const QString &target);
    /// Registers a waiter for an answer (dialog or pushed screen) and returns its id.
    int newPending();
    QCoro::Task<std::optional<QVariant>> waitForAnswer(int id);
    /// Removes the topmost screen; whoever awaits it gets no result.
    void dropTop();

    class Pending;
    QHash<int, QPointer<Pending>> pending;
    QList<Entry> stack;
    int nextId = 1;
};
