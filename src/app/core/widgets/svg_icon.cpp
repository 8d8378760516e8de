#include "core/widgets/svg_icon.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

SvgIcon::SvgIcon(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SvgIcon::setSource(const QString &source) {
    // QSvgRenderer reads resources by their ":/" path, not by a "qrc:" address.
    const QString path = source.startsWith(QLatin1String("qrc:")) ? source.mid(3) : source;
    if (path == file)
        return;
    file = path;
    emit sourceChanged();
    update();
}

void SvgIcon::setColor(const QColor &color) {
    if (color == tint)
        return;
    tint = color;
    emit colorChanged();
    update();
}

void SvgIcon::paint(QPainter *painter) {
    const QSize size = QSizeF(width(), height()).toSize();
    if (file.isEmpty() || size.isEmpty())
        return;
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return;
    // Drawn apart first: the colour replaces the drawing's own wherever it painted, and nothing else.
    QImage shape(size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter shapePainter(&shape);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&shapePainter, QRectF(QPointF(0, 0), QSizeF(size)));
        shapePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        shapePainter.fillRect(shape.rect(), tint);
    }
    painter->drawImage(QPointF(0, 0), shape);
}
