// A model database that holds nothing: the base of the tests' fakes, which override only the
// calls they serve.
#ifndef TESTS_SUPPORT_NULLMODELDATABASE_H
#define TESTS_SUPPORT_NULLMODELDATABASE_H

#include "generator/core/ModelDatabase.h"

namespace PlgTest {

// Answers each status-returning call with a fixed nonzero code and ignores its arguments.
// Reference results and character buffers stay as the caller left them, so a caller must check the
// status before reading either. The constants are public, so a test can compare against them by
// name.
class NullModelDatabase : public Plg::ModelDatabase {
public:
    static constexpr int kNotEntryModel = 3;
    static constexpr int kNotEntryDesignLevel = 4;
    static constexpr int kNotEntryInstance = 9;

    int search(const Plg::String &, Plg::String &) override { return kNotEntryModel; }
    int convertDesignLevel(const Plg::String &, int &) override { return kNotEntryDesignLevel; }
    int sizeOfObject(int, const Plg::String &, int, const Plg::String &, int &) override {
        return kNotEntryModel;
    }
    int portInfo(char *, int, const Plg::String &, int, const Plg::String &) override {
        return kNotEntryModel;
    }
    int functionConv(char *, int, const Plg::String &, int, const Plg::String &) override {
        return kNotEntryModel;
    }
    // This call has no status to return, so the language is dropped without a sign to the caller.
    void setDefaultLanguage(const char *) override {}
    int writeInstance(const char *, const Plg::String &, int, int, const Plg::String &) override {
        return kNotEntryInstance;
    }
};

} // namespace PlgTest

#endif
