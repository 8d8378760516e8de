#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>

class ApiService;
class CartService;
class SaleDraft;

/// From a product code to a cart line, written once: the look-up on the server, the reading of the product
/// record and the addition to the cart, which a sale in flight refuses. A caller that holds the record
/// already (a catalogue tile, a code the catalogue knows) starts at `addRecord`. The catalogue's search field, the cart screen's scan bar and the camera scanner
/// each turn the outcome into their own words and sounds.
class ScanToCart {
public:
    ScanToCart(ApiService &api, CartService &cart, SaleDraft &draft) : api(api), cart(cart), draft(draft) {}

    enum class Outcome {
        Added,
        /// A sale is in flight: nothing was looked up or added.
        Busy,
        /// The server knows no such code, or could not be asked; `message` holds its reason when it gave one.
        NotFound,
        /// The server no longer accepts the sign-in.
        SessionExpired,
        /// The answer holds no product record.
        NotAProduct,
        /// The record lacks what a cart line needs (an id; in the strict reading also a price).
        Incomplete,
        OutOfStock,
        /// The cart already holds what the stock covers.
        NotEnoughStock,
    };
    struct Result {
        Outcome outcome = Outcome::NotFound;
        /// The product's name ("Tanpa Nama" when it has none); empty before a record was read.
        QString name;
        QString message;
    };

    /// How a record is read. `Lenient` is the catalogue's rule (an unreadable price or stock counts as 0);
    /// `Strict` reads each value through its text form and refuses a record whose id or price does not read.
    /// Both put the product in its default unit, so the same product scanned by any path lands on one line.
    enum class Reading { Lenient, Strict };

    /// Looks `code` (trimmed) up on the server and adds one unit of the product.
    [[nodiscard]] QCoro::Task<Result> addByCode(QString code, Reading reading);
    /// Adds one unit of the product `record` (a tile of the catalogue, or a record the server sent).
    [[nodiscard]] Result addRecord(const nlohmann::ordered_json &record, Reading reading);

private:
    ApiService &api;
    CartService &cart;
    SaleDraft &draft;
};
