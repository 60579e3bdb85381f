/*
 * Each call creates a new QSettings on the user's native store, owned by the caller.
 */
#include "app/usersettings.h"

namespace tarvel {

std::unique_ptr<QSettings> userSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Tarvel"), QStringLiteral("tarvel"));
}

}  // namespace tarvel
