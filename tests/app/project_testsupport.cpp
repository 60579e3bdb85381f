#include "project_testsupport.h"

#include <QElapsedTimer>
#include <QTest>

namespace projecttest {

bool waitForFile(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    while (!exists(path) && timer.elapsed() < 10000) {
        QTest::qWait(20);
    }
    return exists(path);
}

}  // namespace projecttest
