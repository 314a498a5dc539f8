/*
 * Prepares the subject and HTML body of the photo mail, with the download address escaped before
 * it goes into the link.
 */
#include "game/Configs/PhotoShareEmailConfig.hpp"

#include "game/BuildSettings.hpp"
#include "game/DataModules.hpp"

namespace game {

namespace {
// The address as an HTML attribute value: the characters that could end it or start markup are
// written as entities.
std::string attributeText(const std::string& text) {
    std::string out;
    // Each input character is handled once, so the "&" of an added entity is not escaped again.
    // The address must come in unescaped, as an "&amp;" already in it would be escaped a second
    // time.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
} // namespace

// The href must stay in double quotes: attributeText leaves single quotes as they are.
std::string photoShareEmailBody(const std::string& downloadUrl) {
    return "<html><body>Check out this delicious dish I made with Pottlebrook for iOS (iPod, iPhone and "
           "iPad) "
           "and Android!!<br/><br/><a href=\"" +
           attributeText(downloadUrl) + "\">Download Now!</a></body></html>";
}

engine::TablePtr makePhotoShareEmailConfig() {
    // The address is read from the build settings on each call, not kept from an earlier one.
    return engine::Table::of({{"subject", "LadleWick"},
                              {"isBodyHtml", true},
                              {"body", photoShareEmailBody(buildSettings().downloadUrl)}});
}

void registerPhotoShareEmailConfigModule(qv::ModuleRegistry& registry) {
    registerDataModule(registry, kPhotoShareEmailConfigModule, makePhotoShareEmailConfig);
}

} // namespace game
