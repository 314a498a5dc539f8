/*
 * Turns a skeleton JSON document into shared, read-only data, with names resolved to indexes or
 * pointers and lengths multiplied by the load scale. Text is decoded first, then fromValue() runs
 * the section readers in dependency order, because each one looks up names in the vectors the
 * earlier ones filled. The helpers at the top check the type of a field and supply its default.
 * The first bad value throws SkeletonError, so a caller gets either a complete SkeletonData or
 * none. The find functions serve both the readers and later users of the data.
 */
#include "engine/skeleton/SkeletonData.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/PercentCoding.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The noreturn mark matters: curve() and blend() end in a call to this with no return value after
// it, and other callers go straight on to use the value they have just checked.
[[noreturn]] void fail(const std::string& what) {
    throw SkeletonError("skeleton data: " + what);
}

// JSON objects and arrays both decode to tables: an array has only the keys 1..n, an object
// none of them (an empty one is either).
bool isList(const Value& v) {
    // A table with both list entries and named keys passes neither this test nor isRecord(): with
    // entries 1, 2 and "a" the size is 3 and the length 2. An empty table passes both, so {} is
    // accepted for bones and [] for skins.
    return v.isTable() && v.asTable()->size() == v.asTable()->length();
}
bool isRecord(const Value& v) {
    return v.isTable() && v.asTable()->length() == 0;
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A record field that must be a table when present (nullptr when absent).
TablePtr optionalTable(const TablePtr& record, const char* key, const std::string& where) {
    Value v = record->get(key);
    if (v.isNil()) return nullptr;
    if (!isRecord(v)) fail(where + ": " + key + " must be a record");
    return v.asTable();
}

// An absent field gives the fallback, but a field of the wrong type is an error and never falls
// back. Non-finite values are refused too; timelineKeys() depends on that, since a NaN time would
// break the ordering its sort needs.
double number(const TablePtr& record, const char* key, double fallback, const std::string& where) {
    Value v = record->get(key);
    if (v.isNil()) return fallback;
    if (!v.isNumber() || !std::isfinite(v.asNumber())) fail(where + ": " + key + " must be a number");
    return v.asNumber();
}

std::string text(const TablePtr& record, const char* key, const std::string& fallback,
                 const std::string& where) {
    Value v = record->get(key);
    if (v.isNil()) return fallback;
    if (!v.isString()) fail(where + ": " + key + " must be a text");
    return v.asString();
}

TablePtr recordAt(const Value& v, const std::string& where) {
    if (!isRecord(v)) fail(where + " must be a record");
    return v.asTable();
}

// The fallback is used only when the field is absent. Text that colorFromHex() rejects is an
// error, so a misspelt colour does not silently turn into the default.
Color color(const TablePtr& record, const char* key, Color fallback, const std::string& where) {
    Value v = record->get(key);
    if (v.isNil()) return fallback;
    if (!v.isString()) fail(where + ": " + key + " must be hex text");
    auto c = colorFromHex(v.asString());
    if (!c) fail(where + ": " + key + " " + quoted(v.asString()) + " is not rrggbb or rrggbbaa");
    return *c;
}

Curve curve(const TablePtr& key, const std::string& where) {
    Value v = key->get("curve");
    if (v.isNil() || v == Value("linear")) return Curve::Linear;
    if (v == Value("stepped")) return Curve::Stepped;
    fail(where + ": curve must be \"linear\" or \"stepped\"");
}

BlendMode blend(const TablePtr& record, const std::string& where) {
    std::string name = text(record, "blend", "normal", where);
    if (name == "normal") return BlendMode::Normal;
    // Two spellings select additive blending. The match is case-sensitive, and any name not listed
    // here is refused.
    if (name == "add" || name == "additive") return BlendMode::Add;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "screen") return BlendMode::Screen;
    fail(where + ": unknown blend " + quoted(name));
}

// The keys of a timeline list, each a record with a non-negative time, sorted by time (keys of
// equal time keep their order).
std::vector<TablePtr> timelineKeys(const Value& list, const std::string& where) {
    if (!isList(list)) fail(where + " must be a list of keys");
    // The checked time is held beside its record so that the sort compares plain numbers. A key
    // without a time counts as being at 0.
    std::vector<std::pair<double, TablePtr>> keyed;
    for (const Value& item : list.asTable()->listValues()) {
        TablePtr key = recordAt(item, where + " key");
        double t = number(key, "time", 0, where);
        if (t < 0) fail(where + ": a key has a negative time");
        keyed.emplace_back(t, key);
    }
    // Stability keeps file order for equal times: keys at 0.5, 0.2, 0.5 come out as the 0.2 key,
    // then the first 0.5 key, then the second. The rest of the code may rely on ascending times,
    // as eventsBetween() does when it stops early.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TablePtr> out;
    out.reserve(keyed.size());
    for (auto& k : keyed)
        out.push_back(k.second);
    return out;
}

} // namespace

std::optional<Color> colorFromHex(std::string_view s) {
    if (s.size() != 6 && s.size() != 8) return std::nullopt;
    // Alpha starts at 1 and is overwritten only by a fourth digit pair, so six-digit text is
    // opaque. For example "ff8000" gives red 255/255 = 1, green 128/255 = about 0.502, blue 0 and
    // alpha 1.
    float parts[4] = {1, 1, 1, 1};
    // Stepping by two never reads past the end, because the length check above lets only 6 or 8
    // characters through.
    for (std::size_t i = 0; i < s.size(); i += 2) {
        int hi = percent::hexDigit(s[i]), lo = percent::hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

// Positions and sizes come back with the load scale already applied. The text in "type" is
// readable even for kinds that are not drawn; an unknown field name gives an empty value.
Value Attachment::get(std::string_view k) const {
    if (k == "key") return key;
    if (k == "name") return name;
    if (k == "type") return type;
    if (k == "x") return x;
    if (k == "y") return y;
    if (k == "rotation") return rotation;
    if (k == "scaleX") return scaleX;
    if (k == "scaleY") return scaleY;
    if (k == "width") return width;
    if (k == "height") return height;
    return {};
}

// The slot index is part of the map key, so one attachment key may stand for different attachments
// in different slots. Only this skin is searched; falling back to the default skin is left to the
// caller.
AttachmentPtr Skin::find(int slot, const std::string& key) const {
    auto it = attachments.find({slot, key});
    return it == attachments.end() ? nullptr : it->second;
}

Value EventData::get(std::string_view key) const {
    if (key == "name") return name;
    if (key == "intValue") return intValue;
    if (key == "floatValue") return floatValue;
    if (key == "stringValue") return stringValue;
    return {};
}

Value Animation::get(std::string_view key) const {
    if (key == "name") return name_;
    if (key == "duration") return duration_;
    return {};
}

// The window is open at the start and closed at the end, so calls that pass the previous end as
// the next start report each key once: a key at 0.5 is in (0.2, 0.5] but not in (0.5, 0.9].
// Starting at 0 skips a key at 0, hence the negative start. Matches are appended without clearing
// the output, and the pointers lead into this animation's own storage, so they must not outlive
// it.
void Animation::eventsBetween(double from, double to, std::vector<const EventKey*>& out) const {
    for (const EventKey& e : events_) {
        // Stopping here is right only because the keys were sorted by time when they were read.
        if (e.time > to) break;
        if (e.time > from || (from < 0 && e.time >= 0)) out.push_back(&e);
    }
}

std::shared_ptr<const SkeletonData> SkeletonData::fromJson(std::string_view text, double scale) {
    json::DecodeResult r = json::decode(text);
    if (!r.ok()) fail("not JSON: " + r.error);
    return fromValue(r.value, scale);
}

std::shared_ptr<const SkeletonData> SkeletonData::fromValue(const Value& document, double scale) {
    if (!isRecord(document)) fail("the document must be a JSON object");
    // Zero is refused along with negative and non-finite scales: it would collapse every position
    // and size to nothing.
    if (!std::isfinite(scale) || scale <= 0) fail("the scale must be a positive number");
    TablePtr doc = document.asTable();
    auto data = std::make_shared<SkeletonData>();
    data->scale_ = scale;
    Value info = doc->get("skeleton");
    if (!info.isNil() && !isRecord(info)) fail("skeleton must be a record");
    data->info_ = info.isTable() ? info.asTable() : Table::make();
    // Keep this order. Slots look up bones, skins look up slots, and animations look up bones,
    // slots, skins and events; a section read too early would find its names unknown.
    data->readBones(doc->get("bones"));
    data->readSlots(doc->get("slots"));
    data->readSkins(doc->get("skins"));
    // Setup attachments can be checked only now, because the skins refer to slots by index and so
    // are read after them. A slot that names no attachment is skipped.
    for (std::size_t i = 0; i < data->slots_.size(); ++i)
        if (!data->slots_[i].attachment.empty() && !data->inAnySkin(int(i), data->slots_[i].attachment))
            fail("slot " + quoted(data->slots_[i].name) + " names attachment " +
                 quoted(data->slots_[i].attachment) + " that no skin holds for it");
    data->readEvents(doc->get("events"));
    data->readAnimations(doc->get("animations"));
    return data;
}

void SkeletonData::readBones(const Value& v) {
    if (v.isNil()) return;
    if (!isList(v)) fail("bones must be a list");
    for (const Value& item : v.asTable()->listValues()) {
        TablePtr r = recordAt(item, "a bone");
        BoneData b;
        Value name = r->get("name");
        if (!name.isString() || name.asString().empty()) fail("a bone has no name");
        b.name = name.asString();
        std::string where = "bone " + quoted(b.name);
        // Names must be unique because lookups return the first match, and a second bone of the
        // same name could never be reached.
        if (findBone(b.name) >= 0) fail(where + " is declared twice");
        std::string parent = text(r, "parent", "", where);
        if (!parent.empty()) {
            // Only the bones already stored are searched, so a bone that names itself or a later
            // bone as parent fails. Every parent index is therefore smaller than the bone's own,
            // which rules out cycles and lets one forward pass handle parents before children. The
            // first bone can only be a root, as there is nothing yet to find.
            b.parent = findBone(parent);
            if (b.parent < 0) fail(where + " names unknown parent " + quoted(parent));
        }
        // Lengths and offsets take the load scale; rotation and scale factors do not. With a scale
        // of 0.5, x = 40 is stored as 20 while scaleX = 2 stays 2. Scaling the factors as well
        // would shrink child bones twice.
        b.length = number(r, "length", 0, where) * scale_;
        b.x = number(r, "x", 0, where) * scale_;
        b.y = number(r, "y", 0, where) * scale_;
        b.rotation = number(r, "rotation", 0, where);
        b.scaleX = number(r, "scaleX", 1, where);
        b.scaleY = number(r, "scaleY", 1, where);
        bones_.push_back(std::move(b));
    }
}

void SkeletonData::readSlots(const Value& v) {
    if (v.isNil()) return;
    if (!isList(v)) fail("slots must be a list");
    for (const Value& item : v.asTable()->listValues()) {
        TablePtr r = recordAt(item, "a slot");
        SlotData s;
        Value name = r->get("name");
        if (!name.isString() || name.asString().empty()) fail("a slot has no name");
        s.name = name.asString();
        std::string where = "slot " + quoted(s.name);
        if (findSlot(s.name) >= 0) fail(where + " is declared twice");
        std::string bone = text(r, "bone", "", where);
        // A missing "bone" field reads as empty text, which matches no bone since empty names are
        // refused, so every stored slot has a valid bone index.
        s.bone = findBone(bone);
        if (s.bone < 0) fail(where + " names unknown bone " + quoted(bone));
        Value attachment = r->get("attachment");
        if (!attachment.isNil() && !attachment.isString()) fail(where + ": attachment must be a text");
        // Empty text stands for no setup attachment. Whether a named one exists is checked in
        // fromValue(), once the skins are known.
        s.attachment = attachment.stringOr("");
        s.color = color(r, "color", Color{}, where);
        s.blend = blend(r, where);
        slots_.push_back(std::move(s));
    }
}

void SkeletonData::readSkins(const Value& v) {
    if (v.isNil()) return;
    if (!isRecord(v)) fail("skins must be a record");
    for (const auto& [skinName, skinValue] : *v.asTable()) {
        if (!skinName.isString()) fail("a skin name must be a text");
        Skin skin;
        skin.name = skinName.asString();
        std::string where = "skin " + quoted(skin.name);
        for (const auto& [slotName, slotValue] : *recordAt(skinValue, where)) {
            // A key that is not text takes the same failure path as an unknown name, which is why
            // the message uses toString() rather than asString().
            int slot = slotName.isString() ? findSlot(slotName.asString()) : -1;
            if (slot < 0) fail(where + " names unknown slot " + quoted(slotName.toString()));
            for (const auto& [key, attachmentValue] : *recordAt(slotValue, where + " slot")) {
                if (!key.isString()) fail(where + ": an attachment key must be a text");
                std::string at = where + " attachment " + quoted(key.asString());
                TablePtr r = recordAt(attachmentValue, at);
                auto a = std::make_shared<Attachment>();
                a->key = key.asString();
                a->type = text(r, "type", "region", at);
                // Other kinds are kept instead of refused, so slots and timelines can still name
                // them and pass the inAnySkin() check.
                a->kind = a->type == "region" ? Attachment::Kind::Region : Attachment::Kind::Other;
                // The image name defaults to the key, so the key has to be assigned first.
                a->name = text(r, "name", a->key, at);
                a->x = number(r, "x", 0, at) * scale_;
                a->y = number(r, "y", 0, at) * scale_;
                a->rotation = number(r, "rotation", 0, at);
                a->scaleX = number(r, "scaleX", 1, at);
                a->scaleY = number(r, "scaleY", 1, at);
                // Width and height take the load scale, but scaleX and scaleY above do not, so the
                // load scale enters the drawn size only once.
                a->width = number(r, "width", 0, at) * scale_;
                a->height = number(r, "height", 0, at) * scale_;
                skin.attachments[{slot, a->key}] = a;
            }
        }
        skins_.push_back(std::move(skin));
    }
}

void SkeletonData::readEvents(const Value& v) {
    if (v.isNil()) return;
    if (!isRecord(v)) fail("events must be a record");
    for (const auto& [name, value] : *v.asTable()) {
        if (!name.isString()) fail("an event name must be a text");
        std::string where = "event " + quoted(name.asString());
        TablePtr r = recordAt(value, where);
        auto e = std::make_shared<EventData>();
        e->name = name.asString();
        // The conversion drops any fraction: 2.7 becomes 2 and -2.7 becomes -2.
        e->intValue = int(number(r, "int", 0, where));
        e->floatValue = number(r, "float", 0, where);
        e->stringValue = text(r, "string", "", where);
        events_.push_back(std::move(e));
    }
}

void SkeletonData::readAnimations(const Value& v) {
    if (v.isNil()) return;
    if (!isRecord(v)) fail("animations must be a record");
    for (const auto& [name, value] : *v.asTable()) {
        if (!name.isString()) fail("an animation name must be a text");
        animations_.push_back(
            readAnimation(name.asString(), recordAt(value, "animation " + quoted(name.asString()))));
    }
}

// Builds one animation with its bone, slot and event names already resolved, so playing it needs
// no name lookups for them. Each key read reports its time through the note lambda, and the latest
// over all timelines becomes the duration: a rotation ending at 1.2 with an event at 1.5 gives
// 1.5, and no keys at all gives 0.
AnimationPtr SkeletonData::readAnimation(const std::string& name, const TablePtr& record) const {
    auto anim = std::make_shared<Animation>();
    anim->name_ = name;
    const std::string where = "animation " + quoted(name);
    double last = 0;
    auto note = [&](double t) { last = std::max(last, t); };

    if (TablePtr bones = optionalTable(record, "bones", where)) {
        for (const auto& [boneName, value] : *bones) {
            int bone = boneName.isString() ? findBone(boneName.asString()) : -1;
            if (bone < 0) fail(where + " names unknown bone " + quoted(boneName.toString()));
            std::string bw = where + " bone " + quoted(boneName.asString());
            TablePtr r = recordAt(value, bw);
            BoneTimelines t;
            t.bone = bone;
            if (Value list = r->get("rotate"); !list.isNil()) {
                for (const TablePtr& k : timelineKeys(list, bw + " rotate")) {
                    AngleKey key{number(k, "time", 0, bw), number(k, "angle", 0, bw), curve(k, bw)};
                    note(key.time);
                    t.rotate.push_back(key);
                }
            }
            if (Value list = r->get("translate"); !list.isNil()) {
                for (const TablePtr& k : timelineKeys(list, bw + " translate")) {
                    // Offsets are added to a setup position that is already scaled, so they need
                    // the same factor. A missing coordinate means 0, no movement.
                    PairKey key{number(k, "time", 0, bw), number(k, "x", 0, bw) * scale_,
                                number(k, "y", 0, bw) * scale_, curve(k, bw)};
                    note(key.time);
                    t.translate.push_back(key);
                }
            }
            if (Value list = r->get("scale"); !list.isNil()) {
                for (const TablePtr& k : timelineKeys(list, bw + " scale")) {
                    // These are multipliers of the setup scale, so a missing one defaults to 1,
                    // not 0, and the load scale is left out.
                    PairKey key{number(k, "time", 0, bw), number(k, "x", 1, bw), number(k, "y", 1, bw),
                                curve(k, bw)};
                    note(key.time);
                    t.scale.push_back(key);
                }
            }
            // The entry is stored even when it holds no keys, so users of the timelines must
            // expect each of the lists to be empty.
            anim->bones_.push_back(std::move(t));
        }
    }

    if (TablePtr slots = optionalTable(record, "slots", where)) {
        for (const auto& [slotName, value] : *slots) {
            int slot = slotName.isString() ? findSlot(slotName.asString()) : -1;
            if (slot < 0) fail(where + " names unknown slot " + quoted(slotName.toString()));
            std::string sw = where + " slot " + quoted(slotName.asString());
            TablePtr r = recordAt(value, sw);
            SlotTimelines t;
            t.slot = slot;
            if (Value list = r->get("color"); !list.isNil()) {
                for (const TablePtr& k : timelineKeys(list, sw + " color")) {
                    ColorKey key{number(k, "time", 0, sw), color(k, "color", Color{}, sw), curve(k, sw)};
                    note(key.time);
                    t.color.push_back(key);
                }
            }
            if (Value list = r->get("attachment"); !list.isNil()) {
                for (const TablePtr& k : timelineKeys(list, sw + " attachment")) {
                    AttachmentKey key{number(k, "time", 0, sw), text(k, "name", "", sw)};
                    // A key without a name empties the slot and needs no check. Any other name
                    // must be in at least one skin, though not necessarily the one in use at
                    // playback.
                    if (!key.attachment.empty() && !inAnySkin(slot, key.attachment))
                        fail(sw + " keys attachment " + quoted(key.attachment) +
                             " that no skin holds for it");
                    note(key.time);
                    t.attachment.push_back(std::move(key));
                }
            }
            anim->slots_.push_back(std::move(t));
        }
    }

    if (Value list = record->get("events"); !list.isNil()) {
        for (const TablePtr& k : timelineKeys(list, where + " events")) {
            std::string eventName = text(k, "name", "", where + " event");
            // The key shares the event's declaration and takes from it each value it does not give
            // itself. If the event declares int 3 and text "a" and the key gives only int 5, the
            // key ends up with 5 and "a".
            EventDataPtr data = findEvent(eventName);
            if (!data) fail(where + " keys unknown event " + quoted(eventName));
            std::string ew = where + " event " + quoted(eventName);
            EventKey key;
            key.time = number(k, "time", 0, ew);
            key.data = data;
            key.intValue = int(number(k, "int", data->intValue, ew));
            key.floatValue = number(k, "float", data->floatValue, ew);
            key.stringValue = text(k, "string", data->stringValue, ew);
            note(key.time);
            anim->events_.push_back(std::move(key));
        }
    }
    anim->duration_ = last;
    return anim;
}

// Looks through all skins, whichever may later be current. A name that passes can therefore still
// be absent from both the current and the default skin, and code that looks it up must handle
// null.
bool SkeletonData::inAnySkin(int slot, const std::string& key) const {
    for (const Skin& skin : skins_)
        if (skin.find(slot, key)) return true;
    return false;
}

// A linear search over what has been read so far. readBones() uses it while the list is still
// growing, both to catch duplicates and to find parents.
int SkeletonData::findBone(std::string_view name) const {
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == name) return int(i);
    return -1;
}

// The pointer leads into this object's skin list, so whoever keeps it must also keep the skeleton
// data alive.
const Skin* SkeletonData::findSkin(std::string_view name) const {
    for (const Skin& s : skins_)
        if (s.name == name) return &s;
    return nullptr;
}

EventDataPtr SkeletonData::findEvent(std::string_view name) const {
    for (const auto& e : events_)
        if (e->name == name) return e;
    return nullptr;
}

AnimationPtr SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& a : animations_)
        if (a->name() == name) return a;
    return nullptr;
}

} // namespace engine
