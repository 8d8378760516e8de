#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// An icon drawn from an SVG file in one colour, for the few icons the icon font lacks (the outlined pin).
/// The drawing's shape is kept and every painted pixel takes `color`, so it follows the theme like a glyph.
class SvgIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// A resource path (":/...") or a "qrc:" address of the SVG file.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit SvgIcon(QQuickItem *parent = nullptr);

    [[nodiscard]] QString source() const { return file; }
    void setSource(const QString &source);
    [[nodiscard]] QColor color() const { return tint; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void colorChanged();

private:
    QString file;
    QColor tint = Qt::black;
};
