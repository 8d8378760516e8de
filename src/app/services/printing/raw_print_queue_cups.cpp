// The system's printers through CUPS (libcups). Each call opens its own connection to the server that
// libcups names (CUPS_SERVER, client.conf or the local socket) and closes it before it returns, so no
// connection outlives the call or is shared between threads.
#include "services/printing/raw_print_queue.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

namespace RawPrintQueue {
namespace {

using namespace std::chrono_literals;

// Lets Http close its connection on every return path; unique_ptr skips the deleter when the
// pointer is null.
struct HttpClose {
    void operator()(http_t *http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// Either http is set and outcome is ok, or http is null and outcome says why. Callers test http
// first.
struct Connection {
    Http http;
    Outcome outcome;
};

Connection connect() {
    // Forget what an earlier call on this thread settled on, so a changed CUPS_SERVER is read again.
    cupsSetServer(nullptr);
    const char *server = cupsServer();
    // Blocking mode, any address family, and at most 5000 ms to connect.
    Http http(httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr));
    if (!http)
        return {nullptr, {Fault::NoService, std::string("CUPS ") + server + ": " + cupsLastErrorString()}};
    return {std::move(http), {}};
}

// Matches part of the text on purpose: reasons arrive as one joined string and may carry a
// severity suffix, so "media-empty" also matches "media-empty-warning".
bool hasReason(const std::string &reasons, const char *reason) { return reasons.find(reason) != std::string::npos; }

// The printer's state as the queue reports it, read into a fault; None when it may take a job.
Outcome stateOf(http_t *http, const std::string &queue, bool beforePrinting) {
    cups_dest_t *dest = cupsGetNamedDest(http, queue.c_str(), nullptr);
    if (!dest) {
        // Without a destination, the last status separates a missing queue from a failed request;
        // an OK status with no result also counts as not found.
        const ipp_status_t status = cupsLastError();
        if (status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_OK)
            return {Fault::NotFound, queue};
        return {Fault::Failed, cupsLastErrorString()};
    }
    // Copies each value, because the option strings belong to dest, which is freed before they are
    // tested. A missing option becomes empty text and so raises no fault.
    const auto option = [dest](const char *name) {
        const char *value = cupsGetOption(name, dest->num_options, dest->options);
        return std::string(value ? value : "");
    };
    const std::string state = option("printer-state");
    const std::string accepting = option("printer-is-accepting-jobs");
    const std::string reasons = option("printer-state-reasons");
    cupsFreeDests(1, dest);
    // The most specific cause is tested first: a paused queue that also reports "media-empty"
    // gives PaperOut, not Paused.
    if (hasReason(reasons, "media-empty") || hasReason(reasons, "media-needed"))
        return {Fault::PaperOut, reasons};
    if (hasReason(reasons, "offline"))
        return {Fault::Offline, reasons};
    if (state == "5" || hasReason(reasons, "paused"))
        return {Fault::Paused, reasons};
    // Refusing new jobs matters only before one is created. "connecting-to-device" counts as
    // Offline only afterwards, when a job has already failed to finish.
    if (beforePrinting && accepting == "false")
        return {Fault::NotAccepting, reasons};
    if (!beforePrinting && hasReason(reasons, "connecting-to-device"))
        return {Fault::Offline, reasons};
    return {};
}

// Looks the job up by id among all users' jobs, finished ones included, so that a completed job
// can still be seen. Gives none when the id is not listed.
std::optional<ipp_jstate_t> jobState(http_t *http, const std::string &queue, int job) {
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::optional<ipp_jstate_t> state;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id == job)
            state = jobs[i].state;
    cupsFreeJobs(count, jobs);
    return state;
}

} // namespace

Listing list() {
    Connection c = connect();
    if (!c.http)
        return {{}, c.outcome};
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(c.http.get(), &dests);
    Listing listing;
    // An empty result is an error only if the last status says so; "not found" simply means there
    // are no printers and leaves the outcome ok.
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
        cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        listing.outcome = {Fault::Failed, cupsLastErrorString()};
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance)
            continue; // an instance only changes options, and raw jobs carry none
        const char *info = cupsGetOption("printer-info", dests[i].num_options, dests[i].options);
        listing.queues.push_back({dests[i].name, info ? info : "", dests[i].is_default != 0});
    }
    cupsFreeDests(count, dests);
    std::sort(listing.queues.begin(), listing.queues.end(),
              [](const Queue &a, const Queue &b) { return a.name < b.name; });
    return listing;
}

Outcome check(const std::string &queue) {
    Connection c = connect();
    if (!c.http)
        return c.outcome;
    return stateOf(c.http.get(), queue, true);
}

// Checks the queue, creates a job, sends the bytes as its single document, then polls until the
// job ends or the wait runs out. Once the job exists, a failed send or a wait without completion
// goes through withdraw.
Outcome print(const std::string &queue, const std::string &title, const std::string &bytes,
              std::chrono::milliseconds wait) {
    Connection c = connect();
    if (!c.http)
        return c.outcome;
    http_t *http = c.http.get();
    if (Outcome ready = stateOf(http, queue, true); !ready.ok())
        return ready;

    const int job = cupsCreateJob(http, queue.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0)
        return {Fault::Failed, cupsLastErrorString()};
    // The outcome argument is built before the cancel request runs, so it keeps the error text of
    // the failure and not that of the cancel.
    const auto withdraw = [&](Outcome outcome) {
        cupsCancelJob2(http, queue.c_str(), job, 0);
        return outcome;
    };
    if (cupsStartDocument(http, queue.c_str(), job, title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return withdraw({Fault::Failed, cupsLastErrorString()});
    if (cupsWriteRequestData(http, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
        // Saved first, because finishing the document can replace the last error.
        const std::string error = cupsLastErrorString();
        (void)cupsFinishDocument(http, queue.c_str());
        return withdraw({Fault::Failed, error});
    }
    if (cupsFinishDocument(http, queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return withdraw({Fault::Failed, cupsLastErrorString()});

    // The wait starts after the upload, on a clock that system time changes do not move. With 250
    // ms, the checks fall at roughly 0, 100, 200 and 300 ms, and the last one withdraws the job.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        const std::optional<ipp_jstate_t> state = jobState(http, queue, job);
        if (state == IPP_JSTATE_COMPLETED)
            return {};
        if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
            return {Fault::NotPrinted, "job " + std::to_string(job) + " ended unprinted"};
        if (!state)
            return {Fault::Failed, "job " + std::to_string(job) + " is no longer known to CUPS"};
        if (state == IPP_JSTATE_STOPPED || std::chrono::steady_clock::now() >= deadline) {
            // Asks the printer for a reason before withdrawing, so the cashier can be told of
            // empty paper, say; NotPrinted is used only when the queue reports no fault.
            Outcome why = stateOf(http, queue, false);
            if (why.ok())
                why = {Fault::NotPrinted, "job " + std::to_string(job) + " still waiting"};
            return withdraw(why);
        }
        std::this_thread::sleep_for(100ms);
    }
}

} // namespace RawPrintQueue
