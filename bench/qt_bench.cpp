// A lookup field in a Qt application against what such an application
// would use otherwise, on the same customer names at 10^6 and 10^7 rows:
// the same prefixes typed as Qt key events into
//   - a line edit made a lookup field by lookupfield::qt, over the table
//     `lookup-sim import` made;
//   - a plain line edit, no completion (the toolkit's own cost of a key);
//   - a line edit with a QCompleter (inline, case-insensitive) over a
//     QSqlQueryModel of an equivalent plain table, fetched to the end;
// and beside them SQLite's own floor: one indexed >= seek on that plain
// table for each prefix. Each contender runs in a process of its own, so
// that its resident memory is its own. Reports the first completion from
// opening the window, p50 and p99 per key, and resident memory.
//
//     qt_bench [ROWS...]        (10^6 and 10^7 unless told otherwise)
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
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "front/qt/lookup_field.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
// An upper bound: a shorter list has one prefix per row. At three characters each, 512 prefixes
// give 1536 timed keys, which leaves 15 samples above the one reported as p99.
constexpr size_t kPrefixes = 512;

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

// For editing keys that carry no text, untimed.
void sendKey(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// One contender in this process: prints "first p50 p99 rss completed".
int child(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string contender = argv[2];
    const QString customers = QString::fromUtf8(argv[3]);
    const QString plain = QString::fromUtf8(argv[4]);
    std::vector<QString> prefixes;
    {
        // The prefixes come from the small file the parent wrote. Reading the names from the CSV
        // here would add them all to the resident memory being measured.
        std::ifstream in(argv[5]);
        std::string line;
        while (std::getline(in, line)) prefixes.push_back(QString::fromStdString(line));
    }
    // The window is up first: its cost is the toolkit's, the same for all.
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    window.show();
    window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();

    // The clock starts before the contender is set up, so the first completion includes opening
    // its database and, for the completer, loading the whole model.
    const auto opening = Clock::now();
    std::unique_ptr<lookupfield::qt::LookupField> field;
    // Locals are destroyed in reverse order: the completer goes before the model it points to, and
    // both, like the field, before the window that owns the line edit.
    std::unique_ptr<QSqlQueryModel> model;
    std::unique_ptr<QCompleter> completer;
    if (contender == "adapter") {
        using lookupfield::qt::DataField;
        field = std::make_unique<lookupfield::qt::LookupField>(
            edit, lookupfield::qt::LookupData::sqlite(customers, "customers",
                                                      {DataField::text("name", 40), DataField::text("city", 16),
                                                       DataField::text("number", 7)}));
        // Returning before anything is printed leaves the parent's figures at zero. The message
        // shows only when the child is run by hand, since measure discards stderr.
        if (!field->isValid()) {
            std::fprintf(stderr, "qt_bench: %s\n", qPrintable(field->errorString()));
            return 2;
        }
    } else if (contender == "completer") {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(plain);
        if (!db.open()) return 2;
        model = std::make_unique<QSqlQueryModel>();
        // The model loads rows in batches, so the loop below goes on until none are left;
        // otherwise the completer would search just the first batch.
        model->setQuery(QStringLiteral("SELECT name FROM names ORDER BY name COLLATE NOCASE"));
        while (model->canFetchMore()) model->fetchMore();
        completer = std::make_unique<QCompleter>(model.get());
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // Promises the completer a sorted model, so that it can search by halving instead of
        // scanning. This holds because the query orders by NOCASE.
        completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
        edit->setCompleter(completer.get());
    }
    timedKey(edit, prefixes.front().front());
    const double first = microseconds(opening) / 1000.0;
    // One key was sent, so more than one character means the rest was filled in. The plain edit
    // never passes this test.
    const bool completedFirst = edit->text().size() > 1;

    std::vector<double> keys;
    size_t completed = 0;
    for (const QString& prefix : prefixes) {
        if (contender == "adapter") {
            // Emptied as a person would, key by key (not timed).
            sendKey(edit, Qt::Key_End);
            // The cursor must be at the end for Backspace to erase everything. The guard ends the
            // loop if the text never empties; 100 is well above the 40 characters of a name.
            for (int guard = 0; !edit->text().isEmpty() && guard < 100; ++guard) sendKey(edit, Qt::Key_Backspace);
        } else {
            edit->clear();
        }
        for (QChar c : prefix) keys.push_back(timedKey(edit, c));
        // Checked after the last key of the prefix. A name no longer than its prefix leaves
        // nothing to add and is not counted.
        if (edit->text().size() > prefix.size()) ++completed;
    }
    std::sort(keys.begin(), keys.end());
    // measure reads this line back as four numbers and one word, so the order matters and the
    // count must hold no blank. The remark on the first key follows a blank and stays unread. With
    // 1536 keys, p50 is sample 768 and p99 sample 1520.
    std::printf("%.3f %.2f %.2f %.1f %zu/%zu%s\n", first, keys[keys.size() / 2], keys[keys.size() * 99 / 100],
                residentMiB(), completed, prefixes.size(), completedFirst ? "" : " (first key not completed)");
    return 0;
}

// First is in milliseconds, p50 and p99 in microseconds, rss in MiB. Zeros mean the child reported
// nothing.
struct Figures {
    double first = 0, p50 = 0, p99 = 0, rss = 0;
    std::string completed;
};

Figures measure(const char* self, const std::string& contender, const std::string& customers,
                const std::string& plain, const std::string& prefixFile) {
    // The offscreen platform lets the child run without a display. The quotes keep paths with
    // blanks whole.
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + std::string(self) + "' --child " + contender + " '" +
                                customers + "' '" + plain + "' '" + prefixFile + "' 2>/dev/null";
    Figures figures;
    if (FILE* out = popen(command.c_str(), "r")) {
        char completed[64] = {};
        if (std::fscanf(out, "%lf %lf %lf %lf %63s", &figures.first, &figures.p50, &figures.p99, &figures.rss,
                        completed) == 5) {
            figures.completed = completed;
        }
        // Waits for the child to end, so contenders do not run side by side.
        pclose(out);
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the sizes are read, as measure starts this same program for each contender.
    if (argc >= 6 && std::string(argv[1]) == "--child") return child(argc, argv);
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtol(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {1000000, 10000000};

    std::printf("\n%-10s %-10s %14s %10s %10s %10s %12s\n", "rows", "contender", "first (ms)", "p50 (us)",
                "p99 (us)", "RSS (MiB)", "completed");
    for (long rows : sizes) {
        const fs::path folder = fs::path("qt_bench") / std::to_string(rows);
        fs::create_directories(folder);
        const std::string csv = (folder / "customers.csv").string();
        const std::string customers = (folder / "customers.db").string();
        const std::string plain = (folder / "plain.db").string();
        // The CSV comes first because both databases are filled from it. Each file is made only if
        // absent, so one has to be deleted to be made anew.
        if (!fs::exists(csv) && !run(std::string(MAKE_CUSTOMERS) + " " + std::to_string(rows) + " " + csv)) return 2;
        // The field names and widths here have to agree with the DataField list in child.
        if (!fs::exists(customers) &&
            !run(std::string(LOOKUP_SIM) + " import " + csv + " " + customers +
                 " customers --key name:nocase --type name:string:40 --type city:string:16 --type number:string:7")) {
            return 2;
        }
        if (!fs::exists(plain) && !makePlainTable(csv, plain)) return 2;
        const std::vector<QString> prefixes = prefixesOf(csv);
        const std::string prefixFile = (folder / "prefixes.txt").string();
        {
            // The block closes the stream, so the prefixes are on file before the first child
            // reads them.
            std::ofstream out(prefixFile);
            for (const QString& prefix : prefixes) out << prefix.toStdString() << '\n';
        }
        const double seek = floorMicroseconds(plain, prefixes);
        Figures adapter, plainEdit, completer;
        for (const char* contender : {"adapter", "plain", "completer"}) {
            const Figures figures = measure(argv[0], contender, customers, plain, prefixFile);
            std::printf("%-10ld %-10s %14.2f %10.1f %10.1f %10.1f %12s\n", rows, contender, figures.first,
                        figures.p50, figures.p99, figures.rss, figures.completed.c_str());
            if (std::string(contender) == "adapter") adapter = figures;
            if (std::string(contender) == "plain") plainEdit = figures;
            if (std::string(contender) == "completer") completer = figures;
        }
        std::printf("%-10ld SQLite floor: one indexed >= seek %.1f us\n", rows, seek);
        // With a plain p50 of 10.0 us and a seek of 4.0 us, the adapter may take 10.0 + 1.5 x 4.0
        // = 16.0 us. The memory ratio is printed as 0 if the completer gave no figure, which
        // avoids dividing by zero. The 5 ms target is judged from ten million rows up.
        std::printf("%-10ld targets: adapter p50 %.1f us <= plain %.1f + 1.5 x seek %.1f = %.1f us: %s; "
                    "memory adapter/completer %.3f (<= 0.1)%s\n",
                    rows, adapter.p50, plainEdit.p50, seek, plainEdit.p50 + 1.5 * seek,
                    adapter.p50 <= plainEdit.p50 + 1.5 * seek ? "met" : "NOT met",
                    completer.rss > 0 ? adapter.rss / completer.rss : 0.0,
                    rows >= 10000000 ? (adapter.first <= 5 ? "; first completion <= 5 ms: met"
                                                           : "; first completion <= 5 ms: NOT met")
                                     : "");
    }
    return 0;
}
