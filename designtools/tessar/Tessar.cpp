/*
 * Converts one design file into an architecture file and a description file. run_tessar checks the
 * arguments and turns exceptions into messages and exit codes, while convert does the work in a
 * fixed order. The design is read and checked, both outputs are composed in memory, and the
 * description is checked against the models. Only then are the files written and committed
 * together. A RecordingLookup between the writers and the model database notes which models were
 * used, so that no output replaces one of their files.
 */
#include "designtools/tessar/Tessar.h"

#include "common/notice.h"
#include "common/pending_file.h"
#include "common/same_file.h"
#include "common/tool_error.h"
#include "designtools/designfile/DesignConversion.h"
#include "designtools/designfile/DesignReader.h"
#include "designtools/designfile/DesignText.h"
#include "designtools/designfile/TextStreams.h"
#include "designtools/tessar/ArchFileWriter.h"
#include "designtools/tessar/CachedModelLookup.h"
#include "designtools/tessar/DescriptionChecks.h"
#include "designtools/tessar/DescriptionWriter.h"
#include "designtools/tessar/NameCheck.h"
#include "vornapi/database_files.h"

#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dt {

// The directory goes first, so that a dot in it is not taken for the extension. Only the last
// extension is cut: "designs/cpu.v2.mod" gives "cpu.v2".
std::string processor_name(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

namespace {

// The description is named after the design, so a design named like a description (or like
// arch.file) would be overwritten by its own conversion.
void refuseOutputOnInput(const std::string &designPath, const std::string &descriptionPath,
                         const char *archFilePath) {
    // On a clash, first is the output's path and second is the input's.
    const auto clash = orvane::findOutputOnInput({archFilePath, descriptionPath}, {designPath});
    if (clash)
        throw orvane::ToolError(orvane::format("error: The output file %s is the design file %s.\n",
                                               clash->first.c_str(), clash->second.c_str()),
                                1);
}

// The lookup of one run, remembering the model path of every model it found.
class RecordingLookup : public ModelLookup {
public:
    // Only a reference is kept, so the wrapped lookup must outlive this one.
    explicit RecordingLookup(ModelLookup &models) : models_(models) {}
    std::optional<std::string> search(const std::string &model) override {
        auto path = models_.search(model);
        // A failed search leaves no record, and the set keeps a model once however often it is
        // searched.
        if (path)
            found_.insert(*path);
        return path;
    }
    bool acceptsParameter(const std::string &modelPath, int level, const std::string &key,
                          const std::string &value) override {
        return models_.acceptsParameter(modelPath, level, key, value);
    }
    bool hasLevel(const std::string &modelPath, int level) override {
        return models_.hasLevel(modelPath, level);
    }
    ModelTexts modelTexts(const std::string &modelPath, int level,
                          const std::string &parameters) override {
        return models_.modelTexts(modelPath, level, parameters);
    }
    // The model files of the models found, in path order.
    std::vector<std::string> modelFiles() const {
        std::vector<std::string> files;
        for (const std::string &path : found_)
            files.push_back(vornapi::modelFilePath(path));
        return files;
    }

private:
    ModelLookup &models_;
    std::set<std::string> found_;
};

// Neither output may replace a file of the model database the run read.
void refuseOutputOnDatabase(const std::string &descriptionPath, const char *archFilePath,
                            const RecordingLookup &models) {
    // The recorded models stand for what the run read, so this is only as complete as the searches
    // made before it.
    const auto clash =
        vornapi::findOutputOnDatabase({archFilePath, descriptionPath}, models.modelFiles());
    if (clash)
        throw orvane::ToolError(
            orvane::format("error: The output file %s is the database file %s.\n",
                           clash->first.c_str(), clash->second.c_str()),
            1);
}

// The writers need the architecture parameters, the entity with its name, the instruction
// types and the resources; the conversion has already said which keyword it missed.
void requireSections(const rw_design &design) {
    // Later steps dereference these sections without testing them, so this must run before the
    // writers and the resource checks.
    if (!design.arch || !design.entity || !design.instruction_type || !design.resources)
        throw orvane::ToolError("error: The design lacks a section that tessar needs.\n", 1);
    if (!rw_unquote(design.entity->name))
        throw orvane::ToolError("error: The design names no entity.\n", 1);
}

void writeOutput(orvane::PendingFiles &outputs, const std::string &path, const std::string &text) {
    // The text goes to a pending file; the commit in convert puts it in place.
    orvane::PendingFile &file = outputs.open(path);
    if (!file.ok())
        throw orvane::ToolError(
            orvane::format("can't open: %s: %s\n", path.c_str(), file.reason().c_str()), 1);
    if (!file.write(text))
        throw orvane::ToolError(
            orvane::format("can't write: %s: %s\n", path.c_str(), file.reason().c_str()), 1);
}

int convert(const std::string &designPath, std::ostream &out, std::ostream &err,
            ModelLookup &lookup, const char *archFilePath) {
    const std::string descriptionPath = rw_make_path(designPath, nullptr, "kdf");
    // Done before the design is read, so a clash is reported without any other work.
    refuseOutputOnInput(designPath, descriptionPath, archFilePath);
    const DesignTree tree = rw_read_design_file(designPath, out, err);
    const rw_design design = rw_convert_design(tree.root(), err);
    requireSections(design);
    check_reserved_words(design);

    // Both outputs are built as text in memory, so a refusal in a later check comes before any
    // output file is opened.
    OutputText arch;
    write_file_banner(arch, "//", "");
    write_arch_file(arch, design);

    OutputText description;
    write_file_banner(description, "//", "");
    CachedModelLookup answers(lookup);
    // The recorder wraps the cache, so it sees each search, including those the cache answers
    // itself. The writer and the checks must use this object and not the inner ones, or the record
    // would have gaps.
    RecordingLookup models(answers);
    DescriptionContext ctx{design, models, err};
    write_description(description, processor_name(designPath), ctx);
    // Needs the description to be written first, as its checks rely on what the writer has already
    // found or refused.
    check_description(ctx);
    // Must follow the writer and the checks, because only then does the recorder know the models
    // of this run. It must also come before the outputs are opened.
    refuseOutputOnDatabase(descriptionPath, archFilePath, models);

    // Both files are complete before either replaces an older one.
    orvane::PendingFiles outputs;
    writeOutput(outputs, archFilePath, arch.str());
    writeOutput(outputs, descriptionPath, description.str());
    // The commit covers both files; failed() tells which one to name in the message.
    if (!outputs.commit()) {
        const orvane::PendingFile &failed = *outputs.failed();
        throw orvane::ToolError(
            orvane::format("can't write: %s: %s\n", failed.path().c_str(), failed.reason().c_str()),
            1);
    }
    return 0;
}

} // namespace

int run_tessar(int argc, const char *const *argv, std::ostream &out, std::ostream &err,
               ModelLookup &models, const char *archFilePath) {
    // The count includes the program's own name, so exactly one design path is accepted.
    if (argc != 2) {
        err << "    " << orvane::noticeText() << " \n";
        err << "Usage: tessar ***.mod\n";
        return 1;
    }
    try {
        return convert(argv[1], out, err, models, archFilePath);
    } catch (const orvane::ToolError &error) {
        // The error carries its full message, line end included, and the exit status to return.
        err << error.what();
        return error.status();
    } catch (const std::bad_alloc &) {
        err << "memory allocation error.\n";
        return 1;
    }
}

} // namespace dt
