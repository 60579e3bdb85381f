// Random editing sessions: the real main window and canvas driven by thousands of seeded random
// presses, moves, releases and double-clicks in random modes, zoom levels and scroll positions,
// with the transition, message and state dialogs worked at random while they run, states moved
// by drags (some ended with Escape) and arrow keys, and Undo and Redo mixed in. After every
// step the diagram must be sound; after every undo or redo it must hold the bytes it held when
// the stack last stood at that step, and the modified flag must say what the stack says; every
// few hundred steps it is saved, loaded and saved again, in memory and through the file
// commands, and the bytes must agree.
//
// A short run is part of the suite. TARVEL_RANDOM_SEED, TARVEL_RANDOM_SESSIONS and
// TARVEL_RANDOM_STEPS choose a longer one (make check-random); a failure names the seed and the
// step and lists the last actions, and the same three variables replay it.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/ictview.h"
#include "editor/workview.h"
#include "freshdrawing.h"
#include "model/hooks.h"
#include "model/ictmodel.h"
#include "platform/modal.h"
#include "platform/resourcefile.h"
#include "project/prompts.h"
#include "support/testsupport.h"

using tarvel::Answer;

namespace {

long long envNumber(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) {
        return fallback;
    }
    long long value = fallback;
    const char* end = text + std::char_traits<char>::length(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end ? value : fallback;
}

void ignoreArchiveReport(const std::string&) {}

// Where two files part, with a little of each side.
std::string difference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        ++at;
    }
    if (at == expected.size() && at == actual.size()) {
        return "the same bytes";
    }
    const std::size_t from = at < 20 ? 0 : at - 20;
    return "byte " + std::to_string(at) + " of " + std::to_string(expected.size()) + " / " +
           std::to_string(actual.size()) + ": \"" + expected.substr(from, 40) + "\" against \"" +
           actual.substr(from, 40) + "\"";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Texts typed into the dialogs: valid ones mostly, and every kind the dialogs must refuse.
const char* const names[] = {"open",       "close",     "ring",      "m1", "lamp",
                             "  padded  ", "two words", "tab\there", "",   "\xe9t\xe9"};
const char* const fuzzies[] = {"0.5", "1", "-0.25", ".75", "abc", "1e40", "", "0,5", "  2"};
const char* const parameters[] = {"", "p", "two words", "  lead", "\xa0nbsp"};
const char* const icIds[] = {"-1", "0", "12", "99999", "x", "", "-32768"};
const char* const predicates[] = {"a > b", "", "   ", "x"};
const char* const fileNames[] = {"f.c", "lamp.c", "bad name", ""};
const char* const stateIds[] = {"5", "-3", "32768", "-32768", "abc", "  12", "", "7x"};

// What a session did, for the summary of a long run.
struct Counts {
    long steps = 0;
    long presses = 0;
    long dialogs = 0;
    long roundTrips = 0;
    long damagedLoads = 0;
    long undos = 0;
    long redos = 0;
    long moves = 0;
    std::size_t mostStates = 0;
    std::size_t mostConnections = 0;
    std::size_t mostTransitions = 0;
};

class RandomSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        tarvel::setResourceSearchDirs({testsupport::buildDir()});
        tarvel::setArchiveReporter(ignoreArchiveReport);
    }
    void TearDown() override {
        view.reset();
        tarvel::setResourceSearchDirs({});
        tarvel::setArchiveReporter(nullptr);
        modifiedFlag = 0;
        lastDir = ".";
    }

    // --- Randomness ------------------------------------------------------------------------
    // Plain modulo on a fixed engine, so a seed replays the same session with any library.
    int pick(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T, std::size_t N>
    const T& one(const T (&table)[N]) {
        return table[pick(static_cast<int>(N))];
    }

    void log(std::string text) {
        recent.push_back(std::to_string(step) + ": " + std::move(text));
        if (recent.size() > 40) {
            recent.pop_front();
        }
    }

    // --- A session -------------------------------------------------------------------------
    // A fresh window for every session, so that a seed replays alone exactly as in a run.
    void runSession(std::uint64_t seed, long steps) {
        rng.seed(seed);
        sessionSeed = seed;
        recent.clear();
        foreign.clear();
        sessionDamaged = false;
        prompts.answers.clear();
        prompts.files.clear();
        failed = false;
        modifiedFlag = 0;
        lastDir = ".";
        view.reset();
        view = std::make_unique<IctView>();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), testsupport::waitMilliseconds));
        ASSERT_NE(view->canvas, nullptr);
        canvas = view->canvas;
        model = canvas->getModel();
        file = dir.filePath(QStringLiteral("session%1.gra").arg(seed)).toStdString();
        damaged = dir.filePath(QStringLiteral("damaged%1.gra").arg(seed)).toStdString();
        prompts.files.push_back(file);
        button("New")->trigger();
        ASSERT_EQ(model->getFileName(), file);
        ASSERT_EQ(model->saveToBytes(cleanBytes), 1);
        atStep.clear();

        tarvel::ScopedModalHook hook([this](QDialog& d) { onDialog(d); });
        long nextRoundTrip = 100 + pick(300);
        for (step = 1; step <= steps && !failed && !HasFailure(); ++step) {
            undoing = false;
            indexBefore = canvas->document().undoStack().index();
            act();
            QApplication::processEvents();
            check();
            checkSteps();
            if (step == nextRoundTrip) {
                indexBefore = canvas->document().undoStack().index();
                roundTrip();
                check();
                checkSteps();
                nextRoundTrip = step + 100 + pick(300);
            }
            if (prompts.records.size() > 1000) {
                prompts.records.clear();
            }
            ++counts.steps;
            counts.mostStates = std::max(counts.mostStates, model->states.size());
            counts.mostConnections = std::max(counts.mostConnections, model->connections.size());
            std::size_t transitions = 0;
            for (const auto& c : model->connections) {
                transitions += c->transitions.size();
            }
            counts.mostTransitions = std::max(counts.mostTransitions, transitions);
        }
        if (!failed) {
            roundTrip();
        }
    }

    // One user action.
    void act() {
        const int what = pick(100);
        if (what < 5) {
            chooseMode();
        } else if (what < 6) {
            zoom();
            if (chance(70)) {
                chooseMode();  // zooming leaves the editing modes; the user picks one again
            }
        } else if (what < 8) {
            scroll();
        } else if (what < 9) {
            fileCommand();
        } else if (what < 10) {
            itemTable();
        } else if (what < 14) {
            undoOrRedo();
        } else if (what < 17 && view->editMode == EditMode::MoveState) {
            arrowKeys();
        } else {
            mouse();
        }
    }

    // Undo or Redo, from the Edit menu or the top bar, once or a few times in a row.
    void undoOrRedo() {
        const bool undo = chance(60);
        const int times = 1 + (chance(30) ? pick(4) : 0);
        for (int i = 0; i < times; ++i) {
            QAction* action = chance(50) ? button(undo ? "Undo" : "Redo") : menuItem(undo);
            log(std::string(undo ? "Undo" : "Redo") + (action->isEnabled() ? "" : " (disabled)"));
            action->trigger();
            undoing = true;
            ++(undo ? counts.undos : counts.redos);
        }
    }

    QAction* menuItem(bool undo) const {
        for (QAction* a : view->mainMenu->findChildren<QAction*>()) {
            if (a->property("callback").toString() ==
                QLatin1String(undo ? "menuUndo" : "menuRedo")) {
                return a;
            }
        }
        ADD_FAILURE() << "no Edit menu item";
        return button(undo ? "Undo" : "Redo");
    }

    // The arrow keys of the move mode, with the pointer over a state (mostly) or anywhere.
    void arrowKeys() {
        const QPoint at = target();
        QCursor::setPos(canvas->viewport()->mapToGlobal(at));
        static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        const int presses = 1 + pick(6);
        for (int i = 0; i < presses; ++i) {
            const Qt::Key key = one(keys);
            const bool shift = chance(30);
            log("key " + std::to_string(key - Qt::Key_Left) + (shift ? " shift" : "") + " at " +
                text(at));
            QTest::keyClick(canvas, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
            ++counts.moves;
        }
    }

    // Adding states and connecting them more often than taking them away, so that diagrams
    // grow large enough to exercise every mode.
    void chooseMode() {
        static const std::pair<const char*, int> modes[] = {
            {"State", 22},  {"Connect", 18}, {"TConnect", 18}, {"TranS", 14},
            {"DeleteL", 7}, {"DeleteS", 7},  {"SNS", 6},       {"MoveS", 8}};
        int what = pick(100);
        const char* name = modes[0].first;
        for (const auto& [mode, share] : modes) {
            if (what < share) {
                name = mode;
                break;
            }
            what -= share;
        }
        log(std::string("mode ") + name);
        button(name)->trigger();
    }

    void zoom() {
        const char* name = chance(50) ? "ZoomI" : "ZoomO";
        button(name)->trigger();
        log(std::string(name) + " -> " + std::to_string(view->zoom));
    }

    void scroll() {
        // Mostly near the origin, where the diagram is; now and then anywhere in the range.
        auto value = [this] { return chance(90) ? pick(200) : pick(WorkView::scrollMax + 1); };
        const int x = value();
        const int y = value();
        log("scroll " + std::to_string(x) + " " + std::to_string(y));
        canvas->horizontalScrollBar()->setValue(x);
        canvas->verticalScrollBar()->setValue(y);
    }

    void fileCommand() {
        if (chance(80)) {
            log("Save");
            button("Save")->trigger();
            EXPECT_EQ(modifiedFlag, 0) << where();
            ASSERT_EQ(model->saveToBytes(cleanBytes), 1) << where();
        } else {
            loadDamaged();
        }
    }

    // Opens a copy of the diagram damaged at random: cut short, a number changed, or a byte
    // changed. Whatever it reads as must still be safe to edit, draw and save.
    void loadDamaged() {
        std::string bytes;
        ASSERT_EQ(model->saveToBytes(bytes), 1) << where();
        const int how = pick(3);
        if (how == 0) {
            bytes.resize(static_cast<std::size_t>(pick(static_cast<int>(bytes.size()) + 1)));
        } else if (how == 1) {
            std::vector<std::size_t> numbers;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const bool digit = bytes[i] >= '0' && bytes[i] <= '9';
                if (digit && (i == 0 || bytes[i - 1] == '\n')) {
                    numbers.push_back(i);
                }
            }
            if (!numbers.empty()) {
                const std::size_t at = numbers[pick(static_cast<int>(numbers.size()))];
                std::size_t end = bytes.find('\r', at);
                end = end == std::string::npos ? bytes.size() : end;
                bytes.replace(at, end - at, std::to_string(pick(12) - 2));
            }
        } else if (!bytes.empty()) {
            bytes[pick(static_cast<int>(bytes.size()))] = static_cast<char>(pick(256));
        }
        writeFile(damaged, bytes);
        log("open damaged (" + std::to_string(how) + ", " + std::to_string(bytes.size()) +
            " bytes)");
        if (modifiedFlag == 1) {
            prompts.answers.push_back(Answer::No);
        }
        prompts.files.push_back(damaged);
        button("Load")->trigger();
        ++counts.damagedLoads;
        sessionDamaged = true;
        markForeign();
        EXPECT_EQ(modifiedFlag, 0) << where();
        // Back to the session's own file, so that Save never writes over the damaged copy.
        prompts.files.push_back(file);
        view->menuSaveAs();
        EXPECT_EQ(model->getFileName(), file) << where();
        EXPECT_EQ(modifiedFlag, 0) << where();
        ASSERT_EQ(model->saveToBytes(cleanBytes), 1) << where();
    }

    // Everything read from a damaged file may break the rules the editor keeps.
    void markForeign() {
        for (const auto& s : model->states) {
            foreign.insert(s.get());
        }
        for (const auto& c : model->connections) {
            foreign.insert(c.get());
            for (const auto& t : c->transitions) {
                foreign.insert(t.get());
            }
        }
    }

    void itemTable() {
        static const char* const tables[] = {"InMsList", "OutMsList", "ActionList"};
        const char* name = one(tables);
        log(std::string("table ") + name);
        button(name)->trigger();
    }

    // --- The canvas --------------------------------------------------------------------------
    void mouse() {
        const QPoint at = target();
        lastPress = at;
        const int what = pick(100);
        if (what < 3) {
            log("right press " + text(at));
            QTest::mousePress(canvas->viewport(), Qt::RightButton, Qt::NoModifier, at);
            QTest::mouseRelease(canvas->viewport(), Qt::RightButton, Qt::NoModifier, at);
        } else if (what < 35) {
            log("press " + text(at));
            ++counts.presses;
            QTest::mousePress(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else if (what < 50) {
            log("release " + text(at));
            QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else if (what < 68) {
            log("move " + text(at));
            QTest::mouseMove(canvas->viewport(), at);
        } else if (what < 80) {
            log("double-click " + text(at));
            ++counts.presses;
            QTest::mousePress(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            // A whole drag: press, a few moves, release somewhere that may be a rim.
            const QPoint end = target();
            log("drag " + text(at) + " to " + text(end));
            ++counts.presses;
            QTest::mousePress(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            const int moves = 1 + pick(4);
            for (int i = 1; i <= moves; ++i) {
                QTest::mouseMove(canvas->viewport(), at + (end - at) * i / moves);
            }
            if (canvas->dragInProgress()) {
                ++counts.moves;
                if (chance(15)) {
                    log("  Escape");
                    QTest::keyClick(canvas, Qt::Key_Escape);
                }
            }
            QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, end);
        }
    }

    // A pixel of the viewport: anywhere, or, more often, where the mode in force has something
    // to hit (rims to connect, discs to delete or open, markers of links).
    QPoint target() {
        const int mode = static_cast<int>(view->editMode);
        const int rims = mode == 3 ? 70 : 15;
        const int discs = mode == 2 || mode == 5 || mode == 9 ? 55 : 10;
        const int markers = mode == 4 || mode == 8 ? 60 : 10;
        int what = pick(100);
        std::optional<Point> p;
        if (what < rims) {
            p = nearState(11, 20);  // the rim is 12 to 19 from the centre; one beyond each end
        } else if ((what -= rims) < discs) {
            p = nearState(0, 16);
        } else if ((what -= discs) < markers) {
            p = nearMarker(chance(70));
        }
        if (p) {
            if (auto pixel = pixelOf(*p)) {
                return *pixel;
            }
        }
        return randomPixel();
    }

    // Whether the diagram point lies in the viewport.
    bool inView(Point p) const {
        const QRect inside = canvas->viewport()->rect();
        const Point low = canvas->toDiagram(inside.topLeft());
        const Point high = canvas->toDiagram(inside.bottomRight());
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y;
    }

    // Near a state in view, if there is one.
    std::optional<Point> nearState(int minRadius, int maxRadius) {
        std::vector<const State*> shown;
        for (const auto& s : model->states) {
            if (inView({s->x, s->y})) {
                shown.push_back(s.get());
            }
        }
        if (shown.empty()) {
            return std::nullopt;
        }
        const State& s = *shown[pick(static_cast<int>(shown.size()))];
        const double angle = pick(360) * std::numbers::pi / 180.0;
        const int radius = minRadius + pick(maxRadius - minRadius + 1);
        return Point{static_cast<int16_t>(s.x + std::lround(radius * std::cos(angle))),
                     static_cast<int16_t>(s.y + std::lround(radius * std::sin(angle)))};
    }

    // Within three units of a connection's first or last point (the markers reach two).
    std::optional<Point> nearMarker(bool first) {
        PointList shown;
        for (const auto& c : model->connections) {
            if (!c->points.empty() && inView(first ? c->points.front() : c->points.back())) {
                shown.push_back(first ? c->points.front() : c->points.back());
            }
        }
        if (shown.empty()) {
            return std::nullopt;
        }
        const Point end = shown[pick(static_cast<int>(shown.size()))];
        return Point{static_cast<int16_t>(end.x + pick(7) - 3),
                     static_cast<int16_t>(end.y + pick(7) - 3)};
    }

    QPoint randomPixel() {
        const QSize size = canvas->viewport()->size();
        return {pick(std::max(1, size.width())), pick(std::max(1, size.height()))};
    }

    // The viewport pixel that maps onto the diagram point, or the nearest one when the zoom
    // leaves the point between pixels; nothing when it is out of view.
    std::optional<QPoint> pixelOf(Point d) const {
        const Point origin = canvas->toDiagram({0, 0});
        const float z = view->zoom;
        const int px0 = static_cast<int>(static_cast<float>(d.x - origin.x) * z);
        const int py0 = static_cast<int>(static_cast<float>(d.y - origin.y) * z);
        const QRect inside = canvas->viewport()->rect();
        std::optional<QPoint> best;
        long bestDistance = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p(px0 + dx, py0 + dy);
                const Point back = canvas->toDiagram(p);
                const long distance = std::labs(back.x - d.x) + std::labs(back.y - d.y);
                if (inside.contains(p) && (!best || distance < bestDistance)) {
                    best = p;
                    bestDistance = distance;
                }
            }
        }
        return best;
    }

    static std::string text(QPoint p) {
        return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
    }

    // --- The dialogs, worked while they run ---------------------------------------------------
    void onDialog(QDialog& dialog) {
        ++counts.dialogs;
        const QString form = dialog.objectName();
        log("dialog " + form.toStdString());
        if (form == QLatin1String("STranD")) {
            transitions(dialog);
        } else if (form == QLatin1String("InMD")) {
            inMessages(dialog);
        } else if (form == QLatin1String("OutMD")) {
            outMessages(dialog);
        } else if (form == QLatin1String("StateInfo")) {
            stateInfo(dialog);
        }
        // Anything else (the item tables) is closed as it is.
    }

    // Ends a dialog: OK, Cancel, or closed from outside (rejected when the hook returns).
    void close(QDialog& dialog, const char* ok, const char* cancel) {
        const int how = pick(10);
        if (how < 6) {
            press(dialog, ok);
        } else if (how < 9) {
            press(dialog, cancel);
        }
    }

    void press(QWidget& root, const char* method) {
        for (QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
            if (b->property("callback").toString() == QLatin1String(method)) {
                log(std::string("  press ") + method);
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button bound to " << method << where();
        failed = true;
    }

    void selectRandom(QWidget& root, const char* listName) {
        auto* list = root.findChild<QListWidget*>(listName);
        if (!list || list->count() == 0) {
            return;
        }
        const int row = pick(list->count());
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        log(std::string("  select ") + listName + " " + std::to_string(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }

    void type(QWidget& root, const char* field, const char* value) {
        auto* edit = root.findChild<QLineEdit*>(field);
        if (!edit || !edit->isEnabled()) {
            return;
        }
        edit->setText(QString::fromLatin1(value));
    }

    void transitions(QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("TList");
        Connection* connection = pressedConnection();
        const int actions = 1 + pick(8);
        for (int i = 0; i < actions && dialog.isVisible() && !failed; ++i) {
            const int what = pick(100);
            if (what < 30) {
                press(dialog, "addItem");
            } else if (what < 50) {
                selectRandom(dialog, "TList");
            } else if (what < 62) {
                press(dialog, "deleteItem");
            } else if (what < 81) {
                press(dialog, "inMsgClicked");
            } else {
                press(dialog, "outMsgClicked");
            }
            // Entry i stands for transition i.
            if (connection && list &&
                static_cast<std::size_t>(list->count()) != connection->transitions.size()) {
                ADD_FAILURE() << "TList shows " << list->count() << " entries for "
                              << connection->transitions.size() << " transitions" << where();
                failed = true;
            }
        }
        if (dialog.isVisible()) {
            close(dialog, "okBtn", "cancelBtn");
        }
    }

    // The connection the transition dialog edits: the first whose start marker is under the
    // press that opened it.
    Connection* pressedConnection() const {
        const Point d = canvas->toDiagram(lastPress);
        return model->connectionAtStart(d.x, d.y, 0);
    }

    void inMessages(QDialog& dialog) {
        const int actions = 1 + pick(8);
        for (int i = 0; i < actions && dialog.isVisible() && !failed; ++i) {
            const int what = pick(100);
            if (what < 30) {
                type(dialog, "nameEdit", one(names));
                type(dialog, "fuzzyEdit", one(fuzzies));
                type(dialog, "paraEdit", one(parameters));
                press(dialog, "addMsg");
            } else if (what < 45) {
                selectRandom(dialog, "inList");
            } else if (what < 55) {
                press(dialog, "deleteMsg");
            } else if (what < 75) {
                type(dialog, "predEdit", one(predicates));
                press(dialog, "addPre");
            } else if (what < 88) {
                selectRandom(dialog, "preList");
            } else {
                press(dialog, "deletePre");
            }
        }
        if (dialog.isVisible()) {
            close(dialog, "okClicked", "cancelClicked");
        }
    }

    void outMessages(QDialog& dialog) {
        const int actions = 1 + pick(10);
        for (int i = 0; i < actions && dialog.isVisible() && !failed; ++i) {
            const int what = pick(100);
            if (what < 15) {
                auto* types = dialog.findChild<QComboBox*>("mtypeCombo");
                if (types && types->count() > 0) {
                    const int index = pick(types->count());
                    log("  type " + std::to_string(index));
                    types->setCurrentIndex(index);
                    emit types->activated(index);
                }
            } else if (what < 45) {
                type(dialog, "EnterItem2", one(names));
                type(dialog, "icidEdit", one(icIds));
                type(dialog, "icnameEdit", one(names));
                type(dialog, "paramEdit", one(parameters));
                if (auto* fuzzy = dialog.findChild<QComboBox*>("fuzzyCombo");
                    fuzzy && fuzzy->count() > 0) {
                    fuzzy->setCurrentIndex(pick(fuzzy->count()));
                }
                press(dialog, "addMsg");
            } else if (what < 57) {
                selectRandom(dialog, "OutList2");
            } else if (what < 65) {
                press(dialog, "deleteMsg");
            } else if (what < 82) {
                type(dialog, "EnterItem3", one(names));
                type(dialog, "fileEdit", one(fileNames));
                type(dialog, "actParaEdit", one(parameters));
                press(dialog, "addAction");
            } else if (what < 92) {
                selectRandom(dialog, "OutList3");
            } else {
                press(dialog, "deleteAction");
            }
        }
        if (dialog.isVisible()) {
            close(dialog, "okClicked", "cancelClicked");
        }
    }

    void stateInfo(QDialog& dialog) {
        type(dialog, "StateID", one(stateIds));
        close(dialog, "okPressed", "cancelPressed");
    }

    // --- Checks ------------------------------------------------------------------------------
    std::string where() const {
        std::string text = "\n  seed " + std::to_string(sessionSeed) + ", step " +
                           std::to_string(step) +
                           "; replay with TARVEL_RANDOM_SEED=" + std::to_string(sessionSeed) +
                           " TARVEL_RANDOM_SESSIONS=1 TARVEL_RANDOM_STEPS=" + std::to_string(step) +
                           "\n  last actions:";
        for (const std::string& line : recent) {
            text += "\n    " + line;
        }
        return text;
    }

    void violation(const std::string& what) {
        if (!failed) {
            ADD_FAILURE() << what << where();
        }
        failed = true;
    }

    bool isForeign(const void* p) const { return foreign.count(p) != 0; }

    void check() {
        std::set<const State*> members;
        for (const auto& s : model->states) {
            members.insert(s.get());
            if (!isForeign(s.get()) && (s->x < 0 || s->y < 0)) {
                violation("state " + std::to_string(s->stateId) + " at (" + std::to_string(s->x) +
                          ", " + std::to_string(s->y) + "), outside what the canvas can reach");
            }
        }
        for (std::size_t i = 0; i < model->connections.size(); ++i) {
            const Connection& c = *model->connections[i];
            const bool loaded = isForeign(&c);
            for (const State* s : {c.fromState, c.toState}) {
                if (s ? members.count(s) == 0 : !loaded) {
                    violation("connection " + std::to_string(i) +
                              (s ? " points at a state not in the diagram"
                                 : " has a missing state outside a damaged load"));
                }
            }
            for (const Point& p : c.points) {
                if (!loaded && (p.x < 0 || p.y < 0)) {
                    violation("connection " + std::to_string(i) + " has the point (" +
                              std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
                }
            }
            for (const auto& t : c.transitions) {
                if (!isForeign(t.get()) && t->outMessages.size() != t->outICs.size()) {
                    violation("a transition of connection " + std::to_string(i) + " has " +
                              std::to_string(t->outMessages.size()) + " output messages and " +
                              std::to_string(t->outICs.size()) + " receivers");
                }
            }
        }
        if (model->states.size() > 32767 || model->connections.size() > 32767) {
            violation("a list beyond 16-bit positions");
        }
        if (canvas->connectionInProgress() && !canvas->viewport()->hasMouseTracking()) {
            violation("a connection in progress without mouse moves reaching the canvas");
        }
        // Every change of the diagram sets the modified flag.
        if (modifiedFlag == 0) {
            std::string now;
            if (model->saveToBytes(now) != 1) {
                violation("the diagram no longer fits its file format: " + model->saveError());
            } else if (now != cleanBytes) {
                violation("the diagram changed but the modified flag is 0");
            }
        }
    }

    // The bytes at each step of the undo stack: an undo or redo must bring back what the diagram
    // held when the stack last stood there, which is what doing the remaining edits directly
    // gives. Any other action may only add a step (dropping what could be redone) or change
    // nothing; with steps to redo it changed nothing, so the bytes must be those of the step.
    // An action may add more than one step (a drag's release that also ends a connection):
    // whatever stood above the index before it is gone.
    void checkSteps() {
        const QUndoStack& stack = canvas->document().undoStack();
        if ((modifiedFlag == 1) == stack.isClean()) {
            violation("the modified flag is " + std::to_string(modifiedFlag) +
                      " while the stack is " + (stack.isClean() ? "at" : "away from") +
                      " the saved step");
        }
        std::string now;
        if (model->saveToBytes(now) != 1) {
            return;  // check() has said it
        }
        const int index = stack.index();
        if (stack.count() == 0) {
            atStep = {{0, now}};  // New, Open: a fresh stack
            return;
        }
        const auto known = atStep.find(index);
        if (undoing || stack.count() > index) {
            if (known != atStep.end() && known->second != now) {
                violation(std::string(undoing ? "after undo or redo" : "with steps to redo") +
                          ", step " + std::to_string(index) + " of " +
                          std::to_string(stack.count()) +
                          " holds other bytes than before: " + difference(known->second, now));
            }
            return;
        }
        atStep.erase(atStep.upper_bound(std::min(index - 1, indexBefore)), atStep.end());
        atStep[index] = now;
    }

    // Save, load, save: in memory and through Save and Open of the main window. Before, the
    // canvas must show what a fresh drawing of the diagram shows (nothing drawn over it).
    void roundTrip() {
        ++counts.roundTrips;
        log("round trip");
        if (!canvas->connectionInProgress() && !canvas->dragInProgress()) {
            const std::string d = freshdrawing::difference(
                freshdrawing::drawnAfresh(*canvas, view->zoom), freshdrawing::shown(*canvas));
            if (!d.empty()) {
                violation("the canvas shows another picture than a fresh drawing: " + d);
                return;
            }
        }
        std::string first;
        if (model->saveToBytes(first) != 1) {
            violation("save refused: " + model->saveError());
            return;
        }
        IctModel again;
        again.loadFromBytes(first);
        std::string second;
        if (again.saveToBytes(second) != 1 || second != first) {
            violation("saving what was loaded gives other bytes (" + std::to_string(first.size()) +
                      " then " + std::to_string(second.size()) + ")");
            return;
        }

        button("Save")->trigger();
        if (const std::string saved = readFile(file); modifiedFlag != 0 || saved != first) {
            violation("Save did not write the diagram as it is: " + difference(first, saved));
            return;
        }
        prompts.files.push_back(file);
        button("Load")->trigger();
        std::string reopened;
        if (model->saveToBytes(reopened) != 1 || reopened != first || modifiedFlag != 0) {
            violation("Open of the saved file gives another diagram: " +
                      difference(first, reopened));
            return;
        }
        cleanBytes = first;
        foreign.clear();
        if (sessionDamaged) {
            markForeign();  // what came from a damaged file is still in the diagram
        }
        view->grab();  // paint everything once
    }

    QAction* button(const char* name) const {
        QAction* action = view->findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }

    QTemporaryDir dir;
    tarvel::ScopedScriptedPrompts prompts;
    std::unique_ptr<IctView> view;
    WorkView* canvas = nullptr;
    IctModel* model = nullptr;
    std::string file;
    std::string damaged;
    std::mt19937_64 rng;
    std::uint64_t sessionSeed = 0;
    long step = 0;
    bool failed = false;
    bool sessionDamaged = false;  // a damaged file was opened in this session
    QPoint lastPress;
    std::string cleanBytes;             // the diagram when the modified flag was last cleared
    std::set<const void*> foreign;      // objects read from a damaged file
    std::map<int, std::string> atStep;  // the diagram's bytes at each index of the undo stack
    bool undoing = false;               // the last action was an undo or a redo
    int indexBefore = 0;                // the stack's index before the last action
    std::deque<std::string> recent;     // the last actions, for the failure message
    Counts counts;
};

TEST_F(RandomSession, DiagramStaysSoundAndRoundTrips) {
    const auto firstSeed = static_cast<std::uint64_t>(envNumber("TARVEL_RANDOM_SEED", 1));
    const long long sessions = envNumber("TARVEL_RANDOM_SESSIONS", 3);
    const long long steps = envNumber("TARVEL_RANDOM_STEPS", 1500);
    for (long long s = 0; s < sessions; ++s) {
        runSession(firstSeed + static_cast<std::uint64_t>(s), static_cast<long>(steps));
        if (failed || HasFailure()) {
            break;
        }
    }
    if (std::getenv("TARVEL_RANDOM_STEPS")) {
        std::cout << "random sessions: " << sessions << " from seed " << firstSeed << ", "
                  << counts.steps << " steps, " << counts.presses << " presses, " << counts.dialogs
                  << " dialogs, " << counts.roundTrips << " round trips, " << counts.damagedLoads
                  << " damaged loads, " << counts.undos << " undos, " << counts.redos << " redos, "
                  << counts.moves << " moves; at most " << counts.mostStates << " states, "
                  << counts.mostConnections << " connections, " << counts.mostTransitions
                  << " transitions\n";
    }
}

}  // namespace
