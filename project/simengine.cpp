/*
 * Runs a message file against a project and reports what happens to the sink as events. run splits
 * the text into lines, prepare builds the instances from the ic and start lines, and runLine then
 * takes the lines in order. A send line queues one delivery; deliver weighs the candidate
 * transitions, and the outputs of a firing join the same queue until it is empty. Instances stay
 * in ascending id and are referred to by index, because adding one can move them. finish comes
 * last, also after an error, and reports the final states.
 */
#include "project/simengine.h"

#include <algorithm>
#include <unordered_set>

#include "project/paths.h"
#include "project/simtext.h"
#include "project/textfile.h"

namespace tarvel::sim {
namespace {

// Slack for rounding in the threshold test: a degree equal to the threshold fires even if its
// binary value came out a hair below it.
constexpr double tolerance = 1e-9;

bool onlyDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A degree: digits with an optional point and digits, or a point and digits; 0 to 1.
bool parseDegree(std::string_view text, double& value) {
    std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Accepts "1", "0.5" and ".5"; refuses ".", "1." and "-0.5". As no sign gets through, the
    // value cannot be negative and only the upper bound is left to test.
    if (!(whole.empty() || onlyDigits(whole)) ||
        (point != std::string_view::npos && !onlyDigits(fraction)) ||
        (whole.empty() && point == std::string_view::npos)) {
        return false;
    }
    return parseDecimal(text, value) && value <= 1.0;
}

bool isComment(std::string_view line) {
    std::string_view t = trimBlanks(line);
    return t.empty() || t.starts_with("//") || t.starts_with("#");
}

}  // namespace

// The words of a directive line, split at blanks and tabs, as views into the line. Only what
// the directives read is kept (the first words, the last one and the count), so that splitting
// a line allocates nothing.
struct SimEngine::Words {
    static constexpr std::size_t kept = 4;

    explicit Words(std::string_view line) {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && isBlankOrTab(line[i])) {
                ++i;
            }
            std::size_t start = i;
            while (i < line.size() && !isBlankOrTab(line[i])) {
                ++i;
            }
            // Trailing blanks end the loop with i == start, which must not count as a word. Words
            // beyond the kept ones still raise count and move lastWord, so the exact-count checks
            // and last() work on a line of any length.
            if (i > start) {
                lastWord = line.substr(start, i - start);
                lastEnd = i;
                if (count < kept) {
                    first[count] = lastWord;
                    ends[count] = i;
                }
                ++count;
            }
        }
    }
    std::size_t size() const { return count; }
    // Word i (i < kept); empty beyond the last.
    std::string_view operator[](std::size_t i) const { return first[i]; }
    // The offset in the line after word i (i < kept, i < size()).
    std::size_t end(std::size_t i) const { return ends[i]; }
    std::string_view last() const { return lastWord; }
    std::size_t endOfLast() const { return lastEnd; }

private:
    std::size_t count = 0;
    std::string_view first[kept];
    std::size_t ends[kept] = {};
    std::string_view lastWord;
    std::size_t lastEnd = 0;
};

SimEngine::SimEngine(const SimProject& project, SimEventSink& sink) : project(project), sink(sink) {
    // -1 means nothing was assumed about a predicate, 0 assumed false, 1 assumed true.
    assumed.assign(project.predicateCount(), -1);
    // One flag per transition of each type, shared by the instances of that type. Instances hold
    // raw pointers into these vectors, so they must not be resized after this.
    fired.resize(project.types.size());
    for (std::size_t i = 0; i < project.types.size(); ++i) {
        fired[i].assign(project.types[i].transitions.size(), 0);
    }
}

std::string SimEngine::where(int line) const {
    return fileName + ", line " + decimal(line) + ": ";
}

// Stores the error for finish to report and returns false, so that a caller can fail and return in
// one statement.
bool SimEngine::fail(int step, const std::string& text) {
    errorStep = step;
    error = text;
    return false;
}

long long SimEngine::nextFreeId() const {
    // Instances are kept in ascending id, so the last has the highest.
    return instances.empty() ? 1 : instances.back().id + 1;
}

// row is the state's place in the project's tables and is what candidates are looked up by, so the
// two must change together. Arrivals remembered for the old state are forgotten.
void SimEngine::setState(Instance& x, int state) {
    x.state = state;
    x.row = project.rowOf(project.types[static_cast<std::size_t>(x.type)], state);
    x.arrivals.clear();
}

// Ids must be added in ascending order: nextFreeId reads the last element, instanceByLargeId
// searches by halves, and the resize below would cut off entries if a smaller id came later. The
// push_back can move the instances, so references to them do not survive this call.
void SimEngine::addInstance(std::string name, long long id, int type) {
    Instance x;
    x.name = std::move(name);
    x.id = id;
    x.type = type;
    x.kind = &project.types[static_cast<std::size_t>(type)];
    x.firedFlags = fired[static_cast<std::size_t>(type)].data();
    setState(x, project.types[static_cast<std::size_t>(type)].initialState);
    // emplace keeps an existing entry: if two instances share a name, the name goes on meaning the
    // one with the lower id.
    byUpperName.emplace(upperAscii(x.name), static_cast<int>(instances.size()));
    if (id <= smallIdLimit) {
        // Slots of unused ids hold -1. Ids 1 and 4 leave -1 in the slots 0, 2 and 3.
        indexBySmallId.resize(static_cast<std::size_t>(id) + 1, -1);
        indexBySmallId[static_cast<std::size_t>(id)] = static_cast<int>(instances.size());
    }
    instances.push_back(std::move(x));
}

// A binary search over the ascending ids; -1 when no instance has this one.
int SimEngine::instanceByLargeId(long long id) const {
    auto it = std::lower_bound(instances.begin(), instances.end(), id,
                               [](const Instance& x, long long v) { return x.id < v; });
    return it != instances.end() && it->id == id ? static_cast<int>(it - instances.begin()) : -1;
}

int SimEngine::findInstance(std::string_view nameOrId) const {
    // A text made only of digits is an id and is not tried as a name, which is why prepare refuses
    // such names in ic lines. A number too large to parse finds nothing.
    if (onlyDigits(nameOrId)) {
        long long id = 0;
        return parseInteger(nameOrId, id) ? instanceById(id) : -1;
    }
    auto it = byUpperName.find(upperAscii(nameOrId));
    return it == byUpperName.end() ? -1 : it->second;
}

// An entry with parameter 0 takes the message with whatever parameter it carries; another entry
// wants exactly its own. With the entries (5, 0) and (7, 3), message 7 with parameter 4 makes the
// step no candidate.
bool SimEngine::isCandidate(const SimStep& t, int message, int parameter) const {
    const SimEntry* e = project.stepInputs.data() + t.firstInput;
    for (const SimEntry* end = e + t.inputCount; e != end; ++e) {
        if (e->message == message && (e->parameter == 0 || e->parameter == parameter)) {
            return true;
        }
    }
    return false;
}

// Asks only whether a transition out of the current state has an input for the message. Degrees,
// other inputs and predicates are not weighed, so true does not promise a firing.
bool SimEngine::hasCandidate(const Instance& x, int message, int parameter) const {
    for (const SimStep& t : project.candidates(x.row, message)) {
        if (isCandidate(t, message, parameter)) {
            return true;
        }
    }
    return false;
}

// The returned reference is to the shared event, so the next call overwrites it: a caller fills in
// its fields and hands it to the sink before asking for another. Fields it does not set keep
// values of earlier events.
SimEvent& SimEngine::eventOf(SimEventKind kind, int step, const Instance& x) {
    // One event object serves every report: the sink reads only the fields of its kind, and
    // clearing a fresh one per event costs more than a delivery.
    SimEvent& e = current;
    e.kind = kind;
    e.step = step;
    e.ic = x.name;
    e.id = x.id;
    e.type = x.kind->name;
    return e;
}

// Before the run: the $IC_ID instances, every ic line, the default instances, every start line.
bool SimEngine::prepare(const std::vector<std::string_view>& lines) {
    // Sets of what is taken, so that many ic lines cost no more than their number.
    std::unordered_set<std::string> takenNames;
    std::unordered_set<long long> takenIds;
    // These come first, so that an ic line that repeats one of their names or ids is the one
    // refused.
    for (const SimIcId& ic : project.icIds) {
        // State, row and flags are placeholders here. The entry only carries name, id and type
        // until addInstance builds the real instance below.
        instances.push_back({ic.name, ic.id, ic.type, 0, -1, {}, &project.types[ic.type], nullptr});
        takenNames.insert(upperAscii(ic.name));
        takenIds.insert(ic.id);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isComment(lines[i])) {
            continue;
        }
        const Words words(lines[i]);
        if (!sameName(words[0], "ic")) {
            continue;
        }
        const std::string at = where(static_cast<int>(i + 1));
        if (words.size() != 4) {
            return fail(0, at + "expected \"ic NAME ID TYPE\"");
        }
        const std::string_view name = words[1];
        if (onlyDigits(name)) {
            return fail(0, at + "the IC name \"" + std::string(name) +
                               "\" is a number; a name made only of digits is an id");
        }
        int id = 0;
        if (!parseInteger(words[2], id) || id <= 0) {
            return fail(
                0, at + "the IC id \"" + std::string(words[2]) + "\" is not a positive integer");
        }
        const int type = project.typeByName(words[3]);
        if (type < 0) {
            return fail(0, at + "unknown IC type \"" + std::string(words[3]) + "\"");
        }
        if (takenNames.contains(upperAscii(name))) {
            return fail(0, at + "the IC name \"" + std::string(name) + "\" is taken");
        }
        if (takenIds.contains(id)) {
            return fail(0, at + "the IC id " + decimal(id) + " is taken");
        }
        takenNames.insert(upperAscii(name));
        takenIds.insert(id);
        instances.push_back({upperAscii(name),
                             id,
                             type,
                             0,
                             -1,
                             {},
                             &project.types[static_cast<std::size_t>(type)],
                             nullptr});
    }
    // Taken before default instances are made, so it tells which types were given none by the
    // project or the ic lines.
    std::vector<char> hasInstance(project.types.size(), 0);
    for (const Instance& x : instances) {
        hasInstance[static_cast<std::size_t>(x.type)] = 1;
    }
    // The instances were gathered in order of mention, but addInstance needs ascending ids. "ic B
    // 7 T" followed by "ic A 3 U" puts A at index 0 and B at index 1.
    std::vector<Instance> made;
    made.swap(instances);
    std::stable_sort(made.begin(), made.end(),
                     [](const Instance& a, const Instance& b) { return a.id < b.id; });
    for (Instance& x : made) {
        addInstance(std::move(x.name), x.id, x.type);
    }
    // A type without an instance gets one bearing the type's name, numbered on from the highest
    // id: after 7 come 8 and 9, in type order. If there are no instances yet, numbering begins at
    // 1.
    for (std::size_t t = 0; t < project.types.size(); ++t) {
        if (!hasInstance[t]) {
            addInstance(project.types[t].name, nextFreeId(), static_cast<int>(t));
        }
    }
    // A separate pass, because a start line may name a default instance or one whose ic line
    // stands further down. Of two start lines for the same IC the later one wins.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isComment(lines[i])) {
            continue;
        }
        const Words words(lines[i]);
        if (!sameName(words[0], "start")) {
            continue;
        }
        const std::string at = where(static_cast<int>(i + 1));
        if (words.size() != 3) {
            return fail(0, at + "expected \"start IC STATE\"");
        }
        const int x = findInstance(words[1]);
        if (x < 0) {
            return fail(0, at + "unknown IC \"" + std::string(words[1]) + "\"");
        }
        int state = 0;
        if (!parseInteger(words[2], state)) {
            return fail(0, at + "the state \"" + std::string(words[2]) + "\" is not an integer");
        }
        setState(instances[static_cast<std::size_t>(x)], state);
    }
    return true;
}

bool SimEngine::run(std::string_view messageText, const std::string& name) {
    fileName = name;
    std::vector<std::string_view> lines;
    // Lines as views into the text: a CR before the line end is dropped.
    for (std::size_t start = 0; start < messageText.size();) {
        // A line end at the very end of the text adds no empty line, while blank lines in between
        // are kept, since the index of a line is also its step number.
        std::size_t end = messageText.find('\n', start);
        std::size_t next = end == std::string_view::npos ? messageText.size() : end + 1;
        if (end == std::string_view::npos) {
            end = messageText.size();
        }
        if (end > start && messageText[end - 1] == '\r') {
            --end;
        }
        lines.push_back(messageText.substr(start, end - start));
        start = next;
    }
    // prepare sees the whole file first, so ic and start lines take effect before the first send
    // wherever they stand.
    bool ok = prepare(lines);
    for (std::size_t i = 0; ok && i < lines.size(); ++i) {
        ok = runLine(static_cast<int>(i + 1), lines[i]);
    }
    // Also runs after a failure, so the states reached up to then are reported ahead of the error.
    finish();
    return ok;
}

// Preparing with no lines creates the project's own and the default instances, so their final
// states are reported along with the error.
void SimEngine::failWithoutFile(const std::string& text) {
    prepare({});
    fail(0, text);
    finish();
}

void SimEngine::finish() {
    for (const Instance& x : instances) {
        SimEvent& e = eventOf(SimEventKind::Final, 0, x);
        e.state = x.state;
        sink.event(e);
    }
    if (!error.empty()) {
        // A fresh event, not the shared one, so that an error carries no instance left over from
        // the last final state.
        SimEvent e;
        e.kind = SimEventKind::Error;
        e.step = errorStep;
        e.text = error;
        sink.event(e);
    }
}

bool SimEngine::runLine(int step, std::string_view line) {
    if (isComment(line)) {
        return true;
    }
    const Words words(line);
    if (sameName(words[0], "send")) {
        return send(step, line, words);
    }
    if (sameName(words[0], "assume")) {
        return assume(step, line, words);
    }
    if (sameName(words[0], "ic") || sameName(words[0], "start")) {
        return true;  // done before the run
    }
    return fail(step, where(step) + "unknown directive \"" + std::string(words[0]) + "\"");
}

bool SimEngine::assume(int step, std::string_view line, const Words& words) {
    if (words.size() < 3) {
        return fail(step, where(step) + "expected \"assume PREDICATE true|false\"");
    }
    const std::string_view value = words.last();
    if (!sameName(value, "true") && !sameName(value, "false")) {
        return fail(step, where(step) + "expected true or false at the end, not \"" +
                              std::string(value) + "\"");
    }
    // The predicate may contain blanks, so it is cut from the line and not taken from the words.
    // In "assume x > 3 true" the first word ends at 6 and the last begins at 17 - 4 = 13; the 7
    // characters between, trimmed, are "x > 3".
    const std::size_t from = words.end(0);
    const std::size_t to = words.endOfLast() - value.size();
    const std::string_view predicate = trimBlanks(line.substr(from, to - from));
    // A predicate no transition has changes nothing.
    if (int p = project.predicateIndex(predicate); p >= 0) {
        // The assumption holds for the lines that follow, until another assume line changes it.
        assumed[static_cast<std::size_t>(p)] = sameName(value, "true") ? 1 : 0;
    }
    return true;
}

bool SimEngine::send(int step, std::string_view line, const Words& words) {
    // The line's place is written only into an error: a send line costs no text.
    if (words.size() < 3) {
        return fail(step, where(step) + "expected \"send IC MESSAGE [DEGREE [PARAMETER]]\"");
    }
    double degree = 1.0;
    std::string_view parameterText;
    if (words.size() >= 4) {
        if (!parseDegree(words[3], degree)) {
            return fail(step, where(step) + "the degree \"" + std::string(words[3]) +
                                  "\" is not a number from 0 to 1");
        }
        // Everything after the degree is one parameter, inner blanks included: "send A GO 0.8 left
        // door" sends "left door". A parameter can therefore be given only together with a degree.
        parameterText = trimBlanks(line.substr(words.end(3)));
    }
    const int x = findInstance(words[1]);
    if (x < 0) {
        return fail(step, where(step) + "unknown IC \"" + std::string(words[1]) + "\"");
    }
    const int message = project.messageByName(words[2]);
    if (message < 0) {
        return fail(step, where(step) + "unknown message \"" + std::string(words[2]) + "\"");
    }
    // Room for every delivery a line can take, made once: a push is then one store.
    if (queue.empty()) {
        // The one slot above deliveryLimit lets the loop below notice an overflow: if the queue
        // fills up, taking its last entry raises delivered past the limit and the line fails.
        // Without it, dropped deliveries would go unreported.
        queue.resize(static_cast<std::size_t>(deliveryLimit) + 1);
    }
    queueHead = 0;
    queueTail = 0;
    queue[queueTail++] = {x, message, project.parameterIndex(parameterText), degree};
    int delivered = 0;
    // First in, first out: the outputs of one firing are delivered in the order they were sent,
    // after what was already waiting.
    while (queueHead < queueTail) {
        if (++delivered > deliveryLimit) {
            return fail(step, "More than " + decimal(deliveryLimit) + " deliveries for line " +
                                  decimal(step) + ": the ICs answer each other without end.");
        }
        // The queue never moves during a line, and deliveries are added only behind the head.
        deliver(step, queue[queueHead++]);
    }
    return true;
}

void SimEngine::deliver(int step, const Delivery& d) {
    Instance& x = instances[static_cast<std::size_t>(d.instance)];
    const SimEntry* const inputs = project.stepInputs.data();

    // The delivery counts as the newest arrival while the candidates are weighed; it is put
    // among the remembered ones only when none fires (a firing forgets them all anyway).
    Miss miss;
    // The first candidate that passes the checks fires and the rest are not looked at, so the
    // order of the candidates decides between transitions that could both fire.
    for (const SimStep& t : project.candidates(x.row, d.message)) {
        if (!isCandidate(t, d.message, d.parameter)) {
            continue;
        }
        miss.any = true;
        bool missing = false;
        // The entry degrees in listing order: their minimum is the firing's degree, and with
        // the maximum and the sum they give the outputs' Min, Max or Average.
        double low = 0;
        double high = 0;
        double sum = 0;
        const SimEntry* e = inputs + t.firstInput;
        for (int k = 0; k < t.inputCount; ++k, ++e) {
            double arrived = 0;
            // The new message serves an entry it matches ahead of an older remembered arrival; the
            // remembered ones fill the other entries.
            if (e->message == d.message && (e->parameter == 0 || e->parameter == d.parameter)) {
                arrived = d.degree;
            } else if (const Arrival* a = newestArrival(x, *e)) {
                arrived = a->degree;
            } else {
                missing = true;
                break;
            }
            // An input counts for no more than its own limit. Arrivals of 0.9 and 0.6 at limits of
            // 0.7 and 1.0 give 0.7 and 0.6, hence low 0.6, high 0.7 and sum 1.3.
            const double entryDegree = std::min(arrived, e->fuzzy);
            // The first entry sets both bounds; starting from the initial 0 would hold the minimum
            // at 0.
            low = k == 0 ? entryDegree : std::min(low, entryDegree);
            high = k == 0 ? entryDegree : std::max(high, entryDegree);
            sum += entryDegree;
        }
        Check failed = Check::None;
        int falsePredicate = -1;
        // The order matters: with an input missing, low covers only part of the entries and says
        // nothing about the threshold. Predicates are looked at once the degree suffices.
        if (missing) {
            failed = Check::Wait;
        } else if (low < x.kind->threshold - tolerance) {
            failed = Check::Below;
        } else if (t.predicateCount > 0) {
            falsePredicate = falseOne(t);
            failed = falsePredicate >= 0 ? Check::Predicate : Check::None;
        }
        if (failed == Check::None) {
            fire(step, d.instance, t, d.message, low, high, sum);
            return;
        }
        // Only the first failing candidate's reason is kept, so a delivery that fires nothing is
        // reported by one event however many transitions were tried.
        if (miss.check == Check::None) {
            miss.check = failed;
            miss.degree = low;
            miss.predicate = falsePredicate;
        }
    }
    notFired(step, d, miss);
}

// The order numbers are compared because a repeated arrival is refreshed in place, so its position
// in the vector does not show its age. Several can match when the entry takes any parameter. Null
// when none does.
const SimEngine::Arrival* SimEngine::newestArrival(const Instance& x, const SimEntry& e) const {
    const Arrival* newest = nullptr;
    for (const Arrival& a : x.arrivals) {
        if (a.message == e.message && (e.parameter == 0 || e.parameter == a.parameter) &&
            (!newest || a.order > newest->order)) {
            newest = &a;
        }
    }
    return newest;
}

int SimEngine::falseOne(const SimStep& t) const {
    const int* p = project.stepPredicates.data() + t.firstPredicate;
    for (const int* end = p + t.predicateCount; p != end; ++p) {
        // Only a predicate assumed false blocks the step; one with no assumption (-1) passes as if
        // true.
        if (assumed[static_cast<std::size_t>(*p)] == 0) {
            return *p;
        }
    }
    return -1;
}

void SimEngine::notFired(int step, const Delivery& d, const Miss& miss) {
    Instance& x = instances[static_cast<std::size_t>(d.instance)];
    // No transition from this state takes the message, so it is dropped and not remembered for
    // later.
    if (!miss.any) {
        SimEvent& e = eventOf(SimEventKind::Ignore, step, x);
        e.message = project.messageName(d.message);
        e.state = x.state;
        sink.event(e);
        return;
    }
    // Remember the arrival; a newer one of the same number and parameter replaces the older.
    ++arrivalOrder;
    auto same = std::find_if(x.arrivals.begin(), x.arrivals.end(), [&](const Arrival& a) {
        return a.message == d.message && a.parameter == d.parameter;
    });
    if (same != x.arrivals.end()) {
        same->degree = d.degree;
        same->order = arrivalOrder;
    } else {
        x.arrivals.push_back({d.message, d.parameter, d.degree, arrivalOrder});
    }
    // Starts as a Wait event; the kind is changed below if the first failing candidate was stopped
    // by its threshold or a predicate.
    SimEvent& e = eventOf(SimEventKind::Wait, step, x);
    e.message = project.messageName(d.message);
    if (miss.check == Check::Wait) {
        e.state = x.state;
    } else if (miss.check == Check::Below) {
        e.kind = SimEventKind::Below;
        e.degree = miss.degree;
        e.threshold = x.kind->threshold;
    } else {
        e.kind = SimEventKind::Predicate;
        e.predicate = project.predicateText(miss.predicate);
    }
    sink.event(e);
}

void SimEngine::fire(int step, int instance, const SimStep& t, int message, double low, double high,
                     double sum) {
    Instance& x = instances[static_cast<std::size_t>(instance)];
    SimEvent& e = eventOf(SimEventKind::Fire, step, x);
    // Read before the state changes below, since the event reports the state that is left.
    e.from = x.state;
    e.to = t.to;
    e.transition = t.ordinal;
    e.message = project.messageName(message);
    e.degree = low;
    sink.event(e);
    // Ordinals count from 1, the flags from 0.
    x.firedFlags[t.ordinal - 1] = 1;
    // Does the work of setState, with the row already stored in the step, which saves the lookup.
    x.state = t.to;
    x.row = t.toRow;
    x.arrivals.clear();
    if (t.actionCount > 0) {
        reportActions(step, x, t);
    }
    if (t.sendCount == 0) {
        return;
    }
    // inputCount is at least 1 here, because deliver fires only a step that has an entry for the
    // message.
    const double average = sum / static_cast<double>(t.inputCount);
    // Sending may add an instance (code 0), which moves x: only indexes from here on.
    const SimSend* out = project.stepSends.data() + t.firstSend;
    for (const SimSend* end = out + t.sendCount; out != end; ++out) {
        // With the degrees 0.7 and 0.6 of two inputs, Max sends 0.7, Average 1.3 / 2 = 0.65, and
        // the remaining choice the minimum 0.6.
        const double degree = out->choice == FuzzyChoice::Max       ? high
                              : out->choice == FuzzyChoice::Average ? average
                                                                    : low;
        // The usual output names one receiver by its id: no lists to gather.
        const int r = out->hasCode && out->code > 0 ? instanceById(out->code) : -1;
        // Reached by outputs with no code, with code 0 or a negative one, and by an id that no
        // instance has; sendOutput also reports the undeliverable ones.
        if (r < 0) {
            sendOutput(step, instance, *out, degree);
            continue;
        }
        const Instance& receiver = instances[static_cast<std::size_t>(r)];
        // A member and not a local of the loop: the event points at it instead of holding a list.
        oneReceiver = {receiver.name, receiver.id};
        SimEvent& s =
            eventOf(SimEventKind::Send, step, instances[static_cast<std::size_t>(instance)]);
        s.message = project.messageName(out->message);
        s.code = out->code;
        s.receivers = {&oneReceiver, 1};
        s.degree = degree;
        s.parameter = project.parameterText(out->parameter);
        sink.event(s);
        // Deliveries beyond the limit can never be taken: not keeping them bounds the queue.
        if (queueTail < queue.size()) {
            queue[queueTail++] = {r, out->message, out->parameter, degree};
        }
    }
}

void SimEngine::reportActions(int step, const Instance& x, const SimStep& t) {
    const SimAction* action = project.stepActions.data() + t.firstAction;
    for (const SimAction* end = action + t.actionCount; action != end; ++action) {
        SimEvent& a = eventOf(SimEventKind::Action, step, x);
        a.name = action->name;
        a.file = action->file;
        a.params = action->parameters;
        sink.event(a);
    }
}

// Works out the receivers from the output's code, reports the send and queues one delivery per
// receiver. Codes below -4 select nobody, as does a code that needs a paired type when there is
// none.
void SimEngine::sendOutput(int step, int sender, const SimSend& out, double degree) {
    receiverIndexes.clear();
    const int code = out.code;
    const int parameter = out.parameter;
    if (!out.hasCode) {
        // No paired output IC line: no receiver.
    } else if (code > 0) {
        if (int r = instanceById(code); r >= 0) {
            receiverIndexes.push_back(r);
        }
    } else if (code == 0) {
        // Code 0 creates its receiver. With 7 as the highest id and LAMP as the paired type, the
        // new instance is LAMP#8 with id 8; it begins in its initial state and gets the message
        // through the queue.
        if (out.pairedType >= 0) {
            const long long id = nextFreeId();
            addInstance(
                project.types[static_cast<std::size_t>(out.pairedType)].name + "#" + decimal(id),
                id, out.pairedType);
            receiverIndexes.push_back(static_cast<int>(instances.size() - 1));
        }
    } else if (code >= -4) {
        // -1 reaches everyone but the sender, and -3 everyone of the paired type but the sender.
        // -2 and -4 narrow these to the first instance with a candidate for the message; first
        // means the lowest id, given the order of the instances.
        const bool ofType = code == -3 || code == -4;
        const bool firstOnly = code == -2 || code == -4;
        if (!ofType || out.pairedType >= 0) {
            for (std::size_t i = 0; i < instances.size(); ++i) {
                const Instance& r = instances[i];
                if (static_cast<int>(i) == sender || (ofType && r.type != out.pairedType)) {
                    continue;
                }
                // Judged by the receiver's state at the time of sending. Deliveries already in the
                // queue may still change that state before this one arrives.
                if (firstOnly && !hasCandidate(r, out.message, parameter)) {
                    continue;
                }
                receiverIndexes.push_back(static_cast<int>(i));
                if (firstOnly) {
                    break;
                }
            }
        }
    }

    receivers.clear();
    for (int r : receiverIndexes) {
        receivers.push_back({instances[static_cast<std::size_t>(r)].name,
                             instances[static_cast<std::size_t>(r)].id});
    }
    // Taken only now, because addInstance above may have moved the instances.
    const Instance& x = instances[static_cast<std::size_t>(sender)];
    SimEvent& e = eventOf(SimEventKind::Send, step, x);
    e.message = project.messageName(out.message);
    e.code = out.hasCode ? std::optional<int>(code) : std::nullopt;
    e.receivers = receivers;
    e.degree = degree;
    e.parameter = project.parameterText(parameter);
    sink.event(e);
    // An output that reaches nobody gives two events: the send with an empty receiver list, then
    // the undeliverable one.
    if (receiverIndexes.empty()) {
        SimEvent& none = eventOf(SimEventKind::Undeliverable, step, x);
        none.message = project.messageName(out.message);
        sink.event(none);
        return;
    }
    for (int r : receiverIndexes) {
        // The same bound as in fire: what does not fit is dropped, and a full queue makes send
        // fail at the limit.
        if (queueTail < queue.size()) {
            queue[queueTail++] = {r, out.message, parameter, degree};
        }
    }
}

}  // namespace tarvel::sim
