// A description the front end and the checks accept, carried through the generator's back end
// and one of its writers, on the bundled model database. A run either stops with one of the
// generator's own messages or writes every output; an InternalError is a fault.
//
// The first byte selects the architecture parameters (bit 0: the bundled risc5's, with a delay
// slot and interrupts, or tiny3's and quad4's, with neither) and the writer (the byte / 2 % 3:
// Verilog, VHDL, SystemC); the rest is the description. The run is the driver's, in a folder
// of its own (varinfo.xml and structure.arch go to the working folder), with the database
// answers kept across inputs and the instances the database would write left empty.
#include "common/tool_error.h"
#include "fuzz/generator/cached_model_database.h"
#include "fuzz/generator/scratch_folder.h"
#include "generator/core/ArchParamFile.h"
#include "generator/core/DescriptionTables.h"
#include "generator/core/Diagnostics.h"
#include "generator/core/ErrorReport.h"
#include "generator/core/ProcessorDescription.h"
#include "generator/core/RunOutputs.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/core/SemanticChecks.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/datapath/DFGObjectFactory.h"
#include "generator/datapath/TopLevelBackEnd.h"
#include "generator/hdl/HDLElementFactory.h"
#include "generator/hdl/HDLNamedObject.h"
#include "generator/writers/systemc/SystemCWriter.h"
#include "generator/writers/verilog/VerilogWriter.h"
#include "generator/writers/vhdl/VHDLWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char kWithSlotAndInterrupts[] = "use_multicycle_lock : yes\n"
                                      "use_datahazard_lock : no\n"
                                      "use_register_bypass : no\n"
                                      "use_memory_bypass : no\n"
                                      "use_delayed_branch : yes\n"
                                      "num_delayed_slots : 1\n"
                                      "use_branch_predict : no\n"
                                      "use_outoforder_comp : no\n"
                                      "instruction_width : 32\n"
                                      "use_interrupt : yes\n";
const char kWithoutEither[] = "use_multicycle_lock : yes\n"
                              "use_datahazard_lock : no\n"
                              "use_register_bypass : no\n"
                              "use_memory_bypass : no\n"
                              "use_delayed_branch : no\n"
                              "num_delayed_slots : 0\n"
                              "use_branch_predict : no\n"
                              "use_outoforder_comp : no\n"
                              "instruction_width : 32\n"
                              "use_interrupt : no\n";

// The inputs and the run's folder, with the two parameter files written once.
const plgfuzz::ScratchFolder &scratch() {
    static const plgfuzz::ScratchFolder folder("plgfuzz_backend");
    static const bool written = [] {
        std::ofstream(folder.root / "slot.param") << kWithSlotAndInterrupts;
        std::ofstream(folder.root / "plain.param") << kWithoutEither;
        return true;
    }();
    (void)written;
    return folder;
}

[[noreturn]] void fault(const std::string &what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

void resetRun(const std::string &params, const std::string &description,
              const fs::path &runDir) {
    Plg::ComponentFactory::destroyInstance();
    Plg::DFGObjectFactory::destroyInstance();
    Plg::HDLElementFactory::destroyInstance();
    Plg::HDLNamedObjectFactory::destroyInstance();
    Plg::clearDescriptionModel();
    Plg::clearErrorState();
    Plg::optionTable.clear();
    Plg::optionTable.insert(Plg::OPT_MODEL_TYPE, "syn");
    Plg::optionTable.insert(Plg::OPT_OUTPUT_DIR, (runDir / "out").c_str());
    Plg::optionTable.insert(Plg::OPT_ARCH_PARAM_FILE, params.c_str());
    Plg::optionTable.insert(Plg::OPT_PROC_DESC_FILE, description.c_str());
    Plg::parameterTable.clear();
    Plg::varinfoStream.str("");
    Plg::varinfoStream.clear();
    std::error_code ignored;
    fs::remove_all(runDir, ignored);
    fs::create_directories(runDir / "out", ignored);
}

// The back end with the writer, then varinfo.xml, and every output committed.
template <class Writer> void generateAndWrite(Plg::ModelDatabase &db) {
    Plg::RunOutputs outputs;
    Writer writer(db, outputs);
    Plg::TopLevelBackEnd backEnd(writer, outputs);
    Plg::varinfoStream << "<varinfo>\n";
    backEnd.generate();
    Plg::String nameSpace("ns_");
    nameSpace.append(Plg::topModuleName);
    backEnd.write(*Plg::findOption(Plg::OPT_OUTPUT_DIR), nameSpace, true);
    Plg::varinfoStream << "</varinfo>\n";
    orvane::PendingFile &varinfo = outputs.open("varinfo.xml");
    if (!varinfo.write(Plg::varinfoStream.str()) || !outputs.commit())
        fault("an output could not be written: " + outputs.failedPath() + ": " +
              outputs.failedReason());
}

// The driver's run after the command line: 0 when every output was written.
int run(Plg::ModelDatabase &db, int writerKind, Plg::Diagnostics &diagnostics) {
    if (int code = Plg::readArchParamFile())
        return code;
    if (int code = Plg::parseProcessorDescription(db, diagnostics))
        return code;
    if (!Plg::runSemanticChecks(diagnostics))
        return -1;
    if (writerKind == 1)
        generateAndWrite<Plg::VHDLWriter>(db);
    else if (writerKind == 2)
        generateAndWrite<Plg::SystemCWriter>(db);
    else
        generateAndWrite<Plg::VerilogWriter>(db);
    return 0;
}

// Every output of a finished run is in its place: varinfo.xml, structure.arch and modules,
// and no file left half-written beside its place (those are named ".<name>.<pid>.<n>").
void checkOutputs(const fs::path &runDir) {
    int modules = 0;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(runDir)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.')
            fault("an output was left unfinished: " + entry.path().string());
        if (entry.is_regular_file() && entry.path().parent_path() == runDir / "out")
            ++modules;
    }
    for (const char *name : {"varinfo.xml", "structure.arch"})
        if (!fs::is_regular_file(runDir / name))
            fault(std::string("a finished run did not write ") + name);
    if (modules == 0)
        fault("a finished run wrote no module");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    plgfuzz::useExampleDatabase(ORVANE_SOURCE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    static plgfuzz::CachedModelDatabase db(Plg::defaultModelDatabase());
    const fs::path &root = scratch().root;
    const std::string description = (root / "fuzz.desc").string();
    std::FILE *fp = std::fopen(description.c_str(), "wb");
    if (!fp)
        return 0;
    std::fwrite(data + 1, 1, size - 1, fp);
    std::fclose(fp);
    const std::string params = (root / (data[0] % 2 ? "plain.param" : "slot.param")).string();
    const fs::path runDir = root / "run";
    resetRun(params, description, runDir);
    const plgfuzz::WorkingFolder inRun(runDir);

    std::ostringstream messages;
    Plg::Diagnostics diagnostics(messages, messages);
    int code = -1;
    try {
        code = run(db, data[0] / 2 % 3, diagnostics);
    } catch (const Plg::InternalError &error) {
        fault(std::string("the back end raised an internal error: ") + error.what());
    } catch (const Plg::RunTimeError &) {
        // One of the generator's own messages ends the run.
    } catch (const orvane::ToolError &) {
    }
    if (code == 0)
        checkOutputs(runDir);
    return 0;
}
