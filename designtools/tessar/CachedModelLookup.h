// The model database's answers of one run, kept by their arguments: a resource of the same
// model, level and parameters as an earlier one is answered without asking again, so the
// database's scripts run once per distinct model, not once per resource.
#ifndef ORVANE_DESIGNTOOLS_CACHEDMODELLOOKUP_H
#define ORVANE_DESIGNTOOLS_CACHEDMODELLOOKUP_H

#include "designtools/tessar/ModelLookup.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace dt {

class CachedModelLookup : public ModelLookup {
public:
    explicit CachedModelLookup(ModelLookup &database) : database_(database) {}
    std::optional<std::string> search(const std::string &model) override;
    bool acceptsParameter(const std::string &modelPath, int level, const std::string &key,
                          const std::string &value) override;
    bool hasLevel(const std::string &modelPath, int level) override;
    ModelTexts modelTexts(const std::string &modelPath, int level,
                          const std::string &parameters) override;

private:
    ModelLookup &database_;
    std::map<std::string, std::optional<std::string>> searches_;
    std::map<std::tuple<std::string, int, std::string, std::string>, bool> accepted_;
    std::map<std::pair<std::string, int>, bool> levels_;
    std::map<std::tuple<std::string, int, std::string>, ModelTexts> texts_;
};

} // namespace dt

#endif
