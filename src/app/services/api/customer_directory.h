#pragma once

#include "core/util/json_readers.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class HttpClient;
class LocalDbService;
class TillSettings;

/// The shop's customers as the till finds and adds them: at the store server, or, when no connection to
/// it could be made at all, in this device's customer cache. The one place that decides which: a time-out
/// or a broken answer may hide a server that did act, so only a connection never made counts as offline.
/// A search the server answered fills the cache the offline search reads. Results are ApiService's result
/// maps; ApiService forwards its customer operations here.
class CustomerDirectory {
public:
    CustomerDirectory(HttpClient &http, LocalDbService &db, TillSettings &settings)
        : http(http), db(db), settings(settings) {}

    /// {"success", "data": the customers}; from the cache (at most 10) when the server cannot be reached.
    [[nodiscard]] QCoro::Task<Json> search(QString query);
    /// {"success", "data": the customer}; saved on this device, marked "offline": true, when the server
    /// cannot be reached.
    [[nodiscard]] QCoro::Task<Json> add(std::optional<QString> name, std::optional<QString> phone,
                                        std::optional<QString> email, std::optional<QString> address);

private:
    [[nodiscard]] QCoro::Task<Json> searchOffline(QString query);
    [[nodiscard]] QCoro::Task<Json> addOffline(std::optional<QString> name, std::optional<QString> phone,
                                               std::optional<QString> email, std::optional<QString> address);

    HttpClient &http;
    LocalDbService &db;
    TillSettings &settings;
};
