// Entry of the GUI test programs: the offscreen platform, so no display is needed, and one
// QApplication for all tests.
#include <gtest/gtest.h>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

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

// Every test starts from empty user settings: what one test remembers (Recent Files, the View
// options, the window's place) must not shape the next.
class FreshUserSettings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvel"),
                  QStringLiteral("tarvel"))
            .clear();
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's settings of this run live in a directory of its own, never in ~/.config.
    QTemporaryDir configHome;
    if (!configHome.isValid()) {
        std::fprintf(stderr, "no temporary directory for the user settings\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    defaultHandler = qInstallMessageHandler(quietPlatformNotes);
    QApplication app(argc, argv);
    // The comma-locale runs must really run under a decimal comma, or they prove nothing.
    if (qEnvironmentVariableIsSet("TARVEL_EXPECT_COMMA_LOCALE") &&
        std::localeconv()->decimal_point[0] != ',') {
        std::fprintf(stderr, "the number locale of the environment has no decimal comma here\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshUserSettings);
    return RUN_ALL_TESTS();
}
