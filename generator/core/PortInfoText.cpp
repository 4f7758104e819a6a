// The port information text: one port per non-blank line, NAME DIR TYPE [MSB LSB] KIND.
#include "generator/core/ModelTextReader.h"

#include "generator/core/RunTimeError.h"
#include "generator/core/TextUtil.h"

#include <cstring>
#include <string>
#include <vector>

namespace Plg {

namespace {

constexpr int kPortInfoError = 40;

std::vector<std::string> splitWords(const std::string &line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The attribute of a KIND word, or -1 when the word is none of the five.
int kindAttribute(const String &word) {
    static const char *const kKinds[] = {"data", "clock", "reset", "ctrl", "mode"};
    for (int i = 0; i < 5; ++i)
        if (word.equalsIgnoreCase(kKinds[i]))
            return i; // PORT_DATA .. PORT_MODECTRL
    return -1;
}

} // namespace

int parsePortInfoText(const char *text, List<PortInfo> &ports) {
    int previousAttribute = -1; // no port line read yet
    const char *p = text;
    while (true) {
        const char *end = std::strchr(p, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        if (length > static_cast<std::size_t>(kModelTextLineMax))
            return kPortInfoError;
        const std::string line(p, length);
        if (!isBlankString(String(line.c_str()))) {
            const std::vector<std::string> words = splitWords(line);
            if (words.size() < 4)
                return kPortInfoError;
            PortInfo port;
            port.setName(String(words[0].c_str()));
            port.setDirection(parsePortDirection(String(words[1].c_str())));
            std::size_t kindIndex = 3;
            if (String(words[2].c_str()).equalsIgnoreCase("bit_vector")) {
                if (words.size() < 6)
                    return kPortInfoError;
                port.setType(Type(SIG_BITVECTOR, Range(decimalValue(words[3].c_str()),
                                                       decimalValue(words[4].c_str()))));
                kindIndex = 5;
            }
            if (words.size() != kindIndex + 1)
                return kPortInfoError;
            int attribute = kindAttribute(String(words[kindIndex].c_str()));
            if (attribute < 0)
                attribute = previousAttribute;
            // An unknown KIND on the first line has no previous line to take it from.
            if (attribute < 0)
                return kPortInfoError;
            port.setAttribute(attribute);
            previousAttribute = attribute;
            if (!ports.pushBack(port))
                throw MemoryError();
        }
        if (!end)
            return 0;
        p = end + 1;
    }
}

} // namespace Plg
