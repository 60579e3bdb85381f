// Entry of the GUI test programs: the offscreen platform, so no display is needed, and one
// QApplication for all tests.
#include <gtest/gtest.h>
#include <QApplication>

#include <clocale>
#include <cstdio>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform says this for every window that is shown; it is not about our code.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    defaultHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultHandler = qInstallMessageHandler(quietPlatformNotes);
    QApplication app(argc, argv);
    // The comma-locale runs must really run under a decimal comma, or they prove nothing.
    if (qEnvironmentVariableIsSet("TARVEL_EXPECT_COMMA_LOCALE") &&
        std::localeconv()->decimal_point[0] != ',') {
        std::fprintf(stderr, "the number locale of the environment has no decimal comma here\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
