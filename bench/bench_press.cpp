// A press on the canvas in modes 2 (delete a state) and 5 (state information) over a diagram of
// 32767 states, against a bare loop over the same centres computing the same squared
// distances. The press hits nothing, so every state is looked at. Goal: within 1.5x.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <vector>

#include "app/appstate.h"
#include "app/ictview.h"
#include "bench/ratioreporter.h"
#include "editor/workview.h"
#include "model/ictmodel.h"

namespace {

constexpr int count = 32767;
const QPoint pressAt(5, 5);  // diagram point (5, 5) at zoom 1.0: far from every state

struct Editor {
    Editor() {
        view.show();
        for (int i = 0; i < count; ++i) {
            auto x = static_cast<int16_t>(100 + (i % 200) * 40);
            auto y = static_cast<int16_t>(100 + (i / 200) * 40);
            view.canvas->getModel()->addState(
                std::make_unique<State>(static_cast<int16_t>(i), x, y));
        }
        QApplication::processEvents();
    }
    IctView view;
};

// Made at the first use and destroyed before the application object.
std::unique_ptr<Editor> theEditor;
Editor& editor() {
    if (!theEditor) {
        theEditor = std::make_unique<Editor>();
    }
    return *theEditor;
}

void press(benchmark::State& s, int16_t mode) {
    Editor& e = editor();
    e.view.editMode = static_cast<EditMode>(mode);
    QWidget* viewport = e.view.canvas->viewport();
    const QPointF at(pressAt);
    for (auto _ : s) {
        QMouseEvent down(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &down);
    }
    if (e.view.canvas->getModel()->states.size() != count) {
        s.SkipWithError("the press changed the diagram");
    }
    s.SetItemsProcessed(s.iterations() * count);
}

void Press_Mode2DeleteState(benchmark::State& s) {
    press(s, 2);
}
void Press_Mode5StateInfo(benchmark::State& s) {
    press(s, 5);
}
BENCHMARK(Press_Mode2DeleteState)->Unit(benchmark::kMicrosecond);
BENCHMARK(Press_Mode5StateInfo)->Unit(benchmark::kMicrosecond);

void Press_BareLoop(benchmark::State& s) {
    struct Centre {
        int16_t x, y;
    };
    std::vector<Centre> centres;
    for (const auto& st : editor().view.canvas->getModel()->states) {
        centres.push_back({st->x, st->y});
    }
    const int x = pressAt.x(), y = pressAt.y();
    for (auto _ : s) {
        int found = -1;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            const long dx = x - centres[i].x, dy = y - centres[i].y;
            if (dx * dx + dy * dy <= 225) {
                found = static_cast<int>(i);
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    s.SetItemsProcessed(s.iterations() * count);
}
BENCHMARK(Press_BareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.compare("press in mode 2 / bare loop", "Press_Mode2DeleteState", "Press_BareLoop",
                     1.5);
    reporter.compare("press in mode 5 / bare loop", "Press_Mode5StateInfo", "Press_BareLoop", 1.5);
    reporter.run();
    theEditor.reset();
    benchmark::Shutdown();
    return 0;
}
