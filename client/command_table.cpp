// Every command of vorn_client with its syntax and runner.
#include "client/commands.h"

#include <iterator>

namespace vornclient {

namespace {

// argCount must cover the highest index a runner reads, as the runners index args unchecked:
// runTiming reads args[3], so its row has 4. There the fixed word is args[0] and the model name
// args[1].
const CommandSpec kCommands[] = {
    {"parameter", false, ArgShape::WordLast, 2, nullptr, runParameter},
    {"function", false, ArgShape::TextLast, 3, nullptr, runFunction},
    {"fc", false, ArgShape::TextLast, 3, nullptr, runFunctionConv},
    {"portinfo", false, ArgShape::TextLast, 3, nullptr, runPortinfo},
    {"shape", false, ArgShape::TextLast, 4, "area", runShape},
    {"timing", false, ArgShape::TextLast, 4, "delay", runTiming},
    {"power", false, ArgShape::TextLast, 4, "power", runPower},
    {"search", false, ArgShape::None, 0, nullptr, runSearch},
    {"instance", true, ArgShape::TextLast, 4, nullptr, runInstance},
    {"script", true, ArgShape::TextLast, 4, nullptr, runScript},
};

} // namespace

// The first matching row wins. A prefix row compares just the leading characters: "instance2"
// selects "instance", but the shorter "inst" does not.
const CommandSpec *findCommand(const std::string &word) {
    for (const CommandSpec &spec : kCommands) {
        const bool match =
            spec.prefix ? word.compare(0, std::char_traits<char>::length(spec.word), spec.word) == 0
                        : word == spec.word;
        if (match)
            return &spec;
    }
    return nullptr;
}

} // namespace vornclient
