#pragma once
// The user's own settings (~/.config/Tarvel/tarvel.conf): window geometry, Recent Files and the
// View options. Never the project's tvl.ini, which belongs to the working directory.

#include <QSettings>
#include <memory>

namespace tarvel {

std::unique_ptr<QSettings> userSettings();

}  // namespace tarvel
