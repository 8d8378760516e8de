#include "pages/consent_page.h"
#include "pages/terms_privacy_page.h"
#include "services/preference_keys.h"
#include "support/test_env.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ConsentPage, theButtonIsEnabledOnlyWhileTheBoxIsTicked) {
    TestEnv env;
    ConsentPageState state(env.api(), env.ui);
    EXPECT_FALSE(state.canContinue());
    state.toggleAgreed();
    EXPECT_TRUE(state.canContinue());
    state.toggleAgreed();
    EXPECT_FALSE(state.canContinue());
    QCoro::waitFor(state.handleAgree());
    EXPECT_FALSE(env.prefs().contains(PrefKeys::termsAccepted)) << "nothing is stored without agreement";
    EXPECT_TRUE(env.ui.navigations.empty());
}

TEST(ConsentPage, aDoubleTapStoresTheFlagOnceAndNavigatesOnce) {
    TestEnv env;
    ConsentPageState state(env.api(), env.ui);
    state.setAgreed(true);
    auto first = state.handleAgree();
    auto second = state.handleAgree();
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(env.prefs().getBool(PrefKeys::termsAccepted), true);
    ASSERT_EQ(env.ui.navigations.size(), 1u);
    EXPECT_EQ(env.ui.navigations[0].operation, "replace");
    EXPECT_EQ(env.ui.navigations[0].target, "/server-settings");
}

TEST(ConsentPage, readingTheDocumentsOpensThemOnTopWithoutAgreeing) {
    TestEnv env;
    ConsentPageState state(env.api(), env.ui);
    state.openDocuments();
    ASSERT_EQ(env.ui.navigations.size(), 1u);
    EXPECT_EQ(env.ui.navigations[0].operation, "push");
    EXPECT_EQ(env.ui.navigations[0].target, "TermsPrivacyPage");
    EXPECT_FALSE(env.prefs().contains(PrefKeys::termsAccepted));
}

namespace {
QStringList headings(const QString &text) {
    QStringList out;
    static const QRegularExpression heading(QStringLiteral("^\\d+\\. (.+)$"), QRegularExpression::MultilineOption);
    auto it = heading.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}
} // namespace

TEST(TermsPrivacyTexts, beginWithTheTitleLinesAndListTheSectionsInOrder) {
    const QString terms = TermsPrivacyPageState::termsText();
    EXPECT_TRUE(terms.startsWith("SYARAT & KETENTUAN PENGGUNAAN\nSelvaro Kasir\n\nTerakhir diperbarui: November 2026\n\n"));
    EXPECT_EQ(headings(terms), QStringList({"PENERIMAAN SYARAT", "DESKRIPSI LAYANAN", "AKUN PENGGUNA",
                                            "PEMBATASAN PENGGUNAAN", "PENAFIAN", "PERUBAHAN SYARAT",
                                            "HUKUM YANG BERLAKU"}));
    EXPECT_TRUE(terms.contains("Republik Indonesia"));

    const QString privacy = TermsPrivacyPageState::privacyText();
    EXPECT_TRUE(privacy.startsWith("KEBIJAKAN PRIVASI\nSelvaro Kasir\n\nTerakhir diperbarui: November 2026\n\n"));
    EXPECT_EQ(headings(privacy),
              QStringList({"INFORMASI YANG KAMI KUMPULKAN", "BAGAIMANA KAMI MENGGUNAKAN INFORMASI", "PENYIMPANAN DATA",
                           "BERBAGI INFORMASI", "HAK ANDA", "KEAMANAN", "PERUBAHAN KEBIJAKAN", "HUBUNGI KAMI"}));
    // Sections are separated by one blank line: every heading after the first follows "\n\n".
    for (const QString &text : {terms, privacy})
        EXPECT_FALSE(text.contains("\n\n\n"));
}
