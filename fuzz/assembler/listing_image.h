// The memory image of an assembled program, twice: from the codes the second pass encoded, and
// from the listing as zorp-readmemh.sh reads it. The two must agree for every program the script
// is made for: big endian, 8-bit bytes, byte-addressed, codes of whole bytes, within 64 KiB.
#ifndef FUZZ_ASSEMBLER_LISTING_IMAGE_H
#define FUZZ_ASSEMBLER_LISTING_IMAGE_H

#include "assembler/SecondPass.h"
#include "assembler/core/Program.h"
#include "assembler/core/Settings.h"

#include <optional>
#include <string>
#include <vector>

namespace zorpfuzz {

// The image as lines of eight hexadecimal digits, or none when the bytes conflict.
using Image = std::optional<std::string>;

// Whether the listing of a program is small enough to write for each input: a data item of
// millions of bits is listed in as many rows, and an address space of millions of bits in
// locations as long, which takes seconds, not a finding.
bool listingFitsInput(const zorp::Program &program, const std::vector<zorp::DumpList> &lists);

// What the encoded dumps put where; nothing when the program lies outside what the script reads.
std::optional<Image> encodedImage(const std::vector<zorp::DumpList> &lists,
                                  const zorp::Settings &settings);

// zorp-readmemh.sh's reading: records at LF, CR LF or CR, fields at each tab; rows between
// the header of the source list and the cross reference whose location and code are
// hexadecimal.
Image readmemh(const std::string &listing);

} // namespace zorpfuzz

#endif
