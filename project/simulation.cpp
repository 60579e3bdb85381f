/*
 * Carries one run from the project directory to the finished output. The writer is chosen by form,
 * and the engine reports to it through a tap that keeps the error text for the result. A project
 * that does not load and a message file that cannot be read both end as error events, so they
 * reach the output the same way as an error of the run itself.
 */
#include "project/simulation.h"

#include <memory>

#include "model/filebytes.h"
#include "project/paths.h"
#include "project/simengine.h"
#include "project/simjsonwriter.h"
#include "project/simproject.h"
#include "project/simtextwriter.h"

namespace tarvel::sim {
namespace {

// Keeps the error the engine reports, on its way to the writer.
class ErrorTap : public SimEventSink {
public:
    // Holds a reference, so the writer must outlive the tap.
    explicit ErrorTap(SimEventSink& next) : next(next) {}
    void event(const SimEvent& e) override {
        if (e.kind == SimEventKind::Error) {
            error = std::string(e.text);
        }
        next.event(e);
    }
    std::string error;

private:
    SimEventSink& next;
};

}  // namespace

RunResult runSimulation(const std::string& dir, const std::string& messageFile, RunForm form,
                        std::FILE* out, std::string* text) {
    std::unique_ptr<SimWriter> writer;
    if (form == RunForm::Json) {
        writer = std::make_unique<SimJsonWriter>(out);
    } else {
        writer = std::make_unique<SimTextWriter>(out);
    }
    ErrorTap tap(*writer);
    RunResult result;

    SimProject project;
    std::string error;
    bool ran = false;
    if (!project.load(dir, error)) {
        // A project error comes before any instance exists: no final events.
        SimEvent e;
        e.kind = SimEventKind::Error;
        e.text = error;
        tap.event(e);
        writer->finish(nullptr, nullptr);
    } else {
        SimEngine engine(project, tap);
        std::string bytes;
        std::string reason;
        if (!readFileBytes(localPath(messageFile), bytes, reason)) {
            // The reason without the path, which the text names as given.
            const std::size_t colon = reason.rfind(": ");
            engine.failWithoutFile(
                "Cannot read the message file " + messageFile + ": " +
                (colon == std::string::npos ? reason : reason.substr(colon + 2)) + ".");
        } else {
            ran = engine.run(bytes, messageFile);
        }
        // Inside this block because the flags belong to the engine, which ends with it.
        writer->finish(&project, &engine.firedTransitions());
    }
    result.error = tap.error;
    result.status = ran ? runEnded : runFailed;
    // Asked after finish, whose flush may be the first write to fail. A failed write replaces the
    // run's own error.
    if (writer->failed()) {
        result.status = runFailed;
        result.error = "The output could not be written.";
    }
    // Flushing to a file empties the buffer, so the whole output is found here only when out is
    // null.
    if (text) {
        *text = writer->text();
    }
    return result;
}

}  // namespace tarvel::sim
