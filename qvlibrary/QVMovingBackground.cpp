/*
 * Builds a chain of images in create and keeps it running in moveBackground. create checks the
 * parameters, stores the sense and the velocity, then has initialize place images from the bottom
 * or right edge towards smaller coordinates until one is off screen. images_ and live_ run in
 * parallel: live_[n - 1] belongs to entry n and is empty while that entry has no image.
 * moveBackground treats the entries as a ring, in which the neighbour of an empty entry decides
 * when and where its image is made.
 */
#include "qvlibrary/QVMovingBackground.hpp"

#include "engine/display/Image.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVMath.hpp"
#include "qvlibrary/QVScreenDimensions.hpp"
#include "qvlibrary/QVUtilDisplay.hpp"

#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kBadInfo = "ERROR: QVMovingBackground - Images info not provided correctly";

/// A number, or a draw from {min, max} (absent ends 0), or 0.
double drawOffset(const Value& offset) {
    if (offset.isNumber()) return offset.asNumber();
    if (auto range = offset.tableOr()) {
        // A missing bound counts as 0. With {min = 10, max = 30}, a randomUnit() of 0.25 gives 10
        // + 0.25 * 20 = 15.
        double low = range->get("min").numberOr(0);
        double high = range->get("max").numberOr(0);
        return low + randomUnit() * (high - low);
    }
    return 0;
}

// The distance from the middle of a centred image to its side, with the scale applied: a width of
// 200 at xScale 0.5 gives 50.
double halfWidthOf(const engine::DisplayObject& image) {
    return image.width() * image.xScale() / 2;
}
double halfHeightOf(const engine::DisplayObject& image) {
    return image.height() * image.yScale() / 2;
}

} // namespace

// ---- construction --------------------------------------------------------------------------

MovingBackgroundPtr QVMovingBackground::create(const TablePtr& params) {
    TablePtr images = params ? params->get("images").tableOr() : nullptr;
    // Null params end here as well, so the lines below can use params without a test.
    if (!images || images->length() == 0) raiseAssertion("list of images is empty");
    TablePtr sense = params->get("sense").tableOr();
    double sx = sense ? sense->get("x").numberOr(0) : 0;
    double sy = sense ? sense->get("y").numberOr(0) : 0;
    // The comparison is true when both components are zero or both are set: {0, 0} and {1, 1}
    // fail, {0, -3} passes. A missing sense reads as {0, 0} and fails too, so sense is not null
    // when it is written to below.
    if (!std::isfinite(sx) || !std::isfinite(sy) || (sx == 0) == (sy == 0))
        raiseAssertion("Sense must be either vertical or horizontal");
    Value velocity = params->get("velocity");
    if (!velocity.isNumber() || !std::isfinite(velocity.asNumber()))
        raiseError("QVMovingBackground", "new", "velocity must be a number");

    // Normalised in place: the non-zero component becomes 1 or -1.
    sx = sx > 0 ? 1 : (sx < 0 ? -1 : 0);
    sy = sy > 0 ? 1 : (sy < 0 ? -1 : 0);
    sense->set("x", sx);
    sense->set("y", sy);

    auto background = std::make_shared<MovingBackground>();
    engine::insertIntoParentOrStage(nullptr, background);
    background->images_ = images;
    background->sense_ = sense;
    background->senseX_ = sx;
    background->senseY_ = sy;
    // Must follow the two sense assignments, because the motion sign is derived from them.
    background->setVelocity(velocity.asNumber());
    background->initialize();
    return background;
}

// ---- images --------------------------------------------------------------------------------

MovingBackground::Live MovingBackground::makeImage(const Value& infoValue) {
    TablePtr info = infoValue.tableOr();
    if (!info) raiseAssertion(kBadInfo);
    Live live;
    Value file = info->get("file"), width = info->get("width"), height = info->get("height");
    Value sheet = info->get("imageSheet"), sheetInfo = info->get("sheetInfo"), name = info->get("imageName");
    Value builder = info->get("newImage");
    // A file without a numeric width and height does not match here and falls through to the next
    // shapes.
    if (file.isString() && width.isNumber() && height.isNumber()) {
        live.image = engine::newSizedImage(nullptr, file.asString(), width.asNumber(), height.asNumber());
        if (!live.image)
            raiseError("QVMovingBackground", "infoToImage", "cannot load the image " + file.asString());
    } else if (!sheet.isNil() && !sheetInfo.isNil() && !name.isNil()) {
        live.image = imageFromImageSheet(sheet, sheetInfo, name);
        if (!live.image)
            raiseError("QVMovingBackground", "infoToImage", "no frame " + name.toString() + " in the sheet");
    } else if (builder.isFunction()) {
        live.image = builder.call1({infoValue}).asObjectOf<engine::DisplayObject>();
        if (!live.image) raiseError("QVMovingBackground", "infoToImage", "newImage gave no display object");
    } else {
        raiseAssertion(kBadInfo);
    }
    // All placement adds or subtracts half sizes from the position, so the position has to be the
    // centre. An image from newImage whose info has neither file nor imageSheet keeps the anchor
    // its builder gave it.
    if (!file.isNil() || !sheet.isNil()) live.image->setAnchor(0.5, 0.5);
    // Kept with the image rather than drawn at placement, since the neighbour made later is placed
    // with these same values.
    live.offsetX = drawOffset(info->get("offsetX"));
    live.offsetY = drawOffset(info->get("offsetY"));
    // The image joins the group without a position; the caller has to set it.
    insert(live.image);
    return live;
}

// Expects an entry of at least 1. Growing live_ can move its elements, so pointers and references
// into it do not outlast a call that grows it.
std::optional<MovingBackground::Live>& MovingBackground::slot(std::size_t entry) {
    if (live_.size() < entry) live_.resize(entry);
    return live_[entry - 1];
}

engine::DisplayObjectPtr MovingBackground::imageOf(std::size_t entry) const {
    if (entry < 1 || entry > live_.size() || !live_[entry - 1]) return nullptr;
    return live_[entry - 1]->image;
}

engine::Point MovingBackground::offsetsOf(std::size_t entry) const {
    if (entry < 1 || entry > live_.size() || !live_[entry - 1]) return {0, 0};
    return {live_[entry - 1]->offsetX, live_[entry - 1]->offsetY};
}

// Image positions are relative to the group, so the group's own position is added. Touching an
// edge from outside already counts as out: with the left edge at 0 and a half width of 50, x = -50
// is out and x = -49 is not.
bool MovingBackground::isOutOfScreen(const Live& live) const {
    const auto& image = *live.image;
    double ix = image.x() + x(), iy = image.y() + y();
    double hw = halfWidthOf(image), hh = halfHeightOf(image);
    return ix >= screenRight() + hw || ix <= screenLeft() - hw || iy <= screenTop() - hh ||
           iy >= screenBottom() + hh;
}

bool MovingBackground::gapTest(const Live& live) const {
    const auto& image = *live.image;
    double hw = halfWidthOf(image), hh = halfHeightOf(image);
    return (senseX_ > 0 && image.x() + hw >= screenLeft()) ||
           (senseX_ < 0 && image.x() - hw <= screenRight()) ||
           (senseY_ > 0 && image.y() + hh >= screenTop()) ||
           (senseY_ < 0 && image.y() - hh <= screenBottom());
}

// ---- the initial fill ----------------------------------------------------------------------

bool MovingBackground::infoToImage(std::size_t entry) {
    if (entry < 1) return false;
    slot(entry); // sized before the previous entry is looked at
    // Null for the first image of the fill, because the entry before it is one of the caller's
    // own, which have no image yet. That image starts flush with the screen edge instead.
    const Live* previous = entry > 1 && live_[entry - 2] ? &*live_[entry - 2] : nullptr;
    Live live = makeImage(images_->get(static_cast<double>(entry)));
    double hw = halfWidthOf(*live.image), hh = halfHeightOf(*live.image);
    if (vertical()) {
        double py = screenBottom() - hh;
        if (previous) {
            // With the screen from 0 to 480, images 200 high and no offset, the centres come out
            // at 380, 180, -20 and -220; the last is the first one wholly off screen and ends the
            // fill. The tests below are negated so that a NaN fails them too.
            double step = previous->offsetY + halfHeightOf(*previous->image) + hh;
            py = previous->image->y() - step;
            // An image that does not lie further up than the previous one never gets the fill
            // off the screen.
            if (!(step > 0) || !(py < previous->image->y()))
                raiseError("QVMovingBackground", "initialize",
                           "the images do not advance: offsetY plus the half heights is zero or negative");
        }
        live.image->setPosition(centerX(), py);
    } else {
        double px = screenRight() - hw;
        if (previous) {
            double step = previous->offsetX + halfWidthOf(*previous->image) + hw;
            px = previous->image->x() - step;
            if (!(step > 0) || !(px < previous->image->x()))
                raiseError("QVMovingBackground", "initialize",
                           "the images do not advance: offsetX plus the half widths is zero or negative");
        }
        live.image->setPosition(px, centerY());
    }
    bool out = isOutOfScreen(live);
    slot(entry) = std::move(live);
    return out;
}

// Appends copies of the caller's entries and gives images only to the appended ones. With 3
// entries and a fill of 5 images, entries 4 to 8 get images and idx ends at 3.
void MovingBackground::initialize() {
    const std::size_t count = images_->length();
    std::vector<Value> infos = images_->listValues();
    std::size_t idx = 1;
    for (;;) {
        images_->push(infos[idx - 1]);
        idx = idx % count + 1;
        if (infoToImage(images_->length())) break;
    }
    // Completes the last round, so the length stays a multiple of count and the step from the last
    // entry back to entry 1 keeps the caller's order. In the example above entry 9 is added.
    for (std::size_t i = idx; i <= count; ++i)
        images_->push(infos[i - 1]);
    // Gives the entries added without an image their empty slots.
    live_.resize(images_->length());
}

// ---- motion --------------------------------------------------------------------------------

void MovingBackground::setVelocity(double newVelocity) {
    velocity_ = newVelocity;
    // Sense and velocity combine like factors: sense -1 with velocity -2 moves by +2, so the sign
    // is +1. A velocity of 0 takes the sign of the sense.
    int senseSign = (senseX_ != 0 ? senseX_ : senseY_) > 0 ? 1 : -1;
    sign_ = newVelocity < 0 ? -senseSign : senseSign;
}

void MovingBackground::moveBackground(std::optional<double> newVelocity) {
    if (newVelocity) setVelocity(*newVelocity);
    const std::size_t m = images_->length();
    if (live_.size() < m) live_.resize(m);
    for (std::size_t i = 1; i <= m; ++i) {
        std::optional<Live>& current = live_[i - 1];
        if (!current) {
            // Higher entries lie at smaller coordinates. Motion towards larger ones therefore
            // needs entry i beyond i - 1, and the opposite motion needs it beyond i + 1, both
            // wrapping round the ends of the list.
            std::size_t predecessor = sign_ > 0 ? (i == 1 ? m : i - 1) : (i == m ? 1 : i + 1);
            const std::optional<Live>& pred = live_[predecessor - 1];
            // Only a neighbour that is itself on screen gets a follower, which keeps one pass from
            // filling every empty slot with images far outside.
            if (pred && !isOutOfScreen(*pred) && gapTest(*pred)) {
                Live live = makeImage(images_->get(static_cast<double>(i)));
                double hw = halfWidthOf(*live.image), hh = halfHeightOf(*live.image);
                const auto& p = *pred->image;
                if (vertical()) {
                    live.image->setPosition(centerX() + pred->offsetX,
                                            p.y() - sign_ * (pred->offsetY + halfHeightOf(p) + hh));
                } else {
                    live.image->setPosition(p.x() - sign_ * (pred->offsetX + halfWidthOf(p) + hw),
                                            centerY() + pred->offsetY);
                }
                current = std::move(live);
            }
        } else if (isOutOfScreen(*current)) {
            // The image leaves the display and its slot is emptied; the entry can get a new image,
            // with newly drawn offsets, from the next step on.
            current->image->removeSelf();
            current.reset();
        }
        if (current) current->image->translate(senseX_ * velocity_, senseY_ * velocity_);
    }
}

} // namespace qv
