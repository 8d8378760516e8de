#pragma once

#include "support/qml_tree.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDebug>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>
#include <optional>
#include <string>

namespace accessible_view {
using Role = QAccessible::Role;

inline QAccessibleInterface *accessibleOf(QQuickItem *item) {
    return QAccessible::queryAccessibleInterface(item);
}

inline QString nameOf(QQuickItem *item) {
    QAccessibleInterface *a = accessibleOf(item);
    return a ? a->text(QAccessible::Name) : QString();
}

// What a cashier can reach in the window: the dialog, sheet or menu open on top, or the screen when none is.
class View {
public:
    explicit View(QQuickWindow &window) : window(window) {}

    [[nodiscard]] QList<QQuickItem *> reachable() const {
        QList<QObject *> popups;
        collectPopups(window.contentItem(), popups);
        QList<QQuickItem *> items;
        for (QObject *popup : popups) {
            // A popup counts once it has opened (its entry transition ended) and until it starts closing.
            auto *content = popup->property("contentItem").value<QQuickItem *>();
            if (popup->property("opened").toBool() && content && content->parentItem())
                collectItems(content->parentItem(), items, false);
        }
        if (items.isEmpty())
            collectItems(window.contentItem(), items, true);
        return items;
    }

    /// The reachable item of `role` named `name` (a field also by its description, which carries the label
    /// of a masked field); with `prefix`, a name that starts with it.
    [[nodiscard]] QQuickItem *find(Role role, const QString &name, bool prefix = false) const {
        for (QQuickItem *item : reachable()) {
            QAccessibleInterface *a = accessibleOf(item);
            if (!a || a->role() != role)
                continue;
            const QString itemName = a->text(QAccessible::Name);
            if (prefix ? itemName.startsWith(name) : itemName == name)
                return item;
            if (role == QAccessible::EditableText && a->text(QAccessible::Description) == name)
                return item;
        }
        return nullptr;
    }

    [[nodiscard]] QQuickItem *waitFor(Role role, const QString &name, int timeoutMs = 15000,
                                      bool prefix = false) {
        QQuickItem *found = nullptr;
        waitUntil([&] { return (found = find(role, name, prefix)) != nullptr && found->isEnabled(); },
                  timeoutMs);
        return found && found->isEnabled() ? found : nullptr;
    }

    /// Waits for the enabled button (or menu entry, tile, card) and runs its press action, as a tap or a
    /// screen reader's "Press" does.
    [[nodiscard]] bool press(Role role, const QString &name, int timeoutMs = 15000, bool prefix = false) {
        QQuickItem *item = waitFor(role, name, timeoutMs, prefix);
        return item && pressItem(item);
    }
    [[nodiscard]] bool press(const QString &buttonName, int timeoutMs = 15000) {
        return press(QAccessible::Button, buttonName, timeoutMs);
    }
    static bool pressItem(QQuickItem *item) {
        QAccessibleInterface *a = accessibleOf(item);
        if (!a || !a->actionInterface() ||
            !a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            return false;
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        return true;
    }

    /// Types `text` into the field named `label`, key by key, replacing what it held; true when the field
    /// then shows `shown` (by default what was typed; a field that formats as it goes shows its own form).
    [[nodiscard]] bool fill(const QString &label, const QString &text, int timeoutMs = 15000,
                            const std::optional<QString> &shown = std::nullopt) {
        QQuickItem *field = waitFor(QAccessible::EditableText, label, timeoutMs);
        if (!field)
            return false;
        if (!typeInto(field, text))
            return false;
        const QString expected = shown.value_or(text);
        if (waitUntil([&] { return field->property("text").toString() == expected; }, 5000))
            return true;
        qWarning().noquote() << "the field" << label << "shows" << field->property("text").toString()
                             << "after typing" << text;
        return false;
    }

    /// Something reachable is named (or says) `text`.
    [[nodiscard]] bool shows(const QString &text, bool prefix = false) const {
        for (QQuickItem *item : reachable()) {
            const QString name = nameOf(item);
            if (prefix ? name.startsWith(text) : name == text)
                return true;
        }
        return false;
    }
    [[nodiscard]] bool waitShows(const QString &text, int timeoutMs = 15000, bool prefix = false) {
        return waitUntil([&] { return shows(text, prefix); }, timeoutMs);
    }
    /// The rest of the first reachable name that starts with `prefix`; none when nothing does.
    [[nodiscard]] std::optional<QString> textAfter(const QString &prefix) const {
        for (QQuickItem *item : reachable()) {
            const QString name = nameOf(item);
            if (name.startsWith(prefix))
                return name.mid(prefix.size());
        }
        return std::nullopt;
    }

    /// The reachable items with a role and a name, for failure messages.
    [[nodiscard]] std::string describe() const {
        QStringList lines;
        for (QQuickItem *item : reachable()) {
            QAccessibleInterface *a = accessibleOf(item);
            if (a && !a->text(QAccessible::Name).isEmpty() && a->role() != QAccessible::Client)
                lines << QStringLiteral("  [%1] %2%3")
                             .arg(int(a->role()), 0, 16)
                             .arg(a->text(QAccessible::Name),
                                  item->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
        lines.removeDuplicates();
        QList<QObject *> popups;
        collectPopups(window.contentItem(), popups);
        for (QObject *popup : popups)
            if (popup->property("visible").toBool())
                lines << QStringLiteral("  popup %1 %2 opened=%3")
                             .arg(QString::fromLatin1(popup->metaObject()->className()), popup->objectName())
                             .arg(popup->property("opened").toBool());
        return ("reachable now:\n" + lines.join(u'\n')).toStdString();
    }

private:
    // Popups hang off the objects that declare them, and screens off the navigation stack's items: both
    // the object and the item tree are walked.
    static void collectPopups(QObject *object, QList<QObject *> &popups) {
        QSet<QObject *> seen;
        collectPopups(object, popups, seen);
    }
    static void collectPopups(QObject *object, QList<QObject *> &popups, QSet<QObject *> &seen) {
        if (seen.contains(object))
            return;
        seen.insert(object);
        if (object->inherits("QQuickPopup") && !object->inherits("QQuickToolTip"))
            popups << object;
        for (QObject *child : object->children())
            collectPopups(child, popups, seen);
        if (auto *item = qobject_cast<QQuickItem *>(object))
            for (QQuickItem *child : item->childItems())
                collectPopups(child, popups, seen);
    }
    static void collectItems(QQuickItem *item, QList<QQuickItem *> &items, bool skipPopupLayer) {
        if (!item->isVisible())
            return;
        if (skipPopupLayer && QByteArray(item->metaObject()->className()) == "QQuickOverlay")
            return;
        items << item;
        // Of the navigation stack only the screen on top counts: one that is leaving is on its way out.
        const bool stack = item->inherits("QQuickStackView");
        auto *current = stack ? item->property("currentItem").value<QQuickItem *>() : nullptr;
        for (QQuickItem *child : item->childItems())
            if (!stack || child == current)
                collectItems(child, items, skipPopupLayer);
    }

    QQuickWindow &window;
};
} // namespace accessible_view

using accessible_view::View;
