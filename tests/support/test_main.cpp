#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Every test program runs inside a QApplication (QPdfWriter and QPrintDialog need one) with the
// standard paths in test mode, so nothing touches a real profile.
int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
