// State of one description read: the scanner's position and the records being built, which the
// parser's actions complete bottom-up.
#ifndef ASSEMBLER_DESC_DESCCONTEXT_H
#define ASSEMBLER_DESC_DESCCONTEXT_H

#include "assembler/core/DescTables.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

namespace orvane {
class ScanText;
}

namespace zorp {

class DescContext {
public:
    DescContext(const std::string &fileName, DescTables &tables)
        : fileName_(fileName), tables_(tables) {}

    int line = 1;
    int sections = 0; // how many of the three sections have been read
    bool tokenSeen = false;

    void keepHeadComment(const char *text, std::size_t length);
    // The text being scanned (see common/scan_text.h): the texts kept get their NULs back
    // from it.
    void setScanText(orvane::ScanText *scanned) { scanned_ = scanned; }
    // The scanner needed the text past its end (see common/scan_text.h).
    void markEndReached();
    void markTypeListLeadingComma();

    const std::string *keep(const char *text, std::size_t length);

    // "%s:%d: %s.\n" with the file name and the current line.
    [[noreturn]] void fail(const std::string &message) const;
    // A byte that no token takes, as a syntax error at the current line.
    // The character at `at` in the scanner's text.
    [[noreturn]] void unexpectedCharacter(const char *at) const;
    // A message of its own form.
    [[noreturn]] void failOwn(const std::string &text) const;

    void addResource(const std::string &name, const std::string &code);
    void finishTable(const std::string &name);
    void addComponent(const std::string &kind, const std::string &field, const std::string &table);
    void finishMode(const std::string &name);
    void finishOperandType(const std::string &name);
    void finishInsnType(const std::string &name, const std::string &high, const std::string &low);
    void addField(const std::string &kind, const std::string &attribute, const std::string &value,
                  const std::string &high, const std::string &low);
    void addOperandTypeName(const std::string &name);
    void finishTypeRef(const std::string &name);
    void finishInsn(const std::string &mnemonic);
    void finishFile();

private:
    uint32_t widthNumber(const std::string &text) const;
    void checkComponents(const AddressingMode &mode) const;

    std::string fileName_;
    orvane::ScanText *scanned_ = nullptr;
    DescTables &tables_;
    std::deque<std::string> texts_;
    ResourceTable table_;
    std::vector<Component> components_;
    std::vector<AddressingMode> modes_;
    std::vector<OperandType> operandTypes_;
    std::vector<std::string> otypeNames_;
    std::vector<TypeRef> typeRefs_;
    std::unique_ptr<Instruction> insn_ = std::make_unique<Instruction>();
    uint32_t fieldCount_ = 0; // fields of the instruction being built
};

} // namespace zorp

#endif
