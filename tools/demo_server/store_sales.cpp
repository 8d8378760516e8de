// Checkout, QRIS payments, sales reports and cash sessions.
#include "demo_store.h"

#include "demo_seed.h"
#include "media.h"

#include <cmath>
#include <map>

namespace demo {

namespace {
// Half a cent of slack for comparing sums of doubles, where an exact total can come out a hair too
// high. checkout() uses it for the cash paid and for the stock.
constexpr double centTolerance = 0.005;
constexpr int salesListLimit = 100;

// A checked cart line, ready to be written to sale_items. The defaults describe a line sold
// without a unit: no unitId, a rate of 1 and the name "pcs", which the product's base unit
// replaces when there is one.
struct CheckoutLine {
    std::int64_t productId = 0;
    std::string productName;
    std::optional<std::int64_t> unitId;
    std::string unitName = "pcs";
    std::int64_t quantity = 0;
    double rate = 1;
    double unitPrice = 0; // price of one chosen unit
};

/// A money field of the body: absent or null gives `fallback` (none: required).
std::optional<double> amountField(const Json &body, const char *key, const char *label,
                                  std::optional<double> fallback, FieldErrors &errors) {
    // Every path that returns nullopt has also added an error. Once the errors are known to be
    // empty, callers may therefore dereference the result without testing it again.
    if (!body.contains(key) || body.at(key).is_null()) {
        if (!fallback)
            errors.add(key, std::string(label) + " wajib diisi.");
        return fallback;
    }
    const auto value = numberOf(body.at(key));
    if (!value) {
        errors.add(key, std::string(label) + " harus berupa angka.");
        return std::nullopt;
    }
    if (*value < 0) {
        errors.add(key, std::string(label) + " tidak boleh negatif.");
        return std::nullopt;
    }
    return value;
}

// 'paid' and 'completed' are the QRIS and cash forms of a settled sale and share one word. A
// status not listed here is returned unchanged.
std::string statusInIndonesian(const std::string &status) {
    if (status == "paid" || status == "completed")
        return "dibayar";
    if (status == "cancelled")
        return "dibatalkan";
    if (status == "expired")
        return "kedaluwarsa";
    return status;
}
} // namespace

// Must be called with the mutex held, as it takes no lock. If a user had several open sessions,
// the one opened last would be used.
std::optional<std::int64_t> DemoStore::openCashSessionOf(std::int64_t userId) {
    return db.scalarInt("SELECT id FROM cash_sessions WHERE user_id = ? AND closed_at IS NULL "
                        "ORDER BY opened_at DESC LIMIT 1",
                        userId);
}

// Works in three stages under one lock: replay an earlier answer, check the whole cart, then write
// the sale. Holding the mutex throughout means that the stock and points checked are still there
// when they are deducted.
Reply DemoStore::checkout(const SignedIn &user, const Json &body, const std::string &baseUrl) {
    if (!body.is_object())
        return failure(400, "Body permintaan harus berupa objek JSON.");
    FieldErrors errors;
    // Stays empty for a malformed reference, so the replay lookup is skipped and the error is
    // reported together with those of the other fields.
    std::optional<std::string> reference;
    if (body.contains("client_reference_id") && !body["client_reference_id"].is_null()) {
        const auto text = textField(body, "client_reference_id");
        if (!text || text->empty() || text->size() > 100)
            errors.add("client_reference_id",
                       "client_reference_id harus berupa teks (maksimal 100 karakter).");
        else
            reference = *text;
    }

    std::lock_guard lock(mutex);
    const std::int64_t now = nowSeconds();
    // Has to run before the checks: a QRIS sale that has expired gives its stock and points back
    // here, and this cart may need them.
    settleDueLocked(now);
    // The reference identifies one sale queued on a device: a repeat (a lost answer, a second sync run)
    // gets the first answer back and records nothing, whatever the state of stock and sessions is now.
    if (reference) {
        // The stored answer is returned as it was first given, with 200 instead of 201. A QRIS
        // sale paid since then still reads "pending" in it, so the current state has to come from
        // saleStatus().
        auto prior = db.query("SELECT response_json FROM sales WHERE client_reference_id = ?", *reference);
        if (prior.step() && !prior.isNull(0))
            return {200, Json::parse(prior.text(0))};
    }

    const auto methodText = textField(body, "payment_method");
    // Lower-cased so that "QRIS" and "qris" are the same. A missing method becomes an empty string
    // and fails the test below.
    const std::string method = methodText ? lower(*methodText) : std::string();
    if (method != "cash" && method != "qris")
        errors.add("payment_method", "Metode pembayaran harus cash atau qris.");
    const auto subtotal = amountField(body, "subtotal", "Subtotal", std::nullopt, errors);
    // Discount and tax may be left out and then count as 0, while the subtotal and the total are
    // required.
    const auto discount = amountField(body, "discount_amount", "Diskon", 0.0, errors);
    const auto tax = amountField(body, "tax_amount", "Pajak", 0.0, errors);
    const auto total = amountField(body, "total_amount", "Total", std::nullopt, errors);
    // A QRIS payment is for the exact total, so the field may be omitted and falls back to it.
    // Cash has no fallback because the change depends on it.
    const auto paidField =
        amountField(body, "amount_paid", "Uang dibayar", method == "qris" ? total : std::nullopt, errors);

    std::int64_t redeem = 0;
    if (body.contains("redeem_points") && !body["redeem_points"].is_null()) {
        const auto value = integerOf(body["redeem_points"]);
        if (!value || *value < 0)
            errors.add("redeem_points", "Poin yang ditukar harus bilangan bulat 0 atau lebih.");
        else
            redeem = *value;
    }
    std::optional<std::int64_t> customerId;
    std::int64_t customerPoints = 0;
    if (body.contains("customer_id") && !body["customer_id"].is_null()) {
        const auto id = integerOf(body["customer_id"]);
        // The -1 merely gives the query a value to bind when the id is not an integer. The test of
        // the id comes first in the condition below, so the row is not read in that case.
        auto row = db.query("SELECT points FROM customers WHERE id = ?", id.value_or(-1));
        if (!id || !row.step()) {
            errors.add("customer_id", "Pelanggan tidak ditemukan.");
        } else {
            customerId = *id;
            customerPoints = row.int64(0);
        }
    }
    // Separates "no customer sent" from "customer not found". An unknown customer already has its
    // own error and should not also be told that redeeming needs one.
    const bool customerGiven = body.contains("customer_id") && !body["customer_id"].is_null();
    if (redeem > 0 && !customerGiven)
        errors.add("redeem_points", "Penukaran poin membutuhkan pelanggan.");
    // Redeeming 80 points from a balance of 50 is refused here. The customerId test skips this
    // check for an unknown customer, whose balance would read as 0.
    if (redeem > 0 && customerId && redeem > customerPoints)
        errors.add("redeem_points",
                   "Poin pelanggan tidak mencukupi (tersedia " + std::to_string(customerPoints) + " poin).");

    std::vector<CheckoutLine> lines;
    // A missing key becomes a null value, which is not an array and so gives the same empty-cart
    // error as "[]".
    const Json items = body.contains("items") ? body["items"] : Json();
    if (!items.is_array() || items.empty()) {
        errors.add("items", "Keranjang belanja kosong.");
    } else {
        for (size_t i = 0; i < items.size(); ++i) {
            const Json &item = items[i];
            // Errors carry the position in the cart, counted from 0: a bad quantity in the second
            // line is reported under "items.1.quantity".
            const std::string at = "items." + std::to_string(i);
            if (!item.is_object()) {
                errors.add(at, "Item harus berupa objek.");
                // Moving on instead of returning lets later lines report their errors too. The
                // list of lines is then incomplete, but the error check after the loop stops
                // before it is used.
                continue;
            }
            CheckoutLine line;
            const auto productId = item.contains("product_id") ? integerOf(item["product_id"]) : std::nullopt;
            auto product =
                db.query("SELECT name, selling_price FROM products WHERE id = ?", productId.value_or(-1));
            if (!productId || !product.step()) {
                errors.add(at + ".product_id", "Produk tidak ditemukan.");
                continue;
            }
            line.productId = *productId;
            line.productName = product.text(0);
            const double basePrice = product.real(1);
            const auto quantity = item.contains("quantity") ? integerOf(item["quantity"]) : std::nullopt;
            if (!quantity || *quantity < 1 || *quantity > 100000) {
                errors.add(at + ".quantity", "Jumlah harus bilangan bulat minimal 1.");
                continue;
            }
            line.quantity = *quantity;
            // The product's own base unit name, for lines sold without a unit.
            auto base =
                db.query("SELECT abbreviation FROM product_units WHERE product_id = ? AND is_base = 1",
                         line.productId);
            if (base.step())
                line.unitName = base.text(0);
            if (item.contains("product_unit_id") && !item["product_unit_id"].is_null()) {
                const auto unitId = integerOf(item["product_unit_id"]);
                // Matching the product as well as the unit id refuses a unit that belongs to a
                // different product, whose rate would give a wrong price and stock amount.
                auto unit = db.query("SELECT abbreviation, conversion_rate FROM product_units "
                                     "WHERE id = ? AND product_id = ?",
                                     unitId.value_or(-1), line.productId);
                if (!unitId || !unit.step()) {
                    errors.add(at + ".product_unit_id", "Satuan tidak sesuai dengan produk.");
                    continue;
                }
                // The server's own rate counts, whatever rate the device remembered.
                line.unitId = *unitId;
                line.unitName = unit.text(0);
                line.rate = unit.real(1);
            }
            // With a base price of 3000 and a rate of 24, one box costs 72000. The quantity is
            // applied later, when the line is written.
            line.unitPrice = basePrice * line.rate;
            lines.push_back(line);
        }
    }
    // Paying 50000 for a total of 50000.004 is accepted, as the gap is below the tolerance. Both
    // optionals are tested first because either may have failed its own check.
    if (method == "cash" && paidField && total && *paidField + centTolerance < *total)
        errors.add("amount_paid", "Uang dibayar kurang dari total tagihan.");
    // Past this point the method is known and the money fields hold values, which is why they are
    // dereferenced below without further tests.
    if (!errors.empty())
        return errors.reply();

    // Looked up after validation, so a faulty cart is reported before a missing session. The code
    // "cash_session_required" lets the client tell this 400 from the one for stock.
    const auto cashSession = openCashSessionOf(user.userId);
    if (!cashSession)
        return failure(400, "Belum ada sesi kasir yang dibuka. Buka sesi kasir terlebih dahulu.",
                       Json{{"code", "cash_session_required"}});

    // Stock is kept in base units: a dus of 24 takes 24 from the same stock as 24 single pieces.
    std::map<std::int64_t, double> wanted;
    // Summed per product because lines that fit one by one may not fit together: 2 boxes of 24
    // plus 5 single pieces ask for 53. The rates are the ones read from the server's units.
    for (const auto &line : lines)
        wanted[line.productId] += static_cast<double>(line.quantity) * line.rate;
    for (const auto &[productId, amount] : wanted) {
        auto row = db.query("SELECT name, stock_quantity FROM products WHERE id = ?", productId);
        if (!row.step())
            continue;
        // The first product that falls short, in order of product id, ends the checkout before
        // anything is written. Fractional amounts are rounded up for the message, so 2.5 is shown
        // as 3.
        if (amount > static_cast<double>(row.int64(1)) + centTolerance) {
            const auto requested = static_cast<std::int64_t>(std::ceil(amount));
            return failure(400,
                           "Stok " + row.text(0) + " tidak mencukupi: tersedia " +
                               std::to_string(row.int64(1)) + ", diminta " + std::to_string(requested) + ".",
                           Json{{"code", "insufficient_stock"},
                                {"data",
                                 {{"product_id", productId},
                                  {"product_name", row.text(0)},
                                  {"available", row.int64(1)},
                                  {"requested", requested}}}});
        }
    }

    // If no value can be read, a point is worth 100 and one point is earned per 10000 spent.
    const double pointValue = db.scalarReal("SELECT point_value FROM store WHERE id = 1").value_or(100);
    const double earnAmount =
        db.scalarReal("SELECT point_earn_amount FROM store WHERE id = 1").value_or(10000);
    const bool qris = method == "qris";
    // For QRIS the total is recorded as the amount paid even while the sale is pending, and a
    // different amount sent by the client is ignored. Cash of 50000 for a total of 43000 gives
    // 7000 change.
    const double amountPaid = qris ? *total : *paidField;
    const double change = qris ? 0.0 : amountPaid - *total;
    // Only full steps earn a point: a total of 25000 at 10000 per point gives 2. A sale without a
    // customer earns none.
    const std::int64_t pointsEarned =
        customerId ? static_cast<std::int64_t>(std::floor(*total / earnAmount)) : 0;
    // Set only when the option asks for automatic payment. Otherwise the sale waits until
    // settleQrisByControl() or cancelQris() ends it, or until it expires.
    std::optional<std::int64_t> payAt;
    if (qris && options.qrisPaidAfterSeconds)
        payAt = now + *options.qrisPaidAfterSeconds;
    const std::optional<std::int64_t> expiresAt =
        qris ? std::optional<std::int64_t>(now + options.qrisExpiresAfterSeconds) : std::nullopt;

    // Groups the invoice number, sale, items, stock, points and stored answer, so that they take
    // effect together at commit().
    Transaction tx(db);
    const std::string invoice = allocateInvoiceNumber(db, now);
    // A cash sale is finished at once, with status 'completed' and paid_at set to now. A QRIS sale
    // starts as 'pending' without paid_at and carries the times that settleDueLocked() compares
    // later.
    db.run("INSERT INTO sales (invoice_number, client_reference_id, user_id, cash_session_id, customer_id, "
           "payment_method, status, subtotal, discount_amount, points_discount, tax_amount, total_amount, "
           "amount_paid, "
           "change_amount, redeem_points, points_earned, created_at, paid_at, pay_at, expires_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           invoice, reference, user.userId, *cashSession, customerId, method, qris ? "pending" : "completed",
           *subtotal, *discount, static_cast<double>(redeem) * pointValue, *tax, *total, amountPaid, change,
           redeem, pointsEarned, now, qris ? std::nullopt : std::optional<std::int64_t>(now), payAt,
           expiresAt);
    // Has to be read before the item inserts below, which would replace the last inserted id with
    // their own.
    const std::int64_t saleId = db.lastInsertId();
    // Name, unit, rate and price are copied into the item, so later catalogue changes do not alter
    // a past sale. markUnpaid() also relies on the stored rate to return the right amount of
    // stock.
    for (const auto &line : lines)
        db.run("INSERT INTO sale_items (sale_id, product_id, product_name, product_unit_id, unit_name, "
               "quantity, "
               "conversion_rate, selling_price, subtotal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               saleId, line.productId, line.productName, line.unitId, line.unitName, line.quantity, line.rate,
               line.unitPrice, line.unitPrice * static_cast<double>(line.quantity));
    // Deducted for pending QRIS sales too, which reserves the goods while the customer pays. The
    // sum per product is rounded once, not line by line, and markUnpaid() rounds the same sum when
    // it gives stock back.
    for (const auto &[productId, amount] : wanted)
        db.run("UPDATE products SET stock_quantity = stock_quantity - ? WHERE id = ?",
               static_cast<std::int64_t>(std::llround(amount)), productId);
    // Redeemed points leave the balance at once (a cancelled QRIS payment gives them back); earned points
    // arrive when the money does.
    if (customerId)
        db.run("UPDATE customers SET points = points - ? + ? WHERE id = ?", redeem, qris ? 0 : pointsEarned,
               *customerId);

    Json data = Json::object();
    data["id"] = saleId;
    data["invoice_number"] = invoice;
    data["status"] = qris ? "pending" : "completed";
    data["payment_method"] = method;
    data["subtotal"] = money(*subtotal);
    data["discount_amount"] = money(*discount);
    // Redeemed points expressed as money: 20 points at a value of 100 give 2000.
    data["points_discount"] = money(static_cast<double>(redeem) * pointValue);
    data["tax_amount"] = money(*tax);
    data["total_amount"] = money(*total);
    data["amount_paid"] = money(amountPaid);
    data["change"] = money(change);
    data["redeem_points"] = redeem;
    data["points_earned"] = pointsEarned;
    // Called after the points update, so it reads the customer's row as this sale leaves it.
    data["customer"] = customerId ? customerJson(*customerId) : Json(nullptr);
    if (qris) {
        // The invoice number is the key that saleStatus(), cancelQris() and qrisText() use to find
        // the sale again.
        data["qr_url"] = baseUrl + "/qris/" + invoice + ".png";
        data["expires_at"] = isoOrNull(expiresAt);
    }
    data["created_at"] = isoUtc(now);
    // Only the body is kept, so that the JSON stored for a replay and the JSON returned now are
    // the same object.
    const Json answer =
        success(201, Json{{"message", qris ? "Menunggu pembayaran QRIS." : "Transaksi berhasil disimpan."},
                          {"data", data}})
            .body;
    // Stored before the commit, so a sale cannot be saved without the answer that a repeated
    // request needs.
    db.run("UPDATE sales SET response_json = ? WHERE id = ?", answer.dump(), saleId);
    tx.commit();
    return {201, answer};
}

// Needs the mutex and an open transaction from the caller, and a sale that is still pending. The
// status is not checked here, so a second call would add the earned points twice.
void DemoStore::markPaid(std::int64_t saleId, std::int64_t now) {
    auto row = db.query("SELECT customer_id, points_earned FROM sales WHERE id = ?", saleId);
    if (!row.step())
        return;
    // paid_at takes the time passed in, which is when the settlement runs and can be later than
    // the sale's pay_at.
    db.run("UPDATE sales SET status = 'paid', paid_at = ? WHERE id = ?", now, saleId);
    if (!row.isNull(0))
        db.run("UPDATE customers SET points = points + ? WHERE id = ?", row.int64(1), row.int64(0));
}

// The reverse of what checkout() took for a pending sale, with the same demands on the caller as
// markPaid(): a second call would return stock and points again. The given status, such as
// "expired" or "cancelled", is stored as it stands.
void DemoStore::markUnpaid(std::int64_t saleId, const std::string &status) {
    auto row = db.query("SELECT customer_id, redeem_points FROM sales WHERE id = ?", saleId);
    if (!row.step())
        return;
    db.run("UPDATE sales SET status = ? WHERE id = ?", status, saleId);
    // The goods and the points held for the payment go back.
    db.run("UPDATE products SET stock_quantity = stock_quantity + (SELECT CAST(ROUND(SUM(quantity * "
           "conversion_rate)) AS INTEGER) FROM sale_items WHERE sale_id = ?1 AND product_id = products.id) "
           "WHERE id IN (SELECT product_id FROM sale_items WHERE sale_id = ?1)",
           saleId);
    // Only redeemed points are returned. With a balance of 50 and 20 redeemed, checkout() left 30
    // and this restores 50. Earned points need no correction because a pending sale has not
    // credited them yet.
    if (!row.isNull(0))
        db.run("UPDATE customers SET points = points + ? WHERE id = ?", row.int64(1), row.int64(0));
}

// The caller must hold the mutex. No timer is involved: methods that depend on the status of sales
// call this first, so a due payment is settled at the latest when somebody asks.
void DemoStore::settleDueLocked(std::int64_t now) {
    // A pending sale whose time has come; when paid is false, it has expired.
    struct Due {
        std::int64_t id;
        bool paid;
    };
    // Collected before anything is changed, so the query is not stepping through pending sales
    // while their status is being updated.
    std::vector<Due> due;
    auto row = db.query("SELECT id, pay_at, expires_at FROM sales WHERE status = 'pending' AND "
                        "((pay_at IS NOT NULL AND pay_at <= ?1) OR expires_at <= ?1)",
                        now);
    while (row.step()) {
        const auto payAt = row.optInt64(1);
        const std::int64_t expiresAt = row.int64(2);
        // When both times have passed, the earlier one decides, however late this runs. At time
        // 200 with expires_at 120, a pay_at of 110 counts as paid and one of 130 as expired. Equal
        // times count as expired.
        due.push_back({row.int64(0), payAt && *payAt <= now && *payAt < expiresAt});
    }
    // The usual case on a status request, which then costs one query and no transaction.
    if (due.empty())
        return;
    Transaction tx(db);
    for (const Due &d : due) {
        if (d.paid)
            markPaid(d.id, now);
        else
            markUnpaid(d.id, "expired");
    }
    tx.commit();
}

// The entry point for callers that do not hold the mutex. Methods that already hold it call
// settleDueLocked() directly.
void DemoStore::settleDuePayments() {
    std::lock_guard lock(mutex);
    settleDueLocked(nowSeconds());
}

Reply DemoStore::saleStatus(const std::string &invoice) {
    std::lock_guard lock(mutex);
    // Lets a client that polls this method see a payment or an expiry as soon as its time has
    // come.
    settleDueLocked(nowSeconds());
    auto row = db.query("SELECT invoice_number, status, payment_method, total_amount, paid_at, expires_at "
                        "FROM sales WHERE invoice_number = ?",
                        invoice);
    if (!row.step())
        return failure(404, "Transaksi dengan invoice " + invoice + " tidak ditemukan.");
    // A cash sale can be looked up too and has no expires_at, while paid_at stays empty for a QRIS
    // sale until the money arrives.
    return success(200, Json{{"data",
                              {{"invoice_number", row.text(0)},
                               {"status", row.text(1)},
                               {"payment_method", row.text(2)},
                               {"total_amount", money(row.real(3))},
                               {"paid_at", isoOrNull(row.optInt64(4))},
                               {"expires_at", isoOrNull(row.optInt64(5))}}}});
}

Reply DemoStore::cancelQris(const Json &body) {
    const auto invoice = textField(body, "invoice_number");
    if (!invoice || invoice->empty()) {
        FieldErrors errors;
        errors.add("invoice_number", "Nomor invoice wajib diisi.");
        return errors.reply();
    }
    std::lock_guard lock(mutex);
    // Settling before the status is read means that a payment already due wins over the
    // cancellation.
    settleDueLocked(nowSeconds());
    auto row = db.query("SELECT id, status, payment_method FROM sales WHERE invoice_number = ?", *invoice);
    if (!row.step())
        return failure(404, "Transaksi dengan invoice " + *invoice + " tidak ditemukan.");
    if (row.text(2) != "qris")
        return failure(422, "Transaksi ini bukan pembayaran QRIS.");
    const std::string status = row.text(1);
    // A sale that has already ended is answered with 200 and cancelled=false instead of an error.
    // Repeating a cancellation therefore does no harm and does not return the stock twice.
    if (status != "pending")
        return success(200, Json{{"cancelled", false},
                                 {"message", "Pembayaran QRIS sudah " + statusInIndonesian(status) + "."},
                                 {"data", {{"invoice_number", *invoice}, {"status", status}}}});
    // The status, the stock and the points must change together, and markUnpaid() opens no
    // transaction itself.
    Transaction tx(db);
    markUnpaid(row.int64(0), "cancelled");
    tx.commit();
    return success(200, Json{{"cancelled", true},
                             {"message", "Pembayaran QRIS dibatalkan."},
                             {"data", {{"invoice_number", *invoice}, {"status", "cancelled"}}}});
}

// Ends one pending payment, or all pending ones when no invoice is named. The outcome "paid"
// credits the sale; any other text is stored as its status and releases the goods and points.
Reply DemoStore::settleQrisByControl(const Json &body, const std::string &outcome) {
    const auto invoice = textField(body, "invoice_number");
    std::lock_guard lock(mutex);
    const std::int64_t now = nowSeconds();
    settleDueLocked(now);
    std::vector<std::pair<std::int64_t, std::string>> targets;
    if (invoice && !invoice->empty()) {
        auto row =
            db.query("SELECT id, status, payment_method FROM sales WHERE invoice_number = ?", *invoice);
        if (!row.step())
            return failure(404, "Transaksi dengan invoice " + *invoice + " tidak ditemukan.");
        // A named sale must still be pending, because markPaid() and markUnpaid() do not check
        // this and would move points or stock a second time.
        if (row.text(2) != "qris" || row.text(1) != "pending")
            return failure(409, "Transaksi " + *invoice + " tidak sedang menunggu pembayaran QRIS (status " +
                                    row.text(1) + ").");
        targets.emplace_back(row.int64(0), *invoice);
    } else {
        // No test of the payment method is needed here, since checkout() gives the status
        // 'pending' to QRIS sales only.
        auto row = db.query("SELECT id, invoice_number FROM sales WHERE status = 'pending' ORDER BY id");
        while (row.step())
            targets.emplace_back(row.int64(0), row.text(1));
    }
    // One transaction covers the whole batch. With no targets it commits without a change and the
    // answer lists no invoices.
    Transaction tx(db);
    Json settled = Json::array();
    for (const auto &[id, number] : targets) {
        if (outcome == "paid")
            markPaid(id, now);
        else
            markUnpaid(id, outcome);
        settled.push_back(number);
    }
    tx.commit();
    return success(200, Json{{"data", {{"status", outcome}, {"invoices", settled}}}});
}

// Gives the text for a QR code, with the amount taken from the stored sale. An unknown invoice or
// a cash sale gives nullopt. The status is not looked at, so a sale that has ended still yields
// its text.
std::optional<std::string> DemoStore::qrisText(const std::string &invoice) {
    std::lock_guard lock(mutex);
    auto row = db.query("SELECT s.total_amount, st.name, st.city FROM sales s JOIN store st ON st.id = 1 "
                        "WHERE s.invoice_number = ? AND s.payment_method = 'qris'",
                        invoice);
    if (!row.step())
        return std::nullopt;
    return qrisPayload(row.text(1), row.text(2), invoice, row.real(0));
}

// Called with the mutex held. A missing sale gives a JSON null, which saleDetail() turns into a
// 404. The fields are read by position, so the column list and the indexes below must change
// together.
Json DemoStore::saleJson(std::int64_t saleId, bool withItems) {
    auto row = db.query(
        "SELECT s.id, s.invoice_number, s.status, s.payment_method, s.subtotal, s.discount_amount, "
        "s.points_discount, s.tax_amount, s.total_amount, s.amount_paid, s.change_amount, "
        "s.redeem_points, s.points_earned, s.created_at, s.paid_at, s.user_id, u.name, s.customer_id, "
        "s.cash_session_id FROM sales s JOIN users u ON u.id = s.user_id WHERE s.id = ?",
        saleId);
    if (!row.step())
        return nullptr;
    Json sale = Json::object();
    sale["id"] = row.int64(0);
    sale["invoice_number"] = row.text(1);
    sale["status"] = row.text(2);
    sale["payment_method"] = row.text(3);
    sale["subtotal"] = money(row.real(4));
    sale["discount_amount"] = money(row.real(5));
    sale["points_discount"] = money(row.real(6));
    sale["tax_amount"] = money(row.real(7));
    sale["total_amount"] = money(row.real(8));
    sale["amount_paid"] = money(row.real(9));
    sale["change"] = money(row.real(10));
    sale["redeem_points"] = row.int64(11);
    sale["points_earned"] = row.int64(12);
    sale["created_at"] = isoUtc(row.int64(13));
    sale["paid_at"] = isoOrNull(row.optInt64(14));
    sale["cash_session_id"] = row.isNull(18) ? Json(nullptr) : Json(row.int64(18));
    sale["user"] = {{"id", row.int64(15)}, {"name", row.text(16)}};
    // Fetched by its own query instead of a join, so a sale without a customer is still found and
    // shows null.
    sale["customer"] = row.isNull(17) ? Json(nullptr) : customerJson(row.int64(17));
    if (withItems) {
        Json items = Json::array();
        // Names, units and prices come from the copies made at checkout, not from the current
        // catalogue. The order by id keeps the order of the cart.
        auto item =
            db.query("SELECT id, product_id, product_name, product_unit_id, unit_name, quantity, "
                     "conversion_rate, selling_price, subtotal FROM sale_items WHERE sale_id = ? ORDER BY id",
                     saleId);
        while (item.step())
            items.push_back({{"id", item.int64(0)},
                             {"product_id", item.int64(1)},
                             {"product_name", item.text(2)},
                             {"product_unit_id", item.isNull(3) ? Json(nullptr) : Json(item.int64(3))},
                             {"unit_name", item.text(4)},
                             {"quantity", item.int64(5)},
                             {"conversion_rate", money(item.real(6))},
                             {"selling_price", money(item.real(7))},
                             {"subtotal", money(item.real(8))}});
        sale["items"] = items;
    }
    return sale;
}

Reply DemoStore::salesList() {
    std::lock_guard lock(mutex);
    settleDueLocked(nowSeconds());
    // Pending, cancelled and expired sales are left out. Times are whole seconds, so the id
    // decides the order of sales made within the same one.
    auto row = db.query("SELECT id FROM sales WHERE status IN ('completed', 'paid') "
                        "ORDER BY created_at DESC, id DESC LIMIT ?",
                        salesListLimit);
    // The ids are gathered first, and saleJson() then runs its own queries for each sale.
    std::vector<std::int64_t> ids;
    while (row.step())
        ids.push_back(row.int64(0));
    Json list = Json::array();
    for (std::int64_t id : ids)
        list.push_back(saleJson(id, true));
    return success(200, Json{{"data", list}});
}

Reply DemoStore::saleDetail(std::int64_t saleId) {
    std::lock_guard lock(mutex);
    settleDueLocked(nowSeconds());
    // No filter on the status, unlike the list: a pending or cancelled sale can be opened by its
    // id.
    Json sale = saleJson(saleId, true);
    if (sale.is_null())
        return failure(404, "Transaksi tidak ditemukan.");
    return success(200, Json{{"data", sale}});
}

Reply DemoStore::salesSummary() {
    std::lock_guard lock(mutex);
    const std::int64_t now = nowSeconds();
    settleDueLocked(now);
    // The day starts at local midnight and is judged by created_at, not paid_at. A QRIS sale made
    // at 23:59 and paid at 00:01 belongs to the earlier day.
    const std::int64_t since = localMidnight(now);
    // CASE without ELSE gives NULL for the other payment method, which SUM skips, and COALESCE
    // turns the sum of no rows into 0. An aggregate without GROUP BY returns exactly one row, so
    // the result of step() need not be tested.
    auto totals = db.query("SELECT COUNT(*), COALESCE(SUM(total_amount), 0), "
                           "COALESCE(SUM(CASE WHEN payment_method = 'cash' THEN total_amount END), 0), "
                           "COALESCE(SUM(CASE WHEN payment_method <> 'cash' THEN total_amount END), 0) "
                           "FROM sales WHERE status IN ('completed', 'paid') AND created_at >= ?",
                           since);
    (void)totals.step();
    Json recent = Json::array();
    // The same status and time conditions as the totals, so the listed sales add up to them. The
    // LEFT JOIN keeps sales without a customer.
    auto row =
        db.query("SELECT s.id, s.invoice_number, s.created_at, s.total_amount, s.payment_method, c.name "
                 "FROM sales s LEFT JOIN customers c ON c.id = s.customer_id "
                 "WHERE s.status IN ('completed', 'paid') AND s.created_at >= ? "
                 "ORDER BY s.created_at DESC, s.id DESC",
                 since);
    while (row.step())
        recent.push_back({{"id", row.int64(0)},
                          {"invoice_number", row.text(1)},
                          {"created_at", isoUtc(row.int64(2))},
                          {"total_amount", money(row.real(3))},
                          {"payment_method", row.text(4)},
                          {"customer_name", row.isNull(5) ? Json(nullptr) : Json(row.text(5))}});
    return success(200, Json{{"data",
                              {{"date", localDate(now)},
                               {"total_sales", money(totals.real(1))},
                               {"total_transactions", totals.int64(0)},
                               {"cash_sales", money(totals.real(2))},
                               {"non_cash_sales", money(totals.real(3))},
                               {"recent_sales", recent}}}});
}

// The figures are computed from the sales on each call rather than stored, so an open session
// shows its running state. It takes no lock itself and gives a JSON null for an unknown session.
Json DemoStore::cashSessionJson(std::int64_t sessionId) {
    auto row =
        db.query("SELECT c.id, c.opened_at, c.closed_at, c.opening_balance, c.closing_balance, u.id, u.name "
                 "FROM cash_sessions c JOIN users u ON u.id = c.user_id WHERE c.id = ?",
                 sessionId);
    if (!row.step())
        return nullptr;
    // Sales belong to a session through cash_session_id, whatever day they were made. Pending and
    // cancelled ones do not count. The cash sum uses the total and not the amount paid, because
    // the change went back to the customer.
    auto sums =
        db.query("SELECT COALESCE(SUM(CASE WHEN payment_method = 'cash' THEN total_amount END), 0), "
                 "COALESCE(SUM(CASE WHEN payment_method <> 'cash' THEN total_amount END), 0), COUNT(*) "
                 "FROM sales WHERE cash_session_id = ? AND status IN ('completed', 'paid')",
                 sessionId);
    (void)sums.step();
    const double opening = row.real(3);
    const double cashSales = sums.real(0);
    // What the drawer should hold. Non-cash sales are left out because they put no money in it.
    const double expected = opening + cashSales;
    const auto closing = row.optReal(4);
    Json session = Json::object();
    session["id"] = row.int64(0);
    session["status"] = row.isNull(2) ? "open" : "closed";
    session["user"] = {{"id", row.int64(5)}, {"name", row.text(6)}};
    session["opened_at"] = isoUtc(row.int64(1));
    session["closed_at"] = isoOrNull(row.optInt64(2));
    session["opening_balance"] = money(opening);
    session["cash_sales"] = money(cashSales);
    session["non_cash_sales"] = money(sums.real(1));
    session["transaction_count"] = sums.int64(2);
    session["expected_cash"] = money(expected);
    session["closing_balance"] = closing ? money(*closing) : Json(nullptr);
    // Negative when money is missing: an opening balance of 100000 and cash sales of 250000 expect
    // 350000, so a count of 345000 gives -5000. An open session has no count yet and shows null.
    session["difference"] = closing ? money(*closing - expected) : Json(nullptr);
    return session;
}

Reply DemoStore::openCashSession(const SignedIn &user, const Json &body) {
    if (!body.is_object())
        return failure(400, "Body permintaan harus berupa objek JSON.");
    FieldErrors errors;
    const auto opening = amountField(body, "opening_balance", "Modal awal", std::nullopt, errors);
    if (!errors.empty())
        return errors.reply();
    std::lock_guard lock(mutex);
    // Keeps a user to one open session. The mutex covers both this check and the insert, so two
    // requests cannot both open one. The 409 carries the existing session, which lets the client
    // continue with it.
    if (const auto open = openCashSessionOf(user.userId)) {
        const auto openedAt =
            db.scalarInt("SELECT opened_at FROM cash_sessions WHERE id = ?", *open).value_or(0);
        return failure(409,
                       "Sesi kasir sudah dibuka sejak " + localClock(openedAt) +
                           ". Tutup sesi kasir terlebih dahulu.",
                       Json{{"data", cashSessionJson(*open)}});
    }
    db.run("INSERT INTO cash_sessions (user_id, opened_at, opening_balance) VALUES (?, ?, ?)", user.userId,
           nowSeconds(), *opening);
    // The new session is read back through cashSessionJson(), so the answer has the same fields as
    // a summary, with no sales counted yet.
    return success(201, Json{{"message", "Sesi kasir dibuka dengan modal " + rupiah(*opening) + "."},
                             {"data", cashSessionJson(db.lastInsertId())}});
}

Reply DemoStore::closeCashSession(const SignedIn &user, const Json &body) {
    if (!body.is_object())
        return failure(400, "Body permintaan harus berupa objek JSON.");
    FieldErrors errors;
    const auto closing = amountField(body, "closing_balance", "Uang fisik", std::nullopt, errors);
    if (!errors.empty())
        return errors.reply();
    std::lock_guard lock(mutex);
    // Payments that are due or expired are settled first, so that only those still waiting can
    // block the closing below.
    settleDueLocked(nowSeconds());
    const auto open = openCashSessionOf(user.userId);
    if (!open)
        return failure(409, "Tidak ada sesi kasir yang sedang dibuka.");
    // Sales keep their session id, so a payment arriving after the closing would still change the
    // session's figures. One pending invoice is enough to refuse, and the oldest is named in the
    // message.
    auto pending =
        db.query("SELECT invoice_number FROM sales WHERE cash_session_id = ? AND status = 'pending' "
                 "ORDER BY id LIMIT 1",
                 *open);
    if (pending.step())
        return failure(409, "Masih ada pembayaran QRIS yang menunggu (" + pending.text(0) +
                                "). Selesaikan atau batalkan dulu sebelum menutup kasir.");
    // Only the counted amount and the time are stored. cashSessionJson() below works out the
    // expected cash and the difference, so it must run after this update.
    db.run("UPDATE cash_sessions SET closed_at = ?, closing_balance = ? WHERE id = ?", nowSeconds(), *closing,
           *open);
    return success(200, Json{{"message", "Sesi kasir ditutup."}, {"data", cashSessionJson(*open)}});
}

Reply DemoStore::cashSessionSummary(const SignedIn &user) {
    std::lock_guard lock(mutex);
    settleDueLocked(nowSeconds());
    // The comparison gives 1 for an open session and 0 for a closed one, so an open session comes
    // first even if a closed one was opened later. Without an open one, the session opened last is
    // shown.
    const auto latest = db.scalarInt("SELECT id FROM cash_sessions WHERE user_id = ? "
                                     "ORDER BY (closed_at IS NULL) DESC, opened_at DESC, id DESC LIMIT 1",
                                     user.userId);
    if (!latest)
        return failure(404, "Belum ada sesi kasir.");
    return success(200, Json{{"data", cashSessionJson(*latest)}});
}

} // namespace demo
