/*
 * Runs one fuzz input through both assembler passes in memory and keeps what they produce.
 * assemble() fills the program and then the dump lists made from it; list() reads both, so it
 * needs an assemble() that returned true.
 */
#include "fuzz/assembler/assembled_input.h"

#include "assembler/Listing.h"
#include "assembler/source/SourceReader.h"
#include "common/tool_error.h"
#include "fuzz/assembler/listing_image.h"

namespace zorpfuzz {

namespace {
constexpr char kSourceName[] = "fuzz.s";
}

AssembledInput::AssembledInput(const uint8_t *data, std::size_t size)
    : source_(reinterpret_cast<const char *>(data), size), streams_{listing_, discarded_} {
    // With badbit set, the stream drops what is written to it.
    discarded_.setstate(std::ios::badbit);
    settings_.srcFile = kSourceName;
}

bool AssembledInput::assemble(const zorp::DescTables &tables) {
    try {
        zorp::readSource(source_, kSourceName, tables, program_, settings_, streams_);
        lists_ = zorp::makeDumpLists(tables, program_, settings_, discarded_);
    } catch (const orvane::ToolError &) {
        return false;
    }
    return true;
}

bool AssembledInput::list() {
    if (!listingFitsInput(program_, lists_))
        return false;
    zorp::writeListing(program_, lists_, settings_, source_, streams_);
    return true;
}

} // namespace zorpfuzz
