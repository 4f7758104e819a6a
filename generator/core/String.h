// The generator's owned character string.
#ifndef PLG_STRING_H
#define PLG_STRING_H

namespace Plg {

// One owned, NUL-terminated character array of exactly the needed size. Copies are deep;
// comparisons are byte-wise; equalsIgnoreCase ignores ASCII letter case only.
//
// Every change builds the new text in a fresh array before the old one is freed, so a string
// may be assigned or appended to itself (or to a pointer into its own array) safely.
// When an allocation yields nothing the string holds no array: length() is 0, c_str() gives
// an empty text, and append/clear return 0 and leave it so.
class String {
public:
    String();
    String(const String &other);
    String(const char *text);
    ~String();

    void assign(const char *text);
    void assign(const String &other);
    String &operator=(const String &other);

    int append(char c);
    int append(const char *text);
    int append(const String &other);
    int clear();

    int length() const;
    const char *c_str() const;

    bool operator==(const char *text) const;
    bool operator==(const String &other) const;
    bool operator!=(const String &other) const;
    bool operator<(const String &other) const;
    bool operator>(const String &other) const;
    bool equalsIgnoreCase(const char *text) const;
    bool equalsIgnoreCase(const String &other) const;

private:
    // Replaces the text by the concatenation of a and b (either may alias the old array).
    int replaceWith(const char *a, int lengthA, const char *b, int lengthB);

    char *text_;
};

} // namespace Plg

#endif
