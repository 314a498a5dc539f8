#pragma once
// A full disk swept over a change the game stores in two documents, the credits and the
// settings (a reward's coins with its mark, a star with its coins).

#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTableToDisk.hpp"
#include "tests/support/KillSweep.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

/// The change made with the disk full from each of its steps on (stored at once, or by the
/// writer thread when `writer`), then, with room again, one of the two documents saved alone and
/// the writer flushed, as the game saves later: memory must hold what is stored (or what is
/// queued), or that lone save keeps one part of the change. `readBack()` must find the whole old
/// state or the whole new one every time.
template <class Prepare, class Change, class Read>
void expectEitherDocumentSavedAloneKeepsTheChangeWhole(bool writer, Prepare&& prepare, Change&& change,
                                                       Read&& readBack) {
    const std::vector<std::pair<const char*, std::function<void()>>> laterSaves = {
        {"the credits", [] { qv::QVCredits().saveCredits(); }},
        {"the settings",
         [] {
             qv::QVSettingsFile::shared().save();
             qv::QVSettingsFile::resetShared();
         }},
    };
    for (const auto& later : laterSaves) {
        SCOPED_TRACE(std::string("then ") + later.first + " alone");
        expectOldOrNewAfterEveryFault(
            prepare,
            [&] {
                qv::QVTableToDisk::setWritingInBackground(writer);
                change();
            },
            [&] {
                later.second();
                qv::QVTableToDisk::shared().flush();
            },
            readBack);
    }
}

} // namespace testsupport
