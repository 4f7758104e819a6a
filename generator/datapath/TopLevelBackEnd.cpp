/*
 * Takes the top-level component through its two phases, generation and writing. generate() has to
 * run first: it sets top_, and write() throws while that pointer is still null.
 */
#include "generator/datapath/TopLevelBackEnd.h"

#include "generator/core/DescriptionTables.h"
#include "generator/core/GeneratorErrors.h"
#include "generator/core/RunState.h"
#include "generator/core/RunTimeError.h"
#include "generator/datapath/ComponentFactory.h"
#include "generator/datapath/TopLevelComponent.h"

namespace Plg {

void TopLevelBackEnd::generate() {
    // The component below receives the raw pointer of this table, so a missing one is caught
    // before it is built.
    if (!stageTable)
        throw InternalError("Plg_TopLevelBackEnd", 18);
    top_ = ComponentFactory::instance()->getTopLevelComponent(
        topModuleName, ExternalPortList, &parameterTable, stageTable.get(), &ResourceTable,
        &ExternalConnectionTable, &InstrTable, &InterruptBehaviorTable, &InterruptTable);
    top_->generate();
}

void TopLevelBackEnd::write(const String &outputDir, const String &nameSpace, bool synthesis) {
    if (!top_)
        throw InternalError("Plg_TopLevelBackEnd", 27);
    // The summary text exists since generate(), so it is finished before the writer gets its first
    // module.
    orvane::PendingFile &summary = outputs_.open(kStructureSummaryFile);
    if (!summary.ok())
        cannotOpenStructureSummary();
    if (!summary.write(top_->structureSummary()) || !summary.finish())
        cannotWriteOutput(summary.path(), summary.reason());
    top_->write(writer_, outputDir, nameSpace, synthesis);
}

} // namespace Plg
