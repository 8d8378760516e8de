// A window on a real display, under a real window manager, that says when the application tells a return
// to the foreground. The lifecycle test starts it; it takes the part of the cashier itself:
//   kasir_foreground_probe          minimises and restores its window, then lets another program hold the
//                                   focus for a short and for a long while; prints one line per outcome
//   kasir_foreground_probe --other  a window of another program that takes the focus until it is killed
#include "platform/app_lifecycle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {
using namespace std::chrono_literals;

// Runs the event loop until `done` holds or `limit` passes.
bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void say(const char *line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class Probe {
public:
    Probe() {
        window.resize(240, 160);
        window.setTitle(QStringLiteral("Kasir"));
        lifecycle.detector.minimumAbsence = 1500ms;
        QObject::connect(&lifecycle, &AppLifecycle::resumed, [this] { ++returns; });
    }

    int run() {
        window.show();
        // The window manager may still be starting when the window maps; it frames the window once it takes
        // it over, and an activation asked before that can be lost. So wait for the frame, then ask again
        // until the window is active.
        if (!waitFor([this] { return !window.frameMargins().isNull(); }, 20s))
            return fail("the window was never framed: no window manager?");
        QElapsedTimer sinceAsked;
        if (!waitFor(
                [&] {
                    if (window.isActive())
                        return true;
                    if (!sinceAsked.isValid() || sinceAsked.elapsed() > 500) {
                        window.requestActivate();
                        sinceAsked.start();
                    }
                    return false;
                },
                20s))
            return fail("the window never became active");
        lifecycle.followWindow(&window);
        settle();
        returns = 0;

        window.showMinimized();
        if (!waitFor([this] { return window.visibility() == QWindow::Minimized; }, 5s))
            return fail("the window manager did not minimise the window");
        settle();
        window.showNormal();
        window.requestActivate();
        say(waitFor([this] { return returns > 0; }, 5s) ? "restore: returned" : "restore: nothing");
        settle();

        say(awayFor(300ms) ? "short absence: returned" : "short absence: nothing");
        say(awayFor(2500ms) ? "long absence: returned" : "long absence: nothing");
        return 0;
    }

private:
    // Lets late reports of the last change arrive before the next one is counted.
    void settle() { waitFor([] { return false; }, 400ms); }

    // Another program holds the focus for `time`; true when its end was told as a return.
    bool awayFor(std::chrono::milliseconds time) {
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--other")});
        if (!waitFor([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 5s)) {
            other.kill();
            other.waitForFinished();
            return false;
        }
        waitFor([] { return false; }, time);
        returns = 0;
        other.kill();
        other.waitForFinished();
        window.requestActivate();
        waitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 5s);
        settle();
        return returns > 0;
    }

    int fail(const char *why) {
        std::fprintf(stderr, "%s\n", why);
        return 2;
    }

    QRasterWindow window;
    QtAppLifecycle lifecycle;
    int returns = 0;
};
} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--other"))) {
        QRasterWindow other;
        other.resize(200, 120);
        other.show();
        other.requestActivate();
        return app.exec();
    }
    Probe probe;
    return probe.run();
}
