// The function conversion text: every function of a model with its input, output and control
// ports and its control protocol.
#include "generator/core/ModelTextReader.h"

#include "generator/core/Allocate.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/TextUtil.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Plg {

namespace {

// Returned for every text that is refused, whether it fails in the word splitting or in the
// parsing.
constexpr int kFunctionTextError = 41;

// Cuts the text into words: blanks separate, ";", "{" and "}" are words of their own, and a
// comment from "/*" to "*/" separates. False for an unclosed comment or an overlong word.
bool splitFunctionWords(const char *text, std::vector<std::string> &words) {
    std::string word;
    // Ends the current word. An empty one counts as success, so neighbouring separators produce no
    // empty words; the length limit is tested only here, once the word is complete.
    auto flush = [&]() {
        if (word.empty())
            return true;
        if (word.size() > static_cast<std::size_t>(kModelTextLineMax))
            return false;
        words.push_back(word);
        word.clear();
        return true;
    };
    for (const char *p = text; *p; ++p) {
        const char c = *p;
        if (c == '/' && p[1] == '*') {
            if (!flush())
                return false;
            const char *close = std::strstr(p + 2, "*/");
            if (!close)
                return false;
            // Stops on the closing slash, which the loop's own increment then skips.
            p = close + 1;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (!flush())
                return false;
        } else if (c == ';' || c == '{' || c == '}') {
            if (!flush())
                return false;
            words.emplace_back(1, c);
        } else {
            // The equals sign is an ordinary character here, so "p = '1';" gives four words but
            // "p='1';" only two, and the parser expects the sign as a word of its own.
            word.push_back(c);
        }
    }
    // The text may end without a separator, so the last word is still pending.
    return flush();
}

// Ports of the resource by name, for the entry checks.
class PortIndex {
public:
    // Stores the pointers the list iterator returns, so the list must outlive the index and stay
    // unchanged. A multimap keeps ports that share a name apart.
    explicit PortIndex(const List<PortInfo> &ports) {
        for (auto it = ports.begin(); !it.atEnd(); it.next())
            byName_.emplace(it.get()->name().c_str(), it.get());
    }

    // As findPortAttribute: a port with that name, direction and exactly those bounds.
    bool find(const std::string &name, int direction, int msb, int lsb, int &attribute) const {
        // Ports of one name are told apart by direction and bounds; the first that matches in all
        // three supplies the attribute.
        auto range = byName_.equal_range(name);
        for (auto it = range.first; it != range.second; ++it) {
            const PortInfo &p = *it->second;
            if (p.direction() == direction && p.type().range().msb() == msb &&
                p.type().range().lsb() == lsb) {
                attribute = p.attribute();
                return true;
            }
        }
        return false;
    }

private:
    std::unordered_multimap<std::string, const PortInfo *> byName_;
};

// Reads the words by recursive descent with one shared position. Each section method starts behind
// its opening brace and consumes the closing one. A false result abandons the whole text, so no
// method restores the position on failure.
class FunctionTextParser {
public:
    FunctionTextParser(const std::vector<std::string> &words, const List<PortInfo> &ports)
        : words_(words), ports_(ports) {}

    // Functions are inserted as they are completed, so those read before an error stay in the
    // table although the result is false. An empty word list succeeds and adds nothing.
    bool parse(FunctionInfoTable &functions) {
        while (pos_ < words_.size()) {
            if (!expect("function") || atEnd())
                return false;
            const String name(words_[pos_++].c_str());
            if (!expect("{"))
                return false;
            FunctionInfo info;
            if (!parseSections(info))
                return false;
            // A function whose text has no protocol section drives no control signals; it
            // gets a NullProtocol so that every function has a protocol to ask for its kind.
            if (!info.protocol())
                info.setProtocol(makeOwned<NullProtocol>().release());
            // A second function of the same name is refused; the first stays.
            functions.insert(name, info);
        }
        return true;
    }

private:
    bool atEnd() const { return pos_ >= words_.size(); }
    bool peekIs(const char *word) const { return !atEnd() && words_[pos_] == word; }
    // Advances only on a match, which lets callers try several keywords in turn at the same
    // position.
    bool expect(const char *word) {
        if (!peekIs(word))
            return false;
        ++pos_;
        return true;
    }

    // A control section must come before the protocol section that uses its ports, because
    // protocol entries are checked against the names collected so far. The set is emptied here so
    // that ports of one function do not carry over to the next.
    bool parseSections(FunctionInfo &info) {
        // Declared outside the loop so that a repeated section extends the earlier one: input a,
        // then a second input section with b, gives a and b.
        List<String> inputs, outputs;
        controlPorts_.clear();
        while (!expect("}")) {
            if (atEnd())
                return false;
            const std::string section = words_[pos_++];
            if (!expect("{"))
                return false;
            bool ok;
            if (section == "input") {
                ok = parseDataEntries(DIR_IN, inputs);
                info.setInputs(inputs);
            } else if (section == "output") {
                ok = parseDataEntries(DIR_OUT, outputs);
                info.setOutputs(outputs);
            } else if (section == "control") {
                ok = parseControlEntries();
            } else if (section == "protocol") {
                ok = parseProtocolSection(info);
            } else {
                return false;
            }
            if (!ok)
                return false;
        }
        return true;
    }

    // The words after "bit" up to ";": NAME, or RANGE NAME; checked against the ports.
    bool parsePortReference(int direction, std::string &name) {
        std::vector<std::string> parts;
        while (!peekIs(";")) {
            // A brace before the semicolon means the entry was not closed, so it is refused
            // instead of swallowing the following section.
            if (atEnd() || peekIs("{") || peekIs("}"))
                return false;
            parts.push_back(words_[pos_++]);
        }
        ++pos_;
        // An entry without a range is looked up as 0 to 0, so it matches only a port with exactly
        // those bounds.
        int msb = 0, lsb = 0;
        if (parts.size() == 2) {
            // A range that does not read is refused rather than compared unread.
            if (!parseBitRange(String(parts[0].c_str()), msb, lsb))
                return false;
        } else if (parts.size() != 1) {
            return false;
        }
        name = parts.back();
        // Filled by the lookup but not needed; only the existence of the port counts here.
        int attribute = 0;
        return ports_.find(name, direction, msb, lsb, attribute);
    }

    // Names are kept in text order, repeats included.
    bool parseDataEntries(int direction, List<String> &names) {
        while (!expect("}")) {
            std::string name;
            if (!expect("bit") || !parsePortReference(direction, name))
                return false;
            if (!names.pushBack(String(name.c_str())))
                throw MemoryError();
        }
        return true;
    }

    bool parseControlEntries() {
        while (!expect("}")) {
            int direction;
            if (expect("in"))
                direction = DIR_IN;
            else if (expect("out"))
                direction = DIR_OUT;
            else
                return false;
            std::string name;
            if (!expect("bit") || !parsePortReference(direction, name))
                return false;
            // The direction serves only the port check; later protocol entries ask for the name
            // alone, and a repeated name is stored once.
            controlPorts_.insert(name);
        }
        return true;
    }

    bool parseProtocolSection(FunctionInfo &info) {
        // Holds the protocol until the section is complete, so an early return frees it. If
        // several blocks are given, the last one replaces the others.
        std::unique_ptr<CtrlProtocol> protocol;
        while (!expect("}")) {
            if (expect("single_cycle_protocol")) {
                auto single = makeOwned<SingleCycleProtocol>();
                if (!expect("{") || !parseProtocolEntries(*single, nullptr))
                    return false;
                protocol = std::move(single);
            } else if (expect("multi_cycle_protocol")) {
                auto multi = makeOwned<MultiCycleProtocol>();
                // The same object is passed twice: as the base for plain control values and as a
                // pointer that enables the signal keywords.
                if (!expect("{") || !parseProtocolEntries(*multi, multi.get()))
                    return false;
                protocol = std::move(multi);
            } else {
                return false;
            }
        }
        // An empty protocol section is accepted and means the same as having none.
        if (!protocol)
            protocol = makeOwned<NullProtocol>();
        info.setProtocol(protocol.release());
        return true;
    }

    // PORT "=" VALUE ";" entries, and for a multi-cycle block the three signal entries.
    bool parseProtocolEntries(SingleCycleProtocol &protocol, MultiCycleProtocol *multi) {
        while (!expect("}")) {
            // Stays -1 for a plain control value. For "start_signal go = '1' ;" the keyword sets
            // it to 0 and the next word, go, is the port. In a single-cycle block the keywords are
            // not recognised and would be read as port names.
            int signal = -1; // 0 start, 1 fin, 2 cancel
            if (multi) {
                if (expect("start_signal"))
                    signal = 0;
                else if (expect("fin_signal"))
                    signal = 1;
                else if (expect("cancel_signal"))
                    signal = 2;
            }
            if (atEnd())
                return false;
            const std::string port = words_[pos_++];
            if (!controlPorts_.count(port) || !expect("=") || atEnd())
                return false;
            const std::string value = words_[pos_++];
            if (!expect(";"))
                return false;
            if (signal < 0) {
                // The first and last characters are the delimiters and are cut off: a
                // four-character value '01' is stored as 01. The minimum of two keeps the unsigned
                // subtraction from wrapping, and the limit applies to the inner part.
                if (value.size() < 2 ||
                    value.size() - 2 > static_cast<std::size_t>(kProtocolValueMax))
                    return false;
                protocol.controlSignals().insert(String(port.c_str()),
                                                 String(value.substr(1, value.size() - 2).c_str()));
                continue;
            }
            // A protocol signal has a single-bit level, compared with its quotes still on.
            if (value != "'1'" && value != "'0'")
                return false;
            const ProtocolSignal s(String(port.c_str()), value == "'1'" ? 1 : 0);
            if (signal == 0)
                multi->setStartSignal(s);
            else if (signal == 1)
                multi->setFinSignal(s);
            else
                multi->setCancelSignal(s);
        }
        return true;
    }

    // Held by reference, so the word vector must outlive the parser; the port index is the
    // parser's own.
    const std::vector<std::string> &words_;
    const PortIndex ports_;
    std::size_t pos_ = 0;
    std::unordered_set<std::string> controlPorts_;
};

} // namespace

// Splitting finishes before any parsing, so a text refused there leaves the function table
// untouched.
int parseFunctionText(const char *text, const List<PortInfo> &ports, FunctionInfoTable &functions) {
    std::vector<std::string> words;
    if (!splitFunctionWords(text, words))
        return kFunctionTextError;
    FunctionTextParser parser(words, ports);
    return parser.parse(functions) ? 0 : kFunctionTextError;
}

} // namespace Plg
