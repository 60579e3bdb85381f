/*
 * Each test gets a fresh fixture whose window is built in SetUp and destroyed in TearDown; in
 * between, test bodies trigger actions and check the outcome through the model, the status text
 * and files in the temporary directory.
 */
#pragma once
// The real main window over the built resource file, with scripted prompts and the
// application-wide state reset around each test.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/appstate.h"
#include "app/ictview.h"
#include "editor/workview.h"
#include "model/ictmodel.h"
#include "platform/resourcefile.h"
#include "project/prompts.h"
#include "support/testsupport.h"

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        tarvel::setResourceSearchDirs({testsupport::buildDir()});
        // These globals outlive the window, so they are set before it is built.
        modifiedFlag = 0;
        lastDir = ".";
        view = std::make_unique<IctView>();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), testsupport::waitMilliseconds));
    }
    void TearDown() override {
        // The window goes first, so anything its destruction leaves in the globals is overwritten
        // below.
        view.reset();
        tarvel::setResourceSearchDirs({});
        modifiedFlag = 0;
        lastDir = ".";
    }

    QAction* button(const char* name) const { return view->findChild<QAction*>(name); }
    // The menu item bound to a command.
    QAction* menuItem(const char* command) const {
        if (!view->mainMenu) {
            return nullptr;
        }
        for (QAction* a : view->mainMenu->findChildren<QAction*>()) {
            // An action without the property gives an empty string and is passed over; the first
            // match wins.
            if (a->property("callback").toString() == QLatin1String(command)) {
                return a;
            }
        }
        return nullptr;
    }
    // Valid only while the view exists.
    IctModel& model() const { return *view->canvas->getModel(); }
    std::string status() const { return view->statusText(); }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
    tarvel::ScopedScriptedPrompts prompts;
    std::unique_ptr<IctView> view;
};
