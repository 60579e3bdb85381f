// Painting and start-up of the editor, each against a bare baseline in the same run.
//
//   Paint:    the canvas painting 10,000 states and 10,000 connections into an image, against a
//             bare QPainter loop drawing the same ellipses, texts, lines and markers into the
//             same image. Goal: within 1.1x, both when the canvas copies the picture it keeps
//             and when it draws the picture again (measured in turns with the loop, so that the
//             machine's changes of speed fall on both). A repaint of a small exposed
//             rectangle shows what the clipping saves.
//   Picture:  over 32,767 states at the same zoom and viewport, each goal 2x: a rubber-band
//             move, against the band's two segments drawn alone on a blank picture; a drag
//             step of a state with four connections, against the same drag over a diagram of
//             only that state and its neighbours; a 60 x 60 exposure, against the same over
//             an empty diagram.
//   Start-up: this program started again as a child that builds the main window and exits at
//             its first painted canvas, against a child with a minimal QMainWindow showing one
//             label of text (which sets up fonts too). Goal: within 1.5x.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/appstate.h"
#include "app/ictview.h"
#include "bench/ratioreporter.h"
#include "editor/workview.h"
#include "model/ictmodel.h"

namespace {

constexpr int side = 100;  // 100 x 100 states
constexpr int pitch = 10;  // overlapping, so that all of them lie in one 1000 x 1000 image
constexpr int extent = side * pitch + 40;

// The same diagram for both: states on a grid, each connected to its right neighbour by a
// routed connection of four points.
void fill(IctModel& model) {
    model.removeAll();
    for (int i = 0; i < side * side; ++i) {
        auto x = static_cast<int16_t>(20 + (i % side) * pitch);
        auto y = static_cast<int16_t>(20 + (i / side) * pitch);
        model.addState(std::make_unique<State>(static_cast<int16_t>(i), x, y));
    }
    for (int i = 0; i < side * side; ++i) {
        State* from = model.states[i].get();
        State* to = model.states[(i + 1) % (side * side)].get();
        auto c = std::make_unique<Connection>(from->x, from->y, to->x, to->y, 0, 0, from, to);
        c->points = {{from->x, static_cast<int16_t>(from->y + 15)},
                     {from->x, static_cast<int16_t>(from->y + 20)},
                     {to->x, static_cast<int16_t>(from->y + 20)},
                     {to->x, static_cast<int16_t>(to->y + 15)}};
        model.addConnection(std::move(c));
    }
}

struct Editor {
    Editor() {
        view.resize(extent + 200, extent + 200);
        view.show();
        canvas = view.canvas;
        canvas->setFixedSize(extent + 20, extent + 20);
        // The plain drawing, which the bare loop draws too; Paint_CanvasReadable adds the rest.
        canvas->setDrawOptions(DrawOptions{});
        fill(*canvas->getModel());
        QApplication::processEvents();
    }
    IctView view;
    WorkView* canvas = nullptr;
};

// Made at the first use and destroyed before the application object (closeEditor).
std::unique_ptr<Editor> theEditor;
Editor& editor() {
    if (!theEditor) {
        theEditor = std::make_unique<Editor>();
    }
    return *theEditor;
}
void closeEditor() {
    theEditor.reset();
}

// The canvas with one of the diagrams below in it, its picture drawn.
enum class Diagram { Grid, Big, Neighbours, Empty };
WorkView* canvasWith(Diagram d);

// A paint of the whole viewport: the picture the canvas keeps is copied.
void Paint_Canvas(benchmark::State& s) {
    WorkView* canvas = canvasWith(Diagram::Grid);
    QImage image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s) {
        canvas->viewport()->render(&image);
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * 2 * side * side);
}
BENCHMARK(Paint_Canvas)->Unit(benchmark::kMillisecond);

// The same with the picture drawn again each time, as after a zoom or a resize.
void Paint_CanvasRedrawn(benchmark::State& s) {
    WorkView* canvas = canvasWith(Diagram::Grid);
    QImage image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s) {
        canvas->invalidateDrawing();
        canvas->viewport()->render(&image);
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(s.iterations() * 2 * side * side);
}
BENCHMARK(Paint_CanvasRedrawn)->Unit(benchmark::kMillisecond);

// With the View menu's options as the editor starts: arrowheads, labels, antialiasing.
void Paint_CanvasReadable(benchmark::State& s) {
    WorkView* canvas = canvasWith(Diagram::Grid);
    canvas->setDrawOptions(DrawOptions::readable());
    QImage image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : s) {
        canvas->invalidateDrawing();  // the drawing itself, not a copy of the kept picture
        canvas->viewport()->render(&image);
        benchmark::ClobberMemory();
    }
    canvas->setDrawOptions(DrawOptions{});
    s.SetItemsProcessed(s.iterations() * 2 * side * side);
}
BENCHMARK(Paint_CanvasReadable)->Unit(benchmark::kMillisecond);

// The same drawing calls, straight from a list of plain numbers.
class BareLoop {
public:
    explicit BareLoop(WorkView* canvas)
        : image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied),
          font(canvas->viewport()->font()),
          blue(WorkView::stateColour, 0),
          ink(canvas->palette().color(QPalette::WindowText), 0),
          green(WorkView::startColour, 0),
          red(WorkView::endColour, 0),
          paper(canvas->palette().color(QPalette::Base)),
          ascent(QFontMetrics(font).ascent()) {
        const IctModel& model = *canvas->getModel();
        for (const auto& st : model.states) {
            states.push_back({st->x, st->y});
        }
        for (const auto& c : model.connections) {
            std::vector<QPoint> line;
            for (const Point& p : c->points) {
                line.emplace_back(p.x, p.y);
            }
            lines.push_back(std::move(line));
        }
    }

    void draw() {
        QPainter p(&image);
        p.fillRect(image.rect(), paper);
        p.setFont(font);
        p.setPen(blue);
        int i = 0;
        for (const QPoint& st : states) {
            p.drawEllipse(QRect(st.x() - 15, st.y() - 15, 30, 30));
            p.drawText(QPoint(st.x() - 8, st.y() - 8 + ascent), QString::number(i++));
        }
        for (const auto& line : lines) {
            p.setPen(ink);
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(line.data(), static_cast<int>(line.size()));
            p.setBrush(paper);
            p.setPen(green);
            p.drawRect(line.front().x() - 2, line.front().y() - 2, 4, 4);
            p.setPen(red);
            p.drawRect(line.back().x() - 2, line.back().y() - 2, 4, 4);
        }
        p.end();
        benchmark::ClobberMemory();
    }

private:
    QImage image;
    QFont font;
    QPen blue, ink, green, red;
    QBrush paper;
    int ascent;
    std::vector<QPoint> states;
    std::vector<std::vector<QPoint>> lines;
};

void Paint_BareLoop(benchmark::State& s) {
    BareLoop bare(canvasWith(Diagram::Grid));
    for (auto _ : s) {
        bare.draw();
    }
    s.SetItemsProcessed(s.iterations() * 2 * side * side);
}
BENCHMARK(Paint_BareLoop)->Unit(benchmark::kMillisecond);

// The picture drawn again and the bare loop in turns, each iteration one of both: the machine's
// speed changes during a run (other load, the processor's clock) fall on both sides of the
// ratio alike. The counter ratio is that of the sums.
void Paint_RedrawnAgainstBareLoop(benchmark::State& s) {
    WorkView* canvas = canvasWith(Diagram::Grid);
    BareLoop bare(canvas);
    QImage image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    double redrawn = 0, loop = 0;
    for (auto _ : s) {
        QElapsedTimer clock;
        clock.start();
        canvas->invalidateDrawing();
        canvas->viewport()->render(&image);
        benchmark::ClobberMemory();
        const qint64 middle = clock.nsecsElapsed();
        bare.draw();
        redrawn += static_cast<double>(middle);
        loop += static_cast<double>(clock.nsecsElapsed() - middle);
    }
    const double n = static_cast<double>(s.iterations());
    s.counters["redrawn_ms"] = redrawn / 1e6 / n;
    s.counters["bare_ms"] = loop / 1e6 / n;
    s.counters["ratio"] = loop > 0 ? redrawn / loop : 0;
}
BENCHMARK(Paint_RedrawnAgainstBareLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A 60 x 60 pixel exposure, as a rubber-band move or an added state causes.
void Paint_CanvasSmallExposure(benchmark::State& s) {
    WorkView* canvas = canvasWith(Diagram::Grid);
    QImage image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const QRegion exposed(400, 400, 60, 60);
    for (auto _ : s) {
        canvas->viewport()->render(&image, QPoint(), exposed);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Paint_CanvasSmallExposure)->Unit(benchmark::kMicrosecond);

// --- The kept picture, over 32,767 states --------------------------------------------------
// The same zoom and viewport as the full repaint above, the states on a finer grid.

constexpr int bigSide = 182;  // 182 states a row, 181 rows, the last one short
constexpr int bigPitch = 5;
constexpr int bigCount = 32767;
// The state the drag moves, in the middle, with four connections: from its left neighbour,
// to its right one, to the one above and from the one below.
constexpr int dragged = 90 * bigSide + 91;

Point bigAt(int i) {
    return {static_cast<int16_t>(20 + (i % bigSide) * bigPitch),
            static_cast<int16_t>(20 + (i / bigSide) * bigPitch)};
}

void connect(IctModel& model, int from, int to) {
    State* a = model.states[static_cast<std::size_t>(from)].get();
    State* b = model.states[static_cast<std::size_t>(to)].get();
    auto c = std::make_unique<Connection>(a->x, a->y, b->x, b->y, static_cast<int16_t>(from),
                                          static_cast<int16_t>(to), a, b);
    c->points = {{a->x, a->y}, {b->x, a->y}, {b->x, b->y}};
    model.addConnection(std::move(c));
}

// all: the whole diagram, each state connected to the next; else only the dragged state and
// its four neighbours, at the same places.
void fillBig(IctModel& model, bool all) {
    model.removeAll();
    const int above = dragged - bigSide, below = dragged + bigSide;
    for (int i = 0; i < bigCount; ++i) {
        const bool neighbour =
            i == dragged || i == dragged - 1 || i == dragged + 1 || i == above || i == below;
        if (all || neighbour) {
            model.addState(
                std::make_unique<State>(static_cast<int16_t>(i), bigAt(i).x, bigAt(i).y));
        }
    }
    auto position = [&](int i) {
        if (all) {
            return i;
        }
        const int order[] = {above, dragged - 1, dragged, dragged + 1, below};
        return static_cast<int>(std::find(std::begin(order), std::end(order), i) - order);
    };
    if (all) {
        for (int i = 0; i + 1 < bigCount - 2; ++i) {
            connect(model, i, i + 1);
        }
    } else {
        connect(model, position(dragged - 1), position(dragged));
        connect(model, position(dragged), position(dragged + 1));
    }
    connect(model, position(dragged), position(above));
    connect(model, position(below), position(dragged));
}

// Puts the diagram into the canvas and lets it paint once, so that its picture is drawn.
Diagram shown = Diagram::Grid;
WorkView* canvasWith(Diagram d) {
    WorkView* canvas = editor().canvas;
    if (shown != d) {
        IctModel& model = *canvas->getModel();
        switch (d) {
            case Diagram::Grid:
                fill(model);
                break;
            case Diagram::Big:
                fillBig(model, true);
                break;
            case Diagram::Neighbours:
                fillBig(model, false);
                break;
            case Diagram::Empty:
                model.removeAll();
                break;
        }
        shown = d;
        canvas->invalidateDrawing();
    }
    canvas->viewport()->repaint();
    QApplication::processEvents();
    return canvas;
}

void send(QWidget* target, QEvent::Type type, QPoint pixel, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pixel), target->mapToGlobal(QPointF(pixel)), Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// A straight connection from the first state's rim, its band swinging between two far
// corners: each step erases one long slanted band and draws another. The paint happens as
// the window system asks for it.
void RubberBand_Canvas(benchmark::State& s) {
    WorkView* canvas = canvasWith(Diagram::Big);
    IctView& view = editor().view;
    view.editMode = EditMode::Connect;
    view.turningPoints = false;
    QWidget* viewport = canvas->viewport();
    send(viewport, QEvent::MouseButtonPress, {20 + 15, 20}, Qt::LeftButton);
    const QPoint ends[] = {{900, 880}, {880, 900}};
    int k = 0;
    for (auto _ : s) {
        send(viewport, QEvent::MouseMove, ends[k++ % 2], Qt::LeftButton);
        QApplication::processEvents();
    }
    canvas->resetConnection();
    view.editMode = EditMode::None;
    canvas->viewport()->repaint();
}
BENCHMARK(RubberBand_Canvas)->Unit(benchmark::kMicrosecond);

// The band's two segments alone, drawn on a blank picture of the same size.
void RubberBand_BareSegments(benchmark::State& s) {
    WorkView* canvas = editor().canvas;
    QPixmap blank(canvas->viewport()->size());
    blank.fill(Qt::white);
    const QPoint from(20 + 15, 20), ends[] = {{900, 880}, {880, 900}};
    int k = 0;
    for (auto _ : s) {
        QPainter p(&blank);
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(from, ends[k % 2]);
        p.drawLine(from, ends[(k + 1) % 2]);
        ++k;
        p.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(RubberBand_BareSegments)->Unit(benchmark::kMicrosecond);

// One step of a drag in the move mode: the state with its four connections follows the
// pointer back and forth by 30 pixels.
void dragSteps(benchmark::State& s, Diagram d) {
    WorkView* canvas = canvasWith(d);
    IctView& view = editor().view;
    view.editMode = EditMode::MoveState;
    QWidget* viewport = canvas->viewport();
    const Point at = bigAt(dragged);
    const QPoint pressed(at.x, at.y);  // zoom 1, no offset
    send(viewport, QEvent::MouseButtonPress, pressed, Qt::LeftButton);
    const QPoint steps[] = {pressed + QPoint(30, 20), pressed + QPoint(60, 40)};
    int k = 0;
    for (auto _ : s) {
        send(viewport, QEvent::MouseMove, steps[k++ % 2], Qt::LeftButton);
        QApplication::processEvents();
    }
    // Escape puts the state back: the diagram stays as it was for the next case.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(canvas, &escape);
    send(viewport, QEvent::MouseButtonRelease, pressed, Qt::NoButton);
    view.editMode = EditMode::None;
    QApplication::processEvents();
}
void Drag_Canvas(benchmark::State& s) {
    dragSteps(s, Diagram::Big);
}
void Drag_NeighboursOnly(benchmark::State& s) {
    dragSteps(s, Diagram::Neighbours);
}
BENCHMARK(Drag_Canvas)->Unit(benchmark::kMicrosecond);
BENCHMARK(Drag_NeighboursOnly)->Unit(benchmark::kMicrosecond);

// What an edit costs over 32,767 states, shown at once: the last state removed and added
// again through the document (the index follows each change; the picture is drawn again
// where the state was).
void Edit_RemoveAndAddState(benchmark::State& s) {
    WorkView* canvas = canvasWith(Diagram::Big);
    DiagramDocument& doc = canvas->document();
    const Point at = bigAt(bigCount - 1);
    for (auto _ : s) {
        doc.removeState(static_cast<int16_t>(canvas->getModel()->states.size() - 1));
        QApplication::processEvents();
        doc.addState(bigCount - 1, at);
        QApplication::processEvents();
    }
    shown = Diagram::Grid;  // its connections are gone: made again by the next case
}
BENCHMARK(Edit_RemoveAndAddState)->Unit(benchmark::kMillisecond);

// A 60 x 60 pixel exposure over 32,767 states, and over an empty diagram.
void smallExposure(benchmark::State& s, Diagram d) {
    WorkView* canvas = canvasWith(d);
    QImage image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const QRegion exposed(400, 400, 60, 60);
    for (auto _ : s) {
        canvas->viewport()->render(&image, QPoint(), exposed);
        benchmark::ClobberMemory();
    }
}
void Paint_SmallExposureBig(benchmark::State& s) {
    smallExposure(s, Diagram::Big);
}
void Paint_SmallExposureEmpty(benchmark::State& s) {
    smallExposure(s, Diagram::Empty);
}
BENCHMARK(Paint_SmallExposureBig)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint_SmallExposureEmpty)->Unit(benchmark::kMicrosecond);

// --- Start-up --------------------------------------------------------------------------------

// Child mode: build the window, quit at its first paint.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }
};

int runChild(const char* which) {
    int argc = 1;
    char name[] = "bench_canvas";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    FirstPaint watcher;
    if (std::strcmp(which, "tarvel") == 0) {
        IctView view;
        if (!view.canvas) {
            return 1;
        }
        view.canvas->viewport()->installEventFilter(&watcher);
        view.show();
        return app.exec();
    }
    QMainWindow window;
    window.resize(IctView::startWidth, IctView::startHeight);  // the editor's size
    auto* central = new QLabel(QStringLiteral("Tarvel"));
    central->setAutoFillBackground(true);
    window.setCentralWidget(central);
    central->installEventFilter(&watcher);
    window.show();
    return app.exec();
}

double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One start of the child: its wall time and its own processor time, in seconds.
struct Start {
    double wall = 0, cpu = 0;
    bool ok = false;
};
Start startChild(const char* which) {
    const QString self = QCoreApplication::applicationFilePath();
    const double before = childCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QProcess child;
    child.start(self, {QStringLiteral("--startup-child=%1").arg(QLatin1String(which))});
    Start s;
    s.ok = child.waitForFinished(30000) && child.exitCode() == 0;
    s.wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    s.cpu = childCpuSeconds() - before;
    return s;
}

// Each iteration starts the editor and the minimal window one right after the other (taking
// turns at going first), so that a change of load on the machine falls on both sides of the
// ratio alike. The ratios of the sums, for wall time and for the children's own processor time
// (less disturbed by other load), are the counters wall_ratio and cpu_ratio.
void Startup_EditorAgainstMinimalWindow(benchmark::State& s) {
    Start editorSum, minimalSum;
    bool editorFirst = true;
    for (auto _ : s) {
        Start starts[2];
        const char* order[2] = {"tarvel", "minimal"};
        if (!editorFirst) {
            std::swap(order[0], order[1]);
        }
        for (int i = 0; i < 2; ++i) {
            starts[i] = startChild(order[i]);
            if (!starts[i].ok) {
                s.SkipWithError("the child did not start");
                return;
            }
        }
        const Start& editor = starts[editorFirst ? 0 : 1];
        const Start& minimal = starts[editorFirst ? 1 : 0];
        editorSum.wall += editor.wall;
        editorSum.cpu += editor.cpu;
        minimalSum.wall += minimal.wall;
        minimalSum.cpu += minimal.cpu;
        editorFirst = !editorFirst;
    }
    const double n = static_cast<double>(s.iterations());
    s.counters["editor_ms"] = editorSum.wall * 1000 / n;
    s.counters["minimal_ms"] = minimalSum.wall * 1000 / n;
    s.counters["editor_cpu_ms"] = editorSum.cpu * 1000 / n;
    s.counters["minimal_cpu_ms"] = minimalSum.cpu * 1000 / n;
    s.counters["wall_ratio"] = minimalSum.wall > 0 ? editorSum.wall / minimalSum.wall : 0;
    s.counters["cpu_ratio"] = minimalSum.cpu > 0 ? editorSum.cpu / minimalSum.cpu : 0;
}
BENCHMARK(Startup_EditorAgainstMinimalWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    // The user's own settings stay out of the measurement (and untouched).
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--startup-child=", 16) == 0) {
            return runChild(argv[i] + 16);
        }
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.compare("paint / bare loop", "Paint_Canvas", "Paint_BareLoop", 1.1);
    reporter.counter("paint, picture drawn again / bare loop", "Paint_RedrawnAgainstBareLoop",
                     "ratio", 1.1);
    reporter.compare("rubber-band move, 32,767 states / its two segments on a blank picture",
                     "RubberBand_Canvas", "RubberBand_BareSegments", 2);
    reporter.compare("drag step, 32,767 states / the state and its neighbours alone", "Drag_Canvas",
                     "Drag_NeighboursOnly", 2);
    reporter.compare("60 x 60 exposure, 32,767 states / an empty diagram", "Paint_SmallExposureBig",
                     "Paint_SmallExposureEmpty", 2);
    reporter.counter("start-up / minimal window (wall)", "Startup_EditorAgainstMinimalWindow",
                     "wall_ratio", 1.5);
    reporter.counter("start-up / minimal window (child CPU)", "Startup_EditorAgainstMinimalWindow",
                     "cpu_ratio", 1.5);
    reporter.run();
    closeEditor();
    benchmark::Shutdown();
    return 0;
}
