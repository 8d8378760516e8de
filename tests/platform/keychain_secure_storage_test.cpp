/*
 * Takes one key through write, read, remove, read and a second remove on a single storage object,
 * each step relying on the state the one before left behind.
 */
#include "platform/keychain_secure_storage.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

// Runs against the real Secret Service that the test session starts (gnome-keyring).
TEST(KeychainSecureStorage, writesReadsDeletesAndReadsAgain) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: run through ./dev test";
    KeychainSecureStorage storage(QStringLiteral("selvaro_kasir_mobile_test"));
    const QString key = QStringLiteral("auth_token");

    // ASSERT ends the test here, as the later steps mean nothing without a stored secret.
    const Status written = QCoro::waitFor(storage.write(key, QStringLiteral("rahasia-123")));
    ASSERT_TRUE(written.ok()) << written.error().toStdString();

    const SecretRead read = QCoro::waitFor(storage.read(key));
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.value(), std::optional<QString>("rahasia-123"));

    const Status removed = QCoro::waitFor(storage.remove(key));
    EXPECT_TRUE(removed.ok()) << removed.error().toStdString();

    // A missing key is a successful read that holds an empty optional, so ok() alone does not tell
    // whether a secret exists.
    const SecretRead again = QCoro::waitFor(storage.read(key));
    EXPECT_TRUE(again.ok());
    EXPECT_FALSE(again.value().has_value());

    // Deleting what is not there is not a failure.
    EXPECT_TRUE(QCoro::waitFor(storage.remove(key)).ok());
}
