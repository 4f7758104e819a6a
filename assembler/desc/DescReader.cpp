#include "assembler/desc/DescReader.h"

#include "DescGrammar.hpp"
#include "assembler/AsmError.h"
#include "common/file_handle.h"
#include "assembler/desc/DescContext.h"

#include <cstdio>
#include <memory>

typedef void *des_scan_t;
int des_lex_init_extra(zorp::DescContext *extra, des_scan_t *scanner);
int des_lex_destroy(des_scan_t scanner);
void des_set_in(FILE *in, des_scan_t scanner);

namespace zorp {

namespace {

class Scanner {
public:
    Scanner(DescContext &ctx, std::FILE *in) {
        des_lex_init_extra(&ctx, &scanner_);
        des_set_in(in, scanner_);
    }
    ~Scanner() { des_lex_destroy(scanner_); }
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;
    des_scan_t get() const { return scanner_; }

private:
    des_scan_t scanner_ = nullptr;
};

} // namespace

void readDescription(std::FILE *in, const std::string &name, DescTables &tables) {
    DescContext ctx(name, tables);
    Scanner scanner(ctx, in);
    des_parse(ctx, scanner.get());
    tables.fileName = name;
    tables.lastLine = ctx.line;
    if (std::ferror(in))
        throw AsmError("read error on " + name + "\n", 2);
}

void readDescriptionFile(const std::string &path, DescTables &tables) {
    const orvane::FileHandle in = orvane::FileHandle::open(path.c_str(), "r");
    if (!in)
        throw AsmError("could not open " + path + "\n", 255);
    readDescription(in.get(), path, tables);
}

} // namespace zorp
