#pragma once
// The button factories of the style factory (reached as QVStyle::...): button parameters from
// button styles, buttons, state buttons and state images.

namespace qv {

struct QVStyleButtonFactories {};

} // namespace qv
