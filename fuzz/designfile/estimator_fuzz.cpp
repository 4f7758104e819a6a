// The estimator end to end: a design, the model database's answers and formula.dat.
//
// Input: the component file, a line "@@", the answers, a line "@@", the formula file. Each
// answer line "CODE MAX TYP MIN" answers the next estimate query and "CODE FACTOR" the next
// gate factor query, in turn; past the last line every query answers 0 with 1 2 3 (factor 1).
// The run with a result file and the run to standard output end alike; the table standard
// output shows is in rows a reader takes back: a label, a value with two decimals or "none", a
// unit, and a comment that says success exactly when the run succeeded. The result file stands
// exactly when the run succeeded, and then holds that table. Both runs write the same query log
// and formula trace.
#include "designtools/estimator/Estimator.h"
#include "fuzz/generator/scratch_folder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

void check(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "estimator oracle: %s\n", what);
        std::abort();
    }
}

class ScriptedQueries : public dt::ModelQueries {
public:
    explicit ScriptedQueries(const std::string &answers) {
        std::istringstream in(answers);
        for (std::string line; std::getline(in, line);)
            lines_.push_back(line);
    }
    int estimate(Kind, double out[3], const std::string &, int, const std::string &) override {
        int code = 0;
        out[0] = 1, out[1] = 2, out[2] = 3;
        if (next_ < lines_.size())
            std::sscanf(lines_[next_++].c_str(), "%d %lf %lf %lf", &code, &out[0], &out[1],
                        &out[2]);
        return code;
    }
    int gateFactor(double &factor, const std::string &, int) override {
        int code = 0;
        factor = 1;
        if (next_ < lines_.size())
            std::sscanf(lines_[next_++].c_str(), "%d %lf", &code, &factor);
        return code;
    }

private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

const std::filesystem::path &folder() {
    static const plgfuzz::ScratchFolder scratch("estimator_fuzz");
    return scratch.root;
}

void writeText(const std::filesystem::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string readText(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Run {
    int status;
    std::string out;
    std::string logs; // the query log and the formula trace the run left
};

Run runEstimator(const std::string &answers, const std::filesystem::path *result) {
    const std::string component = (folder() / "design.mod").string();
    const std::string formula = (folder() / "formula.dat").string();
    std::vector<const char *> argv{"estimator", "-c", component.c_str()};
    const std::string resultPath = result ? result->string() : "";
    if (result)
        argv.insert(argv.end(), {"-o", resultPath.c_str()});
    dt::EstimatorFiles files;
    files.formula = formula;
    files.queryLog = (folder() / "vorn.log").string();
    files.formulaLog = (folder() / "formula.log").string();
    std::filesystem::remove(files.queryLog);
    std::filesystem::remove(files.formulaLog);
    std::ostringstream out, err;
    ScriptedQueries models(answers);
    const int status =
        dt::run_estimator(static_cast<int>(argv.size()), argv.data(), out, err, models, files);
    return {status, out.str(), readText(files.queryLog) + "@@\n" + readText(files.formulaLog)};
}

// The rows of a table: every line a label, a value and a unit between tabs, then the comment.
void checkTable(const std::string &table, int status) {
    static const char *const kLabels[] = {"AreaMax  ", "AreaTyp  ", "AreaMin  ", "DelayMax ",
                                          "DelayTyp ", "DelayMin ", "PowerSMax", "PowerSTyp",
                                          "PowerSMin", "PowerDMax", "PowerDTyp", "PowerDMin",
                                          "ExecMax  ", "ExecTyp  ", "ExecMin  "};
    std::istringstream in(table);
    std::string line;
    for (const char *label : kLabels) {
        check(static_cast<bool>(std::getline(in, line)), "the table ends early");
        const size_t tab = line.find('\t'), unit = line.rfind('\t');
        check(line.substr(0, tab) == label && unit > tab, "a row has another label");
        const std::string value = line.substr(tab + 1, unit - tab - 1);
        if (value == "none     ")
            continue;
        double number = 0;
        int consumed = 0;
        check(std::sscanf(value.c_str(), "%lf%n", &number, &consumed) == 1 &&
                  static_cast<size_t>(consumed) == value.size(),
              "a row's value does not read back as a number");
        char again[64];
        std::snprintf(again, sizeof again, "%.2f", number);
        check(value == again, "a row's value reads back as another number");
    }
    check(std::getline(in, line) && (line == "Comment  \tSuccess") == (status == 0) &&
              !std::getline(in, line),
          "the comment does not say how the run ended");
}

// The table the run to standard output shows. That run shows what the run with a result file
// shows and, where the formulas are evaluated, the architecture variables and below them the
// table, unless the formulas stopped it; a run stopped before shows neither. So the table is
// looked for only in what that run shows beyond the other: messages both show may echo the
// design's names, a table's labels among them. Empty when the run shows none.
std::string shownTable(const std::string &toOutput, const std::string &toFile) {
    if (toOutput.size() <= toFile.size())
        return "";
    const size_t from = static_cast<size_t>(
        std::mismatch(toFile.begin(), toFile.end(), toOutput.begin()).first - toFile.begin());
    const std::string beyond = toOutput.substr(from, toOutput.size() - toFile.size());
    // The variables end with this line.
    const size_t last = beyond.find("flag_delayed_branch = ");
    const size_t below = last == std::string::npos ? last : beyond.find('\n', last);
    return below == std::string::npos ? "" : beyond.substr(below + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t first = input.find("\n@@\n");
    const size_t second = first == std::string::npos ? first : input.find("\n@@\n", first + 4);
    if (second == std::string::npos)
        return 0;
    writeText(folder() / "design.mod", input.substr(0, first + 1));
    const std::string answers = input.substr(first + 4, second - first - 3);
    writeText(folder() / "formula.dat", input.substr(second + 4));

    const std::filesystem::path result = folder() / "result.txt";
    std::filesystem::remove(result);
    const Run toFile = runEstimator(answers, &result);
    const Run toOutput = runEstimator(answers, nullptr);
    check(toFile.status == toOutput.status, "the two runs end differently");
    check(toFile.logs == toOutput.logs, "the two runs write different logs");
    // A failed run keeps the older result file (here: none).
    check(std::filesystem::exists(result) == (toFile.status == 0),
          "a result file stands although the run failed, or is missing although it succeeded");
    const std::string table = shownTable(toOutput.out, toFile.out);
    if (table.empty()) {
        check(toOutput.status != 0, "a run that succeeded shows no table");
        return 0;
    }
    checkTable(table, toOutput.status);
    if (toFile.status == 0)
        check(readText(result) == table,
              "the result file differs from the table on standard output");
    return 0;
}
