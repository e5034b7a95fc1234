// A lookup field in a Qt application against what such an application
// would use otherwise, on the same customer names at 10^6 and 10^7 rows:
// the same prefixes typed as Qt key events into
//   - a line edit made a lookup field by lookupfield::qt, over the table
//     `lookup-sim import` made;
//   - a plain line edit, no completion (the toolkit's own cost of a key);
//   - a plain line edit shown the completion: after each key the bench
//     sets the text and selection the lookup field ended with for that key
//     (recorded by the field's run, before this one's clock), so that its
//     key is the toolkit's handling and drawing of what the field shows,
//     with no seek: the floor of any field that shows the same;
//   - a line edit with a QCompleter (inline, case-insensitive) over a
//     QSqlQueryModel of an equivalent plain table, fetched to the end;
// and beside them SQLite's own floor: one indexed >= seek on that plain
// table for each prefix. Each contender runs in a process of its own, so
// that its resident memory is its own. Reports the first completion from
// opening the window, p50 and p99 per key, and resident memory.
//
// The first completion is the field's own start (the database opened and
// checked) and the first key, timed from the moment the window is up; the
// window's own making and first show (style, fonts) are the toolkit's and
// are printed apart. It is the median of several processes, warm (the
// database file in the page cache, as when an application opens its form
// a second time) and cold (the file dropped from the page cache first; the
// libraries stay cached), each beside its floor, taken the same way: a
// plain line edit's first key, and SQLite's own open of the same database
// and one seek through the same index. The target applies to the warm
// figure.
//
//     qt_bench [ROWS...]        (10^6 and 10^7 unless told otherwise)
//
// Keys are timed two ways: sent straight to the line edit (the key's own
// handling), and through the event loop: the key events posted, then the
// loop run until the line edit has painted what the key left (painting
// included), for the field and for the plain line edit shown the same
// completion (shown as the loop delivers the press, so that both draw in
// the same turns of the loop); the target (<= 1.15x) is on the second. Key runs are warm:
// the database read into the page cache first (a cold phase of an earlier
// run may have left it out); the field's keys against the database dropped
// from the page cache are a run of their own, reported as cold.
//
// The databases are made once under build-bench/qt_bench/ and kept.
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVBoxLayout>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lookupfield/qt/lookup_field.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
constexpr size_t kPrefixes = 512;
// Processes a first completion is the median of.
constexpr int kStarts = 7;

double microseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

// The kernel gives the figure in kB, as in "VmRSS:   204800 kB". The text after the six-character
// label goes to stod, which skips the blanks and stops at the unit: 204800 / 1024 is 200.0 MiB.
// Without such a line the result is -1.
double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}

// The command is echoed to stderr, so stdout carries the results table without it.
bool run(const std::string& command) {
    std::fprintf(stderr, "qt_bench: %s\n", command.c_str());
    return std::system(command.c_str()) == 0;
}

// The first three characters of every (rows / kPrefixes)-th name.
std::vector<QString> prefixesOf(const std::string& csv) {
    std::ifstream in(csv);
    std::string line;
    // The header line is read and dropped.
    std::getline(in, line);
    std::vector<QString> names;
    while (std::getline(in, line)) {
        // The name is the quoted first field: in a line starting "Adams", the closing quote is at
        // 6, so five characters are taken from position 1.
        const size_t close = line.find('"', 1);
        names.push_back(QString::fromStdString(line.substr(1, close - 1)));
    }
    std::vector<QString> prefixes;
    // For 1,000,000 names the stride is 1953. Because the division rounds down, a 513th name would
    // still be in range (512 x 1953 = 999,936), hence the size test in the loop. With fewer than
    // 512 names the division gives 0, and without the max the loop would take the first name over
    // and over.
    const size_t stride = std::max<size_t>(1, names.size() / kPrefixes);
    for (size_t i = 0; i < names.size() && prefixes.size() < kPrefixes; i += stride) {
        prefixes.push_back(names[i].left(3).toLower());
    }
    return prefixes;
}

// The plain table a QCompleter would be given: the names, indexed the way
// its case-insensitive order reads them.
bool makePlainTable(const std::string& csv, const std::string& db) {
    sqlite3* handle = nullptr;
    if (sqlite3_open(db.c_str(), &handle) != SQLITE_OK) return false;
    // The transaction opened here stays open over all the inserts and ends with the COMMIT after
    // the index is made. With no journal and no flushing the load is quick, but an interrupted one
    // cannot be rolled back.
    sqlite3_exec(handle, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN; CREATE TABLE names(name TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(handle, "INSERT INTO names VALUES (?1)", -1, &insert, nullptr);
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const size_t close = line.find('"', 1);
        // The same cut as in prefixesOf, without a copy of the line: start past the opening quote,
        // close - 1 bytes long.
        sqlite3_bind_text(insert, 1, line.data() + 1, static_cast<int>(close - 1), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The index is built in one go once the rows are in, not kept up insert by insert. Its NOCASE
    // collation has to match the ORDER BY in floorMicroseconds and in the completer's query, or
    // neither could read it in order. sqlite3_exec stops at the first error, so a failed index
    // also skips the COMMIT and yields false.
    const int made = sqlite3_exec(handle, "CREATE INDEX names_nocase ON names(name COLLATE NOCASE); COMMIT",
                                  nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    return made == SQLITE_OK;
}

// SQLite's own floor: one indexed >= seek a prefix, its row read.
double floorMicroseconds(const std::string& db, const std::vector<QString>& prefixes) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* seek = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT name FROM names WHERE name >= ?1 COLLATE NOCASE ORDER BY name COLLATE NOCASE LIMIT 1",
                       -1, &seek, nullptr);
    std::vector<double> times;
    // The samples of all three rounds go into one median, so slow first reads from a cold cache
    // hardly move it.
    for (int round = 0; round < 3; ++round) {
        for (const QString& prefix : prefixes) {
            const std::string text = prefix.toStdString();
            const auto start = Clock::now();
            sqlite3_bind_text(seek, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(seek) == SQLITE_ROW) (void)sqlite3_column_text(seek, 0);
            // Part of the timed work, and needed: SQLite refuses to bind to a statement that has
            // been stepped and not reset.
            sqlite3_reset(seek);
            times.push_back(microseconds(start));
        }
    }
    sqlite3_finalize(seek);
    sqlite3_close(handle);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The one seek a lookup field's first key makes, in SQLite's own words: the
// first row at or after a text through the table's index on (sort key,
// record), whichever columns the import named them. Read from the catalog
// here, so that the timed open reads nothing the seek does not need.
std::string firstSeekSql(const std::string& db, const std::string& table) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT il.name, ii.name FROM pragma_index_list(?1) AS il, pragma_index_info(il.name) AS ii"
                       " WHERE il.origin = 'c' ORDER BY il.name, ii.seqno",
                       -1, &list, nullptr);
    sqlite3_bind_text(list, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::string index, columns;
    while (sqlite3_step(list) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        if (!index.empty() && name != index) break;  // the first index by name
        index = name;
        const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(list, 1));
        columns += (columns.empty() ? "\"" : ", \"") + column + "\"";
    }
    sqlite3_finalize(list);
    sqlite3_close(handle);
    if (index.empty()) return {};
    const std::string first = columns.substr(0, columns.find(','));
    return "SELECT * FROM \"" + table + "\" INDEXED BY \"" + index + "\" WHERE " + first + " >= ?1 ORDER BY " +
           columns + " LIMIT 1";
}

// Drops the database's pages from the page cache (written back first, so
// that none stays behind dirty), as after a reboot or a long while unused.
void dropFromPageCache(const std::string& db) {
    for (const std::string& path : {db, db + "-wal", db + "-shm"}) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// Reads the database's file into the page cache, as a form opened a second
// time finds it.
void readIntoPageCache(const std::string& db) {
    std::ifstream in(db, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    }
}

// Counts the paints of the widget it watches.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// sendEvent delivers directly and returns when the handlers are done, so the time covers what the
// widget does within the press and release. Work it posts to the event loop, such as repainting,
// is not counted.
double timedKey(QWidget* target, QChar c) {
    const auto start = Clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    return microseconds(start);
}

// What a line edit shows after a key: its text, and its selection (made
// backwards, the cursor at its start) or, with none, its cursor.
struct Shown {
    int cursor = 0, length = 0;
    QString text;
};

// What the line edit is shown after a key, set the way the field sets it.
void showAfterKey(QLineEdit* edit, const Shown& shown) {
    if (edit->text() != shown.text) edit->setText(shown.text);
    if (shown.length > 0) {
        if (edit->selectionStart() != shown.cursor || edit->selectionLength() != shown.length ||
            edit->cursorPosition() != shown.cursor) {
            edit->setSelection(shown.cursor + shown.length, -shown.length);
        }
    } else {
        if (edit->hasSelectedText()) edit->deselect();
        if (edit->cursorPosition() != shown.cursor) edit->setCursorPosition(shown.cursor);
    }
}

// A key typed into a plain line edit that is then shown what the lookup
// field showed after the same key, set the way the field sets it (nothing
// that already shows set again); all of it timed.
double timedShownKey(QLineEdit* edit, QChar c, const Shown& shown) {
    const auto start = Clock::now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    showAfterKey(edit, shown);
    QApplication::sendEvent(edit, &release);
    return microseconds(start);
}


// Shows a plain line edit the completion as the loop delivers a key's
// press: the line edit handles the press, then is shown what the field
// showed after that key (as an application's own completion would answer
// the key), so that both contenders draw in the same turn of the loop.
class ShowOnPress : public QObject {
  public:
    const Shown* next = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || next == nullptr) return false;
        auto* edit = static_cast<QLineEdit*>(watched);
        const Shown* shown = next;
        next = nullptr;  // the press sent on below passes this filter
        QApplication::sendEvent(edit, event);
        showAfterKey(edit, *shown);
        return true;
    }
};

// A key through the event loop: its press and release posted, the loop
// run until the line edit has painted; all of it timed.
double timedLoopKey(QLineEdit* edit, PaintCounter& counter, ShowOnPress* shower, QChar c, const Shown* shown) {
    const auto start = Clock::now();
    const int before = counter.paints;
    if (shower != nullptr) shower->next = shown;
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c)));
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c)));
    for (int round = 0; round < 20 && counter.paints == before; ++round) QApplication::processEvents();
    return microseconds(start);
}

// For editing keys that carry no text, untimed.
void sendKey(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// One contender in this process: prints "window first p50 p99 rss
// completed" (window and first in ms). `first` stops after the first key;
// `seek` is SQLite's own open of the database and one seek (`seekSql`).
// The adapter's full run writes what its line edit shows after each key to
// `shownFile` (one "cursor length text" line a key); `shown` reads it.
int child(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string contender = argv[2];
    const QString customers = QString::fromUtf8(argv[3]);
    const QString plain = QString::fromUtf8(argv[4]);
    const bool firstOnly = std::string(argv[6]) == "first";
    // "loop": the keys through the event loop, painting included.
    const bool throughLoop = std::string(argv[6]) == "loop";
    const std::string seekSql = argv[7];
    const std::string shownFile = argv[8];
    std::vector<QString> prefixes;
    {
        std::ifstream in(argv[5]);
        std::string line;
        while (std::getline(in, line)) prefixes.push_back(QString::fromStdString(line));
    }
    // The window is up first: its cost is the toolkit's, the same for all.
    const auto making = Clock::now();
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    window.show();
    window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    const double shown = microseconds(making) / 1000.0;

    const auto opening = Clock::now();
    if (contender == "seek") {
        sqlite3* handle = nullptr;
        sqlite3_stmt* seek = nullptr;
        const std::string text = prefixes.front().toUpper().toStdString();
        bool found = sqlite3_open_v2(argv[3], &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                     sqlite3_prepare_v2(handle, seekSql.c_str(), -1, &seek, nullptr) == SQLITE_OK;
        if (found) {
            sqlite3_bind_blob(seek, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            found = sqlite3_step(seek) == SQLITE_ROW && sqlite3_column_text(seek, 1) != nullptr;
        }
        const double first = microseconds(opening) / 1000.0;
        sqlite3_finalize(seek);
        sqlite3_close(handle);
        std::printf("%.3f %.3f 0 0 %.1f %s\n", shown, first, residentMiB(), found ? "1/1" : "0/1");
        return found ? 0 : 2;
    }
    std::unique_ptr<lookupfield::qt::LookupField> field;
    std::unique_ptr<QSqlQueryModel> model;
    std::unique_ptr<QCompleter> completer;
    if (contender == "adapter") {
        using lookupfield::qt::DataField;
        field = std::make_unique<lookupfield::qt::LookupField>(
            edit, lookupfield::qt::LookupData::sqlite(customers, "customers",
                                                      {DataField::text("name", 40), DataField::text("city", 16),
                                                       DataField::text("number", 7)}));
        if (!field->isValid()) {
            std::fprintf(stderr, "qt_bench: %s\n", qPrintable(field->errorString()));
            return 2;
        }
    } else if (contender == "completer") {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(plain);
        if (!db.open()) return 2;
        model = std::make_unique<QSqlQueryModel>();
        model->setQuery(QStringLiteral("SELECT name FROM names ORDER BY name COLLATE NOCASE"));
        while (model->canFetchMore()) model->fetchMore();
        completer = std::make_unique<QCompleter>(model.get());
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
        edit->setCompleter(completer.get());
    }
    std::vector<Shown> shownAfter;
    if (contender == "shown") {
        std::ifstream in(shownFile);
        Shown line;
        std::string text;
        while (in >> line.cursor >> line.length && std::getline(in.ignore(1), text)) {
            line.text = QString::fromStdString(text);
            shownAfter.push_back(line);
        }
        size_t keyCount = 0;
        for (const QString& prefix : prefixes) keyCount += static_cast<size_t>(prefix.size());
        if (shownAfter.size() != keyCount + 1) {
            std::fprintf(stderr, "qt_bench: %s holds %zu keys, not %zu\n", shownFile.c_str(), shownAfter.size(),
                         keyCount + 1);
            return 2;
        }
    }
    // What the adapter shows after each key, for the `shown` run.
    std::vector<Shown> recorded;
    const auto record = [&] {
        if (contender == "adapter" && !firstOnly) {
            recorded.push_back({edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition(),
                                static_cast<int>(edit->selectedText().size()), edit->text()});
        }
    };
    size_t key = 0;
    if (contender == "shown") {
        timedShownKey(edit, prefixes.front().front(), shownAfter[key++]);
    } else {
        timedKey(edit, prefixes.front().front());
    }
    record();
    const double first = microseconds(opening) / 1000.0;
    const bool completedFirst = edit->text().size() > 1;
    if (firstOnly) {
        std::printf("%.3f %.3f 0 0 %.1f %s\n", shown, first, residentMiB(),
                    completedFirst || contender == "plain" ? "1/1" : "0/1");
        return 0;
    }

    PaintCounter counter;
    edit->installEventFilter(&counter);
    ShowOnPress shower;
    if (contender == "shown" && throughLoop) edit->installEventFilter(&shower);
    std::vector<double> keys;
    size_t completed = 0;
    for (const QString& prefix : prefixes) {
        if (contender == "adapter") {
            // Emptied as a person would, key by key (not timed).
            sendKey(edit, Qt::Key_End);
            for (int guard = 0; !edit->text().isEmpty() && guard < 100; ++guard) sendKey(edit, Qt::Key_Backspace);
        } else {
            edit->clear();
        }
        if (throughLoop) QApplication::processEvents();  // the emptying drawn, untimed
        for (QChar c : prefix) {
            if (throughLoop) {
                const bool showing = contender == "shown";
                keys.push_back(timedLoopKey(edit, counter, showing ? &shower : nullptr, c,
                                            showing ? &shownAfter[key++] : nullptr));
            } else {
                keys.push_back(contender == "shown" ? timedShownKey(edit, c, shownAfter[key++]) : timedKey(edit, c));
            }
            record();
        }
        if (edit->text().size() > prefix.size()) ++completed;
    }
    if (contender == "adapter" && !throughLoop) {
        std::ofstream out(shownFile);
        for (const Shown& line : recorded) out << line.cursor << ' ' << line.length << ' ' << line.text.toStdString() << '\n';
        if (!out) return 2;
    }
    std::sort(keys.begin(), keys.end());
    std::printf("%.3f %.3f %.2f %.2f %.1f %zu/%zu%s\n", shown, first, keys[keys.size() / 2], keys[keys.size() * 99 / 100],
                residentMiB(), completed, prefixes.size(), completedFirst ? "" : " (first key not completed)");
    return 0;
}

struct Figures {
    double window = 0, first = 0, p50 = 0, p99 = 0, rss = 0;
    std::string completed;
};

struct Run {
    const char* self;
    std::string customers, plain, prefixFile, seekSql, shownFile;
};

// One contender in a process of its own; `mode` is "all" or "first".
Figures measure(const Run& run, const std::string& contender, const std::string& mode) {
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + std::string(run.self) + "' --child " + contender +
                                " '" + run.customers + "' '" + run.plain + "' '" + run.prefixFile + "' " + mode +
                                " '" + run.seekSql + "' '" + run.shownFile + "' 2>/dev/null";
    Figures figures;
    if (FILE* out = popen(command.c_str(), "r")) {
        char completed[64] = {};
        if (std::fscanf(out, "%lf %lf %lf %lf %lf %63s", &figures.window, &figures.first, &figures.p50, &figures.p99,
                        &figures.rss, completed) == 6) {
            figures.completed = completed;
        }
        pclose(out);
    }
    return figures;
}

// The median first completion (and window) of kStarts processes, each
// started warm or with the database dropped from the page cache.
Figures firstCompletion(const Run& run, const std::string& contender, bool cold) {
    std::vector<double> firsts, windows;
    size_t completed = 0;
    for (int i = 0; i < kStarts; ++i) {
        if (cold) dropFromPageCache(run.customers);
        const Figures figures = measure(run, contender, "first");
        firsts.push_back(figures.first);
        windows.push_back(figures.window);
        completed += figures.completed == "1/1";
    }
    std::sort(firsts.begin(), firsts.end());
    std::sort(windows.begin(), windows.end());
    Figures median;
    median.first = firsts[firsts.size() / 2];
    median.window = windows[windows.size() / 2];
    median.completed = std::to_string(completed) + "/" + std::to_string(kStarts);
    return median;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 9 && std::string(argv[1]) == "--child") return child(argc, argv);
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtol(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {1000000, 10000000};

    std::printf("\nOne process each (first: the field's start and the first key, from the window up;\n"
                "shown: a plain line edit shown the completion, the adapter's text and selection after each key):\n");
    std::printf("%-10s %-10s %11s %14s %10s %10s %10s %12s\n", "rows", "contender", "window (ms)", "first (ms)",
                "p50 (us)", "p99 (us)", "RSS (MiB)", "completed");
    struct Summary {
        long rows;
        double seek;
        Figures adapter, plainEdit, plainShown, completer, warm, cold, seekWarm, seekCold, plainFirst;
        Figures loopAdapter, loopShown, coldKeys;
    };
    std::vector<Summary> summaries;
    for (long rows : sizes) {
        const fs::path folder = fs::path("qt_bench") / std::to_string(rows);
        fs::create_directories(folder);
        const std::string csv = (folder / "customers.csv").string();
        const std::string customers = (folder / "customers.db").string();
        const std::string plain = (folder / "plain.db").string();
        if (!fs::exists(csv) && !run(std::string(MAKE_CUSTOMERS) + " " + std::to_string(rows) + " " + csv)) return 2;
        if (!fs::exists(customers) &&
            !run(std::string(LOOKUP_SIM) + " import " + csv + " " + customers +
                 " customers --key name:nocase --type name:string:40 --type city:string:16 --type number:string:7")) {
            return 2;
        }
        if (!fs::exists(plain) && !makePlainTable(csv, plain)) return 2;
        const std::vector<QString> prefixes = prefixesOf(csv);
        const std::string prefixFile = (folder / "prefixes.txt").string();
        {
            std::ofstream out(prefixFile);
            for (const QString& prefix : prefixes) out << prefix.toStdString() << '\n';
        }
        const Run run{argv[0], customers, plain, prefixFile, firstSeekSql(customers, "customers"),
                      (folder / "shown.txt").string()};
        if (run.seekSql.empty() || run.seekSql.find('\'') != std::string::npos) {
            std::fprintf(stderr, "qt_bench: %s has no index to seek in\n", customers.c_str());
            return 2;
        }
        Summary summary{rows, floorMicroseconds(plain, prefixes), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        // Warm: whatever an earlier run's cold phase left out of the page
        // cache is read back in before the keys are timed.
        readIntoPageCache(customers);
        readIntoPageCache(plain);
        // The adapter first: the shown run reads what it showed.
        for (const char* contender : {"adapter", "plain", "shown", "completer"}) {
            const Figures figures = measure(run, contender, "all");
            std::printf("%-10ld %-10s %11.1f %14.2f %10.1f %10.1f %10.1f %12s\n", rows, contender, figures.window,
                        figures.first, figures.p50, figures.p99, figures.rss, figures.completed.c_str());
            if (std::string(contender) == "adapter") summary.adapter = figures;
            if (std::string(contender) == "plain") summary.plainEdit = figures;
            if (std::string(contender) == "shown") summary.plainShown = figures;
            if (std::string(contender) == "completer") summary.completer = figures;
        }
        // The keys through the event loop, painting included, warm.
        for (const char* contender : {"adapter", "shown"}) {
            const Figures figures = measure(run, contender, "loop");
            std::printf("%-10ld %-10s %11.1f %14.2f %10.1f %10.1f %10.1f %12s  (through the event loop)\n", rows,
                        contender, figures.window, figures.first, figures.p50, figures.p99, figures.rss,
                        figures.completed.c_str());
            (std::string(contender) == "adapter" ? summary.loopAdapter : summary.loopShown) = figures;
        }
        // The field's keys against the database dropped from the page cache.
        dropFromPageCache(customers);
        summary.coldKeys = measure(run, "adapter", "loop");
        std::printf("%-10ld %-10s %11.1f %14.2f %10.1f %10.1f %10.1f %12s  (through the event loop, cold file)\n",
                    rows, "adapter", summary.coldKeys.window, summary.coldKeys.first, summary.coldKeys.p50,
                    summary.coldKeys.p99, summary.coldKeys.rss, summary.coldKeys.completed.c_str());
        readIntoPageCache(customers);
        summary.warm = firstCompletion(run, "adapter", false);
        summary.cold = firstCompletion(run, "adapter", true);
        summary.seekWarm = firstCompletion(run, "seek", false);
        summary.seekCold = firstCompletion(run, "seek", true);
        summary.plainFirst = firstCompletion(run, "plain", false);
        summaries.push_back(summary);
    }

    std::printf("\nFirst completion (ms), the median of %d processes each; warm: the database in the page cache,\n"
                "cold: dropped from it first. The window's making and first show come before the clock.\n",
                kStarts);
    std::printf("%-10s %-46s %8s %8s\n", "rows", "", "warm", "cold");
    for (const Summary& s : summaries) {
        std::printf("%-10ld %-46s %8.2f %8.2f  (%s, %s completed)\n", s.rows, "adapter: field made, first key",
                    s.warm.first, s.cold.first, s.warm.completed.c_str(), s.cold.completed.c_str());
        std::printf("%-10ld %-46s %8.2f %8.2f\n", s.rows, "floor: SQLite's open and one indexed seek",
                    s.seekWarm.first, s.seekCold.first);
        std::printf("%-10ld %-46s %8.2f %8s\n", s.rows, "floor: a plain line edit's first key", s.plainFirst.first,
                    "");
        std::printf("%-10ld %-46s %8.2f %8.2f\n", s.rows, "adapter / (SQLite's open and seek + plain key)",
                    s.warm.first / (s.seekWarm.first + s.plainFirst.first),
                    s.cold.first / (s.seekCold.first + s.plainFirst.first));
        std::printf("%-10ld %-46s %8.1f %8s\n", s.rows, "(the toolkit's: window made and first shown)",
                    s.plainFirst.window, "");
    }

    std::printf("\nTargets:\n");
    for (const Summary& s : summaries) {
        // All three figures are this run's, so the ratios are too: what the
        // field adds to a plain line edit's key, in SQLite seeks (the target
        // allows 1.5), and the field's key over the whole allowance.
        const double perKey = s.plainEdit.p50 + 1.5 * s.seek;
        const double seeksAdded = s.seek > 0 ? (s.adapter.p50 - s.plainEdit.p50) / s.seek : 0.0;
        std::printf("%-10ld key p50: adapter %.1f us <= plain %.1f + 1.5 x SQLite's seek %.1f = %.1f us: %s\n", s.rows,
                    s.adapter.p50, s.plainEdit.p50, s.seek, perKey, s.adapter.p50 <= perKey ? "met" : "NOT met");
        // Beside it, the same allowance over the cheapest way to show what
        // the field shows: what the field adds to drawing its own completion.
        const double shownKey = s.plainShown.p50 + 1.5 * s.seek;
        std::printf("%-10ld key p50: adapter %.1f us <= plain line edit shown the completion %.1f + 1.5 x SQLite's seek "
                    "%.1f = %.1f us: %s (adapter / that %.2f)\n",
                    s.rows, s.adapter.p50, s.plainShown.p50, s.seek, shownKey,
                    s.adapter.p50 <= shownKey ? "met" : "NOT met", shownKey > 0 ? s.adapter.p50 / shownKey : 0.0);
        std::printf("%-10ld key p50, this run's ratios: (adapter - plain) / seek %.2f <= 1.5; adapter / (plain + 1.5 x seek) "
                    "%.2f <= 1\n",
                    s.rows, seeksAdded, perKey > 0 ? s.adapter.p50 / perKey : 0.0);
        // Per key through the event loop, painting included, warm: the field
        // against a plain line edit shown the same completion, this run's.
        const double loopRatio = s.loopShown.p50 > 0 ? s.loopAdapter.p50 / s.loopShown.p50 : 0.0;
        const double loopRatio99 = s.loopShown.p99 > 0 ? s.loopAdapter.p99 / s.loopShown.p99 : 0.0;
        std::printf("%-10ld key through the event loop, painted, warm: adapter p50 %.1f us / plain line edit shown the "
                    "completion %.1f us = %.3f <= 1.15: %s (p99 %.1f / %.1f = %.3f)\n",
                    s.rows, s.loopAdapter.p50, s.loopShown.p50, loopRatio, loopRatio > 0 && loopRatio <= 1.15 ? "met" : "NOT met",
                    s.loopAdapter.p99, s.loopShown.p99, loopRatio99);
        std::printf("%-10ld key through the event loop, cold file (dropped from the page cache first): adapter p50 %.1f "
                    "us, p99 %.1f us (warm: %.1f, %.1f)\n",
                    s.rows, s.coldKeys.p50, s.coldKeys.p99, s.loopAdapter.p50, s.loopAdapter.p99);
        const double memory = s.completer.rss > 0 ? s.adapter.rss / s.completer.rss : 0.0;
        if (s.rows < 10000000) {
            std::printf("%-10ld memory: adapter / completer %.3f\n", s.rows, memory);
        } else {
            std::printf("%-10ld memory: adapter / completer %.3f <= 0.1: %s\n", s.rows, memory,
                        memory > 0 && memory <= 0.1 ? "met" : "NOT met");
            std::printf("%-10ld first completion, warm: %.2f ms <= 5 ms: %s (cold, beside it: %.2f ms)\n", s.rows,
                        s.warm.first, s.warm.first <= 5 ? "met" : "NOT met", s.cold.first);
        }
    }
    return 0;
}
