/*
 * Opens the shop's data file, brings it to a usable state and turns stored rows into the JSON and
 * picture data that requests need. Construction fixes the order: data directory, database, schema,
 * accounts, then seeding or resizing. A resize asked for at start and one asked for over the
 * control endpoint both end in resizeCatalogueLocked, which also clears stale picture files. The
 * JSON helpers run under a lock their caller holds, while resizeCatalogueByControl and pictureSpec
 * take it themselves.
 */
#include "demo_store.h"

#include "demo_seed.h"
#include "media.h"

#include <charconv>
#include <chrono>
#include <filesystem>

namespace demo {

namespace {
long long millisecondsSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
        .count();
}
} // namespace

DemoStore::DemoStore(const ServerOptions &options, std::function<void(const std::string &)> announce)
    : options(options), announce(std::move(announce)),
      db((std::filesystem::create_directories(options.dataDir), options.dataDir / "kasir_demo.sqlite")) {
    // The accounts are written into tables that the schema step creates, so it has to come first.
    ensureSchema(db);
    applyAccounts(db, options);
    const auto started = std::chrono::steady_clock::now();
    // An existing shop makes seedIfEmpty return false, and then a catalogue size from the options
    // resizes what is stored. No lock is taken here because no other thread can hold this object
    // before its constructor ends. The member announce is named through this, since the parameter
    // of the same name has been moved from.
    if (seedIfEmpty(db, options.products))
        this->announce("Seeded a new demo shop in " + options.dataDir.string() + " (" +
                       std::to_string(db.scalarInt("SELECT COUNT(*) FROM products").value_or(0)) +
                       " products, " + std::to_string(millisecondsSince(started)) + " ms)");
    else if (options.products)
        (void)resizeCatalogueLocked(*options.products);
}

std::int64_t DemoStore::resizeCatalogueLocked(std::int64_t products) {
    const auto started = std::chrono::steady_clock::now();
    const CatalogueResize resize = resizeCatalogue(db, products);
    // A picture drawn for a removed product would otherwise be served again if its id comes back.
    std::error_code error;
    // The error code keeps a missing picture directory from throwing: the iterator is then at its
    // end and the loop does nothing.
    for (const auto &entry :
         std::filesystem::directory_iterator(options.dataDir / "images" / "products", error)) {
        // Files are named "<id>.png" and "<id>_thumb.png".
        const std::string file = entry.path().filename().string();
        std::int64_t id = 0;
        // Reading stops at the first character that is no digit, so "12.png" and "12_thumb.png"
        // both give 12. With a new size of 10 both are removed, while "10.png" stays.
        const auto [end, failed] = std::from_chars(file.data(), file.data() + file.size(), id);
        if (failed == std::errc() && end != file.data() && id > products)
            std::filesystem::remove(entry.path(), error);
    }
    announce("Catalogue: " + std::to_string(resize.after) + " products (was " +
             std::to_string(resize.before) +
             (resize.newPins > 0 ? ", pinned " + std::to_string(resize.newPins) : std::string()) + ", " +
             std::to_string(millisecondsSince(started)) + " ms)");
    return resize.after;
}

Reply DemoStore::resizeCatalogueByControl(const Json &body) {
    // A number sent as text, such as "50", is refused here before integerOf sees it.
    const auto products = body.is_object() && body.contains("products") && !body.at("products").is_string()
                              ? integerOf(body.at("products"))
                              : std::nullopt;
    if (!products || *products < 0 || *products > maxCatalogueProducts)
        return failure(422, "\"products\" must be a whole number from 0 to " +
                                std::to_string(maxCatalogueProducts) + ".");
    // Held until the reply is built, so that the product count and the pinned count describe the
    // same catalogue.
    std::lock_guard lock(mutex);
    const std::int64_t count = resizeCatalogueLocked(*products);
    return success(200, Json{{"data", {{"products", count}, {"pinned_count", pinnedCount()}}}});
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
    // A login of "a@b" gives that email and the username "a". A login of "kasir" gives a null
    // email and stays whole as the username, because substr with npos takes the full text.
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
    // Missing contact details are sent as JSON null, which a client can tell from an empty text.
    customer["phone"] = row.isNull(2) ? Json(nullptr) : Json(row.text(2));
    customer["email"] = row.isNull(3) ? Json(nullptr) : Json(row.text(3));
    customer["address"] = row.isNull(4) ? Json(nullptr) : Json(row.text(4));
    customer["points"] = row.int64(5);
    customer["created_at"] = isoUtc(row.int64(6));
    return customer;
}

std::optional<PictureSpec> DemoStore::pictureSpec(std::int64_t productId) {
    std::lock_guard lock(mutex);
    // The left join keeps a product without a category, and COALESCE then gives it the fallback
    // colour.
    auto row = db.query("SELECT p.name, COALESCE(c.color, '#64748B') FROM products p "
                        "LEFT JOIN categories c ON c.id = p.category_id WHERE p.id = ? AND p.has_picture = 1",
                        productId);
    if (!row.step())
        return std::nullopt;
    return PictureSpec{row.text(0), row.text(1)};
}

} // namespace demo
