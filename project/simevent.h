#pragma once
// One event of a run as the engine reports it. Texts are views into the project and the
// engine, valid only during the sink's call, so that reporting an event allocates nothing.

#include <optional>
#include <span>
#include <string_view>

namespace tarvel::sim {

enum class SimEventKind {
    Fire,
    Action,
    Send,
    Undeliverable,
    Ignore,
    Wait,
    Below,
    Predicate,
    Final,
    Error
};

struct SimReceiver {
    std::string_view name;
    long long id = 0;
};

struct SimEvent {
    SimEventKind kind = SimEventKind::Error;
    int step = 0;         // the line of the send directive; 0 for final and errors before the run
    std::string_view ic;  // the instance's name (none for Error)
    long long id = 0;
    std::string_view type;  // the instance's type
    int from = 0;           // Fire
    int to = 0;             // Fire
    int transition = 0;     // Fire: the 1-based place of the transition in its listing
    std::string_view message;
    double degree = 0;                       // Fire, Send, Below
    double threshold = 0;                    // Below
    std::string_view name;                   // Action
    std::string_view file;                   // Action
    std::string_view params;                 // Action
    std::optional<int> code;                 // Send: the receiver code, none without an IC line
    std::span<const SimReceiver> receivers;  // Send, in ascending id
    std::string_view parameter;              // Send
    int state = 0;                           // Ignore, Wait, Final
    std::string_view predicate;              // Predicate
    std::string_view text;                   // Error
};

class SimEventSink {
public:
    virtual ~SimEventSink() = default;
    virtual void event(const SimEvent& e) = 0;
};

}  // namespace tarvel::sim
