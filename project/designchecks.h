#pragma once
// The design checks: every mistake the export would meet, or that the diagrams of a project make
// against each other, found before the export. Each finding has a stable code (docs/checks.md),
// a severity, the diagram file and what it points at. Qt-free: tarvel-cli check and the
// editor's Checks dock run the same code. The checks only read; no diagram is changed.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class IctModel;

namespace tarvel {

enum class Severity { Error, Warning, Note };

struct Finding {
    Severity severity = Severity::Error;
    std::string code;  // stable: docs/checks.md lists every code
    std::string file;  // the diagram file, or the project file for the project as a whole
    std::string what;  // "diagram", "state 3", "connection 1 -> 2, transition 2", "project"
    std::string text;  // what is wrong and what to do
    // Where in the diagram: positions in states / connections (-1 for none), the transition
    // (1-based, 0 for none) and the item within it (1-based in list order, 0 for none).
    // They order the findings of one file and let the editor show the place.
    int state = -1;
    int connection = -1;
    int transition = 0;
    int item = 0;
};

// The IC type names a project gives: each word's file-name part before its first dot,
// upper-cased (what ic.dat's thresholds and the IC manager call the types).
using TypeNames = std::unordered_set<std::string>;

const char* severityName(Severity severity);

// The checks of one diagram alone. types: the project's IC types, for the output messages that
// address a type by name.
std::vector<Finding> checkDiagram(const IctModel& model, const std::string& file,
                                  const TypeNames& types);

// The project of an IC manager directory as the export reads it: each loaded diagram's own
// checks, then what the diagrams do against each other. edited, when not null, stands in for
// the listed file of the same path (the diagram in the editor, unsaved edits included);
// withEditedDiagram false leaves that diagram's own checks out (the editor has them live).
std::vector<Finding> checkProject(const std::string& icManagerDir, const IctModel* edited,
                                  bool withEditedDiagram = true);

// The type names of the project in icManagerDir, and fileName's own (a diagram is a type by
// its file name, listed or not yet).
TypeNames projectTypeNames(const std::string& icManagerDir, const std::string& fileName);

// By file, then by place in the file (the diagram first, then states, then connections, in
// list order), then by code.
void sortFindings(std::vector<Finding>& findings);

// Whether the finding's state or connection position still holds what it named (the same ids)
// in this diagram, which may have been edited since it was found.
bool stillPointsAt(const Finding& finding, const IctModel& model);

// "file:what: severity code: text".
std::string findingLine(const Finding& finding);

struct FindingCounts {
    int errors = 0;
    int warnings = 0;
    int notes = 0;
};
FindingCounts countFindings(const std::vector<Finding>& findings);

}  // namespace tarvel
