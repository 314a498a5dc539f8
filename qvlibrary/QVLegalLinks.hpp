#pragma once
// The underlined links to the maker's privacy-policy and terms-of-service pages, alone or as one
// line "<privacy policy> and <terms of service>", for the options screen and the year picker.
// A link opens its page in the library's web view (QVContentWebview) and logs "qv_opened_pp" or
// "qv_opened_tos"; opening posts {"QVLegalLinks", "webview", "open"} on QVNotification, the view's
// close {"QVLegalLinks", "webview", "close"}.
//
// Page addresses: the settings configQV().privacyPolicyUrl and termsOfServiceUrl followed by
// "?app=<bundle id, percent-encoded>&locale=<current locale>", built at each call. The bundle id is
// the build settings' `bundleId`, else configQV().androidBundle.
//
// params (all optional, defaults filled in; the caller's values win): stylesheet.text.ExternalLink
// {font (system font), size (12), color ({0, 0, 0, 1}), lineYOffset (underline y from the text's
// centre; default half the text's height), lineStrokeWidth (1.5)}, buttonSound (a sound record
// played on a tap), and for the combined line alignPolicy ("left" or "right"), breakLine and
// width (when above 0, the font size is lowered until the line, or broken its longer line, is at
// most that wide: a line in a box of fixed size).
// Link texts: the localised "QVLegalLinks Privacy Policy", "QVLegalLinks Terms of Service" and
// the joining word "QVLegalLinks and".

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

#include <string>

namespace qv {

struct QVLegalLinks {
    static std::string getTermsOfServiceUrl();
    static std::string getPrivacyPolicyUrl();

    /// One link: the text, the underline and a touch area over the text 5 units higher than it.
    static engine::GroupPtr newTermsOfService(engine::TablePtr params = nullptr);
    static engine::GroupPtr newPrivacyPolicy(engine::TablePtr params = nullptr);
    /// The two links joined by " and ", in a group whose children are centred on its position.
    static engine::GroupPtr newPrivacyPolicyAndTermsOfService(engine::TablePtr params = nullptr);

    /// The defaults of every params record.
    static engine::TablePtr defaultParams();
};

} // namespace qv
