/*
 * Answers model questions from four maps, one for each kind of question, and turns to the wrapped
 * database only on a miss. Entries are neither dropped nor refreshed, so a later change in the
 * database goes unseen for questions already answered.
 */
#include "designtools/tessar/CachedModelLookup.h"

namespace dt {

// An empty result is kept as well, so a model that was not found is not searched for again. If the
// database throws, nothing is stored.
std::optional<std::string> CachedModelLookup::search(const std::string &model) {
    auto found = searches_.find(model);
    if (found == searches_.end())
        found = searches_.emplace(model, database_.search(model)).first;
    return found->second;
}

bool CachedModelLookup::acceptsParameter(const std::string &modelPath, int level,
                                         const std::string &key, const std::string &value) {
    auto question = std::make_tuple(modelPath, level, key, value);
    auto found = accepted_.find(question);
    // The database call uses the original arguments, as question is being moved into the map.
    if (found == accepted_.end())
        found = accepted_
                    .emplace(std::move(question),
                             database_.acceptsParameter(modelPath, level, key, value))
                    .first;
    return found->second;
}

bool CachedModelLookup::hasLevel(const std::string &modelPath, int level) {
    auto question = std::make_pair(modelPath, level);
    auto found = levels_.find(question);
    if (found == levels_.end())
        found = levels_.emplace(std::move(question), database_.hasLevel(modelPath, level)).first;
    return found->second;
}

ModelTexts CachedModelLookup::modelTexts(const std::string &modelPath, int level,
                                         const std::string &parameters) {
    auto question = std::make_tuple(modelPath, level, parameters);
    auto found = texts_.find(question);
    if (found == texts_.end())
        found =
            texts_.emplace(std::move(question), database_.modelTexts(modelPath, level, parameters))
                .first;
    return found->second;
}

} // namespace dt
