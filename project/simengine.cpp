#include "project/simengine.h"

#include <algorithm>
#include <unordered_set>

#include "project/paths.h"
#include "project/simtext.h"
#include "project/textfile.h"

namespace tarvel::sim {
namespace {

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

// The words of a directive line, split at blanks and tabs, as views into the line.
struct SimEngine::Words {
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
            if (i > start) {
                list.push_back(line.substr(start, i - start));
                ends.push_back(i);
            }
        }
    }
    std::size_t size() const { return list.size(); }
    std::string_view operator[](std::size_t i) const { return list[i]; }

    std::vector<std::string_view> list;
    std::vector<std::size_t> ends;  // offset in the line after each word
};

SimEngine::SimEngine(const SimProject& project, SimEventSink& sink) : project(project), sink(sink) {
    assumed.assign(project.predicateCount(), -1);
    fired.resize(project.types.size());
    for (std::size_t i = 0; i < project.types.size(); ++i) {
        fired[i].assign(project.types[i].transitions.size(), 0);
    }
}

std::string SimEngine::where(int line) const {
    return fileName + ", line " + decimal(line) + ": ";
}

bool SimEngine::fail(int step, const std::string& text) {
    errorStep = step;
    error = text;
    return false;
}

long long SimEngine::nextFreeId() const {
    // Instances are kept in ascending id, so the last has the highest.
    return instances.empty() ? 1 : instances.back().id + 1;
}

void SimEngine::setState(Instance& x, int state) {
    x.state = state;
    x.stateIndex = project.types[static_cast<std::size_t>(x.type)].stateIndex(state);
    x.arrivals.clear();
}

void SimEngine::addInstance(std::string name, long long id, int type) {
    Instance x;
    x.name = std::move(name);
    x.id = id;
    x.type = type;
    x.kind = &project.types[static_cast<std::size_t>(type)];
    x.firedFlags = fired[static_cast<std::size_t>(type)].data();
    setState(x, project.types[static_cast<std::size_t>(type)].initialState);
    byUpperName.emplace(upperAscii(x.name), static_cast<int>(instances.size()));
    if (id <= smallIdLimit) {
        indexBySmallId.resize(static_cast<std::size_t>(id) + 1, -1);
        indexBySmallId[static_cast<std::size_t>(id)] = static_cast<int>(instances.size());
    }
    instances.push_back(std::move(x));
}

int SimEngine::instanceById(long long id) const {
    if (id >= 0 && static_cast<unsigned long long>(id) < indexBySmallId.size()) {
        return indexBySmallId[static_cast<std::size_t>(id)];
    }
    auto it = std::lower_bound(instances.begin(), instances.end(), id,
                               [](const Instance& x, long long v) { return x.id < v; });
    return it != instances.end() && it->id == id ? static_cast<int>(it - instances.begin()) : -1;
}

int SimEngine::findInstance(std::string_view nameOrId) const {
    if (onlyDigits(nameOrId)) {
        long long id = 0;
        return parseInteger(nameOrId, id) ? instanceById(id) : -1;
    }
    auto it = byUpperName.find(upperAscii(nameOrId));
    return it == byUpperName.end() ? -1 : it->second;
}

bool SimEngine::isCandidate(const SimTransition& t, int message, int parameter) const {
    for (const SimEntry& e : t.inputs) {
        if (e.message == message && (e.parameter == 0 || e.parameter == parameter)) {
            return true;
        }
    }
    return false;
}

bool SimEngine::hasCandidate(const Instance& x, int message, int parameter) const {
    const SimType& type = project.types[static_cast<std::size_t>(x.type)];
    if (const std::vector<int>* list = type.candidates(x.stateIndex, message)) {
        for (int t : *list) {
            if (isCandidate(type.transitions[static_cast<std::size_t>(t)], message, parameter)) {
                return true;
            }
        }
    }
    return false;
}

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
    for (const SimIcId& ic : project.icIds) {
        instances.push_back({ic.name, ic.id, ic.type, 0, -1, {}, &project.types[ic.type], nullptr});
        takenNames.insert(upperAscii(ic.name));
        takenIds.insert(ic.id);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Words words(lines[i]);
        if (isComment(lines[i]) || !sameName(words[0], "ic")) {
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
    std::vector<char> hasInstance(project.types.size(), 0);
    for (const Instance& x : instances) {
        hasInstance[static_cast<std::size_t>(x.type)] = 1;
    }
    std::vector<Instance> made;
    made.swap(instances);
    std::stable_sort(made.begin(), made.end(),
                     [](const Instance& a, const Instance& b) { return a.id < b.id; });
    for (Instance& x : made) {
        addInstance(std::move(x.name), x.id, x.type);
    }
    for (std::size_t t = 0; t < project.types.size(); ++t) {
        if (!hasInstance[t]) {
            addInstance(project.types[t].name, nextFreeId(), static_cast<int>(t));
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Words words(lines[i]);
        if (isComment(lines[i]) || !sameName(words[0], "start")) {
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
    bool ok = prepare(lines);
    for (std::size_t i = 0; ok && i < lines.size(); ++i) {
        ok = runLine(static_cast<int>(i + 1), lines[i]);
    }
    finish();
    return ok;
}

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
    Words words(line);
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
    const std::string at = where(step);
    if (words.size() < 3) {
        return fail(step, at + "expected \"assume PREDICATE true|false\"");
    }
    const std::string_view value = words[words.size() - 1];
    if (!sameName(value, "true") && !sameName(value, "false")) {
        return fail(step,
                    at + "expected true or false at the end, not \"" + std::string(value) + "\"");
    }
    const std::size_t from = words.ends[0];
    const std::size_t to = words.ends[words.size() - 1] - value.size();
    const std::string_view predicate = trimBlanks(line.substr(from, to - from));
    // A predicate no transition has changes nothing.
    if (int p = project.predicateIndex(predicate); p >= 0) {
        assumed[static_cast<std::size_t>(p)] = sameName(value, "true") ? 1 : 0;
    }
    return true;
}

bool SimEngine::send(int step, std::string_view line, const Words& words) {
    const std::string at = where(step);
    if (words.size() < 3) {
        return fail(step, at + "expected \"send IC MESSAGE [DEGREE [PARAMETER]]\"");
    }
    double degree = 1.0;
    std::string_view parameterText;
    if (words.size() >= 4) {
        if (!parseDegree(words[3], degree)) {
            return fail(step, at + "the degree \"" + std::string(words[3]) +
                                  "\" is not a number from 0 to 1");
        }
        parameterText = trimBlanks(line.substr(words.ends[3]));
    }
    const int x = findInstance(words[1]);
    if (x < 0) {
        return fail(step, at + "unknown IC \"" + std::string(words[1]) + "\"");
    }
    const int message = project.messageByName(words[2]);
    if (message < 0) {
        return fail(step, at + "unknown message \"" + std::string(words[2]) + "\"");
    }
    // Room for every delivery a line can take, made once: a push is then one store.
    if (queue.empty()) {
        queue.resize(static_cast<std::size_t>(deliveryLimit) + 1);
    }
    queueHead = 0;
    queueTail = 0;
    queue[queueTail++] = {x, message, project.parameterIndex(parameterText), degree};
    int delivered = 0;
    while (queueHead < queueTail) {
        if (++delivered > deliveryLimit) {
            return fail(step, "More than " + decimal(deliveryLimit) + " deliveries for line " +
                                  decimal(step) + ": the ICs answer each other without end.");
        }
        const Delivery d = queue[queueHead++];
        deliver(step, d);
    }
    return true;
}

void SimEngine::deliver(int step, const Delivery& d) {
    Instance& x = instances[static_cast<std::size_t>(d.instance)];
    const SimType& type = *x.kind;
    const std::vector<int>* list = type.candidates(x.stateIndex, d.message);

    // The delivery counts as the newest arrival while the candidates are weighed; it is put
    // among the remembered ones only when none fires (a firing forgets them all anyway).
    enum class Check { None, Wait, Below, Predicate };
    Check firstFailure = Check::None;
    double firstDegree = 0;
    int firstPredicate = -1;
    bool any = false;
    for (std::size_t k = 0; list && k < list->size(); ++k) {
        const SimTransition& t = type.transitions[static_cast<std::size_t>((*list)[k])];
        if (!isCandidate(t, d.message, d.parameter)) {
            continue;
        }
        any = true;
        bool missing = false;
        double degree = 0;
        entryDegrees.clear();
        for (const SimEntry& e : t.inputs) {
            double arrived = 0;
            if (e.message == d.message && (e.parameter == 0 || e.parameter == d.parameter)) {
                arrived = d.degree;
            } else {
                const Arrival* newest = nullptr;
                for (const Arrival& a : x.arrivals) {
                    if (a.message == e.message &&
                        (e.parameter == 0 || e.parameter == a.parameter) &&
                        (!newest || a.order > newest->order)) {
                        newest = &a;
                    }
                }
                if (!newest) {
                    missing = true;
                    break;
                }
                arrived = newest->degree;
            }
            const double entryDegree = std::min(arrived, e.fuzzy);
            degree = entryDegrees.empty() ? entryDegree : std::min(degree, entryDegree);
            entryDegrees.push_back(entryDegree);
        }
        Check failed = Check::None;
        int falsePredicate = -1;
        if (missing) {
            failed = Check::Wait;
        } else if (degree < type.threshold - tolerance) {
            failed = Check::Below;
        } else {
            for (int p : t.predicates) {
                if (assumed[static_cast<std::size_t>(p)] == 0) {
                    failed = Check::Predicate;
                    falsePredicate = p;
                    break;
                }
            }
        }
        if (failed == Check::None) {
            fire(step, d.instance, t, d.message, degree);
            return;
        }
        if (firstFailure == Check::None) {
            firstFailure = failed;
            firstDegree = degree;
            firstPredicate = falsePredicate;
        }
    }
    if (!any) {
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
    SimEvent& e = eventOf(SimEventKind::Wait, step, x);
    e.message = project.messageName(d.message);
    if (firstFailure == Check::Wait) {
        e.state = x.state;
    } else if (firstFailure == Check::Below) {
        e.kind = SimEventKind::Below;
        e.degree = firstDegree;
        e.threshold = type.threshold;
    } else {
        e.kind = SimEventKind::Predicate;
        e.predicate = project.predicateText(firstPredicate);
    }
    sink.event(e);
}

void SimEngine::fire(int step, int instance, const SimTransition& t, int message, double degree) {
    Instance& x = instances[static_cast<std::size_t>(instance)];
    SimEvent& e = eventOf(SimEventKind::Fire, step, x);
    e.from = x.state;
    e.to = t.to;
    e.transition = t.ordinal;
    e.message = project.messageName(message);
    e.degree = degree;
    sink.event(e);
    x.firedFlags[t.ordinal - 1] = 1;
    x.state = t.to;
    x.stateIndex = t.toIndex;
    x.arrivals.clear();

    for (const SimAction& a : t.actions) {
        SimEvent& action = eventOf(SimEventKind::Action, step, x);
        action.name = a.name;
        action.file = a.file;
        action.params = a.parameters;
        sink.event(action);
    }
    if (t.outputs.empty()) {
        return;
    }
    // The entry degrees of this firing, for the outputs' Min, Max or Average.
    double low = entryDegrees.front();
    double high = low;
    double sum = 0;
    for (double v : entryDegrees) {
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
    }
    const double average = sum / static_cast<double>(entryDegrees.size());
    for (const SimOutput& out : t.outputs) {
        const double outDegree = out.choice == FuzzyChoice::Max       ? high
                                 : out.choice == FuzzyChoice::Average ? average
                                                                      : low;
        sendOutput(step, instance, out, outDegree);
    }
}

void SimEngine::sendOutput(int step, int sender, const SimOutput& out, double degree) {
    receiverIndexes.clear();
    const int code = out.code.value_or(1);
    const int parameter = out.parameter;
    if (!out.code) {
        // No paired output IC line: no receiver.
    } else if (code > 0) {
        if (int r = instanceById(code); r >= 0) {
            receiverIndexes.push_back(r);
        }
    } else if (code == 0) {
        if (out.pairedType >= 0) {
            const long long id = nextFreeId();
            addInstance(
                project.types[static_cast<std::size_t>(out.pairedType)].name + "#" + decimal(id),
                id, out.pairedType);
            receiverIndexes.push_back(static_cast<int>(instances.size() - 1));
        }
    } else if (code >= -4) {
        const bool ofType = code == -3 || code == -4;
        const bool firstOnly = code == -2 || code == -4;
        if (!ofType || out.pairedType >= 0) {
            for (std::size_t i = 0; i < instances.size(); ++i) {
                const Instance& r = instances[i];
                if (static_cast<int>(i) == sender || (ofType && r.type != out.pairedType)) {
                    continue;
                }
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
    const Instance& x = instances[static_cast<std::size_t>(sender)];
    SimEvent& e = eventOf(SimEventKind::Send, step, x);
    e.message = project.messageName(out.message);
    e.code = out.code;
    e.receivers = receivers;
    e.degree = degree;
    e.parameter = project.parameterText(parameter);
    sink.event(e);
    if (receiverIndexes.empty()) {
        SimEvent& none = eventOf(SimEventKind::Undeliverable, step, x);
        none.message = project.messageName(out.message);
        sink.event(none);
        return;
    }
    for (int r : receiverIndexes) {
        // Deliveries beyond the limit can never be taken: not keeping them bounds the queue.
        if (queueTail < queue.size()) {
            queue[queueTail++] = {r, out.message, parameter, degree};
        }
    }
}

}  // namespace tarvel::sim
