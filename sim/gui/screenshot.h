// `lookup-gui --screenshot`: the window as the scenario's actions leave it,
// drawn into a picture (PNG, JPEG, ... as its name asks) without being
// shown. The actions run as `run` runs them,
// answers taken from the scenario; a pick that finds no answer is cancelled
// as there, but its list is drawn open over the window, and the last such
// picture is the one written.
#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <ostream>
#include <string>

namespace sim {

// The picture, or nothing when the scenario cannot be read, parsed or run
// (the reason is written to `err`).
std::optional<QImage> screenshotOf(const std::string& scenarioPath, std::ostream& err);

// Returns the exit status: 0 written, 2 otherwise (the reason on `err`).
int writeScreenshot(const std::string& scenarioPath, const QString& outPath, std::ostream& err);

}  // namespace sim
