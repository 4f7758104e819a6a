// The program's model database while the generator is built without the model database
// library: every model search reports that the model is not in the database.
#include "generator/core/ProcessorDescription.h"

namespace Plg {

namespace {

constexpr int kNoModel = 3;

class UnavailableModelDatabase : public ModelDatabase {
public:
    int search(const String &, String &) override { return kNoModel; }
    int convertDesignLevel(const String &, int &) override { return kNoModel; }
    int sizeOfObject(int, const String &, int, const String &, int &) override { return kNoModel; }
    int portInfo(char *, int, const String &, int, const String &) override { return kNoModel; }
    int functionConv(char *, int, const String &, int, const String &) override { return kNoModel; }
};

} // namespace

ModelDatabase &defaultModelDatabase() {
    static UnavailableModelDatabase db;
    return db;
}

} // namespace Plg
