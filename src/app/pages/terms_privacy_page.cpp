/*
 * Reads the two legal texts from the installed files into strings for the screen and remembers
 * which one is to be shown first. Both ways of setting the state up end in build, which stores the
 * Ui and loads the texts; a state made by QML alone has neither until build is called. The
 * document to open travels through navigation as an integer in a map, written by the static
 * arguments and read back by setArguments.
 */
#include "pages/terms_privacy_page.h"

#include "core/ui.h"

#include <QFile>

TermsPrivacyPageState::TermsPrivacyPageState(Ui &ui, const QString &dataDir, QObject *parent) : ViewState(parent) {
    build(Deps{ui, dataDir});
}

void TermsPrivacyPageState::build(const Deps &deps) {
    ui = &deps.ui;
    load(deps.dataDir);
}

namespace {
const QString firstDocumentKey = QStringLiteral("document");
} // namespace

QVariantMap TermsPrivacyPageState::arguments(Document first) {
    return {{firstDocumentKey, QVariant::fromValue(static_cast<int>(first))}};
}

void TermsPrivacyPageState::setArguments(const QVariantMap &arguments) {
    // Anything but Privacy's number means Terms: a missing key gives an invalid QVariant, whose
    // toInt is 0, the value of Terms.
    const Document first = arguments.value(firstDocumentKey).toInt() == static_cast<int>(Document::Privacy)
                               ? Document::Privacy
                               : Document::Terms;
    // Setting the same document again emits nothing, so bindings on arguments and firstTab are not
    // evaluated for no change.
    if (first == opening)
        return;
    opening = first;
    emit changed();
}

void TermsPrivacyPageState::load(const QString &dataDir) {
    terms = readDocument(dataDir, Document::Terms);
    privacy = readDocument(dataDir, Document::Privacy);
    emit changed();
}

void TermsPrivacyPageState::back() {
    if (ui)
        ui->pop();
}

QString TermsPrivacyPageState::documentPath(const QString &dataDir, Document document) {
    return dataDir + (document == Document::Terms ? QStringLiteral("/assets/legal/terms.txt")
                                                  : QStringLiteral("/assets/legal/privacy.txt"));
}

QString TermsPrivacyPageState::readDocument(const QString &dataDir, Document document) {
    QFile file(documentPath(dataDir, document));
    if (!file.open(QIODevice::ReadOnly)) {
        // The user is about to agree to these texts: say plainly that they are missing and who has them.
        const QString title = document == Document::Terms ? QStringLiteral("Syarat & Ketentuan")
                                                          : QStringLiteral("Kebijakan Privasi");
        return QStringLiteral("%1 tidak dapat ditampilkan karena berkasnya tidak ditemukan di perangkat ini.\n"
                              "\n"
                              "Pasang ulang aplikasi Selvaro Kasir, atau minta salinannya melalui email "
                              "halo@selvaro.id sebelum Anda menyetujuinya.")
            .arg(title);
    }
    // A checkout on Windows may carry "\r\n"; the screen and the tests expect one form.
    QString text = QString::fromUtf8(file.readAll());
    // Line ends are unified before the last one is cut, so a final "\r\n" goes as a whole. Just
    // one break is removed: "A\r\n\r\n" becomes "A\n\n" and then "A\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}
