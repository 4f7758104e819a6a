/*
 * Builds the notice and a generated-by line stamped with local time, each put between the caller's
 * prefix and suffix, and can write both to a stdio stream.
 */
#include "common/notice.h"
#include "notice_text.h"

namespace orvane {

const char *noticeText() { return ORVANE_NOTICE_TEXT; }

std::string noticeLines(const char *prefix, const char *suffix, std::time_t when) {
    // A std::string cannot be built from a null pointer. The joining spaces stay even when the
    // prefix or suffix is empty.
    if (!prefix)
        prefix = "";
    if (!suffix)
        suffix = "";
    std::tm local{};
    localtime_r(&when, &local);
    std::string out = std::string(prefix) + " " + noticeText() + " " + suffix + "\n";
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024/01.
    std::snprintf(stamp, sizeof stamp, "%d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    out += std::string(prefix) + " " + kGeneratedBy + " on " + stamp + " " + suffix + "\n";
    return out;
}

std::string noticeLines(const char *prefix, const char *suffix) {
    return noticeLines(prefix, suffix, std::time(nullptr));
}

bool writeNoticeLines(std::FILE *fp, const char *prefix, const char *suffix) {
    const std::string text = noticeLines(prefix, suffix);
    return std::fwrite(text.data(), 1, text.size(), fp) == text.size();
}

} // namespace orvane
