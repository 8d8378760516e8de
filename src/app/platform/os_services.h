#pragma once

#include <QString>
#include <QUrl>

/// Opens a web address in the system browser.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    [[nodiscard]] virtual bool open(const QUrl &url) = 0;
};

class QtUrlLauncher : public UrlLauncher {
public:
    bool open(const QUrl &url) override;
};

/// Haptic feedback (light, medium, strong); desktops have none, so the default does nothing.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void light() {}
    virtual void medium() {}
    virtual void heavy() {}
};

/// The platform directories: where the local database and other per-user files live.
class AppDirectories {
public:
    virtual ~AppDirectories() = default;
    [[nodiscard]] virtual QString applicationSupport() const;
    /// Files that may be thrown away and fetched again (product pictures).
    [[nodiscard]] virtual QString cache() const;
};

/// Directories under one fixed root; tests point it at a temporary directory.
class FixedAppDirectories : public AppDirectories {
public:
    explicit FixedAppDirectories(QString root) : root(std::move(root)) {}
    [[nodiscard]] QString applicationSupport() const override { return root; }
    [[nodiscard]] QString cache() const override { return root + QStringLiteral("/cache"); }

private:
    QString root;
};
