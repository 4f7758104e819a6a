/*
 * Turns the command line into one processor description, hands that description to a single
 * generator and reduces the outcome to an exit status. The description is built inside the try
 * block, so a failure while it loads ends in the same handlers as a failure while output is
 * generated. When several mode flags are set, the first branch of the chain wins; with none set,
 * the compiler is generated.
 */
#include "compilergen/driver/QuillonMain.h"

#include "common/tool_error.h"
#include "compilergen/driver/CommandLine.h"
#include "compilergen/model/ProcessorDescription.h"
#include "compilergen/writers/Generators.h"

#include <clocale>
#include <new>
#include <xercesc/util/OutOfMemoryException.hpp>

namespace qg {

int report_out_of_memory(std::ostream &out, std::ostream &err) {
    out.flush();
    err << "Error: out of memory" << std::endl;
    return 1;
}

int run_quillon(int argc, char **argv, std::ostream &out, std::ostream &err,
                const std::string &schemaPath) {
    // Only character handling changes, so number formatting keeps its locale. The result is
    // ignored: where this locale is not installed, the current one stays.
    std::setlocale(LC_CTYPE, "ja_JP.UTF-8");
    CommandLineOptions options;
    switch (command_line_parse(argc, argv, options, out, err)) {
    case ParseOutcome::ExitSuccess:
        return 0;
    case ParseOutcome::ExitFailure:
        return 1;
    case ParseOutcome::Run:
        break;
    }
    const std::size_t inputs = options.inputs.size();
    // A second input is accepted only with archc, which receives it as its extra argument.
    if (!(inputs == 1 || (inputs == 2 && options.archc))) {
        command_line_print_help(out);
        return 1;
    }
    try {
        ProcessorDescription description(options.inputs[0], out, err, schemaPath);
        if (options.compiler)
            generate_compiler(description);
        else if (options.archc)
            generate_archc(description, inputs == 2 ? options.inputs[1] : "");
        else if (options.binutils)
            generate_binutils(description);
        else if (options.html)
            generate_html(description);
        else if (options.behavior_template)
            generate_behavior_template(description);
        else
            generate_compiler(description);
        out.flush();
        // Errors that the description recorded without throwing still make the run fail.
        return description.has_error() ? 1 : 0;
    } catch (const xsd::cxx::tree::exception<char> &e) {
        err << e << std::endl;
        return 1;
    } catch (const orvane::ToolError &e) {
        err << e.what() << std::flush;
        return e.status();
    } catch (const std::bad_alloc &) {
        return report_out_of_memory(out, err);
    } catch (const xercesc::OutOfMemoryException &) {
        // The XML library's own report of an allocation that failed.
        return report_out_of_memory(out, err);
    }
}

} // namespace qg
