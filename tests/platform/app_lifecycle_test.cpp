/*
 * Checks when a return to the foreground is told, first on made-up sequences of platform reports
 * and then with a real window. The table test needs no window and no waiting: returnsOf feeds a
 * new detector step by step with times from the table and collects the seconds at which it
 * answered true. The second test brings up a private X server, then a window manager, then a probe
 * program on that display, and compares the lines the probe prints. The display object owns the
 * two background processes and stops them when it goes out of scope.
 */
#include "platform/app_lifecycle.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace std::chrono_literals;
using Ms = ForegroundReturn::Ms;

// One thing the platform reports, at a time in seconds.
struct Step {
    // The first four are Qt application states; the last two are the window's own reports of being
    // put away and brought back.
    enum Kind { Active, Inactive, Hidden, Suspended, Minimised, Restored } kind;
    // Minimised and Restored steps do not pass this to the detector, which takes no time for them;
    // it then only labels a return in the result.
    int second;
};

struct Case {
    std::string name;
    std::vector<Step> steps;
    std::vector<int> returnsAt; // the seconds at which a return is told
};

// The detector remembers earlier reports, so every sequence gets a new one.
std::vector<int> returnsOf(const std::vector<Step> &steps) {
    ForegroundReturn detector; // a minute of absence
    std::vector<int> told;
    for (const Step &step : steps) {
        const Ms now = std::chrono::seconds(step.second);
        bool returned = false;
        switch (step.kind) {
        case Step::Active:
            returned = detector.applicationState(Qt::ApplicationActive, now);
            break;
        case Step::Inactive:
            returned = detector.applicationState(Qt::ApplicationInactive, now);
            break;
        case Step::Hidden:
            returned = detector.applicationState(Qt::ApplicationHidden, now);
            break;
        case Step::Suspended:
            returned = detector.applicationState(Qt::ApplicationSuspended, now);
            break;
        case Step::Minimised:
            returned = detector.windowPutAway(true);
            break;
        case Step::Restored:
            returned = detector.windowPutAway(false);
            break;
        }
        if (returned)
            told.push_back(step.second);
    }
    return told;
}
} // namespace

TEST(ForegroundReturnTest, TellsReturnsFromWhatPhonesAndDesktopsReport) {
    using S = Step;
    // Steps in the same second are still separate reports, and their order matters. An absence of
    // exactly 60 seconds is enough. With inactive reports at 0 and 50, the activation at 61 is
    // told because the count runs from 0; from 50 it would be only 11. In the once-a-minute row,
    // 70 to 129 is 59 seconds and stays silent, while 129 to 200 is 71 and is told. Hidden,
    // suspended and minimised need no minute: 4 seconds hidden is a return, 20 seconds merely
    // inactive is not.
    const std::vector<Case> cases = {
        {"a phone hides and resumes the application", {{S::Inactive, 0}, {S::Hidden, 1}, {S::Active, 5}}, {5}},
        {"a phone suspends it", {{S::Suspended, 0}, {S::Active, 2}}, {2}},
        {"a desktop window comes back from the task bar, told once although two reports follow",
         {{S::Minimised, 0}, {S::Inactive, 0}, {S::Restored, 3}, {S::Active, 3}}, {3}},
        {"the activation may come before the window's own report",
         {{S::Inactive, 0}, {S::Minimised, 0}, {S::Active, 3}, {S::Restored, 3}}, {3}},
        {"a dialog of another program for a moment is no return", {{S::Inactive, 0}, {S::Active, 20}}, {}},
        {"working in another program for a while is", {{S::Inactive, 0}, {S::Active, 60}}, {60}},
        {"the absence counts from the first inactive report",
         {{S::Inactive, 0}, {S::Inactive, 50}, {S::Active, 61}}, {61}},
        {"activations alone are told at most once a minute",
         {{S::Inactive, 0}, {S::Active, 70}, {S::Inactive, 70}, {S::Active, 129}, {S::Inactive, 129},
          {S::Active, 200}},
         {70, 200}},
        {"a short absence after a long one starts no count of its own",
         {{S::Inactive, 0}, {S::Active, 90}, {S::Inactive, 100}, {S::Active, 110}, {S::Active, 200}}, {90}},
        {"a restore is a return even soon after another return",
         {{S::Inactive, 0}, {S::Active, 60}, {S::Minimised, 61}, {S::Restored, 65}}, {60, 65}},
        {"a start without any absence is none", {{S::Active, 0}, {S::Restored, 1}}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(returnsOf(c.steps), c.returnsAt) << c.name;
}

namespace {
// A private X display with openbox in charge of it, for as long as the value lives.
class WindowManagedDisplay {
public:
    // Every early return leaves `managing` false, so a failed start shows only through ready(),
    // which callers must check.
    WindowManagedDisplay() {
        for (int number = 90; number < 140 && display.isEmpty(); ++number) {
            // Either file marks a display number as taken, so both are looked at before one is
            // chosen.
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            server.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"),
                                                  QStringLiteral("0"), QStringLiteral("800x600x24"),
                                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            // When the program itself cannot be started, another display number would not help.
            if (!server.waitForStarted(5000))
                return;
            QElapsedTimer clock;
            clock.start();
            // Clients cannot connect until the server's socket exists, so it is polled for, for
            // about 10 seconds at most.
            while (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) && clock.elapsed() < 10000 &&
                   server.state() == QProcess::Running)
                QThread::msleep(50);
            if (server.state() == QProcess::Running)
                display = QStringLiteral(":%1").arg(number);
        }
        if (display.isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The private display is set only in the environment handed to the child, so the test
        // process keeps its own.
        env.insert(QStringLiteral("DISPLAY"), display);
        manager.setProcessEnvironment(env);
        manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!manager.waitForStarted(5000))
            return;
        // openbox takes a moment to take over the screen, longer on a busy machine; a window mapped before
        // that may never be managed. It announces itself on the root window when it is in charge.
        QElapsedTimer clock;
        clock.start();
        while (!managing && clock.elapsed() < 20000 && manager.state() == QProcess::Running) {
            QProcess ask;
            ask.start(QStringLiteral("xprop"), {QStringLiteral("-display"), display, QStringLiteral("-root"),
                                                QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            // The exit code is not enough, because xprop can succeed while reporting that the
            // property is not set. Only a printed window id shows that the window manager has
            // taken over.
            managing = ask.waitForFinished(5000) && ask.exitCode() == 0 &&
                       ask.readAllStandardOutput().contains("window id");
            if (!managing)
                QThread::msleep(50);
        }
    }
    // The window manager goes first because it is a client of the server. Each process gets 3
    // seconds to end politely before it is killed; for one that never started, these calls do
    // nothing.
    ~WindowManagedDisplay() {
        for (QProcess *process : {&manager, &server}) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
    // Having been in charge once is not enough; openbox must still be running when asked.
    [[nodiscard]] bool ready() const { return managing && manager.state() == QProcess::Running; }

    QString display;

private:
    QProcess server;
    QProcess manager;
    bool managing = false;
};
} // namespace

// The desktop path end to end: Qt's reports of a real window that a real window manager minimises and
// restores, and of focus going to another program and back.
TEST(ForegroundReturnTest, ARealWindowUnderAWindowManagerIsToldBackOnlyAfterARealAbsence) {
    // Missing tools skip the test, whereas a display that cannot be started although they are
    // installed fails it.
    for (const char *tool : {"Xvfb", "openbox", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << "Xvfb, openbox and xprop are needed (./dev setup installs them)";
    WindowManagedDisplay x;
    ASSERT_TRUE(x.ready()) << "no private X display with openbox could be started";
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display);
    // Without this the probe could follow the machine's own setting to another Qt platform and
    // never open its window on the private display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KASIR_FOREGROUND_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(60000)) << "the probe did not finish";
    const QString said = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    // The probe sets its minimum absence to 1500 ms, so 300 ms away counts as short and 2500 ms as
    // long. The restore needs no such length. When one of its preparations fails, the probe exits
    // with 2 and gives the reason on its error output.
    EXPECT_EQ(said.split(u'\n'), (QStringList{QStringLiteral("restore: returned"),
                                              QStringLiteral("short absence: nothing"),
                                              QStringLiteral("long absence: returned")}))
        << said.toStdString();
}
