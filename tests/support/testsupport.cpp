/*
 * Paths are fixed at compile time through two macros, so tests find their fixtures from whatever
 * directory they run.
 */
#include "support/testsupport.h"

namespace testsupport {

QString sourceDir() {
    return QStringLiteral(TARVEL_SOURCE_DIR);
}
QString buildDir() {
    return QStringLiteral(TARVEL_BUILD_DIR);
}
std::string dataPath(const std::string& relative) {
    return std::string(TARVEL_SOURCE_DIR) + "/tests/data/" + relative;
}

}  // namespace testsupport
