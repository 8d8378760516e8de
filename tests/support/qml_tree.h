#pragma once

#include <QObject>
#include <QQuickItem>

/// The first object of type T in a tree of objects and visual items, depth first: how the end-to-end tests
/// reach a screen's state object behind its view.
template <typename T> T *findIn(QObject *object) {
    if (!object)
        return nullptr;
    if (auto *found = qobject_cast<T *>(object))
        return found;
    for (QObject *child : object->children())
        if (T *found = findIn<T>(child))
            return found;
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            if (T *found = findIn<T>(child))
                return found;
    return nullptr;
}

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>

/// The first control under `root` with this accessible role and name that a cashier can use: shown (it and
/// every item above it visible) and enabled. Null when there is none.
inline QQuickItem *usableControl(QQuickItem *root, QAccessible::Role role, const QString &name) {
    if (!root || !root->isVisible() || !root->isEnabled())
        return nullptr;
    if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(root);
        a && a->role() == role && a->text(QAccessible::Name) == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = usableControl(child, role, name))
            return found;
    return nullptr;
}

/// Presses a usable control the way a tap or a screen reader's "Press" does; false when there is no such
/// control or it has no press action.
inline bool pressControl(QQuickItem *root, QAccessible::Role role, const QString &name) {
    QQuickItem *item = usableControl(root, role, name);
    QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!a || !a->actionInterface() ||
        !a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

/// Types `text` into `field` as a person at a keyboard does: the field takes the focus, what it held is
/// selected so the typing replaces it, and every character reaches the window as a key press and release,
/// 150 ms apart by the events' clock (a hand scanner's burst is faster), through the application's key
/// handling and the field's validator. Keys may reach the field a moment later (the scanner detection holds
/// the last one for its gap): wait for the field's text. False when the field could not take the focus.
inline bool typeInto(QQuickItem *field, const QString &text) {
    QQuickWindow *window = field ? field->window() : nullptr;
    if (!window)
        return false;
    window->requestActivate();
    field->forceActiveFocus(Qt::TabFocusReason);
    if (!field->hasActiveFocus())
        return false;
    QMetaObject::invokeMethod(field, "selectAll");
    static quint64 clock = 1'000'000'000;
    for (const QChar c : text) {
        // Qt's key codes of printable Latin-1 characters are their upper-case code points.
        const int key = c.toUpper().unicode();
        clock += 150;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        down.setTimestamp(clock);
        QCoreApplication::sendEvent(window, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        up.setTimestamp(clock + 60);
        QCoreApplication::sendEvent(window, &up);
    }
    return true;
}
