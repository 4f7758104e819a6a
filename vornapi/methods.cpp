// The seven methods: model texts stored verbatim as CDATA or made by a perl script, delivered
// into a caller's buffer or into a named file, and the size query that sizes the buffer.
#include "vornapi/c_string.h"
#include "vornapi/file_method.h"
#include "vornapi/guarded_call.h"
#include "vornapi/model_file.h"
#include "vornapi/model_items.h"
#include "vornapi/named_output.h"
#include "vornapi/param_list.h"
#include "vornapi/script_runner.h"

#include "common/notice.h"

#include <cstring>

using namespace vornapi;

namespace {

// One row per method, found by using the method number as the index. The code in noText applies
// only to an item that holds some text but neither tag; an item that came back empty has already
// ended the call with VORN_E_NO_ITEM.
struct MethodInfo {
    int kind;         // the item the method reads
    bool perLanguage; // read in the design of the language
    int noText;       // neither <script> nor CDATA in the item
};

// The method number is used as the index directly, so the rows must stay in the numeric order of
// the VORN_METHOD_ constants. A row moved or inserted in the middle would make a method read
// another method's item and report its errors.
constexpr MethodInfo kMethods[] = {
    {VORN_ITEM_INSTANCE, true, VORN_E_NO_INSTANCE},
    {VORN_ITEM_TESTVECTOR, true, VORN_E_NO_TESTVECTOR},
    {VORN_ITEM_FUNCTION_DESCRIPTION, false, VORN_E_NO_FUNCTION_DESCRIPTION},
    {VORN_ITEM_FUNCTION_CONV, false, VORN_E_NO_FUNCTION_CONV},
    {VORN_ITEM_SYNTHESIS, true, VORN_E_NO_SYNTHESIS_SCRIPT},
    {VORN_ITEM_FUNCTION_PORT, false, VORN_E_NO_FUNCTION_PORT},
    {VORN_ITEM_ENTITY, true, VORN_E_NO_ENTITY},
};
// Derived from the table, so an added row widens the range checks in methodText and
// vorn_basic_get_size_of_object together.
constexpr int kMethodCount = static_cast<int>(sizeof kMethods / sizeof kMethods[0]);

// Methods whose item declares parameters of its own.
bool hasOwnParameters(int method) {
    // Two places depend on this answer: methodText refuses to run such a script unless its item
    // holds a parameter element, and execScript adds the keys of that element to those of the
    // model.
    return method == VORN_METHOD_TESTVECTOR || method == VORN_METHOD_SYNTHESIS_SCRIPT;
}

// The script file: interpreter line, notice lines, "#" and the source. perl reads it as its
// argument, so it stays readable by its owner only, as it was made.
int writeScriptFile(TempFile &file, std::string_view source) {
    // The interpreter line must be the very first one, and the notice lines carry "#" so that perl
    // skips them as comments. The source then starts on a line of its own.
    std::string text = "#!/usr/bin/perl\n";
    text += orvane::noticeLines("#", "");
    text += "#\n";
    text += source;
    text += "\n";
    if (!file.rewrite(text))
        return VORN_E_CANT_WRITE;
    return VORN_OK;
}

// Takes the reserved entries the method consumes; 45 when one it needs is missing.
int takeReserved(int method, ParamList &given, std::vector<std::string> *args) {
    // Marks the first entry of the kind as used and hands it back, or null when there is none. The
    // mark matters later: execScript refuses the call if an entry is left without it.
    auto take = [&](int kind) -> Param * {
        Param *p = firstOfKind(given, kind);
        if (p)
            p->used = true;
        return p;
    };
    // The order of the push_back calls is the order in which the script sees its positional
    // arguments, so it is part of the contract with the scripts in the models. A method outside
    // these cases takes nothing, and any reserved entry given to it is refused later as unused.
    switch (method) {
    case VORN_METHOD_INSTANCE:
    case VORN_METHOD_ENTITYINFO: {
        Param *instance = take(VORN_PARAM_INSTANCE);
        if (!instance)
            return VORN_E_RESERVED_ENTRY;
        // The namespace is optional and goes in front of the instance name. With namespace "lib"
        // and instance "u1" the script gets "lib", "u1"; without a namespace it gets just "u1", so
        // the position of the instance name shifts by one.
        if (Param *ns = take(VORN_PARAM_NAMESPACE))
            args->push_back(ns->value);
        args->push_back(instance->value);
        return VORN_OK;
    }
    // The method type entry is checked, not passed on: its value has to name this very method,
    // which catches a parameter list written for another one. Only the vector reaches the script.
    case VORN_METHOD_TESTVECTOR: {
        Param *type = take(VORN_PARAM_METHOD_TYPE);
        Param *vector = take(VORN_PARAM_TESTVECTOR);
        if (!type || type->value != "testvector" || !vector)
            return VORN_E_RESERVED_ENTRY;
        args->push_back(vector->value);
        return VORN_OK;
    }
    // Instance and priority are both required here, so their positions are fixed, unlike the
    // instance name after an optional namespace above.
    case VORN_METHOD_SYNTHESIS_SCRIPT: {
        Param *type = take(VORN_PARAM_METHOD_TYPE);
        Param *instance = take(VORN_PARAM_INSTANCE);
        Param *priority = take(VORN_PARAM_PRIORITY);
        if (!type || type->value != "synthesis" || !instance || !priority)
            return VORN_E_RESERVED_ENTRY;
        args->push_back(instance->value);
        args->push_back(priority->value);
        return VORN_OK;
    }
    default:
        return VORN_OK;
    }
}

int execScript(int method, std::string_view source, std::string_view params,
               std::string_view parameterItem, const std::string_view *ownParameters,
               std::string *output) {
    // Declared at function scope because perl opens the file by its path; it has to outlive the
    // runPerl call at the end.
    TempFile script;
    if (const int rc = script.create())
        return rc;
    if (const int rc = writeScriptFile(script, source))
        return rc;
    ParamList given = parseParams(params);
    // The script path comes first since perl takes its first plain argument as the program.
    // Reserved values follow, then the model parameters, for example path, "lib", "u1", "8" for an
    // instance with a single parameter of value 8.
    std::vector<std::string> args{script.path()};
    // Has to run before orderParams: the used marks must already be on the entries when the
    // ordered list is built, because the final check looks at that list and not at the given one.
    if (const int rc = takeReserved(method, given, &args))
        return rc;
    // The keys declared in the model fix the order of the parameters, whatever order the caller
    // wrote them in. Keys from the method's own parameter element come after the model's keys.
    std::vector<std::string> keys = paramKeys(parameterItem);
    if (hasOwnParameters(method) && ownParameters)
        for (std::string &k : paramKeys(*ownParameters))
            keys.push_back(std::move(k));
    ParamList ordered = orderParams(given, keys);
    // Only the values are passed, without their keys, so a script can tell its parameters apart by
    // position alone. Entries already taken as reserved are of other kinds and are not added a
    // second time.
    for (Param &p : ordered)
        if (p.kind == VORN_PARAM_MODEL || p.kind == VORN_PARAM_BIT_WIDTH) {
            args.push_back(p.value);
            p.used = true;
        }
    for (const Param &p : ordered)
        if (!p.used)
            return VORN_E_RESERVED_ENTRY; // an entry this method does not consume
    return runPerl(args, output);
}

// The text of a method. *ran tells whether a script was run (its result is then the result).
int methodText(const char *model_path, int level, int lang, const char *params, int method,
               std::string *text, bool *ran) {
    *ran = false;
    // Must precede the table access below, since the number comes straight from the caller.
    if (method < 0 || method >= kMethodCount)
        return VORN_E_NO_METHOD;
    const MethodInfo &info = kMethods[method];
    if (const int rc = vorn_basic_check_parameter(model_path, level, params, lang))
        return rc;
    std::string item;
    std::string parameterItem;
    // Both items are fetched in one call: the one the method works on, and the model's parameter
    // declarations, which execScript needs for the argument order.
    if (const int rc = readModelItems(model_path, level, lang,
                                      {{info.kind, &item}, {VORN_ITEM_PARAMETER, &parameterItem}}))
        return rc;
    if (item.empty())
        return VORN_E_NO_ITEM;
    // The elements found from here on point into item, so item has to stay alive and unchanged
    // until the text is copied or the script has run.
    const char *begin = item.data();
    const char *end = begin + item.size();
    Element script;
    // The script tag is looked for first and decides the path. Its CDATA is source to be run,
    // while a CDATA found without a script tag is the finished text, delivered word for word.
    const int found = findElement(tag::Script, begin, end, &script);
    if (found == kScanSyntax)
        return VORN_E_BROKEN_TAGS;
    if (found == kScanAbsent) {
        Element cdata;
        const int rc = findElement(tag::CData, begin, end, &cdata);
        if (rc == kScanAbsent)
            return info.noText;
        if (rc != kScanFound)
            return VORN_E_BROKEN_TAGS;
        text->assign(cdata.content());
        return VORN_OK;
    }
    Element source;
    if (const int rc = findElement(tag::CData, script.first(), script.last(), &source))
        return rc; // the scanner's status
    std::string_view own;
    if (hasOwnParameters(method)) {
        Element parameter;
        if (const int rc = findElement(tag::Parameter, begin, end, &parameter))
            return rc;
        // Takes everything between the opening and the closing parameter tag as a view into item.
        // The view is not a copy, so it is valid only as long as item is.
        own = std::string_view(parameter.first(),
                               static_cast<size_t>(parameter.finish.open - parameter.first()));
    }
    *ran = true;
    // The ran flag is set before this call, so a failure inside execScript ahead of perl itself,
    // such as a missing reserved entry, also reaches execFileMethod as a run that failed.
    return execScript(method, source.content(), params ? params : "", parameterItem, &own, text);
}

int copyToBuffer(const std::string &text, char *buf, int bufsize) {
    // The size must leave room for the terminating null: a text of 10 bytes needs a bufsize of at
    // least 11, and 10 is refused. The test for zero or less comes before the cast, which would
    // turn a negative size into a huge one. On refusal the buffer is not touched.
    if (!buf || bufsize <= 0 || static_cast<size_t>(bufsize) <= text.size())
        return VORN_E_BUFFER_SIZE;
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return VORN_OK;
}

// The notice block of an instance made by a script in VHDL or Verilog; empty otherwise.
std::string noticeBlock(int method, int lang) {
    // Only these two languages have a known comment prefix here. In any other case the empty
    // string lets callers prepend the result without a test.
    if (method != VORN_METHOD_INSTANCE || (lang != VORN_LANG_VHDL && lang != VORN_LANG_VERILOG))
        return std::string();
    const char *prefix = lang == VORN_LANG_VHDL ? "--" : "//";
    // Gives a bare prefix line, the notice lines, and another bare prefix line; for VHDL the block
    // thus opens and closes with "--".
    return std::string(prefix) + "\n" + orvane::noticeLines(prefix, "") + prefix + "\n";
}

} // namespace

// Runs the method fully in memory first and touches the named file afterwards, so the outcome of
// the run decides what happens to an older file. onFailedRun matters only when a script run failed
// with something other than VORN_E_SCRIPT_EXIT.
int vornapi::execFileMethod(const char *out_file, const char *model_path, int level, int lang,
                            const char *params, int method, FailedRunOutput onFailedRun) {
    return guardedCall([&]() -> int {
        std::string text;
        bool ran = false;
        const int rc = methodText(model_path, level, lang, params, method, &text, &ran);
        // A call that failed before a script ran leaves the file as it was; a script that gave
        // up (49) still delivers what it wrote. After a script run a file that cannot be
        // opened is the result (17), whatever the script gave.
        if (rc != VORN_OK && rc != VORN_E_SCRIPT_EXIT) {
            if (!ran)
                return rc;
            // With KeepOlder the output is only opened to learn its status and dropped without a
            // commit, so the older file stays. Otherwise the file is replaced by the notice block
            // alone, which is empty for methods and languages without one.
            const int opened =
                onFailedRun == FailedRunOutput::KeepOlder
                    ? NamedOutput(out_file, model_path).status()
                    : writeOutputFile(out_file, noticeBlock(method, lang), model_path);
            return opened != VORN_OK ? opened : rc;
        }
        // Text stored verbatim in the model gets no notice; only script output does.
        const std::string notice = ran ? noticeBlock(method, lang) : std::string();
        if (const int written = writeOutputFile(out_file, notice + text, model_path))
            return written;
        // May still be VORN_E_SCRIPT_EXIT although the file was written, so a caller must not take
        // a nonzero result as proof that there is no output.
        return rc;
    });
}

extern "C" {

// Runs a script handed in as text, with no model involved. Null texts count as empty, but a null
// own_parameter_text is passed on as null, so no extra keys are added. The caller owns the string
// put in *output, which is set on success and on VORN_E_SCRIPT_EXIT and left alone otherwise.
VORNAPI_EXPORT int vorn_common_exec_script(int method, const char *script, const char *params,
                                           const char *parameter_item_text,
                                           const char *own_parameter_text, char **output) {
    return guardedCall([&]() -> int {
        if (!output)
            return VORN_E_MEMORY;
        const std::string_view own = own_parameter_text ? own_parameter_text : "";
        std::string text;
        const int rc = execScript(method, script ? script : "", params ? params : "",
                                  parameter_item_text ? parameter_item_text : "",
                                  own_parameter_text ? &own : nullptr, &text);
        if (rc != VORN_OK && rc != VORN_E_SCRIPT_EXIT)
            return rc;
        char *copy = dupString(text);
        if (!copy)
            return VORN_E_MEMORY;
        *output = copy;
        return rc;
    });
}

VORNAPI_EXPORT int vorn_common_exec_method(char *buf, int bufsize, const char *model_path,
                                           int level, int lang, const char *params, int method) {
    return guardedCall([&]() -> int {
        std::string text;
        bool ran = false;
        const int rc = methodText(model_path, level, lang, params, method, &text, &ran);
        if (rc != VORN_OK && rc != VORN_E_SCRIPT_EXIT)
            return rc;
        // A buffer that is too small outranks the script's exit status, since then nothing was
        // delivered. Unlike the file variant, the buffer gets the bare text without a notice
        // block.
        const int copied = copyToBuffer(text, buf, bufsize);
        return copied != VORN_OK ? copied : rc;
    });
}

VORNAPI_EXPORT int vorn_common_exec_fmethod(const char *out_file, const char *model_path, int level,
                                            int lang, const char *params, int method) {
    return execFileMethod(out_file, model_path, level, lang, params, method,
                          FailedRunOutput::KeepOlder);
}

// Finds the size by producing the real output into a temporary file and measuring it, so a query
// costs as much as the call it prepares, including a script run. A script that ends with
// VORN_E_SCRIPT_EXIT yields no size.
VORNAPI_EXPORT int vorn_basic_get_size_of_object(int *size, int which, const char *model_path,
                                                 int level, int lang, const char *params) {
    return guardedCall([&]() -> int {
        if (const int rc = vorn_basic_check_parameter(model_path, level, params, lang))
            return rc;
        TempFile measure;
        if (const int rc = measure.create())
            return rc;
        int rc;
        // Methods that are not bound to a language get 0, the same value their public wrappers
        // pass, so the measured run matches the later one.
        if (which >= 0 && which < kMethodCount)
            rc = vorn_common_exec_fmethod(measure.path().c_str(), model_path, level,
                                          kMethods[which].perLanguage ? lang : 0, params, which);
        else if (which == VORN_METHOD_DELAY_FULLPATH)
            rc = vorn_basic_fdelay_fullpath(measure.path().c_str(), model_path, level, params);
        else
            return VORN_E_NO_METHOD;
        if (rc != VORN_OK)
            return rc;
        int bytes = 0;
        if (const int sized = vorn_basic_fsize(&bytes, measure.path().c_str()))
            return sized;
        // One more than the file for the terminating null: 120 bytes give 121, which copyToBuffer
        // accepts for a text of 120. For a scripted VHDL or Verilog instance the file also holds
        // the notice block, so the size exceeds what the buffer call needs.
        if (size)
            *size = bytes + 1;
        return VORN_OK;
    });
}

// These four macros stamp out the public entry points, which differ only in their target and in
// whether they take a language. The variants without one pass 0; choose the variant that agrees
// with perLanguage in kMethods.
#define VORN_BUFFER_METHOD_LANG(function, method)                                                  \
    VORNAPI_EXPORT int function(char *buf, int bufsize, const char *model_path, int level,         \
                                int lang, const char *params) {                                    \
        return vorn_common_exec_method(buf, bufsize, model_path, level, lang, params, method);     \
    }
#define VORN_BUFFER_METHOD(function, method)                                                       \
    VORNAPI_EXPORT int function(char *buf, int bufsize, const char *model_path, int level,         \
                                const char *params) {                                              \
        return vorn_common_exec_method(buf, bufsize, model_path, level, 0, params, method);        \
    }
#define VORN_FILE_METHOD_LANG(function, method)                                                    \
    VORNAPI_EXPORT int function(const char *out_file, const char *model_path, int level, int lang, \
                                const char *params) {                                              \
        return vorn_common_exec_fmethod(out_file, model_path, level, lang, params, method);        \
    }
#define VORN_FILE_METHOD(function, method)                                                         \
    VORNAPI_EXPORT int function(const char *out_file, const char *model_path, int level,           \
                                const char *params) {                                              \
        return vorn_common_exec_fmethod(out_file, model_path, level, 0, params, method);           \
    }

// Each method appears once as a buffer function and once as a file function, and both lines must
// name the same VORN_METHOD_ constant. A new method needs a pair here and a row in kMethods.
VORN_BUFFER_METHOD_LANG(vorn_basic_instance, VORN_METHOD_INSTANCE)
VORN_BUFFER_METHOD_LANG(vorn_basic_testvector, VORN_METHOD_TESTVECTOR)
VORN_BUFFER_METHOD_LANG(vorn_basic_synthesis_script, VORN_METHOD_SYNTHESIS_SCRIPT)
VORN_BUFFER_METHOD_LANG(vorn_basic_entityinfo, VORN_METHOD_ENTITYINFO)
VORN_BUFFER_METHOD(vorn_basic_function_description, VORN_METHOD_FUNCTION_DESCRIPTION)
VORN_BUFFER_METHOD(vorn_basic_function_conv, VORN_METHOD_FUNCTION_CONV)
VORN_BUFFER_METHOD(vorn_basic_portinfo, VORN_METHOD_PORTINFO)

VORN_FILE_METHOD_LANG(vorn_basic_finstance, VORN_METHOD_INSTANCE)
VORN_FILE_METHOD_LANG(vorn_basic_ftestvector, VORN_METHOD_TESTVECTOR)
VORN_FILE_METHOD_LANG(vorn_basic_fsynthesis_script, VORN_METHOD_SYNTHESIS_SCRIPT)
VORN_FILE_METHOD_LANG(vorn_basic_fentityinfo, VORN_METHOD_ENTITYINFO)
VORN_FILE_METHOD(vorn_basic_ffunction_description, VORN_METHOD_FUNCTION_DESCRIPTION)
VORN_FILE_METHOD(vorn_basic_ffunction_conv, VORN_METHOD_FUNCTION_CONV)
VORN_FILE_METHOD(vorn_basic_fportinfo, VORN_METHOD_PORTINFO)

} // extern "C"
