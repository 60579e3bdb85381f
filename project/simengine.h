#pragma once
// The reference IC manager's engine: runs a message file over a loaded project and reports
// every event to a sink. Each send directive runs to completion (a first-in first-out queue
// of deliveries) before the next line; the instances, their states and what has arrived since
// they entered it live here, never in the project.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "project/simevent.h"
#include "project/simproject.h"

namespace tarvel::sim {

class SimEngine {
public:
    // A send line whose deliveries go beyond this stops the run.
    static constexpr int deliveryLimit = 100000;

    SimEngine(const SimProject& project, SimEventSink& sink);

    // Runs the message file's text (fileName names it in error texts). Every event goes to the
    // sink, then one final event per instance, then the error if there was one. False after an
    // error.
    bool run(std::string_view messageText, const std::string& fileName);
    // For a message file that could not be read: the instances that exist without one, their
    // final events, then the error (step 0).
    void failWithoutFile(const std::string& text);

    // Per type, per transition in listing order: whether it fired in the run.
    const std::vector<std::vector<char>>& firedTransitions() const { return fired; }

private:
    struct Arrival {
        int message;
        int parameter;
        double degree;
        unsigned long long order;  // newer arrivals have higher numbers
    };
    struct Instance {
        std::string name;
        long long id = 0;
        int type = 0;
        int state = 0;
        int row = -1;  // the state's row in the project's tables, -1 when not listed
        std::vector<Arrival> arrivals;
        // Shortcuts into the project and the fired flags of the type, which never move
        // during a run: one load less on every delivery.
        const SimType* kind = nullptr;
        char* firedFlags = nullptr;
    };
    struct Delivery {
        int instance;
        int message;
        int parameter;  // -1: a text no entry uses, which only empty entry parameters match
        double degree;
    };
    struct Words;
    // What a delivery reports when no candidate fires: whether there was one, and the first
    // check that failed.
    enum class Check { None, Wait, Below, Predicate };
    struct Miss {
        bool any = false;
        Check check = Check::None;
        double degree = 0;
        int predicate = -1;
    };

    bool prepare(const std::vector<std::string_view>& lines);
    bool runLine(int step, std::string_view line);
    bool send(int step, std::string_view line, const Words& words);
    bool assume(int step, std::string_view line, const Words& words);
    void deliver(int step, const Delivery& d);
    const Arrival* newestArrival(const Instance& x, const SimEntry& e) const;
    int falseOne(const SimStep& t) const;  // the first predicate assumed false, or -1
    void notFired(int step, const Delivery& d, const Miss& miss);
    // low, high and sum: of the entry degrees, for the outputs' Min, Max and Average.
    void fire(int step, int instance, const SimStep& t, int message, double low, double high,
              double sum);
    void reportActions(int step, const Instance& x, const SimStep& t);
    void sendOutput(int step, int sender, const SimSend& out, double degree);

    void addInstance(std::string name, long long id, int type);
    void setState(Instance& x, int state);
    int findInstance(std::string_view nameOrId) const;
    // Inline: one call a delivery.
    int instanceById(long long id) const {
        if (id >= 0 && static_cast<unsigned long long>(id) < indexBySmallId.size()) {
            return indexBySmallId[static_cast<std::size_t>(id)];
        }
        return instanceByLargeId(id);
    }
    int instanceByLargeId(long long id) const;
    bool hasCandidate(const Instance& x, int message, int parameter) const;
    bool isCandidate(const SimStep& t, int message, int parameter) const;
    long long nextFreeId() const;
    SimEvent& eventOf(SimEventKind kind, int step, const Instance& x);
    bool fail(int step, const std::string& text);
    std::string where(int line) const;
    void finish();

    const SimProject& project;
    SimEventSink& sink;
    std::string fileName;
    std::vector<Instance> instances;  // ascending id: new ones always get the highest
    std::unordered_map<std::string, int> byUpperName;  // the lowest id of each name
    // Instance indexes of the ids up to smallIdLimit (the usual ones), -1 for none; larger
    // ids are searched for.
    static constexpr long long smallIdLimit = 1 << 16;
    std::vector<int> indexBySmallId;
    std::vector<signed char> assumed;  // per predicate: -1 not assumed (true), 0 false, 1 true
    std::vector<std::vector<char>> fired;
    std::vector<Delivery> queue;  // deliveryLimit + 1 places, from the first send on
    std::size_t queueHead = 0;
    std::size_t queueTail = 0;
    unsigned long long arrivalOrder = 0;
    std::string error;
    int errorStep = 0;
    // Scratch space of one send, kept to avoid allocating per delivery.
    std::vector<int> receiverIndexes;
    std::vector<SimReceiver> receivers;
    SimReceiver oneReceiver;
    SimEvent current;
};

}  // namespace tarvel::sim
