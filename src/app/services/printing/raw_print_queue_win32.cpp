// The system's printers through the Windows print spooler, in RAW mode: the spooler hands the bytes to
// the printer's port unchanged, whatever driver the printer has.
#include "services/printing/raw_print_queue.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace RawPrintQueue {
namespace {

using namespace std::chrono_literals;

// Converts UTF-8 to UTF-16 in two calls: the first only measures, the second fills. The length is
// passed explicitly, so no terminating zero is counted: the 5 bytes of "café" give a size of 4.
// Empty text returns early because the API treats a length of 0 as an error.
std::wstring wide(const std::string &text) {
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::string narrow(const wchar_t *text) {
    if (!text || !*text)
        return {};
    // A length of -1 makes the call read up to the terminating zero and count it: "USB" measures
    // 4, and the resize below brings it back to 3.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1); // the terminating zero
    return out;
}

std::string systemError(DWORD code) {
    wchar_t *message = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `message`,
    // hence the cast; LocalFree must release it. IGNORE_INSERTS is needed because some system
    // messages hold %1 placeholders and no arguments are passed here.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&message), 0, nullptr);
    std::string text = message ? narrow(message) : "error " + std::to_string(code);
    LocalFree(message);
    // System messages end in a line break, which would otherwise land in the middle of a log line
    // or a sentence.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Owns one spooler handle for the length of a scope. A failed open leaves the handle null, so
// callers test get() before using it. Copying is deleted because two owners would close the same
// handle twice.
class Printer {
public:
    explicit Printer(const std::string &name) {
        std::wstring wname = wide(name);
        if (!OpenPrinterW(wname.data(), &handle, nullptr))
            handle = nullptr;
    }
    ~Printer() {
        if (handle)
            ClosePrinter(handle);
    }
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;
    [[nodiscard]] HANDLE get() const { return handle; }

private:
    HANDLE handle = nullptr;
};

// Reads the thread's last error, so it has to run right after the failed open, before another API
// call can overwrite the code.
Outcome openFailure(const std::string &queue) {
    const DWORD code = GetLastError();
    if (code == ERROR_INVALID_PRINTER_NAME)
        return {Fault::NotFound, queue};
    if (code == RPC_S_SERVER_UNAVAILABLE)
        return {Fault::NoService, systemError(code)};
    return {Fault::Failed, systemError(code)};
}

// Several bits can be set at once, so the order decides which one is reported: PAPER_OUT together
// with ERROR gives PaperOut, the cause someone can act on. No matching bit and not paused gives
// the default, successful Outcome.
Outcome faultOfStatus(DWORD status, bool paused) {
    if (status & (PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAPER_PROBLEM))
        return {Fault::PaperOut, "paper out"};
    if (status & (PRINTER_STATUS_OFFLINE | PRINTER_STATUS_NOT_AVAILABLE | PRINTER_STATUS_DOOR_OPEN))
        return {Fault::Offline, "offline"};
    if (paused || (status & PRINTER_STATUS_PAUSED))
        return {Fault::Paused, "paused"};
    if (status & PRINTER_STATUS_ERROR)
        return {Fault::Failed, "printer error"};
    return {};
}

Outcome stateOf(HANDLE printer) {
    DWORD needed = 0;
    // Called without a buffer just to learn the size. It exceeds the struct itself, since the
    // strings the struct points to sit behind it in the same buffer.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed == 0)
        return {Fault::Failed, systemError(GetLastError())};
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed))
        return {Fault::Failed, systemError(GetLastError())};
    const auto *info = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data());
    // The queue's work-offline setting is passed as `paused`, so it is reported as Paused and not
    // as Offline.
    return faultOfStatus(info->Status, (info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) != 0);
}

// The job's state; none once the spooler has forgotten it, which it does when the job is printed.
std::optional<DWORD> jobStatus(HANDLE printer, DWORD job) {
    DWORD needed = 0;
    GetJobW(printer, job, 1, nullptr, 0, &needed);
    if (needed == 0)
        return std::nullopt;
    std::vector<BYTE> buffer(needed);
    // The job can leave the queue between the two calls, so a failure here also returns none,
    // which print() takes as printed.
    if (!GetJobW(printer, job, 1, buffer.data(), needed, &needed))
        return std::nullopt;
    return reinterpret_cast<const JOB_INFO_1W *>(buffer.data())->Status;
}

} // namespace

Listing list() {
    Listing listing;
    std::string defaultName;
    DWORD defaultSize = 0;
    GetDefaultPrinterW(nullptr, &defaultSize);
    if (defaultSize > 0) {
        std::wstring name(defaultSize, L'\0');
        if (GetDefaultPrinterW(name.data(), &defaultSize))
            defaultName = narrow(name.c_str());
    }
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    // A size of 0 means either no printers or a failed call. Only the error code tells them apart,
    // and without an error the empty listing is a valid answer.
    if (needed == 0) {
        const DWORD code = GetLastError();
        if (code != ERROR_SUCCESS && code != ERROR_INSUFFICIENT_BUFFER)
            listing.outcome = {Fault::NoService, systemError(code)};
        return listing;
    }
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) {
        listing.outcome = {Fault::NoService, systemError(GetLastError())};
        return listing;
    }
    const auto *printers = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        const std::string name = narrow(printers[i].pPrinterName);
        listing.queues.push_back({name, {}, name == defaultName});
    }
    // Plain byte order, so capitals come first: "Kasir" sorts before "bar".
    std::sort(listing.queues.begin(), listing.queues.end(),
              [](const Queue &a, const Queue &b) { return a.name < b.name; });
    return listing;
}

Outcome check(const std::string &queue) {
    Printer printer(queue);
    if (!printer.get())
        return openFailure(queue);
    return stateOf(printer.get());
}

// Checks the printer, spools the bytes as one job, then polls that job until it is printed, fails
// or runs out of time. The clock starts after spooling, so `wait` does not cover the writing.
Outcome print(const std::string &queue, const std::string &title, const std::string &bytes,
              std::chrono::milliseconds wait) {
    Printer printer(queue);
    if (!printer.get())
        return openFailure(queue);
    // Asked before a job exists, so a paused or empty printer leaves nothing in the queue to clean
    // up.
    if (Outcome ready = stateOf(printer.get()); !ready.ok())
        return ready;

    std::wstring docName = wide(title);
    std::wstring dataType = L"RAW";
    DOC_INFO_1W doc{docName.data(), nullptr, dataType.data()};
    const DWORD job = StartDocPrinterW(printer.get(), 1, reinterpret_cast<BYTE *>(&doc));
    if (job == 0)
        return {Fault::Failed, systemError(GetLastError())};
    // Deletes the job and passes the outcome through. Without this, a receipt reported as failed
    // could still come out later, next to the one printed on retry.
    const auto withdraw = [&](Outcome outcome) {
        SetJobW(printer.get(), job, 0, nullptr, JOB_CONTROL_DELETE);
        return outcome;
    };
    DWORD written = 0;
    // The chain stops at the first call that fails, and a short write counts as a failure too.
    const bool sent = StartPagePrinter(printer.get()) &&
                      WritePrinter(printer.get(), const_cast<char *>(bytes.data()),
                                   static_cast<DWORD>(bytes.size()), &written) &&
                      written == bytes.size() && EndPagePrinter(printer.get());
    // Taken before EndDocPrinter, which may replace the last error.
    const std::string error = sent ? std::string() : systemError(GetLastError());
    EndDocPrinter(printer.get());
    if (!sent)
        return withdraw({Fault::Failed, error});

    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        const std::optional<DWORD> status = jobStatus(printer.get(), job);
        // Success is tested first, so a job marked both PRINTED and PAPEROUT counts as printed and
        // is not withdrawn.
        if (!status || (*status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)))
            return {};
        // Already deleted by someone else, so there is nothing to withdraw.
        if (*status & (JOB_STATUS_DELETED | JOB_STATUS_DELETING))
            return {Fault::NotPrinted, "job deleted"};
        if (*status & JOB_STATUS_PAPEROUT)
            return withdraw({Fault::PaperOut, "paper out"});
        if (*status & (JOB_STATUS_OFFLINE | JOB_STATUS_USER_INTERVENTION))
            return withdraw({Fault::Offline, "offline"});
        if (*status & JOB_STATUS_ERROR)
            return withdraw({Fault::Failed, "job error"});
        // Tested after the status, so even a `wait` of 0 looks at the job once. The printer's own
        // state is then preferred as the reason, with "job still waiting" used when it reports no
        // fault.
        if (std::chrono::steady_clock::now() >= deadline) {
            Outcome why = stateOf(printer.get());
            if (why.ok())
                why = {Fault::NotPrinted, "job still waiting"};
            return withdraw(why);
        }
        std::this_thread::sleep_for(100ms);
    }
}

} // namespace RawPrintQueue
