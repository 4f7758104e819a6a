// The model-database calls of database components over the model database library.
#ifndef PLG_VORNMODELDATABASE_H
#define PLG_VORNMODELDATABASE_H

#include "generator/datapath/ModelDatabase.h"

namespace Plg {

// Built only when the model database library is part of the build.
class VornModelDatabase : public ModelDatabase {
public:
    // Sets VORN_DS_DEFAULT_LANG in the process environment, replacing any value.
    void setDefaultLanguage(const char *language) override;
    int convertDesignLevel(const char *text, int &code) override;
    int search(const char *modelName, std::string &modelPath) override;
    int writeInstance(const char *outputFile, const char *modelPath, int designLevel,
                      int language, const char *parameters) override;
};

} // namespace Plg

#endif
