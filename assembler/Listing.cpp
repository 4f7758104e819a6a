#include "assembler/Listing.h"

#include "assembler/core/NumberText.h"
#include "common/notice.h"
#include "common/pending_file.h"
#include "common/tool_error.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace zorp {

namespace {

const char *const kKindTexts[] = {"Label\t", "Equ\t", "Equiv\t", "Undefined\t",
                                  "Multipledefined\t"};
const char *const kAttrTexts[] = {"Read_only \t", "Writable \t", "Data\t\t", "Unrelocatable \t"};

// Value of up to 64 digits of a code, from `begin`, as one binary number.
uint64_t digitsValue(const Code &code, uint64_t begin, uint64_t count) {
    if (code.fillCount == 0 && code.packedBits && begin == 0 && count == code.packedBits)
        return code.packedBits == 64 ? code.packed : code.packed & ((uint64_t(1) << count) - 1);
    uint64_t value = 0;
    for (uint64_t i = 0; i < count; ++i)
        value = value << 1 | uint64_t(code.at(begin + i) == '1');
    return value;
}

std::string hexDigits(uint64_t value, uint64_t digits, std::ostream &warnings) {
    return baseInteger(value, 16, digits, warnings);
}

// Builds the three lists as one text, which goes out only once it is complete. Into a list file
// (a temporary until committed) the text goes in blocks as it grows, so that a long listing is
// never held whole.
class ListingWriter {
public:
    ListingWriter(const Program &program, const std::vector<DumpList> &lists,
                  const Settings &settings, std::ostream &warnings, orvane::PendingFile *file)
        : program_(program), lists_(lists), settings_(settings), warnings_(warnings), file_(file) {}

    void sourceProgram(const std::string &source);
    void crossReference();
    void sectionData();
    // What is not yet in the list file (without one: the whole text).
    const std::string &text() const { return text_; }

private:
    static constexpr std::size_t kFileBlock = 256 * 1024;
    void print(const std::string &text) {
        text_ += text;
        if (file_ && text_.size() >= kFileBlock) {
            file_->write(text_); // a failure stays in the file's state and ends the run
            text_.clear();
        }
    }
    std::string hex(uint64_t value, uint64_t digits) const {
        return hexDigits(value, digits, warnings_);
    }
    std::string locationText(const Dump &dump) const;
    std::string shownCode(const Dump &dump) const;
    void symbolRows(const SymbolTable &table, bool undefinedRows);

    const Program &program_;
    const std::vector<DumpList> &lists_;
    const Settings &settings_;
    std::ostream &warnings_;
    orvane::PendingFile *file_;
    std::string text_;
};

std::string ListingWriter::locationText(const Dump &dump) const {
    uint64_t value = dump.lc;
    if (dump.addrWidth < 64)
        value &= (uint64_t(1) << dump.addrWidth) - 1;
    if (value > 0xffffffffu) {
        warnings_ << orvane::format("Warning: location counter value %s is too large,\n",
                                    dump.locationDigits().c_str())
                  << "truncated to 0xffffffff.\n";
        value = 0xffffffffu;
    }
    return hex(value, (uint64_t(dump.addrWidth) + 3) / 4);
}

std::string ListingWriter::shownCode(const Dump &dump) const {
    const std::string code = codeHex(dump.code, warnings_);
    if (settings_.littleEndian && dump.kind != kStringStatement)
        return littleEndianText(code, warnings_);
    return code;
}

void ListingWriter::sourceProgram(const std::string &source) {
    print("****** Source Program List ******\n");
    print("LineNo\tLC\tCode\t\tSource Program \n");
    int lastLine = 0;
    for (const DumpList &list : lists_)
        for (const Dump &dump : list.dumps)
            lastLine = std::max(lastLine, dump.line);
    std::vector<const Dump *, BlockAllocator<const Dump *>> byLine(std::size_t(lastLine) +
                                                                   1); // index: line number
    for (const DumpList &list : lists_)
        for (const Dump &dump : list.dumps)
            if (dump.line >= 0 && !byLine[std::size_t(dump.line)])
                byLine[std::size_t(dump.line)] = &dump;
    std::string row;
    int number = 0;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find_first_of("\r\n", start);
        end = end == std::string::npos ? source.size() : end + 1;
        if (end < source.size() && source[end - 1] == '\r' && source[end] == '\n')
            ++end;
        const std::string_view line(source.data() + start, end - start);
        start = end;
        ++number;
        row = std::to_string(number);
        const Dump *dump =
            std::size_t(number) < byLine.size() ? byLine[std::size_t(number)] : nullptr;
        if (!dump) {
            row += "\t\t\t";
            row += line;
            print(row);
            continue;
        }
        const uint64_t k = dump->list->section ? dump->list->section->wordAlignment : 4;
        const uint64_t d = 2 * k;
        const std::string location = locationText(*dump);
        uint64_t lc = dump->lc;
        // Padding shows one pair of zeros for each byte it adds, and no more: the zeros of a
        // whole word would cover the code that follows a shorter gap.
        const bool padding = dump->kind == kPaddingStatement;
        const std::string code = padding ? std::string(d, '0') : shownCode(*dump);
        const uint64_t digits = padding ? 2 * dump->count : code.size();
        const auto piece = [&](uint64_t at) {
            return std::string_view(code).substr(padding ? 0 : at, std::min(d, digits - at));
        };
        row += '\t';
        row += location;
        row += '\t';
        row += piece(0);
        row += '\t';
        row += line;
        for (uint64_t at = d; at < digits; at += d) {
            lc += k;
            row += "\t" + hex(lc & 0xffffffffu, location.size()) + "\t";
            row += piece(at);
            row += '\n';
        }
        print(row);
    }
    print("\n\n");
}

void ListingWriter::symbolRows(const SymbolTable &table, bool undefinedRows) {
    print("name   \tsection\tlc     \tattr   \tvalue  \tlineno \n");
    for (const Symbol *symbol : table.inOrder()) {
        const Section *section = program_.findSection(symbol->section);
        const uint64_t digits = section ? section->addrSpace / 4 : 4;
        std::string row = symbol->name + "\t" + symbol->section + "\t" +
                          hex(symbol->lc & 0xffffffffu, digits) + "\t" + kKindTexts[symbol->kind];
        std::string value =
            baseDigits(undefinedRows ? symbol->lc : uint64_t(symbol->value) & 0xffffffffu, 16);
        if (settings_.littleEndian)
            value = littleEndianText(value, warnings_);
        row += value + "\t";
        for (int line : symbol->lines)
            row += std::to_string(line) + " ";
        print(row + "\n");
    }
    print("\n\n");
}

void ListingWriter::crossReference() {
    print("******** Cross Reference List ********\n");
    print("Defined Symbol\n");
    symbolRows(program_.defined, false);
    print("Undefined Symbol\n");
    symbolRows(program_.undefined, true);
    print("Multiple Defined Symbol\n");
    symbolRows(program_.multiple, false);
}

void ListingWriter::sectionData() {
    print("******* Section Data List ******* \n");
    print("Sec\tAttr\t\tSize\n");
    for (const Section &section : program_.sections) {
        print(section.name + " \t" + kAttrTexts[section.attr]);
        print(orvane::format("%lx \n", static_cast<unsigned long>(section.lc)));
        print(orvane::format("addr_space : %d \n", int(section.addrSpace)));
        print(section.addressing ? "addressing : Word \n" : "addressing : Byte \n");
        print(orvane::format("bitwidth per byte : %d \n", int(section.bitsPerByte)));
        print(orvane::format("word alignment : %d \n", int(section.wordAlignment)));
    }
}

// A list file that cannot be written: one line naming it and the reason.
orvane::ToolError listError(const std::string &path, const std::string &reason) {
    return orvane::ToolError("assemblelist_output : asmlist: " + path + ": " + reason + "\n", 255);
}

} // namespace

std::string codeHex(const Code &code, std::ostream &warnings) {
    const uint64_t n = code.size();
    // An empty string has no digits to show, not the single digit 0.
    if (n == 0)
        return {};
    if (n <= 32)
        return hexDigits(digitsValue(code, 0, n), (n + 3) / 4, warnings);
    std::string text = hexDigits(digitsValue(code, 0, 32), 8, warnings);
    uint64_t at = 32;
    while ((n - at) / 8 > 4) {
        text += hexDigits(digitsValue(code, at, 32), 8, warnings);
        at += 32;
    }
    const uint64_t rest = n - at;
    const uint64_t value = digitsValue(code, at, rest);
    return text + hexDigits(rest > 32 ? value & 0xffffffffu : value, 2 * (rest / 8), warnings);
}

std::string littleEndianText(const std::string &hex, std::ostream &warnings) {
    if (hex.size() % 2 != 0) {
        warnings << "string " << hex << " is not even length\n";
        return hex;
    }
    if (hex.size() < 4) {
        warnings << "length of string " << hex << " is too short\n";
        return hex;
    }
    std::string out;
    out.reserve(hex.size());
    for (std::size_t at = hex.size(); at >= 2; at -= 2)
        out.append(hex, at - 2, 2);
    return out;
}

std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.push_back(text.substr(start, i + 1 - start));
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

void writeListing(const Program &program, const std::vector<DumpList> &lists,
                  const Settings &settings, const std::string &source, const RunStreams &streams) {
    // The list file is written beside its place and moved there only when complete, so a
    // failed run leaves an older listing as it was.
    std::optional<orvane::PendingFile> listFile;
    if (settings.hasList) {
        listFile.emplace(settings.listFile);
        if (!listFile->ok())
            throw listError(settings.listFile, listFile->reason());
    }
    if (const auto reason = writeFailure(streams.out, orvane::noticeLines("//", "")))
        throw listError("standard output", *reason);
    ListingWriter writer(program, lists, settings, streams.err, listFile ? &*listFile : nullptr);
    writer.sourceProgram(source);
    writer.crossReference();
    writer.sectionData();
    if (listFile) {
        if (!listFile->write(writer.text()) || !listFile->commit())
            throw listError(settings.listFile, listFile->reason());
        return;
    }
    if (const auto reason = writeFailure(streams.out, writer.text()))
        throw listError("standard output", *reason);
}

} // namespace zorp
