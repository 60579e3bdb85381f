#include "model/classtable.h"

#include <deque>
#include <string>

#include "model/connection.h"
#include "model/icobject.h"
#include "model/onetrans.h"
#include "model/state.h"

namespace {

// An entry with its own copies of the names, so callers may register from temporary strings.
// A deque never moves its elements, so the references handed out stay valid.
struct StoredEntry {
    std::string name;
    std::string base;
    ClassEntry entry;
};

std::deque<StoredEntry>& entries() {
    static std::deque<StoredEntry> table;
    return table;
}

const ClassEntry& addEntry(std::string_view name, std::string_view base,
                           std::unique_ptr<ArchiveObject> (*create)()) {
    for (const StoredEntry& e : entries()) {
        if (e.name == name) {
            return e.entry;
        }
    }
    StoredEntry& e = entries().emplace_back();
    e.name = name;
    e.base = base;
    e.entry = ClassEntry{e.name, e.base, create};
    return e.entry;
}

template <class T>
std::unique_ptr<ArchiveObject> make() {
    return std::make_unique<T>();
}

// The model's classes are registered on first use of the table rather than by static
// initialisers in their own files: the linker drops unreferenced objects of a static library,
// and with them such initialisers.
void registerModelClasses() {
    addEntry("ArchiveObject", "", nullptr);
    addEntry("State", "ArchiveObject", make<State>);
    addEntry("Connection", "ArchiveObject", make<Connection>);
    addEntry("IctModel", "", nullptr);
    addEntry("OneTrans", "ArchiveObject", make<OneTrans>);
    addEntry("ICObject", "ArchiveObject", make<ICObject>);
}

void ensureModelClasses() {
    static const bool registered = (registerModelClasses(), true);
    (void)registered;
}

}  // namespace

namespace ClassTable {

const ClassEntry& registerClass(std::string_view name, std::string_view base,
                                std::unique_ptr<ArchiveObject> (*create)()) {
    ensureModelClasses();
    return addEntry(name, base, create);
}

const ClassEntry* find(std::string_view name) {
    ensureModelClasses();
    for (const StoredEntry& e : entries()) {
        if (e.name == name) {
            return &e.entry;
        }
    }
    return nullptr;
}

}  // namespace ClassTable
