/*
 * Turns requests for dialogs and screens into signals for the QML side and hands the answers back
 * to waiting coroutines. `ask` and `push` each register a `Pending` under a new id and wait on it;
 * `dialogFinished` ends the wait for both. `stack` mirrors the open screens, and entries with id 0
 * have nobody waiting. `openDialogs` tracks a dialog separately, because its object can stay on
 * screen after the answer is given.
 */
#include "main/qml_ui.h"

#include "core/logging.h"

#include <QCoro/QCoroSignal>
#include <QQmlEngine>
#include <algorithm>

class QmlUi::Pending : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void done(bool answered, const QVariant &value);
};

QmlUi::QmlUi(QObject *parent) : Ui(parent) {}

void QmlUi::showSnack(QString text, SnackKind kind, int durationMs) {
    emit snackRequested(text, kind == SnackKind::Error, durationMs);
}

void QmlUi::hideSnack() { emit snackHideRequested(); }

int QmlUi::newPending() {
    const int id = nextId++;
    pending.insert(id, new Pending(this));
    return id;
}

// An empty result means dismissed or dropped, which differs from an answer whose value happens to
// be an invalid `QVariant`.
QCoro::Task<std::optional<QVariant>> QmlUi::waitForAnswer(int id) {
    QPointer<Pending> waiter = pending.value(id);
    QPointer<QmlUi> self(this);
    const auto [answered, value] = co_await qCoro(waiter.get(), &Pending::done);
    // The waiter is a child of this object, so without `self` there is nothing left to tidy. It is
    // deleted later because this code may be running inside its `done` signal.
    if (self) {
        self->pending.remove(id);
        waiter->deleteLater();
    }
    co_return answered ? std::optional<QVariant>(value) : std::nullopt;
}

QCoro::Task<std::optional<QVariant>> QmlUi::ask(DialogRequest request) {
    if (!DialogKinds::isAvailable(request.kind)) {
        qCWarning(lcUi).noquote() << "Dialog" << DialogKinds::name(request.kind) << "tidak tersedia di versi ini.";
        // `ask` is not a coroutine itself, so this small one supplies a task that is already
        // finished with no answer.
        return []() -> QCoro::Task<std::optional<QVariant>> { co_return std::nullopt; }();
    }
    const int id = newPending();
    // The controller is shared with the asker; the engine must never take it for its own.
    if (request.controller)
        QQmlEngine::setObjectOwnership(request.controller.get(), QQmlEngine::CppOwnership);
    // Registered before the signal, so that a `dialogShown` call made while it is being handled
    // finds the entry.
    openDialogs.insert(id, OpenDialog{request.controller});
    emit dialogRequested(id, DialogKinds::url(request.kind), request.arguments, request.dismissible, request.sheet,
                         request.controller.get());
    return waitForAnswer(id);
}

bool QmlUi::isDialogOpen() const {
    // A dialog fading out after its answer no longer stands between the cashier and the screen.
    return std::any_of(openDialogs.cbegin(), openDialogs.cend(),
                       [](const OpenDialog &open) { return !open.finished; });
}

void QmlUi::dialogShown(int id, QObject *dialog) {
    const auto open = openDialogs.find(id);
    if (open == openDialogs.end() || !dialog || open->shown)
        return;
    open->shown = true;
    // From here the entry lives until the dialog object is destroyed, even if the answer comes
    // earlier.
    connect(dialog, &QObject::destroyed, this, [this, id] { dialogGone(id); });
}

void QmlUi::dialogGone(int id) {
    // The queued call below does nothing but hold its own copy of the controller pointer until it
    // is delivered.
    const OpenDialog gone = openDialogs.take(id);
    // `destroyed` comes before the dialog's children and bindings are torn down: the controller is let go
    // from the event loop, once nothing of the dialog is left to read it.
    if (gone.controller)
        QMetaObject::invokeMethod(this, [kept = gone.controller] { Q_UNUSED(kept) }, Qt::QueuedConnection);
}

// The stack must not be empty. Whoever pushed the dropped screen gets no answer rather than
// waiting forever.
void QmlUi::dropTop() {
    const Entry top = stack.takeLast();
    if (top.pushId)
        dialogFinished(top.pushId, false, {});
}

// Also called for pushed screens, whose ids are never in `openDialogs` and so go straight to the
// waiter. For a dialog still fading out, `finished` makes a second answer a no-op.
void QmlUi::dialogFinished(int id, bool answered, const QVariant &value) {
    if (const auto open = openDialogs.find(id); open != openDialogs.end()) {
        if (open->finished)
            return;
        open->finished = true;
        // Without a dialog object on screen nothing binds to the controller any more.
        if (!open->shown)
            openDialogs.erase(open);
    }
    const auto waiter = pending.value(id);
    if (waiter)
        emit waiter->done(answered, value);
}

bool QmlUi::checkAvailable(Screen screen) {
    if (Screens::isAvailable(screen))
        return true;
    qCWarning(lcUi).noquote() << "Navigasi ke" << Screens::displayName(screen)
                              << "diabaikan: layar untuk tujuan ini belum tersedia di versi ini.";
    return false;
}

QCoro::Task<std::optional<QVariant>> QmlUi::push(Screen target, QVariantMap arguments) {
    if (!checkAvailable(target))
        co_return std::nullopt;
    const int id = newPending();
    // The stack changes before the signal, so handlers already see the target as the current
    // screen.
    stack.append({target, id});
    emit navigationRequested(Navigation::Push, Screens::url(target), arguments);
    emit stackChanged();
    co_return co_await waitForAnswer(id);
}

bool QmlUi::replace(Screen target, QVariantMap arguments) {
    if (!checkAvailable(target))
        return false;
    if (!stack.isEmpty())
        dropTop();
    stack.append({target, 0});
    emit navigationRequested(Navigation::Replace, Screens::url(target), arguments);
    emit stackChanged();
    return true;
}

bool QmlUi::clearAndOpen(Screen target, QVariantMap arguments) {
    if (!checkAvailable(target))
        return false;
    // Screens are dropped from the top down, so the latest push is answered first.
    while (!stack.isEmpty())
        dropTop();
    stack.append({target, 0});
    emit navigationRequested(Navigation::Clear, Screens::url(target), arguments);
    emit stackChanged();
    return true;
}

void QmlUi::pop(QVariant result) {
    // The last screen cannot be popped.
    if (stack.size() <= 1)
        return;
    const Entry top = stack.takeLast();
    emit navigationRequested(Navigation::Pop, QString(), {});
    emit stackChanged();
    // The pusher is answered last, so when it resumes the stack already shows the screen below and
    // it can navigate from there.
    if (top.pushId)
        dialogFinished(top.pushId, true, result);
}

void QmlUi::popToFirst() {
    // Each dropped screen's waiter gets no answer, unlike `pop`, which delivers a result.
    while (stack.size() > 1)
        dropTop();
    emit navigationRequested(Navigation::PopToFirst, QString(), {});
    emit stackChanged();
}

std::optional<Screen> QmlUi::currentScreen() const {
    if (stack.isEmpty())
        return std::nullopt;
    return stack.last().screen;
}

QString QmlUi::currentRoute() const { return stack.isEmpty() ? QString() : Screens::displayName(stack.last().screen); }

// Only the record changes: no navigation is requested from the view.
void QmlUi::setFirstScreen(Screen screen) {
    stack.clear();
    stack.append({screen, 0});
    emit stackChanged();
}

#include "qml_ui.moc"
