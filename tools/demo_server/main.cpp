// kasir_demo_server: a stand-in for the shop's store server, for demos, development and end-to-end tests.
#include "demo_store.h"
#include "fault_injection.h"
#include "http_front.h"
#include "media.h"
#include "server_options.h"

#include <QGuiApplication>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {
std::mutex outputMutex;

void say(const std::string &line) {
    std::lock_guard lock(outputMutex);
    std::cout << line << std::endl;
}

std::string describe(const demo::FaultRule &rule) {
    // Appended piece by piece: GCC 12 at -O2 reports a false -Wrestrict for `text + (cond ? a : " on " + b)`.
    std::string text = demo::faultKindName(rule.kind);
    if (rule.kind != demo::FaultKind::Truncate && rule.kind != demo::FaultKind::Drop) {
        text += '=';
        text += std::to_string(rule.value);
    }
    if (rule.path.empty()) {
        text += " on every request";
    } else {
        text += " on ";
        text += rule.path;
    }
    return text;
}
} // namespace

int main(int argc, char **argv) {
    const auto parsed = demo::parseOptions(argc, argv);
    if (std::holds_alternative<demo::HelpRequested>(parsed)) {
        std::cout << demo::usageText();
        return 0;
    }
    if (const auto *error = std::get_if<std::string>(&parsed)) {
        std::cerr << "kasir_demo_server: " << *error << "\n(see --help)\n";
        return 2;
    }
    const demo::ServerOptions options = std::get<demo::ServerOptions>(parsed);

    std::signal(SIGPIPE, SIG_IGN);
    // Every thread started from here on inherits the blocked signals; one thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Product pictures carry text, which needs the toolkit's font machinery; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    try {
        demo::DemoStore store(options, say);
        demo::FaultBoard faults;
        for (const auto &rule : options.faults)
            faults.add(rule);
        // Pictures are drawn on this (the GUI) thread, where text may be drawn; request threads wait for it.
        auto drawPictures = [&app](const demo::PictureSpec &spec, const std::filesystem::path &full,
                                   const std::filesystem::path &thumb) {
            bool written = false;
            QMetaObject::invokeMethod(
                &app,
                [&] {
                    written = (std::filesystem::exists(full) && std::filesystem::exists(thumb)) ||
                              demo::writeProductPictures(full, thumb, spec.name, spec.color);
                },
                Qt::BlockingQueuedConnection);
            return written;
        };
        demo::HttpFront front(store, options, faults, demo::successChimeMp3(), drawPictures, say);
        const int port = front.bind();
        if (port <= 0) {
            std::cerr << "kasir_demo_server: cannot listen on " << options.host << ":" << options.port
                      << "\n";
            return 1;
        }
        const bool everyAddress = options.host == "0.0.0.0" || options.host == "::";
        const std::string address =
            "http://" + (everyAddress ? std::string("127.0.0.1") : options.host) + ":" + std::to_string(port);

        say("Selvaro Kasir demo store server");
        say("  Server address: " + address + "   (type this address in the application)");
        if (everyAddress)
            say("                  listening on every network address: from another device use this "
                "computer's LAN address with port " +
                std::to_string(port));
        say("  Data folder:    " + std::filesystem::absolute(options.dataDir).string());
        say("  Cashier:        " + options.cashier.login + " / " + options.cashier.password +
            "   (no second factor)");
        say("  Admin:          " + options.admin.login + " / " + options.admin.password +
            "   (second factor: " +
            (options.admin2faCode.empty() ? std::string("a new code is printed here at each sign-in")
                                          : "code " + options.admin2faCode) +
            ")");
        say("  QRIS:           " +
            (options.qrisPaidAfterSeconds
                 ? "paid automatically after " + std::to_string(*options.qrisPaidAfterSeconds) + " s"
                 : std::string("paid only through POST /control/qris/pay")) +
            ", expires after " + std::to_string(options.qrisExpiresAfterSeconds) + " s");
        say(options.control
                ? "  Control:        enabled for loopback clients: /control/faults, /control/qris/pay, "
                  "/control/qris/expire, /control/catalogue"
                : "  Control:        disabled (start with --control to enable)");
        for (const auto &rule : options.faults)
            say("  Fault:          " + describe(rule));
        say("Listening on " + address);

        // The event loop quits only after the HTTP server has finished every request, so that no request
        // thread is left waiting for a picture.
        std::atomic<bool> served{false};
        std::thread listener([&front, &app, &served] {
            front.run();
            served = true;
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        });
        std::thread signalWaiter([&front, &served, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            if (signal != SIGUSR1)
                say("Stopping");
            // A signal that comes while the server is still starting to listen would be lost: repeat.
            while (!served) {
                front.stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        std::atomic<bool> running{true};
        std::thread ticker([&store, &running] {
            while (running) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                try {
                    store.settleDuePayments();
                } catch (const std::exception &e) {
                    say(std::string("error while settling QRIS payments: ") + e.what());
                }
            }
        });

        app.exec();
        listener.join();
        running = false;
        ticker.join();
        // Wakes the waiter when the server ended without a signal.
        pthread_kill(signalWaiter.native_handle(), SIGUSR1);
        signalWaiter.join();
    } catch (const std::exception &e) {
        std::cerr << "kasir_demo_server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
