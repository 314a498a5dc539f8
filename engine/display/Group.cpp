#include "engine/display/Group.hpp"

#include "engine/display/Canvas.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Runtime.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

DisplayObjectPtr Group::child(int index) const {
    if (index < 1 || index > numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index - 1)];
}

int Group::indexOf(const DisplayObject* object) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == object) return static_cast<int>(i + 1);
    }
    return 0;
}

bool Group::insert(const DisplayObjectPtr& object) {
    return insert(numChildren() + 1, object);
}

bool Group::insert(int index, const DisplayObjectPtr& object) {
    if (!object || object.get() == this) return false;
    if (dynamic_cast<Stage*>(object.get())) return false;
    // Refuse cycles: the object must not be an ancestor of this group.
    for (GroupPtr p = parent(); p; p = p->parent()) {
        if (p.get() == object.get()) return false;
    }
    DisplayObjectPtr keep = object;
    if (GroupPtr old = object->parent()) old->detach(object.get());
    int count = numChildren();
    index = std::clamp(index, 1, count + 1);
    children_.insert(children_.begin() + (index - 1), keep);
    keep->parent_ = std::static_pointer_cast<Group>(shared_from_this());
    return true;
}

DisplayObjectPtr Group::detach(const DisplayObject* object) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const DisplayObjectPtr& c) { return c.get() == object; });
    if (it == children_.end()) return nullptr;
    DisplayObjectPtr out = *it;
    children_.erase(it);
    out->parent_.reset();
    return out;
}

DisplayObjectPtr Group::remove(const DisplayObjectPtr& object) {
    if (!object || object->parent().get() != this) return nullptr;
    DisplayObjectPtr keep = object;
    keep->removeSelf();
    return keep;
}

DisplayObjectPtr Group::remove(int index) {
    DisplayObjectPtr c = child(index);
    if (c) c->removeSelf();
    return c;
}

namespace {

// Adds the boxes of an object's drawn geometry, mapped by `toTarget`; plain groups add their
// children's, so rotated children inside nested groups give tight bounds. With `inContent` the
// target is content units and each drawn object gives its own contentBounds() (kinds may answer
// it their own way).
void accumulate(const DisplayObject& object, const Affine& toTarget, Bounds& box, bool inContent) {
    if (auto* g = dynamic_cast<const Group*>(&object); g && !dynamic_cast<const ClipGroup*>(&object)) {
        for (const auto& c : g->children())
            accumulate(*c, toTarget * c->localTransform(), box, inContent);
        return;
    }
    Bounds own = object.localBounds();
    if (own.empty()) return;
    box.include(inContent ? object.contentBounds() : toTarget.apply(own));
}

} // namespace

// While a group measures its content bounds, every child asks for its own content transform, and
// each ancestor whose children are anchored asks for its local bounds again: for n children that
// is n walks over the n children. Nothing can change while bounds are measured (no listener
// runs), so the outermost measurement keeps each group's local bounds for its duration.
namespace {
class BoundsPass {
public:
    BoundsPass() : outermost_(current_ == nullptr) {
        if (outermost_) current_ = &cache_;
    }
    ~BoundsPass() {
        if (outermost_) current_ = nullptr;
    }
    BoundsPass(const BoundsPass&) = delete;
    BoundsPass& operator=(const BoundsPass&) = delete;
    /// The local bounds kept for a group during the pass, or null outside a pass.
    static std::unordered_map<const Group*, Bounds>* cache() { return current_; }

private:
    static thread_local std::unordered_map<const Group*, Bounds>* current_;
    std::unordered_map<const Group*, Bounds> cache_;
    bool outermost_;
};

thread_local std::unordered_map<const Group*, Bounds>* BoundsPass::current_ = nullptr;
} // namespace

Bounds Group::localBounds() const {
    auto* cache = BoundsPass::cache();
    if (cache) {
        if (auto it = cache->find(this); it != cache->end()) return it->second;
    }
    Bounds box;
    for (const auto& c : children_)
        accumulate(*c, c->localTransform(), box, false);
    if (cache) cache->emplace(this, box);
    return box;
}

Bounds Group::contentBounds() const {
    BoundsPass pass;
    Bounds box;
    for (const auto& c : children_)
        accumulate(*c, Affine::identity(), box, true);
    if (box.empty()) box.include(localToContent(0, 0));
    return box;
}

void Group::draw(Canvas& canvas, const DrawState& state) const {
    if (const Bounds* clip = clipBox()) canvas.pushClip(state.transform.apply(*clip));
    // Drawing runs no listeners, so the list cannot change under the loop. Images without a mask
    // (most children of most groups) are drawn here without render()'s virtual calls.
    for (const auto& c : children_) {
        if (c->drawnByGroup_ && !c->mask_)
            static_cast<const Image&>(*c).drawAsChild(canvas, state);
        else
            c->render(canvas, state);
    }
    if (clipBox()) canvas.popClip();
}

bool Group::collectHits(Point contentPoint, const Affine& parentTransform,
                        std::vector<DisplayObjectPtr>& out) {
    if (!canBeHit()) return false;
    Affine t = parentTransform * localTransform();
    if (clipBox() || mask()) {
        if (!t.invertible()) return false;
        Point local = t.inverted().apply(contentPoint);
        if (const Bounds* clip = clipBox(); clip && !clip->contains(local)) return false;
        if (mask() && !mask()->hits(local)) return false;
    }
    bool any = false;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if ((*it)->collectHits(contentPoint, t, out)) any = true;
    }
    if (any) out.push_back(self());
    return any;
}

void Group::finalizeTree() {
    auto kids = children_;
    for (const auto& c : kids)
        c->finalizeTree();
    dispatchFinalize();
}

Value Group::get(std::string_view key) const {
    if (key == "numChildren") return numChildren();
    if (key == "anchorChildren") return anchorChildren_;
    return DisplayObject::get(key);
}

bool Group::set(std::string_view key, const Value& value) {
    if (key == "anchorChildren") {
        anchorChildren_ = value.truthy();
        return true;
    }
    return DisplayObject::set(key, value);
}

ClipGroup::ClipGroup(double width, double height) {
    setAnchorChildren(true);
    double w = std::max(0.0, width), h = std::max(0.0, height);
    box_ = {-w / 2, -h / 2, w / 2, h / 2};
}

void ClipGroup::setWidth(double w) {
    if (!std::isfinite(w)) return;
    w = std::max(0.0, w);
    box_.xMin = -w / 2;
    box_.xMax = w / 2;
}

void ClipGroup::setHeight(double h) {
    if (!std::isfinite(h)) return;
    h = std::max(0.0, h);
    box_.yMin = -h / 2;
    box_.yMax = h / 2;
}

Bounds ClipGroup::contentBounds() const {
    return contentTransform().apply(box_);
}

void insertIntoParentOrStage(Group* parent, const DisplayObjectPtr& object) {
    if (parent) {
        parent->insert(object);
    } else if (Runtime* rt = Runtime::currentOrNull()) {
        rt->stage().insert(object);
    }
}

GroupPtr newGroup(Group* parent) {
    auto g = std::make_shared<Group>();
    insertIntoParentOrStage(parent, g);
    return g;
}

ClipGroupPtr newClipGroup(Group* parent, double width, double height) {
    auto c = std::make_shared<ClipGroup>(width, height);
    insertIntoParentOrStage(parent, c);
    return c;
}

} // namespace engine
