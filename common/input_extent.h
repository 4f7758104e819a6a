// How much of a tool's text input its text holds, and so what a parse of it may report.
// readTextFile gives a stream that goes on past kMaxStreamInputBytes as its whole lines within
// the bound (TooLong): a reader reports the first error it finds in them as it would in that
// shorter input, as long as its scanner found it before it needed the text past them; else the
// input is one it cannot read. The tools' readers keep this rule through this class.
#ifndef ORVANE_COMMON_INPUT_EXTENT_H
#define ORVANE_COMMON_INPUT_EXTENT_H

#include "common/file_handle.h"
#include "common/scan_text.h"

#include <utility>

namespace orvane {

class InputExtent {
public:
    // The text is the whole input.
    InputExtent() = default;
    // The text readTextFile gave with `status`: cut when the stream went on past the bound.
    explicit InputExtent(ReadStatus status) : cut_(status == ReadStatus::TooLong) {}

    // The text is the first lines of a longer input.
    bool cut() const { return cut_; }

    // Runs `parse`, whose scanner reads the text through `scanned`, and says whether what it
    // found decides the input's outcome. It does not when the text is cut and the scanner
    // reached its end (ScanText::markEndReached): the parse then ran on a text that is not
    // the input, whatever it ended with, so that the input is unread. Whatever `parse` throws
    // then, its error or a failed allocation alike, goes with it; before, it passes on.
    template <class Parse> bool parseDecides(const ScanText &scanned, Parse &&parse) const {
        try {
            std::forward<Parse>(parse)();
        } catch (...) {
            if (!unread(scanned))
                throw;
        }
        return !unread(scanned);
    }

private:
    bool unread(const ScanText &scanned) const { return cut_ && scanned.endReached(); }

    bool cut_ = false;
};

} // namespace orvane

#endif
