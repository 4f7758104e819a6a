// Memory a builder of the architecture-file model could not have.
#ifndef ORDO_ARCHLANG_BUILDERMEMORYFAILURE_H
#define ORDO_ARCHLANG_BUILDERMEMORYFAILURE_H

#include <new>

namespace ordo {

// Memory a builder could not have for its model object: the builder's own line ("Fatal Error:
// BuildStorage"), a fixed text, so that the report needs no memory of its own. It is still a
// std::bad_alloc to every handler that does not tell builders apart.
class BuilderMemoryFailure : public std::bad_alloc {
public:
    explicit BuilderMemoryFailure(const char *builderLine) : line_(builderLine) {}
    const char *builderLine() const noexcept { return line_; }
    const char *what() const noexcept override { return line_; }

private:
    const char *line_;
};

} // namespace ordo

#endif
