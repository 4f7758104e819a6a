// The port information and function conversion texts of a model: the input is the port
// text, a line "----", and the function text, which is read against the ports. What is accepted
// is written back in each text's plain form and must read the same: the same ports, the same
// functions with the same ports and protocols.
#include "generator/core/ModelTextReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Reads a port text and a function text, writes each out again from the parsed objects and
// requires the second reading to equal the first. The ports come first because the function text
// is both read and written against them. Text the reader refuses ends the input quietly; a written
// form that is refused or reads differently comes here, where the message and the whole input are
// printed before the abort. The writers build the plain form section by section, and sameFunctions
// and sameProtocol compare the parsed results, not the texts.
[[noreturn]] void fault(const std::string &what, const std::string &input) {
    std::fprintf(stderr, "%s\n--- input ---\n%s\n", what.c_str(), input.c_str());
    std::abort();
}

// Indexed by a port's attribute, so the order must follow the attribute values: 1 writes "clock".
// A new attribute needs its word at the matching place.
const char *const kKinds[] = {"data", "clock", "reset", "ctrl", "mode"};

// NAME DIR TYPE [MSB LSB] KIND, one port a line; empty when a line would be longer than the
// reader takes, since a word written out in full may be longer than the one read.
std::string writtenPorts(const Plg::List<Plg::PortInfo> &ports) {
    std::string text;
    for (auto it = ports.begin(); !it.atEnd(); it.next()) {
        const Plg::PortInfo &port = *it.get();
        std::string line = std::string(port.name().c_str()) + " " +
                           (port.direction() == Plg::DIR_IN    ? "in"
                            : port.direction() == Plg::DIR_OUT ? "out"
                                                               : "inout");
        // A vector carries its bounds, msb first: a range of 7 to 0 is written "bit_vector 7 0".
        if (port.type().isVector())
            line += " bit_vector " + std::to_string(port.type().range().msb()) + " " +
                    std::to_string(port.type().range().lsb());
        else
            line += " bit";
        line += std::string(" ") + kKinds[port.attribute()];
        // One line too long gives up the whole text, since a list with a port left out could not
        // compare equal. The caller takes the empty result as a sign to skip the comparison.
        if (line.size() > std::size_t(Plg::kModelTextLineMax))
            return {};
        text += line + "\n";
    }
    return text;
}

// A port of that name and direction, written as the function text refers to it.
std::string portReference(const Plg::List<Plg::PortInfo> &ports, const Plg::String &name,
                          int direction) {
    for (auto it = ports.begin(); !it.atEnd(); it.next()) {
        const Plg::PortInfo &port = *it.get();
        if (!(port.name() == name) || port.direction() != direction)
            continue;
        // A range of 0 to 0 is written as the bare name; others keep their bounds, so 7 to 0 gives
        // "[7:0] name" and 3 to 3 gives "[3:3] name".
        const Plg::Range &range = port.type().range();
        if (range.msb() == 0 && range.lsb() == 0)
            return name.c_str();
        return "[" + std::to_string(range.msb()) + ":" + std::to_string(range.lsb()) + "] " +
               name.c_str();
    }
    // Empty means no port has both the name and the direction; controlSection relies on this to
    // try the other direction.
    return {};
}

// An input a with range 7 to 0 gives " input { bit [7:0] a ; }", and an empty list gives " input {
// }".
std::string dataSection(const char *section, const Plg::List<Plg::String> &names,
                        const Plg::List<Plg::PortInfo> &ports, int direction) {
    std::string text = std::string(" ") + section + " {";
    for (auto it = names.begin(); !it.atEnd(); it.next())
        text += " bit " + portReference(ports, *it.get(), direction) + " ;";
    return text + " }";
}

// The control ports a protocol names, each declared with a direction a port of its name has.
std::string controlSection(const Plg::SingleCycleProtocol &protocol,
                           const Plg::List<Plg::PortInfo> &ports) {
    Plg::List<Plg::String> names;
    for (auto it = protocol.controlSignals().begin(); !it.atEnd(); it.next())
        names.pushBack(*it.get());
    // Only kind 2 is a MultiCycleProtocol, so the kind must be tested before the cast. Its start,
    // fin and cancel signals are ports as well and need declaring with the others; an empty name
    // marks one the protocol does not use.
    if (protocol.kind() == 2) {
        const auto &multi = static_cast<const Plg::MultiCycleProtocol &>(protocol);
        for (const Plg::ProtocolSignal *signal :
             {&multi.startSignal(), &multi.finSignal(), &multi.cancelSignal()})
            if (signal->first().length() > 0)
                names.pushBack(signal->first());
    }
    std::string text = " control {";
    for (auto it = names.begin(); !it.atEnd(); it.next()) {
        // An in port is preferred; an out port is looked for only when no in port has the name.
        std::string reference = portReference(ports, *it.get(), Plg::DIR_IN);
        const char *direction = " in bit ";
        if (reference.empty()) {
            reference = portReference(ports, *it.get(), Plg::DIR_OUT);
            direction = " out bit ";
        }
        text += direction + reference + " ;";
    }
    return text + " }";
}

// Callers must rule out kind 0 first, as whatever is not kind 2 is written as a single cycle
// protocol.
std::string protocolSection(const Plg::SingleCycleProtocol &protocol) {
    std::string text = protocol.kind() == 2 ? " protocol { multi_cycle_protocol {"
                                            : " protocol { single_cycle_protocol {";
    // The list pairs a port name with its value: en with 1 is written "en = '1' ;".
    for (auto it = protocol.controlSignals().begin(); !it.atEnd(); it.next())
        text += std::string(" ") + it.get()->c_str() + " = '" + it.value()->c_str() + "' ;";
    if (protocol.kind() == 2) {
        const auto &multi = static_cast<const Plg::MultiCycleProtocol &>(protocol);
        const std::pair<const char *, const Plg::ProtocolSignal *> signals[] = {
            {"start_signal", &multi.startSignal()},
            {"fin_signal", &multi.finSignal()},
            {"cancel_signal", &multi.cancelSignal()}};
        // Unused signals are left out here by the same test as in controlSection, so the two
        // sections name the same ones.
        for (const auto &[word, signal] : signals)
            if (signal->first().length() > 0)
                text += std::string(" ") + word + " " + signal->first().c_str() + " = '" +
                        (signal->second() ? "1" : "0") + "' ;";
    }
    return text + " } }";
}

std::string writtenFunctions(const Plg::FunctionInfoTable &functions,
                             const Plg::List<Plg::PortInfo> &ports) {
    std::string text;
    for (auto it = functions.begin(); !it.atEnd(); it.next()) {
        const Plg::FunctionInfo &info = *it.value();
        text += std::string("function ") + it.get()->c_str() + " {";
        text += dataSection("input", info.inputs(), ports, Plg::DIR_IN);
        text += dataSection("output", info.outputs(), ports, Plg::DIR_OUT);
        // Kind 0 carries no signals and is not a SingleCycleProtocol to cast to, so such a
        // function gets only its input and output sections.
        if (info.protocol()->kind() != 0) {
            const auto &protocol = static_cast<const Plg::SingleCycleProtocol &>(*info.protocol());
            text += controlSection(protocol, ports) + protocolSection(protocol);
        }
        text += " }\n";
    }
    return text;
}

// Equal kinds are settled first, because the casts below treat both sides as the type that a's
// kind tells.
bool sameProtocol(const Plg::CtrlProtocol &a, const Plg::CtrlProtocol &b) {
    if (a.kind() != b.kind())
        return false;
    if (a.kind() == 0)
        return true;
    const auto &single = static_cast<const Plg::SingleCycleProtocol &>(a);
    const auto &other = static_cast<const Plg::SingleCycleProtocol &>(b);
    auto x = single.controlSignals().begin();
    auto y = other.controlSignals().begin();
    // The lists are walked in step, so the same signals in another order count as different.
    for (; !x.atEnd() && !y.atEnd(); x.next(), y.next())
        if (!(*x.get() == *y.get()) || !(*x.value() == *y.value()))
            return false;
    // The walk stops at the shorter list; if either side has entries left, as with two signals
    // against three, they differ.
    if (!x.atEnd() || !y.atEnd())
        return false;
    if (a.kind() == 1)
        return true;
    const auto &multi = static_cast<const Plg::MultiCycleProtocol &>(a);
    const auto &again = static_cast<const Plg::MultiCycleProtocol &>(b);
    return multi.startSignal() == again.startSignal() && multi.finSignal() == again.finSignal() &&
           multi.cancelSignal() == again.cancelSignal();
}

bool sameFunctions(const Plg::FunctionInfoTable &a, const Plg::FunctionInfoTable &b) {
    if (a.size() != b.size())
        return false;
    // Functions are matched by name, so their order in the tables does not matter. With the sizes
    // equal, one walk over a is enough.
    for (auto it = a.begin(); !it.atEnd(); it.next()) {
        const Plg::FunctionInfo *other = b.find(*it.get()).value();
        const Plg::FunctionInfo &info = *it.value();
        if (!other || !(info.inputs() == other->inputs()) ||
            !(info.outputs() == other->outputs()) ||
            !sameProtocol(*info.protocol(), *other->protocol()))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    // The separator needs a line break on both sides and is 6 characters long: after "a in bit
    // data" it is found at 13 and the function text starts at 19. Without one, the whole input is
    // port text and the function text is empty.
    const size_t split = input.find("\n----\n");
    const std::string portText = input.substr(0, split);
    const std::string functionText =
        split == std::string::npos ? std::string() : input.substr(split + 6);
    Plg::List<Plg::PortInfo> ports;
    if (Plg::parsePortInfoText(portText.c_str(), ports) != 0)
        return 0;
    const std::string portsAgain = writtenPorts(ports);
    Plg::List<Plg::PortInfo> reread;
    // An empty text from a list that has ports means a line was too long, so the comparison is
    // skipped and the functions are still tried. An empty text from an empty list is read again
    // and must give no ports.
    if (!portsAgain.empty() || ports.size() == 0) {
        if (Plg::parsePortInfoText(portsAgain.c_str(), reread) != 0 || !(reread == ports))
            fault("the ports written back read differently:\n" + portsAgain, input);
    }
    Plg::FunctionInfoTable functions;
    if (Plg::parseFunctionText(functionText.c_str(), ports, functions) != 0)
        return 0;
    const std::string functionsAgain = writtenFunctions(functions, ports);
    Plg::FunctionInfoTable again;
    // Read against the first ports, not the reread ones, so a difference can come only from the
    // function text.
    if (Plg::parseFunctionText(functionsAgain.c_str(), ports, again) != 0 ||
        !sameFunctions(functions, again))
        fault("the functions written back read differently:\n" + functionsAgain, input);
    return 0;
}
