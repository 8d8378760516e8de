#include "demo_store.h"

#include "demo_seed.h"
#include "media.h"

#include <filesystem>

namespace demo {

DemoStore::DemoStore(const ServerOptions &options, std::function<void(const std::string &)> announce)
    : options(options), announce(std::move(announce)),
      db((std::filesystem::create_directories(options.dataDir), options.dataDir / "kasir_demo.sqlite")) {
    ensureSchema(db);
    applyAccounts(db, options);
    if (seedIfEmpty(db))
        this->announce("Seeded a new demo shop in " + options.dataDir.string());
}

Json DemoStore::userJson(std::int64_t userId) {
    auto row = db.query("SELECT u.id, u.name, u.login, u.role, u.store_id, s.name FROM users u "
                        "JOIN store s ON s.id = u.store_id WHERE u.id = ?",
                        userId);
    if (!row.step())
        return nullptr;
    Json user = Json::object();
    user["id"] = row.int64(0);
    user["name"] = row.text(1);
    const std::string login = row.text(2);
    user["email"] = login.find('@') != std::string::npos ? Json(login) : Json(nullptr);
    user["username"] = login.substr(0, login.find('@'));
    user["role"] = row.text(3);
    user["store_id"] = row.int64(4);
    user["store"] = Json{{"id", row.int64(4)}, {"name", row.text(5)}};
    return user;
}

Json DemoStore::customerJson(std::int64_t customerId) {
    auto row = db.query(
        "SELECT id, name, phone, email, address, points, created_at FROM customers WHERE id = ?", customerId);
    if (!row.step())
        return nullptr;
    Json customer = Json::object();
    customer["id"] = row.int64(0);
    customer["name"] = row.text(1);
    customer["phone"] = row.isNull(2) ? Json(nullptr) : Json(row.text(2));
    customer["email"] = row.isNull(3) ? Json(nullptr) : Json(row.text(3));
    customer["address"] = row.isNull(4) ? Json(nullptr) : Json(row.text(4));
    customer["points"] = row.int64(5);
    customer["created_at"] = isoUtc(row.int64(6));
    return customer;
}

std::optional<PictureSpec> DemoStore::pictureSpec(std::int64_t productId) {
    std::lock_guard lock(mutex);
    auto row = db.query("SELECT p.name, COALESCE(c.color, '#64748B') FROM products p "
                        "LEFT JOIN categories c ON c.id = p.category_id WHERE p.id = ? AND p.has_picture = 1",
                        productId);
    if (!row.step())
        return std::nullopt;
    return PictureSpec{row.text(0), row.text(1)};
}

} // namespace demo
