#pragma once
// The real main window with its canvas, a named empty diagram (New through the scripted file
// dialog, which also enables the editing buttons), and helpers that press, move, release and
// double-click on the canvas viewport at diagram points.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "app/appstate.h"
#include "app/ictview.h"
#include "editor/workview.h"
#include "model/ictmodel.h"
#include "platform/resourcefile.h"
#include "project/prompts.h"
#include "support/testsupport.h"

// Records the regions the viewport paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* target) : target(target) { target->installEventFilter(this); }
    ~PaintRecorder() override { target->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent*>(e)->region());
        }
        return false;
    }
    bool sawFullRepaint() const {
        for (const QRegion& r : regions) {
            if ((QRegion(target->rect()) - r).isEmpty()) {
                return true;
            }
        }
        return false;
    }
    std::vector<QRegion> regions;

private:
    QWidget* target;
};

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        tarvel::setResourceSearchDirs({testsupport::buildDir()});
        modifiedFlag = 0;
        lastDir = ".";
        view = std::make_unique<IctView>();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), testsupport::waitMilliseconds));
        ASSERT_NE(view->canvas, nullptr);
        canvas = view->canvas;
        // The plain drawing; the tests of the View menu's options turn them on themselves.
        canvas->setDrawOptions(DrawOptions{});
        model = canvas->getModel();
        prompts.files.push_back(dir.filePath("test.gra").toStdString());
        button("New")->trigger();
        ASSERT_EQ(model->getFileName(), dir.filePath("test.gra").toStdString());
        settle();
    }
    void TearDown() override {
        view.reset();
        tarvel::setResourceSearchDirs({});
        modifiedFlag = 0;
    }

    QAction* button(const char* name) const { return view->findChild<QAction*>(name); }
    void select(const char* name) {
        QAction* action = button(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }

    // A pixel of the viewport that maps exactly onto the diagram point.
    QPoint pixel(int x, int y) const {
        const float z = view->zoom;
        const int px0 = static_cast<int>(static_cast<float>(x - xOffset()) * z);
        const int py0 = static_cast<int>(static_cast<float>(y - yOffset()) * z);
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                QPoint p(px0 + dx, py0 + dy);
                Point d = canvas->toDiagram(p);
                if (d.x == x && d.y == y) {
                    return p;
                }
            }
        }
        ADD_FAILURE() << "no pixel maps onto (" << x << ", " << y << ")";
        return {};
    }
    int xOffset() const { return canvas->toDiagram({0, 0}).x; }
    int yOffset() const { return canvas->toDiagram({0, 0}).y; }

    QWidget* viewport() const { return canvas->viewport(); }
    void press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(viewport(), b, Qt::NoModifier, pixel(x, y));
    }
    void release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(viewport(), b, Qt::NoModifier, pixel(x, y));
    }
    void click(int x, int y) {
        press(x, y);
        release(x, y);
    }
    // Moves without a button go through the window system as a real pointer would, so they
    // reach the canvas only while it tracks the pointer.
    void move(int x, int y) { QTest::mouseMove(viewport(), pixel(x, y)); }
    // What the platform delivers for a double-click: press, release, double-click, release.
    void doubleClick(int x, int y) {
        press(x, y);
        release(x, y);
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, pixel(x, y));
        release(x, y);
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
    }

    State* addState(int16_t id, int16_t x, int16_t y) {
        model->addState(std::make_unique<State>(id, x, y));
        return model->states.back().get();
    }
    Connection* addConnection(State* from, State* to, PointList points) {
        auto index = [this](State* s) {
            for (std::size_t i = 0; i < model->states.size(); ++i) {
                if (model->states[i].get() == s) {
                    return static_cast<int16_t>(i);
                }
            }
            return static_cast<int16_t>(-1);
        };
        auto c = std::make_unique<Connection>(points.front().x, points.front().y, points.back().x,
                                              points.back().y, index(from), index(to), from, to);
        c->points = std::move(points);
        model->addConnection(std::move(c));
        return model->connections.back().get();
    }
    std::string status() const { return view->statusText(); }

    QTemporaryDir dir;
    tarvel::ScopedScriptedPrompts prompts;
    std::unique_ptr<IctView> view;
    WorkView* canvas = nullptr;
    IctModel* model = nullptr;
};
