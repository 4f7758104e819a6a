#include "assembler/Listing.h"

#include "assembler/core/NumberText.h"
#include "common/notice.h"
#include "common/pending_file.h"
#include "common/tool_error.h"

#include <algorithm>
#include <cstring>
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

// A list file that cannot be written: one line naming it and the reason.
orvane::ToolError listError(const std::string &path, const std::string &reason) {
    return orvane::ToolError("assemblelist_output : asmlist: " + path + ": " + reason + "\n", 255);
}

// The lines of a text in order, each with its line end (LF, CR LF or CR). Each line end is
// searched for with memchr, and a search that runs past the line is kept for the next lines,
// so that no byte is searched twice.
class LineSplitter {
public:
    explicit LineSplitter(const std::string &text)
        : text_(text), lf_(search('\n')), cr_(search('\r')) {}
    bool done() const { return start_ >= text_.size(); }
    std::string_view next() {
        const std::size_t lf = nextOf('\n', lf_);
        const std::size_t cr = nextOf('\r', cr_);
        std::size_t end = std::min(lf, cr);
        end = end == text_.size() ? end : end + 1;
        if (end == cr + 1 && end < text_.size() && text_[end] == '\n')
            ++end;
        const std::string_view line(text_.data() + start_, end - start_);
        start_ = end;
        return line;
    }

private:
    // The first `c` at or after the start, from the last search when it is still ahead; the
    // text's size when there is none.
    std::size_t nextOf(char c, std::size_t &found) const {
        if (found < start_)
            found = search(c);
        return found;
    }
    std::size_t search(char c) const {
        const void *at = std::memchr(text_.data() + start_, c, text_.size() - start_);
        return at ? std::size_t(static_cast<const char *>(at) - text_.data()) : text_.size();
    }

    const std::string &text_;
    std::size_t start_ = 0;
    std::size_t lf_, cr_;
};

// Builds the three lists as one text, which goes out in blocks as it grows: into the list file
// (a temporary until committed), or to standard output, so that a long listing is never held
// whole.
class ListingWriter {
public:
    ListingWriter(const Program &program, const std::vector<DumpList> &lists,
                  const Settings &settings, std::ostream &warnings, orvane::PendingFile *file,
                  std::ostream &out)
        : program_(program), lists_(lists), settings_(settings), warnings_(warnings), file_(file),
          out_(out) {}

    void sourceProgram(const std::string &source);
    void crossReference();
    void sectionData();
    // Writes out what is not yet written.
    void flush();

private:
    static constexpr std::size_t kBlock = 256 * 1024;
    void print(const std::string &text) {
        text_ += text;
        endRow();
    }
    // A row is complete: a full block goes out.
    void endRow() {
        if (text_.size() >= kBlock)
            flush();
    }
    void appendHex(uint64_t value, uint64_t digits) {
        appendBaseInteger(text_, value, 16, digits, warnings_);
    }
    void appendLocation(const Dump &dump);
    void shownCode(const Dump &dump, std::string &code) const;
    void symbolRows(const SymbolTable &table, bool undefinedRows);

    const Program &program_;
    const std::vector<DumpList> &lists_;
    const Settings &settings_;
    std::ostream &warnings_;
    orvane::PendingFile *file_;
    std::ostream &out_;
    std::string text_;
};

void ListingWriter::flush() {
    if (file_)
        file_->write(text_); // a failure stays in the file's state and ends the run
    else if (const auto reason = writeFailure(out_, text_))
        throw listError("standard output", *reason);
    text_.clear();
}

void ListingWriter::appendLocation(const Dump &dump) {
    uint64_t value = dump.lc;
    if (dump.addrWidth < 64)
        value &= (uint64_t(1) << dump.addrWidth) - 1;
    if (value > 0xffffffffu) {
        warnings_ << orvane::format("Warning: location counter value %s is too large,\n",
                                    dump.locationDigits().c_str())
                  << "truncated to 0xffffffff.\n";
        value = 0xffffffffu;
    }
    appendHex(value, (uint64_t(dump.addrWidth) + 3) / 4);
}

void ListingWriter::shownCode(const Dump &dump, std::string &code) const {
    code.clear();
    appendCodeHex(code, dump.code, warnings_);
    if (settings_.littleEndian && dump.kind != kStringStatement)
        code = littleEndianText(code, warnings_);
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
    std::string code;
    std::size_t number = 0;
    for (LineSplitter lines(source); !lines.done();) {
        const std::string_view line = lines.next();
        ++number;
        // 32 bits hold the number: readSource refuses a text of 2^31 bytes or more.
        appendBaseInteger(text_, number, 10, 0, warnings_);
        const Dump *dump = number < byLine.size() ? byLine[number] : nullptr;
        if (!dump) {
            text_ += "\t\t\t";
            text_ += line;
            endRow();
            continue;
        }
        const uint64_t k = dump->list->section ? dump->list->section->wordAlignment : 4;
        const uint64_t d = 2 * k;
        text_ += '\t';
        const std::size_t locationAt = text_.size();
        appendLocation(*dump);
        const uint64_t locationDigits = text_.size() - locationAt;
        uint64_t lc = dump->lc;
        // Padding shows one pair of zeros for each byte it adds, and no more: the zeros of a
        // whole word would cover the code that follows a shorter gap.
        const bool padding = dump->kind == kPaddingStatement;
        if (padding)
            code.assign(d, '0');
        else
            shownCode(*dump, code);
        const uint64_t digits = padding ? 2 * dump->count : code.size();
        const auto piece = [&](uint64_t at) {
            return std::string_view(code).substr(padding ? 0 : at, std::min(d, digits - at));
        };
        text_ += '\t';
        text_ += piece(0);
        text_ += '\t';
        text_ += line;
        for (uint64_t at = d; at < digits; at += d) {
            lc += k;
            text_ += '\t';
            appendHex(lc & 0xffffffffu, locationDigits);
            text_ += '\t';
            text_ += piece(at);
            text_ += '\n';
        }
        endRow();
    }
    print("\n\n");
}

void ListingWriter::symbolRows(const SymbolTable &table, bool undefinedRows) {
    print("name   \tsection\tlc     \tattr   \tvalue  \tlineno \n");
    std::string value;
    for (const Symbol *symbol : table.inOrder()) {
        const Section *section = program_.findSection(symbol->section);
        const uint64_t digits = section ? section->addrSpace / 4 : 4;
        text_ += symbol->name;
        text_ += '\t';
        text_ += symbol->section;
        text_ += '\t';
        appendHex(symbol->lc & 0xffffffffu, digits);
        text_ += '\t';
        text_ += kKindTexts[symbol->kind];
        value = baseDigits(undefinedRows ? symbol->lc : uint64_t(symbol->value) & 0xffffffffu, 16);
        if (settings_.littleEndian)
            value = littleEndianText(value, warnings_);
        text_ += value;
        text_ += '\t';
        for (int line : symbol->lines) {
            text_ += std::to_string(line);
            text_ += ' ';
        }
        text_ += '\n';
        endRow();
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

} // namespace

void appendCodeHex(std::string &out, const Code &code, std::ostream &warnings) {
    const uint64_t n = code.size();
    // An empty string has no digits to show, not the single digit 0.
    if (n == 0)
        return;
    if (n <= 32) {
        appendBaseInteger(out, digitsValue(code, 0, n), 16, (n + 3) / 4, warnings);
        return;
    }
    appendBaseInteger(out, digitsValue(code, 0, 32), 16, 8, warnings);
    uint64_t at = 32;
    while ((n - at) / 8 > 4) {
        appendBaseInteger(out, digitsValue(code, at, 32), 16, 8, warnings);
        at += 32;
    }
    const uint64_t rest = n - at;
    const uint64_t value = digitsValue(code, at, rest);
    appendBaseInteger(out, rest > 32 ? value & 0xffffffffu : value, 16, 2 * (rest / 8), warnings);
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
    ListingWriter writer(program, lists, settings, streams.err, listFile ? &*listFile : nullptr,
                         streams.out);
    writer.sourceProgram(source);
    writer.crossReference();
    writer.sectionData();
    writer.flush();
    if (listFile && !listFile->commit())
        throw listError(settings.listFile, listFile->reason());
}

} // namespace zorp
