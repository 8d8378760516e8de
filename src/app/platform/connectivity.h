#pragma once

#include <QList>
#include <QObject>

/// Network-connectivity monitor: the kinds of connection available now and on each change.
/// "Connected" means a network exists, not that the store server answers.
class Connectivity : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Wifi, Ethernet, Mobile, Other };
    using QObject::QObject;

    [[nodiscard]] virtual QList<Kind> current() const = 0;
    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] static bool isConnected(const QList<Kind> &kinds);

signals:
    void changed(const QList<Connectivity::Kind> &kinds);
};

/// Connectivity from QNetworkInformation (reachability); reports Other while a network exists.
class QtConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit QtConnectivity(QObject *parent = nullptr);
    [[nodiscard]] QList<Kind> current() const override;
};
