#pragma once

#include "core/ui.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <QtQml/qqmlregistration.h>

/// The Ui port as the root QML window implements it. C++ asks through the Ui operations; this object turns
/// them into signals the root view acts on, and the view reports answers back through the invokables.
class QmlUi : public Ui {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by App.qmlUi")
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
public:
    explicit QmlUi(QObject *parent = nullptr);

    /// What the root view does with its screen stack.
    enum class Navigation { Push, Replace, Clear, Pop, PopToFirst };
    Q_ENUM(Navigation)

    void showSnack(QString text, SnackKind kind, int durationMs) override;
    void hideSnack() override;
    QCoro::Task<std::optional<QVariant>> ask(DialogRequest request) override;
    QCoro::Task<std::optional<QVariant>> push(Screen screen, QVariantMap arguments) override;
    bool replace(Screen screen, QVariantMap arguments) override;
    bool clearAndOpen(Screen screen, QVariantMap arguments) override;
    void pop(QVariant result) override;
    void popToFirst() override;
    [[nodiscard]] std::optional<Screen> currentScreen() const override;
    [[nodiscard]] bool isDialogOpen() const override;
    /// The topmost screen's route, or its QML name when it has no route.
    [[nodiscard]] QString currentRoute() const;
    [[nodiscard]] int depth() const { return int(stack.size()); }

    /// The view calls these.
    /// `dialog` is the object that shows the question `id`: its controller is kept until that object is
    /// gone, since the view binds to it until then.
    Q_INVOKABLE void dialogShown(int id, QObject *dialog);
    /// The question `id` has its answer (or none): given as soon as the dialog starts to close, so the
    /// asker does not wait for the fade. Only a question's first answer counts.
    Q_INVOKABLE void dialogFinished(int id, bool answered, const QVariant &value);
    /// The view shows the start-up screen itself.
    Q_INVOKABLE void setFirstScreenBoot() { setFirstScreen(Screen::Boot); }
    void setFirstScreen(Screen screen);

signals:
    void snackRequested(const QString &text, bool error, int durationMs);
    void snackHideRequested();
    /// `url` is the dialog's QML; `controller` is null unless the dialog is live.
    void dialogRequested(int id, const QString &url, const QVariantMap &arguments, bool dismissible, bool sheet,
                         DialogController *controller);
    /// `url` and `arguments` are empty for the two pops.
    void navigationRequested(QmlUi::Navigation operation, const QString &url, const QVariantMap &arguments);
    void stackChanged();

private:
    struct OpenDialog {
        std::shared_ptr<DialogController> controller; // the port's share, for the view
        bool shown = false;                           // the view has made its dialog object
        bool finished = false;                        // the asker has had its answer
    };
    /// The dialog object of `id` is gone; its controller may go too.
    void dialogGone(int id);

    QHash<int, OpenDialog> openDialogs; // from the question until the view's dialog is gone
    struct Entry {
        Screen screen;
        int pushId = 0; // non-zero when someone awaits its result
    };
    bool checkAvailable(Screen screen);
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
