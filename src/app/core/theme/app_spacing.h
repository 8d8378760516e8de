#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// Gaps and the width-dependent paddings and product-grid sizes (width = the window's logical width).
class AppSpacing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static AppSpacing *create(QQmlEngine *, QJSEngine *);

    /// 32 from 1024 wide, 24 from 600, else 16.
    Q_INVOKABLE static int screenPadding(qreal width);
    /// 5 from 1024 wide, 4 from 800, 3 from 600, else 2.
    Q_INVOKABLE static int productGridColumns(qreal width);
    /// 16 from 600 wide, else 12.
    Q_INVOKABLE static int productGridGap(qreal width);

private:
    AppSpacing() = default;
};
