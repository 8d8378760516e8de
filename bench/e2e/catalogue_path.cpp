// The catalogue as a cashier meets it with a big shop: the grid first drawn after a start (online, and cold
// from the cache with the server down), the resident memory then, and a keystroke in the search field to the
// next frame drawn with the filtered grid. The bare counterparts run here as well: a bare Qt Quick window's
// first frame and memory, and a bare GridView of the same size over a plain list model filtered by a plain
// loop.

#include "e2e_support.h"
#include "support/accessible_view.h"
#include "till.h"

#include <QAbstractListModel>
#include <QFile>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QMetaMethod>
#include <QQuickWindow>
#include <cstdio>
#include <malloc.h>
#include <mutex>

namespace e2e {

namespace {

/// Numbers the frames by their synchronisation with the scene and keeps when the latest was swapped. A frame
/// synchronised before a change was made does not show it, even when it is swapped after: only the frames
/// synchronised later count for the change.
class Frames {
public:
    explicit Frames(QQuickWindow &window) {
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [this] {
                             const std::lock_guard lock(mutex);
                             ++synced;
                         }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
                             const std::lock_guard lock(mutex);
                             swapped = synced;
                             latest = monotonicNs();
                         }, Qt::DirectConnection);
    }
    /// The number of the frame that will next be synchronised: the first that can show a change made now.
    [[nodiscard]] int next() const {
        const std::lock_guard lock(mutex);
        return synced + 1;
    }
    /// The number of the latest frame swapped, and when.
    [[nodiscard]] std::pair<int, qint64> now() const {
        const std::lock_guard lock(mutex);
        return {swapped, latest};
    }

private:
    mutable std::mutex mutex;
    int synced = 0;
    int swapped = 0;
    qint64 latest = 0;
};

QStringList readLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

/// When a field's text last changed, and the number of the first frame that can show it.
class TextWatch : public QObject {
    Q_OBJECT
public:
    TextWatch(QQuickItem &field, const Frames &frames) : frames(frames) {
        const QMetaObject *meta = field.metaObject();
        const QMetaMethod notify = meta->property(meta->indexOfProperty("text")).notifySignal();
        QObject::connect(&field, notify, this, metaObject()->method(metaObject()->indexOfSlot("changed()")));
    }
    qint64 changedAt = 0;
    int showingFrame = 0;

public slots:
    void changed() {
        changedAt = monotonicNs();
        showingFrame = frames.next();
    }

private:
    const Frames &frames;
};

/// One keystroke's times in ms: from the press to the text reaching the field, and to the first frame
/// synchronised after that being swapped.
struct KeyTimes {
    double toText = 0;
    double toFrame = 0;
};

/// Types `typed` (each line the whole text after one keystroke) into `field`, the focused field of `window`,
/// each key timed from its press to the first frame drawn with the text in the field; none when a key never
/// showed.
std::vector<KeyTimes> typeAndTime(QQuickWindow &window, QQuickItem &field, const Frames &frames,
                                  const QStringList &typed) {
    std::vector<KeyTimes> times;
    TextWatch watch(field, frames);
    QString current;
    for (const QString &next : typed) {
        const bool erase = next.size() < current.size();
        const QString text = erase ? QString() : next.right(1);
        const int key = erase ? int(Qt::Key_Backspace) : int(text.at(0).toUpper().unicode());
        settle(120); // the previous frame, its clean-up and any key held back are over
        const qint64 pressed = monotonicNs();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&window, &release);
        // A field may receive a typed character later than its press (the till holds a character that
        // follows another within a hand scanner's gap); the grid is filtered as the text changes, so the first
        // frame synchronised after that shows it.
        if (!waitFor([&] { return field.property("text").toString() == next; }, 5000)) {
            std::fprintf(stderr, "the field never showed \"%s\"\n", qPrintable(next));
            return {};
        }
        const qint64 arrived = watch.changedAt;
        const int showing = watch.showingFrame;
        if (!waitFor([&] { return frames.now().first >= showing; }, 5000)) {
            std::fprintf(stderr, "no frame after typing \"%s\"\n", qPrintable(next));
            return {};
        }
        times.push_back({msBetween(pressed, arrived), msBetween(pressed, frames.now().second)});
        if (qEnvironmentVariableIsSet("KASIR_E2E_EACH_KEY")) {
            // What the key changed: the grid's rows and height, which say how many cards it had to make.
            QQuickItem *grid = findNamed(window.contentItem(), "productGrid");
            std::fprintf(stderr, "  key -> \"%s\": text after %.1f ms, frame after %.1f ms, grid %d rows, %.0f high\n",
                         qPrintable(next), times.back().toText, times.back().toFrame,
                         grid ? grid->property("count").toInt() : -1, grid ? grid->height() : -1.0);
        }
        current = next;
    }
    return times;
}

/// Types the keystrokes of `typedFile` into `field` and answers their median and 95th percentile, and the
/// median time for the text to reach the field; the exit code of the child.
int typeAndAnswer(QQuickWindow &window, QQuickItem &field, const QString &typedFile) {
    const Frames frames(window);
    const std::vector<KeyTimes> times = typeAndTime(window, field, frames, readLines(typedFile));
    if (times.empty())
        return 1;
    std::vector<double> toFrame, toText, afterText;
    for (const KeyTimes &t : times) {
        toFrame.push_back(t.toFrame);
        toText.push_back(t.toText);
        afterText.push_back(t.toFrame - t.toText);
    }
    answer("KEY_MEDIAN_MS", median(toFrame));
    answer("KEY_P95_MS", percentile(toFrame, 0.95));
    answer("KEY_TEXT_MEDIAN_MS", median(toText));
    answer("KEY_AFTER_TEXT_MEDIAN_MS", median(afterText));
    answer("KEY_AFTER_TEXT_P95_MS", percentile(afterText, 0.95));
    return 0;
}

/// A list of names with the rows a plain loop over their lower-cased forms keeps.
class PlainModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PlainModel(QStringList names) : names(std::move(names)) {
        for (const QString &name : this->names)
            lowered << name.toLower();
        filter(QString());
    }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(rows.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(names[rows[size_t(index.row())]]) : QVariant();
    }
    Q_INVOKABLE void filter(const QString &text) {
        const QString query = text.trimmed().toLower();
        beginResetModel();
        rows.clear();
        for (int i = 0; i < lowered.size(); ++i)
            if (query.isEmpty() || lowered[i].contains(query))
                rows.push_back(i);
        endResetModel();
    }

private:
    QStringList names;
    QStringList lowered;
    std::vector<int> rows;
};

} // namespace

extern const std::vector<std::pair<const char *, const char *>> startSteps;
const std::vector<std::pair<const char *, const char *>> startSteps = {
    {"INTRO_OVER_NS", "start: intro over"},         {"CATALOGUE_ASKED_NS", "start: catalogue asked"},
    {"LOAD_STARTED_NS", "catalogue: load started"}, {"SERVER_ANSWERED_NS", "catalogue: server answered"},
    {"CACHE_READ_NS", "catalogue: cache read"},     {"PRODUCTS_SET_NS", "catalogue: products set"},
};

int catalogueChild(const QString &profile, int expected, const QString &typedFile) {
    // Where a start spends its time: up to here, the services prepared, the root view built.
    answer("MAIN_NS", double(monotonicNs()));
    Marks::install();
    Till till(profile);
    answer("PREPARED_NS", double(monotonicNs()));
    const bool keystrokes = !typedFile.isEmpty();
    if (!till.show())
        return 1;
    answer("ROOT_NS", double(monotonicNs()));
    QQuickWindow &window = till.window();
    // The grid is drawn with every product in the frame after its count reached them.
    qint64 shownAt = 0;
    long shownKb = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (shownAt)
            return;
        QQuickItem *grid = findNamed(till.root(), "productGrid");
        if (grid && grid->isVisible() && grid->property("count").toInt() == expected) {
            shownAt = monotonicNs();
            shownKb = residentKb();
        }
    });
    if (!waitFor([&] { return shownAt > 0; }, 300000)) {
        QQuickItem *grid = findNamed(till.root(), "productGrid");
        std::fprintf(stderr, "the grid never showed %d products (it shows %d)\n", expected,
                     grid ? grid->property("count").toInt() : -1);
        return 1;
    }
    answer("SHOWN_NS", double(shownAt));
    answer("SHOWN_KB", double(shownKb));
    for (const auto &[key, step] : startSteps)
        answer(key, double(Marks::first(step, 0)));
    malloc_trim(0);
    answer("TRIMMED_KB", double(residentKb()));
    if (!keystrokes)
        return 0;

    // The cache write and the best sellers after a load run in the background; keystrokes come after.
    settle(6000);
    QQuickItem *grid = findNamed(till.root(), "productGrid");
    answer("GRID_W", grid->width());
    answer("GRID_H", grid->height());
    answer("CELL_W", grid->property("cellWidth").toDouble());
    answer("CELL_H", grid->property("cellHeight").toDouble());
    accessible_view::View view(window);
    QQuickItem *field = view.find(QAccessible::EditableText, QStringLiteral("Cari produk / Scan barcode..."));
    if (!field) {
        std::fprintf(stderr, "no search field\n");
        return 1;
    }
    field->forceActiveFocus();
    return typeAndAnswer(window, *field, typedFile);
}

int bareGridChild(const QString &namesFile, const QString &typedFile, double gridW, double gridH, double cellW,
                  double cellH) {
    PlainModel model(readLines(namesFile));
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("plain"), &model);
    QQuickWindow window;
    window.resize(1280, 720);
    QQmlComponent component(&engine);
    component.setData(QStringLiteral(R"qml(
import QtQuick
Item {
    width: 1280; height: 720
    TextInput { id: field; objectName: "field"; width: parent.width; height: 48; focus: true
                onTextChanged: plain.filter(text) }
    GridView {
        y: 48; width: %1; height: %2; cellWidth: %3; cellHeight: %4; clip: true
        model: plain
        delegate: Rectangle {
            required property string display
            width: GridView.view.cellWidth - 8; height: GridView.view.cellHeight - 8
            radius: 8; color: "#f5f5f5"
            Text { anchors.fill: parent; anchors.margins: 8; wrapMode: Text.Wrap; text: parent.display }
        }
    }
}
)qml")
                          .arg(gridW)
                          .arg(gridH)
                          .arg(cellW)
                          .arg(cellH)
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setParentItem(window.contentItem());
    window.show();
    settle(1000);
    QQuickItem *field = findNamed(root.get(), "field");
    field->forceActiveFocus();
    return typeAndAnswer(window, *field, typedFile);
}

int bareWindowChild() {
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1280, 720);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle { width: 1280; height: 720; color: \"white\" }", QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    root->setParentItem(window.contentItem());
    qint64 shownAt = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (!shownAt)
            shownAt = monotonicNs();
    });
    window.show();
    if (!waitFor([&] { return shownAt > 0; }, 10000))
        return 1;
    answer("SHOWN_NS", double(shownAt));
    settle(1500);
    answer("SHOWN_KB", double(residentKb()));
    return 0;
}

} // namespace e2e

#include "catalogue_path.moc"
