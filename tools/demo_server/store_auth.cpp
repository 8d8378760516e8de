// Sign-in, second factor, and the one-device-per-account sessions.
#include "demo_store.h"

namespace demo {

namespace {
// The console text in login says "valid 5 minutes" in fixed words, so the two have to change
// together.
constexpr int challengeLifetimeSeconds = 300;
// Both expressions in the UPDATE of verifyTwoFactor see the old count: at the fifth wrong code
// `attempts` is 4, so 4 + 1 >= 5 marks the challenge as used.
constexpr int maxCodeAttempts = 5;

// Returns the member exactly as sent. A missing key and a value that is not a string both give
// none, so a numeric password counts as not filled in.
std::optional<std::string> rawText(const Json &body, const char *key) {
    if (!body.contains(key) || !body.at(key).is_string())
        return std::nullopt;
    return body.at(key).get<std::string>();
}
} // namespace

// Ends the account's open sessions, then inserts the new one and hands its token back through
// `token`. The table stores only the hash, so this is the one moment the token can be passed on.
// The caller must hold the mutex, as login and verifyTwoFactor do. With takeOver, an open session
// on the same device ends as 'replaced' and one on another device as 'taken_over'.
std::int64_t DemoStore::startSession(std::int64_t userId, const std::string &deviceName, bool takeOver,
                                     std::string &token) {
    const std::int64_t now = nowSeconds();
    // One active device per account: a new sign-in ends every other session of the account. Without
    // takeOver the caller has already made sure that only this device's own old sessions remain.
    db.run("UPDATE auth_sessions SET ended_at = ?, end_reason = CASE WHEN device_name = ? THEN 'replaced' "
           "ELSE ? END WHERE user_id = ? AND ended_at IS NULL",
           now, deviceName, takeOver ? "taken_over" : "replaced", userId);
    token = randomHex(32);
    db.run("INSERT INTO auth_sessions (user_id, token_hash, device_name, created_at, last_seen_at) "
           "VALUES (?, ?, ?, ?, ?)",
           userId, sha256Hex(token), deviceName, now, now);
    return db.lastInsertId();
}

// Checks the body, the fields, the password, other devices and the second factor, in that order.
// The name of the other device is thus revealed only after a correct password. An account with a
// second factor gets a challenge here and no session until verifyTwoFactor accepts the code.
Reply DemoStore::login(const Json &body) {
    if (!body.is_object())
        return failure(400, "Body permintaan harus berupa objek JSON.");
    const auto login = textField(body, "login");
    const auto password = rawText(body, "password");
    const auto device = textField(body, "device_name");
    FieldErrors errors;
    if (!login || login->empty())
        errors.add("login", "Email atau username wajib diisi.");
    if (!password || password->empty())
        errors.add("password", "Password wajib diisi.");
    if (!device || device->empty())
        errors.add("device_name", "Nama perangkat wajib diisi.");
    if (!errors.empty())
        return errors.reply();
    // Only a JSON true counts; a missing member, "true" or 1 means false. `contains` has to come
    // first, since reading an absent key of a const object with [] is not allowed.
    const bool force = body.contains("force") && body["force"].is_boolean() && body["force"].get<bool>();

    std::lock_guard lock(mutex);
    auto user = db.query("SELECT id, password_salt, password_hash, two_factor, login FROM users "
                         "WHERE lower(login) = lower(?1) OR (instr(login, '@') > 0 AND "
                         "lower(substr(login, 1, instr(login, '@') - 1)) = lower(?1))",
                         *login);
    // The columns can be read only after step() returned true, so the order matters. An unknown
    // login and a wrong password get the same answer.
    if (!user.step() || !equalConstantTime(passwordHash(*password, user.text(1)), user.text(2)))
        return failure(401, "Email/username atau password salah.");
    const std::int64_t userId = user.int64(0);
    const bool twoFactor = user.int64(3) == 1;
    const std::string accountLogin = user.text(4);

    // Sessions under the same device name do not count as a conflict, so a device can sign in
    // again without `force`. The refusal changes nothing and names the device seen last.
    if (!force) {
        auto holder = db.query("SELECT device_name, last_seen_at FROM auth_sessions WHERE user_id = ? "
                               "AND ended_at IS NULL AND device_name <> ? ORDER BY last_seen_at DESC LIMIT 1",
                               userId, *device);
        if (holder.step())
            return failure(
                409, "Akun ini sedang aktif di perangkat lain.",
                Json{{"code", "already_logged_in"},
                     {"data", {{"device_name", holder.text(0)}, {"last_seen_at", isoUtc(holder.int64(1))}}}});
    }

    if (twoFactor) {
        const std::string challenge = randomHex(20);
        std::string code = options.admin2faCode;
        // Without a fixed code each sign-in draws its own. %06u pads it, so 42 becomes "000042";
        // six digits and the terminator fit the buffer.
        if (code.empty()) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%06u", randomBelow(1000000));
            code = digits;
        }
        // The code is hashed together with the challenge, so equal codes give different hashes in
        // different rows. verifyTwoFactor must join the two in exactly the same way.
        db.run(
            "INSERT INTO two_factor_challenges (challenge_hash, user_id, device_name, code_hash, expires_at) "
            "VALUES (?, ?, ?, ?, ?)",
            sha256Hex(challenge), userId, *device, sha256Hex(challenge + ":" + code),
            nowSeconds() + challengeLifetimeSeconds);
        announce("2FA code for " + accountLogin + ": " + code + " (valid 5 minutes)");
        Json answer = Json::object();
        answer["status"] = "two_factor_required";
        answer["message"] = "Masukkan kode 2FA.";
        answer["challenge"] = challenge;
        return {200, answer};
    }

    std::string token;
    (void)startSession(userId, *device, force, token);
    return success(200,
                   Json{{"message", "Login berhasil."},
                        {"data", {{"token", token}, {"token_type", "Bearer"}, {"user", userJson(userId)}}}});
}

// Finishes the sign-in that login began. The user and the device come from the stored challenge,
// not from the request, so the caller cannot change them between the two steps.
Reply DemoStore::verifyTwoFactor(const Json &body) {
    if (!body.is_object())
        return failure(400, "Body permintaan harus berupa objek JSON.");
    const auto challenge = textField(body, "challenge");
    const auto code = textField(body, "code");
    FieldErrors errors;
    if (!challenge || challenge->empty())
        errors.add("challenge", "Challenge 2FA wajib diisi.");
    if (!code || code->empty())
        errors.add("code", "Kode 2FA wajib diisi.");
    if (!errors.empty())
        return errors.reply();

    std::lock_guard lock(mutex);
    const std::int64_t now = nowSeconds();
    // A challenge made at second 1000 expires at 1300: it is accepted at 1299 and refused at 1300.
    // Unknown, used and expired challenges all get the same answer.
    auto row = db.query("SELECT id, user_id, device_name, code_hash, attempts FROM two_factor_challenges "
                        "WHERE challenge_hash = ? AND used = 0 AND expires_at > ?",
                        sha256Hex(*challenge), now);
    if (!row.step())
        return failure(422, "Sesi verifikasi 2FA tidak valid atau sudah kedaluwarsa. Silakan login ulang.");
    const std::int64_t id = row.int64(0);
    const std::int64_t userId = row.int64(1);
    const std::string device = row.text(2);
    if (!equalConstantTime(sha256Hex(*challenge + ":" + *code), row.text(3))) {
        // A few wrong codes end the challenge, so that the six digits cannot simply be tried out.
        db.run("UPDATE two_factor_challenges SET attempts = attempts + 1, used = (attempts + 1 >= ?) WHERE "
               "id = ?",
               maxCodeAttempts, id);
        return failure(422, "Kode 2FA salah.");
    }
    // Marking the challenge before the session starts lets it open one session at most.
    db.run("UPDATE two_factor_challenges SET used = 1 WHERE id = ?", id);
    // The challenge does not record `force`, so takeOver is true here: a session another device
    // opened in the meantime ends as 'taken_over'.
    std::string token;
    (void)startSession(userId, device, true, token);
    return success(200,
                   Json{{"message", "Verifikasi 2FA berhasil."},
                        {"data", {{"token", token}, {"token_type", "Bearer"}, {"user", userJson(userId)}}}});
}

// Looks the token up by its hash among the sessions still open, so a device whose session was
// taken over gets none at its next request.
std::optional<SignedIn> DemoStore::authenticate(const std::string &token) {
    if (token.empty())
        return std::nullopt;
    std::lock_guard lock(mutex);
    auto row = db.query(
        "SELECT s.id, u.id, u.store_id, u.name FROM auth_sessions s JOIN users u ON u.id = s.user_id "
        "WHERE s.token_hash = ? AND s.ended_at IS NULL",
        sha256Hex(token));
    if (!row.step())
        return std::nullopt;
    // The query lists the session id first but SignedIn takes the user id first, hence column 1
    // before column 0. Both are integers, so a mix-up would still compile.
    SignedIn user{row.int64(1), row.int64(0), row.int64(2), row.text(3)};
    // This is the time login sorts by and reports when another device holds the account.
    db.run("UPDATE auth_sessions SET last_seen_at = ? WHERE id = ?", nowSeconds(), user.sessionId);
    return user;
}

Reply DemoStore::logout(const SignedIn &user) {
    std::lock_guard lock(mutex);
    // The test for an open session keeps the first end time and reason; a repeated logout changes
    // nothing and still succeeds.
    db.run("UPDATE auth_sessions SET ended_at = ?, end_reason = 'logout' WHERE id = ? AND ended_at IS NULL",
           nowSeconds(), user.sessionId);
    return success(200, Json{{"message", "Logout berhasil."}});
}

Reply DemoStore::me(const SignedIn &user) {
    std::lock_guard lock(mutex);
    return success(200, Json{{"data", userJson(user.userId)}});
}

// Only reads the session; the time it returns is the one authenticate writes. If the row is
// missing, `data` is an empty object.
Reply DemoStore::heartbeat(const SignedIn &user) {
    std::lock_guard lock(mutex);
    auto row = db.query("SELECT device_name, last_seen_at FROM auth_sessions WHERE id = ?", user.sessionId);
    Json data = Json::object();
    if (row.step()) {
        data["device_name"] = row.text(0);
        data["last_seen_at"] = isoUtc(row.int64(1));
    }
    return success(200, Json{{"message", "Sesi aktif."}, {"data", data}});
}

} // namespace demo
