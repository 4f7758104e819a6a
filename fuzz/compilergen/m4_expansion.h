// m4 on a stream of macro definitions, as a tool chain's build uses it: the stream expands to
// nothing but line ends, and each macro, expanded where a template names it, gives back the
// text it was defined with (or what the caller expects of a macro that calls another).
#ifndef ORVANE_FUZZ_COMPILERGEN_M4_EXPANSION_H
#define ORVANE_FUZZ_COMPILERGEN_M4_EXPANSION_H

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qgfuzz {

// The definitions of a stream written as m4_define(<<<<NAME>>>>,<<<<TEXT>>>>), in order.
inline std::vector<std::pair<std::string, std::string>> m4Definitions(const std::string &stream) {
    static const std::string open = "m4_define(<<<<", middle = ">>>>,<<<<", close = ">>>>)\n";
    std::vector<std::pair<std::string, std::string>> definitions;
    for (std::size_t at = stream.find(open); at != std::string::npos; at = stream.find(open, at)) {
        const std::size_t name = at + open.size();
        const std::size_t text = stream.find(middle, name);
        const std::size_t end = text == std::string::npos ? text : stream.find(close, text);
        if (end == std::string::npos)
            break;
        definitions.emplace_back(stream.substr(name, text - name),
                                 stream.substr(text + middle.size(), end - text - middle.size()));
        at = end + close.size();
    }
    return definitions;
}

// Runs m4 -P on `input` into `output` and `errors`, without a shell, within bounds of time,
// memory and output that no sound expansion comes near. The exit status, or -1 when m4 did
// not end by itself.
inline int runM4(const std::string &input, const std::string &output, const std::string &errors) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit seconds{10, 10}, memory{512u << 20, 512u << 20}, written{64u << 20, 64u << 20};
        setrlimit(RLIMIT_CPU, &seconds);
        setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_FSIZE, &written);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        execlp("m4", "m4", "-P", input.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // The fuzzer's timer interrupts the wait now and then.
    int status = 0;
    pid_t waited = -1;
    while (child > 0 && (waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a template gets where it names a macro, from the macro's name and text.
using M4Expansion = std::function<std::string(const std::string &, const std::string &)>;

// What is wrong with the expansion, or "" when nothing is; m4's files go to `folder`.
inline std::string m4Problem(
    const std::string &stream, const std::filesystem::path &folder,
    const M4Expansion &expansion = [](const std::string &, const std::string &text) {
        return text;
    }) {
    const auto definitions = m4Definitions(stream);
    // Each macro named after the stream between two markers, the second on a line of its own:
    // a text may end in a comment, which runs to the line end.
    std::string input = stream, expected;
    for (const auto &definition : definitions) {
        input += "<<<<[>>>>" + definition.first + "\n<<<<]>>>>\n";
        expected += "[" + expansion(definition.first, definition.second) + "\n]\n";
    }
    const std::string in = (folder / "m4.in").string(), out = (folder / "m4.out").string(),
                      err = (folder / "m4.err").string();
    std::ofstream(in, std::ios::binary | std::ios::trunc) << input;
    const int status = runM4(in, out, err);
    auto read = [](const std::string &path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    };
    if (status != 0)
        return "m4 did not expand the stream (status " + std::to_string(status) + ")";
    if (!read(err).empty())
        return "m4 complained about the stream: " + read(err).substr(0, 200);
    const std::string expanded = read(out);
    const std::size_t own = expanded.size() - std::min(expanded.size(), expected.size());
    // The uses first: an expansion of another length moves where the stream's part ends.
    if (expanded.compare(own, std::string::npos, expected) != 0)
        return "a macro does not expand to what a template expects";
    if (expanded.find_first_not_of('\n') < own)
        return "m4 left text of the stream's definitions";
    return "";
}

} // namespace qgfuzz

#endif
