#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>

class AppServices;
class QQmlEngine;

/// Entry of the application logic, called by the host once its engine exists.
namespace KasirApp {
/// Builds the composition root. Each platform service is set up in its own guard: a failure is written
/// to the diagnostic log and start-up continues with the next one.
[[nodiscard]] std::unique_ptr<AppServices> createServices();
/// Makes sure SQLite can be loaded, loads the fonts from `dataDir` and the stored theme mode, so the first
/// frame already has the right palette. `arguments` are the command line without the program name; the
/// application does not use them.
QCoro::Task<bool> prepare(AppServices &services, QString dataDir, QStringList arguments);
/// The QML that builds the root (`Main` of the Kasir module).
[[nodiscard]] QByteArray rootQml();
} // namespace KasirApp
