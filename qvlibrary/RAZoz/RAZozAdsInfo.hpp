#pragma once
// The check of the remote ad configuration before anything is set up from it. The document comes
// from outside, so what the managers would misread (a weight the draw cannot use, a chance
// outside 0..1, a list that is not a list) is left out, each part that fails reported on its own,
// and the rest is set up:
//
// - the document must be a JSON object, else it fails as a whole (as a failed download);
// - "configs", "types", "types"."interstitials" and "types"."native" must be objects, and each
//   member of "configs" an object; "debug", "cache" and "ignoreCutOff" true or false;
//   "cyclingPeriod", "cutOffTimer", "showAfterCalls" and "initialLoadPriority" finite numbers
//   (negative values keep their meaning); "delayCacheFor" a finite number of 0 or more; "prob" a
//   finite number from 0 to 1;
// - "networks" a list or an object of entries; an entry must be an object with a text "name" and
//   a list "type" of texts, "enabled" and the "...SimulateAutoCache" switches true or false,
//   "networkParams" an object, every weight a finite number of 0 or more and every backfill
//   priority a finite number;
// - a screen's "networks" a list whose members are names or records {name, ...Weight,
//   ...BackfillPriority} held to the same rules.
// A key that fails inside "configs" is dropped (its manager keeps its default); an entry, a
// screen or a screen's network member that fails is left out.

#include "engine/core/Value.hpp"

#include <string>
#include <vector>

namespace qv {

struct RAZozAdsInfo {
    /// A checked copy of the document, or null when it fails as a whole. Each left-out part adds
    /// one text to `problems`.
    static engine::TablePtr validate(const engine::Value& document, std::vector<std::string>& problems);
};

} // namespace qv
