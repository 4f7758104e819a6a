#include "designtools/estimator/LogFile.h"

#include <string_view>

namespace dt {

// The buffer takes every text, a failed file's too (the file keeps its failure), so the stream
// goes bad only when a write throws, and then rethrows.
LogFile::LogFile(orvane::PendingFile *file) : std::ostream(this), file_(file) {
    exceptions(std::ios_base::badbit);
}

LogFile::int_type LogFile::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    if (file_)
        file_->write(std::string_view(&byte, 1));
    return c;
}

std::streamsize LogFile::xsputn(const char *text, std::streamsize count) {
    if (file_)
        file_->write(std::string_view(text, static_cast<std::size_t>(count)));
    return count;
}

} // namespace dt
