// The alternatives of the move patterns, by machine mode QI, HI, SI, DI, TI, SF, DF.
#ifndef ORVANE_COMPILERGEN_MOVEPATTERNTABLE_H
#define ORVANE_COMPILERGEN_MOVEPATTERNTABLE_H

#include <string>
#include <vector>

namespace qg {

class MovePatternTable {
public:
    struct Entry {
        std::vector<std::string> sources;
        std::vector<std::string> destinations;
        std::vector<std::string> templates;
    };
    // Any other mode name adds nothing.
    void add_alternative(const std::string &mode, const std::string &source,
                         const std::string &destination, const std::string &templ);
    // The define_insn of mode 0 (QI) to 6 (DF); empty without alternatives.
    std::string pattern_text(int mode) const;

private:
    Entry entries_[7];
};

std::string move_define_insn_text(const MovePatternTable::Entry &entry, const std::string &mode);

} // namespace qg

#endif
