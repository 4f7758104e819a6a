// What the description writer asks of the model database: where a model is, whether it
// accepts a parameter value at a level, and the port and function texts the generator reads
// for a resource's whole parameter string.
#ifndef ORVANE_DESIGNTOOLS_MODELLOOKUP_H
#define ORVANE_DESIGNTOOLS_MODELLOOKUP_H

#include <optional>
#include <string>

namespace dt {

// A model's port information (one port a line) and function conversion text, or the model
// database's result code when it could not give them.
struct ModelTexts {
    int result = 0;
    std::string ports;
    std::string functions;
};

class ModelLookup {
public:
    virtual ~ModelLookup() = default;
    // The model's path, or none when the search finds no model of that name.
    virtual std::optional<std::string> search(const std::string &model) = 0;
    virtual bool acceptsParameter(const std::string &modelPath, int level, const std::string &key,
                                  const std::string &value) = 0;
    // Whether the model has a block for the level: a model without one accepts no parameter
    // there, and the design's fault is the level, not the parameters.
    virtual bool hasLevel(const std::string &modelPath, int level) = 0;
    // The two texts for the parameter string as a whole.
    virtual ModelTexts modelTexts(const std::string &modelPath, int level,
                                                 const std::string &parameters) = 0;
};

// The model database named by the environment (VORNROOT, VORN_SEARCH_PATH).
class VornModelLookup : public ModelLookup {
public:
    std::optional<std::string> search(const std::string &model) override;
    bool acceptsParameter(const std::string &modelPath, int level, const std::string &key,
                          const std::string &value) override;
    bool hasLevel(const std::string &modelPath, int level) override;
    ModelTexts modelTexts(const std::string &modelPath, int level,
                          const std::string &parameters) override;
};

} // namespace dt

#endif
