/*
 * Builds touchable link texts for the privacy policy and the terms of service, singly or joined by
 * a word, and opens the touched page in a web view. The public builders fill in default params
 * first, then newLink draws the text, its underline and a hidden touch area. When a touch ends
 * there, the handler plays the sound, logs the link's event and calls openPage, which announces
 * opening and closing as notifications. The label is fixed when the link is built, but the address
 * is put together at the touch and so carries the locale of that moment.
 */
#include "qvlibrary/QVLegalLinks.hpp"

#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "qvlibrary/QVAnalyticsCalls.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVI18n.hpp"
#include "qvlibrary/QVInternals/ContentWebviewByPath.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVTable.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include <memory>
#include <optional>

namespace qv {

using engine::Args;
using engine::GroupPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// The build settings come first; the configured androidBundle counts only when they are no table
// or their bundleId is not text.
std::string bundleId() {
    const Value& settings = QVBuildSettingsInfo::get();
    if (settings.isTable()) {
        Value id = settings.asTable()->get("bundleId");
        if (id.isString()) return id.asString();
    }
    return configQV().androidBundle.value_or("");
}

// The query is appended with its own question mark, so a configured base address must not contain
// one already. Base B with bundle id ab and locale en gives B?app=ab&locale=en.
std::string pageUrl(const std::optional<std::string>& base) {
    return base.value_or("") + "?app=" + QVLegacyNetwork::percentEncode(bundleId()) +
           "&locale=" + QVLegacyNetwork::percentEncode(QVI18n::shared().getLocale());
}

Value signal(const char* phase) {
    return Value(Table::list({Value("QVLegalLinks"), Value("webview"), Value(phase)}));
}

void openPage(const std::string& title, const std::string& url) {
    auto config = Table::of({{"title", title}, {"stylesheet", Value(webviewTitleStylesheet())}, {"link", url}});
    // The close signal goes out before the web view is removed.
    config->set("onClose", Value([](const Args& a) -> Args {
                    QVNotification::shared().notify(signal("close"));
                    if (!a.empty()) removeContentWebview(a[0]);
                    return {};
                }));
    openContentWebview(config);
    QVNotification::shared().notify(signal("open"));
}

TablePtr withDefaults(TablePtr params) {
    return QVTable::insertDefaultKeys(params ? params : Table::make(), QVLegalLinks::defaultParams());
}

// Each step of this path has to be a table, so params must have passed through withDefaults before
// they get here.
TablePtr linkStyle(const TablePtr& params) {
    return params->get("stylesheet").asTable()->get("text").asTable()->get("ExternalLink").asTable();
}

std::string fontOf(const TablePtr& style) {
    Value font = style->get("font");
    return font.isString() ? font.asString() : engine::kSystemFont;
}

double sizeOf(const TablePtr& style) {
    return style->get("size").numberOr(12);
}

// `size` above 0 replaces the style's size.
engine::TextPtr newStyledText(engine::Group& parent, const std::string& label, const TablePtr& style, double size = 0) {
    engine::TextOptions options;
    options.text = label;
    options.font = fontOf(style);
    options.fontSize = size > 0 ? size : sizeOf(style);
    auto text = engine::newText(&parent, options);
    if (auto color = engine::colorFromValues({style->get("color")})) text->setFillColor(*color);
    return text;
}

// The address is kept as a function, not as text, so that it is computed when the link is touched.
struct LinkKind {
    const char* textKey;
    const char* event;
    std::string (*url)();
};

const LinkKind kPrivacyPolicy{"QVLegalLinks Privacy Policy", "qv_opened_pp", &QVLegalLinks::getPrivacyPolicyUrl};
const LinkKind kTermsOfService{"QVLegalLinks Terms of Service", "qv_opened_tos",
                               &QVLegalLinks::getTermsOfServiceUrl};

struct Link {
    GroupPtr group;
    double width = 0;
};

// The link's group, inserted into `parent` (nullptr: the stage); its text is centred on its origin.
// `size` above 0 replaces the style's font size.
Link newLink(const LinkKind& kind, const TablePtr& params, engine::Group* parent, double size = 0) {
    TablePtr style = linkStyle(params);
    GroupPtr group = engine::newGroup(parent);
    const std::string label = t(kind.textKey);
    engine::TextPtr text = newStyledText(*group, label, style, size);
    const double width = text->width();
    const double height = text->height();

    auto area = engine::newRect(group.get(), 0, 0, width, height + 5);
    area->setVisible(false);
    // A hidden object would otherwise get no touches, and the link would not react.
    area->setTouchableWhileHidden(true);

    // Without lineYOffset the underline sits at the text's lower edge: a height of 20 puts it at
    // 10. An offset that is present but not a number counts as 0.
    const double lineY = style->has("lineYOffset") ? style->get("lineYOffset").numberOr(0) : height / 2;
    auto line = engine::newLine(group.get(), {{-width / 2, lineY}, {width / 2, lineY}});
    line->setStrokeWidth(style->get("lineStrokeWidth").numberOr(1.5));
    if (auto color = engine::colorFromValues({style->get("color")})) line->setStrokeColor(*color);

    TablePtr sound = params->get("buttonSound").tableOr();
    // The handler keeps this pointer for as long as the link exists, so kind must be one of the
    // constants above and never a local object.
    const LinkKind* k = &kind;
    area->addEventListener("touch", Value([k, sound, label](const Args& a) -> Args {
                               TablePtr event = a.empty() ? nullptr : a[0].tableOr();
                               if (event && event->get("phase") == Value("ended")) {
                                   if (sound) QVAudio::shared().playSound(sound);
                                   logEvent(k->event, Table::make());
                                   openPage(label, k->url());
                               }
                               // Consumes every phase, not just the end of the touch, so that
                               // objects beneath the link do not receive it.
                               return {Value(true)};
                           }));
    return {group, width};
}

} // namespace

TablePtr QVLegalLinks::defaultParams() {
    TablePtr link = Table::of({{"font", engine::kSystemFont},
                               {"size", 12},
                               {"color", Value(Table::list({Value(0), Value(0), Value(0), Value(1)}))}});
    return Table::of({{"alignPolicy", "left"},
                      {"breakLine", false},
                      {"stylesheet", Value(Table::of({{"text", Value(Table::of({{"ExternalLink", Value(link)}}))}}))}});
}

std::string QVLegalLinks::getTermsOfServiceUrl() {
    return pageUrl(configQV().termsOfServiceUrl);
}

std::string QVLegalLinks::getPrivacyPolicyUrl() {
    return pageUrl(configQV().privacyPolicyUrl);
}

GroupPtr QVLegalLinks::newTermsOfService(TablePtr params) {
    return newLink(kTermsOfService, withDefaults(std::move(params)), nullptr).group;
}

GroupPtr QVLegalLinks::newPrivacyPolicy(TablePtr params) {
    return newLink(kPrivacyPolicy, withDefaults(std::move(params)), nullptr).group;
}

GroupPtr QVLegalLinks::newPrivacyPolicyAndTermsOfService(TablePtr params) {
    params = withDefaults(std::move(params));
    GroupPtr group = engine::newGroup(nullptr);
    group->setAnchorChildren(true);

    const std::string joiningText = " " + t("QVLegalLinks and") + " ";
    // With a width, the font is lowered until the line fits it (broken, until its longer line does).
    double size = 0;
    if (const double width = params->get("width").numberOr(0); width > 0) {
        const TablePtr style = linkStyle(params);
        const std::string privacyText = t(kPrivacyPolicy.textKey), termsText = joiningText + t(kTermsOfService.textKey);
        // Unbroken, the whole text has to fit. Broken, the joining word shares the lower line with
        // the terms, so it is measured with them: 50 for the privacy text against 80 for the rest
        // makes the rest the line to fit.
        const std::string line =
            !params->get("breakLine").truthy() ? privacyText + termsText
            : engine::measureText(privacyText, fontOf(style), sizeOf(style)).width >
                    engine::measureText(termsText, fontOf(style), sizeOf(style)).width
                ? privacyText
                : termsText;
        size = QVText::fittingFontSize(line, fontOf(style), sizeOf(style), width);
    }
    // The joining text is centred on the group's origin and both links are placed from its edges.
    // With widths of 20 for it, 60 for the terms and 50 for the privacy text, the terms are
    // centred at 10 + 30 = 40 and the privacy link, unbroken, at -10 - 25 = -35.
    engine::TextPtr joining = newStyledText(*group, joiningText, linkStyle(params), size);
    const double joinLeft = -joining->width() / 2;
    const double joinRight = joining->width() / 2;

    Link terms = newLink(kTermsOfService, params, group.get(), size);
    const double termsWidth = terms.width;
    terms.group->setPosition(joinRight + termsWidth / 2, 0);

    Link link = newLink(kPrivacyPolicy, params, group.get(), size);
    const GroupPtr& privacy = link.group;
    const double privacyWidth = link.width;
    if (params->get("breakLine").truthy()) {
        // One text height up, since y grows downwards. With the same widths, right alignment
        // centres the privacy link at 10 + 60 - 25 = 45, so both lines end at 70. Any other policy
        // aligns left, at -10 + 25 = 15, so both lines begin at -10.
        const double y = -joining->height();
        if (params->get("alignPolicy") == Value("right"))
            privacy->setPosition(joinRight + termsWidth - privacyWidth / 2, y);
        else
            privacy->setPosition(joinLeft + privacyWidth / 2, y);
    } else {
        privacy->setPosition(joinLeft - privacyWidth / 2, 0);
    }
    return group;
}

} // namespace qv
