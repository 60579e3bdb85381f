#pragma once
// The class table: every class of the system registers its name, a create function (the default
// constructor, for classes that live in files) and the name of its base. The archive looks the
// class names of a file up here and reads only the classes that are readable from a file; a
// window, a dialog or an internal base named in a file is as unknown as an unregistered name.

#include <memory>
#include <string_view>

class ArchiveObject;

struct ClassEntry {
    std::string_view name;
    std::string_view base;                       // empty: no base
    std::unique_ptr<ArchiveObject> (*create)();  // null for classes never read from a file

    // Whether a file may name the class: only what the archive can create.
    bool readable() const { return create != nullptr; }
};

namespace ClassTable {
// Registers an entry (names are compared byte for byte). Registering a name twice keeps the first.
const ClassEntry& registerClass(std::string_view name, std::string_view base,
                                std::unique_ptr<ArchiveObject> (*create)() = nullptr);
// The entry of a registered class, or null.
const ClassEntry* find(std::string_view name);
}  // namespace ClassTable
