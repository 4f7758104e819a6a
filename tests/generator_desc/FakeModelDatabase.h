// An in-memory model database that serves fixture texts, for the description tests.
#ifndef TESTS_GENERATOR_DESC_FAKEMODELDATABASE_H
#define TESTS_GENERATOR_DESC_FAKEMODELDATABASE_H

#include "tests/support/NullModelDatabase.h"

#include <map>
#include <set>
#include <string>

namespace PlgTest {

struct FakeModel {
    std::string portInfo;
    std::string functions;
    // Parameter strings the model accepts; others are refused as the library does (5).
    std::set<std::string> parameters{"bit_width=32"};
    // A result code the size query returns instead of a size (0: none).
    int sizeError = 0;
};

class FakeModelDatabase : public NullModelDatabase {
public:
    std::map<std::string, FakeModel> models;
    // Design-level names the database knows.
    std::set<std::string> levels{"rt", "gate", "behavior"};
    int searches = 0;

    int search(const Plg::String &modelName, Plg::String &modelPath) override;
    int convertDesignLevel(const Plg::String &designLevel, int &level) override;
    int sizeOfObject(int method, const Plg::String &modelPath, int level,
                     const Plg::String &parameters, int &size) override;
    int portInfo(char *buffer, int size, const Plg::String &modelPath, int level,
                 const Plg::String &parameters) override;
    int functionConv(char *buffer, int size, const Plg::String &modelPath, int level,
                     const Plg::String &parameters) override;

private:
    const FakeModel *modelOf(const Plg::String &path) const;
};

// The models of the fixture descriptions.
FakeModelDatabase makeFixtureDatabase();

} // namespace PlgTest

#endif
