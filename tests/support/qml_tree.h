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
