#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Sizes of the catalogue screen for a window width: wide windows keep the cart panel beside the catalogue,
/// narrow ones get a bottom navigation bar.
struct CatalogLayout {
    Q_GADGET
    QML_VALUE_TYPE(catalogLayout)
    Q_PROPERTY(bool wide MEMBER wide)
    Q_PROPERTY(qreal catalogueWidth MEMBER catalogueWidth)
    Q_PROPERTY(int columns MEMBER columns)
    Q_PROPERTY(qreal aspectRatio MEMBER aspectRatio)
public:
    bool wide = false;
    qreal catalogueWidth = 0;
    int columns = 2;
    qreal aspectRatio = 0.68;

    static constexpr qreal sidePanelWidth = 360;
    [[nodiscard]] static CatalogLayout forWindow(qreal windowWidth);
    /// The loading skeleton always uses the narrow grid, also on a wide window.
    [[nodiscard]] static CatalogLayout skeletonFor(qreal windowWidth);
};
