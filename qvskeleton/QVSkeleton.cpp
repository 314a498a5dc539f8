/*
 * Builds an animated skeleton from a config table and runs it frame by frame. new_ fetches shared
 * skeleton data, then setup wires the engine's image hooks, one AnimationState per configured
 * state and, when `gameObject` is given, the start, stop, pause and resume callbacks. Starting
 * registers a frame listener, which calls frame to advance the states and apply them in reverse
 * order of `index`. Slot attachments become display objects through createImage and leave through
 * destroyImage, while animation events reach handleEvent. Both read names with the same parser, so
 * an emitter made for a slot as "_em/x" is the one that an event named "_em/x" controls.
 */
#include "qvskeleton/QVSkeleton.hpp"

#include "engine/core/Log.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVParticleLoader.hpp"
#include "qvlibrary/QVStyle.hpp"
#include "qvlibrary/QVTableToFile.hpp"
#include "qvlibrary/QVText.hpp"
#include "qvlibrary/QVWidget/ButtonBasic.hpp"
#include "qvlibrary/QVWidget/ButtonMultiState.hpp"
#include "qvlibrary/QVWidget/ButtonOld.hpp"
#include "qvskeleton/QVWidget/ButtonSkeleton.hpp"

#include <algorithm>
#include <cctype>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace qv {

namespace {

// Applied while the JSON is parsed, so cached data is already scaled: a length of 200 in the file
// comes out as 50.
constexpr double kSkeletonScale = 0.25;

// Holds no data alive: an entry serves as long as some skeleton still uses the data, and
// afterwards its lock() gives null and the file is read again.
std::map<std::string, std::weak_ptr<const engine::SkeletonData>>& weakCache() {
    static std::map<std::string, std::weak_ptr<const engine::SkeletonData>> cache;
    return cache;
}
// Strong references with no removal, so whatever is put here stays in memory until the program
// ends.
std::map<std::string, engine::SkeletonDataPtr>& preloaded() {
    static std::map<std::string, engine::SkeletonDataPtr> cache;
    return cache;
}

// Returns usable data or raises, so callers need no null check. Both failures go through
// `unusable` first, then raise.
engine::SkeletonDataPtr readData(const std::string& path) {
    // A skeleton file that cannot be used is named on the console as well: the error raised here
    // reaches only the unhandled-error listeners, and the figure or button goes missing.
    auto unusable = [&](const std::string& problem) {
        engine::log::warning("QVSkeleton: the skeleton file " +
                             engine::files::pathFor(path, engine::files::Folder::Resource) +
                             " cannot be used: " + problem);
    };
    auto text = QVTableToFile::readContentsOfFile(path, engine::files::Folder::Resource);
    if (!text) {
        unusable("it cannot be read");
        raiseAssertion("QVSkeleton : ERROR : cannot read skeleton file " + path);
    }
    // Only SkeletonError is turned into the assertion; another exception type passes through
    // unchanged and without the console line.
    try {
        return engine::SkeletonData::fromJson(*text, kSkeletonScale);
    } catch (const engine::SkeletonError& error) {
        unusable(error.what());
        raiseAssertion("QVSkeleton : ERROR : bad skeleton file " + path + " : " + error.what());
    }
}

// Looks in the weak cache, then in the preloaded map, then on disk. Only data read here enters the
// weak cache, so two live skeletons with the same path share one copy.
engine::SkeletonDataPtr dataFor(const std::string& path) {
    auto& cache = weakCache();
    if (auto it = cache.find(path); it != cache.end()) {
        if (auto data = it->second.lock()) return data;
    }
    if (auto it = preloaded().find(path); it != preloaded().end()) return it->second;
    auto data = readData(path);
    cache[path] = data;
    return data;
}

// Turns a null entry into nil, so that script callbacks receive nil and not an object value
// wrapping a null pointer.
Value entryValue(const engine::TrackEntryPtr& entry) {
    return entry ? Value(entry) : Value();
}

} // namespace

// Returns a reference to one program-wide function, so a caller can assign a replacement.
// handleEvent fetches it at each use, and a new player therefore takes effect at the next sound
// event, for all skeletons.
std::function<void(const TablePtr&)>& QVSkeleton::soundPlayer() {
    static std::function<void(const TablePtr&)> play = [](const TablePtr& sound) {
        QVAudio::shared().playSound(sound);
    };
    return play;
}
// Replaceable in the same way as soundPlayer; used by the "stopSound" event and by stopWork.
std::function<void(const TablePtr&)>& QVSkeleton::soundStopper() {
    static std::function<void(const TablePtr&)> stop = [](const TablePtr& sound) {
        QVAudio::shared().stopSound(sound);
    };
    return stop;
}

void QVSkeleton::preloadJson(const std::string& path) {
    if (preloaded().count(path)) return;
    // The right side of the assignment is evaluated first, so when readData raises, no null entry
    // is left behind for dataFor to return.
    preloaded()[path] = readData(path);
}

// Splits at the first '/' only. "_em/smoke" gives type "_em" and name "smoke"; "hero/arm" gives
// image "arm" and sheet "Hero-sheet"; "hero/arm/left" gives image "arm/left". A name without '/'
// gives null, which createImage treats as an error and handleEvent as an ordinary event.
TablePtr QVSkeleton::namesFromDataPath(const std::string& name) {
    const auto slash = name.find('/');
    if (slash == std::string::npos) return nullptr;
    std::string first = name.substr(0, slash);
    std::string rest = name.substr(slash + 1);
    // The leading underscore alone marks a custom type here; whether the type is a known one is
    // checked later, by makeCustom or handleEvent.
    if (!first.empty() && first[0] == '_')
        return Table::of({{"customAttachmentType", first}, {"customAttachmentName", rest}});
    if (!first.empty() && std::islower(static_cast<unsigned char>(first[0])))
        first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    return Table::of({{"imageName", rest}, {"sheetName", first + "-sheet"}});
}

QVSkeleton::QVSkeleton(engine::SkeletonDataPtr data) : engine::Skeleton(std::move(data)) {}

QVSkeleton::~QVSkeleton() {
    // runtime_ is a plain pointer and may outlive its runtime, so it is only compared here and is
    // followed only once it proves to be the current one.
    if (runtime_ && engine::Runtime::currentOrNull() == runtime_ && !enterFrameListener.isNil())
        runtime_->removeEventListener("enterFrame", enterFrameListener);
}

// The wrapper's own keys are tested first and hide any engine field of the same name.
Value QVSkeleton::get(std::string_view key) const {
    if (key == "config") return Value(config);
    if (key == "timeScale") return Value(timeScale);
    if (key == "justPaused") return Value(justPaused);
    return engine::Skeleton::get(key);
}

std::shared_ptr<QVSkeleton> QVSkeleton::new_(const TablePtr& config) {
    assertThat(config && config->get("json").isString(), "QVSkeleton : ERROR : config.json must be a path");
    // setup calls shared_from_this(), which works only once a shared_ptr owns the object. That is
    // why it is a separate step after make_shared and not part of the constructor, and why
    // skeletons should be made through new_.
    auto skeleton = std::make_shared<QVSkeleton>(dataFor(config->get("json").asString()));
    // Must be set before setup, which reads it throughout. The pointer is kept, and parseName,
    // createImage and handleEvent look into the table again on each call.
    skeleton->config = config;
    skeleton->setup();
    return skeleton;
}

void QVSkeleton::setup() {
    // stopWork and handleEvent use this table without a null check, so it has to exist before
    // anything can run.
    startedOnceSounds = Table::make();
    // The closures below are stored in objects that the skeleton itself owns. A strong pointer in
    // them would form a cycle and the skeleton would never be destroyed, so each one locks this
    // weak pointer when called.
    std::weak_ptr<QVSkeleton> weak = std::static_pointer_cast<QVSkeleton>(shared_from_this());
    setImageFactory([weak](const engine::AttachmentPtr& attachment, const engine::Slot&) {
        auto self = weak.lock();
        return self ? self->createImage(attachment) : nullptr;
    });
    setImageRelease([weak](const engine::DisplayObjectPtr& object, const engine::Slot&) {
        if (auto self = weak.lock()) self->destroyImage(object);
    });
    setTintFunction([](engine::DisplayObject& object, engine::Color tint) { setFillColorOf(object, tint); });

    // Mixes.
    stateData = std::make_shared<engine::MixTable>();
    // Each mix runs one way: {walk = {run = 0.2}} sets walk to run only. A row that is not a table
    // is skipped, and a time that is not a number counts as 0.
    if (TablePtr mixes = config->get("mixes").tableOr()) {
        for (const auto& [from, tos] : *mixes) {
            if (!tos.isTable()) continue;
            for (const auto& [to, seconds] : *tos.asTable())
                stateData->setMix(from.toString(), to.toString(), seconds.numberOr(0));
        }
    }

    // Animation states, from a copy of the config's.
    TablePtr given = config->get("animationStates").tableOr();
    // A missing table becomes an empty one, which leaves a skeleton with no states: it still shows
    // its pose, but each animation name raises in stateOwning.
    TablePtr animationStates = given ? given->deepCopy() : Table::make();
    std::vector<std::string> listed, others;
    if (TablePtr zIndex = animationStates->get("zIndex").tableOr()) {
        // zIndex names that are not strings or have no state table are dropped, so the asTable()
        // call further down is given only real tables.
        for (const Value& name : zIndex->listValues())
            if (name.isString() && animationStates->get(name).isTable()) listed.push_back(name.asString());
    }
    for (const auto& [key, value] : *animationStates) {
        if (!key.isString() || key.asString() == "zIndex" || !value.isTable()) continue;
        if (std::find(listed.begin(), listed.end(), key.asString()) == listed.end())
            others.push_back(key.asString());
    }
    // States outside zIndex sit ahead of the listed ones (they win over them).
    index = others;
    // With zIndex {"face", "body"} and an extra state "fx", index is fx, face, body. frame walks
    // it backwards and applies body, face, fx, so fx has the last word on a bone that all three
    // move.
    index.insert(index.end(), listed.begin(), listed.end());
    // Creation order decides who owns an animation listed in several states, because a later state
    // overwrites stateForAnimation. With "wave" in both face and body, body gets it; if fx lists
    // it too, fx does.
    std::vector<std::string> makeOrder = listed;
    makeOrder.insert(makeOrder.end(), others.begin(), others.end());
    for (const std::string& name : makeOrder) {
        TablePtr stateConfig = animationStates->get(name).asTable();
        auto state = std::make_shared<engine::AnimationState>(data(), stateData);
        engine::AnimationStateListener listener;
        const Value onStart = stateConfig->get("onStart");
        const Value onEnd = stateConfig->get("onEnd");
        const Value onComplete = stateConfig->get("onComplete");
        // Each callback is optional and captured by value, so replacing onStart, onEnd or
        // onComplete in the config after setup has no effect on this state.
        if (onStart.isFunction())
            listener.onStart = [weak, onStart](const engine::TrackEntryPtr& entry, int track) {
                if (auto self = weak.lock()) onStart.call({Value(self), entryValue(entry), Value(track)});
            };
        if (onEnd.isFunction())
            listener.onEnd = [weak, onEnd](const engine::TrackEntryPtr& entry, int track) {
                if (auto self = weak.lock()) onEnd.call({Value(self), entryValue(entry), Value(track)});
            };
        if (onComplete.isFunction())
            listener.onComplete = [weak, onComplete](const engine::TrackEntryPtr& entry, int track,
                                                     int loops) {
                if (auto self = weak.lock())
                    onComplete.call({Value(self), entryValue(entry), Value(track), Value(loops)});
            };
        // Set for each state, even without an `onEvent` of its own, because emitter and sound
        // events must be handled regardless. The state's name is captured so that handleEvent can
        // find the right config.
        listener.onEvent = [weak, name](const engine::TrackEntryPtr& entry, int track,
                                        const engine::SkeletonEventPtr& event) {
            if (auto self = weak.lock()) self->handleEvent(name, entry, track, event);
        };
        state->setListener(std::move(listener));
        states[name] = state;
        if (TablePtr animations = stateConfig->get("animations").tableOr()) {
            for (const Value& animation : animations->listValues())
                if (animation.isString()) stateForAnimation[animation.asString()] = name;
        }
    }

    // The game-object features, with the wrapper's own work before the caller's callbacks.
    TablePtr gameObject = config->get("gameObject").tableOr();
    // Without this table none of the callbacks below are registered, so startWork is not hooked up
    // and no frame listener is added.
    if (!gameObject) return;
    enterFrameCallback = config->get("enterFrameCallback");
    TablePtr callerCallbacks = gameObject->get("callbacks").tableOr();
    auto callback = [callerCallbacks](const char* name) {
        return callerCallbacks ? callerCallbacks->get(name) : Value();
    };
    // Runs the wrapper's own work, then the caller's callback with the untouched arguments, and
    // passes its result on. The first argument is cut off for `work`: {object, params} reaches
    // startWork as {params}. With one argument or none, `work` gets an empty list.
    auto wrap = [weak](std::function<void(QVSkeleton&, const Args&)> work, Value caller) {
        return Value([weak, work, caller](const Args& args) {
            auto self = weak.lock();
            if (!self) return Args{};
            work(*self, Args(args.size() > 1 ? args.begin() + 1 : args.end(), args.end()));
            if (caller.isFunction()) return caller.call(args);
            return Args{};
        });
    };
    auto callbacks = Table::of(
        {{"onStart", wrap([](QVSkeleton& s, const Args& a) { s.startWork(a); }, callback("onStart"))},
         {"onStop", wrap([](QVSkeleton& s, const Args&) { s.stopWork(); }, callback("onStop"))},
         {"onPause", wrap([](QVSkeleton& s, const Args&) { s.pauseAllAnimations(); }, callback("onPause"))},
         {"onResume",
          wrap([](QVSkeleton& s, const Args&) { s.resumeAllAnimations(); }, callback("onResume"))}});
    QVGameObject::addFeaturesTo(Value(std::static_pointer_cast<QVSkeleton>(shared_from_this())),
                                Value(callbacks), gameObject->get("notifications"));
    // Removal of the group from the display stops the skeleton.
    group()->addEventListener("finalize", Value([weak](const Args&) {
                                  auto self = weak.lock();
                                  if (!self) return Args{};
                                  self->gameObject_stop();
                                  // Children (the rig buttons of slots) hold this skeleton firmly as
                                  // their parent; the group is gone for good, so those links go.
                                  for (GameObject* child : self->gameObject_children())
                                      self->gameObject_remove(*child);
                                  return Args{};
                              }));
}

// ---- names and slot objects -------------------------------------------------------------------

TablePtr QVSkeleton::parseName(const std::string& name) const {
    Value parser = config->get("namesFromDataPath");
    // A caller's parser replaces the default entirely. A result that is not a table becomes null,
    // the same answer as for a name without '/'.
    if (parser.isFunction()) return parser.call1({Value(name)}).tableOr();
    return namesFromDataPath(name);
}

// Returns the table for a whole kind, such as "text" or "sound", or null when it is not
// configured; the callers look up the single name in it.
TablePtr QVSkeleton::customEntry(const std::string& kind, const std::string&) const {
    TablePtr configs = config->get("customAttachmentConfigs").tableOr();
    TablePtr table = configs ? configs->get(kind).tableOr() : nullptr;
    return table;
}

// Engine hook for a slot that needs a display object. It tries the caller's `createImage`, then
// the custom types, then a sheet frame, and raises if the name cannot be resolved.
engine::DisplayObjectPtr QVSkeleton::createImage(const engine::AttachmentPtr& attachment) {
    auto self = std::static_pointer_cast<QVSkeleton>(shared_from_this());
    Value custom = config->get("createImage");
    if (custom.isFunction()) {
        Value made = custom.call1({Value(attachment), Value(self)});
        // A result that is not a display object is no error: the attachment falls through to the
        // default handling, so a caller can serve some attachments and return nil for the rest.
        if (made.isObject())
            if (auto object = std::dynamic_pointer_cast<engine::DisplayObject>(made.asObject()))
                return object;
    }
    TablePtr names = parseName(attachment->name);
    if (!names)
        raiseAssertion("QVSkeleton : ERROR : Found atachment without '/' nor custom createImage " +
                       attachment->name);
    if (names->get("customAttachmentType").isString()) {
        auto object = makeCustom(names->get("customAttachmentType").asString(),
                                 names->get("customAttachmentName").stringOr(""));
        if (!object) raiseAssertion("QVSkeleton : ERROR : Error creating CustomAttachment - cannot be nil");
        return object;
    }
    const std::string sheetName = names->get("sheetName").stringOr("");
    Value imageSheet = names->get("imageSheet");
    Value sheetInfo = names->get("sheetInfo");
    // Paths supplied by the name parser win. Otherwise they are built by plain joining: the folder
    // "img/" and sheet "Hero-sheet" give "img/Hero-sheet.png", so the base folder must bring its
    // own trailing slash.
    if (!imageSheet.isString())
        imageSheet = config->get("baseImageSheetFolder").stringOr("") + sheetName + ".png";
    if (!sheetInfo.isString()) sheetInfo = config->get("baseSheetInfoPath").stringOr("") + sheetName;
    return QVStyle::newImage(Value(Table::of(
        {{"name", names->get("imageName")}, {"imageSheet", imageSheet}, {"sheetInfo", sheetInfo}})));
}

engine::DisplayObjectPtr QVSkeleton::makeCustom(const std::string& type, const std::string& name) {
    auto self = std::static_pointer_cast<QVSkeleton>(shared_from_this());
    // Raises and does not return, so the code after each check can rely on the entry having the
    // right type.
    auto missing = [&](const char* kind) {
        raiseAssertion(std::string("QVSkeleton : ERROR : Missing ") + kind + " customAttachment \"" + name +
                       "\" config");
    };
    auto entryOf = [&](const char* key) {
        TablePtr table = customEntry(key, name);
        return table ? table->get(name) : Value();
    };
    auto asDisplay = [](const Value& v) -> engine::DisplayObjectPtr {
        return v.isObject() ? std::dynamic_pointer_cast<engine::DisplayObject>(v.asObject()) : nullptr;
    };
    if (type == "_txt") {
        Value entry = entryOf("text");
        if (!entry.isTable()) missing("Text");
        return QVStyle::newText(entry.asTable());
    }
    if (type == "_em") {
        Value entry = entryOf("emitter");
        if (!entry.isTable()) missing("Emitter");
        auto emitter = QVParticleLoader::newEmitter(entry.asTable());
        // Stopped on creation, so the emitter stays quiet until a "startEmitter" event.
        emitter->stop();
        // One name can have several emitters, for instance when two slots use the same attachment
        // name; an event then acts on all of them. The references are weak, so this list does not
        // keep an emitter alive.
        skeleton_emitters[name].push_back(emitter);
        std::weak_ptr<QVParticleEmitter> weakEmitter = emitter;
        // The emitter holds this listener, so the listener refers back weakly to avoid a cycle. It
        // stops the emitter when its "ended" phase arrives.
        Value listener([weakEmitter](const Args& args) {
            TablePtr event = args.empty() ? nullptr : args[0].tableOr();
            if (event && event->get("phase") == Value("ended"))
                if (auto e = weakEmitter.lock()) e->stop();
            return Args{};
        });
        emitter->addEventListener("emitter", listener);
        // The maps are keyed by raw address, and a later object may get the same address.
        // destroyImage must therefore erase both entries when the emitter goes.
        emitterNames_[emitter.get()] = name;
        emitterListeners_[emitter.get()] = listener;
        return emitter;
    }
    if (type == "_bt") {
        Value entry = entryOf("button");
        if (!entry.isTable()) missing("Button");
        return makeButton(name, entry.asTable());
    }
    if (type == "_img") {
        Value entry = entryOf("image");
        // An explicit false means "show nothing here" and yields an empty group, because the slot
        // still needs an object. A nil entry counts as a forgotten config and raises.
        if (entry == Value(false)) return std::make_shared<engine::Group>();
        if (entry.isNil()) missing("Image");
        return QVStyle::newImage(entry);
    }
    if (type == "_box") {
        Value entry = entryOf("box");
        if (!entry.isTable()) missing("Box");
        return QVStyle::newBox(entry.asTable());
    }
    if (type == "_group") {
        Value entry = entryOf("group");
        if (!entry.isFunction()) missing("Group");
        // The group function may return anything; what is not a display object becomes null, and
        // createImage raises on it.
        return asDisplay(entry.call1({Value(self)}));
    }
    raiseAssertion("QVSkeleton : ERROR : Unknown customAttachment type");
}

engine::DisplayObjectPtr QVSkeleton::makeButton(const std::string&, const TablePtr& entry) {
    // A type that is not a string is turned into text, so the error at the end can quote it.
    const std::string type = entry->get("buttonType").stringOr(entry->get("buttonType").toString());
    if (type == "oldButton") return ButtonOld::new_(entry);
    if (type == "basicButton") return ButtonBasic::new_(entry);
    if (type == "multiStateButton") return ButtonMultiState::new_(entry);
    if (type == "rigButton") {
        auto button = ButtonSkeleton::new_(entry);
        button->gameObject_start();
        assertThat(gameObject_machine.owner != nullptr,
                   "QVSkeleton : ERROR : a rigButton attachment needs a skeleton that is a game object");
        // Makes the button a child game object of this skeleton. destroyImage undoes this with
        // gameObject_removeSelf and gameObject_stop.
        gameObject_insert(*button);
        return button;
    }
    raiseAssertion("QVSkeleton : ERROR : unknown custom button type \"" + type + "\".");
}

// Counterpart of createImage: detaches and stops game objects, and clears the bookkeeping of
// emitters. For other objects nothing was recorded, so nothing happens.
void QVSkeleton::destroyImage(const engine::DisplayObjectPtr& object) {
    if (!object) return;
    if (auto* gameObject = dynamic_cast<GameObject*>(object.get())) {
        gameObject->gameObject_removeSelf();
        gameObject->gameObject_stop();
    }
    if (auto it = emitterNames_.find(object.get()); it != emitterNames_.end()) {
        if (auto listener = emitterListeners_.find(object.get()); listener != emitterListeners_.end()) {
            object->removeEventListener("emitter", listener->second);
            emitterListeners_.erase(listener);
        }
        auto& list = skeleton_emitters[it->second];
        // Drops this emitter and, in the same pass, entries whose emitter no longer exists.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const std::weak_ptr<QVParticleEmitter>& e) {
                                      auto held = e.lock();
                                      return !held || held.get() == object.get();
                                  }),
                   list.end());
        // An emptied name is removed altogether, so a later event for it gets the "not instanced"
        // warning.
        if (list.empty()) skeleton_emitters.erase(it->second);
        // Must stay last: it->second is the name used as key in the steps above.
        emitterNames_.erase(it);
    }
}

// ---- events -------------------------------------------------------------------------------------

void QVSkeleton::handleEvent(const std::string& stateName, const engine::TrackEntryPtr& entry, int track,
                             const engine::SkeletonEventPtr& event) {
    auto self = std::static_pointer_cast<QVSkeleton>(shared_from_this());
    // A missing event gives an empty name, which the default parser answers with null, so it goes
    // to the state's onEvent.
    const std::string name = event && event->data ? event->data->name : std::string();
    TablePtr names = parseName(name);
    // Events without a custom type belong to the caller: "step" and "hero/step" both go to the
    // state's `onEvent`, while "_snd/boom" is handled below and does not reach it.
    if (!names || !names->get("customAttachmentType").isString()) {
        TablePtr stateConfig = config->get("animationStates").tableOr();
        TablePtr own = stateConfig ? stateConfig->get(stateName).tableOr() : nullptr;
        Value onEvent = own ? own->get("onEvent") : Value();
        if (onEvent.isFunction()) onEvent.call({Value(self), entryValue(entry), Value(track), Value(event)});
        return;
    }
    const std::string type = names->get("customAttachmentType").asString();
    const std::string target = names->get("customAttachmentName").stringOr("");
    const std::string action = event->stringValue;
    if (type == "_em") {
        auto it = skeleton_emitters.find(target);
        // Emitters exist only while a slot shows their attachment, so an event can arrive with
        // none present. That is warned about and not raised.
        if (it == skeleton_emitters.end() || it->second.empty()) {
            printWarning("QVSkeleton : WARNING : emitter " + target +
                         " is not instanced. Failed on event string " + action + ".");
            return;
        }
        // Loops over a copy, so that a change to skeleton_emitters during start() or stop() cannot
        // invalidate the iteration.
        auto emitters = it->second;
        for (const auto& weakEmitter : emitters) {
            auto emitter = weakEmitter.lock();
            if (!emitter) continue;
            if (action == "startEmitter")
                emitter->start();
            else if (action == "stopEmitter")
                emitter->stop();
            else
                printWarning("QVSkeleton : WARNING : unknown action " + action + " for emitter " + target +
                             ".");
        }
        return;
    }
    if (type == "_snd") {
        TablePtr sounds = customEntry("sound", target);
        TablePtr sound = sounds ? sounds->get(target).tableOr() : nullptr;
        if (!sound) {
            printWarning("QVSkeleton : WARNING : sound " + target +
                         " is not configured. Failed on event string " + action + ".");
            return;
        }
        if (action == "startSound") {
            soundPlayer()(sound);
        } else if (action == "stopSound") {
            soundStopper()(sound);
            // Forgetting the sound lets it start again: startOnceSound plays, a second one is
            // ignored, and after stopSound a third one plays.
            startedOnceSounds->remove(target);
        } else if (action == "startOnceSound") {
            if (startedOnceSounds->get(target).isNil()) {
                // Recorded so that repeats, for example from a looping animation, stay silent and
                // stopWork can stop the sound. Plain "startSound" leaves no record.
                startedOnceSounds->set(target, sound);
                soundPlayer()(sound);
            }
        } else {
            printWarning("QVSkeleton : WARNING : unknown action " + action + " for sound " + target + ".");
        }
        return;
    }
    // An unknown type raises, whereas an unknown action only warns. Types valid for attachments
    // but not for events, such as "_txt", end up here too.
    raiseAssertion("QVSkeleton : ERROR : Unknown CustomEvent type " + type);
}

// ---- frames and lifecycle -------------------------------------------------------------------------

void QVSkeleton::listenFrames(bool on) {
    if (on) {
        engine::Runtime* runtime = engine::Runtime::currentOrNull();
        // With no runtime nothing is registered and a nil listener stays nil, which
        // setAnimationByName later reports with its warning.
        if (!runtime) return;
        // The same listener value is reused across pause and resume, since removal needs the value
        // that was added.
        if (enterFrameListener.isNil()) {
            std::weak_ptr<QVSkeleton> weak = std::static_pointer_cast<QVSkeleton>(shared_from_this());
            enterFrameListener = Value([weak](const Args& args) {
                auto self = weak.lock();
                TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                if (self && event) self->frame(event->get("time").numberOr(0), event);
                return Args{};
            });
        }
        if (runtime_ && runtime_ != runtime && engine::Runtime::currentOrNull() == runtime_)
            runtime_->removeEventListener("enterFrame", enterFrameListener);
        runtime_ = runtime;
        // Removing before adding keeps a single registration when this is called twice; with two,
        // frame would run twice per engine frame.
        runtime->removeEventListener("enterFrame", enterFrameListener);
        runtime->addEventListener("enterFrame", enterFrameListener);
    } else if (runtime_ && !enterFrameListener.isNil()) {
        // The listener value is kept here on purpose: resumeAllAnimations reads it as the sign
        // that the skeleton is started. Only stopWork and startWork reset it.
        if (engine::Runtime::currentOrNull() == runtime_)
            runtime_->removeEventListener("enterFrame", enterFrameListener);
    }
}

void QVSkeleton::frame(double nowMs, const TablePtr& event) {
    // Holds the skeleton for the whole frame, as a callback may drop the last outside reference to
    // it.
    auto keep = std::static_pointer_cast<QVSkeleton>(shared_from_this());
    const double now = nowMs / 1000;
    // Restarts the clock so the gap is not played. After a pause, a frame at 5000 ms gives elapsed
    // 0; the next at 5040 ms gives 0.04 s, or 0.08 s with timeScale 2.
    if (firstFrame_ || justPaused) {
        previous_ = now;
        justPaused = false;
    }
    const double elapsed = (now - previous_) * timeScale;
    previous_ = now;
    // Runs before the states move, so it sees the previous pose. Elapsed is already computed, so a
    // timeScale changed here counts from the next frame.
    if (enterFrameCallback.isFunction()) enterFrameCallback.call({Value(keep), Value(event)});
    for (auto it = index.rbegin(); it != index.rend(); ++it) {
        auto state = states.at(*it);
        state->update(elapsed);
        state->apply(*this);
    }
    const bool playing = hasAnimationPlaying();
    const std::string skin = skinName();
    // An idle skeleton skips this work. wasPlaying_ adds one more pass after the last animation
    // ends, so its final pose is shown, and the skin test catches changeSkin on a still skeleton.
    if (playing || wasPlaying_ || firstFrame_ || skin != lastSkin_) updateWorldTransform();
    wasPlaying_ = playing;
    firstFrame_ = false;
    lastSkin_ = skin;
}

void QVSkeleton::startWork(const Args& args) {
    TablePtr params = args.empty() ? nullptr : args[0].tableOr();
    // Passing doNotSetToSetupPose keeps the current pose; otherwise a restart begins from the
    // setup pose.
    if (!(params && params->get("doNotSetToSetupPose").truthy())) setToSetupPose();
    justPaused = false;
    // Makes the first frame advance by 0 and compute the world transform even when nothing plays.
    firstFrame_ = true;
    wasPlaying_ = false;
    lastSkin_ = skinName();
    enterFrameListener = Value();
    listenFrames(true);
}

void QVSkeleton::stopWork() {
    // Must come before the listener is cleared, because the removal needs its value.
    listenFrames(false);
    enterFrameListener = Value();
    for (auto& [name, emitters] : skeleton_emitters) {
        auto copy = emitters;
        for (const auto& weakEmitter : copy)
            if (auto emitter = weakEmitter.lock()) emitter->stop();
    }
    for (const auto& [name, sound] : *startedOnceSounds)
        if (sound.isTable()) soundStopper()(sound.asTable());
    justPaused = false;
    stopAllAnimations();
}

// ---- animations ----------------------------------------------------------------------------------

const std::string& QVSkeleton::stateOwning(const std::string& name, const char* message) const {
    auto it = stateForAnimation.find(name);
    // The caller passes its own message, so the error names the operation that failed. The
    // returned reference points into stateForAnimation.
    if (it == stateForAnimation.end() || !states.count(it->second)) raiseAssertion(message);
    return it->second;
}

void QVSkeleton::setAnimationByName(const std::string& name, bool loop, int track) {
    const std::string& state =
        stateOwning(name, "QVSkeleton : ERROR : Error setting Animation - animation not found");
    states.at(state)->setAnimation(track, name, loop);
    if (!enterFrameListener.isNil() && runtime_) {
        // Runs a frame at once, so the new animation shows without waiting for the engine. It also
        // calls enterFrameCallback and moves previous_ forward, so the next engine frame counts
        // only the time since this call.
        frame(runtime_->clock().now(), engine::makeEvent("enterFrame", {{"time", runtime_->clock().now()}}));
    } else {
        printWarning(
            "WARNING : QVSkeleton : calling setAnimationByName before addSkeletonEnterFrameListener.");
    }
}

void QVSkeleton::addAnimationByName(const std::string& name, bool loop, int track) {
    const std::string& state =
        stateOwning(name, "QVSkeleton : ERROR : Error adding Animation - animation not found");
    // Only queues, with a delay of 0; unlike setAnimationByName it runs no frame and works without
    // a warning before the start.
    states.at(state)->addAnimation(track, name, loop, 0);
}

void QVSkeleton::fastFowardAnimation(const std::string& name, double seconds) {
    const std::string& state =
        stateOwning(name, "QVSkeleton : ERROR : fastFowardAnimation - animation not found");
    // Advances the whole state that owns the animation, not just that animation, and scales the
    // time: 2 seconds at timeScale 0.5 move it by 1. The pose changes only when frame next applies
    // the state.
    states.at(state)->update(seconds * timeScale);
}

// Clears the tracks but does not reset the pose; that happens in startWork or changeSkin.
void QVSkeleton::stopAllAnimations() {
    for (auto& [name, state] : states)
        state->clearTracks();
}

void QVSkeleton::pauseAllAnimations() {
    listenFrames(false);
    // Tells the next frame to take the time of resuming as its starting point.
    justPaused = true;
}

void QVSkeleton::resumeAllAnimations() {
    // Does nothing for a skeleton that was not started or has been stopped, because its listener
    // is nil.
    if (!enterFrameListener.isNil()) listenFrames(true);
}

void QVSkeleton::changeSkin(const std::string& name) {
    setSkin(name);
    setToSetupPose();
}

// Takes the name of a state, not of an animation, and raises if there is no such state.
engine::TrackEntryPtr QVSkeleton::getCurrentAnimationData(const std::string& state, int track) const {
    auto it = states.find(state);
    if (it == states.end())
        raiseAssertion("QVSkeleton : ERROR : getCurrentAnimationData - no state " + state);
    return it->second->current(track);
}

bool QVSkeleton::hasAnimationPlaying() const {
    for (const auto& [name, state] : states)
        if (state->highestTrack() >= 0) return true;
    return false;
}

bool QVSkeleton::hasAnimation(const std::string& name) const {
    // Stricter than stateOwning: the name must be listed in a state and also exist in the skeleton
    // data. One listed in the config but absent from the file gives false.
    auto it = stateForAnimation.find(name);
    return it != stateForAnimation.end() && states.count(it->second) &&
           data()->findAnimation(name) != nullptr;
}

} // namespace qv
