// Estimates: triples of maximum, typical and minimum picked from the estimation data by the
// model's parameter values, bit width and priority, or computed by the model's perl scripts;
// per-function cycles and power; the full-path delay text.
#include "vornapi/estimate_lookup.h"
#include "vornapi/guarded_call.h"
#include "vornapi/model_file.h"
#include "vornapi/model_items.h"
#include "vornapi/named_output.h"
#include "vornapi/param_list.h"
#include "vornapi/script_runner.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace vornapi;

namespace {

using Triple = std::array<double, 3>; // maximum, typical, minimum

// The values do double duty: 0 to 2 index both the triple and the selector words handed to a
// script, and kSelectNone, one past the last word, means that no word is passed. Renumbering them
// would mix up results.
enum Selector { kSelectMax = 0, kSelectTyp = 1, kSelectMin = 2, kSelectNone = 3 };

// Everything an estimate reads from the model and the parameter string. Holds the texts that
// the element positions point into, so it is never copied.
struct EstimateInput {
    // Declaring the deleted copy constructor removes the implicit default one, so it is spelled
    // out here. No move operation is generated either, so the texts stay where the element
    // positions expect them.
    EstimateInput() = default;
    EstimateInput(const EstimateInput &) = delete;
    EstimateInput &operator=(const EstimateInput &) = delete;

    std::string dataBlock, methodBlock, parameterItem;
    // The part of each block that belongs to the requested est_index. dataIndex must not change
    // once parameters is set, since that element points into its characters.
    std::string dataIndex, methodIndex;
    ParamList ordered;
    std::string key, bitWidth, priority;
    Element parameters; // <parameters name=key> inside dataIndex
};

// Only these three exact spellings are translated; any other word passes through unchanged.
// "Performance" becomes "delay", while "delay" or "performance" stays as it is.
std::string mapPriority(const std::string &priority) {
    if (priority == "Area")
        return "area";
    if (priority == "Performance")
        return "delay";
    if (priority == "Power")
        return "power";
    return priority;
}

// Steps shared by every estimate: the check, the three items, the est_index of both blocks,
// the ordered parameters with key, bit width and priority, and the data's <parameters>.
int prepare(int kind, int estIndex, const char *model_path, int level, const char *params,
            bool mappedPriority, EstimateInput *in) {
    // kind is added to the item codes below, so it is checked before it can select an unrelated
    // item. This relies on the shape items and the method items each following the order of the
    // estimate kinds.
    if (kind < 0 || kind > VORN_EST_FUNCTION_POWER)
        return VORN_E_NO_EST_TYPE;
    if (const int rc = vorn_basic_check_parameter(model_path, level, params, 0))
        return rc;
    if (const int rc = readModelItems(model_path, level, 0,
                                      {{VORN_ITEM_SHAPE + kind, &in->dataBlock},
                                       {VORN_ITEM_SHAPE_METHOD + kind, &in->methodBlock},
                                       {VORN_ITEM_PARAMETER, &in->parameterItem}}))
        return rc;
    if (const int rc = estIndexContent(kind, estIndex, in->dataBlock, &in->dataIndex))
        return rc;
    // Null params count as an empty string. The key is built from the list ordered by the model's
    // own parameter table, not straight from the caller's text, and scripts later receive their
    // values in this order too.
    in->ordered =
        orderParams(parseParams(params ? params : ""), tableKeys(paramTable(in->parameterItem)));
    in->key = estimationKey(in->ordered);
    // Both pointers refer to elements of in->ordered, so that list must stay untouched until their
    // values have been copied. A missing bit width and a missing priority give different results.
    const Param *bitWidth = firstOfKind(in->ordered, VORN_PARAM_BIT_WIDTH);
    if (!bitWidth)
        return VORN_E_NO_ITEM;
    const Param *priority = firstOfKind(in->ordered, VORN_PARAM_PRIORITY);
    if (!priority)
        return VORN_E_RESERVED_ENTRY;
    in->bitWidth = bitWidth->value;
    in->priority = mappedPriority ? mapPriority(priority->value) : priority->value;
    if (const int rc = estIndexContent(kind, estIndex, in->methodBlock, &in->methodIndex))
        return rc;
    // Comes last because it needs the finished key and positions inside the final dataIndex. A key
    // without parameters there fails the whole estimate, even if the method block has a script for
    // it.
    return findParameters(in->key, spanOf(in->dataIndex), &in->parameters);
}

// Writes the script source to a temporary file and runs perl on it. The arguments are positional:
// script path, selector word if there is one, the model and bit width values, then the data file.
// With kSelectTyp the second argument is "typ"; with kSelectNone the values follow the path
// directly.
int execScriptEst(int selector, std::string_view source, const std::string &dataFile,
                  const ParamList &ordered, std::string *output) {
    static const char *const kSelectorWords[] = {"max", "typ", "min"};
    // Keeps the index into kSelectorWords within its three entries. kSelectNone passes this check
    // but is never used as an index.
    if (selector < kSelectMax || selector > kSelectNone)
        return VORN_E_SCRIPT_KIND;
    TempFile script;
    if (const int rc = script.create())
        return rc;
    // Read by perl as its argument: readable by its owner only, as it was made.
    if (!script.rewrite(std::string(source) + "\n"))
        return VORN_E_CANT_WRITE;
    std::vector<std::string> args{script.path()};
    if (selector != kSelectNone)
        args.emplace_back(kSelectorWords[selector]);
    // Only the values are passed, without their names, so a script can tell them apart by position
    // alone. Other kinds of parameter are left out.
    for (const Param &p : ordered)
        if (p.kind == VORN_PARAM_MODEL || p.kind == VORN_PARAM_BIT_WIDTH)
            args.push_back(p.value);
    args.push_back(dataFile);
    // The output is collected in a local string, so the caller's string keeps its old content when
    // the run fails.
    std::string text;
    const int rc = runPerl(args, &text);
    if (rc != VORN_OK)
        return rc; // with exit status 100 the output is not used
    *output = std::move(text);
    return VORN_OK;
}

// One value source: the data file and the key's script, looked up once per range.
class ValueSource {
public:
    // Keeps a reference only: the input must outlive the source.
    ValueSource(const EstimateInput &in) : in_(in) {}

    // Must succeed before text or number is called, as it creates the data file and looks up the
    // script. A key without a script is no error yet; it becomes one only when a value is absent
    // from the data.
    int init() {
        if (const int rc = dataFile_.create())
            return rc;
        hasScript_ = estimationScript(spanOf(in_.methodIndex), in_.key, &script_) == kScriptFound;
        return VORN_OK;
    }

    // The text of <data name=bit_width> in lookup; when absent, the script's output over
    // scriptInput. A lookup that fails otherwise is the result.
    int text(Span lookup, std::string_view scriptInput, int selector, std::string *out,
             bool *fromScript) {
        *fromScript = false;
        const int rc = bitWidthData(in_.bitWidth, lookup, out);
        if (rc != VORN_E_NO_DATA)
            return rc;
        // Reached only when the data has no entry for the bit width. Any other lookup result,
        // success included, was returned above, so stored data takes precedence over the script.
        if (!hasScript_)
            return VORN_E_NO_EST_METHOD;
        // One data file serves every call on this source, so each call has to put its own input
        // there before the script starts; otherwise the script would read the input of the
        // previous value.
        if (!dataFile_.rewrite(scriptInput))
            return VORN_E_CANT_WRITE;
        *fromScript = true;
        return execScriptEst(selector, script_, dataFile_.path(), in_.ordered, out);
    }

    // The same converted to a number: data that is no number is a damaged file (34), script
    // output that is no number a failed script (48).
    int number(Span lookup, std::string_view scriptInput, int selector, double *out) {
        std::string t;
        bool fromScript = false;
        if (const int rc = text(lookup, scriptInput, selector, &t, &fromScript))
            return rc;
        // fromScript tells which side supplied the bad text, and so which of the two results
        // applies.
        if (!toNumber(t, out))
            return fromScript ? VORN_E_PERL : VORN_E_BROKEN_TAGS;
        return VORN_OK;
    }

private:
    const EstimateInput &in_;
    TempFile dataFile_;
    bool hasScript_ = false;
    std::string script_;
};

// The texts of maximum, typical and minimum in a range, or their numbers.
struct TripleTexts {
    std::string max, typ, min;
};

// Calls pick for maximum, minimum and typical, in that order, and stops at the first failure. pick
// gets the selector, the span in which to look for the bit width, and the text a script would read
// instead. Maximum and minimum use their element's content for both; only typical is divided by
// priority.
template <typename Pick> int pickTriple(Span range, const std::string &priority, Pick pick) {
    Element max, min, typ, prio;
    if (findElement(tag::Max, range.begin, range.end, &max) != kScanFound)
        return VORN_E_BROKEN_TAGS;
    if (const int rc = pick(kSelectMax, contentSpan(max), spanText(contentSpan(max))))
        return rc;
    if (findElement(tag::Min, range.begin, range.end, &min) != kScanFound)
        return VORN_E_BROKEN_TAGS;
    if (const int rc = pick(kSelectMin, contentSpan(min), spanText(contentSpan(min))))
        return rc;
    if (findElement(tag::Typ, range.begin, range.end, &typ) != kScanFound)
        return VORN_E_BROKEN_TAGS;
    // The priority block must exist inside the typical element even when a script will compute the
    // value, because the lookup needs its span.
    if (const int rc = findPriority(priority, contentSpan(typ), &prio))
        return rc;
    // The script reads the first priority block of that name in the whole range.
    Element scriptPrio;
    // Can differ from the lookup span: if a block with this priority name stands earlier in the
    // range than the typical element, the script reads that one while the lookup still uses the
    // one inside typical. It stays empty if the search fails.
    std::string_view scriptInput;
    if (findPriority(priority, range, &scriptPrio) == VORN_OK)
        scriptInput = spanText(contentSpan(scriptPrio));
    return pick(kSelectTyp, contentSpan(prio), scriptInput);
}

// Creates its own ValueSource, so when this runs once per function, each function gets a separate
// data file and script lookup.
int estimateTriple(const EstimateInput &in, Span range, Triple *out) {
    ValueSource source(in);
    if (const int rc = source.init())
        return rc;
    Triple values{};
    // The selectors max, typ and min are the positions in the triple.
    const int rc =
        pickTriple(range, in.priority, [&](int selector, Span lookup, std::string_view input) {
            // pickTriple passes only the selectors 0 to 2, which keeps this index inside the
            // triple.
            return source.number(lookup, input, selector, &values[static_cast<size_t>(selector)]);
        });
    // Copied only when all three values succeeded, so the caller never sees a half-filled triple.
    if (rc == VORN_OK)
        *out = values;
    return rc;
}

// A cycle entry has no maximum, typical or minimum: the priority block sits directly in the
// function's body and serves as both lookup span and script input. The value stays text and is not
// checked for being a number.
int functionCycleText(const EstimateInput &in, Span range, std::string *out) {
    ValueSource source(in);
    if (const int rc = source.init())
        return rc;
    Element prio;
    if (const int rc = findPriority(in.priority, range, &prio))
        return rc;
    bool fromScript = false;
    return source.text(contentSpan(prio), spanText(contentSpan(prio)), kSelectNone, out,
                       &fromScript);
}

// Each <function name=F> of the range in order.
template <typename Visit> int forEachFunction(Span range, Visit visit) {
    // Each pass resumes behind the end tag of the previous function. Finding no further start tag
    // is the normal end, so a range without functions succeeds with no visit.
    for (const char *from = range.begin;;) {
        TagSpan start;
        const int found = findStartTag(tag::Function, from, range.end, &start);
        if (found == kScanAbsent)
            return VORN_OK;
        std::string name;
        TagSpan finish;
        // The scan result is tested first because start holds a usable tag only after a successful
        // find. A function without a name or an end tag counts as damaged.
        if (found != kScanFound || readAttribute(start, nullptr, &name) != kScanFound ||
            findEndTag(tag::Function, start.close, range.end, &finish) != kScanFound)
            return VORN_E_BROKEN_TAGS;
        if (const int rc = visit(name, Span{start.close + 1, finish.open}))
            return rc;
        from = finish.close;
    }
}

using CycleProc = int (*)(int, const char *, int, const char *, const char *, const char *, void *);
using PowerProc = int (*)(int, const char *, int, const char *, const char *, const double *,
                          void *);

// Runs in two ways. Shape, timing and power fill *out, which must then not be null. The function
// kinds leave out alone and report through their callback, after every function has been computed.
int execEstimate(int kind, Triple *out, int estIndex, const char *model_path, int level,
                 const char *params, CycleProc cycleProc, PowerProc powerProc, void *user) {
    if (kind < 0 || kind > VORN_EST_FUNCTION_POWER)
        return VORN_E_NO_EST_TYPE;
    EstimateInput in;
    if (const int rc = prepare(kind, estIndex, model_path, level, params, true, &in))
        return rc;
    const Span range = contentSpan(in.parameters);
    // Relies on the numbering of the kinds: the three plain estimates come before the two
    // per-function ones.
    if (kind <= VORN_EST_POWER)
        return estimateTriple(in, range, out);
    if (kind == VORN_EST_FUNCTION_CYCLE) {
        // Results are gathered before the first callback runs. If the third of five functions
        // fails, the caller gets the error and no callback has seen the first two.
        std::vector<std::pair<std::string, std::string>> results;
        if (const int rc = forEachFunction(range, [&](const std::string &name, Span body) {
                std::string value;
                const int r = functionCycleText(in, body, &value);
                if (r == VORN_OK)
                    results.emplace_back(name, std::move(value));
                return r;
            }))
            return rc;
        // A callback that returns 0 ends the walk early, and a null callback ends it at once; both
        // still give VORN_OK. The strings belong to results, so a callback must copy what it wants
        // to keep.
        for (const auto &[name, value] : results)
            if (!cycleProc || cycleProc(estIndex, model_path, level, params, name.c_str(),
                                        value.c_str(), user) == 0)
                break;
        return VORN_OK;
    }
    std::vector<std::pair<std::string, Triple>> results;
    if (const int rc = forEachFunction(range, [&](const std::string &name, Span body) {
            Triple t{};
            const int r = estimateTriple(in, body, &t);
            if (r == VORN_OK)
                results.emplace_back(name, t);
            return r;
        }))
        return rc;
    // The same stopping rules as for cycles. The callback receives three doubles in the order
    // maximum, typical, minimum.
    for (const auto &[name, t] : results)
        if (!powerProc ||
            powerProc(estIndex, model_path, level, params, name.c_str(), t.data(), user) == 0)
            break;
    return VORN_OK;
}

int basicEstimate(int kind, double out[3], int estIndex, const char *model_path, int level,
                  const char *params) {
    Triple t{};
    const int rc =
        execEstimate(kind, &t, estIndex, model_path, level, params, nullptr, nullptr, nullptr);
    // out may be null when only the result code matters. On failure the caller's array is left as
    // it was.
    if (rc == VORN_OK && out)
        std::memcpy(out, t.data(), sizeof(double) * 3);
    return rc;
}

// The full-path delay text: timing, index delay_fullpath, the priority as given, values as
// texts.
int delayFullpathText(const char *model_path, int level, const char *params, std::string *text) {
    EstimateInput in;
    // The false turns off the priority mapping: "Performance" is looked up under that very word
    // here, not as "delay".
    if (const int rc = prepare(VORN_EST_TIMING, 2, model_path, level, params, false, &in))
        return rc;
    ValueSource source(in);
    if (const int rc = source.init())
        return rc;
    TripleTexts texts;
    const int rc = pickTriple(contentSpan(in.parameters), in.priority,
                              [&](int selector, Span lookup, std::string_view input) {
                                  // Values arrive as maximum, minimum, typical, so the selector,
                                  // not the order of arrival, decides which text is filled.
                                  std::string *slot = selector == kSelectMax   ? &texts.max
                                                      : selector == kSelectTyp ? &texts.typ
                                                                               : &texts.min;
                                  bool fromScript = false;
                                  return source.text(lookup, input, selector, slot, &fromScript);
                              });
    if (rc != VORN_OK)
        return rc;
    *text = texts.max + "\n@\n" + texts.typ + "\n@\n" + texts.min + "\n@\n";
    return VORN_OK;
}

// Passed through the user pointer to findCycleProc. name is borrowed from the caller, and found
// tells an empty value from no match at all.
struct CycleSearch {
    const char *name = nullptr;
    bool found = false;
    std::string value;
};

// Takes the first function that matches and returns 0 to stop the walk; 1 asks for the next. An
// entry named "all" matches any request, so with "add", "all", "mul" in that order a search for
// "mul" gets the value of "all".
int findCycleProc(int, const char *, int, const char *, const char *function_name,
                  const char *value, void *user) {
    auto *search = static_cast<CycleSearch *>(user);
    // strcmp must not be given a null pointer, so a null name is compared as an empty one.
    if (std::strcmp(function_name, "all") != 0 &&
        std::strcmp(function_name, search->name ? search->name : "") != 0)
        return 1;
    search->found = true;
    search->value = value;
    return 0;
}

} // namespace

extern "C" {

VORNAPI_EXPORT int vorn_basic_shape(double out[3], int est_index, const char *model_path, int level,
                                    const char *params) {
    return guardedCall(
        [&] { return basicEstimate(VORN_EST_SHAPE, out, est_index, model_path, level, params); });
}

VORNAPI_EXPORT int vorn_basic_timing(double out[3], int est_index, const char *model_path,
                                     int level, const char *params) {
    return guardedCall(
        [&] { return basicEstimate(VORN_EST_TIMING, out, est_index, model_path, level, params); });
}

VORNAPI_EXPORT int vorn_basic_power(double out[3], int est_index, const char *model_path, int level,
                                    const char *params) {
    return guardedCall(
        [&] { return basicEstimate(VORN_EST_POWER, out, est_index, model_path, level, params); });
}

VORNAPI_EXPORT int vorn_basic_function_cycle(int est_index, const char *model_path, int level,
                                             const char *params, CycleProc proc, void *user) {
    return guardedCall([&] {
        // The null triple is fine here, as the function kinds never write to it.
        return execEstimate(VORN_EST_FUNCTION_CYCLE, nullptr, est_index, model_path, level, params,
                            proc, nullptr, user);
    });
}

VORNAPI_EXPORT int vorn_basic_function_power(int est_index, const char *model_path, int level,
                                             const char *params, PowerProc proc, void *user) {
    return guardedCall([&] {
        return execEstimate(VORN_EST_FUNCTION_POWER, nullptr, est_index, model_path, level, params,
                            nullptr, proc, user);
    });
}

// A ready-made callback for vorn_basic_function_cycle that prints each entry. Returning 1 keeps
// the walk going to the last function.
VORNAPI_EXPORT int vorn_basic_function_cycle_proc(int, const char *, int, const char *,
                                                  const char *function_name, const char *value,
                                                  void *) {
    std::printf("vorn_basic_function_cycle_proc : function_name = %s\n", function_name);
    std::printf("vorn_basic_function_cycle_proc : est = %s\n\n", value);
    return 1;
}

VORNAPI_EXPORT int vorn_basic_function_power_proc(int, const char *, int, const char *,
                                                  const char *function_name, const double *estimate,
                                                  void *) {
    std::printf("vorn_basic_function_power_proc : function_name = %s\n", function_name);
    std::printf("vorn_basic_function_power_proc : max = %f\n", estimate[0]);
    // Printed as maximum, minimum, typical, while the array holds typical at 1 and minimum at 2;
    // hence the swapped indexes.
    std::printf("vorn_basic_function_power_proc : min = %f\n", estimate[2]);
    std::printf("vorn_basic_function_power_proc : typ = %f\n", estimate[1]);
    return 1;
}

VORNAPI_EXPORT int vorn_basic_delay_fullpath(char *buf, const char *model_path, int level,
                                             const char *params) {
    return guardedCall([&]() -> int {
        std::string text;
        if (const int rc = delayFullpathText(model_path, level, params, &text))
            return rc;
        // Tested after the estimate, so a model or parameter error is reported ahead of a null
        // buffer.
        if (!buf)
            return VORN_E_BUFFER_SIZE;
        std::memcpy(buf, text.c_str(), text.size() + 1);
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_basic_delay_fullpath_sized(char *buf, int bufsize, const char *model_path,
                                                   int level, const char *params) {
    return guardedCall([&]() -> int {
        std::string text;
        if (const int rc = delayFullpathText(model_path, level, params, &text))
            return rc;
        // The terminating NUL needs a byte as well: a text of 15 characters requires a bufsize of
        // 16. The sign is tested before the cast, since a negative size would turn into a huge
        // unsigned one. Nothing is written when the text does not fit.
        if (!buf || bufsize <= 0 || static_cast<size_t>(bufsize) <= text.size())
            return VORN_E_BUFFER_SIZE;
        std::memcpy(buf, text.c_str(), text.size() + 1);
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_basic_fdelay_fullpath(const char *out_file, const char *model_path,
                                              int level, const char *params) {
    return guardedCall([&]() -> int {
        std::string text;
        // The text is complete before the output file is touched, so a failed estimate leaves an
        // existing file alone.
        if (const int rc = delayFullpathText(model_path, level, params, &text))
            return rc;
        return writeOutputFile(out_file, text, model_path);
    });
}

VORNAPI_EXPORT int vorn_a_function_cycle(int *cycles, int, const char *model_path, int level,
                                         const char *params, const char *function_name) {
    return guardedCall([&]() -> int {
        CycleSearch search;
        search.name = function_name;
        // Runs the full cycle estimate with index 1 and lets findCycleProc pick one entry, so
        // damage in an unrelated function also fails this call.
        if (const int rc =
                vorn_basic_function_cycle(1, model_path, level, params, findCycleProc, &search))
            return rc;
        // A walk without a match also returns VORN_OK, so only this flag shows that no function
        // fitted.
        if (!search.found)
            return VORN_E_NO_ESTIMATION_DATA;
        char *stop = nullptr;
        // Reads the leading decimal integer and ignores what follows: "12.7" gives 12. Text such
        // as "n/a" leaves stop at the beginning, which the next test catches.
        const long value = std::strtol(search.value.c_str(), &stop, 10);
        if (stop == search.value.c_str())
            return VORN_E_BROKEN_TAGS; // a latency that is no number
        if (cycles)
            *cycles = static_cast<int>(value);
        return VORN_OK;
    });
}

VORNAPI_EXPORT int vorn_parse_get_estimate_value(char *text, double out[3]) {
    return guardedCall([&]() -> int {
        if (!text)
            return VORN_E_BROKEN_TAGS;
        // Works on the local copy of the pointer, so the caller's own pointer does not move.
        if (vorn_parse_get_string(&text) != 0)
            return VORN_E_BROKEN_TAGS;
        std::printf("get_estimate_value: %s\n", text);
        const std::string_view all(text);
        bool seen[3] = {false, false, false};
        double values[3] = {0, 0, 0};
        size_t pos = 0;
        // Splits at single spaces. For "max=9 typ=7", 11 characters long, the words end at 5 and
        // 11, and pos becomes 12, which ends the loop. Doubled spaces give empty words that match
        // no prefix.
        while (pos <= all.size()) {
            size_t stop = all.find(' ', pos);
            if (stop == std::string_view::npos)
                stop = all.size();
            const std::string_view word = all.substr(pos, stop - pos);
            pos = stop + 1;
            static const std::pair<std::string_view, int> kWords[] = {
                {"max=", 0}, {"typ=", 1}, {"min=", 2}};
            // The prefix must start the word, and the slots follow the triple's order whatever the
            // order in the text. A repeated word overwrites the earlier value.
            for (const auto &[prefix, slot] : kWords)
                if (word.substr(0, prefix.size()) == prefix) {
                    // The word is copied into a string because strtod needs a terminating NUL,
                    // which a view into the middle of the text lacks.
                    values[slot] =
                        std::strtod(std::string(word.substr(prefix.size())).c_str(), nullptr);
                    seen[slot] = true;
                }
        }
        // All three words are required; out is written only after this test, so an incomplete text
        // leaves it unchanged.
        if (!seen[0] || !seen[1] || !seen[2])
            return VORN_E_NO_LIBRARY;
        if (out)
            std::memcpy(out, values, sizeof values);
        return VORN_OK;
    });
}

} // extern "C"
