/*
 * Checks the host's decision functions with small tables of inputs, then runs the built host
 * program as a child process and judges it from outside. The program tests go through runHost,
 * which prepares the environment, gives the child a temporary home and hands back its exit code
 * and merged output. They need the program and its library built under KASIR_BIN_DIR. A child that
 * opens a window has to end by itself, as nothing here closes it before the 30-second limit.
 */
#include "title_bar_theme.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(HostTitleBar, darkOnlyForZeroAndNothingWhenUnreadable) {
    struct Row {
        std::optional<std::uint32_t> value;
        std::optional<bool> dark;
    };
    // Only 0 means dark: 1, 2 and the largest 32-bit number all give false. No value in gives no
    // value out, so a caller can tell an unreadable setting from a light one.
    for (const Row &row : {Row{0u, true}, Row{1u, false}, Row{2u, false}, Row{0xFFFFFFFFu, false},
                           Row{std::nullopt, std::nullopt}})
        EXPECT_EQ(HostDecisions::darkTitleBar(row.value), row.dark);
}

TEST(HostGeometry, scalesOriginAndSizeByDpiAndTruncates) {
    struct Row {
        unsigned dpi;
        HostDecisions::Geometry expected;
    };
    // Expected numbers are value * dpi / 96 with the fraction dropped. At 110 dpi, 1280 * 110 / 96
    // is 1466.67 and gives 1466; at 120 dpi, 10 * 120 / 96 is 12.5 and gives 12. Rounding to the
    // nearest would turn the first into 1467.
    for (const Row &row : {Row{96, {10, 10, 1280, 720}}, Row{144, {15, 15, 1920, 1080}},
                           Row{120, {12, 12, 1600, 900}}, Row{110, {11, 11, 1466, 825}}}) {
        const auto g = HostDecisions::scaledGeometry(10, 10, 1280, 720, row.dpi);
        EXPECT_EQ(g.x, row.expected.x) << row.dpi;
        EXPECT_EQ(g.y, row.expected.y) << row.dpi;
        EXPECT_EQ(g.width, row.expected.width) << row.dpi;
        EXPECT_EQ(g.height, row.expected.height) << row.dpi;
    }
}

TEST(HostArguments, convertsToUtf8AndEmptiesUnconvertibleOnes) {
    // A high surrogate followed by a plain letter is not valid UTF-16. Such an argument becomes an
    // empty string but keeps its place, which is why the result still has four entries.
    const std::u16string lone{char16_t(0xD800), u'x'};
    const auto out = HostDecisions::utf8Arguments({u"--demo", u"Toko Ibu Sári", u"\U0001F6D2", lone});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "--demo");
    EXPECT_EQ(out[1], "Toko Ibu S\xC3\xA1ri");
    // U+1F6D2 is two UTF-16 units and four UTF-8 bytes, so this shows that a proper surrogate pair
    // is joined and not treated like the lone one.
    EXPECT_EQ(out[2], "\xF0\x9F\x9B\x92");
    EXPECT_EQ(out[3], "");
    // Each letter is one byte in UTF-8, so the result's size shows the cap directly: 40000 bytes
    // are cut to 32767.
    const std::u16string longArg(40000, u'a');
    EXPECT_EQ(HostDecisions::utf8Arguments({longArg})[0].size(), 32767u);
}

namespace {
struct HostRun {
    // Holds -1 when the program did not start or did not finish in time, -2 when it ended
    // abnormally, and otherwise the program's own exit code.
    int exitCode;
    QString output;
};

enum class Display { Offscreen, None };

HostRun runHost(const QString &program, const QStringList &args = {}, Display display = Display::Offscreen) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display == Display::Offscreen) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        // The platform choice goes as well as both display addresses; otherwise a test run on a
        // desktop, or with a platform already set, would still give the child a display.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
    }
    env.insert("QT_LOGGING_RULES", "kasir.host.debug=true");
    env.insert("KASIR_HOST_CLOSE_AFTER_FIRST_FRAME", "1");
    // Lives until the function returns, so the directories exist during the whole wait, and no run
    // sees the settings of the user or of an earlier run.
    QTemporaryDir home;
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    process.setProcessEnvironment(env);
    // Log messages on standard error land in the same text as normal output. The version test
    // compares that whole text, so one stray message there makes it fail.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(30000)) {
        process.kill();
        return {-1, QString::fromUtf8(process.readAll())};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromUtf8(process.readAll())};
}
} // namespace

TEST(HostProgram, showsTheWindowAfterTheFirstFrameAndExitsZeroWhenClosed) {
    const HostRun run = runHost(QStringLiteral(KASIR_BIN_DIR "/selvaro_kasir_mobile"), {"--apa-saja", "ignored"});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("first frame drawn")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("QML")) << "no QML warnings on start: " << run.output.toStdString();
}

TEST(HostProgram, exitsOneWithAReasonWhenTheDataDirectoryIsMissing) {
    QTemporaryDir dir;
    const QString copy = dir.filePath("selvaro_kasir_mobile");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KASIR_BIN_DIR "/selvaro_kasir_mobile"), copy));
    QFile::setPermissions(copy, QFile::ExeOwner | QFile::ReadOwner);
    // The program finds its library through its own directory; keep that reachable, but not data/.
    QFile::link(QStringLiteral(KASIR_BIN_DIR "/libkasir_app.so"), dir.filePath("libkasir_app.so"));
    const HostRun run = runHost(copy);
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("data directory is missing")) << run.output.toStdString();
}

// A shop's helper asks the installed program from a terminal, where there may be no display at all.
TEST(HostProgram, printsTheProductVersionWithoutADisplay) {
    for (const QString &option : {QStringLiteral("--version"), QStringLiteral("-v")}) {
        const HostRun run = runHost(QStringLiteral(KASIR_BIN_DIR "/selvaro_kasir_mobile"), {option}, Display::None);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_EQ(run.output.trimmed(), QStringLiteral("Selvaro Kasir " KASIR_PRODUCT_VERSION)) << option.toStdString();
    }
}

TEST(HostProgram, helpListsTheOptionsInIndonesianWithoutADisplay) {
    const HostRun run = runHost(QStringLiteral(KASIR_BIN_DIR "/selvaro_kasir_mobile"), {"--help"}, Display::None);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    for (const char *part : {"Pemakaian:", "[opsi]", "Opsi:", "-h, --help", "-v, --version", "Tampilkan versi program"})
        EXPECT_TRUE(run.output.contains(QLatin1String(part))) << part << " in " << run.output.toStdString();
    // These words come from the built-in English texts of Qt's command line parser; finding one
    // means a part of the help was left untranslated.
    for (const char *english : {"Usage:", "Options:", "Displays"})
        EXPECT_FALSE(run.output.contains(QLatin1String(english))) << english << " in " << run.output.toStdString();
}
