/*
 * Gives a test a scratch directory and the means to fill it with plain files, shell scripts and
 * diagrams. While a TempWorkDir lives, its directory is the current one, so relative paths passed
 * to the other helpers land inside it and vanish with it. Files and diagrams get their parent
 * directories made first. Diagrams are built as a model in memory and saved by the model itself,
 * and a failed save is reported as a test failure.
 */
#include "project/projecttestsupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace projecttest {

namespace {

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvel-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "no temporary directory";
        return ".";
    }
    return pattern;
}

}  // namespace

// Members are destroyed in reverse order of declaration: cwd first returns to the old directory,
// then removal deletes this one. Reordering them in the class would break that.
TempWorkDir::TempWorkDir() : dir(makeTempDir()), removal{dir}, cwd(dir) {}

TempWorkDir::Removal::~Removal() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal without throwing; an exception
    // leaving a destructor would end the test program.
    std::filesystem::remove_all(dir, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare name such as "tvl.ini" has an empty parent, and then there is nothing to create.
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

void writeScript(const std::string& path, const std::string& body) {
    writeFile(path, "#!/bin/sh\n" + body);
    // Replaces the whole mode, giving 0750: others get no access.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}

}  // namespace projecttest

#include "model/ictmodel.h"

namespace projecttest {

void saveDiagram(const std::string& path, const std::vector<Transition>& transitions) {
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
    IctModel model;
    model.addState(std::make_unique<State>(1, 100, 50));
    model.addState(std::make_unique<State>(2, 200, 50));
    // The model owns the states by now, so the connection takes plain pointers from it.
    auto c = std::make_unique<Connection>(115, 50, 185, 50, 0, 1, model.states[0].get(),
                                          model.states[1].get());
    c->points = {{115, 50}, {185, 50}};
    for (const Transition& wanted : transitions) {
        auto t = std::make_unique<OneTrans>();
        for (const Item& i : wanted.in) {
            t->appendInMessage(std::make_unique<ICObject>(i.id, i.name, i.otherInfo));
        }
        for (std::size_t k = 0; k < wanted.out.size(); ++k) {
            const Item& o = wanted.out[k];
            t->appendOutMessage(std::make_unique<ICObject>(o.id, o.name, o.otherInfo, 1));
            // Keeps messages and receivers paired by position: with two outputs and one receiver,
            // the second output gets "#null". Receivers beyond the last output are ignored.
            Item ic = k < wanted.ics.size() ? wanted.ics[k] : Item{"#null", "", -1};
            t->appendOutIC(std::make_unique<ICObject>(ic.id, ic.name, ic.otherInfo));
        }
        for (const Item& a : wanted.actions) {
            t->appendAction(std::make_unique<ICObject>(a.id, a.name, a.otherInfo));
        }
        c->transitions.push_back(std::move(t));
    }
    model.addConnection(std::move(c));
    model.setFileName(path);
    // A failed ASSERT returns from this function only; the calling test runs on.
    ASSERT_EQ(model.saveToFile(), 1) << model.saveError();
}

}  // namespace projecttest
