/*
 * Fetches a JSON document over the network and falls back on a copy stored on disk. download()
 * checks the address, derives the cache name and folder from the parameters and starts a GET
 * request. Its listener either stores the decoded body and reports it, or hands over to
 * answerFromCache, so a finished request ends in one success or error call.
 */
#include "qvlibrary/QVRemoteJson.hpp"

#include "engine/core/Json.hpp"
#include "engine/data/Digest.hpp"
#include "engine/data/Network.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVInternet.hpp"
#include "qvlibrary/QVTableToDisk.hpp"

namespace qv {

using engine::Args;
using engine::TablePtr;
using engine::Value;

namespace {

// A missing table or callback is passed over silently, so callers need not test for either.
void call(const TablePtr& callbacks, const char* name, const Args& args) {
    const Value function = callbacks ? callbacks->get(name) : Value();
    if (function.isFunction()) function.call(args);
}

/// The folder of a directory name ("DocumentsDirectory", "CachesDirectory"); the temporary one
/// for any other.
engine::files::Folder folderNamed(const std::string& name) {
    using engine::files::Folder;
    if (name == "DocumentsDirectory") return Folder::Documents;
    if (name == "CachesDirectory") return Folder::Caches;
    return Folder::Temporary;
}

} // namespace

std::string QVRemoteJson::cacheName(const std::string& url) {
    // The digest gives a name of fixed length without the slashes and other characters of an
    // address that a file name cannot hold.
    return "QVRemoteJson-" + engine::data::digest::sha256Hex(url) + ".json";
}

void QVRemoteJson::download(const TablePtr& params, engine::data::Network* network) {
    const Value url = params ? params->get("url") : Value();
    assertThat(!url.isNil(), "QVRemoteJson :: Error :: URL is missing.");
    assertThat(url.isString(), "QVRemoteJson :: Error :: URL is not a string.");
    const std::string address = url.toString();
    assertThat(isSecureOrLoopbackAddress(address), "QVRemoteJson :: Error :: URL is not https.");
    const TablePtr callbacks = params->get("callbacks").tableOr();
    const engine::files::Folder folder = folderNamed(params->get("baseDirectory").stringOr(""));
    const std::string name = cacheName(address);
    // Captures by value, since the listener runs after download() has returned and its locals are
    // gone.
    auto answerFromCache = [callbacks, name, folder] {
        const Value cached = QVTableToDisk::shared().read(name, folder);
        if (!cached.isNil())
            call(callbacks, "success", {cached});
        else
            call(callbacks, "error", {});
    };
    engine::data::Network& net = network ? *network : engine::data::network();
    net.request(address, "GET", Value([callbacks, name, folder, answerFromCache](const Args& args) -> Args {
                    const TablePtr event = args.empty() ? nullptr : args[0].tableOr();
                    // Progress events are ignored; an event without a phase counts as ended.
                    if (!event || event->get("phase").stringOr("ended") != "ended") return {};
                    // A missing status becomes -1, which fails the 2xx test below and so leads to
                    // the cache.
                    const double status = event->get("status").numberOr(-1);
                    const std::string body = event->get("response").stringOr("");
                    if (event->get("isError").truthy() || status < 200 || status >= 300 || body.empty()) {
                        answerFromCache();
                        return {};
                    }
                    const auto decoded = engine::json::decode(body);
                    if (!decoded.ok() || !decoded.value.truthy()) {
                        answerFromCache();
                        return {};
                    }
                    // Stored before the callback runs, so a success handler that reads the cache
                    // finds the new copy.
                    QVTableToDisk::shared().write(decoded.value, name, folder);
                    call(callbacks, "success", {decoded.value});
                    return {};
                }));
}

} // namespace qv
