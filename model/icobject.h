#pragma once
// One message, output IC or action of a transition: a name, a free text, a number and a flag.

#include <cstdint>
#include <string>

#include "model/archiveobject.h"

class ICObject : public ArchiveObject {
public:
    ICObject() = default;
    ICObject(int16_t id, std::string name, std::string otherInfo, int16_t flag = -1);

    const ClassEntry& classOf() const override;
    void storeTo(ArchiveWriter& out) const override;
    void getFrom(ArchiveReader& in) override;

    // Two items are the same when their names are equal, byte for byte and case-sensitively.
    bool sameAs(const ICObject& other) const { return name == other.name; }
    void setId(int16_t newId) { id = newId; }
    // Equal in every field (the document's test whether an edit changed anything).
    friend bool operator==(const ICObject& a, const ICObject& b) {
        return a.flag == b.flag && a.otherInfo == b.otherInfo && a.name == b.name && a.id == b.id;
    }

    int16_t flag = 0;
    std::string otherInfo;
    std::string name;
    int16_t id = 0;
};
