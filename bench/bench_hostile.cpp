// Hostile input files against the same bytes in an ordinary shape, in the same run.
//
//   Review:  the compile review dialog opened, laid out and painted on an ic.dat whose 1 MB
//            sits on one line, against the same megabyte in lines of 60 characters. Goal: well
//            under two seconds; Qt lays the long line out as one piece, which costs about 10x
//            the short lines.
//   Project: the project dialog opened, laid out and painted on a proj.ini of 10,000 entries,
//            against a bare QListWidget showing the same entries, and on one whose single entry
//            runs to 1 MB, against the dialog on one ordinary entry. Goal: within 3x. (A bare
//            list lays the megabyte entry out in about 2.7 s; the dialog shows it by its ends.)
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

#include "app/compileinputdlg.h"
#include "app/projectfiledlg.h"
#include "bench/ratioreporter.h"
#include "project/paths.h"

namespace {

constexpr std::size_t megabyte = 1 << 20;

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A megabyte of ic.dat words, either on one line or broken every 60 characters.
std::string icDat(bool oneLine) {
    std::string text = "// head\n";
    std::size_t column = 0;
    for (std::size_t i = 0; text.size() < megabyte; ++i) {
        const std::string word = "MSG" + std::to_string(i) + "/" + std::to_string(i % 977) + " ";
        text += word;
        column += word.size();
        if (!oneLine && column >= 60) {
            text += '\n';
            column = 0;
        }
    }
    return text + "\n%\n";
}

void showAndPaint(QWidget& widget) {
    widget.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(widget.grab());
}

void review(benchmark::State& state, bool oneLine) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("ic.dat").toStdString();
    writeFile(path, icDat(oneLine));
    for (auto _ : state) {
        CompileInputDlg dialog(path, nullptr);
        if (!dialog.loaded() || !dialog.fileRead()) {
            state.SkipWithError("the review dialog could not be shown");
            return;
        }
        showAndPaint(dialog);
    }
}

void Review_OneMegabyteLine(benchmark::State& state) {
    review(state, true);
}
BENCHMARK(Review_OneMegabyteLine)->Unit(benchmark::kMillisecond)->Iterations(5);

void Review_MegabyteInShortLines(benchmark::State& state) {
    review(state, false);
}
BENCHMARK(Review_MegabyteInShortLines)->Unit(benchmark::kMillisecond)->Iterations(5);

enum class Project { TenThousand, MegabyteEntry, OneEntry };

std::vector<std::string> entries(Project kind) {
    switch (kind) {
        case Project::MegabyteEntry:
            return {std::string(megabyte, 'e') + ".gra"};
        case Project::OneEntry:
            return {"door.gra"};
        case Project::TenThousand:
            break;
    }
    std::vector<std::string> out;
    for (int i = 0; i < 10000; ++i) {
        out.push_back("diagram" + std::to_string(i) + ".gra");
    }
    return out;
}

void projectDialog(benchmark::State& state, Project kind) {
    QTemporaryDir dir;
    tarvel::ScopedWorkingDirectory cwd(dir.path().toStdString());
    std::string value;
    for (const std::string& e : entries(kind)) {
        value += " " + e;
    }
    writeFile("proj.ini", "[Files]\r\nFile_List=" + value + "\r\n");
    for (auto _ : state) {
        ProjectFileDlg dialog(nullptr);
        if (!dialog.loaded()) {
            state.SkipWithError("the project dialog could not be shown");
            return;
        }
        showAndPaint(dialog);
    }
}

void Project_TenThousandEntries(benchmark::State& state) {
    projectDialog(state, Project::TenThousand);
}
BENCHMARK(Project_TenThousandEntries)->Unit(benchmark::kMillisecond)->Iterations(5);

void Project_BareListTenThousand(benchmark::State& state) {
    const std::vector<std::string> texts = entries(Project::TenThousand);
    for (auto _ : state) {
        QListWidget list;
        for (const std::string& t : texts) {
            list.addItem(QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())));
        }
        list.resize(400, 300);
        showAndPaint(list);
    }
}
BENCHMARK(Project_BareListTenThousand)->Unit(benchmark::kMillisecond)->Iterations(5);

void Project_MegabyteEntry(benchmark::State& state) {
    projectDialog(state, Project::MegabyteEntry);
}
BENCHMARK(Project_MegabyteEntry)->Unit(benchmark::kMillisecond)->Iterations(5);

void Project_OneOrdinaryEntry(benchmark::State& state) {
    projectDialog(state, Project::OneEntry);
}
BENCHMARK(Project_OneOrdinaryEntry)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    reporter.limit("review, one megabyte line", "Review_OneMegabyteLine", 2);
    reporter.compare("project dialog, 10,000 entries / bare list", "Project_TenThousandEntries",
                     "Project_BareListTenThousand", 3);
    reporter.compare("project dialog, one megabyte entry / one ordinary entry",
                     "Project_MegabyteEntry", "Project_OneOrdinaryEntry", 3);
    reporter.run();
    benchmark::Shutdown();
    return 0;
}
