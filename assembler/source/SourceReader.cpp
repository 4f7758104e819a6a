#include "assembler/source/SourceReader.h"

#include "SourceGrammar.hpp"
#include "assembler/AsmError.h"
#include "common/file_handle.h"
#include "assembler/source/SourceContext.h"

#include <memory>

typedef void *src_scan_t;
int src_lex_init_extra(zorp::SourceContext *extra, src_scan_t *scanner);
int src_lex_destroy(src_scan_t scanner);
void src_set_in(FILE *in, src_scan_t scanner);

namespace zorp {

namespace {

class Scanner {
public:
    Scanner(SourceContext &ctx, std::FILE *in) {
        src_lex_init_extra(&ctx, &scanner_);
        src_set_in(in, scanner_);
    }
    ~Scanner() { src_lex_destroy(scanner_); }
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;
    src_scan_t get() const { return scanner_; }

private:
    src_scan_t scanner_ = nullptr;
};

} // namespace

void readSource(std::FILE *in, const std::string &name, const DescTables &tables, Program &program,
                Settings &settings) {
    SourceContext ctx(name, tables, program, settings);
    Scanner scanner(ctx, in);
    src_parse(ctx, scanner.get());
    if (std::ferror(in))
        throw AsmError("read error on " + name + "\n", 2);
}

void readSourceFile(const DescTables &tables, Program &program, Settings &settings) {
    const orvane::FileHandle in = orvane::FileHandle::open(settings.srcFile.c_str(), "r");
    if (!in)
        throw AsmError("could not open " + settings.srcFile + "\n", 255);
    readSource(in.get(), settings.srcFile, tables, program, settings);
}

} // namespace zorp
