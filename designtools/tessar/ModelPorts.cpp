/*
 * Finds a named port in a model's port text and the single output of a named function in its
 * function text. The port text is read a line at a time; the function text is first cut into
 * words, then walked with a count of open braces. The name that sole_function_output gives can be
 * handed to find_model_port to learn that output's bounds. Text that does not match is answered
 * with nullopt, not with an exception.
 */
#include "designtools/tessar/ModelPorts.h"

#include "designtools/designfile/TextStreams.h"

#include <cstdlib>
#include <strings.h>
#include <vector>

namespace dt {

namespace {

// The function text's words: blanks separate, ";", "{" and "}" are words of their own, and a
// comment from "/*" to "*/" separates.
std::vector<std::string> functionWords(const std::string &text) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&]() {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            flush();
            const std::size_t close = text.find("*/", i + 2);
            if (close == std::string::npos)
                break;
            i = close + 1;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            flush();
        } else if (c == ';' || c == '{' || c == '}') {
            flush();
            words.emplace_back(1, c);
        } else {
            word.push_back(c);
        }
    }
    flush();
    return words;
}

} // namespace

std::optional<ModelPort> find_model_port(const std::string &portText, const std::string &name) {
    InputStream lines(portText);
    std::string line;
    while (std::getline(lines, line)) {
        InputStream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.size() < 3 || words[0] != name)
            continue;
        ModelPort port;
        // A line "Q out bit_vector 31 0 buffer" gives msb 31 and lsb 0. Another type, or a
        // bit_vector line of fewer than five words, gives a one-bit port whose bounds stay 0.
        if (strcasecmp(words[2].c_str(), "bit_vector") == 0 && words.size() >= 5) {
            port.vector = true;
            port.msb = std::atoi(words[3].c_str());
            port.lsb = std::atoi(words[4].c_str());
        }
        return port;
    }
    return std::nullopt;
}

std::optional<std::string> sole_function_output(const std::string &functionText,
                                                const std::string &function) {
    const std::vector<std::string> words = functionWords(functionText);
    for (std::size_t i = 0; i + 2 < words.size(); ++i) {
        if (words[i] != "function" || words[i + 1] != function || words[i + 2] != "{")
            continue;
        // The function's sections, up to its closing brace.
        std::vector<std::string> outputs;
        // An output section counts only directly inside the function, at depth 1. The inner loop
        // consumes that section's own braces, so depth is the same after it.
        int depth = 1;
        for (std::size_t j = i + 3; j < words.size() && depth > 0; ++j) {
            if (words[j] == "{")
                ++depth;
            else if (words[j] == "}")
                --depth;
            else if (depth == 1 && words[j] == "output" && j + 1 < words.size() &&
                     words[j + 1] == "{") {
                // bit [RANGE] NAME ; entries: the name is the word before each ";".
                for (j += 2; j < words.size() && words[j] != "}"; ++j)
                    if (words[j] == ";" && j > 0)
                        outputs.push_back(words[j - 1]);
            }
        }
        // The first function of the name decides: when it has no output or several, no later one
        // is tried.
        if (outputs.size() != 1)
            return std::nullopt;
        return outputs.front();
    }
    return std::nullopt;
}

} // namespace dt
