/*
 * Reads a model's port information and function conversion texts from the model database and hands
 * them to the parsers. Both readers share fetchModelText, which runs the queries in sequence and
 * turns failures into mapped error codes. Ports come first, because parsing the function text
 * takes the port list as input. The two lookups at the end search such a list.
 */
#include "generator/core/ModelTextReader.h"

#include "generator/core/ErrorReport.h"

#include <vector>

namespace Plg {

namespace {

// Runs the queries for one model text; the text (NUL-terminated) is left in `text`.
int fetchModelText(ModelDatabase &db, int method, const String &model, const String &designLevel,
                   const String &parameter, std::vector<char> &text) {
    String modelPath;
    // From here result carries the first nonzero code past the remaining queries to the mapping at
    // the end.
    int result = db.search(model, modelPath);
    int level = 0;
    if (result == 0)
        result = db.convertDesignLevel(designLevel, level);
    int size = 0;
    if (result == 0)
        result = db.sizeOfObject(method, modelPath, level, parameter, size);
    // A size of zero or less leaves nothing to fetch, although the query itself succeeded, so it
    // is mapped with code 0 before any buffer is made.
    if (result == 0 && size <= 0)
        return mapVornError(0, model, designLevel, parameter);
    if (result == 0) {
        // One byte more than asked for, so the text is terminated whatever the library wrote.
        text.assign(static_cast<std::size_t>(size) + 1, '\0');
        // For size 100 the buffer holds 101 bytes, but the call is told 100.
        result = method == VORN_METHOD_PORTINFO
                     ? db.portInfo(text.data(), size, modelPath, level, parameter)
                     : db.functionConv(text.data(), size, modelPath, level, parameter);
    }
    if (result != 0)
        return mapVornError(result, model, designLevel, parameter);
    return 0;
}

} // namespace

int readVornPortInfo(ModelDatabase &db, List<PortInfo> &ports, const String &model,
                     const String &designLevel, const String &parameter) {
    std::vector<char> text;
    // On a failed fetch the code is returned before parsing, so ports is left untouched.
    if (int code = fetchModelText(db, VORN_METHOD_PORTINFO, model, designLevel, parameter, text))
        return code;
    return parsePortInfoText(text.data(), ports);
}

int readVornFunctionDescription(ModelDatabase &db, FunctionInfoTable &functions,
                                const List<PortInfo> &ports, const String &model,
                                const String &designLevel, const String &parameter) {
    std::vector<char> text;
    if (int code =
            fetchModelText(db, VORN_METHOD_FUNCTION_CONV, model, designLevel, parameter, text))
        return code;
    return parseFunctionText(text.data(), ports, functions);
}

// Range bounds are compared exactly, not by width: a port declared 7:0 is not found when asked for
// as 8:1. The first match wins, and attribute is written only when the result is true.
bool findPortAttribute(const List<PortInfo> &ports, const String &name, int direction, int msb,
                       int lsb, int &attribute) {
    for (auto it = ports.begin(); !it.atEnd(); it.next()) {
        const PortInfo &p = *it.get();
        if (p.name() == name && p.direction() == direction && p.type().range().msb() == msb &&
            p.type().range().lsb() == lsb) {
            attribute = p.attribute();
            return true;
        }
    }
    return false;
}

// Matches on name alone, whatever the direction or range.
bool portListContains(const List<PortInfo> &ports, const String &name) {
    for (auto it = ports.begin(); !it.atEnd(); it.next())
        if (it.get()->name() == name)
            return true;
    return false;
}

} // namespace Plg
