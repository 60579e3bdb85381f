// The class table: the model's classes are there from the first lookup, with their bases.
#include <gtest/gtest.h>

#include "model/archiveobject.h"
#include "model/classtable.h"

namespace {

TEST(ClassTable, HoldsTheModelClassesWithTheirBases) {
    struct Row {
        const char* name;
        const char* base;
        bool creatable;  // and so readable from a file
    };
    const Row rows[] = {{"State", "ArchiveObject", true},
                        {"Connection", "ArchiveObject", true},
                        {"OneTrans", "ArchiveObject", true},
                        {"ICObject", "ArchiveObject", true},
                        {"IctModel", "", false},
                        {"ArchiveObject", "", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ClassEntry* entry = ClassTable::find(row.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, row.name);
        EXPECT_EQ(entry->base, row.base);
        EXPECT_EQ(entry->create != nullptr, row.creatable);
        EXPECT_EQ(entry->readable(), row.creatable);
        if (entry->create) {
            std::unique_ptr<ArchiveObject> object = entry->create();
            EXPECT_EQ(&object->classOf(), entry);
        }
        if (!entry->base.empty()) {
            EXPECT_NE(ClassTable::find(entry->base), nullptr);
        }
    }
    EXPECT_EQ(ClassTable::find("state"), nullptr);  // names are case-sensitive
    EXPECT_EQ(ClassTable::find(""), nullptr);
}

TEST(ClassTable, RegisteringKeepsTheFirstEntryOfAName) {
    std::string name = "TestDialogClass";
    const ClassEntry& first = ClassTable::registerClass(name, "QDialog");
    name = "overwritten";  // the table keeps its own copy of the name
    const ClassEntry& again = ClassTable::registerClass("TestDialogClass", "Other");
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(again.base, "QDialog");
    EXPECT_FALSE(again.readable());  // a dialog is never read from a file
    EXPECT_EQ(ClassTable::find("TestDialogClass"), &first);
    EXPECT_EQ(ClassTable::registerClass("State", "Nothing").base, "ArchiveObject");
}

}  // namespace
