#pragma once
// The player's country, asked once of the geolocation service when the module loads, kept in one
// shared observable object.
//
// The object (the module's value) holds three plain fields: "__data" (the record of observable
// values), "updateGeolocation" and "getCurrentGeolocation" (functions taking the object first).
// Reading any other name gives "register" / "deregister" of a private notification centre made
// for the object, or else the value of that name in "__data". Writing any other name stores it in
// "__data" and then posts {"valueChanged", name} on the private centre with the object as the
// subject and the arguments name and value (also when the value did not change); writes of
// "register" and "deregister" are ignored. Listeners of {"valueChanged"} hear every change,
// listeners of {"valueChanged", "currentLocale"} only that value.
//
// Lookup: one GET request to the service address (a setting), with the network's default
// time-out. The answer is outside input and is taken only when it is a 2xx answer whose body is
// a JSON object with a member "country" holding a non-empty text of at most kMaxCountryLength
// bytes without control characters. Then the country is written as "currentLocale" (stored and
// posted) and stored as "currentGeolocation" without a signal. Anything else (a network error, an
// error status, a body that is not such an object) changes nothing and posts nothing; a malformed
// body of a successful answer also sends an error hit.

#include "engine/core/Value.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine::data {
class Network;
}

namespace qv {

class ModuleRegistry;

class QVGeolocation : public engine::Object {
public:
    /// The service address used unless a program changes serviceAddress().
    static constexpr const char* kDefaultServiceAddress = "https://geolocation.pottlebrook.example/";
    static constexpr std::size_t kMaxCountryLength = 64;

    /// The address the lookup asks (a setting; read at every lookup).
    static std::string& serviceAddress();

    /// An object over `network` (the program's when null; the frame loop updates it). It asks
    /// nothing yet: make() also starts the first lookup, as loading the module does.
    explicit QVGeolocation(engine::data::Network* network = nullptr);
    ~QVGeolocation() override;
    QVGeolocation(const QVGeolocation&) = delete;
    QVGeolocation& operator=(const QVGeolocation&) = delete;

    /// What loading the module does: an object whose first lookup has started.
    static std::shared_ptr<QVGeolocation> make(engine::data::Network* network = nullptr);
    /// The program's object, made (and so started) on first use.
    static const std::shared_ptr<QVGeolocation>& sharedPtr();
    static QVGeolocation& shared() { return *sharedPtr(); }
    static void resetShared();
    /// Registers the loader of the module name (the library path followed by "QVGeolocation"),
    /// whose value is the program's object.
    static void registerModule(ModuleRegistry& registry);

    std::string_view typeName() const override { return "QVGeolocation"; }
    engine::Value get(std::string_view key) const override;
    bool set(std::string_view key, const engine::Value& value) override;

    /// Starts one lookup (one more when others are still running; each answer is taken).
    void updateGeolocation();
    /// The last country received (nil before the first answer).
    engine::Value getCurrentGeolocation() const;
    /// The private centre's operations, with the object as the subject.
    void register_(const engine::Value& first, const engine::Value& second = {},
                   const engine::Value& third = {});
    void deregister(const engine::Value& first, const engine::Value& second = {},
                    const engine::Value& third = {});

    /// The record of observable values ("__data").
    const engine::TablePtr& data() const { return data_; }
    /// Lookups still running.
    std::size_t runningLookups() const { return requests_.size(); }

private:
    void onAnswer(std::uint64_t request, const engine::TablePtr& event);
    engine::Value self() const;

    engine::data::Network* network_;
    engine::TablePtr data_;
    engine::TablePtr fields_; // the plain fields other than "__data"
    engine::Value registerFn_, deregisterFn_, notifyFn_;
    std::set<std::uint64_t> requests_;
};

} // namespace qv
