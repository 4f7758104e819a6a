// Any bytes as vorn_client's command text: the arguments read in every shape obey their
// limits, and the command written back from its word and arguments reads the same again.
#include "client/command_parse.h"
#include "client/commands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using vornclient::ArgShape;

// A refused read passes, since a shape or count need not fit the input; only arguments handed back
// are held to the rules.
void checkShape(const std::string &command, const std::string &word, ArgShape shape, size_t count) {
    const auto args = vornclient::commandArguments(command, shape, count);
    if (!args)
        return;
    if (args->size() != (shape == ArgShape::None ? 0 : count))
        std::abort();
    std::string rebuilt = word + "(";
    for (size_t i = 0; i < args->size(); ++i) {
        const std::string &arg = (*args)[i];
        const bool last = i + 1 == args->size();
        // Blanks may stand only in the last argument of a TextLast read: of three arguments, the
        // first two must have none.
        const bool token = !last || shape == ArgShape::WordLast;
        if (arg.empty() || arg.size() > vornclient::kMaxArgument ||
            arg.find(',') != std::string::npos || (last && arg.find(')') != std::string::npos) ||
            (token && arg.find_first_of(" \t\n") != std::string::npos))
            std::abort();
        // Word get with arguments a and b becomes get(a,b); with no arguments it becomes get().
        rebuilt += (i == 0 ? "" : ",") + arg;
    }
    rebuilt += ")";
    // args holds a value here, so a refusal of the rebuilt command also counts as a mismatch.
    if (vornclient::commandWord(rebuilt) != word ||
        vornclient::commandArguments(rebuilt, shape, count) != args)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string command(reinterpret_cast<const char *>(data), size);
    const auto word = vornclient::commandWord(command);
    if (!word)
        return 0;
    if (word->empty() || word->find_first_of(" \t\n(") != std::string::npos)
        std::abort();
    if (const vornclient::CommandSpec *spec = vornclient::findCommand(*word))
        checkShape(command, *word, spec->shape, spec->argCount);
    // Every word gets these reads, known command or not, so the parser also meets shapes and
    // counts its spec does not name.
    checkShape(command, *word, ArgShape::None, 0);
    for (ArgShape shape : {ArgShape::WordLast, ArgShape::TextLast})
        for (size_t count = 1; count <= 4; ++count)
            checkShape(command, *word, shape, count);
    // The parameter string must keep the command's length, so a colon cannot simply be dropped.
    const std::string params = vornclient::parameterString(command);
    if (params.size() != command.size() || params.find(':') != std::string::npos)
        std::abort();
    return 0;
}
