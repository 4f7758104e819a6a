/*
 * Reduces writing the notice to 0 or 1; a null stream gives 1.
 */
#include "vornapi/generator_notice.h"

#include "common/notice.h"

int printGenerator(std::FILE *fp, const char *prefix, const char *suffix) {
    if (!fp)
        return 1;
    return orvane::writeNoticeLines(fp, prefix ? prefix : "", suffix ? suffix : "") ? 0 : 1;
}
