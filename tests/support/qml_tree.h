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
