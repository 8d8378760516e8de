#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppColors;
class QQmlEngine;
class QJSEngine;

/// One text style: size, weight, line height (a factor of the size), letter spacing and colour.
struct TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(qreal lineHeight MEMBER lineHeight)
    Q_PROPERTY(qreal size MEMBER size)
    Q_PROPERTY(int weight MEMBER weight)
public:
    QFont font;
    QColor color;
    qreal lineHeight = 1.2;
    qreal size = 14;
    int weight = 400;
    bool operator==(const TextStyle &) const = default;
};

/// The text roles and the extra styles for amounts, errors, hints and buttons, built from the current
/// palette of its colours each time they are read. One instance belongs to each theme (ThemeStyles).
class AppTypography : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(TextStyle displayLarge READ displayLarge NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle displayMedium READ displayMedium NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle displaySmall READ displaySmall NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle headlineLarge READ headlineLarge NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle headlineMedium READ headlineMedium NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle headlineSmall READ headlineSmall NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle titleLarge READ titleLarge NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle titleMedium READ titleMedium NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle titleSmall READ titleSmall NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle bodyLarge READ bodyLarge NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle bodyMedium READ bodyMedium NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle bodySmall READ bodySmall NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle labelLarge READ labelLarge NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle labelMedium READ labelMedium NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle labelSmall READ labelSmall NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle amountSmall READ amountSmall NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle amountMedium READ amountMedium NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle amountLarge READ amountLarge NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle error READ error NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle hint READ hint NOTIFY stylesChanged)
    Q_PROPERTY(TextStyle button READ button NOTIFY stylesChanged)
public:
    explicit AppTypography(const AppColors &colors, QObject *parent = nullptr);
    /// The singleton factory: the text styles attached to the engine that asks.
    static AppTypography *create(QQmlEngine *engine, QJSEngine *);
    [[nodiscard]] TextStyle displayLarge() const;
    [[nodiscard]] TextStyle displayMedium() const;
    [[nodiscard]] TextStyle displaySmall() const;
    [[nodiscard]] TextStyle headlineLarge() const;
    [[nodiscard]] TextStyle headlineMedium() const;
    [[nodiscard]] TextStyle headlineSmall() const;
    [[nodiscard]] TextStyle titleLarge() const;
    [[nodiscard]] TextStyle titleMedium() const;
    [[nodiscard]] TextStyle titleSmall() const;
    [[nodiscard]] TextStyle bodyLarge() const;
    [[nodiscard]] TextStyle bodyMedium() const;
    [[nodiscard]] TextStyle bodySmall() const;
    [[nodiscard]] TextStyle labelLarge() const;
    [[nodiscard]] TextStyle labelMedium() const;
    [[nodiscard]] TextStyle labelSmall() const;
    [[nodiscard]] TextStyle amountSmall() const;
    [[nodiscard]] TextStyle amountMedium() const;
    [[nodiscard]] TextStyle amountLarge() const;
    [[nodiscard]] TextStyle error() const;
    [[nodiscard]] TextStyle hint() const;
    [[nodiscard]] TextStyle button() const;
    /// The common constructor of the roles; `tabular` switches on tabular figures for money columns.
    [[nodiscard]] static TextStyle base(const QColor &color, int weight, qreal height, qreal size,
                                        qreal letterSpacing = 0, bool tabular = false);

signals:
    void stylesChanged();

private:
    const AppColors &colors;
};
