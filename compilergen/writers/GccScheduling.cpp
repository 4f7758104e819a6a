// The pipeline scheduling description, and the designer's bypass guard functions.
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/model/StringUtil.h"
#include "compilergen/writers/GccBackEndWriter.h"

#include "compilergen/model/SideFile.h"

#include <unordered_map>
#include <unordered_set>

namespace qg {
namespace {

// Drops the upper half of the value: 4294967297 becomes 1.
int32_t low32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

} // namespace

// Puts the text together in a local string: the mnemonic attribute, the optional automaton and
// units, one reservation per instruction, then the bypasses. The first loop also collects the
// mnemonics against which the bypass names are checked later.
void GccBackEndWriter::gen_scheduling() {
    const Processor_t &processor = description_.processor();
    const std::string nick = processor.nickname();
    std::unordered_set<std::string> mnemonics;
    std::string text = "(define_attr \"insn_mnemonic\"\n  \"";
    for (const insn_t &insn : processor.insn()) {
        mnemonics.insert(insn.mnemonic());
        text += std::string(insn.mnemonic()) + ",";
    }
    // Each mnemonic leaves a comma behind, so this last value completes the list. It is also the
    // default for patterns that set no mnemonic.
    text += "unknown\"\n(const_string \"unknown\")\n)\n\n";

    if (processor.cpu_unit())
        text += "(define_automaton \"" + nick + "_extra_dfa\")\n(define_cpu_unit\n  \"" +
                std::string(*processor.cpu_unit()) + "\"\n  \"" + nick + "_extra_dfa\"\n)\n\n";

    for (const insn_t &insn : processor.insn()) {
        // An instruction without a latency counts as one cycle, and one without a pipeline gets
        // "nothing", GCC's reserved word for occupying no unit.
        const int32_t latency = insn.latency() ? low32(*insn.latency()) : 1;
        const std::string pipe = insn.pipeline() ? std::string(*insn.pipeline()) : "nothing";
        text += "(define_insn_reservation \"" + std::string(insn.mnemonic()) + "\" " +
                std::to_string(latency) + "\n  (eq_attr \"insn_mnemonic\"  \"" +
                std::string(insn.mnemonic()) + "\")\n  \"" + pipe + "\"\n)\n\n";
    }

    // Maps a group's name to the group's own text, its comma-separated members.
    std::unordered_map<std::string, std::string> groups;
    for (const insn_group_t &group : processor.insn_group())
        groups.emplace(group.name(), group); // the first group of a name counts
    // A name that is neither an instruction nor a non-empty group is reported and left out.
    auto expand = [&](const std::string &list) {
        // With a group alu holding "sub,and", the list "add,alu" becomes "add,sub,and". A
        // non-empty group wins over an instruction of the same name. Its text goes in as it
        // stands, so a group named inside a group is not expanded.
        std::vector<std::string> pieces, written;
        split(list, ',', pieces);
        for (const std::string &piece : pieces) {
            const auto group = groups.find(piece);
            if (group != groups.end() && !group->second.empty())
                written.push_back(group->second);
            else if (mnemonics.count(piece))
                written.push_back(piece);
            else
                description_.err() << "Warning:" << piece << std::endl;
        }
        std::string joined;
        join(written, joined, ",");
        return joined;
    };
    // Both lists are expanded before the bypass is written, so warnings about producers come ahead
    // of those about consumers.
    for (const bypass_t &bypass : processor.bypass()) {
        const std::string producers = expand(bypass.out_insn_mnemonics());
        const std::string consumers = expand(bypass.in_insn_mnemonics());
        text += "(define_bypass " + std::to_string(low32(bypass.latency())) + "\n  \"" + producers +
                "\"\n  \"" + consumers + "\"\n  \"" +
                (bypass.function() ? std::string(*bypass.function()) : "") + "\" \n)\n\n";
    }
    texts_[SCHEDULING] = text;
}

// Copies the designer's file into the stream unchanged. The text stays empty when no file is named
// or when reading fails.
void GccBackEndWriter::gen_bypass_function() {
    std::string &text = texts_[BYPASS_FUNCTION];
    text.clear();
    const Processor_t &processor = description_.processor();
    if (!processor.bypass_func())
        return;
    const std::string given = *processor.bypass_func();
    std::string content;
    const std::string problem = read_side_file(given, content);
    // An empty result means success; otherwise it is the wording of the problem, which is reported
    // and recorded as an error.
    if (!problem.empty()) {
        description_.err() << "Error: bypass_function file " << problem << ": " << given
                           << std::endl;
        description_.set_error(true);
        return;
    }
    text = content;
}

} // namespace qg
