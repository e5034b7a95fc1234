// The window as a person uses it, with the toolkit's own key and mouse
// events: every entry ends exactly as `lookup-sim run` leaves it for the
// same keys, the widgets show what the runtime holds, Shift+Tab walks back,
// the pick list chooses and cancels, a character Windows-1252 lacks is
// refused, and a list of a million records opens on its record at once.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "front/core/testing/browse_window_probe.h"
#include "front/gui/form_window.h"
#include "front/qt/entry_view.h"
#include "front/qt/host_text.h"
#include "front/qt/pick_list_dialog.h"
#include "sim/gui/screenshot.h"
#include "sim/form/replay.h"
#include "engine/host_text.h"
#include "engine/text_quoting.h"
#include "standin/values/windows1252.h"
#include "standin/window/host_model.h"
#include "standin/window/visible_selection.h"
#include "tests/support/qt_keys.h"

namespace {

using front::gui::FormWindow;
using front::qt::PickListDialog;

// A form with a plain entry, a number and a small string beside a lookup
// field over a key that keeps letter case (strict, the alert on a miss).
constexpr const char* kSmallForm = R"(file codes
field code string 4
field label string 10
key bycode code
record "Ab" "first"
record "ab" "second"
record "abc" "third"
record "ZZ" "last"
var entered string 4
var shownlabel string 10
var count long
var small string 3
lookupfield 1 entered code label codes bycode shownlabel - - -
entry 2 shownlabel
entry 3 count
entry 4 small
init 0x40
focus 1
)";

QWidget* keyTarget(FormWindow& window) {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && focused->window() == &window ? focused : &window;
}

// One step of a person's, done in the window; returns the scenario lines
// that stand for it.
using Step = std::function<std::string(FormWindow&)>;

// In the form's character set; a character the set lacks is refused, and
// so not typed.
std::string typeLine(const QString& text) {
    std::string bytes;
    for (char32_t c : text.toUcs4()) {
        if (std::optional<std::string> typed = engine::hostBytes(c)) bytes += *typed;
    }
    return bytes.empty() ? std::string() : "type " + engine::quoteText(bytes) + "\n";
}

// Typed one character at a time as a keyboard sends them.
void typeInto(FormWindow& window, const QString& text) {
    for (QChar c : text) {
        tests::support::typeCharacter(keyTarget(window), c);
    }
}

Step typed(const QString& text) {
    return [text](FormWindow& window) {
        typeInto(window, text);
        return typeLine(text);
    };
}

Step key(Qt::Key qtKey, const char* name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [=](FormWindow& window) {
        QTest::keyClick(keyTarget(window), qtKey, modifiers);
        return std::string("press ") + name + "\n";
    };
}

Step backTab() { return key(Qt::Key_Backtab, "BackTab", Qt::ShiftModifier); }
Step altDown() { return key(Qt::Key_Down, "AltDown", Qt::AltModifier); }

// The point of a line edit where a click puts the cursor before character
// `position` (1-based); past the text, its right end.
QPoint pointOf(QLineEdit& edit, int64_t position) {
    const int y = edit.height() / 2;
    for (int x = 0; x < edit.width(); ++x) {
        if (edit.cursorPositionAt(QPoint(x, y)) + 1 >= position) return {x + 1, y};
    }
    return {edit.width() - 3, y};
}

Step clickAt(int16_t entry, int64_t position, bool doubleClick = false) {
    return [=](FormWindow& window) {
        std::string lines = standin::host().focus() != entry ? "focus " + std::to_string(entry) + "\n" : "";
        QLineEdit& edit = *window.entry(entry);
        const QPoint at = pointOf(edit, position);
        // What the runtime is told: the byte the code unit clicked stands at.
        const int64_t shown = front::qt::entryPositionAt(edit, at, *standin::host().control(entry));
        QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, at);
        lines += "click " + std::to_string(shown) + "\n";
        if (doubleClick) {
            // A person's double click: a click, then the double click.
            QTest::mouseDClick(&edit, Qt::LeftButton, Qt::NoModifier, at);
            lines += "dblclick " + std::to_string(shown) + "\n";
        }
        return lines;
    };
}

Step clickButton(int16_t button) {
    return [=](FormWindow& window) {
        QTest::mouseClick(window.button(button), Qt::LeftButton);
        return "accept " + std::to_string(button) + "\n";
    };
}

// The pick list runs modal inside the action that opens it: `work` is done
// in it once it is open, and whatever leaves it open then cancels it.
void whenPickListOpens(std::function<void(PickListDialog&)> work) {
    QTimer::singleShot(0, [work = std::move(work)] {
        auto* dialog = dynamic_cast<PickListDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        work(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

// `opener` opens a pick list; `inList` works it while it is open. The
// scenario answers as the list did.
Step withPickList(Step opener, std::function<void(PickListDialog&)> inList, bool* opened) {
    return [=](FormWindow& window) {
        auto outcome = std::make_shared<std::optional<uint32_t>>();
        *opened = false;
        whenPickListOpens([=](PickListDialog& dialog) {
            *opened = true;
            inList(dialog);
            *outcome = dialog.chosen();
        });
        std::string lines = opener(window);
        std::string answer = *outcome ? "answer choose " + std::to_string(**outcome) + "\n" : "answer cancel 0\n";
        return answer + lines;
    };
}

void typeInList(PickListDialog& dialog, const QString& text) {
    for (QChar c : text) tests::support::typeCharacter(&dialog.table(), c);
}

// What `show` prints for every control, the focus and the state.
std::vector<engine::ShowItem> everything() {
    std::vector<engine::ShowItem> items;
    for (const auto& [number, control] : standin::host().controls()) {
        if (control.kind == standin::ControlKind::Entry) {
            items.push_back(engine::shown::Text{number});
            items.push_back(engine::shown::Selection{number});
        }
        items.push_back(engine::shown::Control{number});
    }
    items.push_back(engine::shown::Focus{});
    items.push_back(engine::shown::State{});
    return items;
}

std::string showLineFor(const engine::ShowItem& item) {
    return std::visit(
        [](const auto& shown) -> std::string {
            using T = std::decay_t<decltype(shown)>;
            if constexpr (std::is_same_v<T, engine::shown::Text>) return "show text " + std::to_string(shown.entry);
            if constexpr (std::is_same_v<T, engine::shown::Selection>) return "show sel " + std::to_string(shown.entry);
            if constexpr (std::is_same_v<T, engine::shown::Control>) return "show control " + std::to_string(shown.control);
            if constexpr (std::is_same_v<T, engine::shown::Focus>) return "show focus";
            if constexpr (std::is_same_v<T, engine::shown::State>) return "show state";
            return "";
        },
        item);
}

// The scenario at `path` started as lookup-gui starts it, in its window,
// shown and active; `err` says why not when it is not.
struct ShownWindow {
    explicit ShownWindow(const std::string& path) : session(sim::startSession(path, "lookup-gui", err)) {
        if (session == nullptr) return;
        window.emplace(*session, true);
        window->show();
        active = QTest::qWaitForWindowActive(&*window);
    }

    std::ostringstream err;
    std::unique_ptr<engine::Session> session;
    std::optional<FormWindow> window;  // closed before the session ends
    bool active = false;
};

// The widgets show what the runtime holds: texts, the focused entry's
// selection and cursor, visibility, enabled state and the focus.
QString widgetsDisagree(FormWindow& window) {
    standin::Host& host = standin::host();
    for (const auto& [number, control] : host.controls()) {
        QWidget* widget = window.widgetOf(number);
        if (widget->isVisible() != control.visible || widget->isEnabled() != control.enabled) {
            return QStringLiteral("control %1 visible/enabled").arg(number);
        }
        auto* edit = window.entry(number);
        if (edit == nullptr) continue;
        if (edit->text() != front::qt::shownEntryText(control, number == host.focus())) {
            return QStringLiteral("text of %1").arg(number);
        }
        if (number != host.focus()) {
            if (edit->hasSelectedText()) return QStringLiteral("unfocused %1 shows a selection").arg(number);
            continue;
        }
        // The runtime's positions are bytes, the widget's code units.
        const standin::VisibleSelection visible = standin::visibleSelection(control);
        const engine::HostPositions positions = front::qt::shownTextAndPositions(control.screen).positions;
        const int cursor = static_cast<int>(positions.unitsBefore(visible.index()));
        const int length =
            visible.any() ? static_cast<int>(positions.unitsThrough(static_cast<size_t>(visible.last - 1))) - cursor : 0;
        if (edit->cursorPosition() != cursor) return QStringLiteral("cursor of %1").arg(number);
        const int selected = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
        if (selected != length || (selected > 0 && edit->selectionStart() != cursor)) {
            return QStringLiteral("selection of %1: widget %2+%3, runtime %4+%5")
                .arg(number).arg(edit->selectionStart()).arg(selected).arg(cursor).arg(length);
        }
    }
    const standin::Control* focused = host.control(host.focus());
    if (focused != nullptr && focused->visible && focused->enabled &&
        QApplication::focusWidget() != window.widgetOf(host.focus())) {
        return QStringLiteral("focus frame not on %1").arg(host.focus());
    }
    return {};
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir folder_;
    int unexpectedLists_ = 0;
    std::string formPath_, smallPath_;

    std::string readFile(const std::string& path) {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }

    std::string write(const QString& name, const std::string& content) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content.data(), static_cast<qint64>(content.size()));
        return path.toStdString();
    }

    // What `lookup-sim run` prints of the show lines for the scenario.
    QStringList runShows(const std::string& path) {
        QProcess run;
        run.start(QStringLiteral(LOOKUP_SIM), {QStringLiteral("run"), QString::fromStdString(path)});
        run.waitForFinished(60000);
        QStringList shows;
        for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split('\n')) {
            static const QStringList kinds{"text ", "sel ", "control ", "focus ", "state "};
            for (const QString& kind : kinds) {
                if (line.startsWith(kind)) shows << line;
            }
        }
        if (run.exitCode() != 0 && run.exitCode() != 1) shows << QString::fromUtf8(run.readAllStandardError());
        return shows;
    }

    // Runs the steps in a window on the scenario at `base`, then the same
    // lines through `lookup-sim run`, and compares every show after each step.
    void compareWithRun(const std::string& base, const std::vector<Step>& steps) {
        QStringList windowShows;
        std::string lines;
        {
            ShownWindow shown(base);
            QVERIFY2(shown.active, shown.err.str().c_str());
            engine::Session& session = *shown.session;
            FormWindow& window = *shown.window;
            int number = 0;
            for (const Step& step : steps) {
                ++number;
                lines += step(window);
                lines += "show focus\n";
                QVERIFY(QTest::qWaitForWindowActive(&window));
                windowShows << QString::fromStdString(session.show(engine::shown::Focus{}));
                const QString disagree = widgetsDisagree(window);
                QVERIFY2(disagree.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(number).arg(disagree)));
            }
            for (const engine::ShowItem& item : everything()) {
                lines += showLineFor(item) + "\n";
                windowShows << QString::fromStdString(session.show(item));
            }
        }
        const std::string replayed = write(QStringLiteral("replayed.scenario"), readFile(base) + lines);
        const QStringList runShown = runShows(replayed);
        QCOMPARE(windowShows.join('\n'), runShown.join('\n'));
    }

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // A pick list that opens where no step expects one would wait for
        // ever: it is cancelled, and the test that opened it fails.
        auto* watchdog = new QTimer(this);
        connect(watchdog, &QTimer::timeout, this, [this] {
            auto* dialog = dynamic_cast<PickListDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && dialog->parentWidget() != nullptr) {  // opened by a window's pick
                ++unexpectedLists_;
                dialog->reject();
            }
        });
        watchdog->start(2000);
        const QDir examples(QStringLiteral(EXAMPLES_FOLDER));
        for (const QString& name : examples.entryList({"*.csv", "*.db", "form.scenario", "cities.scenario"}, QDir::Files)) {
            QVERIFY(QFile::copy(examples.filePath(name), folder_.filePath(name)));
        }
        formPath_ = folder_.filePath(QStringLiteral("form.scenario")).toStdString();
        smallPath_ = write(QStringLiteral("small.scenario"), kSmallForm);
    }

    void init() { unexpectedLists_ = 0; }
    void cleanup() { QCOMPARE(unexpectedLists_, 0); }

    // The keys' hints stay in view after the form's first words in the
    // status bar, wrapped (not cut) in a narrow window, and the window keeps
    // its size as the focus walks the form (bold captions, hot key marks).
    void hintsStayAndTheWindowKeepsItsSize() {
        ShownWindow shown(formPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        FormWindow& window = *shown.window;
        const QString hints = window.hintsText();
        QVERIFY(hints.contains(QStringLiteral("F2 library state")));
        // Once round the form (every control shown once), then round again:
        // nothing it shows on the way makes the window wider or taller.
        for (int round = 0; round < 7; ++round) QTest::keyClick(keyTarget(window), Qt::Key_Tab);
        QApplication::processEvents();
        const QSize size = window.size();
        for (int round = 0; round < 7; ++round) {
            QTest::keyClick(keyTarget(window), Qt::Key_Tab);
            QApplication::processEvents();
            QCOMPARE(window.size(), size);
        }
        // A refused character: the status bar says so, the hints stay.
        typeInto(window, QStringLiteral("ж"));
        QVERIFY(window.statusText().startsWith(QStringLiteral("Refused")));
        QCOMPARE(window.hintsText(), hints);
        QCOMPARE(window.size(), size);
        window.resize(160, window.height());
        QApplication::processEvents();
        QCOMPARE(window.hintsText(), hints);
    }

    // The example form: a strict field that opens its list on a miss, a
    // free field, lookup buttons that follow the focus.
    void keysOnTheExampleFormLeaveItAsRunDoes() {
        bool chose = false, cancelled = false, clicked = false;
        compareWithRun(formPath_, {
            typed("ger"), key(Qt::Key_Down, "Down"), key(Qt::Key_Up, "Up"),
            key(Qt::Key_Backspace, "Backspace"), key(Qt::Key_Backspace, "Backspace"), typed("eg"),
            key(Qt::Key_Left, "Left"), key(Qt::Key_Left, "Left"), key(Qt::Key_Right, "Right"),
            key(Qt::Key_Backspace, "Backspace"), typed("q"), clickAt(1, 3),
            key(Qt::Key_Tab, "Tab"), backTab(), key(Qt::Key_Tab, "Tab"), key(Qt::Key_Tab, "Tab"),
            typed("X"), key(Qt::Key_Tab, "Tab"), typed("swe"),
            withPickList(altDown(), [](PickListDialog& list) {
                typeInList(list, "swa");
                QTest::keyClick(&list.table(), Qt::Key_Down);
                QTest::keyClick(&list.table(), Qt::Key_Return);
            }, &chose),
            // The choice is shown wholly selected; End keeps it and types on
            // after it. Nothing begins so: the alert, and the list opens on the miss.
            key(Qt::Key_End, "End"),
            withPickList(typed("z"), [](PickListDialog& list) { QTest::keyClick(&list.table(), Qt::Key_Escape); },
                         &cancelled),
            key(Qt::Key_Tab, "Tab"), key(Qt::Key_Tab, "Tab"), typed("elvish"), key(Qt::Key_Home, "Home"),
            key(Qt::Key_Delete, "Delete"), key(Qt::Key_End, "End"), typed("  "),  // typed blanks at the end
            backTab(), backTab(), clickAt(6, 2, true), typed("\u00e9\u20ac"),
            clickAt(1, 40),
            withPickList(clickButton(2), [](PickListDialog& list) {
                QTest::keyClick(&list.table(), Qt::Key_PageDown);
                QTest::keyClick(&list.table(), Qt::Key_Enter);
            }, &clicked),
            key(Qt::Key_Delete, "Delete"), key(Qt::Key_End, "End"),
            backTab(), key(Qt::Key_Space, "Space"),
        });
        QVERIFY(chose);
        QVERIFY(cancelled);
        QVERIFY(clicked);
    }

    // A form in UTF-8: names in their own scripts typed a character a key,
    // Backspace and Left over whole characters, clicks between characters
    // of two and three bytes, the pick list's find in Greek, a character
    // that does not fit refused; the widgets' code units are the runtime's
    // bytes at every step.
    void keysOnAUtf8FormLeaveItAsRunDoes() {
        bool chose = false;
        QString shownCity;
        compareWithRun(folder_.filePath(QStringLiteral("cities.scenario")).toStdString(), {
            typed("\u0142\u00f3"), key(Qt::Key_Backspace, "Backspace"), key(Qt::Key_End, "End"),
            key(Qt::Key_Left, "Left"), key(Qt::Key_Left, "Left"), clickAt(1, 2), clickAt(1, 4),
            key(Qt::Key_End, "End"), key(Qt::Key_Backspace, "Backspace"), key(Qt::Key_Backspace, "Backspace"),
            key(Qt::Key_Backspace, "Backspace"), key(Qt::Key_Backspace, "Backspace"),
            key(Qt::Key_Backspace, "Backspace"), typed("\u4e0a"), clickAt(1, 2),
            withPickList(altDown(), [](PickListDialog& list) {
                typeInList(list, QStringLiteral("\u03c3\u03c0"));
                QTest::keyClick(&list.table(), Qt::Key_Return);
            }, &chose),
            [&shownCity](FormWindow& window) { shownCity = window.entry(1)->text(); return std::string(); },
            key(Qt::Key_Tab, "Tab"), key(Qt::Key_Tab, "Tab"), key(Qt::Key_Tab, "Tab"),
            typed("\u0142\u00f3"), key(Qt::Key_Left, "Left"), typed("x"),
        });
        QVERIFY(chose);
        QCOMPARE(shownCity, QStringLiteral("\u03a3\u03c0\u03ac\u03c1\u03c4\u03b7"));
    }

    // Keys of several words, typed as a person types them: the blank typed
    // at the end shows in the line edit, the cursor after it, and the next
    // letter follows it, in the strict Language field and the free Also speaks.
    void keysOfSeveralWordsTypeThrough() {
        QString language, alsoAfterBlank, also;
        int cursorAfterBlank = -1;
        const auto shownIn = [](int16_t number, QString* text, int* cursor = nullptr) {
            return [=](FormWindow& window) {
                *text = window.entry(number)->text();
                if (cursor != nullptr) *cursor = window.entry(number)->cursorPosition();
                return std::string();
            };
        };
        compareWithRun(formPath_, {
            key(Qt::Key_Tab, "Tab"), key(Qt::Key_Tab, "Tab"), key(Qt::Key_Tab, "Tab"),
            typed("french sign language"), shownIn(4, &language),
            key(Qt::Key_Tab, "Tab"), key(Qt::Key_Tab, "Tab"), typed("new "), shownIn(6, &alsoAfterBlank, &cursorAfterBlank),
            typed("york"), shownIn(6, &also),
        });
        QCOMPARE(language, QStringLiteral("French Sign Language"));
        QCOMPARE(alsoAfterBlank, QStringLiteral("New "));
        QCOMPARE(cursorAfterBlank, 4);
        QCOMPARE(also, QStringLiteral("New york"));
    }

    // A plain entry, a number, a short string that refuses a fourth byte,
    // and a strict field over a key that keeps letter case.
    void keysOnASmallFormLeaveItAsRunDoes() {
        compareWithRun(smallPath_, {
            typed("a"), typed("b"), key(Qt::Key_Backspace, "Backspace"), typed("Z"), typed("x"),
            key(Qt::Key_Down, "Down"), key(Qt::Key_Down, "Down"), key(Qt::Key_Tab, "Tab"), typed("xy"),
            key(Qt::Key_Home, "Home"), key(Qt::Key_Delete, "Delete"), key(Qt::Key_Tab, "Tab"),
            typed("12345678901234567890123456"), key(Qt::Key_Tab, "Tab"), typed("abcd"),
            key(Qt::Key_Left, "Left"), typed("Q"), backTab(), backTab(), backTab(), clickAt(1, 99),
            clickAt(3, 1, true), key(Qt::Key_Right, "Right"), key(Qt::Key_Tab, "Tab"),
            key(Qt::Key_Tab, "Tab"), typed("a b"), key(Qt::Key_Up, "Up"),
        });
    }

    // The corners of the keyboard table: a long string, a number, a 0x00
    // byte, a cursor stored past the text once typed blanks are redrawn away.
    void cornerCasesLeaveTheWindowAsRunDoes() {
        const std::string longText(33000, 'x');
        const std::string path = write(QStringLiteral("corners.scenario"),
            "var big string 40000\nvar num long\nvar nul string 5\n"
            "entry 1 big\nentry 2 num\nentry 3 nul\n"
            "set big \"" + longText + "\"\nset nul \"a\\x00b\"\nfocus 1\n");
        compareWithRun(path, {
            key(Qt::Key_End, "End"), typed("y"), key(Qt::Key_Tab, "Tab"), typed("-12"),
            key(Qt::Key_Home, "Home"), key(Qt::Key_Delete, "Delete"), key(Qt::Key_Tab, "Tab"),
            key(Qt::Key_End, "End"), typed("  "), backTab(), key(Qt::Key_Tab, "Tab"), typed("c"),
            clickAt(3, 2), key(Qt::Key_Delete, "Delete"), key(Qt::Key_Backspace, "Backspace"),
        });
    }

    // Pick lists over odd files open, move, choose or cancel, and leave the
    // form as run leaves it: no fields, no records, one record, no key.
    void pickListsOnOddFilesLeaveTheFormAsRunDoes() {
        const std::string path = write(QStringLiteral("odd_files.scenario"), R"(file nofields
file empty
field e string 4
key byE e
file one
field o string 4
key byO o
record "solo"
file keyless
field k string 4
record "b"
record "a"
var v string 4
var request long
var response long
entry 1 v
lookupbutton 2 - - nofields request response 1
lookupbutton 3 e v empty request response 1
lookupbutton 4 o v one request response 1
lookupbutton 5 k v keyless request response 1
focus 1
)");
        auto press = [](std::initializer_list<Qt::Key> keys) {
            return [keys](PickListDialog& list) {
                for (Qt::Key k : keys) QTest::keyClick(&list.table(), k);
            };
        };
        bool opened[6] = {};
        compareWithRun(path, {
            withPickList(clickButton(2), press({Qt::Key_Down, Qt::Key_End, Qt::Key_Return}), &opened[0]),
            withPickList(clickButton(3), press({Qt::Key_PageDown, Qt::Key_Home, Qt::Key_A, Qt::Key_Return}), &opened[1]),
            withPickList(clickButton(3), press({Qt::Key_Escape}), &opened[2]),
            withPickList(clickButton(4), press({Qt::Key_Up, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Return}), &opened[3]),
            withPickList(clickButton(5), press({Qt::Key_End, Qt::Key_Return}), &opened[4]),
            // The pick gives the focus back to the entry; Tab goes to the first button.
            key(Qt::Key_Tab, "Tab"),
            withPickList(key(Qt::Key_Space, "Space"), press({Qt::Key_Home, Qt::Key_Enter}), &opened[5]),
        });
        for (int i = 0; i < 6; ++i) QVERIFY2(opened[i], qPrintable(QString::number(i)));
    }

    // Back through the form: hidden buttons are skipped, the focus frame
    // follows the runtime's focus, and the walk wraps around.
    void shiftTabWalksBackWithTheFocusShown() {
        std::vector<Step> steps;
        for (int i = 0; i < 9; ++i) steps.push_back(backTab());
        steps.push_back(key(Qt::Key_Tab, "Tab"));
        steps.push_back(key(Qt::Key_Tab, "BackTab", Qt::ShiftModifier));  // some platforms send this for Shift+Tab
        compareWithRun(formPath_, steps);
    }

    void pickListChoosesAndCancels() {
        ShownWindow shown(formPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        engine::Session& session = *shown.session;
        FormWindow& window = *shown.window;
        typeInto(window, "ger");
        QCOMPARE(window.entry(1)->text(), QStringLiteral("Germany"));
        QCOMPARE(window.entry(1)->selectedText(), QStringLiteral("many"));
        QCOMPARE(window.entry(3)->text(), QStringLiteral("DE"));

        struct Seen {
            QString openedOn, footer, afterEnd, afterHome;
            int rows = 0;
        };
        auto inList = [](std::function<void(PickListDialog&, Seen&)> work, Seen& seen) {
            whenPickListOpens([work, &seen](PickListDialog& dialog) {
                seen.openedOn = dialog.currentKey();
                seen.footer = dialog.footerText();
                seen.rows = dialog.model().rowCount();
                work(dialog, seen);
            });
        };

        // Esc cancels: nothing changes.
        Seen cancelled;
        inList([](PickListDialog& list, Seen&) { QTest::keyClick(&list.table(), Qt::Key_Escape); }, cancelled);
        QTest::keyClick(keyTarget(window), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(cancelled.openedOn, QStringLiteral("Germany"));
        QVERIFY(cancelled.footer.contains(QStringLiteral("249 records")));
        QCOMPARE(window.entry(1)->text(), QStringLiteral("Germany"));
        QCOMPARE(QString::fromStdString(session.show(engine::shown::Focus{})), QStringLiteral("focus 1"));

        // Typing jumps, Home and End go to either end, Enter chooses.
        Seen chosen;
        inList([](PickListDialog& list, Seen& seen) {
            QTest::keyClick(&list.table(), Qt::Key_End);
            seen.afterEnd = list.currentKey();
            QTest::keyClick(&list.table(), Qt::Key_Home);
            seen.afterHome = list.currentKey();
            typeInList(list, "fra");
            QVERIFY(list.footerText().contains(QStringLiteral("find: fra")));
            QTest::keyClick(&list.table(), Qt::Key_Return);
        }, chosen);
        QTest::keyClick(keyTarget(window), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(chosen.afterEnd, QStringLiteral("\u00c5land Islands"));
        QCOMPARE(chosen.afterHome, QStringLiteral("Afghanistan"));
        QCOMPARE(window.entry(1)->text(), QStringLiteral("France"));
        QCOMPARE(window.entry(3)->text(), QStringLiteral("FR"));

        // A double click on a row chooses it; the button opens the list too.
        Seen clicked;
        inList([](PickListDialog& list, Seen&) {
            QTableView& table = list.table();
            const QModelIndex below = table.model()->index(table.currentIndex().row() + 1, 0);
            const QPoint at = table.visualRect(below).center();
            QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }, clicked);
        QTest::mouseClick(window.button(2), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(clicked.openedOn, QStringLiteral("France"));
        QCOMPARE(window.entry(1)->text(), QStringLiteral("French Guiana"));
        QCOMPARE(window.entry(3)->text(), QStringLiteral("GF"));
        const QString disagree = widgetsDisagree(window);
        QVERIFY2(disagree.isEmpty(), qPrintable(disagree));
    }

    // Typed text that finds nothing stays typed: Backspace takes back its
    // last character, not the one before it.
    void typedTextThatFindsNothingIsTakenBackByBackspace() {
        ShownWindow shown(formPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        FormWindow& window = *shown.window;
        QString found, missed, afterBackspace, keyFound, keyAfter;
        whenPickListOpens([&](PickListDialog& list) {
            typeInList(list, "sw");
            found = list.footerText();
            keyFound = list.currentKey();
            typeInList(list, "x");
            missed = list.footerText();
            QTest::keyClick(&list.table(), Qt::Key_Backspace);
            afterBackspace = list.footerText();
            keyAfter = list.currentKey();
            QTest::keyClick(&list.table(), Qt::Key_Escape);
        });
        QTest::keyClick(keyTarget(window), Qt::Key_Down, Qt::AltModifier);
        QVERIFY2(found.startsWith(QStringLiteral("find: sw ")), qPrintable(found));
        QVERIFY2(missed.startsWith(QStringLiteral("nothing begins with \"swx\"")), qPrintable(missed));
        QVERIFY2(afterBackspace.startsWith(QStringLiteral("find: sw ")), qPrintable(afterBackspace));
        QVERIFY2(keyFound.startsWith(QStringLiteral("Sw")), qPrintable(keyFound));
        QCOMPARE(keyAfter, keyFound);
    }

    // The scroll bar and the wheel move the view through a list longer
    // than the rows it holds; the highlight stays where it is until the
    // list has to let go of it, and then comes into view.
    void theScrollBarAndTheWheelScrollTheList() {
        ShownWindow shown(formPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        FormWindow& window = *shown.window;
        for (int i = 0; i < 3; ++i) QTest::keyClick(keyTarget(window), Qt::Key_Tab);  // the language
        bool ran = false;
        whenPickListOpens([&](PickListDialog& list) {
            ran = true;
            QScrollBar* bar = list.table().verticalScrollBar();
            const QString first = list.currentKey();
            QVERIFY(!first.isEmpty());
            for (int i = 0; i < 20; ++i) bar->setValue(bar->maximum());
            const size_t top = list.list().top();
            QVERIFY2(top > 100, qPrintable(QString::number(top)));
            QCOMPARE(bar->value(), static_cast<int>(top));
            QCOMPARE(list.currentKey(), first);
            // The wheel: three rows a notch.
            QWheelEvent wheel(QPointF(10, 10), list.table().viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list.table().viewport(), &wheel);
            QCOMPARE(list.list().top(), top + 3);
            QCOMPARE(bar->value(), static_cast<int>(top + 3));
            // A key moves from the highlight, wherever the view is.
            QTest::keyClick(&list.table(), Qt::Key_Down);
            QVERIFY(list.list().top() <= 1);
            const QString second = list.currentKey();
            QVERIFY(second != first);
            // Far enough that the list lets go of the highlight's row: the
            // highlight comes to a row the view passed, still held.
            for (int i = 0; i < 200; ++i) bar->setValue(bar->maximum());
            QVERIFY(list.list().size() <= 1000);
            QCOMPARE(bar->value(), static_cast<int>(list.list().top()));
            QVERIFY2(list.currentKey() != second, qPrintable(list.currentKey()));
            QCOMPARE(list.table().currentIndex().row(), static_cast<int>(list.list().selected()));
            QTest::keyClick(&list.table(), Qt::Key_Down);
            QVERIFY(list.list().selected() >= list.list().top());
            QVERIFY(list.list().selected() < list.list().top() + list.list().viewRows());
            QTest::keyClick(&list.table(), Qt::Key_Escape);
        });
        QTest::keyClick(keyTarget(window), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(ran);
    }

    // Over a PostgreSQL table whose server goes away (run under
    // tests/pg/with-server; skipped without it): a step says in the status
    // bar that the lookup file cannot be read, with the store's reason;
    // once the server is back, the next step reads and the bar says no more.
    void aStoreThatFailsIsSaidInTheStatusBar() {
        const QByteArray control = qgetenv("LOOKUP_PG_CTL");
        const QByteArray database = qgetenv("PGDATABASE");
        if (control.isEmpty() || database.isEmpty()) QSKIP("runs under tests/pg/with-server");
        const std::string csv = write(QStringLiteral("people.csv"), "name,town\nAdams,Derby\nBaker,Bath\nCooper,Leeds\n");
        const QString conninfo = QStringLiteral("dbname=") + QString::fromLocal8Bit(database);
        QProcess import;
        import.start(QStringLiteral(LOOKUP_SIM), {QStringLiteral("import"), QString::fromStdString(csv), conninfo,
                                                  QStringLiteral("people"), QStringLiteral("--key"),
                                                  QStringLiteral("name:nocase")});
        QVERIFY(import.waitForFinished(60000));
        QVERIFY2(import.exitCode() == 0, import.readAllStandardError().constData());
        const std::string scenario = write(QStringLiteral("people.scenario"),
                                           "file people postgres \"" + conninfo.toStdString() + "\"\n"
                                           "field name string 6\nfield town string 5\nkey byname name nocase\n"
                                           "var n string 6\nvar t string 5\n"
                                           "lookupfield 1 n name town people byname t - - -\nentry 2 t\nfocus 1\n");
        auto server = [&](const char* what) {
            QProcess ctl;
            ctl.start(QString::fromLocal8Bit(control), {QString::fromLatin1(what)});
            return ctl.waitForFinished(60000) && ctl.exitCode() == 0;
        };
        ShownWindow shown(scenario);
        QVERIFY2(shown.active, shown.err.str().c_str());
        FormWindow& window = *shown.window;
        typeInto(window, "b");
        QCOMPARE(window.entry(1)->text(), QStringLiteral("Baker"));
        QCOMPARE(window.entry(2)->text(), QStringLiteral("Bath"));

        QVERIFY(server("stop"));
        QTest::keyClick(keyTarget(window), Qt::Key_Down);
        const QString down = window.statusText();
        QVERIFY2(down.startsWith(QStringLiteral("The lookup file people cannot be read: ")), qPrintable(down));
        QVERIFY2(down.size() > 40 && !down.contains(QStringLiteral("password")), qPrintable(down));
        QCOMPARE(window.entry(1)->text(), QString());
        // It stays said while nothing reads the file.
        QTest::keyClick(keyTarget(window), Qt::Key_Tab);
        QCOMPARE(window.statusText(), down);
        QTest::keyClick(keyTarget(window), Qt::Key_Tab, Qt::ShiftModifier);

        QVERIFY(server("start"));
        QTest::keyClick(keyTarget(window), Qt::Key_Down);
        QVERIFY2(!window.statusText().contains(QStringLiteral("cannot be read")), qPrintable(window.statusText()));
        QVERIFY(!window.entry(1)->text().isEmpty());
    }

    // A store's reason is said whole: wrapped in the status bar (a break
    // may fall inside a long path), the whole text its tool tip, and the
    // window no wider for it.
    void aLongStoreMessageIsShownWhole() {
        const std::string missing =
            "a_folder_that_is_not_there/with_a_database_whose_name_runs_long/past_the_end_of_the_line.db";
        const std::string scenario =
            write(QStringLiteral("long_message.scenario"),
                  "file languages sqlite \"" + folder_.filePath(QStringLiteral("languages.db")).toStdString() + "\"\n"
                  "field language string 58\nfield code string 3\nkey bylanguage language nocase\n"
                  "var n string 58\nlookupfield 1 n language - languages bylanguage - \"" + missing + "\" - -\nfocus 1\n");
        ShownWindow shown(scenario);
        QVERIFY2(shown.active, shown.err.str().c_str());
        FormWindow& window = *shown.window;
        window.resize(window.minimumSizeHint().width(), window.height());
        QApplication::processEvents();
        const int width = window.width();
        typeInto(window, "b");
        QApplication::processEvents();
        const QString said = window.statusText();
        QVERIFY2(said.startsWith(QStringLiteral("The lookup file languages cannot be read: cannot open database ")) &&
                     said.contains(QString::fromStdString(missing)) &&
                     said.endsWith(QStringLiteral("unable to open database file")),
                 qPrintable(said));
        QLabel& label = window.statusLabel();
        QCOMPARE(label.toolTip(), said);
        QCOMPARE(window.width(), width);
        QVERIFY(label.width() <= width);
        // Wrapped over lines, every one of them in view.
        const int needed = label.heightForWidth(label.width());
        QVERIFY2(needed >= 3 * label.fontMetrics().height(), qPrintable(QString::number(needed)));
        QVERIFY2(label.height() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(label.height()).arg(needed)));
    }

    // The language list reads a SQLite database; while it waits for the
    // person, another program can still write to that database.
    void aListOverADatabaseLeavesItFreeToWrite() {
        ShownWindow shown(formPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        FormWindow& window = *shown.window;
        typeInto(window, "ger");
        for (int i = 0; i < 3; ++i) QTest::keyClick(keyTarget(window), Qt::Key_Tab);
        typeInto(window, "swe");
        const std::string database = folder_.filePath(QStringLiteral("languages.db")).toStdString();
        // What another program's write gets: SQLITE_OK, or why it could not.
        auto writeElsewhere = [database]() -> std::string {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close(db);
                return "cannot open";
            }
            char* message = nullptr;
            const int status = sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE languages SET code = code; COMMIT;",
                                            nullptr, nullptr, &message);
            std::string said = status == SQLITE_OK ? "ok" : message != nullptr ? message : "failed";
            sqlite3_free(message);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            return said;
        };
        QCOMPARE(QString::fromStdString(writeElsewhere()), QStringLiteral("ok"));  // the form waits
        std::string atOpening, afterScrolling, afterFinding;
        QString openedOn;
        whenPickListOpens([&](PickListDialog& dialog) {
            openedOn = dialog.currentKey();
            atOpening = writeElsewhere();
            for (int i = 0; i < 40; ++i) QTest::keyClick(&dialog.table(), Qt::Key_PageDown);
            afterScrolling = writeElsewhere();
            typeInList(dialog, "zu");
            afterFinding = writeElsewhere();
            QTest::keyClick(&dialog.table(), Qt::Key_Escape);
        });
        QTest::keyClick(keyTarget(window), Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(openedOn, QStringLiteral("Swedish"));
        QCOMPARE(QString::fromStdString(atOpening), QStringLiteral("ok"));
        QCOMPARE(QString::fromStdString(afterScrolling), QStringLiteral("ok"));
        QCOMPARE(QString::fromStdString(afterFinding), QStringLiteral("ok"));
        QCOMPARE(window.entry(4)->text(), QStringLiteral("Swedish"));
    }

    // Input that reaches the window while its pick list is open (the list
    // runs in the middle of the action that opened it) is refused whole.
    void inputDuringThePickIsRefused() {
        ShownWindow shown(formPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        engine::Session& session = *shown.session;
        FormWindow& window = *shown.window;
        typeInto(window, "ger");
        QString saidDuring;
        whenPickListOpens([&](PickListDialog& dialog) {
            window.take({engine::UserInput::typed(U'x'), engine::UserInput::named(standin::NamedKey::Tab)});
            saidDuring = window.statusText();
            QTest::keyClick(&dialog.table(), Qt::Key_Escape);
        });
        QTest::keyClick(keyTarget(window), Qt::Key_Down, Qt::AltModifier);
        QVERIFY2(saidDuring.startsWith(QStringLiteral("Refused")), qPrintable(saidDuring));
        QCOMPARE(QString::fromStdString(session.show(engine::shown::Text{1})), QStringLiteral("text 1 \"Germany\""));
        QCOMPARE(QString::fromStdString(session.show(engine::shown::Selection{1})), QStringLiteral("sel 1 4 7"));
        QCOMPARE(QString::fromStdString(session.show(engine::shown::Focus{})), QStringLiteral("focus 1"));
        // Once the list has closed, keys are taken again.
        QTest::keyClick(keyTarget(window), Qt::Key_Down);
        QCOMPARE(window.entry(1)->text(), QStringLiteral("Ghana"));
    }

    void aCharacterWindows1252LacksIsRefused() {
        ShownWindow shown(formPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        engine::Session& session = *shown.session;
        FormWindow& window = *shown.window;
        QTest::mouseClick(window.entry(7), Qt::LeftButton);  // the note, a plain entry
        typeInto(window, "ab");
        session.takeLog();
        const int beeps = window.beeps();
        typeInto(window, QStringLiteral("\u0436"));
        QVERIFY2(window.statusText().contains(QStringLiteral("U+0436")), qPrintable(window.statusText()));
        QCOMPARE(window.beeps(), beeps + 1);
        QCOMPARE(window.entry(7)->text(), QStringLiteral("ab"));
        QCOMPARE(QString::fromStdString(session.show(engine::shown::Selection{7})), QStringLiteral("sel 7 3 2"));
        QVERIFY(session.takeLog().empty());  // nothing reached the library
        // A character that Windows-1252 has is typed as its byte.
        typeInto(window, QStringLiteral("\u00e9\u20ac"));
        QCOMPARE(window.entry(7)->text(), QStringLiteral("ab\u00e9\u20ac"));
        QCOMPARE(QString::fromStdString(session.show(engine::shown::Text{7})), QStringLiteral("text 7 \"ab\\xe9\\x80\""));
    }

    void theAlertNamesItsSoundAndF2ShowsTheState() {
        ShownWindow shown(smallPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        engine::Session& session = *shown.session;
        FormWindow& window = *shown.window;
        typeInto(window, "q");  // no code begins with q: the question sound
        QVERIFY2(window.statusText().contains(QStringLiteral("Alert sound: question")), qPrintable(window.statusText()));
        QVERIFY(!window.stateShown());
        QTest::keyClick(keyTarget(window), Qt::Key_F2);
        QVERIFY(window.stateShown());
        QCOMPARE(window.stateText(), QString::fromStdString(session.show(engine::shown::State{})));
        QTest::keyClick(keyTarget(window), Qt::Key_F2);
        QVERIFY(!window.stateShown());
    }

    // Shift with Home, End and the arrows, and Ctrl+A, select in the entry
    // as its line edit selects, and the runtime holds that selection: what
    // is typed next replaces it; Ctrl+X cuts it.
    void selectingKeysSelectInTheRuntime() {
        ShownWindow shown(smallPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        engine::Session& session = *shown.session;
        FormWindow& window = *shown.window;
        typeInto(window, "ab");
        QCOMPARE(window.entry(1)->text(), QStringLiteral("ab"));
        QTest::keyClick(keyTarget(window), Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(window.entry(1)->selectedText(), QStringLiteral("ab"));
        QCOMPARE(QString::fromStdString(session.show(engine::shown::Selection{1})), QStringLiteral("sel 1 1 2"));
        typeInto(window, "Z");
        QCOMPARE(window.entry(1)->text(), QStringLiteral("ZZ"));
        QTest::keyClick(keyTarget(window), Qt::Key_End);
        QTest::keyClick(keyTarget(window), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(QString::fromStdString(session.show(engine::shown::Selection{1})), QStringLiteral("sel 1 2 2"));
        QTest::keyClick(keyTarget(window), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(window.entry(1)->selectedText(), QStringLiteral("ZZ"));
        QTest::keyClick(keyTarget(window), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ZZ"));
        QCOMPARE(window.entry(1)->text(), QString());
    }

    void aPasteIsTypedByteByByte() {
        ShownWindow shown(smallPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        FormWindow& window = *shown.window;
        QTest::keyClick(keyTarget(window), Qt::Key_Tab);
        QApplication::clipboard()->setText(QStringLiteral("caf\u00e9 au lait\nsecond line"));
        QTest::keyClick(keyTarget(window), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window.entry(2)->text(), QStringLiteral("caf\u00e9 au la"));  // ten bytes, the rest refused
        QTest::keyClick(keyTarget(window), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("caf\u00e9 au la"));
        QCOMPARE(window.statusText(), QStringLiteral("Copied the entry's text"));
    }

    // The window's own keys pressed in an entry reach the window; a key
    // that means nothing to the form leaves it as it was.
    void theWindowsKeysReachItFromAnEntry() {
        ShownWindow shown(smallPath_);
        QVERIFY2(shown.active, shown.err.str().c_str());
        engine::Session& session = *shown.session;
        FormWindow& window = *shown.window;
        typeInto(window, "a");
        const std::string before = session.show(engine::shown::Selection{1});
        const QString shownBefore = window.entry(1)->text();
        QTest::keyClick(keyTarget(window), Qt::Key_Escape);
        QCOMPARE(session.show(engine::shown::Selection{1}), before);
        QCOMPARE(window.entry(1)->text(), shownBefore);
        QVERIFY(widgetsDisagree(window).isEmpty());
        QVERIFY(window.isVisible());
        QTest::keyClick(keyTarget(window), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!window.isVisible());
    }

    // A list over a million records opens on the entry's record and reads
    // only the rows around it; the ends are a key away.
    void aMillionRecordsOpenOnTheirRecordReadingFewRows() {
        KeyedFile file("many");
        file.addField("name", BoundValue::makeString(12));
        file.addField("number", BoundValue::makeLong());
        FileKey* key = file.addKey("byname", 0, true);
        constexpr int kRecords = 1000000;
        file.reserveRecords(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "item%07d", static_cast<int>(i * 7919LL % kRecords));  // out of key order
            file.field(0).assignText(name);
            file.field(1).assignInteger(i);
            file.appendBuffer();
        }
        engine::PickRequest request{&file, key, "ITEM0654321"};
        PickListDialog dialog(request, nullptr);
        dialog.show();
        // The first read sorts a million records; under the sanitizers on a
        // busy machine that alone may take longer than the default wait.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 120000));
        QCOMPARE(dialog.currentKey(), QStringLiteral("item0654321"));
        QVERIFY(dialog.footerText().contains(QStringLiteral("1000000 records")));
        // Page by page, well past the rows read at first and past the most
        // the list holds at once: no record is skipped or shown twice.
        QTest::keyClick(&dialog.table(), Qt::Key_PageDown);
        const int page = dialog.currentKey().mid(4).toInt() - 654321;
        QVERIFY(page > 5);
        for (int i = 1; i < 150; ++i) QTest::keyClick(&dialog.table(), Qt::Key_PageDown);
        QCOMPARE(dialog.currentKey(), QString::asprintf("item%07d", 654321 + 150 * page));
        for (int i = 0; i < 150; ++i) QTest::keyClick(&dialog.table(), Qt::Key_PageUp);
        QCOMPARE(dialog.currentKey(), QStringLiteral("item0654321"));
        QVERIFY(dialog.model().rowCount() <= 2000);
        QTest::keyClick(&dialog.table(), Qt::Key_End);
        QCOMPARE(dialog.currentKey(), QStringLiteral("item0999999"));
        QTest::keyClick(&dialog.table(), Qt::Key_Up);
        QCOMPARE(dialog.currentKey(), QStringLiteral("item0999998"));
        typeInList(dialog, "item05");
        QCOMPARE(dialog.currentKey(), QStringLiteral("item0500000"));
        QVERIFY2(front::testing::BrowseWindowProbe::rowsRead(dialog.list().window()) < 10000,
                 qPrintable(QString::number(front::testing::BrowseWindowProbe::rowsRead(dialog.list().window()))));
    }

    // Fields wider together than the screen make a list as wide as the
    // screen at most: its columns scroll sideways, the dialog stays in view; a
    // narrow file's list keeps its natural width.
    void aPickListFitsTheScreen() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        struct Case {
            int nameWidth, noteWidth;
            bool widerThanScreen;
        };
        for (const Case& c : {Case{198, 120, true}, Case{12, 4, false}}) {
            KeyedFile file("wide");
            file.addField("name", BoundValue::makeString(static_cast<size_t>(c.nameWidth)));
            file.addField("note", BoundValue::makeString(static_cast<size_t>(c.noteWidth)));
            file.addField("more", BoundValue::makeString(static_cast<size_t>(c.noteWidth)));
            FileKey* key = file.addKey("byname", 0, true);
            for (int i = 0; i < 40; ++i) {
                file.field(0).assignText(std::string(static_cast<size_t>(c.nameWidth), static_cast<char>('A' + i % 26)));
                file.field(1).assignText(std::string(static_cast<size_t>(c.noteWidth), 'W'));
                file.field(2).assignText(std::string(static_cast<size_t>(c.noteWidth), 'x'));
                file.appendBuffer();
            }
            engine::PickRequest request{&file, key, ""};
            PickListDialog dialog(request, nullptr);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            const QString shown = QStringLiteral("%1 wide: %2 px on a %3 px screen")
                                      .arg(c.nameWidth).arg(dialog.frameGeometry().width()).arg(screen.width());
            QVERIFY2(dialog.frameGeometry().width() <= screen.width(), qPrintable(shown));
            QVERIFY2(dialog.frameGeometry().height() <= screen.height(), qPrintable(shown));
            QScrollBar* sideways = dialog.table().horizontalScrollBar();
            QApplication::processEvents();
            QVERIFY2((sideways->maximum() > 0) == c.widerThanScreen, qPrintable(shown + QStringLiteral(", scroll bar up to %1, table %2 px").arg(sideways->maximum()).arg(dialog.table().width())));
            if (!c.widerThanScreen) QVERIFY2(dialog.width() < screen.width() / 2, qPrintable(shown));
            QTest::keyClick(&dialog.table(), Qt::Key_Escape);
        }
    }

    // A screenshot's window is made before the scenario's actions run (so
    // that a pick list they open can be drawn over it): a read that failed
    // in those actions is said once the window is refreshed after them, as
    // the window a person opens says it.
    void aReadThatFailedInTheScenariosActionsIsSaidInTheWindowMadeBefore() {
        const std::string scenario =
            write(QStringLiteral("failed_before.scenario"),
                  "file languages sqlite \"" + folder_.filePath(QStringLiteral("languages.db")).toStdString() + "\"\n"
                  "field language string 58\nfield code string 3\nkey bylanguage language nocase\n"
                  "var n string 58\nlookupfield 1 n language - languages bylanguage - \"not_there/none.db\" - -\n"
                  "focus 1\ntype \"b\"\n");
        std::unique_ptr<FormWindow> window;
        std::ostringstream err;
        const std::unique_ptr<engine::Session> session = sim::startSession(
            scenario, "lookup-gui", err, [&](engine::Session& started) { window = std::make_unique<FormWindow>(started, false); });
        QVERIFY2(session != nullptr, err.str().c_str());
        window->refresh();
        const QString said = window->statusText();
        QVERIFY2(said.startsWith(QStringLiteral("The lookup file languages cannot be read: cannot open database ")) &&
                     said.contains(QStringLiteral("not_there/none.db")),
                 qPrintable(said));
    }

    void theScreenshotShowsTheWindowAndAnOpenPickList() {
        std::ostringstream err;
        const std::optional<QImage> plain = sim::screenshotOf(formPath_, err);
        QVERIFY2(plain.has_value(), err.str().c_str());
        QVERIFY(plain->width() > 200 && plain->height() > 100);
        const std::string withList =
            write(QStringLiteral("open_list.scenario"), readFile(formPath_) + "type \"swe\"\npress Tab Tab Tab\npress AltDown\n");
        const std::optional<QImage> listed = sim::screenshotOf(withList, err);
        QVERIFY2(listed.has_value(), err.str().c_str());
        QVERIFY(*listed != *plain);
        // A scenario that does not run is reported as run reports it.
        std::ostringstream bad;
        const std::string broken = write(QStringLiteral("broken.scenario"), "entry 1\n");
        QVERIFY(!sim::screenshotOf(broken, bad).has_value());
        QVERIFY2(bad.str().find("broken.scenario:1:") != std::string::npos, bad.str().c_str());
    }
};

QTEST_MAIN(WindowTest)
#include "form_window_test.moc"
