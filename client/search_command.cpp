// The search command: the database's models as an indented listing, a library line whenever
// the library changes, a class line whenever the library or the class changes.
#include "client/commands.h"

#include "common/file_handle.h"
#include "common/tool_error.h"
#include "vornapi/vornapi.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Longest library, class or model name the listing takes.
constexpr size_t kMaxPart = 255;

struct SearchListing {
    std::FILE *fp;
    std::ostream &err;
    std::optional<std::string> library;  // written last
    std::optional<std::string> cls;      // written last under library
    std::vector<std::string> modelPaths; // of every model listed
};

// One part of a model text: its first blank-separated token; none when the part is blank or
// the token is longer than kMaxPart.
std::optional<std::string> part(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t\n");
    if (begin == std::string_view::npos)
        return std::nullopt;
    const size_t end = text.find_first_of(" \t\n", begin);
    const std::string_view token = text.substr(begin, end - begin);
    if (token.size() > kMaxPart)
        return std::nullopt;
    return std::string(token);
}

} // namespace

int vorn_netif_search_proc(const char *model_text, void *user) {
    auto *listing = static_cast<SearchListing *>(user);
    const std::string_view text = model_text ? model_text : "";
    const size_t first = text.find('/');
    const size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    std::optional<std::string> library, cls, model;
    if (second != std::string_view::npos) {
        library = part(text.substr(0, first));
        cls = part(text.substr(first + 1, second - first - 1));
        model = part(text.substr(second + 1));
    }
    if (!library || !cls || !model) {
        vornclient::errorLine(listing->err, "VORN-DBMS system error.");
        return -1; // the listing goes on
    }
    if (listing->library != library) {
        listing->library = library;
        listing->cls.reset();
        std::fprintf(listing->fp, "%s\n", library->c_str());
    }
    if (listing->cls != cls) {
        listing->cls = cls;
        std::fprintf(listing->fp, " %s\n", cls->c_str());
    }
    std::fprintf(listing->fp, "  %s\n", model->c_str());
    listing->modelPaths.push_back("$VORNROOT/" + *library + "/" + *cls + "/" + *model);
    return 1;
}

namespace vornclient {

int runSearch(const CommandContext &ctx) {
    orvane::FileHandle fp = orvane::FileHandle::open(ctx.answerPath.c_str(), "w");
    int code;
    if (!fp) {
        errorLine(ctx.err, "cannot open \"" + ctx.resultPath + "\".: " + orvane::errnoText(errno));
        code = -1;
    } else {
        SearchListing listing{fp.get(), ctx.err, std::nullopt, std::nullopt, {}};
        code = checkCall(ctx.err, "vorn_basic_list_models",
                         vorn_basic_list_models(vorn_netif_search_proc, &listing));
        if (!fp.close() && code == 0)
            code = cannotWrite(ctx);
        // The listing must not land on a model file it names.
        if (refuseModelFiles(ctx, listing.modelPaths))
            code = -1;
    }
    return finishStep(ctx, "vorn_netif_search", code);
}

} // namespace vornclient
