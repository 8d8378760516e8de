#pragma once

// The operating system's printers, spoken to through its own printing system: CUPS on Linux
// (raw_print_queue_cups.cpp), the print spooler on Windows (raw_print_queue_win32.cpp). Receipt printers
// take ESC/POS, so every job goes out raw: the printing system forwards the bytes unchanged.
//
// Plain C++ on purpose: the Windows source is compiled by the MinGW cross compiler in the tests, which has
// no Qt. Texts are UTF-8. Every call blocks; callers run it away from the user interface.

#include <chrono>
#include <string>
#include <vector>

namespace RawPrintQueue {

/// Why a queue could not take or finish a job. The caller words it for the cashier.
enum class Fault {
    None,
    NoService,    // the printing system itself cannot be reached
    NotFound,     // no printer of that name
    Paused,       // the printer (or its queue) is paused or stopped
    NotAccepting, // the queue refuses new jobs
    PaperOut,     // the printer reports that its paper ran out
    Offline,      // the printer is switched off or unplugged
    NotPrinted,   // the job was taken but did not finish within the wait; it was withdrawn
    Failed,       // anything else; `detail` says what
};

struct Outcome {
    Fault fault = Fault::None;
    std::string detail; // the printing system's own words, for the log and for Failed
    [[nodiscard]] bool ok() const { return fault == Fault::None; }
};

struct Queue {
    std::string name;
    std::string description; // what the system shows for it; may be empty
    bool isDefault = false;
};

struct Listing {
    std::vector<Queue> queues;
    Outcome outcome;
};

/// The printers the system offers, sorted by name.
[[nodiscard]] Listing list();

/// Whether `queue` exists and is ready to take a job: neither paused nor refusing jobs, nor known to be out
/// of paper or offline.
[[nodiscard]] Outcome check(const std::string &queue);

/// Checks `queue` as above, then sends `bytes` to it as one raw job named `title`, and waits up to `wait`
/// until the printing system reports the job done. A job still waiting then, or stopped on the way, is
/// withdrawn: a receipt (and the drawer pulse in it) must not come out minutes later on its own.
[[nodiscard]] Outcome print(const std::string &queue, const std::string &title, const std::string &bytes,
                            std::chrono::milliseconds wait);

} // namespace RawPrintQueue
