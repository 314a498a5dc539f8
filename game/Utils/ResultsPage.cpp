/*
 * Lays out the results card of an end screen and plays its scoring animation on the timers and
 * transitions of a host content. Construction reads the parameters, fits rows, names and stamps to
 * the card and, unless the level failed, adds the score bar with its goal marks. Each stamped step
 * then adds its result to a running sum, and the fill that follows pops up and sends off the mark
 * of each goal it reaches. Fills share one named timer as well as the sum and the bar's position,
 * so the next stamp belongs after the callback of the one before.
 */
#include "game/Utils/ResultsPage.hpp"

#include "engine/display/Text.hpp"
#include "game/Constants.hpp"
#include "game/QVConfig/QVAudioConfig.hpp"
#include "game/Utils/GeneralStyle.hpp"
#include "game/Utils/ScreenHud.hpp"
#include "game/Utils/Sounds.hpp"
#include "game/Utils/Utils.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "qvlibrary/QVRequire.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVText.hpp"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Args;
using engine::DisplayObjectPtr;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

// Row 1's line lies this far below the card's top edge, unless the header's banner reaches lower:
// then the rows start a row's half height and a margin below the banner. Nine rows end above the
// score line.
constexpr double kRowTop = 56, kRowStep = 20, kRowHalfHeight = 9, kBannerGap = 2;
// The dotted line lies at least this far under its row's line; "SCORE:" this far above the card's
// bottom.
constexpr double kDottedLineBelow = 8, kScoreLabelFromBottom = 36;
// The dotted line's dots stand this far below the foot of the names' boxes (their descenders),
// and are this high; a name's box leaves the dots and their margins room in the row's step.
constexpr double kDotsGap = 1.5, kDotsHeight = 4, kDotsRoom = 6.5;
// The dotted line under a row is drawn at this share of its frame's width.
constexpr double kDottedLineShare = 0.8;
// The recipe's name keeps this margin to each end of the header's banner, drawn at most this high.
constexpr double kBannerMargin = 14, kBannerHeight = 44;
// Stamps and full marks start hidden at five times their size and shrink to 1 as their transition
// runs, which gives the look of being pressed onto the card.
constexpr double kHiddenScale = 5;

// The end screens' stylesheet, loaded by its path (it lives with the win screen).
std::string stylesheetPath() {
    return paths().gameOverLevelWinContentPath + "ContentGameOverLevelWinStylesheet";
}

// Describes one frame of the end screens' image sheet in the form that QVStyle::newImage and the
// loading bar take. An empty table replaces a stylesheet that yields no table, so the two lookups
// below still have something to read from.
TablePtr endSheetFrame(const std::string& name) {
    TablePtr sheet = qv::require(stylesheetPath()).tableOr();
    if (!sheet) sheet = Table::make();
    return Table::of(
        {{"name", name}, {"imageSheet", sheet->get("imageSheet")}, {"sheetInfo", sheet->get("sheetInfo")}});
}

// Makes a text in a style of the end screens, centred vertically on y. The default anchor centres
// it on x as well; step names and "SCORE:" pass 0, so x is their left end whatever their length.
// Callers check the result before using it.
DisplayObjectPtr pageText(const std::string& style, const std::string& label, double x, double y,
                          double anchorX = 0.5) {
    return qv::QVStyle::newText(Table::of({{"label", label},
                                           {"style", style},
                                           {"styleSheet", stylesheetPath()},
                                           {"x", x},
                                           {"y", y},
                                           {"anchorX", anchorX},
                                           {"anchorY", 0.5}}));
}

// A goal that is missing, of another type, NaN or infinite counts as no goal. This matters because
// the value is multiplied into a mark's x position and compared with the fill. The range is not
// checked here: a share outside 0 to 1 would place the mark beyond the bar.
std::optional<double> goalOf(const TablePtr& params, const char* key) {
    const Value v = params->get(key);
    if (!v.isNumber() || !std::isfinite(v.asNumber())) return std::nullopt;
    return v.asNumber();
}

// Looks the heads-up display up at the moment of use instead of keeping it. A null host gives
// null, and the flight then falls back to the top centre of the screen.
std::shared_ptr<ScreenHud> hudOf(const ResultsPage::Host& host) {
    return host ? host->get("hud").asObjectOf<ScreenHud>() : nullptr;
}

} // namespace

// Every field that build() reads must be set before it is called: the goals decide which marks
// exist, levelFailed whether there is a bar, and minigames how many rows are laid out. Missing
// tables become empty ones, so the rest of the class can use params and minigames without null
// checks.
std::shared_ptr<ResultsPage> ResultsPage::new_(const TablePtr& given) {
    auto page = std::make_shared<ResultsPage>();
    page->params = given ? given : Table::make();
    page->minigames = page->params->get("minigames").tableOr();
    if (!page->minigames) page->minigames = Table::make();
    page->levelFailed = page->params->get("levelFailed").truthy();
    page->starGoal = goalOf(page->params, "starGoal");
    page->diamondGoal = goalOf(page->params, "diamondGoal");
    page->diamondReward = page->params->get("diamondReward").numberOr(1);
    page->build();
    return page;
}

// Rows count from 1 and y from the card's centre. On a card 272 high with the default top and
// step, row 1 lies at -136 + 56 = -80 and row 3 at -40. The values are only right once build() has
// settled rowTop_ and rowStep_.
double ResultsPage::rowY(int index) const {
    return -fixedHeight / 2 + rowTop_ + rowStep_ * (index - 1);
}

void ResultsPage::build() {
    const double hudSpace = params->get("hudSpace").numberOr(kDefaultHudSpace);
    fixedWidth = kCardWidth;
    // The card stands in the height the heads-up display leaves, a margin above and below.
    fixedHeight = qv::screenHeight() - hudSpace - 2 * kScreenMargin;
    box = GeneralStyle::box("Default", fixedWidth, fixedHeight);
    insert(box);

    const double top = -fixedHeight / 2, left = -fixedWidth / 2, right = fixedWidth / 2;
    double titleRoom = fixedWidth - 2 * kBannerMargin;
    rowTop_ = kRowTop;
    if (auto header = GeneralStyle::image("header")) {
        // The banner is drawn low enough to leave the rows their full step under it.
        if (header->height() > kBannerHeight) header->setYScale(kBannerHeight / header->height());
        header->setPosition(0, top + 20);
        insert(header);
        titleRoom = header->width() - 2 * kBannerMargin;
        // A banner lowered to 44 reaches 20 + 22 = 42 below the card's top; with the gap and half
        // a row that makes 53, so the usual 56 holds.
        rowTop_ = std::max(kRowTop, 20 + header->height() * header->yScale() / 2 + kBannerGap + kRowHalfHeight);
    }
    const Value name = params->get("recipeName");
    if (auto title = pageText("Header", name.isNil() ? "" : name.toString(), 0, top + 20)) {
        title->setName("recipeName");
        // A long name is lowered until it stands clear of the banner's ends.
        if (auto* shown = dynamic_cast<engine::Text*>(title.get()); shown && titleRoom > 0)
            shown->setFontSize(qv::QVText::fittingFontSize(shown->text(), shown->font(), shown->fontSize(), titleRoom));
        insert(title);
    }

    const int rows = static_cast<int>(minigames->length());
    // The rows close up where the banner leaves too little room for them at the full step: the
    // last row's dotted line stays above the score line's words.
    const double lastLine = fixedHeight - kScoreLabelFromBottom - kRowHalfHeight - kBannerGap - kDottedLineBelow - 1;
    // A card 272 high has its last line at 272 - 36 - 9 - 2 - 8 - 1 = 216. From a first row at 56,
    // nine rows get (216 - 56) / 8 = 20, the full step, while ten close up to 160 / 9, about 17.8.
    // Fewer than two rows skip the division, which would otherwise be by zero for a single row.
    rowStep_ = rows > 1 ? std::min(kRowStep, (lastLine - rowTop_) / (rows - 1)) : kRowStep;
    // One empty slot per row, so that a stamp can be stored by its row number in whatever order
    // the rows are stamped.
    stamps.assign(static_cast<std::size_t>(rows), nullptr);
    // A step's name ends short of the widest grade stamp beside it. Every name takes one size:
    // the largest at which the longest fits.
    double stampHalfWidth = 0;
    // "Perfect!" stands in for the widest grade. If the text cannot be made the half width stays
    // 0, and the stamps and names are placed as if a stamp took no room.
    if (auto widest = pageText("MinigameResultPerfect", "Perfect!", 0, 0)) {
        stampHalfWidth = widest->width() / 2;
        // Only measured: a new text stands on the stage until it is put somewhere.
        widest->removeSelf();
    }
    // With the card's right edge at 125 and a widest stamp of 60, the stamps' centre lies at 125 -
    // 12 - 6 - 30 = 77. Narrower grades are centred on the same x.
    stampX_ = right - kFrameWidth - kStampMargin - stampHalfWidth;
    const double nameLeft = left + kFrameWidth + kNameMargin;
    // Continuing with that 60-wide stamp: names start at -125 + 12 + 4 = -109 and must end 6
    // before the stamp's left edge at 47, which leaves 150.
    const double nameWidth = stampX_ - stampHalfWidth - kNameGap - nameLeft;
    std::vector<DisplayObjectPtr> names, lines;
    double nameSize = 0, boxPerSize = 0;
    for (int i = 1; i <= rows; ++i) {
        TablePtr entry = minigames->get(i).tableOr();
        const double y = rowY(i);
        if (auto line = qv::QVStyle::newImage(Value(endSheetFrame("dottedline")))) {
            // Under the row, centred between the name's start and the stamp's end.
            line->setXScale(kDottedLineShare);
            // This y is provisional. Once the names have their final size, the loop further down
            // moves each line under the foot of its name.
            line->setPosition((nameLeft + stampX_ + stampHalfWidth) / 2, y + kDottedLineBelow);
            lines.push_back(line);
            // The line goes in before the name of its row, so the name is drawn over it where the
            // two touch.
            insert(line);
        }
        const Value label = entry ? entry->get("minigameName") : Value();
        if (auto text = pageText("MinigameTitle", label.isNil() ? "" : label.toString(), nameLeft, y, 0)) {
            auto* shown = dynamic_cast<engine::Text*>(text.get());
            if (shown && nameWidth > 0) {
                const double fits = qv::QVText::fittingFontSize(shown->text(), shown->font(), shown->fontSize(), nameWidth);
                // Keeps the smallest size any name needs so far; it is applied to all names after
                // the loop, when the longest has been seen.
                nameSize = nameSize > 0 ? std::min(nameSize, fits) : fits;
                // The ratio of box height to font size turns the free height of a row into a font
                // size. A box of 15 at size 12 gives 1.25, so a step of 20 allows (20 - 6.5) /
                // 1.25 = 10.8. It is measured before any resizing and taken to hold for the
                // smaller size too.
                if (shown->fontSize() > 0) boxPerSize = text->height() / shown->fontSize();
            }
            names.push_back(text);
            insert(text);
        }
    }
    // Between two rows, a name's box leaves the dotted line under it room clear of its descenders
    // and of the next row's capitals.
    if (rows > 1 && boxPerSize > 0 && nameSize > 0)
        nameSize = std::min(nameSize, std::max(1.0, rowStep_ - kDotsRoom) / boxPerSize);
    for (const DisplayObjectPtr& name : names)
        if (auto* shown = dynamic_cast<engine::Text*>(name.get()); shown && nameSize > 0) shown->setFontSize(nameSize);
    // Each dotted line stands just under the foot of its name's box.
    if (!names.empty()) {
        // For a name box 13.5 high this is 6.75 + 1.5 + 2 = 10.25. The dots then end at 12.25, one
        // unit above the next row's box, which starts at 20 - 6.75 = 13.25. All names share one
        // size, so the first one's height serves for every row.
        const double below =
            std::max(kDottedLineBelow, names.front()->height() / 2 + kDotsGap + kDotsHeight / 2);
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i]->setY(rowY(static_cast<int>(i) + 1) + below);
    }
    (void)right;
    // On a failed level the bar, its group, the percentage and both marks stay null. The animation
    // code relies on that: a stamp without a bar runs its callback directly instead of starting a
    // fill.
    if (levelFailed) return;

    // The bar is placed left of the card's centre: at 182 wide it runs from -17 - 91 = -108 to 74.
    // The score label and the percentage below take their x from these same ends.
    const double barX = -17, barY = fixedHeight / 2 - 15;
    scoreGroup = std::make_shared<engine::Group>();
    insert(scoreGroup);
    const PathGlobals& p = paths();
    scoreBar = qv::QVLoadingBar::new_(Table::of({
        {"initialValue", 0},
        {"minValue", 0},
        {"maxValue", 100},
        {"x", 0},
        {"y", 0},
        {"backgroundImage", Value(endSheetFrame("bar_exp_base"))},
        {"fillImages", Value(Table::list({Value(Table::of({{"image", Value(endSheetFrame("bar_exp_fill"))},
                                                           {"speed", 1},
                                                           {"animation", qv::kLoadingBarAnimationMove}}))}))},
        {"foregroundImage", Value(endSheetFrame("bar_exp_top"))},
        {"fillInsetLeft", -3},
        {"mask", p.gameOverContentResourcesFolder + "bar_exp_mask.png"},
        {"speed", 0.1},
        {"orientation", Value(Table::of({{"x", 1}, {"y", 0}}))},
    }));
    if (scoreBar) {
        scoreBar->setPosition(barX, barY);
        scoreGroup->insert(scoreBar);
    }
    // "SCORE:" over the bar's left end and the percentage over its right end, on one line.
    const double labelY = fixedHeight / 2 - kScoreLabelFromBottom;
    if (auto score = pageText("MinigameTitle", "SCORE:", barX - kBarWidth / 2 + 10, labelY, 0))
        scoreGroup->insert(score);
    scorePercentageInText = qv::QVStyle::newUpdatableText(Table::of({{"style", "Percentage"},
                                                                     {"styleSheet", stylesheetPath()},
                                                                     {"stringFormat", "%d %%"},
                                                                     {"value", 0},
                                                                     {"x", barX + kBarWidth / 2},
                                                                     {"y", labelY},
                                                                     {"anchorX", 1},
                                                                     {"anchorY", 0.5}}));
    if (scorePercentageInText) {
        // The updatable text is a wrapper around a display object; only the latter can be named,
        // sized and inserted, while later values go through the wrapper.
        if (auto shown = scorePercentageInText->display()) {
            shown->setName("scorePercentage");
            // The widest value the bar can show fits over the bar's right half; the count keeps
            // the size found for it.
            const double room = kBarWidth / 2 - kPercentageGap;
            if (auto* text = dynamic_cast<engine::Text*>(shown.get()))
                text->setFontSize(qv::QVText::fittingFontSize("100 %", text->font(), text->fontSize(), room));
            scoreGroup->insert(shown);
        }
    }
    // Star first, then diamond, each at its goal's share of the bar.
    auto mark = [&](const std::optional<double>& goal, const char* frame) -> DisplayObjectPtr {
        if (!goal || !scoreBar) return nullptr;
        DisplayObjectPtr image = qv::QVStyle::newImage(Value(endSheetFrame(frame)));
        if (!image) return nullptr;
        image->setName(frame);
        // The mark's x is in the bar's own coordinates, measured from its middle. A goal of 0.5
        // gives 1 - 91 + 91 = 1, and 0.8 gives 1 - 91 + 145.6 = 55.6.
        image->setPosition(1 - kBarWidth / 2 + kBarWidth * *goal, 0);
        // The mark becomes a child of the bar, so the full mark that replaces it can take over the
        // same x and y.
        scoreBar->insert(image);
        return image;
    };
    starMark = mark(starGoal, "bar_exp_goalstarempty");
    diamondMark = mark(diamondGoal, "bar_exp_goalgemempty");
}

// Creates the stamp at once but keeps it hidden until the transition's delay is over. The score is
// added and the fill begun in onStart, so the bar moves while the stamp is still shrinking into
// place. Without a host nothing happens, and the callback is not run.
void ResultsPage::animateResultStampByIndex(const Host& host, const TablePtr& entry, int index,
                                            std::function<void()> callback) {
    if (!host) return;
    const Value result = entry ? entry->get("result") : Value();
    std::optional<double> points;
    if (result.isNumber()) points = result.asNumber();
    // The grade names both the style and the label, as in "MinigameResultPerfect" and "Perfect!".
    // A step without a numeric result passes no points here and counts as 0 in the sum.
    const std::string grade = Utils::getResultForPoints(points);
    DisplayObjectPtr stamp =
        pageText("MinigameResult" + grade, grade + "!", stampX(), rowY(index));
    if (!stamp) return;
    stamp->setName("stamp" + std::to_string(index));
    stamp->setXScale(kHiddenScale);
    stamp->setYScale(kHiddenScale);
    stamp->setVisible(false);
    insert(stamp);
    // A row number outside the list is still drawn where rowY() puts it, but not recorded, which
    // keeps the write inside the vector.
    if (index >= 1 && static_cast<std::size_t>(index) <= stamps.size())
        stamps[static_cast<std::size_t>(index - 1)] = stamp;

    // The listener holds page, host and stamp weakly, so a pending transition does not keep a
    // closed screen alive through its captures. Each is locked again when the listener runs.
    std::weak_ptr<ResultsPage> weakPage = std::static_pointer_cast<ResultsPage>(shared_from_this());
    std::weak_ptr<qv::QVContent> weakHost = host;
    std::weak_ptr<engine::DisplayObject> weakStamp = stamp;
    const bool fail = grade == "Fail";
    const double value = points.value_or(0);
    host->transitionTo(
        Value(stamp),
        Table::of({{"time", 200},
                   {"delay", 400},
                   {"xScale", 1},
                   {"yScale", 1},
                   {"transition", "outBack"},
                   {"onStart", Value([weakPage, weakHost, weakStamp, fail, value, callback](const Args&) {
                        playSoundEffect(fail ? "kSFXResultScoreFail" : "kSFXResultScore");
                        if (auto s = weakStamp.lock()) s->setVisible(true);
                        auto page = weakPage.lock();
                        auto hostNow = weakHost.lock();
                        if (page && hostNow && page->scoreBar) {
                            // Divides by the number of all steps, not of those stamped so far, so
                            // the bar never has to fall back for a later, weaker step. Results of
                            // 0.9, 0.6 and 0.75 give the targets 0.3, 0.5 and 0.75. The sum is
                            // added to exactly once per stamp, here.
                            const double n = static_cast<double>(page->minigames->length());
                            page->resultSum_ += value;
                            page->fillTo(page->resultSum_ / n, hostNow, callback);
                        } else if (callback) {
                            callback();
                        }
                        return Args{};
                    })}}));
}

// Moves scoreInPercent to the target in steps and redraws the bar at each tick. A target that is
// not finite is replaced by the current position, so the first tick ends the fill and the callback
// still runs.
void ResultsPage::fillTo(double target, const Host& host, std::function<void()> callback) {
    if (!host) return;
    // A target that is no number (a result that was not one) fills nothing and shows nothing.
    if (!std::isfinite(target)) target = scoreInPercent;
    // The percentage is given its final value as the fill begins and does not follow the ticks.
    // Adding a half before the floor rounds to the nearest whole number: 0.667 gives 67.2 and
    // shows 67.
    if (scorePercentageInText) scorePercentageInText->setValue(std::floor(target * 100 + 0.5), 200);
    playSoundEffect("kSFXBarFillLoop");
    std::weak_ptr<ResultsPage> weakPage = std::static_pointer_cast<ResultsPage>(shared_from_this());
    std::weak_ptr<qv::QVContent> weakHost = host;
    host->startTimer(Value(kFillTimer), 10, Value([weakPage, weakHost, target, callback](const Args&) {
                         auto page = weakPage.lock();
                         auto hostNow = weakHost.lock();
                         if (!page || !hostNow) return Args{};
                         // A rest of at most one step is taken as the target itself. Going from 0
                         // to 0.333, the value reaches about 0.33 in 33 ticks and the 34th sets
                         // 0.333. Adding 0.01 alone could stop just short of a goal equal to the
                         // target or run past it. A target below the current value is taken in a
                         // single tick.
                         if (target - page->scoreInPercent <= 0.01)
                             page->scoreInPercent = target;
                         else
                             page->scoreInPercent += 0.01;
                         std::function<void()> completion;
                         if (page->scoreInPercent >= target) {
                             // Stopping the timer drops this listener with what it holds.
                             completion = callback;
                             // From here on the listener's own captures must not be touched. The
                             // code below uses only the locals page, hostNow and completion.
                             hostNow->stopTimer(Value(kFillTimer));
                             stopSoundEffect("kSFXBarFillLoop");
                         }
                         // The mark's pointer doubles as the "not yet collected" flag: it becomes
                         // null when the flight is set up, so later ticks and later fills pass
                         // this test without collecting the goal twice.
                         if (page->starGoal && page->starMark && page->scoreInPercent >= *page->starGoal) {
                             playSoundEffect("kSFXBarCollectStar");
                             page->putRealMarkInStampAndMove(hostNow, "star");
                         }
                         if (page->diamondGoal && page->diamondMark &&
                             page->scoreInPercent >= *page->diamondGoal) {
                             playSoundEffect("kSFXBarCollectStar");
                             page->putRealMarkInStampAndMove(hostNow, "diamond");
                         }
                         if (page->scoreBar) page->scoreBar->setPercent(page->scoreInPercent, false);
                         // Runs last, after the timer is stopped, the goals are checked and the
                         // bar is drawn. A callback that starts the next fill under the same timer
                         // name is therefore not cancelled by this one.
                         if (completion) completion();
                         return Args{};
                     }),
                     0);
}

// Replaces the waiting mark with one full star, or with one full gem per diamond of the reward,
// each shrinking into place on the bar before it flies. Without a bar, a host or a waiting mark it
// does nothing, so a repeated call is harmless.
void ResultsPage::putRealMarkInStampAndMove(const Host& host, const std::string& kind) {
    const bool star = kind == "star";
    // A reference to the field, not a copy: setting it to null at the end is what marks the goal
    // as collected.
    DisplayObjectPtr& waiting = star ? starMark : diamondMark;
    if (!waiting || !scoreBar || !host) return;
    // The reward is cut to a whole number and raised to at least 1: 2.9 gives two gems, 0 gives
    // one.
    const int count = star ? 1 : std::max(1, static_cast<int>(diamondReward));
    const double x = waiting->x(), y = waiting->y();
    // Shared by all gems of this call. Each adds 100 as its pop-up completes, so three gems that
    // finish together leave after 100, 200 and 300 ms instead of flying as one.
    auto flightDelay = std::make_shared<double>(0);
    std::weak_ptr<ResultsPage> weakPage = std::static_pointer_cast<ResultsPage>(shared_from_this());
    std::weak_ptr<qv::QVContent> weakHost = host;
    for (int i = 0; i < count; ++i) {
        DisplayObjectPtr full = qv::QVStyle::newImage(
            Value(endSheetFrame(star ? "bar_exp_goalstarfull" : "bar_exp_goalgemfull")));
        if (!full) continue;
        full->setName(star ? "flyingStar" : "flyingDiamond");
        full->setPosition(x, y);
        full->setXScale(kHiddenScale);
        full->setYScale(kHiddenScale);
        full->setVisible(false);
        full->setAlpha(0);
        scoreBar->insert(full);
        std::weak_ptr<engine::DisplayObject> weakMark = full;
        host->transitionTo(
            Value(full),
            Table::of({{"time", 300},
                       {"xScale", 1},
                       {"yScale", 1},
                       {"alpha", 1},
                       {"transition", "outBack"},
                       {"onStart", Value([weakMark](const Args&) {
                            if (auto m = weakMark.lock()) m->setVisible(true);
                            return Args{};
                        })},
                       {"onComplete", Value([weakPage, weakHost, weakMark, star, flightDelay](const Args&) {
                            auto page = weakPage.lock();
                            auto hostNow = weakHost.lock();
                            auto m = weakMark.lock();
                            if (!page || !hostNow || !m || !page->scoreBar) return Args{};
                            // The destination is worked out when the pop-up completes, not when it
                            // is set up, so it reflects where the heads-up display stands then.
                            std::pair<double, double> target{qv::centerX(), qv::screenTop()};
                            if (auto hud = hudOf(hostNow)) {
                                const auto local = star ? hud->getStarPosition() : hud->getDiamondPosition();
                                const engine::Point content = hud->localToContent(local.first, local.second);
                                target = {content.x, content.y};
                            }
                            // Both sources give a point in content coordinates, while
                            // moveFullMark() expects the bar's, the space the mark still lives in.
                            const engine::Point inBar =
                                page->scoreBar->contentToLocal(target.first, target.second);
                            *flightDelay += 100;
                            page->moveFullMark(hostNow, m, inBar.x, inBar.y, star ? "star" : "diamond",
                                               *flightDelay);
                            return Args{};
                        })}}));
    }
    // The empty mark goes only after its position was read and the full ones were put in its
    // place.
    waiting->removeSelf();
    waiting = nullptr;
}

// After the delay, moves the mark from its parent into the host and flies it along a curve made of
// separate x and y transitions. Reaching the end of the y movement counts as the landing.
void ResultsPage::moveFullMark(const Host& host, const DisplayObjectPtr& mark, double x, double y,
                               const std::string& kind, double delay) {
    if (!host || !mark) return;
    const bool star = kind == "star";
    std::weak_ptr<qv::QVContent> weakHost = host;
    std::weak_ptr<engine::DisplayObject> weakMark = mark;
    host->startTimer(
        delay, Value([weakHost, weakMark, x, y, star](const Args&) {
            auto hostNow = weakHost.lock();
            auto m = weakMark.lock();
            if (!hostNow || !m) return Args{};
            // The mark flies over everything the host shows, the heads-up display it lands on
            // included: it moves on top of the host, staying where it stands, and (x, y) is
            // carried over into the host's coordinates.
            double toX = x, toY = y;
            // Start and end are converted through the old parent before the insert, since
            // afterwards the parent's coordinates no longer describe the mark. If the mark is
            // already a direct child of the host, x and y are used as they are.
            if (auto from = m->parent(); from && from.get() != hostNow.get()) {
                const engine::Point at = from->localToContent(m->x(), m->y());
                const engine::Point target = from->localToContent(x, y);
                const engine::Point start = hostNow->contentToLocal(at.x, at.y);
                const engine::Point end = hostNow->contentToLocal(target.x, target.y);
                hostNow->insert(m);
                m->setPosition(start.x, start.y);
                toX = end.x;
                toY = end.y;
            }
            m->setRotation(0);
            // The spin repeats without end under its own name, which is how the landing can cancel
            // it without disturbing the mark's other transitions.
            if (star)
                hostNow->transitionTo(Value(m),
                                      Table::of({{"rotation", -360}, {"time", 300}, {"iterations", -1}}),
                                      Value(kStarRotation));
            // Built as a value first because it is the completion of the y transition below. It
            // holds host and mark weakly, so a landing after either is gone plays and posts
            // nothing.
            auto landing = Value([weakHost, weakMark, star](const Args&) {
                auto h = weakHost.lock();
                auto landed = weakMark.lock();
                if (!h || !landed) return Args{};
                if (star) h->cancelTransition(Value(kStarRotation));
                playSoundEffect("kSFXHudCollectStar");
                std::weak_ptr<engine::DisplayObject> gone = landed;
                h->transitionTo(Value(landed), Table::of({{"xScale", 4},
                                                          {"yScale", 4},
                                                          {"alpha", 0.0001},
                                                          {"time", 200},
                                                          {"onComplete", Value([gone](const Args&) {
                                                               if (auto g = gone.lock()) g->removeSelf();
                                                               return Args{};
                                                           })}}));
                // Posted once per landed mark, as its 200 ms burst begins and not when it has
                // faded, so a reward of three gems posts three times.
                qv::QVNotification::shared().notify(Value(star ? kUpdateLevelRank : kUpdateDiamondsAmount));
                return Args{};
            });
            // The fall takes 800 ms, the same as the two sideways halves of 400 ms together, so x
            // and y arrive at the same moment. Changing one duration means changing the others.
            hostNow->transitionTo(Value(m), Table::of({{"y", toY}, {"time", 800}, {"onComplete", landing}}));
            // Swings out to the right by a random distance, so several gems do not follow one
            // path. From x = 10 with a draw of 150, the mark reaches 160 after 400 ms and then
            // returns to toX.
            const double sideways = m->x() + static_cast<double>(qv::randomInteger(90, 200));
            hostNow->transitionTo(
                Value(m),
                Table::of({{"x", sideways},
                           {"time", 400},
                           {"transition", "outQuad"},
                           {"onComplete", Value([weakHost, weakMark, toX](const Args&) {
                                auto h = weakHost.lock();
                                auto back = weakMark.lock();
                                if (h && back)
                                    h->transitionTo(
                                        Value(back),
                                        Table::of({{"x", toX}, {"time", 400}, {"transition", "inQuad"}}));
                                return Args{};
                            })}}));
            return Args{};
        }));
}

// Makes the fill position and the card's size readable by name for code that works with dynamic
// values; other keys go to the group.
Value ResultsPage::get(std::string_view key) const {
    if (key == "scoreInPercent") return Value(scoreInPercent);
    if (key == "fixedWidth") return Value(fixedWidth);
    if (key == "fixedHeight") return Value(fixedHeight);
    return engine::Group::get(key);
}

} // namespace game
