#pragma once
// The dialect in which the style factory (QVStyle) reads stylesheets and image descriptions while
// another factory builds through it: the older factory QVStyle-v1 keeps a default stylesheet of
// its own and an older name for the trimmed-size flag of image descriptions.

#include "engine/core/Value.hpp"

#include <functional>
#include <string>

namespace qv {

/// How the factories read stylesheets and image descriptions while another factory builds
/// through them: the older factory QVStyle-v1 keeps a default stylesheet of its own and an older
/// name for the trimmed-size flag of image descriptions.
struct StyleDialect {
    /// The category of the default stylesheet, in place of this factory's own default. It may
    /// stop with its own message.
    std::function<engine::TablePtr(const std::string& category)> defaultCategory;
    /// The image-description flag by which a trimmed frame reports its trimmed size.
    std::string trimmedSizeKey = "useEngineBehaviour";
    /// Whether an image description with neither a sheet nor a size prints a warning.
    bool warnImageWithoutSource = true;
};

/// While it lives, every factory of QVStyle reads in the given dialect (scopes nest).
class ScopedStyleDialect {
public:
    explicit ScopedStyleDialect(const StyleDialect& dialect);
    ~ScopedStyleDialect();
    ScopedStyleDialect(const ScopedStyleDialect&) = delete;
    ScopedStyleDialect& operator=(const ScopedStyleDialect&) = delete;

private:
    const StyleDialect* previous_;
};

} // namespace qv
