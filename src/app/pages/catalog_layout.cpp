/*
 * Picks grid sizes from the window width alone, holding no state. From 900 up, `forWindow` takes
 * 360 for the side panel and sizes the grid by what remains.
 */
#include "pages/catalog_layout.h"

#include "core/theme/app_spacing.h"

CatalogLayout CatalogLayout::forWindow(qreal windowWidth) {
    CatalogLayout layout;
    layout.wide = windowWidth >= 900;
    if (layout.wide) {
        layout.catalogueWidth = windowWidth - sidePanelWidth;
        const qreal w = layout.catalogueWidth;
        // A 1280 window leaves 920, so four columns at 0.9; a 900 window leaves 540, so two at
        // 0.85.
        layout.columns = w >= 1240 ? 5 : w >= 860 ? 4 : w >= 620 ? 3 : 2;
        layout.aspectRatio = layout.columns >= 4 ? 0.9 : 0.85;
    } else {
        layout.catalogueWidth = windowWidth;
        layout.columns = AppSpacing::productGridColumns(windowWidth);
        layout.aspectRatio = windowWidth > 600 ? 0.85 : 0.68;
    }
    return layout;
}

CatalogLayout CatalogLayout::skeletonFor(qreal windowWidth) {
    CatalogLayout layout;
    layout.wide = windowWidth >= 900;
    layout.catalogueWidth = layout.wide ? windowWidth - sidePanelWidth : windowWidth;
    layout.columns = AppSpacing::productGridColumns(windowWidth);
    layout.aspectRatio = windowWidth > 600 ? 0.85 : 0.68;
    return layout;
}
