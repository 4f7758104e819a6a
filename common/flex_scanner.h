// Owner of a reentrant flex scanner: made with the parse state as its extra data and
// destroyed on every path. Instantiate with the scanner's generated init and destroy
// functions, for example FlexScanner<DescContext, des_lex_init_extra, des_lex_destroy>.
#ifndef ORVANE_COMMON_FLEX_SCANNER_H
#define ORVANE_COMMON_FLEX_SCANNER_H

#include <new>

namespace orvane {

template <typename Extra, int (*Init)(Extra *, void **), int (*Destroy)(void *)>
class FlexScanner {
public:
    explicit FlexScanner(Extra *extra) {
        if (Init(extra, &scanner_) != 0)
            throw std::bad_alloc();
    }
    ~FlexScanner() { Destroy(scanner_); }
    FlexScanner(const FlexScanner &) = delete;
    FlexScanner &operator=(const FlexScanner &) = delete;

    void *get() const { return scanner_; }

private:
    void *scanner_ = nullptr;
};

} // namespace orvane

#endif
