/*
 * Finds an engine's theme pair through a dynamic property on the engine itself.
 */
#include "core/theme/theme_styles.h"

#include <QQmlEngine>

namespace {
// The engine carries its theme, as it carries its composition root.
constexpr char engineThemeProperty[] = "_kasirThemeStyles";
} // namespace

ThemeStyles::ThemeStyles(QObject *parent) : QObject(parent) {}

void ThemeStyles::attachTo(QQmlEngine &engine) {
    // Stored as a plain QObject pointer, the type that the lookup in of() asks the variant for.
    engine.setProperty(engineThemeProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

ThemeStyles &ThemeStyles::of(QQmlEngine &engine) {
    if (auto *attached = qobject_cast<ThemeStyles *>(engine.property(engineThemeProperty).value<QObject *>()))
        return *attached;
    auto *own = new ThemeStyles(&engine);
    // Attaching at once lets the next lookup find this same pair.
    own->attachTo(engine);
    return *own;
}
