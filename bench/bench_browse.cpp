// The text browser on a run's output of 270 MB and the review dialog on an ic.dat of 21 MB,
// each shown while the rest of the file is read:
//   first text: from the dialog's construction to its first screen shown. Goal: 0.5 s.
//   longest turn: the longest the event loop waits for one portion while the rest is read.
//                 Goal: 0.1 s, so Close answers at once.
//   memory: the browser's peak resident size over the program's before, against the file's
//           size. Goal: 3x.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "app/compileinputdlg.h"
#include "bench/ratioreporter.h"
#include "editor/textbrowse.h"
#include "editor/textpieceview.h"
#include "platform/modal.h"

namespace {

constexpr std::size_t megabyte = std::size_t{1} << 20;

// Lines of a run's trace, of 20 to 100 characters (some over 79, read in two pieces).
void writeTrace(const std::string& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string chunk;
    for (std::size_t written = 0, i = 0; written < bytes; ++i) {
        std::string line = std::to_string(i) + "  DOOR(3)  on OPEN 1.00  transition " +
                           std::to_string(i % 17) + " ";
        line.resize(20 + i % 81, '.');
        chunk += line + "\r\n";
        if (chunk.size() >= megabyte) {
            out << chunk;
            written += chunk.size();
            chunk.clear();
        }
    }
}

struct Files {
    Files() {
        trace = dir.filePath("tmpfile").toStdString();
        writeTrace(trace, 270 * megabyte);
        icDat = dir.filePath("ic.dat").toStdString();
        writeTrace(icDat, 21 * megabyte);
    }
    QTemporaryDir dir;
    std::string trace, icDat;
};
Files& files() {
    static Files f;
    return f;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Records the longest gap between turns of the event loop while the dialog reads.
class TurnWatch : public QObject {
public:
    void start() {
        clock.start();
        last = 0;
        startTimer(0);
    }
    qint64 longest = 0;

protected:
    void timerEvent(QTimerEvent*) override {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }

private:
    QElapsedTimer clock;
    qint64 last = 0;
};

void Browse_FirstText(benchmark::State& state) {
    const std::string& path = files().trace;
    for (auto _ : state) {
        QElapsedTimer clock;
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
            d.findChild<QPushButton*>("Ok")->click();
        });
        clock.start();
        TextBrowse browse(nullptr, path);
    }
}
BENCHMARK(Browse_FirstText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void Browse_WholeFile(benchmark::State& state) {
    const std::string& path = files().trace;
    const long before = peakKilobytes();
    qint64 longest = 0;
    for (auto _ : state) {
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            auto& browse = static_cast<TextBrowse&>(d);
            TurnWatch watch;
            watch.start();
            while (browse.reading()) {
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            longest = watch.longest;
            d.findChild<QPushButton*>("Ok")->click();
        });
        TextBrowse browse(nullptr, path);
    }
    const double grown = static_cast<double>(peakKilobytes() - before) * 1024;
    state.counters["memory_ratio"] = grown / static_cast<double>(270 * megabyte);
    state.counters["longest_turn_s"] = static_cast<double>(longest) / 1e9;
}
BENCHMARK(Browse_WholeFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void Review_FirstText(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CompileInputDlg dialog(files().icDat, nullptr);
        if (!dialog.loaded() || !dialog.fileRead()) {
            state.SkipWithError("the review dialog could not be shown");
            return;
        }
        dialog.show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 0);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(Review_FirstText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void Review_WholeFile(benchmark::State& state) {
    qint64 longest = 0;
    for (auto _ : state) {
        CompileInputDlg dialog(files().icDat, nullptr);
        dialog.show();
        TurnWatch watch;
        watch.start();
        while (dialog.reading()) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        longest = std::max(longest, watch.longest);
    }
    state.counters["longest_turn_s"] = static_cast<double>(longest) / 1e9;
}
BENCHMARK(Review_WholeFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.limit("browser, first text of 270 MB", "Browse_FirstText", 0.5);
    reporter.counter("browser, peak memory / file size", "Browse_WholeFile", "memory_ratio", 3);
    reporter.counter("browser, longest turn while reading", "Browse_WholeFile", "longest_turn_s",
                     0.1, true);
    reporter.limit("review, first text of 21 MB", "Review_FirstText", 0.5);
    reporter.counter("review, longest turn while reading", "Review_WholeFile", "longest_turn_s",
                     0.1, true);
    reporter.run();
    benchmark::Shutdown();
    return 0;
}
