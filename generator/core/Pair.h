// A plain record of two members with equality on both.
#ifndef PLG_PAIR_H
#define PLG_PAIR_H

namespace Plg {

// The default constructor value-initializes both members (a plain member starts as zero rather
// than indeterminate; callers still set it before use). Members are destroyed second first.
template <class A, class B> class Pair {
public:
    Pair() = default;
    Pair(const A &first, const B &second) : first_(first), second_(second) {}

    A &first() { return first_; }
    const A &first() const { return first_; }
    B &second() { return second_; }
    const B &second() const { return second_; }
    void setFirst(const A &first) { first_ = first; }
    void setSecond(const B &second) { second_ = second; }

    // Each member by its own equality: words by value, pointers by address.
    bool operator==(const Pair &other) const {
        return first_ == other.first_ && second_ == other.second_;
    }
    bool operator!=(const Pair &other) const { return !(*this == other); }

private:
    A first_{};
    B second_{};
};

} // namespace Plg

#endif
