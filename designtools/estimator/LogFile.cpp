#include "designtools/estimator/LogFile.h"

#include <string_view>

namespace dt {

LogFile::LogFile(orvane::PendingFile *file) : std::ostream(this), file_(file) {
    if (!file_)
        setstate(std::ios_base::badbit);
}

LogFile::int_type LogFile::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return file_ && file_->write(std::string_view(&byte, 1)) ? c : traits_type::eof();
}

std::streamsize LogFile::xsputn(const char *text, std::streamsize count) {
    const std::string_view part(text, static_cast<std::size_t>(count));
    return file_ && file_->write(part) ? count : 0;
}

} // namespace dt
