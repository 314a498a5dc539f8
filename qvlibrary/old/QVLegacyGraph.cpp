#include "qvlibrary/old/QVLegacyGraph.hpp"

#include "engine/core/Log.hpp"
#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/files/Files.hpp"
#include "engine/time/Timers.hpp"
#include "qvlibrary/QVFB.hpp"

#include <cmath>
#include <memory>

namespace qv {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;

std::optional<std::string> graphPathAfterBase(const std::string& address) {
    const std::string base = QVFB::graphBaseUrl();
    if (base.empty() || address.size() <= base.size() || address.compare(0, base.size(), base) != 0)
        return std::nullopt;
    return address.substr(base.size());
}

Value devicePixels(const Value& units, bool horizontal) {
    if (!units.isNumber()) return units;
    double scale = 1;
    if (engine::Runtime* runtime = engine::Runtime::currentOrNull())
        scale = horizontal ? runtime->metrics().contentScaleX() : runtime->metrics().contentScaleY();
    if (!(scale > 0)) scale = 1;
    return Value(std::round(units.asNumber() / scale));
}

void protectedPictureCallback(const Value& callback, const Value& result) {
    try {
        if (callback.isFunction()) callback.call({result});
    } catch (const std::exception& e) {
        engine::log::info(std::string("Failed in downloadPictureCallback callback: ") + e.what());
    }
}

void picturesOfUsers(const TablePtr& users, const Value& requestParams, const Value& callback,
                     std::function<void(const TablePtr& params)> getPicture) {
    auto results = Table::make();
    auto step = std::make_shared<std::function<void(std::size_t)>>();
    *step = [users, requestParams, results, callback, step, getPicture](std::size_t index) {
        if (!users || index > users->length()) {
            if (callback.isFunction()) callback.call({Value(results)});
            *step = nullptr; // breaks the cycle of the shared step
            return;
        }
        const Value user = users->get(Value(static_cast<double>(index)));
        const TablePtr entry = user.tableOr();
        getPicture(Table::of(
            {{"userId", entry ? entry->get("id") : Value()},
             {"requestParams", requestParams},
             {"callback", Value([user, results, step, index](const Args& args) {
                  results->push(Value(Table::of({{"user", user}, {"picture", args.empty() ? Value() : args[0]}})));
                  auto next = *step;
                  engine::timerFunctions().after({Value(0), Value([next, index](const Args&) {
                                                                 if (next) next(index + 1);
                                                                 return Args{};
                                                             })});
                  return Args{};
              })}}));
    };
    (*step)(1);
}

namespace {

bool isWebAddress(const std::string& address) {
    return address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
}

bool fileExists(const TablePtr& record) {
    const std::string dir = record->get("baseDirectory").stringOr("");
    const std::string name = record->get("filename").stringOr("");
    return !name.empty() && engine::files::exists(dir + "/" + name);
}

} // namespace

void PictureDownloads::fetch(const std::string& address, const std::string& fileName, bool invalidate, Done done,
                             engine::data::Network* network) {
    if (invalidate) files_.erase(address);
    if (auto it = files_.find(address); it != files_.end() && fileExists(it->second)) {
        done(Value(it->second));
        return;
    }
    if (!isWebAddress(address)) {
        done(Value());
        return;
    }
    engine::data::Network& net = network ? *network : engine::data::network();
    // The cache may go (a restarted client) before the answer comes.
    std::weak_ptr<bool> alive = alive_;
    net.download(
        address, "GET", Value([this, alive, address, done](const Args& args) {
            const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
            if (!event || event->get("phase") != Value("ended")) return Args{};
            const double status = event->get("status").numberOr(-1);
            const TablePtr file = event->get("response").tableOr();
            if (event->get("isError").truthy() || status < 200 || status >= 300 || !file) {
                done(Value());
                return Args{};
            }
            auto record = Table::of({{"filename", file->get("filename")}, {"baseDirectory", file->get("baseDirectory")}});
            if (alive.lock()) files_[address] = record;
            done(Value(record));
            return Args{};
        }),
        nullptr, fileName, engine::files::Folder::Temporary);
}

} // namespace qv
