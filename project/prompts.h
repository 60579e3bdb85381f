#pragma once
// Question boxes, message boxes and the file-select dialog behind one interface, so commands
// can be driven by a script in tests and run headless in tarvel-cli. Qt-free: the Qt
// implementation is QtPrompts (qtprompts.h). Texts are UTF-8: a path of the file system goes
// in as it is, a stored (Latin-1) text such as a name from a diagram through latin1ToUtf8.

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tarvel {

enum class Answer { Ok, Yes, No, Cancel };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Icon { None, Information, Question, Warning, Error };
// The file dialog's two forms: Open takes any name; Save asks before it names a file that exists.
enum class FileForm { Open, Save };

class Prompts {
public:
    virtual ~Prompts() = default;
    // A message box with an OK button.
    virtual void message(const std::string& caption, const std::string& text,
                         Icon icon = Icon::None) = 0;
    // A question box; returns the button pressed (Cancel / No when the box is closed otherwise).
    virtual Answer ask(const std::string& caption, const std::string& text, Buttons buttons,
                       Answer defaultAnswer, Icon icon = Icon::Question) = 0;
    // The file-select dialog, starting in dir; the chosen file need not exist. The save form
    // asks before it answers a file that exists. The full path, or nothing when the user
    // cancels.
    virtual std::optional<std::string> chooseFile(const std::string& title, const std::string& dir,
                                                  const std::string& initialName,
                                                  const std::string& filter,
                                                  FileForm form = FileForm::Open) = 0;
};

// The prompts in force. Without one installed, messages go to stderr as "<caption>: <text>"
// and questions take their default answer, file dialogs are cancelled.
Prompts& prompts();
// Installs p (not owned); null goes back to the stderr default.
void setPrompts(Prompts* p);

// Answers from a script and records every box, for tests.
class ScriptedPrompts : public Prompts {
public:
    struct Record {
        std::string kind;  // "message", "ask" or "file"
        std::string caption;
        std::string text;
        Buttons buttons = Buttons::Ok;
        Answer defaultAnswer = Answer::Ok;
        Icon icon = Icon::None;
        std::string dir;                 // file dialogs: the directory it opened in
        FileForm form = FileForm::Open;  // file dialogs: the form shown
    };

    void message(const std::string& caption, const std::string& text, Icon icon) override;
    Answer ask(const std::string& caption, const std::string& text, Buttons buttons,
               Answer defaultAnswer, Icon icon) override;
    std::optional<std::string> chooseFile(const std::string& title, const std::string& dir,
                                          const std::string& initialName, const std::string& filter,
                                          FileForm form = FileForm::Open) override;

    // Answers for the next questions, in order; an empty script answers with the default.
    std::deque<Answer> answers;
    // Results of the next file dialogs, in order (nullopt = Cancel); empty script cancels.
    std::deque<std::optional<std::string>> files;
    std::vector<Record> records;

    // Every box shown so far as "caption|text", for comparing with an expected list.
    std::vector<std::string> shown() const;
};

// Installs a ScriptedPrompts for the lifetime of the object (tests).
class ScopedScriptedPrompts : public ScriptedPrompts {
public:
    ScopedScriptedPrompts() { setPrompts(this); }
    ~ScopedScriptedPrompts() override { setPrompts(nullptr); }
};

}  // namespace tarvel
