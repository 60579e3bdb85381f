#pragma once
// One transition of a connection: what fires it (input messages, predicates) and what it does
// (output messages with their receivers, actions). Owns every item and predicate.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "model/archiveobject.h"
#include "model/icobject.h"
#include "model/poolallocator.h"

using ItemList = tarvel::PoolVector<std::unique_ptr<ICObject>>;
using PredicateList = tarvel::PoolVector<std::string>;

class OneTrans : public ArchiveObject {
public:
    OneTrans() = default;
    // Deep copies: the message dialogs edit a copy and hand it back on OK.
    OneTrans(const OneTrans& other);
    OneTrans& operator=(const OneTrans& other);
    OneTrans(OneTrans&&) = default;
    OneTrans& operator=(OneTrans&&) = default;
    ~OneTrans() override = default;
    // Equal lists, item by item in every field.
    friend bool operator==(const OneTrans& a, const OneTrans& b);

    const ClassEntry& classOf() const override;
    void storeTo(ArchiveWriter& out) const override;
    void getFrom(ArchiveReader& in) override;

    void appendInMessage(std::unique_ptr<ICObject> item);
    void appendPredicate(std::string predicate);
    void appendOutIC(std::unique_ptr<ICObject> item);
    void appendOutMessage(std::unique_ptr<ICObject> item);
    void appendAction(std::unique_ptr<ICObject> item);

    // Writes the body of this transition's block of the transition listing (input messages to
    // actions), lines ending in CR LF.
    void writeText(std::ostream& out) const;
    // The same lines appended to text (the export builds a listing in one buffer).
    void appendText(std::string& text) const;

    // Pairing invariant: outMessages and outICs have equal lengths; outICs[i] receives
    // outMessages[i]. Emptying a list is clear() on it.
    PredicateList predicates;
    ItemList outMessages;
    ItemList inMessages;
    ItemList outICs;
    ItemList actions;
};

// A connection's transitions, in order.
using TransitionList = tarvel::PoolVector<std::unique_ptr<OneTrans>>;
