// What the description writer asks of the model database: where a model is, and whether it
// accepts a parameter value at a level.
#ifndef ORVANE_DESIGNTOOLS_MODELLOOKUP_H
#define ORVANE_DESIGNTOOLS_MODELLOOKUP_H

#include <optional>
#include <string>

namespace dt {

class ModelLookup {
public:
    virtual ~ModelLookup() = default;
    // The model's path, or none when the search finds no model of that name.
    virtual std::optional<std::string> search(const std::string &model) = 0;
    virtual bool acceptsParameter(const std::string &modelPath, int level, const std::string &key,
                                  const std::string &value) = 0;
};

// The model database named by the environment (VORNROOT, VORN_SEARCH_PATH).
class VornModelLookup : public ModelLookup {
public:
    std::optional<std::string> search(const std::string &model) override;
    bool acceptsParameter(const std::string &modelPath, int level, const std::string &key,
                          const std::string &value) override;
};

} // namespace dt

#endif
