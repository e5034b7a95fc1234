// lookup-gui FILE | lookup-gui --screenshot OUT.png FILE
#include <QApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "exports/lookup.h"
#include "front/gui/form_window.h"
#include "sim/gui/screenshot.h"
#include "engine/file_reading.h"
#include "sim/form/replay.h"
#include "standin/values/secrets.h"

namespace {

constexpr int kError = 2;

constexpr const char* kUsage = "usage: lookup-gui FILE | lookup-gui --screenshot OUT.png FILE\n";

// The whole help, in lines that fit 80 columns; printed without a display.
constexpr const char* kHelp =
    "Shows a scenario's form with lookup fields in a desktop window, on the same\n"
    "stand-in runtime and library as lookup-sim, to use it by hand.\n"
    "\n"
    "Usage: lookup-gui [QT OPTIONS] FILE\n"
    "  or:  lookup-gui --screenshot OUT.png FILE\n"
    "\n"
    "Arguments:\n"
    "  FILE                  The scenario whose form is shown; its own actions run\n"
    "                        first, as lookup-sim run runs them\n"
    "\n"
    "Options:\n"
    "  -h, --help            Print this help message and exit\n"
    "  --version             Print the library's version and exit\n"
    "  --screenshot OUT.png  Run the scenario's actions and write the window to a\n"
    "                        picture in the format its name asks for (png, jpg,\n"
    "                        ...), without a display\n"
    "  -platform NAME        Qt's own options (-platform, -style, -display, ...)\n"
    "                        come before FILE\n"
    "\n"
    "Keys: Tab and Shift+Tab move, Alt+Down opens the pick list, F2 shows the\n"
    "library's state, Ctrl+Q or closing the window quits.\n"
    "\n"
    "Without a display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset) run it\n"
    "as xvfb-run -a lookup-gui FILE, or take a picture with --screenshot.\n"
    "\n"
    "Exit status: 0 when the window is closed or the picture written, 2 on a usage\n"
    "error, a file that cannot be read, a scenario's error or no display.\n";

int usage() {
    std::cerr << kUsage;
    return kError;
}

bool asks(int argc, char** argv, std::initializer_list<const char*> flags) {
    for (int i = 1; i < argc; ++i) {
        for (const char* flag : flags) {
            if (std::strcmp(argv[i], flag) == 0) return true;
        }
    }
    return false;
}

// The scenario is the last argument (the toolkit's own options come before
// it); whether it can be read is said before anything needs a display.
bool scenarioReadable(int argc, char** argv) {
    const char* path = argv[argc - 1];
    if (path[0] == '-') return true;  // no file named: the usage says so later
    if (std::ifstream(path).good()) return true;
    std::cerr << "lookup-gui: cannot read " << path << ": " << engine::whyUnreadable(path) << '\n';
    return false;
}

// The picture's format is the one its name asks for; a name that asks for
// none the toolkit can write is refused before the scenario runs.
bool writableImageName(const QString& outPath) {
    const QByteArray suffix = QFileInfo(outPath).suffix().toLower().toLatin1();
    if (!suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix)) return true;
    QStringList formats;
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) formats << QString::fromLatin1(format);
    std::cerr << "lookup-gui: cannot write " << outPath.toStdString() << ": its name asks for no image format "
              << "the window can write (" << formats.join(QStringLiteral(", ")).toStdString() << ")\n";
    return false;
}

// Drawing off screen, the platform says what it cannot do for a window
// nobody sees; that is no news to whoever asked for a picture.
void quietOffScreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && (message.contains(QStringLiteral("propagateSizeHints")) ||
                                 message.startsWith(QStringLiteral("QStandardPaths:")))) {
        return;
    }
    std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << '\n';
}

bool hasDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) return true;  // the toolkit is told where to draw
    }
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // No message shows a password, whatever text it came in.
    standin::FilteredStream messages(std::cerr);
    // The toolkit's own options (-platform, -style, ...) are taken out by
    // QApplication; what is left is ours. A screenshot needs no display.
    if (asks(argc, argv, {"--help", "-h"})) {
        std::cout << kHelp;
        return 0;
    }
    if (asks(argc, argv, {"--version"})) {
        const char* version = LookupVersion();
        std::cout << "lookupfield " << (version != nullptr ? version : "") << '\n';
        return 0;
    }
    if (argc < 2) return usage();
    if (!scenarioReadable(argc, argv)) return kError;
    const bool screenshot = std::strcmp(argv[1], "--screenshot") == 0;
    if (screenshot) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietOffScreen);
    }
    if (!screenshot && !hasDisplay(argc, argv)) {
        std::cerr << "lookup-gui: no display (DISPLAY is not set); run it as `xvfb-run -a lookup-gui FILE`, "
                     "or take a picture with --screenshot\n";
        return kError;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lookup-gui"));
    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());

    if (screenshot) {
        if (args.size() != 3) return usage();
        if (!writableImageName(QString::fromStdString(args[1]))) return kError;
        return sim::writeScreenshot(args[2], QString::fromStdString(args[1]), std::cerr);
    }
    if (args.size() != 1 || args[0].starts_with("-")) return usage();
    std::unique_ptr<engine::Session> session = sim::startSession(args[0], "lookup-gui", std::cerr);
    if (!session) return kError;
    int status = 0;
    {
        front::gui::FormWindow window(*session, true);
        window.show();
        // The keyboard goes to the form at once, the focus frame with it.
        window.activateWindow();
        status = QApplication::exec();
    }
    return status;
}
