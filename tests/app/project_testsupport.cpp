/*
 * Polls the file system for a path between short event-processing pauses.
 */
#include "project_testsupport.h"

#include <QElapsedTimer>
#include <QTest>

#include "support/testsupport.h"

namespace projecttest {

bool waitForFile(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    while (!exists(path) && timer.elapsed() < testsupport::waitMilliseconds) {
        QTest::qWait(20);
    }
    // Checked afresh, so a file appearing during the last pause still counts.
    return exists(path);
}

}  // namespace projecttest
