// The commands of vorn_client that the model database library of this build serves: the
// model listing. command_table.cpp replaces this file once the library answers the model
// queries (parameters, method texts, estimates, instances) too.
#include "client/commands.h"

namespace vornclient {

namespace {

const CommandSpec kSearch{"search", false, ArgShape::None, 0, nullptr, runSearch};

} // namespace

const CommandSpec *findCommand(const std::string &word) {
    return word == kSearch.word ? &kSearch : nullptr;
}

} // namespace vornclient
