#include "gui/screenshot.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <memory>

#include "gui/form_window.h"
#include "gui/pick_list_dialog.h"

namespace gui {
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

// The dialog in the middle of the window, with a frame around it.
QImage withDialog(const QPixmap& window, const QPixmap& dialog) {
    QImage picture = window.toImage().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    const QSize size = dialog.size() / dialog.devicePixelRatio();
    const QPoint at((picture.width() - size.width()) / 2, std::max(0, (picture.height() - size.height()) / 2));
    painter.fillRect(QRect(at + QPoint(4, 4), size), QColor(0, 0, 0, 60));
    painter.drawPixmap(at, dialog);
    painter.setPen(QPen(QColor(80, 80, 80), 1));
    painter.drawRect(QRect(at, size).adjusted(0, 0, -1, -1));
    return picture;
}

}  // namespace

std::optional<QImage> screenshotOf(const std::string& scenarioPath, std::ostream& err) {
    std::unique_ptr<FormWindow> window;
    std::optional<QImage> pickPicture;
    std::unique_ptr<sim::Session> session =
        sim::startSession(scenarioPath, "lookup-gui", err, [&](sim::Session& started) {
            window = std::make_unique<FormWindow>(started, false);
            showOffScreen(*window);
            started.form().watchUnansweredPicks([&](const sim::PickRequest& request) {
                window->refresh();
                PickListDialog dialog(request, window.get());
                showOffScreen(dialog);
                dialog.adjustSize();
                pickPicture = withDialog(window->grab(), dialog.grab());
                dialog.hide();
            });
        });
    if (!session) return std::nullopt;
    session->form().watchUnansweredPicks({});
    if (pickPicture) return pickPicture;
    window->refresh();
    QApplication::processEvents();
    return window->grab().toImage();
}

int writeScreenshot(const std::string& scenarioPath, const QString& outPath, std::ostream& err) {
    std::optional<QImage> picture = screenshotOf(scenarioPath, err);
    if (!picture) return 2;
    if (!picture->save(outPath, "PNG")) {
        err << "lookup-gui: cannot write " << outPath.toStdString() << '\n';
        return 2;
    }
    return 0;
}

}  // namespace gui
