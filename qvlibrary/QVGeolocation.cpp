/*
 * Looks up a country through a network service and keeps it in a record of observable values. make
 * starts a lookup, the request's listener passes the finished event to onAnswer, and a usable
 * country is stored under two keys, one of them through set, which notifies observers. get and set
 * keep the object's own functions apart from the observable values. The ids of running lookups are
 * kept so that the destructor can cancel them.
 */
#include "qvlibrary/QVGeolocation.hpp"

#include "engine/core/Json.hpp"
#include "engine/data/Network.hpp"
#include "qvlibrary/ModuleRegistry.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVNotification.hpp"

#include <algorithm>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

constexpr const char* kData = "__data";
constexpr const char* kUpdateGeolocation = "updateGeolocation";
constexpr const char* kGetCurrentGeolocation = "getCurrentGeolocation";
constexpr const char* kCurrentLocale = "currentLocale";
constexpr const char* kCurrentGeolocation = "currentGeolocation";

std::shared_ptr<QVGeolocation>& sharedSlot() {
    // The program's network is made before the slot, so that at exit it is destroyed after the
    // object (which cancels its lookups).
    static std::shared_ptr<QVGeolocation> slot = [] {
        engine::data::network();
        return std::shared_ptr<QVGeolocation>();
    }();
    return slot;
}

// The functions stored in fields_ get their object as the first argument. Null stands for a
// missing argument or another kind of object; the callers then do nothing or give nil.
QVGeolocation* objectArgument(const Args& args) {
    if (args.empty() || !args[0].isObject()) return nullptr;
    return dynamic_cast<QVGeolocation*>(args[0].asObject().get());
}

/// The country of a service answer, or nil when the answer does not hold a usable one.
Value countryOf(const std::string& body) {
    const engine::json::DecodeResult decoded = engine::json::decode(body);
    const TablePtr document = decoded.ok() ? decoded.value.tableOr() : nullptr;
    if (!document) return {};
    const Value country = document->get("country");
    if (!country.isString()) return {};
    const std::string& text = country.asString();
    // The length counts bytes, not characters, and a text of exactly the maximum length is
    // accepted.
    if (text.empty() || text.size() > QVGeolocation::kMaxCountryLength) return {};
    // Refuses control characters but lets bytes from 0x80 up pass, so accented UTF-8 names
    // survive. Without the cast such a byte would be negative where char is signed and would count
    // as below 0x20.
    const bool printable = std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    return printable ? country : Value();
}

} // namespace

// Gives a reference, so the address can be replaced. It is read at each lookup; requests already
// running are not affected.
std::string& QVGeolocation::serviceAddress() {
    static std::string address = kDefaultServiceAddress;
    return address;
}

// The network is kept as a plain pointer and used again in the destructor, so one passed in must
// outlive the object.
QVGeolocation::QVGeolocation(engine::data::Network* network)
    : network_(network ? network : &engine::data::network()), data_(Table::make()), fields_(Table::make()) {
    // The notify function is kept internal: get hands out only the register and deregister
    // functions.
    const Args centre = QVNotification::create();
    registerFn_ = centre.at(0);
    deregisterFn_ = centre.at(1);
    notifyFn_ = centre.at(2);
    fields_->set(kUpdateGeolocation, Value([](const Args& args) {
                     if (QVGeolocation* object = objectArgument(args)) object->updateGeolocation();
                     return Args{};
                 }));
    fields_->set(kGetCurrentGeolocation, Value([](const Args& args) {
                     QVGeolocation* object = objectArgument(args);
                     return Args{object ? object->getCurrentGeolocation() : Value()};
                 }));
}

QVGeolocation::~QVGeolocation() {
    for (std::uint64_t request : requests_)
        network_->cancel(request);
}

// The lookup starts after construction because self() finds no owner until make_shared has
// returned.
std::shared_ptr<QVGeolocation> QVGeolocation::make(engine::data::Network* network) {
    auto object = std::make_shared<QVGeolocation>(network);
    object->updateGeolocation();
    return object;
}

const std::shared_ptr<QVGeolocation>& QVGeolocation::sharedPtr() {
    auto& slot = sharedSlot();
    if (!slot) slot = make();
    return slot;
}

void QVGeolocation::resetShared() {
    sharedSlot().reset();
}

// The shared object is made when the module is loaded, not when it is registered, so registering
// alone starts no lookup.
void QVGeolocation::registerModule(ModuleRegistry& registry) {
    registry.registerModule(configQV().libPath + "QVGeolocation",
                            [](const std::string&) { return Value(sharedPtr()); });
}

Value QVGeolocation::self() const {
    return Value(std::const_pointer_cast<engine::Object>(weak_from_this().lock()));
}

// The order decides who wins: an observable value called "register" is hidden by the function and
// can be read only through "__data".
Value QVGeolocation::get(std::string_view key) const {
    if (key == kData) return Value(data_);
    const Value field = fields_->get(key);
    if (!field.isNil()) return field;
    if (key == "register") return registerFn_;
    if (key == "deregister") return deregisterFn_;
    return data_->get(key);
}

bool QVGeolocation::set(std::string_view key, const Value& value) {
    if (key == kData) {
        // A plain field, but the observable values must stay a record.
        if (!value.isTable()) return false;
        // Swapping the whole record notifies nobody.
        data_ = value.asTable();
        return true;
    }
    if (key == kUpdateGeolocation || key == kGetCurrentGeolocation) {
        fields_->set(key, value);
        return true;
    }
    if (key == "register" || key == "deregister") return false;
    data_->set(key, value);
    // Setting "currentLocale" to "FR" sends the subject {"valueChanged", "currentLocale"}, then
    // the key and "FR". The value is stored first, so an observer reading it back sees the new
    // one. Setting an equal value notifies again.
    notifyFn_.call({self(), Value(Table::list({Value("valueChanged"), Value(key)})), Value(key), value});
    return true;
}

// Every call starts a further request, even while others run; the last usable answer to arrive is
// the one that stays.
void QVGeolocation::updateGeolocation() {
    // The destructor cancels the lookups still running, so the listener never outlives the object.
    Value listener([this](const Args& args) {
        const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
        if (event && event->get("phase") == Value("ended"))
            onAnswer(static_cast<std::uint64_t>(event->get("requestId").numberOr(0)), event);
        return Args{Value(true)};
    });
    requests_.insert(network_->request(serviceAddress(), "GET", listener));
}

// A network error or a status outside 200 to 299 ends quietly and leaves the earlier country in
// place. A missing status counts as -1 and fails the range check.
void QVGeolocation::onAnswer(std::uint64_t request, const TablePtr& event) {
    requests_.erase(request);
    if (event->get("isError").truthy()) return;
    const double status = event->get("status").numberOr(-1);
    if (status < 200 || status >= 300) return;
    const Value body = event->get("response");
    const Value country = body.isString() ? countryOf(body.asString()) : Value();
    if (country.isNil()) {
        sendErrorHit("QVGeolocation: the geolocation answer is not a JSON object with a country text");
        return;
    }
    set(kCurrentLocale, country);
    // Written past set, so no notification goes out for this key. Observers told about
    // currentLocale run before this line and still read the earlier currentGeolocation.
    data_->set(kCurrentGeolocation, country);
}

Value QVGeolocation::getCurrentGeolocation() const {
    return data_->get(kCurrentGeolocation);
}

void QVGeolocation::register_(const Value& first, const Value& second, const Value& third) {
    registerFn_.call({self(), first, second, third});
}

void QVGeolocation::deregister(const Value& first, const Value& second, const Value& third) {
    deregisterFn_.call({self(), first, second, third});
}

} // namespace qv
