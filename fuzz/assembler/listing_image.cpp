/*
 * Computes the same memory image by two routes, so that a caller can compare them as text.
 * encodedImage takes the bytes from the dumps' bit strings and readmemh parses them back out of
 * the written listing; both gather them in an address-ordered map through place, which detects
 * conflicts, and imageOf turns the map into lines. listingFitsInput works on the same dumps but
 * only estimates the listing's length, before it is written.
 */
#include "fuzz/assembler/listing_image.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace zorpfuzz {
namespace {

constexpr uint64_t kImageLimit = uint64_t(1) << 16;
// Digits of code and padding in the listing of one input.
constexpr uint64_t kListingDigitLimit = uint64_t(1) << 21;

// Addresses where no byte was placed read as zero, from address 0 to the end of the last word: a
// lone ab at address 5 gives 00000000 and 00ab0000.
Image imageOf(const std::map<uint64_t, uint8_t> &bytes) {
    std::string text;
    if (bytes.empty())
        return text;
    const uint64_t last = bytes.rbegin()->first;
    static const char kDigits[] = "0123456789abcdef";
    for (uint64_t word = 0; word * 4 <= last; ++word) {
        for (uint64_t at = word * 4; at < word * 4 + 4; ++at) {
            const auto it = bytes.find(at);
            const uint8_t byte = it == bytes.end() ? 0 : it->second;
            text += kDigits[byte >> 4];
            text += kDigits[byte & 15];
        }
        text += '\n';
    }
    return text;
}

// emplace keeps a byte already there, so placing the same value twice passes and only a different
// one is a conflict.
bool place(std::map<uint64_t, uint8_t> &bytes, uint64_t address, uint8_t byte) {
    const auto [it, added] = bytes.emplace(address, byte);
    return added || it->second == byte;
}

bool isHex(const std::string &text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

bool listingFitsInput(const zorp::Program &program, const std::vector<zorp::DumpList> &lists) {
    uint64_t digits = 0;
    // Code and padding digits, and a location on each row they take.
    for (const zorp::DumpList &list : lists) {
        const uint64_t rowDigits = 2 * uint64_t(list.section ? list.section->wordAlignment : 4);
        for (const zorp::Dump &dump : list.dumps) {
            const uint64_t code =
                dump.kind == zorp::kPaddingStatement ? 2 * dump.count : dump.code.size() / 4;
            // With 64 bits of code, 4-byte rows and 32-bit addresses this adds 16 digits plus 3
            // rows of 8 location digits, 40 in all; a code that fills its rows exactly counts one
            // row extra.
            digits += code + (1 + code / rowDigits) * ((uint64_t(dump.addrWidth) + 3) / 4);
            if (digits > kListingDigitLimit)
                return false;
        }
    }
    // A location on each symbol's row.
    uint64_t location = 0;
    for (const zorp::Section &section : program.sections)
        location = std::max<uint64_t>(location, section.addrSpace / 4);
    for (const zorp::SymbolTable *table : {&program.defined, &program.undefined, &program.multiple})
        digits += table->inOrder().size() * location;
    return digits <= kListingDigitLimit;
}

std::optional<Image> encodedImage(const std::vector<zorp::DumpList> &lists,
                                  const zorp::Settings &settings) {
    if (settings.littleEndian)
        return std::nullopt;
    std::map<uint64_t, uint8_t> bytes;
    bool conflict = false;
    for (const zorp::DumpList &list : lists) {
        const zorp::Section &section = *list.section;
        if (list.dumps.empty())
            continue;
        if (section.addressing != 0 || section.bitsPerByte != 8 || section.addrSpace == 0 ||
            section.addrSpace > 32)
            return std::nullopt;
        const uint64_t limit = std::min(kImageLimit, uint64_t(1) << section.addrSpace);
        for (const zorp::Dump &dump : list.dumps) {
            const bool padding = dump.kind == zorp::kPaddingStatement;
            if (!padding && dump.code.size() % 8 != 0)
                return std::nullopt;
            const uint64_t size = padding ? dump.count : dump.code.size() / 8;
            // Comparing with limit - lc avoids a sum that could wrap, and the first test keeps
            // that subtraction from going below zero.
            if (dump.lc >= limit || size > limit - dump.lc)
                return std::nullopt;
            for (uint64_t i = 0; i < size; ++i) {
                uint8_t byte = 0;
                for (uint64_t bit = 0; !padding && bit < 8; ++bit)
                    byte = uint8_t(byte << 1 | (dump.code.at(8 * i + bit) == '1'));
                // A conflict is only noted here, because a later dump outside the range must still
                // give nothing rather than a refusal.
                conflict |= !place(bytes, dump.lc + i, byte);
            }
        }
    }
    // On a conflict this is an empty Image inside a filled optional: the caller still compares,
    // and expects readmemh to refuse too.
    return conflict ? Image() : imageOf(bytes);
}

Image readmemh(const std::string &listing) {
    std::map<uint64_t, uint8_t> bytes;
    bool inside = false;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = listing.size();
        const std::string record = listing.substr(start, end - start);
        start = end + (listing.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (record.rfind("LineNo\tLC\tCode", 0) == 0) {
            inside = true;
            continue;
        }
        if (inside && record.rfind("******** Cross Reference List", 0) == 0)
            inside = false;
        if (!inside)
            continue;
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = record.find('\t', from);
            fields.push_back(record.substr(from, tab - from));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        if (fields.size() < 3 || !isHex(fields[1]) || !isHex(fields[2]))
            continue;
        const std::string &code = fields[2];
        // Twelve hexadecimal digits are 48 bits, so the stoull below cannot overflow.
        if (code.size() % 2 != 0 || fields[1].size() > 12)
            return std::nullopt;
        // Location 0010 with code 1234 puts 12 at 0x10 and 34 at 0x11.
        uint64_t address = std::stoull(fields[1], nullptr, 16);
        for (std::size_t i = 0; i < code.size(); i += 2)
            if (!place(bytes, address++, uint8_t(std::stoul(code.substr(i, 2), nullptr, 16))))
                return std::nullopt;
    }
    return imageOf(bytes);
}

} // namespace zorpfuzz
