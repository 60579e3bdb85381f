/*
 * Passes messages and questions to the Prompts object in force, which is the one given to
 * setPrompts or else a fallback for running without a user. ScriptedPrompts records each call and
 * replies from queues filled beforehand, front first.
 */
#include "project/prompts.h"

#include <cstdio>

namespace tarvel {
namespace {

// Needs no user: messages go to stderr, a question gets its default answer without being printed,
// and a file choice counts as cancelled.
class StderrPrompts : public Prompts {
public:
    void message(const std::string& caption, const std::string& text, Icon) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    Answer ask(const std::string&, const std::string&, Buttons, Answer defaultAnswer,
               Icon) override {
        return defaultAnswer;
    }
    std::optional<std::string> chooseFile(const std::string&, const std::string&,
                                          const std::string&, const std::string&,
                                          FileForm) override {
        return std::nullopt;
    }
};

StderrPrompts stderrPrompts;
// Not owned: the object must live until setPrompts replaces it. Null selects stderrPrompts.
Prompts* current = nullptr;

}  // namespace

Prompts& prompts() {
    return current ? *current : stderrPrompts;
}
void setPrompts(Prompts* p) {
    current = p;
}

void ScriptedPrompts::message(const std::string& caption, const std::string& text, Icon icon) {
    records.push_back({"message", caption, text, Buttons::Ok, Answer::Ok, icon, {}});
}

Answer ScriptedPrompts::ask(const std::string& caption, const std::string& text, Buttons buttons,
                            Answer defaultAnswer, Icon icon) {
    // The record holds the default answer, not the one taken from the queue below.
    records.push_back({"ask", caption, text, buttons, defaultAnswer, icon, {}});
    if (answers.empty()) {
        return defaultAnswer;
    }
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<std::string> ScriptedPrompts::chooseFile(const std::string& title,
                                                       const std::string& dir,
                                                       const std::string& initialName,
                                                       const std::string&, FileForm form) {
    // The title is stored as caption and the initial name as text, so shown gives "title|name" for
    // a file choice.
    records.push_back({"file", title, initialName, Buttons::Ok, Answer::Ok, Icon::None, dir, form});
    if (files.empty()) {
        return std::nullopt;
    }
    auto f = files.front();
    files.pop_front();
    return f;
}

std::vector<std::string> ScriptedPrompts::shown() const {
    std::vector<std::string> out;
    for (const Record& r : records) {
        out.push_back(r.caption + "|" + r.text);
    }
    return out;
}

}  // namespace tarvel
