#include "sim/gui/screenshot.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <memory>

#include "front/gui/form_window.h"
#include "front/qt/pick_list_dialog.h"
#include "sim/form/replay.h"

namespace sim {
namespace {

// Shown to the toolkit, never on a screen, so that it lays itself out and
// its focused control draws its focus frame as in a window in use. On the
// offscreen platform a shown window is on no screen already, and becomes
// the active one.
void showOffScreen(QWidget& widget) {
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        widget.setAttribute(Qt::WA_DontShowOnScreen);
    }
    widget.show();
    widget.activateWindow();
    for (int round = 0; round < 20 && !widget.isActiveWindow(); ++round) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The dialog over the middle of the window, with a title strip, as a
// window manager would frame it; the picture grows to hold it all.
QImage withDialog(const QPixmap& window, const QPixmap& dialog, const QString& title) {
    const QSize windowSize = window.size() / window.devicePixelRatio();
    const QSize dialogSize = dialog.size() / dialog.devicePixelRatio();
    const QFontMetrics metrics(QApplication::font());
    const int strip = metrics.height() + 8;
    const QSize framed(dialogSize.width() + 2, dialogSize.height() + strip + 2);
    const QSize canvas(std::max(windowSize.width(), framed.width() + 40),
                       std::max(windowSize.height(), framed.height() + 40));
    QImage picture(canvas, QImage::Format_RGB32);
    picture.fill(QApplication::palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, window);
    const QPoint at((canvas.width() - framed.width()) / 2, (canvas.height() - framed.height()) / 2);
    const QRect frame(at, framed);
    painter.fillRect(frame.translated(4, 4), QColor(0, 0, 0, 50));
    painter.fillRect(QRect(at, QSize(framed.width(), strip)), QApplication::palette().color(QPalette::Highlight));
    painter.setPen(QApplication::palette().color(QPalette::HighlightedText));
    painter.drawText(QRect(at + QPoint(8, 0), QSize(framed.width() - 16, strip)), Qt::AlignVCenter | Qt::AlignLeft,
                     title);
    painter.drawPixmap(at + QPoint(1, strip + 1), dialog);
    painter.setPen(QPen(QColor(80, 80, 80), 1));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    return picture;
}

}  // namespace

std::optional<QImage> screenshotOf(const std::string& scenarioPath, std::ostream& err) {
    std::unique_ptr<front::gui::FormWindow> window;
    std::optional<QImage> pickPicture;
    std::unique_ptr<engine::Session> session =
        sim::startSession(scenarioPath, "lookup-gui", err, [&](engine::Session& started) {
            window = std::make_unique<front::gui::FormWindow>(started, false);
            showOffScreen(*window);
            started.watchUnansweredPicks([&](const engine::PickRequest& request) {
                window->refresh();
                front::qt::PickListDialog dialog(request, window.get());
                showOffScreen(dialog);
                dialog.adjustSize();
                pickPicture = withDialog(window->grab(), dialog.grab(), dialog.windowTitle());
                dialog.hide();
            });
        });
    if (!session) return std::nullopt;
    session->watchUnansweredPicks({});
    if (pickPicture) return pickPicture;
    window->refresh();
    QApplication::processEvents();
    return window->grab().toImage();
}

int writeScreenshot(const std::string& scenarioPath, const QString& outPath, std::ostream& err) {
    std::optional<QImage> picture = screenshotOf(scenarioPath, err);
    if (!picture) return 2;
    // In the format the file's name asks for (.png, .jpg, ...).
    if (!picture->save(outPath)) {
        err << "lookup-gui: cannot write " << outPath.toStdString() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace sim
