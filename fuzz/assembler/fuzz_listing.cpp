// An accepted source's listing, read the way zorp-readmemh.sh reads it, must give the bytes the
// assembler encoded, each at its location, against the bundled risc5 description. The reading
// is done in process; every few thousand checks the script itself reads the same listing and
// must agree. The check holds for what the script is made for: a big-endian program of 8-bit
// bytes, byte-addressed, codes of whole bytes, within 64 KiB.
#include "assembler/Listing.h"
#include "assembler/SecondPass.h"
#include "assembler/desc/DescReader.h"
#include "assembler/source/SourceReader.h"
#include "common/tool_error.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint64_t kImageLimit = uint64_t(1) << 16;
constexpr uint64_t kScriptEvery = 4096;

const zorp::DescTables &tables() {
    static const zorp::DescTables *loaded = [] {
        auto *t = new zorp::DescTables;
        zorp::readDescriptionFile(ORVANE_SOURCE_DIR "/examples/processor/risc5.des", *t);
        return t;
    }();
    return *loaded;
}

[[noreturn]] void fault(const std::string &what, const std::string &listing) {
    std::fprintf(stderr, "%s\n--- listing ---\n%s", what.c_str(), listing.c_str());
    std::abort();
}

// The image as lines of eight hexadecimal digits, or none when the bytes conflict.
using Image = std::optional<std::string>;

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

bool place(std::map<uint64_t, uint8_t> &bytes, uint64_t address, uint8_t byte) {
    const auto [it, added] = bytes.emplace(address, byte);
    return added || it->second == byte;
}

// What the encoded dumps put where; none when the program lies outside what the script reads.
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
            if (dump.lc >= limit || size > limit - dump.lc)
                return std::nullopt;
            for (uint64_t i = 0; i < size; ++i) {
                uint8_t byte = 0;
                for (uint64_t bit = 0; !padding && bit < 8; ++bit)
                    byte = uint8_t(byte << 1 | (dump.code.at(8 * i + bit) == '1'));
                conflict |= !place(bytes, dump.lc + i, byte);
            }
        }
    }
    return conflict ? Image() : imageOf(bytes);
}

bool isHex(const std::string &text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// zorp-readmemh.sh's reading: records at LF, CR LF or CR, fields at each tab; rows between
// the header of the source list and the cross reference whose location and code are
// hexadecimal.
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
        if (code.size() % 2 != 0 || fields[1].size() > 12)
            return std::nullopt;
        uint64_t address = std::stoull(fields[1], nullptr, 16);
        for (std::size_t i = 0; i < code.size(); i += 2)
            if (!place(bytes, address++, uint8_t(std::stoul(code.substr(i, 2), nullptr, 16))))
                return std::nullopt;
    }
    return imageOf(bytes);
}

// The script itself on the listing: its image, or none when it refuses.
Image scriptImage(const std::string &listing) {
    const char *tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorp-listing-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        fault("cannot make a scratch file", listing);
    const bool written = write(fd, listing.data(), listing.size()) == ssize_t(listing.size());
    close(fd);
    if (!written)
        fault("cannot write a scratch file", listing);
    const std::string command = "bash '" ORVANE_SOURCE_DIR "/assembler/tools/zorp-readmemh.sh' '" +
                                path + "' 2>/dev/null";
    std::FILE *pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    const int status = pipe ? pclose(pipe) : -1;
    unlink(path.c_str());
    if (status == -1)
        fault("cannot run zorp-readmemh.sh", listing);
    return status == 0 ? Image(text) : Image();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    std::ostringstream discard;
    discard.setstate(std::ios::badbit);
    std::ostringstream listingText;
    const zorp::RunStreams streams{listingText, discard};
    zorp::Program program;
    zorp::Settings settings;
    settings.srcFile = "fuzz.s";
    const std::string source(reinterpret_cast<const char *>(data), size);
    std::vector<zorp::DumpList> lists;
    try {
        zorp::readSource(source, "fuzz.s", tables(), program, settings, streams);
        lists = zorp::makeDumpLists(tables(), program, settings, discard);
        zorp::writeListing(program, lists, settings, source, streams);
    } catch (const orvane::ToolError &) {
        return 0;
    }
    const std::optional<Image> encoded = encodedImage(lists, settings);
    if (!encoded)
        return 0;
    const std::string listing = listingText.str();
    const Image read = readmemh(listing);
    if (read != *encoded)
        fault("the listing does not give the encoded bytes: expected\n" +
                  encoded->value_or("(a refusal)") + "got\n" + read.value_or("(a refusal)"),
              listing);
    static uint64_t checks = 0;
    if (checks++ % kScriptEvery == 0 && scriptImage(listing) != read)
        fault("zorp-readmemh.sh reads the listing differently", listing);
    return 0;
}
