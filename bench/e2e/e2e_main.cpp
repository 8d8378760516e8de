// What a cashier waits for, end to end, each figure against its bare baseline measured in the same run:
// "Konfirmasi" to the receipt, a cold start to the catalogue grid, a keystroke to the redrawn grid, the
// resident memory with the grid shown, and how each grows from 20 000 to 200 000 products. The real views
// run against the demo store server and the virtual printer as processes of their own; every start is a
// process of its own (this program started again with a mode), so a figure never carries another's heap.
//
// usage: bench_e2e [--sizes 20000,50000,...] [--sales N]

#include "common/bench_table.h"
#include "common/raw_crypto.h"
#include "e2e_support.h"
#include "services/db/local_database.h"
#include "services/local_crypto.h"
#include "till.h"
#include "tools/demo_server/demo_server_process.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <sqlite3.h>

namespace e2e {
int salePath(int sales);
int catalogueChild(const QString &profile, int expected, const QString &typedFile);
/// The timing marks of a start, each as the key its time is answered under.
extern const std::vector<std::pair<const char *, const char *>> startSteps;
int bareGridChild(const QString &namesFile, const QString &typedFile, double gridW, double gridH, double cellW,
                  double cellH);
int bareWindowChild();
} // namespace e2e

namespace {
using namespace e2e;
using Json = nlohmann::ordered_json;

struct AtSize {
    double coldMs = -1;       // spawn -> grid drawn from the cache, server down (median of three starts)
    double rawReadMs = -1;    // SQLite select + Base64 + AES-GCM of the same rows, nothing else
    double shownMb = -1;      // resident when the grid first showed (online start)
    double trimmedMb = -1;    // the same after malloc_trim
    double jsonMb = -1;       // the products' JSON as received
    double keyMedianMs = -1;  // a keystroke to the first frame drawn with its text in the field, ours
    double keyTextMs = -1;    // a keystroke to its text in the field (a quick second character is held to tell a scanner)
    double keyAfterTextMedianMs = -1; // the text in the field to the frame drawn with it: filtering and drawing
    double keyAfterTextP95Ms = -1;
    double keyP95Ms = -1;
    double bareKeyMedianMs = -1; // the same with a bare GridView and a plain loop
    double bareKeyP95Ms = -1;
};

bool writeLines(const QString &path, const QStringList &lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return true;
}

/// What a cashier types: a kind of goods, a brand and a size taken from real names, then a sku, each letter
/// by letter and erased again. Each line is the field's text after one keystroke.
QStringList keystrokesFor(const Json &products) {
    QStringList words;
    const size_t n = products.size();
    for (const size_t at : {n / 3, (2 * n) / 3}) {
        const QStringList name = QString::fromStdString(products[at].value("name", std::string()))
                                     .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        words << name.mid(0, 2).join(QLatin1Char(' ')).toLower();
    }
    words << QString::fromStdString(products[n / 2].value("sku", std::string())).left(6).toLower();
    QStringList typed;
    for (const QString &word : words) {
        for (qsizetype k = 1; k <= word.size(); ++k)
            typed << word.left(k);
        for (qsizetype k = word.size() - 1; k >= 0; --k)
            typed << word.left(k);
    }
    return typed;
}

/// The cached products of `profile` read the bare way: one SQLite select, the stored Base64 decoded and
/// AES-GCM decrypted by OpenSSL; the median of three reads, in ms.
double rawCacheRead(const QString &profile, int expected) {
    ProfileSecrets secrets(profile);
    LocalCrypto crypto(secrets);
    const auto key = QCoro::waitFor(crypto.key());
    if (!key.ok())
        return -1;
    const std::string path = QDir(profile).filePath(QString::fromLatin1(LocalDatabase::fileName)).toStdString();
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        const qint64 start = monotonicNs();
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return -1;
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(db, "SELECT id, data FROM cached_products", -1, &select, nullptr);
        std::vector<std::string> bodies;
        while (sqlite3_step(select) == SQLITE_ROW)
            bodies.push_back(bench::storedBody(std::string_view(
                reinterpret_cast<const char *>(sqlite3_column_text(select, 1)), size_t(sqlite3_column_bytes(select, 1)))));
        sqlite3_finalize(select);
        sqlite3_close(db);
        std::vector<std::string> plain;
        bench::decryptAll(bodies, key.value(), plain);
        times.push_back(msBetween(start, monotonicNs()));
        if (plain.size() != size_t(expected)) {
            std::fprintf(stderr, "the cache holds %zu rows, not %d\n", plain.size(), expected);
            return -1;
        }
    }
    return median(times);
}

bool measureSize(int products, const QString &work, AtSize &at) {
    std::printf("\n--- %d products ---\n", products);
    std::fflush(stdout);
    const QString profile = QDir(work).filePath(QStringLiteral("profile-%1").arg(products));
    QDir().mkpath(profile);
    const QString serverData = QDir(work).filePath(QStringLiteral("server-data"));
    {
        demotest::DemoServerProcess server({"--products", std::to_string(products)}, false, serverData.toStdString());
        prepareProfile(profile, QString::fromStdString(server.baseUrl()));
        if (!signIn(profile))
            return false;
        // The products' JSON as the server sends it, measured as received.
        QSettings secrets(profile + QStringLiteral("/secrets.ini"), QSettings::IniFormat);
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(300);
        const auto body = client.Get(
            "/api/products", {{"Authorization", "Bearer " + secrets.value(QStringLiteral("auth_token")).toString().toStdString()},
                              {"Accept", "application/json"}});
        if (!body || body->status != 200) {
            std::fprintf(stderr, "the product list could not be read (%d)\n", body ? body->status : -1);
            return false;
        }
        at.jsonMb = double(body->body.size()) / (1024.0 * 1024.0);
        const Json list = Json::parse(body->body).value("data", Json::array());
        if (int(list.size()) != products) {
            std::fprintf(stderr, "the server lists %zu products, not %d\n", list.size(), products);
            return false;
        }
        QStringList names;
        for (const Json &product : list)
            names << QString::fromStdString(product.value("name", std::string()));
        const QString namesFile = QDir(work).filePath(QStringLiteral("names-%1.txt").arg(products));
        const QString typedFile = QDir(work).filePath(QStringLiteral("typed-%1.txt").arg(products));
        writeLines(namesFile, names);
        writeLines(typedFile, keystrokesFor(list));

        const ChildRun online = runChild({QStringLiteral("catalogue"), profile, QString::number(products), typedFile},
                                         600000);
        if (online.exitCode != 0)
            return false;
        at.shownMb = online.value("SHOWN_KB") / 1024.0;
        at.trimmedMb = online.value("TRIMMED_KB") / 1024.0;
        at.keyMedianMs = online.value("KEY_MEDIAN_MS");
        at.keyTextMs = online.value("KEY_TEXT_MEDIAN_MS");
        at.keyAfterTextMedianMs = online.value("KEY_AFTER_TEXT_MEDIAN_MS");
        at.keyAfterTextP95Ms = online.value("KEY_AFTER_TEXT_P95_MS");
        at.keyP95Ms = online.value("KEY_P95_MS");
        const ChildRun bare = runChild({QStringLiteral("bare-grid"), namesFile, typedFile,
                                        QString::number(online.value("GRID_W")), QString::number(online.value("GRID_H")),
                                        QString::number(online.value("CELL_W")), QString::number(online.value("CELL_H"))},
                                       300000);
        if (bare.exitCode != 0)
            return false;
        at.bareKeyMedianMs = bare.value("KEY_MEDIAN_MS");
        at.bareKeyP95Ms = bare.value("KEY_P95_MS");
    } // the server stops: the next starts find it down
    std::vector<double> colds, toMain, toPrepared, toRoot;
    std::map<std::string, std::vector<double>> toStep;
    for (int start = 0; start < 3; ++start) {
        const ChildRun cold = runChild({QStringLiteral("catalogue"), profile, QString::number(products)}, 300000);
        if (cold.exitCode != 0)
            return false;
        colds.push_back(msBetween(cold.startedAtNs, qint64(cold.value("SHOWN_NS"))));
        toMain.push_back(msBetween(cold.startedAtNs, qint64(cold.value("MAIN_NS"))));
        toPrepared.push_back(msBetween(cold.startedAtNs, qint64(cold.value("PREPARED_NS"))));
        toRoot.push_back(msBetween(cold.startedAtNs, qint64(cold.value("ROOT_NS"))));
        for (const auto &[key, step] : startSteps)
            if (cold.value(key) > 0)
                toStep[step].push_back(msBetween(cold.startedAtNs, qint64(cold.value(key))));
    }
    at.coldMs = median(colds);
    std::printf("  cold start, ms after the process started: main %.0f, services prepared %.0f, root view built %.0f, "
                "grid drawn %.0f\n",
                median(toMain), median(toPrepared), median(toRoot), at.coldMs);
    std::printf("   ");
    for (const auto &[key, step] : startSteps)
        if (!toStep[step].empty())
            std::printf(" %s %.0f,", step, median(toStep[step]));
    std::printf("\n");
    at.rawReadMs = rawCacheRead(profile, products);
    std::printf("  cold start %.0f ms (bare cache read %.0f ms), memory %.1f MB (%.1f MB trimmed; JSON %.1f MB), "
                "keystroke median %.1f ms / p95 %.1f ms, the text in the field after %.1f ms (bare grid %.1f / %.1f)\n",
                at.coldMs, at.rawReadMs, at.shownMb, at.trimmedMb, at.jsonMb, at.keyMedianMs, at.keyP95Ms,
                at.keyTextMs, at.bareKeyMedianMs, at.bareKeyP95Ms);
    std::fflush(stdout);
    return at.rawReadMs > 0;
}

/// "200 000": the grouping the table's other rows use.
QString thousands(int n) {
    QString text = QString::number(n);
    for (qsizetype at = text.size() - 3; at > 0; at -= 3)
        text.insert(at, QLatin1Char(' '));
    return text;
}

int orchestrate(const QList<int> &sizes, int sales) {
    // Everything a start writes stays in a private folder, never in the user's own profile.
    QTemporaryDir work;
    qputenv("HOME", work.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (work.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (work.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (work.path() + QStringLiteral("/cache")).toUtf8());

    std::printf("End-to-end figures (each start a process of its own; ms on the monotonic clock)\n");
    if (sales > 0 && runChild({QStringLiteral("sale"), QString::number(sales)}, 600000).exitCode != 0) {
        std::fprintf(stderr, "the sale path failed\n");
        return 1;
    }

    std::vector<double> bareFrames, bareKb;
    for (int start = 0; start < 3; ++start) {
        const ChildRun bare = runChild({QStringLiteral("bare-window")}, 60000);
        if (bare.exitCode != 0)
            return 1;
        bareFrames.push_back(msBetween(bare.startedAtNs, qint64(bare.value("SHOWN_NS"))));
        bareKb.push_back(bare.value("SHOWN_KB"));
    }
    const double bareFrameMs = median(bareFrames);
    const double bareMb = median(bareKb) / 1024.0;
    std::printf("Bare Qt Quick window: first frame %.0f ms after its start, %.1f MB resident\n", bareFrameMs, bareMb);

    std::map<int, AtSize> at;
    for (const int n : sizes)
        if (!measureSize(n, work.path(), at[n]))
            return 1;

    std::printf("\n");
    if (at.count(20000))
        bench::report({"Cold start, 20 000 cached, server down -> grid", at[20000].coldMs,
                       bareFrameMs + at[20000].rawReadMs, "ms", 2.0});
    if (at.count(50000)) {
        const AtSize &a = at[50000];
        bench::report({"Keystroke -> filtered grid drawn, 50 000, median", a.keyMedianMs, a.bareKeyMedianMs, "ms", 1.5});
        bench::report({"Keystroke -> filtered grid drawn, 50 000, p95", a.keyP95Ms, a.bareKeyP95Ms, "ms", 1.5});
        // The same from the moment the text is in the field: what the till does after that, without any hold
        // that tells a hand scanner from typing.
        bench::report({"Text in the field -> filtered grid drawn, 50 000, median", a.keyAfterTextMedianMs,
                       a.bareKeyMedianMs, "ms", 1.5});
        bench::report({"Text in the field -> filtered grid drawn, 50 000, p95", a.keyAfterTextP95Ms, a.bareKeyP95Ms,
                       "ms", 1.5});
        bench::report({"Memory with the grid shown, 50 000", a.shownMb, bareMb + a.jsonMb, "MB", 2.0});
        bench::report({"Memory with the grid shown, 50 000, after malloc_trim", a.trimmedMb, bareMb + a.jsonMb, "MB", 2.0});
    }
    if (at.count(20000)) {
        const AtSize &base = at[20000];
        for (const auto &[n, a] : at) {
            if (n == 20000)
                continue;
            const double scale = double(n) / 20000.0;
            const std::string span = "Growth 20 000 -> " + thousands(n).toStdString() + ": ";
            bench::report({span + "cold start (x)", a.coldMs / base.coldMs, scale, "x", 1.2});
            bench::report({span + "keystroke median (x)", a.keyMedianMs / base.keyMedianMs, scale, "x", 1.2});
            bench::report({span + "memory (x)", a.shownMb / base.shownMb, scale, "x", 1.2});
        }
    }
    return 0;
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kasir.*.debug=false\nkasir.*.info=false"));
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("sale"))
        return salePath(args.value(2).toInt());
    if (mode == QLatin1String("catalogue"))
        return catalogueChild(args.value(2), args.value(3).toInt(), args.value(4));
    if (mode == QLatin1String("bare-grid"))
        return bareGridChild(args.value(2), args.value(3), args.value(4).toDouble(), args.value(5).toDouble(),
                             args.value(6).toDouble(), args.value(7).toDouble());
    if (mode == QLatin1String("bare-window"))
        return bareWindowChild();

    QList<int> sizes{20000, 50000, 100000, 200000};
    int sales = 8;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &n : args[i + 1].split(QLatin1Char(',')))
                sizes << n.toInt();
        } else if (args[i] == QLatin1String("--sales")) {
            sales = args[i + 1].toInt();
        }
    }
    return orchestrate(sizes, sales);
}
