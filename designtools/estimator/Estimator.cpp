#include "designtools/estimator/Estimator.h"

#include "common/file_handle.h"
#include "common/input_extent.h"
#include "common/notice.h"
#include "common/pending_file.h"
#include "common/same_file.h"
#include "common/tool_error.h"
#include "designtools/designfile/DesignConversion.h"
#include "designtools/designfile/DesignReader.h"
#include "designtools/designfile/DesignText.h"
#include "designtools/designfile/TextStreams.h"
#include "designtools/estimator/CachedModelQueries.h"
#include "designtools/estimator/FormulaEvaluator.h"
#include "designtools/estimator/FormulaFile.h"
#include "designtools/estimator/LogFile.h"
#include "designtools/estimator/OutputProblem.h"
#include "designtools/estimator/RunLogs.h"
#include "vornapi/database_files.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dt {

int rw_read_priority(const rw_cell *root) {
    const rw_cell *item = rw_find(root, "Priority");
    if (!item)
        return 1;
    const Text value = conv::value(item, "Priority");
    if (value == "Area")
        return 0;
    if (value == "Performance")
        return 1;
    if (value == "Power")
        return 2;
    throw orvane::ToolError(
        orvane::format("%s is inappropriate priority\n", value.value_or("").c_str()), 1);
}

namespace {

// A model path stays below the database root: no variable reference and no ".." component
// may come in from the design.
bool safeModelPathPart(const std::string &part) {
    if (part.find('$') != std::string::npos)
        return false;
    for (char c : part)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    std::size_t start = 0;
    while (start <= part.size()) {
        const std::size_t slash = part.find('/', start);
        const std::size_t end = slash == std::string::npos ? part.size() : slash;
        if (part.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

// The model path the queries of a resource use; none when the design's parts would leave the
// database root.
std::optional<std::string> resourceModelPath(const rw_resource &resource) {
    const std::string classpath = resource.classpath.value_or("");
    const std::string model = resource.model.value_or("");
    if (!safeModelPathPart(classpath) || !safeModelPathPart(model))
        return std::nullopt;
    return "$VORNROOT" + classpath + model;
}

const char *const kQueryErrors[] = {"", "VORN SHAPE ERROR(%d)\n", "VORN DELAY ERROR(%d)\n",
                                    "VORN POWER ERROR(%d)\n"};

void reportFailure(EstimatorStreams &streams, const rw_resource &resource, const std::string &line,
                   int &failures) {
    streams.queryLog << line;
    streams.out << "estimator: " << resource.name.value_or("") << ": " << line;
    ++failures;
}

void printRow(const est_triple &triple, const char *const labels[3], const char *unit,
              std::ostream &out) {
    const double values[3] = {triple.max, triple.typ, triple.min};
    for (int i = 0; i < 3; ++i) {
        if (values[i] == -1)
            out << orvane::format("%s\tnone     \t%s\n", labels[i], unit);
        else
            out << orvane::format("%s\t%.2f\t%s\n", labels[i], values[i], unit);
    }
}

struct Arguments {
    const char *component = nullptr;
    const char *result = nullptr;
    bool valid = false;
};

Arguments parseArguments(int argc, const char *const *argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "-c" || word == "-o") {
            if (i + 1 >= argc)
                return args;
            (word == "-c" ? args.component : args.result) = argv[++i];
        }
    }
    args.valid = args.component != nullptr;
    return args;
}

} // namespace

est_triple estimate_resource(int kind, const rw_resource &resource, int priority,
                             ModelQueries &models, EstimatorStreams &streams, int &failures) {
    est_triple triple;
    int level = 0;
    switch (resource.syn_level) {
    case kBehavior:
        level = 1;
        break;
    case kRT:
        level = 2;
        break;
    case kGate:
        level = 8;
        break;
    default:
        throw orvane::ToolError(
            orvane::format("Cannot get syn_level to %s\n", resource.name.value_or("").c_str()), 1);
    }
    const std::optional<std::string> modelPath = resourceModelPath(resource);
    if (!modelPath) {
        reportFailure(streams, resource, "model path leaves the database root\n", failures);
        streams.queryLog << orvane::format("(%f,%f,%f)\n", triple.min, triple.typ, triple.max);
        return triple;
    }
    const std::string &path = *modelPath;
    static const char *const kPriorities[] = {"area", "delay", "power"};
    std::string params = std::string("priority=") + kPriorities[priority] + " ";
    for (std::size_t i = 0; i < resource.parameters.size(); ++i) {
        if (i)
            params += " ";
        params += resource.parameters[i].name.value_or("") + "=" +
                  resource.parameters[i].value.value_or("");
    }
    double values[3] = {0, 0, 0};
    const auto queryKind = static_cast<ModelQueries::Kind>(kind);
    if (const int rc = models.estimate(queryKind, values, path, level, params)) {
        reportFailure(streams, resource, orvane::format(kQueryErrors[kind], rc), failures);
    } else {
        double factor = 1;
        const int trc = kind == ModelQueries::kShape ? models.gateFactor(factor, path, level) : 0;
        if (trc)
            reportFailure(streams, resource, orvane::format("VORN TRANS_VAL ERROR(%d)\n", trc),
                          failures);
        else
            triple = {factor * values[2], factor * values[1], factor * values[0]};
    }
    streams.queryLog << orvane::format("(%f,%f,%f)\n", triple.min, triple.typ, triple.max);
    return triple;
}

estimate_table estimate_resources(const std::vector<rw_resource> &resources, int priority,
                                  ModelQueries &models, EstimatorStreams &streams, int &failures) {
    estimate_table table;
    for (const rw_resource &resource : resources) {
        streams.queryLog << resource.name.value_or("") << ":\n";
        table.area.push_back(estimate_resource(1, resource, priority, models, streams, failures));
        table.delay.push_back(estimate_resource(2, resource, priority, models, streams, failures));
        table.power.push_back(estimate_resource(3, resource, priority, models, streams, failures));
        streams.queryLog << "----------------------------------\n";
    }
    return table;
}

arch_variables read_arch_variables(const rw_cell *root, std::ostream &out) {
    auto require = [root](const char *keyword, const char *message) {
        const rw_cell *item = rw_find(root, keyword);
        if (!item)
            throw orvane::ToolError(message, 1);
        return item;
    };
    arch_variables v;
    require("Pipeline_architecture", "ARCH_PARAMETER error7\n");
    const rw_cell *stages = require("Number_of_stages", "ARCH_PARAMETER error1\n");
    const rw_cell &stageCount = conv::firstChild(stages, "Number_of_stages");
    const struct {
        const char *keyword;
        const char *message;
        int arch_variables::*field;
    } flags[] = {
        {"Multi_cycle_interlock", "ARCH_PARAMETER error4\n",
         &arch_variables::flag_multi_cycle_inter},
        {"Data_hazard_interlock", "ARCH_PARAMETER error5\n",
         &arch_variables::flag_data_hazard_inter},
        {"Delayed_branch", "ARCH_PARAMETER error6\n", &arch_variables::flag_delayed_branch},
    };
    for (const auto &flag : flags) {
        const rw_cell *item = require(flag.keyword, flag.message);
        v.*flag.field = rw_answer(conv::value(item, flag.keyword), out, Dialect::Estimator);
    }
    // A missing item of the section is reported before a stage count that does not fit.
    v.stages = conv::number(rw_digits(stageCount.name), stageCount.line, stageCount.name, 0);
    if (const auto instructions = rw_read_instructions(root, out, Dialect::Estimator))
        v.num_of_inst = static_cast<int>(instructions->list.size());
    if (const auto type = rw_read_instruction_type(root, out, Dialect::Estimator)) {
        v.width_of_inst = type->width.msb - type->width.lsb + 1;
        v.num_of_inst_t = static_cast<int>(type->types.size());
    }
    if (const auto resources = rw_read_resources(root, out, Dialect::Estimator))
        v.num_of_res = static_cast<int>(resources->size());
    if (const auto resources = rw_read_resources(root, out, Dialect::Estimator)) {
        for (const rw_resource &resource : *resources) {
            for (const rw_parameter &parameter : resource.parameters) {
                if (parameter.name != "bit_width")
                    continue;
                const std::string value = parameter.value.value_or("");
                const int width = conv::number(rw_strtoi(value), parameter.line, value);
                if (width > v.width_of_data)
                    v.width_of_data = width;
            }
        }
    }
    return v;
}

void print_arch_variables(const arch_variables &v, std::ostream &out) {
    out << "stages = " << v.stages << "\n"
        << "width_of_inst = " << v.width_of_inst << "\n"
        << "width_of_data = " << v.width_of_data << "\n"
        << "num_of_inst = " << v.num_of_inst << "\n"
        << "num_of_inst_t = " << v.num_of_inst_t << "\n"
        << "num_of_res = " << v.num_of_res << "\n"
        << "flag_multi_cycle_inter = " << v.flag_multi_cycle_inter << "\n"
        << "flag_data_hazard_inter = " << v.flag_data_hazard_inter << "\n"
        << "flag_delayed_branch = " << v.flag_delayed_branch << "\n";
}

void print_estimate(const est_triple &area, const est_triple &delay, const est_triple &spower,
                    const est_triple &dpower, const est_triple &cycles, bool success,
                    std::ostream &out) {
    static const char *const kArea[] = {"AreaMax  ", "AreaTyp  ", "AreaMin  "};
    static const char *const kDelay[] = {"DelayMax ", "DelayTyp ", "DelayMin "};
    static const char *const kStatic[] = {"PowerSMax", "PowerSTyp", "PowerSMin"};
    static const char *const kDynamic[] = {"PowerDMax", "PowerDTyp", "PowerDMin"};
    static const char *const kCycles[] = {"ExecMax  ", "ExecTyp  ", "ExecMin  "};
    printRow(area, kArea, "[gates]", out);
    printRow(delay, kDelay, "[ns]", out);
    printRow(spower, kStatic, "[uW/MHz]", out);
    printRow(dpower, kDynamic, "[uW/MHz]", out);
    printRow(cycles, kCycles, "[clocks]", out);
    out << (success ? "Comment  \tSuccess\n"
                    : "Comment  \tFailed: a model database query failed\n");
}

namespace {

// One output of the run, started beside its final name.
orvane::PendingFile &openOutput(orvane::PendingFiles &outputs, const std::string &path) {
    orvane::PendingFile &file = outputs.open(path);
    if (!file.ok())
        throw orvane::ToolError(outputProblem(OutputStep::Open, file), 1);
    return file;
}

[[noreturn]] void cannotWrite(const orvane::PendingFile &file) {
    throw orvane::ToolError(outputProblem(OutputStep::Write, file), 1);
}

// The logs, then the result file of -o: the result replaces an older one only once complete,
// when standard output took everything before it and the logs are published, so a run that
// ends as a failure leaves it as it was. False when standard output failed (the program reports
// that).
bool publishOutputs(RunLogs &logs, orvane::PendingFiles &result, std::ostream &out) {
    if (!out.flush())
        return false;
    const std::string problems = logs.publish();
    if (!problems.empty())
        throw orvane::ToolError(problems, 1);
    if (!result.commit())
        cannotWrite(*result.failed());
    return true;
}

[[noreturn]] void refuseResult(const std::pair<std::string, std::string> &clash) {
    throw orvane::ToolError(orvane::format("ERROR : Result file %s is the input file %s\n",
                                           clash.first.c_str(), clash.second.c_str()),
                            1);
}

// The result file of -o is none of the files the run reads: the component file, formula.dat,
// the database's index and lock files and the model file of every resource (modelFiles).
void refuseResultOnInputs(const Arguments &args, const std::vector<std::string> &inputs,
                          const std::vector<std::string> &modelFiles) {
    if (!args.result)
        return;
    const std::vector<std::string> result{args.result};
    if (const auto clash = orvane::findOutputOnInput(result, inputs))
        refuseResult(*clash);
    if (const auto clash = vornapi::findOutputOnDatabase(result, modelFiles))
        refuseResult(*clash);
}

// What one run works with.
struct EstimatorRun {
    const Arguments &args;
    std::ostream &out;
    std::ostream &err;
    ModelQueries &models;
    const EstimatorFiles &files;
    RunLogs &logs;

    // The files the run reads by name.
    std::vector<std::string> inputs() const { return {args.component, files.formula}; }
};

// The design, with the estimator's message for one it cannot read.
DesignTree readComponent(const EstimatorRun &run) {
    return rw_read_design_file(run.args.component,
                               orvane::format("Cant't open %s\n", run.args.component), run.out,
                               run.err, Dialect::Estimator);
}

// The model database's estimates of the design's resources, logged in the query log. The logs
// start here, once the resources' model files are known: no output may land on them.
estimate_table estimateResources(const EstimatorRun &run, const rw_cell *root, int &failures) {
    const auto resources = rw_read_resources(root, run.out, Dialect::Estimator);
    const int priority = rw_read_priority(root);
    std::vector<std::string> modelFiles;
    if (resources) {
        for (const rw_resource &resource : *resources)
            if (const auto modelPath = resourceModelPath(resource))
                modelFiles.push_back(vornapi::modelFilePath(*modelPath));
        refuseResultOnInputs(run.args, {}, modelFiles);
    }
    const std::vector<std::string> logPaths{run.files.queryLog, run.files.formulaLog};
    run.logs.refuse(orvane::findOutputOnInput(logPaths, run.inputs()));
    run.logs.refuse(vornapi::findOutputOnDatabase(logPaths, modelFiles));
    if (run.args.result)
        run.logs.leaveToResult(run.args.result);
    LogFile queryLog(run.logs.start(run.files.queryLog));
    EstimatorStreams streams{run.out, run.err, queryLog};
    if (!resources)
        return {};
    CachedModelQueries answers(run.models);
    return estimate_resources(*resources, priority, answers, streams, failures);
}

// The text of formula.dat. Of a stream past the bound, only a line without a colon among its
// first lines is told; the keys cannot be looked up without the rest.
std::string readFormulaFile(const std::string &path) {
    std::string text;
    const orvane::ReadStatus status = orvane::readTextFile(path.c_str(), text);
    const orvane::InputExtent extent(status);
    if ((status != orvane::ReadStatus::Ok && !extent.cut()) ||
        (extent.cut() && FormulaFile(text, "formula.dat").lineWithoutColon() == 0))
        throw orvane::ToolError("ERROR : Cannot open formula.dat\n", 1);
    return text;
}

// The design's area, delay and static power by the formulas of formula.dat.
struct DesignEstimate {
    est_triple area;
    est_triple delay;
    est_triple spower;
};

DesignEstimate evaluateFormulas(const estimate_table &table, const arch_variables &variables,
                                const std::string &formulaPath, std::ostream &formulaLog) {
    FormulaEvaluator evaluator(
        table, variables, [&formulaPath] { return readFormulaFile(formulaPath); }, formulaLog);
    double values[9];
    static const char *const kKeys[] = {"area.max",   "area.typ",   "area.min",
                                        "delay.max",  "delay.typ",  "delay.min",
                                        "spower.max", "spower.typ", "spower.min"};
    for (int i = 0; i < 9; ++i)
        values[i] = evaluator.evaluate_formula(kKeys[i], 0);
    DesignEstimate estimate;
    estimate.area = {values[2], values[1], values[0]};
    est_triple_max(estimate.delay, {values[5], values[4], values[3]});
    estimate.spower = {values[8], values[7], values[6]};
    return estimate;
}

// The table goes to standard output, or into the result file of a run that succeeds: a run
// whose queries failed fails as a whole and keeps the older result file, as every failed run
// does (the queries' lines above tell what failed). Then the outputs are published; the run's
// status.
int reportEstimate(const EstimatorRun &run, const DesignEstimate &estimate, bool success) {
    const est_triple none{-1, -1, -1};
    orvane::PendingFiles result;
    if (!run.args.result) {
        print_estimate(estimate.area, estimate.delay, estimate.spower, none, none, success,
                       run.out);
    } else if (success) {
        // A result file that is one of the logs holds the table (that log was not started).
        OutputText text;
        print_estimate(estimate.area, estimate.delay, estimate.spower, none, none, success, text);
        orvane::PendingFile &file = openOutput(result, run.args.result);
        if (!file.write(text.str()))
            cannotWrite(file);
    }
    // What keeps a log from being published is told last, below a table already printed.
    run.logs.check();
    if (!publishOutputs(run.logs, result, run.out))
        return 1;
    return success ? 0 : 1;
}

int estimate(const EstimatorRun &run) {
    refuseResultOnInputs(run.args, run.inputs(), {});
    const DesignTree tree = readComponent(run);
    int failures = 0;
    const estimate_table table = estimateResources(run, tree.root(), failures);
    LogFile formulaLog(run.logs.start(run.files.formulaLog));
    const arch_variables variables = read_arch_variables(tree.root(), run.out);
    if (!run.args.result)
        print_arch_variables(variables, run.out);
    const DesignEstimate estimate =
        evaluateFormulas(table, variables, run.files.formula, formulaLog);
    return reportEstimate(run, estimate, failures == 0);
}

// The run's status; an error that stops it is told on `out` and gives its status.
template <class Run> int reportingErrors(std::ostream &out, Run run) {
    try {
        return run();
    } catch (const orvane::ToolError &error) {
        out << error.what();
        return error.status();
    } catch (const std::bad_alloc &) {
        out << "memory allocation error.\n";
        return 1;
    }
}

} // namespace

int run_estimator(int argc, const char *const *argv, std::ostream &out, std::ostream &err,
                  ModelQueries &models, const EstimatorFiles &files) {
    out << "// " << orvane::noticeText() << " \n";
    const Arguments args = parseArguments(argc, argv);
    if (!args.valid) {
        err << orvane::format("Usage : %s -c component_file {-o result_file}\n",
                              argc > 0 ? argv[0] : "estimator");
        return 1;
    }
    RunLogs logs;
    const EstimatorRun run{args, out, err, models, files, logs};
    const int status = reportingErrors(out, [&] { return estimate(run); });
    // A run that stopped on an error publishes the logs it started too: they show what it did
    // up to the error. (A run that completed has published them already.)
    reportingErrors(out, [&] {
        out << logs.publish();
        return 1;
    });
    return status;
}

} // namespace dt
