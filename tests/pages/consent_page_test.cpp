/*
 * Checks the consent screen and the two legal texts it links to. The first tests drive
 * ConsentPageState and read the stored flag and the recorded navigations. The others read the
 * documents through TermsPrivacyPageState::readDocument, first from the installed data directory,
 * then from temporary directories with prepared or absent files. The screen and the direct reader
 * must agree, since both work from the same files.
 */
#include "pages/consent_page.h"
#include "pages/terms_privacy_page.h"
#include "services/preference_keys.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ConsentPage, theButtonIsEnabledOnlyWhileTheBoxIsTicked) {
    TestEnv env;
    ConsentPageState state(env.api(), env.ui);
    EXPECT_FALSE(state.canContinue());
    state.toggleAgreed();
    EXPECT_TRUE(state.canContinue());
    state.toggleAgreed();
    EXPECT_FALSE(state.canContinue());
    // Called directly, past the disabled button, to show that the handler itself refuses without
    // the tick.
    QCoro::waitFor(state.handleAgree());
    EXPECT_FALSE(env.prefs().contains(PrefKeys::termsAccepted)) << "nothing is stored without agreement";
    EXPECT_TRUE(env.ui.navigations.empty());
}

TEST(ConsentPage, aDoubleTapStoresTheFlagOnceAndNavigatesOnce) {
    TestEnv env;
    ConsentPageState state(env.api(), env.ui);
    state.setAgreed(true);
    // Both calls are started before either is waited for, so the second finds the first still
    // under way. Waiting in between would test two separate taps instead.
    auto first = state.handleAgree();
    auto second = state.handleAgree();
    // A task is handed over by move because the wait takes ownership of it.
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(env.prefs().getBool(PrefKeys::termsAccepted), true);
    ASSERT_EQ(env.ui.navigations.size(), 1u);
    // The consent screen is replaced and not covered, so going back from the next screen does not
    // lead to it again.
    EXPECT_EQ(env.ui.navigations[0].operation, "replace");
    EXPECT_EQ(env.ui.navigations[0].target, "/server-settings");
}

TEST(ConsentPage, readingTheDocumentsOpensThemOnTopWithoutAgreeing) {
    TestEnv env;
    ConsentPageState state(env.api(), env.ui);
    state.openDocuments();
    ASSERT_EQ(env.ui.navigations.size(), 1u);
    // Pushed on top, so the consent screen is still underneath when the reader returns.
    EXPECT_EQ(env.ui.navigations[0].operation, "push");
    EXPECT_EQ(env.ui.navigations[0].target, "TermsPrivacyPage");
    EXPECT_FALSE(env.prefs().contains(PrefKeys::termsAccepted));
}

namespace {
// Collects the titles of numbered lines in file order. The multiline option makes ^ and $ match at
// line breaks; without it they would match just at the ends of the whole text. The capture leaves
// out the number, so "3. BAGIAN" yields "BAGIAN".
QStringList headings(const QString &text) {
    QStringList out;
    static const QRegularExpression heading(QStringLiteral("^\\d+\\. (.+)$"), QRegularExpression::MultilineOption);
    auto it = heading.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

// The build supplies the directory as a string literal, which is joined with "/data" at compile
// time. These tests therefore need the data files in place next to the binaries.
QString installedDataDir() { return QStringLiteral(KASIR_BIN_DIR "/data"); }

using Document = TermsPrivacyPageState::Document;
} // namespace

TEST(TermsPrivacyTexts, beginWithTheTitleLinesAndListTheSectionsInOrder) {
    const QString terms = TermsPrivacyPageState::readDocument(installedDataDir(), Document::Terms);
    EXPECT_TRUE(terms.startsWith("SYARAT & KETENTUAN PENGGUNAAN\nSelvaro Kasir\n\nTerakhir diperbarui: November 2026\n\n"));
    EXPECT_EQ(headings(terms), QStringList({"PENERIMAAN SYARAT", "DESKRIPSI LAYANAN", "AKUN PENGGUNA",
                                            "PEMBATASAN PENGGUNAAN", "PENAFIAN", "PERUBAHAN SYARAT",
                                            "HUKUM YANG BERLAKU"}));
    // An exact ending also shows that the file's final line break was taken off.
    EXPECT_TRUE(terms.endsWith("Perselisihan diselesaikan lebih dahulu secara musyawarah."));

    const QString privacy = TermsPrivacyPageState::readDocument(installedDataDir(), Document::Privacy);
    EXPECT_TRUE(privacy.startsWith("KEBIJAKAN PRIVASI\nSelvaro Kasir\n\nTerakhir diperbarui: November 2026\n\n"));
    EXPECT_EQ(headings(privacy),
              QStringList({"INFORMASI YANG KAMI KUMPULKAN", "BAGAIMANA KAMI MENGGUNAKAN INFORMASI", "PENYIMPANAN DATA",
                           "BERBAGI INFORMASI", "HAK ANDA", "KEAMANAN", "PERUBAHAN KEBIJAKAN", "HUBUNGI KAMI"}));
    EXPECT_TRUE(privacy.endsWith("Email: halo@selvaro.id\nWhatsApp: 0812-3456-7890"));
    // Sections are separated by one blank line: every heading after the first follows "\n\n".
    for (const QString &text : {terms, privacy})
        EXPECT_FALSE(text.contains("\n\n\n"));
}

TEST(TermsPrivacyTexts, theScreenShowsTheFilesOfTheProgramsDataDirectory) {
    TestEnv env;
    // Set before the services are handed to the state, so its texts come from this directory.
    env.services->setDataDir(installedDataDir());
    TermsPrivacyPageState state;
    state.setServices(env.services.get()); // as the view does
    EXPECT_EQ(state.termsText(), TermsPrivacyPageState::readDocument(installedDataDir(), Document::Terms));
    EXPECT_EQ(state.privacyText(), TermsPrivacyPageState::readDocument(installedDataDir(), Document::Privacy));
    EXPECT_NE(state.termsText(), state.privacyText());
    // Goes through Qt's property system by name, as a view's binding does. A misspelt or
    // undeclared property would yield an empty string here while the C++ getter still worked.
    EXPECT_TRUE(state.property("termsText").toString().startsWith("SYARAT & KETENTUAN PENGGUNAAN\n"));
}

TEST(TermsPrivacyTexts, lineEndsAndTheFinalLineBreakOfAFileAreNotPartOfTheText) {
    struct Row {
        const char *name;
        QByteArray file;
        QString text;
    };
    // Windows line ends become plain ones, and exactly one break is taken from the end, so
    // "Isi.\n\n" keeps its first. The UTF-8 row holds a dash of three bytes that has to come out
    // as one character.
    const Row rows[] = {
        {"final line break", "JUDUL\n\n1. BAGIAN\nIsi.\n", "JUDUL\n\n1. BAGIAN\nIsi."},
        {"no final line break", "JUDUL\nIsi.", "JUDUL\nIsi."},
        {"Windows line ends", "JUDUL\r\n\r\nIsi.\r\n", "JUDUL\n\nIsi."},
        {"only the last of two breaks goes", "Isi.\n\n", "Isi.\n"},
        {"UTF-8", "Rp 1.000 \xe2\x80\x93 lunas\n", QStringLiteral("Rp 1.000 \u2013 lunas")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new directory for each row keeps the files of earlier rows out of the result.
        QTemporaryDir dir;
        // Opening a file for writing does not create its directories, so they have to exist first.
        QDir(dir.path()).mkpath("assets/legal");
        QFile file(TermsPrivacyPageState::documentPath(dir.path(), Document::Privacy));
        // Opened without text mode, so the bytes, and above all the line ends, reach the disk
        // unchanged on all platforms.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.file);
        // Closing flushes the bytes; until then the reader could find an empty file.
        file.close();
        EXPECT_EQ(TermsPrivacyPageState::readDocument(dir.path(), Document::Privacy), row.text);
    }
}

TEST(TermsPrivacyTexts, aMissingFileIsSaidPlainlyInIndonesian) {
    QTemporaryDir empty;
    struct Row {
        Document document;
        QString text;
    };
    // Both messages end alike and differ in the name of the document, so the shared part is kept
    // once.
    const QString advice = QStringLiteral("\n\nPasang ulang aplikasi Selvaro Kasir, atau minta salinannya melalui email "
                                          "halo@selvaro.id sebelum Anda menyetujuinya.");
    for (const Row &row :
         {Row{Document::Terms, "Syarat & Ketentuan tidak dapat ditampilkan karena berkasnya tidak ditemukan di "
                               "perangkat ini." + advice},
          Row{Document::Privacy, "Kebijakan Privasi tidak dapat ditampilkan karena berkasnya tidak ditemukan di "
                                 "perangkat ini." + advice}}) {
        EXPECT_EQ(TermsPrivacyPageState::readDocument(empty.path(), row.document), row.text);
        // An unset data directory gives the same message as a directory without the file.
        EXPECT_EQ(TermsPrivacyPageState::readDocument(QString(), row.document), row.text);
    }
}
