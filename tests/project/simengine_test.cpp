// The reference IC manager's rules, one small project a row: the files the export would leave
// in the IC manager directory, a message file, and the JSON events the run must give.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/modeltestsupport.h"
#include "project/projectexport.h"
#include "project/runtrace.h"
#include "project/simulation.h"

namespace {

using Lines = std::vector<std::string>;

// One transition block as the export writes it (CR LF line ends).
std::string block(int from, int to, const Lines& inputs, const Lines& predicates = {},
                  const Lines& ics = {}, const Lines& outputs = {}, const Lines& actions = {}) {
    // Each list is announced by its count, which tells the reader how many lines belong to it, so
    // the counts are taken from the lists and cannot drift from them. Rows that need a count that
    // does not match its list, such as the -1 of the many to many form, write their listing by
    // hand instead of calling this.
    auto n = [](const Lines& l) { return std::to_string(l.size()); };
    std::string text = std::to_string(from) + "\t// current state\r\n" + std::to_string(to) +
                       "\t// next state\r\n" + n(inputs) + "\t// " + n(inputs) +
                       " input message(s)\r\n";
    // An input is NUMBER:DEGREE, with an optional parameter after a comma. The entry's degree caps
    // the delivered one: 0:0.50 met by a send of degree 1 gives 0.5, and 0:0.90 met by one of 0.8
    // gives 0.8. With several inputs the transition fires with the lowest of these values.
    for (const std::string& l : inputs) {
        text += l + "\r\n";
    }
    text += n(predicates) + "        //\tno. predicate\r\n";
    // A predicate is a whole line and may hold blanks; the blanks before the // do not belong to
    // it, so "door is free   // predicate" is the predicate that "assume door is free false"
    // names. One that no assume line mentions holds, which is why "ok" in the
    // PredicateFalseIsNamed row does not stop the transition.
    for (const std::string& l : predicates) {
        text += l + "   // predicate\r\n";
    }
    text += n(ics) + "\t// " + n(ics) + " output ic(s)\r\n";
    // Output i goes to code i, so the order of the two lists matters. An output beyond the last
    // code is still logged as a send, with "to":null and no receivers, and then as undeliverable;
    // the DeliveryCodes row has five codes for six outputs to show this.
    for (const std::string& l : ics) {
        text += l + "\r\n";
    }
    text += n(outputs) + "\t// " + n(outputs) + " output message(s)\r\n";
    // An output is NUMBER:FLAG, again with an optional parameter. The flag picks the degree sent
    // from the degrees of the inputs: 0 the lowest, 1 the highest, 2 the average. Inputs of 1 and
    // 0.8 therefore send 0.8, 1 and 0.9.
    for (const std::string& l : outputs) {
        text += l + "\r\n";
    }
    text += n(actions) + "\t// " + n(actions) + " action(s)\r\n";
    // What stands behind the // of an action is read, not skipped: it gives the name and the file.
    // "7 // hum hum.c " is reported as HUM with hum.c, although ic.dat in that row lists only
    // BEEP. The text after the comma in front of the // is passed on as the parameters, so "0,3
    // loud" gives "3 loud".
    for (const std::string& l : actions) {
        text += l + "\r\n";
    }
    return text;
}

// ic.dat with the sections the IC manager reads; the head and the other sections are comments
// and sections it passes over, as in the export's file.
std::string icDat(const Lines& messages, const Lines& ics, const Lines& thresholds = {},
                  const Lines& actions = {}) {
    // A section opens with a $ line and ends with a % line. This helper writes a $THRESHOLD
    // section with a DEFAULT line into its result, so the rows about another default, or none at
    // all, spell out their own ic.dat.
    std::string text = "//////\r\n// head\r\n$MESSAGE\r\n";
    // Entries are NAME/NUMBER. Listings refer to a message by the number and message files by the
    // name, so an entry left out here breaks one or the other.
    for (const std::string& l : messages) {
        text += l + "\r\n";
    }
    text += "%\r\n\r\n$INCLUDE_FILE\r\n%\r\n\r\n$ACTION/AUTO_GEN:YES\r\n";
    for (const std::string& l : actions) {
        text += l + "\r\n";
    }
    // UNKNOWN is no type of these projects, so this entry makes no instance and does not use up an
    // id: with an empty list the first instance still gets id 1.
    text += "%\r\n\r\n$IC_ID\r\nUNKNOWN/0\r\n";
    // TYPE/ID makes an instance that bears its type's name. With B/2 and B/4 both are called B:
    // "send b go" then reaches id 2, and the other has to be addressed as 4.
    for (const std::string& l : ics) {
        text += l + "\r\n";
    }
    text +=
        "%\r\n\r\n$MUST_FUNC/AUTO_GEN:YES\r\nPREDICATE_GROUP/predicat.c\r\n%\r\n\r\n"
        "$THRESHOLD\r\nDEFAULT/0.6\r\n";
    // A TYPE/VALUE line replaces the default for that type. The comparison lets a tie through:
    // with A/0.7 a degree of 0.7 fires and 0.69 is below.
    for (const std::string& l : thresholds) {
        text += l + "\r\n";
    }
    return text + "%\r\n";
}

// One row of the rule table: a project, the message file run over it and the exact outcome. The
// name again ends up in the test's name, so it must be unique and hold no blanks or punctuation.
struct Rule {
    const char* name;
    // Maps a file's name to its exact bytes. A file is missing in the run simply because its key
    // is missing here; the rows about a project that was not exported rest on that.
    std::map<std::string, std::string> files;  // proj.ini, ic.dat, listings
    std::string messages;                      // msg.in
    // The step is the line of msg.in that caused the event, comments and empty lines counted; what
    // a delivery sets off in turn keeps the step of its send. The finals follow with step 0 in the
    // order of the ids, and an error that ends the run comes after them.
    std::string events;                        // the JSON lines expected
    // 0 when the message file ran to its end, 1 when an error stopped the run or kept it from
    // starting. A delivery that is ignored, below the threshold or undeliverable leaves it at 0.
    int status;
};

// Keeps failure messages to the row's name instead of the bytes of its strings and map.
void PrintTo(const Rule& r, std::ostream* out) {
    *out << r.name;
}

// File_List gives the types: a.gra is type A with the listing a.in. A type that has no instance
// from ic.dat or an ic line gets one under its own name, with the highest id in use plus one, in
// the order of this list. So A is 1 and B is 2 in a bare project, but with B/5 in ic.dat A becomes
// 6.
const std::string twoTypes = "[Files]\r\nFile_List= a.gra b.gra\r\n";
const std::string oneType = "[Files]\r\nFile_List= a.gra\r\n";

// The sends of a firing are all logged, with their receivers chosen, before the first of them is
// delivered; deliveries then run in the order they were sent. The DeliveryCodes row depends on it:
// -2 picks B1 (id 7) because it is still in state 1, but the earlier -1 delivery moves B1 to state
// 2 first, so the second PING is ignored there. A change that delivered at once would reorder the
// expected lines of the rows with sends.
std::vector<Rule> rules() {
    // The ic.dat that many rows share: three messages, no instances and the default threshold of
    // 0.6. In the listings below 0 is therefore GO, 1 is STOP and 2 is PING. Adding an instance
    // here would shift the ids that the expected events of those rows name.
    const std::string go = icDat({"GO/0", "STOP/1", "PING/2"}, {});
    return {
        {"ThresholdBelow",
         {{"proj.ini", oneType}, {"ic.dat", go}, {"a.in", block(0, 1, {"0:0.50 // go"})}},
         "send a go\r\n",
         R"({"step":1,"event":"below","ic":"A","id":1,"message":"GO","degree":0.5,"threshold":0.6}
{"step":0,"event":"final","ic":"A","id":1,"state":0}
)",
         0},
        {"ThresholdTieFiresAndATypeLineOverridesDefault",
         {{"proj.ini", oneType},
          {"ic.dat", icDat({"GO/0"}, {}, {"A/0.7"})},
          {"a.in", block(0, 1, {"0:1.00 // go"}) + block(1, 2, {"0:1.00 // go"})}},
         "send a go 0.7\r\nsend a go 0.69\r\n",
         R"({"step":1,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"GO","degree":0.7}
{"step":2,"event":"below","ic":"A","id":1,"message":"GO","degree":0.69,"threshold":0.7}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
)",
         0},
        {"AndOfInputsWaitsForTheSecondAndTakesTheMinimum",
         {{"proj.ini", oneType},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:0.90 // go", "1:1.00 // stop"})}},
         "send a go\r\nsend a go 0.8\r\nsend a stop 0.95\r\n",
         R"({"step":1,"event":"wait","ic":"A","id":1,"message":"GO","state":0}
{"step":2,"event":"wait","ic":"A","id":1,"message":"GO","state":0}
{"step":3,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"STOP","degree":0.8}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
)",
         0},
        {"ParameterMustMatchUnlessTheEntryHasNone",
         {{"proj.ini", oneType},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:1.00,on // go"}) + block(1, 0, {"0:1.00 // go"})}},
         "send a go 1 off\r\nsend a go 1   on  \r\nsend a go 1 with  blanks\r\n",
         R"({"step":1,"event":"ignore","ic":"A","id":1,"message":"GO","state":0}
{"step":2,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"GO","degree":1}
{"step":3,"event":"fire","ic":"A","id":1,"from":1,"to":0,"message":"GO","degree":1}
{"step":0,"event":"final","ic":"A","id":1,"state":0}
)",
         0},
        {"PredicateAssumedFalseThenTrue",
         {{"proj.ini", oneType},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:1.00 // go"}, {"door is free"})}},
         "assume door is free false\r\nsend a go\r\nassume  door is free\tTRUE\r\nsend a go\r\n",
         R"({"step":2,"event":"predicate","ic":"A","id":1,"message":"GO","predicate":"door is free"}
{"step":4,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"GO","degree":1}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
)",
         0},
        {"PredicateFalseIsNamed",
         {{"proj.ini", oneType},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:1.00 // go"}, {"ok", "door is free"})}},
         "assume door is free false\r\nsend a go\r\n",
         R"({"step":2,"event":"predicate","ic":"A","id":1,"message":"GO","predicate":"door is free"}
{"step":0,"event":"final","ic":"A","id":1,"state":0}
)",
         0},
        {"ActionsAndOutputDegreesMinMaxAverage",
         {{"proj.ini", twoTypes},
          {"ic.dat", icDat({"GO/0", "STOP/1", "PING/2"}, {"B/5"}, {}, {"BEEP/0/beep/snd.c"})},
          {"a.in", block(0, 1, {"0:1.00 // go", "1:0.80 // stop"}, {}, {"5,b", "5,b", "5,b"},
                         {"2:0 // ping", "2:1,x // ping", "2:2 // ping"},
                         {"0,3 loud // beep snd.c", "7 // hum hum.c "})},
          {"b.in", ""}},
         "send a stop\r\nsend a go\r\n",
         R"({"step":1,"event":"wait","ic":"A","id":6,"message":"STOP","state":0}
{"step":2,"event":"fire","ic":"A","id":6,"from":0,"to":1,"message":"GO","degree":0.8}
{"step":2,"event":"action","ic":"A","id":6,"name":"BEEP","file":"snd.c","params":"3 loud"}
{"step":2,"event":"action","ic":"A","id":6,"name":"HUM","file":"hum.c","params":""}
{"step":2,"event":"send","ic":"A","id":6,"message":"PING","to":5,"receivers":[5],"degree":0.8,"parameter":""}
{"step":2,"event":"send","ic":"A","id":6,"message":"PING","to":5,"receivers":[5],"degree":1,"parameter":"x"}
{"step":2,"event":"send","ic":"A","id":6,"message":"PING","to":5,"receivers":[5],"degree":0.9,"parameter":""}
{"step":2,"event":"ignore","ic":"B","id":5,"message":"PING","state":0}
{"step":2,"event":"ignore","ic":"B","id":5,"message":"PING","state":0}
{"step":2,"event":"ignore","ic":"B","id":5,"message":"PING","state":0}
{"step":0,"event":"final","ic":"B","id":5,"state":0}
{"step":0,"event":"final","ic":"A","id":6,"state":1}
)",
         0},
        // Codes in one transition: 9 names no instance, -9 is no code, a line without its IC
        // has none; -1 all others, -2 the first other that can take it now; 0 a new B.
        {"DeliveryCodes",
         {{"proj.ini", twoTypes},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:1.00 // go"}, {}, {"9", "-9", "-1", "-2", "0,b"},
                         {"2:0 // ping", "2:0 // ping", "2:0 // ping", "2:0 // ping", "2:0 // ping",
                          "2:0 // ping"})},
          {"b.in", block(1, 2, {"2:1.00 // ping"})}},
         "ic b1 7 b\r\nic b2 3 B\r\nstart b2 2\r\nsend a go\r\n",
         R"({"step":4,"event":"fire","ic":"A","id":8,"from":0,"to":1,"message":"GO","degree":1}
{"step":4,"event":"send","ic":"A","id":8,"message":"PING","to":9,"receivers":[],"degree":1,"parameter":""}
{"step":4,"event":"undeliverable","ic":"A","id":8,"message":"PING"}
{"step":4,"event":"send","ic":"A","id":8,"message":"PING","to":-9,"receivers":[],"degree":1,"parameter":""}
{"step":4,"event":"undeliverable","ic":"A","id":8,"message":"PING"}
{"step":4,"event":"send","ic":"A","id":8,"message":"PING","to":-1,"receivers":[3,7],"degree":1,"parameter":""}
{"step":4,"event":"send","ic":"A","id":8,"message":"PING","to":-2,"receivers":[7],"degree":1,"parameter":""}
{"step":4,"event":"send","ic":"A","id":8,"message":"PING","to":0,"receivers":[9],"degree":1,"parameter":""}
{"step":4,"event":"send","ic":"A","id":8,"message":"PING","to":null,"receivers":[],"degree":1,"parameter":""}
{"step":4,"event":"undeliverable","ic":"A","id":8,"message":"PING"}
{"step":4,"event":"ignore","ic":"B2","id":3,"message":"PING","state":2}
{"step":4,"event":"fire","ic":"B1","id":7,"from":1,"to":2,"message":"PING","degree":1}
{"step":4,"event":"ignore","ic":"B1","id":7,"message":"PING","state":2}
{"step":4,"event":"fire","ic":"B#9","id":9,"from":1,"to":2,"message":"PING","degree":1}
{"step":0,"event":"final","ic":"B2","id":3,"state":2}
{"step":0,"event":"final","ic":"B1","id":7,"state":2}
{"step":0,"event":"final","ic":"A","id":8,"state":1}
{"step":0,"event":"final","ic":"B#9","id":9,"state":2}
)",
         0},
        // -3 every B but the sender, -4 the first B that can take it now; the paired name's
        // case does not matter, and a name that is no type gives no receiver.
        {"DeliveryCodesOfAType",
         {{"proj.ini", twoTypes},
          {"ic.dat", icDat({"GO/0", "STOP/1", "PING/2"}, {"B/2", "B/4"})},
          {"a.in", ""},
          {"b.in", block(0, 1, {"0:1.00 // go"}, {}, {"-3,B", "-4,b", "-3,nope"},
                         {"2:0 // ping", "2:0 // ping", "2:0 // ping"}) +
                       block(1, 1, {"2:1.00 // ping"})}},
         "start 4 1\r\nsend b go\r\n",
         R"({"step":2,"event":"fire","ic":"B","id":2,"from":0,"to":1,"message":"GO","degree":1}
{"step":2,"event":"send","ic":"B","id":2,"message":"PING","to":-3,"receivers":[4],"degree":1,"parameter":""}
{"step":2,"event":"send","ic":"B","id":2,"message":"PING","to":-4,"receivers":[4],"degree":1,"parameter":""}
{"step":2,"event":"send","ic":"B","id":2,"message":"PING","to":-3,"receivers":[],"degree":1,"parameter":""}
{"step":2,"event":"undeliverable","ic":"B","id":2,"message":"PING"}
{"step":2,"event":"fire","ic":"B","id":4,"from":1,"to":1,"message":"PING","degree":1}
{"step":2,"event":"fire","ic":"B","id":4,"from":1,"to":1,"message":"PING","degree":1}
{"step":0,"event":"final","ic":"B","id":2,"state":1}
{"step":0,"event":"final","ic":"B","id":4,"state":1}
{"step":0,"event":"final","ic":"A","id":5,"state":0}
)",
         0},
        {"ManyToManyFormIsEveryOtherIc",
         {{"proj.ini", twoTypes},
          {"ic.dat", go},
          {"a.in",
           "0\t// current state\r\n1\t// next state\r\n1\t// 1 input message(s)\r\n"
           "0:1.00 // go\r\n0        //\tno. predicate\r\n-1 \t// many to many\r\n"
           "0  \t// \r\n-1\t// 1 output message(s)\r\n2:0 // ping\r\n0\t// 0 action(s)\r\n"},
          {"b.in", ""}},
         "send a go\r\n",
         R"({"step":1,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"GO","degree":1}
{"step":1,"event":"send","ic":"A","id":1,"message":"PING","to":-1,"receivers":[2],"degree":1,"parameter":""}
{"step":1,"event":"ignore","ic":"B","id":2,"message":"PING","state":0}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
{"step":0,"event":"final","ic":"B","id":2,"state":0}
)",
         0},
        {"NewInstanceOfCodeZeroStartsInTheInitialState",
         {{"proj.ini", twoTypes},
          {"ic.dat", go},
          {"a.in", block(0, 0, {"0:1.00 // go"}, {}, {"0,b"}, {"2:0 // ping"})},
          {"b.in", block(5, 6, {"2:1.00 // ping"})}},
         "send a go\r\nsend b#3 ping\r\n",
         R"({"step":1,"event":"fire","ic":"A","id":1,"from":0,"to":0,"message":"GO","degree":1}
{"step":1,"event":"send","ic":"A","id":1,"message":"PING","to":0,"receivers":[3],"degree":1,"parameter":""}
{"step":1,"event":"fire","ic":"B#3","id":3,"from":5,"to":6,"message":"PING","degree":1}
{"step":2,"event":"ignore","ic":"B#3","id":3,"message":"PING","state":6}
{"step":0,"event":"final","ic":"A","id":1,"state":0}
{"step":0,"event":"final","ic":"B","id":2,"state":5}
{"step":0,"event":"final","ic":"B#3","id":3,"state":6}
)",
         0},
        {"BadLineStopsTheRunWhenReached",
         {{"proj.ini", oneType}, {"ic.dat", go}, {"a.in", block(0, 1, {"0:1.00 // go"})}},
         "# a comment\r\nsend a go\r\nsend a go 1.5\r\nsend a go\r\n",
         R"({"step":2,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"GO","degree":1}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
{"step":3,"event":"error","ic":null,"id":null,"text":"msg.in, line 3: the degree \"1.5\" is not a number from 0 to 1"}
)",
         1},
        {"TakenIdOfAnIcLineIsFoundBeforeTheRun",
         {{"proj.ini", oneType}, {"ic.dat", icDat({"GO/0"}, {"A/4"})}, {"a.in", ""}},
         "send a go\r\nic other 4 a\r\n",
         R"({"step":0,"event":"final","ic":"A","id":4,"state":0}
{"step":0,"event":"error","ic":null,"id":null,"text":"msg.in, line 2: the IC id 4 is taken"}
)",
         1},
        {"MissingListingIsAProjectError",
         {{"proj.ini", "[Files]\r\nFile_List= a.gra sub\\b.x.gra\r\n"},
          {"ic.dat", go},
          {"a.in", ""}},
         "send a go\r\n",
         R"({"step":0,"event":"error","ic":null,"id":null,"text":"No listing sub\\b.x.in: export the project first."}
)",
         1},
        // Two candidates of one state: the second fires when the first does not; when none
        // fires, only the first candidate's failure is reported (T3 waits, T4 is below).
        {"FirstCandidateThatFiresWinsElseTheFirstFailureIsReported",
         {{"proj.ini", oneType},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:0.50 // go"}) + block(0, 2, {"0:1.00 // go"}) +
                       block(2, 3, {"0:1.00 // go", "1:1.00 // stop"}) +
                       block(2, 0, {"0:0.50 // go"})}},
         "send a go\r\nsend a go\r\nsend a stop\r\n",
         R"({"step":1,"event":"fire","ic":"A","id":1,"from":0,"to":2,"message":"GO","degree":1}
{"step":2,"event":"wait","ic":"A","id":1,"message":"GO","state":2}
{"step":3,"event":"fire","ic":"A","id":1,"from":2,"to":3,"message":"STOP","degree":1}
{"step":0,"event":"final","ic":"A","id":1,"state":3}
)",
         0},
        // One candidate failing several checks names the first: wait, then below, then the
        // predicate; a newer arrival of the same message replaces the older one.
        {"ChecksInTheOrderWaitBelowPredicate",
         {{"proj.ini", oneType},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:1.00 // go", "1:1.00 // stop"}, {"p"})}},
         "assume p false\r\nsend a go 0.5\r\nsend a stop\r\nsend a go\r\nassume p true\r\n"
         "send a stop\r\n",
         R"({"step":2,"event":"wait","ic":"A","id":1,"message":"GO","state":0}
{"step":3,"event":"below","ic":"A","id":1,"message":"STOP","degree":0.5,"threshold":0.6}
{"step":4,"event":"predicate","ic":"A","id":1,"message":"GO","predicate":"p"}
{"step":6,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"STOP","degree":1}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
)",
         0},
        // Firing forgets what arrived, also on a transition back to the same state; a
        // transition without inputs is never a candidate.
        {"FiringForgetsWhatArrived",
         {{"proj.ini", oneType},
          {"ic.dat", go},
          {"a.in", block(0, 5, {}) + block(0, 1, {"0:1.00 // go", "1:1.00 // stop"}) +
                       block(0, 0, {"2:1.00 // ping"})}},
         "send a go\r\nsend a ping\r\nsend a stop\r\n",
         R"({"step":1,"event":"wait","ic":"A","id":1,"message":"GO","state":0}
{"step":2,"event":"fire","ic":"A","id":1,"from":0,"to":0,"message":"PING","degree":1}
{"step":3,"event":"wait","ic":"A","id":1,"message":"STOP","state":0}
{"step":0,"event":"final","ic":"A","id":1,"state":0}
)",
         0},
        // An entry without a parameter takes the newest arrival of its message, whatever its
        // parameter; one with a parameter only a delivery of that parameter.
        {"EntryWithoutParameterTakesTheNewestArrivalOfAnyParameter",
         {{"proj.ini", oneType},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:1.00 // go", "1:1.00,on // stop"})}},
         "send a go 0.7 a\r\nsend a go 0.9 b\r\nsend a stop 1 off\r\nsend a stop 1 on\r\n",
         R"({"step":1,"event":"wait","ic":"A","id":1,"message":"GO","state":0}
{"step":2,"event":"wait","ic":"A","id":1,"message":"GO","state":0}
{"step":3,"event":"ignore","ic":"A","id":1,"message":"STOP","state":0}
{"step":4,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"STOP","degree":0.9}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
)",
         0},
        // Keywords and names in any case, tabs between words, comments after blanks, a degree
        // of the form .5, the default degree 1, an IC named by its id.
        {"MessageFileForms",
         {{"proj.ini", oneType}, {"ic.dat", go}, {"a.in", block(0, 1, {"0:1.00 // go"})}},
         "  // a comment\r\n\tSEND\tA\tgo\t.5\r\n\r\n  # another\r\nSend 1 Go\r\n",
         R"({"step":2,"event":"below","ic":"A","id":1,"message":"GO","degree":0.5,"threshold":0.6}
{"step":5,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"GO","degree":1}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
)",
         0},
        // ic and start lines act before the first send, wherever they stand; the last start of
        // an instance counts; the default instance of B comes after the ic line's id.
        {"IcAndStartLinesActBeforeTheFirstSend",
         {{"proj.ini", twoTypes},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:1.00 // go"}) + block(1, 2, {"0:1.00 // go"})},
          {"b.in", ""}},
         "send k go\r\nic k 9 a\r\nstart k 0\r\nstart 9 1\r\n",
         R"({"step":1,"event":"fire","ic":"K","id":9,"from":1,"to":2,"message":"GO","degree":1}
{"step":0,"event":"final","ic":"K","id":9,"state":2}
{"step":0,"event":"final","ic":"B","id":10,"state":0}
)",
         0},
        // An $IC_ID entry that names no type is no instance and its id is not in use; a later
        // entry of an id already given is passed over; a later word of a type name already
        // taken is left out, its listing never looked for.
        {"IcDatEntriesOfNoTypeAndRepeatedTypeNames",
         {{"proj.ini", "[Files]\r\nFile_List= a.gra b.gra sub\\A.old.gra\r\n"},
          {"ic.dat", icDat({"GO/0"}, {"OTHER/20", "B/4", "A/4"})},
          {"a.in", ""},
          {"b.in", block(0, 1, {"0:1.00 // go"})}},
         "ic x 9 b\r\nsend x go\r\n",
         R"({"step":2,"event":"fire","ic":"X","id":9,"from":0,"to":1,"message":"GO","degree":1}
{"step":0,"event":"final","ic":"B","id":4,"state":0}
{"step":0,"event":"final","ic":"X","id":9,"state":1}
{"step":0,"event":"final","ic":"A","id":10,"state":0}
)",
         0},
        // Codes that find no receiver: 0 naming no type, -2 and -4 when no other can take the
        // message now (the parameter counts, as in a delivery); then -2 with the parameter.
        {"DeliveryCodesWithoutAReceiver",
         {{"proj.ini", twoTypes},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:1.00 // go"}, {}, {"0,nope", "-2", "-4,b", "-2"},
                         {"2:0 // ping", "2:0,y // ping", "2:0 // ping", "2:0,x // ping"})},
          {"b.in", block(0, 1, {"2:1.00,x // ping"})}},
         "send a go\r\n",
         R"({"step":1,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"GO","degree":1}
{"step":1,"event":"send","ic":"A","id":1,"message":"PING","to":0,"receivers":[],"degree":1,"parameter":""}
{"step":1,"event":"undeliverable","ic":"A","id":1,"message":"PING"}
{"step":1,"event":"send","ic":"A","id":1,"message":"PING","to":-2,"receivers":[],"degree":1,"parameter":"y"}
{"step":1,"event":"undeliverable","ic":"A","id":1,"message":"PING"}
{"step":1,"event":"send","ic":"A","id":1,"message":"PING","to":-4,"receivers":[],"degree":1,"parameter":""}
{"step":1,"event":"undeliverable","ic":"A","id":1,"message":"PING"}
{"step":1,"event":"send","ic":"A","id":1,"message":"PING","to":-2,"receivers":[2],"degree":1,"parameter":"x"}
{"step":1,"event":"fire","ic":"B","id":2,"from":0,"to":1,"message":"PING","degree":1}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
{"step":0,"event":"final","ic":"B","id":2,"state":1}
)",
         0},
        {"FlagTwoCountLineChangesNothing",
         {{"proj.ini", twoTypes},
          {"ic.dat", icDat({"GO/0", "STOP/1", "PING/2"}, {"B/2"})},
          {"a.in",
           "0\t// current state\r\n1\t// next state\r\n1\t// 1 input message(s)\r\n"
           "0:1.00 // go\r\n0        //\tno. predicate\r\n1\t// 1 output ic(s)\r\n2,b\r\n"
           "-1\t// 1 output message(s)\r\n2:0 // ping\r\n0\t// 0 action(s)\r\n"},
          {"b.in", ""}},
         "send a go\r\n",
         R"({"step":1,"event":"fire","ic":"A","id":3,"from":0,"to":1,"message":"GO","degree":1}
{"step":1,"event":"send","ic":"A","id":3,"message":"PING","to":2,"receivers":[2],"degree":1,"parameter":""}
{"step":1,"event":"ignore","ic":"B","id":2,"message":"PING","state":0}
{"step":0,"event":"final","ic":"B","id":2,"state":0}
{"step":0,"event":"final","ic":"A","id":3,"state":1}
)",
         0},
        {"DefaultLineIsTheThresholdOfATypeWithoutOne",
         {{"proj.ini", oneType},
          {"ic.dat", "$MESSAGE\r\nGO/0\r\n%\r\n$THRESHOLD\r\nDEFAULT/0.4\r\n%\r\n"},
          {"a.in", block(0, 1, {"0:1.00 // go"})}},
         "send a go 0.45\r\n",
         R"({"step":1,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"GO","degree":0.45}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
)",
         0},
        {"WithoutADefaultLineTheThresholdIsSixTenths",
         {{"proj.ini", oneType},
          {"ic.dat", "$MESSAGE\r\nGO/0\r\n%\r\n"},
          {"a.in", block(0, 1, {"0:1.00 // go"})}},
         "send a go 0.59\r\n",
         R"({"step":1,"event":"below","ic":"A","id":1,"message":"GO","degree":0.59,"threshold":0.6}
{"step":0,"event":"final","ic":"A","id":1,"state":0}
)",
         0},
        // Threshold lines name their type in any case, as a hand-edited ic.dat may; the
        // first line of a type counts.
        {"ThresholdLineInAnyCaseAndTheFirstCounts",
         {{"proj.ini", twoTypes},
          {"ic.dat",
           "$MESSAGE\r\nGO/0\r\n%\r\n$THRESHOLD\r\ndefault/0.9\r\na/0.3\r\n"
           "A/0.95\r\n%\r\n"},
          {"a.in", block(0, 1, {"0:1.00 // go"})},
          {"b.in", block(0, 1, {"0:1.00 // go"})}},
         "send a go 0.4\r\nsend b go 0.8\r\n",
         R"({"step":1,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"GO","degree":0.4}
{"step":2,"event":"below","ic":"B","id":2,"message":"GO","degree":0.8,"threshold":0.9}
{"step":0,"event":"final","ic":"A","id":1,"state":1}
{"step":0,"event":"final","ic":"B","id":2,"state":0}
)",
         0},
        // -2 takes the lowest id of those that can take the message now: B2 starts in a state
        // its listing does not have and takes nothing. An assumed predicate that no
        // transition has changes nothing.
        {"CodeMinusTwoTakesTheLowestIdThatCanTakeIt",
         {{"proj.ini", twoTypes},
          {"ic.dat", go},
          {"a.in", block(0, 1, {"0:1.00 // go"}, {}, {"-2"}, {"2:0 // ping"})},
          {"b.in", block(0, 1, {"2:1.00 // ping"})}},
         "ic b1 4 b\r\nic b2 3 b\r\nstart b2 7\r\nic b3 6 b\r\nassume nothing false\r\n"
         "send a go\r\nsend b2 ping\r\n",
         R"({"step":6,"event":"fire","ic":"A","id":7,"from":0,"to":1,"message":"GO","degree":1}
{"step":6,"event":"send","ic":"A","id":7,"message":"PING","to":-2,"receivers":[4],"degree":1,"parameter":""}
{"step":6,"event":"fire","ic":"B1","id":4,"from":0,"to":1,"message":"PING","degree":1}
{"step":7,"event":"ignore","ic":"B2","id":3,"message":"PING","state":7}
{"step":0,"event":"final","ic":"B2","id":3,"state":7}
{"step":0,"event":"final","ic":"B1","id":4,"state":1}
{"step":0,"event":"final","ic":"B3","id":6,"state":0}
{"step":0,"event":"final","ic":"A","id":7,"state":1}
)",
         0},
        {"BadListingIsAProjectError",
         {{"proj.ini", oneType}, {"ic.dat", go}, {"a.in", "0\t// current state\r\nx\r\n"}},
         "send a go\r\n",
         R"({"step":0,"event":"error","ic":null,"id":null,"text":"Bad listing a.in: line 2: a next state was expected, not \"x\"."}
)",
         1},
        {"MissingIcDatIsAProjectError",
         {{"proj.ini", oneType}, {"a.in", ""}},
         "send a go\r\n",
         R"({"step":0,"event":"error","ic":null,"id":null,"text":"No ic.dat: export the project first."}
)",
         1},
    };
}

// Runs msg.in over the files in the IC manager directory, as aic does there.
tarvel::sim::RunResult runIn(const std::map<std::string, std::string>& files,
                             const std::string& messages, std::string& events,
                             tarvel::sim::RunForm form = tarvel::sim::RunForm::Json) {
    // Each call gets a directory of its own, so no listing of an earlier row can stand in for one
    // that a row leaves out on purpose.
    modeltest::TempDir dir;
    for (const auto& [name, bytes] : files) {
        modeltest::writeBytes(dir.path(name), bytes);
    }
    modeltest::writeBytes(dir.path("msg.in"), messages);
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The run is given the relative paths "." and "msg.in", so it has to start from the project's
    // directory. The working directory belongs to the whole process: tests that use this helper
    // cannot run in parallel threads of one process.
    std::filesystem::current_path(dir.path(""));
    tarvel::sim::RunResult result =
        tarvel::sim::runSimulation(".", "msg.in", form, nullptr, &events);
    // Goes back before dir leaves its scope, since Windows does not remove a directory that is a
    // process's current one, and later tests should find the directory they started in.
    std::filesystem::current_path(cwd);
    return result;
}

class SimulationRule : public ::testing::TestWithParam<Rule> {};

TEST_P(SimulationRule, GivesTheEventsOfItsRule) {
    const Rule& rule = GetParam();
    std::string events;
    tarvel::sim::RunResult result = runIn(rule.files, rule.messages, events);
    // The whole output is compared, so an additional, missing or reordered event fails the row as
    // much as a wrong value does. The events are printed on failure because the row's name alone
    // does not show where the two part.
    EXPECT_TRUE(modeltest::sameBytes(rule.events, events)) << events;
    // Checked apart from the events, and after a check that is not fatal, so a row that fails in
    // both shows both.
    EXPECT_EQ(result.status, rule.status);
}

// An IC that answers itself: the line's 100,000 deliveries run, the next one stops the run with
// the error after the finals, and the line after it never runs.
TEST(SimulationLimit, StopsICsThatAnswerEachOtherWithoutEnd) {
    std::string events;
    // A has id 1 and sends GO to code 1, itself, on a transition from state 0 back to 0. Each
    // delivery thus fires and queues exactly one more, which goes on until the limit ends it. The
    // second send line is there to show that the error stops the file as well.
    tarvel::sim::RunResult result =
        runIn({{"proj.ini", oneType},
               {"ic.dat", icDat({"GO/0"}, {})},
               {"a.in", block(0, 0, {"0:1.00 // go"}, {}, {"1"}, {"0:0 // go"})}},
              "send a go\r\nsend a go\r\n", events);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error,
              "More than 100000 deliveries for line 1: the ICs answer each other without end.");
    const std::string fire =
        R"({"step":1,"event":"fire","ic":"A","id":1,"from":0,"to":0,"message":"GO","degree":1})";
    const std::string send =
        R"({"step":1,"event":"send","ic":"A","id":1,"message":"GO","to":1,"receivers":[1],"degree":1,"parameter":""})";
    // The end of the output is one string to fix its order: the send of the last permitted
    // delivery, the final state, then the error. The error carries step 1, the line whose
    // deliveries ran over, and no event of step 2 comes before it.
    const std::string tail = send + "\n" + R"({"step":0,"event":"final","ic":"A","id":1,"state":0}
{"step":1,"event":"error","ic":null,"id":null,"text":"More than 100000 deliveries for line 1: the ICs answer each other without end."}
)";
    // Each event ends in a line feed, so counting those counts the events; the comparison adds 0
    // or 1 for each character.
    std::size_t lines = 0;
    for (char c : events) {
        lines += c == '\n';
    }
    // 100,000 deliveries give a fire and a send each, which makes 200,000 lines, and the final and
    // the error are the other two. A limit that is off by one delivery would move this by 2.
    EXPECT_EQ(lines, 200000u + 2u);
    EXPECT_TRUE(events.starts_with(fire + "\n" + send + "\n"));
    // Fatal, because the subtraction below is unsigned: with a shorter output it would wrap round
    // and substr would throw instead of giving a readable failure.
    ASSERT_GE(events.size(), tail.size());
    EXPECT_TRUE(modeltest::sameBytes(tail, events.substr(events.size() - tail.size())));
}

// A message file that cannot be read: the instances there are without it, their finals, then
// the error at step 0.
TEST(SimulationMessageFile, ThatCannotBeReadEndsWithTheFinalsAndTheError) {
    // Sets up its directory itself instead of calling runIn, which writes a msg.in and names it to
    // the run.
    modeltest::TempDir dir;
    modeltest::writeBytes(dir.path("proj.ini"), twoTypes);
    modeltest::writeBytes(dir.path("ic.dat"), icDat({"GO/0"}, {"B/4"}));
    modeltest::writeBytes(dir.path("a.in"), "");
    // An instance starts in the current state of its listing's first block, so B begins in 3,
    // while A with its empty listing begins in 0. B has id 4 from ic.dat and A the next free one,
    // 5, which also puts B's final first.
    modeltest::writeBytes(dir.path("b.in"), block(3, 4, {"0:1.00 // go"}));
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path(""));
    std::string events;
    tarvel::sim::RunResult result = tarvel::sim::runSimulation(
        ".", ".\\nothere.in", tarvel::sim::RunForm::Json, nullptr, &events);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(result.status, 1);
    // No event comes before the finals, so the states shown are the initial ones. In the expected
    // text the backslash stands twice, as JSON escapes it.
    EXPECT_EQ(events, R"({"step":0,"event":"final","ic":"B","id":4,"state":3}
{"step":0,"event":"final","ic":"A","id":5,"state":0}
{"step":0,"event":"error","ic":null,"id":null,"text":"Cannot read the message file .\\nothere.in: No such file or directory."}
)");
}

// The generator at the end names each test after its row instead of its position, so a row can be
// picked with a filter, and adding a row in the middle does not rename those after it.
INSTANTIATE_TEST_SUITE_P(Engine, SimulationRule, ::testing::ValuesIn(rules()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// One row for a message file that must stop with an error. The project is the same for all rows
// and is set up in the test body.
struct BadLine {
    const char* name;
    std::string messages;
    // The step the error event must carry. A faulty ic or start line gives 0, since these are
    // handled before anything is sent; another faulty line gives its own number, since it is only
    // found when the run reaches it.
    int step;
    // The full error text as the result reports it, without the JSON escapes that the event would
    // need.
    std::string text;
};

// Shows the row's name in failure messages, as for the rule table.
void PrintTo(const BadLine& b, std::ostream* out) {
    *out << b.name;
}

class SimulationBadLine : public ::testing::TestWithParam<BadLine> {};

// Each kind of bad line gives one error naming the file, the line and what is wrong.
TEST_P(SimulationBadLine, IsAnErrorNamingFileLineAndFault) {
    const BadLine& bad = GetParam();
    std::string events;
    // The ids are A 3 from ic.dat and B 4 after it, so 9 is unknown and 5 is free for the ic
    // lines. "go" means message 0 here while A's listing waits for 1, so the good send in front of
    // some of the faults is merely ignored and does not end the run.
    tarvel::sim::RunResult result = runIn({{"proj.ini", twoTypes},
                                           {"ic.dat", icDat({"GO/0", "go/1"}, {"A/3"})},
                                           {"a.in", block(0, 1, {"1:1.00 // go"})},
                                           {"b.in", ""}},
                                          bad.messages, events);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error, bad.text);
    // The output ends in a line feed, so the search starts one character before it and finds the
    // end of the line before the last. Should there be only one line, rfind gives npos, and npos +
    // 1 is 0, which takes the whole output.
    const std::string last = events.substr(events.rfind('\n', events.size() - 2) + 1);
    // Only the head of the event is compared, as the text was checked above through the result.
    // Looking at the last line also proves that nothing follows the error.
    EXPECT_TRUE(last.starts_with("{\"step\":" + std::to_string(bad.step) + ",\"event\":\"error\""))
        << last;
}

INSTANTIATE_TEST_SUITE_P(
    MessageFile, SimulationBadLine,
    ::testing::Values(
        BadLine{"UnknownDirective", "send a go\nfire a\n", 2,
                "msg.in, line 2: unknown directive \"fire\""},
        BadLine{"SendWithoutMessage", "send a\n", 1,
                "msg.in, line 1: expected \"send IC MESSAGE [DEGREE [PARAMETER]]\""},
        BadLine{"DegreeWithAComma", "send a go 0,5\n", 1,
                "msg.in, line 1: the degree \"0,5\" is not a number from 0 to 1"},
        BadLine{"DegreeEndingInAPoint", "send a go 1.\n", 1,
                "msg.in, line 1: the degree \"1.\" is not a number from 0 to 1"},
        BadLine{"UnknownIc", "send lamp go\n", 1, "msg.in, line 1: unknown IC \"lamp\""},
        BadLine{"UnknownIcId", "send 9 go\n", 1, "msg.in, line 1: unknown IC \"9\""},
        BadLine{"UnknownMessage", "send a open\n", 1, "msg.in, line 1: unknown message \"open\""},
        BadLine{"AssumeWithoutValue", "assume door open\n", 1,
                "msg.in, line 1: expected true or false at the end, not \"open\""},
        BadLine{"IcWithExtraWord", "send a go\nic x 5 b more\n", 0,
                "msg.in, line 2: expected \"ic NAME ID TYPE\""},
        BadLine{"IcOfUnknownType", "ic x 5 c\n", 0, "msg.in, line 1: unknown IC type \"c\""},
        BadLine{"IcNameTakenInAnotherCase", "ic a 5 b\n", 0,
                "msg.in, line 1: the IC name \"a\" is taken"},
        BadLine{"IcNameOfDigits", "ic 12 5 b\n", 0,
                "msg.in, line 1: the IC name \"12\" is a number; a name made only of digits is "
                "an id"},
        BadLine{"IcIdNotPositive", "ic x 0 b\n", 0,
                "msg.in, line 1: the IC id \"0\" is not a positive integer"},
        // ic lines are checked before start lines, wherever they stand.
        BadLine{"StartOfUnknownIcAfterAGoodIcLine", "start y 1\nic y 5 b\nstart z 1\n", 0,
                "msg.in, line 3: unknown IC \"z\""},
        BadLine{"StartStateNotANumber", "start a one\n", 0,
                "msg.in, line 1: the state \"one\" is not an integer"}),
    [](const auto& info) { return std::string(info.param.name); });

// A message name shared by two numbers (differing only in case) means the lower one; the
// listing uses number 1, so "go" reaches nothing, and the default instance of B follows A's 3.
TEST(SimulationNames, SharedMessageNameMeansTheLowestNumber) {
    std::string events;
    // The messages GO/0 and go/1 differ in number but are one name to the message file. If the
    // higher number were taken, the first send would match the input 1:1.00 and fire.
    runIn({{"proj.ini", twoTypes},
           {"ic.dat", icDat({"GO/0", "go/1"}, {"A/3"})},
           {"a.in", block(0, 1, {"1:1.00 // go"})},
           {"b.in", ""}},
          "send A go\nsend 3 GO\n", events);
    // The spelling of the word does not choose between the two numbers: go and GO give the same
    // event. The instance is found alike by its name and by its id 3.
    EXPECT_EQ(events, R"({"step":1,"event":"ignore","ic":"A","id":3,"message":"GO","state":0}
{"step":2,"event":"ignore","ic":"A","id":3,"message":"GO","state":0}
{"step":0,"event":"final","ic":"A","id":3,"state":0}
{"step":0,"event":"final","ic":"B","id":4,"state":0}
)");
}

// A project of many states and messages, too many for a table of every pair: a chain of 600
// states, one message each, and a state with twelve messages (found by a search, the others
// by a scan). Its candidates are the same as a small project's, also for a message between or
// below those a state has.
TEST(SimulationLarge, ManyStatesAndMessagesFindTheirCandidates) {
    // 600 messages and 601 states, since the last block leads to state 600, which has no block of
    // its own. That makes over 360,000 pairs. A much smaller count could let the test pass without
    // reaching the lookup it is meant for.
    constexpr int count = 600;
    Lines messages;
    std::string listing;
    // Message k carries state k to k + 1, so each state of the chain other than 0 has exactly one
    // message, and its neighbours are the near misses: M2 in state 1 lies above what that state
    // takes, M1 in state 2 below.
    for (int k = 0; k < count; ++k) {
        messages.push_back("M" + std::to_string(k) + "/" + std::to_string(k));
        listing += block(k, k + 1, {std::to_string(k) + ":1.00 // m" + std::to_string(k)});
    }
    // Together with M0 from the chain, state 0 now takes twelve messages: 0 to 5 and 7 to 12.
    // Leaving out 6 makes a gap inside the range, so a search that settled for the nearest entry
    // would give M6 a candidate.
    for (int k = 1; k <= 12; ++k) {
        if (k == 6) {
            continue;
        }
        // These blocks come after the whole chain, so the transitions of state 0 do not stand
        // together in the listing. The entry's 0.70 lies above the threshold of 0.6 and differs
        // from the chain's 1.00, so the degree shows which kind of entry was found.
        listing += block(0, 0, {std::to_string(k) + ":0.70 // m" + std::to_string(k)});
    }
    std::string events;
    // M12, the last entry of state 0, fires back into 0 with 0.7. M5 is found but sent with 0.5,
    // hence below, and M6 falls into the gap. M0 leads to state 1, where M2 is ignored, and M1
    // leads on to 2, where a second M1 is ignored.
    runIn({{"proj.ini", oneType}, {"ic.dat", icDat(messages, {})}, {"a.in", listing}},
          "send a m12\nsend a m5 0.5\nsend a m6\nsend a m0\nsend a m2\nsend a m1\nsend a m1\n",
          events);
    EXPECT_EQ(
        events,
        R"({"step":1,"event":"fire","ic":"A","id":1,"from":0,"to":0,"message":"M12","degree":0.7}
{"step":2,"event":"below","ic":"A","id":1,"message":"M5","degree":0.5,"threshold":0.6}
{"step":3,"event":"ignore","ic":"A","id":1,"message":"M6","state":0}
{"step":4,"event":"fire","ic":"A","id":1,"from":0,"to":1,"message":"M0","degree":1}
{"step":5,"event":"ignore","ic":"A","id":1,"message":"M2","state":1}
{"step":6,"event":"fire","ic":"A","id":1,"from":1,"to":2,"message":"M1","degree":1}
{"step":7,"event":"ignore","ic":"A","id":1,"message":"M1","state":2}
{"step":0,"event":"final","ic":"A","id":1,"state":2}
)");
}

// The examples' story through the real export, in the text form the Run dock reads.
TEST(SimulationText, ExamplesStoryInTheTextGrammar) {
    modeltest::TempDir dir;
    // The examples are copied because the export writes its files into the project's directory,
    // and the source tree should stay as it is. Both ini files and the message file go along, as
    // the run is meant to use the examples unchanged.
    for (const char* name : {"door.gra", "lamp.gra", "proj.ini", "tvl.ini", "msg.in"}) {
        modeltest::writeBytes(dir.path(name), modeltest::readBytes(std::string(TARVEL_SOURCE_DIR) +
                                                                   "/examples/" + name));
    }
    // The run reads the exported ic.dat and listings, not the diagrams, so the export has to come
    // first. Fatal, since with fewer than two diagrams loaded the output below could not match.
    ASSERT_EQ(exportProjectIn(dir.path("")).loaded, 2u);
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path(""));
    std::string text;
    tarvel::sim::RunResult result =
        tarvel::sim::runSimulation(".", ".\\msg.in", tarvel::sim::RunForm::Text, nullptr, &text);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(result.status, 0);
    // The leading number is the line of msg.in, so the lamp's firing at step 4 belongs to the send
    // that opened the door. Degrees travel along: CLOSE at 0.80 sends LIGHT at 0.80, and the lamp
    // fires with 0.80. Transitions are numbered from 1 within each type's listing, and what did
    // not fire in the run is listed after the finals.
    EXPECT_TRUE(modeltest::sameBytes(R"(4  DOOR(3)  0 -> 1  on OPEN 1.00  transition 1
4  DOOR(3)  action BEEP snd.c 3
4  DOOR(3)  sends LIGHT on 1.00 to LAMP(2)
4  LAMP(2)  0 -> 1  on LIGHT 1.00  transition 1
5  DOOR(3)  1 -> 2  on OPENED 1.00  transition 2
6  DOOR(3)  on CLOSE 0.50 below 0.60
7  DOOR(3)  2 -> 3  on CLOSE 0.80  transition 3
7  DOOR(3)  sends LIGHT off 0.80 to LAMP(2)
7  LAMP(2)  1 -> 0  on LIGHT 0.80  transition 2
7  LAMP(2)  action DIM dim.c 10
10  DOOR(3)  on OPEN false: no_obstacle
11  DOOR(3)  3 -> 0  on CLOSED 1.00  transition 4
0  LAMP(2)  final state 0 of LAMP
0  DOOR(3)  final state 0 of DOOR
never  DOOR  transition 5: 3 -> 1 on OPEN
)",
                                     text))
        << text;
}

// The text form of sends whose code is not their receiver's id, an empty file name, and an
// error after what never fired.
TEST(SimulationText, CodesNoFileAndTheErrorLast) {
    std::string text;
    // A is 1 and B is 2. Code -1 reaches B, so the text names B(2) and adds "by -1"; code 9
    // belongs to no instance, so it reaches nobody. A code that is itself the receiver's id gets
    // no such addition. The action's comment holds a name but no file, which the text shows as a
    // hyphen. STOP is not among the messages, and that gives the closing error.
    runIn({{"proj.ini", twoTypes},
           {"ic.dat", icDat({"GO/0", "PING/1"}, {})},
           {"a.in", block(0, 1, {"0:1.00 // go"}, {}, {"-1", "9"},
                          {"1:0,x y // ping", "1:0 // ping"}, {"4 // act  "})},
           {"b.in", block(0, 1, {"1:1.00 // ping"}) + block(1, 2, {"1:1.00 // ping"})}},
          "send a go\nsend a go\nsend a stop\n", text, tarvel::sim::RunForm::Text);
    // B gets one PING and so reaches state 1 only; its state 2 and the transition into it are
    // listed as never, the state first. A has used both of its states and its one transition and
    // therefore has no such line.
    EXPECT_TRUE(modeltest::sameBytes(R"(1  A(1)  0 -> 1  on GO 1.00  transition 1
1  A(1)  action ACT -
1  A(1)  sends PING x y 1.00 to B(2) by -1
1  A(1)  sends PING 1.00 to nobody by 9
1  A(1)  cannot deliver PING
1  B(2)  0 -> 1  on PING 1.00  transition 1
2  A(1)  ignores GO in state 1
0  A(1)  final state 1 of A
0  B(2)  final state 1 of B
never  B  state 2
never  B  transition 2: 1 -> 2 on PING
3  error: msg.in, line 3: unknown message "stop"
)",
                                     text))
        << text;
}

}  // namespace

namespace {

// Names are bytes: JSON carries a Latin-1 byte as UTF-8, the text form as the byte itself;
// letters beyond a-z keep their case in the comparison.
TEST(SimulationNames, Latin1BytesAreUtf8InJsonAndBytesInText) {
    // The two names differ in the case of their last letter, which lies beyond a-z, so they stay
    // two messages. In these literals a \x escape takes in all the hex digits that follow it; the
    // slash or blank after it ends it here, whereas a letter from a to f would become part of the
    // byte.
    const std::map<std::string, std::string> files = {
        {"proj.ini", oneType},
        {"ic.dat", icDat({"GO\xE9/0", "go\xC9/1"}, {})},
        {"a.in", block(0, 1, {"0:1.00 // go\xE9"})}};
    std::string json;
    // The parameter is "q" followed by a backslash, characters that JSON would have to escape. A's
    // entry has no parameter and accepts any, and a fire event does not report one, so none of
    // them may appear in the output.
    runIn(files, "send a go\xE9 1 \"q\"\\\n", json);
    // The single byte E9 of the name has become the pair C3 A9, its UTF-8 form. The letters g and
    // o are raised to capitals, as ic.dat spells them, although the message file wrote them small.
    EXPECT_EQ(json,
              "{\"step\":1,\"event\":\"fire\",\"ic\":\"A\",\"id\":1,\"from\":0,\"to\":1,"
              "\"message\":\"GO\xC3\xA9\",\"degree\":1}\n"
              "{\"step\":0,\"event\":\"final\",\"ic\":\"A\",\"id\":1,\"state\":1}\n");
    std::string text;
    runIn(files, "send a GO\xE9\n", text, tarvel::sim::RunForm::Text);
    // Only the first line matters here; the final and the lines for what never fired follow it.
    // The byte E9 must stand in it unchanged.
    EXPECT_TRUE(text.starts_with("1  A(1)  0 -> 1  on GO\xE9 1.00  transition 1\n")) << text;
}

}  // namespace

namespace {

// Every line aic writes in the text form is read back by the Run dock's grammar, whatever it
// carries: parameters with inner blanks, an empty file, codes, nobody, several messages of a
// transition that never fired, and the error.
TEST(SimulationText, EveryLineWrittenIsReadBackByTheGrammar) {
    std::string text;
    // B has id 5 from ic.dat, A gets 6, and the instance made by code 0 becomes B#7. A's first
    // transition has four codes for five outputs, so the last goes to nobody "by none". The
    // parameter holds two blanks in a row, which is also what separates the parts of a line, so a
    // reader that merely split there would cut it.
    runIn({{"proj.ini", twoTypes},
           {"ic.dat", icDat({"GO/0", "STOP/1", "PING/2"}, {"B/5"}, {}, {"BEEP/0/beep/snd.c"})},
           {"a.in",
            block(0, 1, {"0:1.00 // go", "1:0.80 // stop"}, {"p q"}, {"5,b", "-1", "9", "0,b"},
                  {"2:0,x  y // ping", "2:2 // ping", "2:1 // ping", "2:0 // ping", "2:0 // ping"},
                  {"0,3 loud // beep snd.c", "7 // hum  "}) +
                block(1, 2, {"0:0.50 // go"}) + block(3, 0, {"0:1.00 // go", "1:1.00 // stop"}) +
                block(3, 3, {})},
           {"b.in", block(0, 1, {"2:1.00 // ping"}) + block(1, 0, {"2:1.00,zz // ping"}) +
                        block(0, 4, {"1:1.00 // stop"})}},
          "send a go\nassume p q false\nsend a stop\nassume p q true\nsend a stop 0.9\n"
          "send a go\nsend b stop\nsend a nothing\n",
          text, tarvel::sim::RunForm::Text);
    // Guards the check further down: each of these shapes must really be in the output, or reading
    // everything back would prove nothing about it. The one ending in a line feed makes sure that
    // a transition without inputs stops after its states, with no "on" behind them.
    for (const char* form :
         {"waits with GO", "on STOP false: p q", "sends PING x  y 0.80 to B(5)", "action HUM -",
          "to nobody by 9", "by none", "B#7(7) by 0", "ignores PING in state 1", "below 0.60",
          "never  A  state 3", "3 -> 0 on GO + STOP", "3 -> 3\n", "error: "}) {
        // Not fatal, so one run reports all the shapes that are missing, each with the whole
        // output beside it.
        EXPECT_NE(text.find(form), std::string::npos) << form << " in\n" << text;
    }
    tarvel::sim::RunTrace trace;
    trace.parse(text);
    // Fatal, because a loop over an empty or nearly empty trace would pass without having checked
    // anything.
    ASSERT_GT(trace.lines.size(), 20u);
    for (const tarvel::sim::RunLine& line : trace.lines) {
        // Text is the kind the reader gives to a line it does not recognise, so a single such line
        // means that the writer and the grammar have parted. A change to the wording of either
        // side has to be made in both.
        EXPECT_NE(line.kind, tarvel::sim::RunLineKind::Text) << line.text;
    }
}

}  // namespace
