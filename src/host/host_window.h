#pragma once

#include <QElapsedTimer>
#include <QQuickView>
#include <QStringList>
#include <memory>

class AppServices;

/// The top-level window that hosts the application's root view. It stays invisible (fully transparent)
/// until the first frame with the start-up screen has been drawn, so no blank window is ever seen.
class HostWindow : public QQuickView {
    Q_OBJECT
public:
    HostWindow();
    ~HostWindow() override;

    /// Creates the engine with the app module from `dataDir` and loads the root; false (with `error` set)
    /// when the module or the root cannot be loaded.
    bool create(const QString &title, QPoint origin, QSize size, const QString &dataDir,
                const QStringList &arguments, QString *error);

signals:
    void firstFrameShown();

protected:
    /// A close while a sale is being recorded asks the cashier first.
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    std::unique_ptr<AppServices> services;
    QElapsedTimer sinceStart;
    bool shown = false;
    bool askingToClose = false;
    bool closeApproved = false;
};
