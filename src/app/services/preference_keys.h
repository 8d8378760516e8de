#pragma once

// Every key the application keeps in the preference store and the secure storage.
// The value used when a key is absent is given beside each key; readers rely on it.
namespace PrefKeys {
inline constexpr auto termsAccepted = "terms_accepted";            // bool, false
inline constexpr auto baseUrl = "base_url";                        // text, default online server
inline constexpr auto storeId = "store_id";                        // int > 0, none
inline constexpr auto deviceName = "device_name";                  // text, generated once
inline constexpr auto legacyAuthToken = "auth_token";              // text, legacy plain copy
inline constexpr auto themeMode = "theme_mode";                    // "light" | "dark" | "system"
inline constexpr auto cashierName = "cashier_name";                // text, ""
inline constexpr auto showSetupChecklist = "show_setup_checklist"; // bool, true
inline constexpr auto hasFirstTransaction = "has_first_transaction"; // bool, false
inline constexpr auto productViewMode = "product_view_mode";       // bool, false (grid)
inline constexpr auto showBestSellers = "show_best_sellers";       // bool, true
inline constexpr auto printerHost = "printer_host";                // text, no printer
inline constexpr auto printerPort = "printer_port";                // int, 9100
inline constexpr auto printerConnection = "printer_connection";    // "lan" | "system", "lan"
inline constexpr auto printerQueue = "printer_queue";              // text, no system printer
inline constexpr auto paperWidth = "paper_width";                  // int, 58 (or 80), in mm
inline constexpr auto printerSetupSkipped = "printer_setup_skipped"; // bool, false
inline constexpr auto autoPrintEnabled = "auto_print_enabled";     // bool, true
inline constexpr auto isSoundEnabled = "is_sound_enabled";         // bool, true
inline constexpr auto cashSessionOpen = "cash_session_open";       // bool, false
inline constexpr auto cashSessionOpening = "cash_session_opening"; // real, none
inline constexpr auto storeDetails = "store_details";              // JSON text {"store_id", "data"}, none
} // namespace PrefKeys

namespace SecureKeys {
inline constexpr auto authToken = "auth_token";
inline constexpr auto localDbKey = "local_db_key";
} // namespace SecureKeys
