/*
 * Runs HTTP and HTTPS requests and downloads on one curl multi handle and reports them to
 * listeners as event tables. Starting a request validates it, sets up a curl handle and, for a
 * host name, begins a look-up on a separate thread; the transfer joins curl only once that has
 * ended. Nothing is reported at the start: refused requests wait in failures_, and update() moves
 * transfers forward, gathers events and calls the listeners last. Only the look-up record, the
 * look-up override and the counters are guarded for use across threads; the maps of transfers and
 * failures have no lock.
 */
#include "engine/data/Network.hpp"

#include "engine/core/Events.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <exception>
#include <filesystem>
#include <arpa/inet.h>
#include <mutex>
#include <netdb.h>
#include <optional>
#include <strings.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace engine::data {

namespace {

constexpr const char* kEventName = "networkRequest";
constexpr const char* kProtocols = "http,https";

void globalInit() {
    // curl's global set-up must happen once, before other curl calls, however many Network objects
    // are made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* asMulti(void* p) {
    return static_cast<CURLM*>(p);
}

std::string trim(std::string s) {
    auto notSpace = [](unsigned char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() turns the reverse position into the one just after the last non-blank, so "  a b "
    // becomes "a b". An all-blank string is already empty here.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

/// The scheme of a well-formed absolute URL, lower-cased; empty when the text is not one.
std::string schemeOf(const std::string& url) {
    CURLU* u = curl_url();
    std::string scheme;
    // No flag to guess a scheme is given, so "example/x" fails to parse and the result stays
    // empty.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) scheme = part;
        curl_free(part);
    }
    curl_url_cleanup(u);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// Accepts only printable ASCII without separators. It guards both the request method and header
// names, which are put into the request as they are.
bool isToken(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s) {
        if (c <= 32 || c >= 127 ||
            std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    return true;
}

// A line break in a value would start another header line, and a NUL would cut the text short when
// it is passed on as a C string.
bool isHeaderValue(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

/// A download name stays inside its folder: relative, no "..", no empty name.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty()) return false;
    std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    // A name ending in a slash, such as "a/", has no file part and is refused, while "a/b.txt"
    // passes.
    return p.has_filename();
}

/// The host of an address and its port, when the host is a name to look up (not a numeric
/// address, which needs no look-up).
struct HostToResolve {
    std::string host;
    std::string port;
};

std::optional<HostToResolve> hostToResolve(const std::string& url) {
    CURLU* u = curl_url();
    std::optional<HostToResolve> found;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        char* port = nullptr;
        // The default-port flag supplies the scheme's port when the address names none, so an
        // https address without one gives "443". The look-up entry handed to curl needs that port.
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && host && port) {
            std::string name = host;
            unsigned char numeric[sizeof(in6_addr)];
            const bool isNumber = name.front() == '[' || inet_pton(AF_INET, name.c_str(), numeric) == 1;
            if (!name.empty() && !isNumber) found = HostToResolve{name, port};
        }
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return found;
}

} // namespace

namespace {

std::mutex& lookUpMutex() {
    static std::mutex m;
    return m;
}
// Read and replaced only while lookUpMutex() is held. It is shared by all Network objects, and an
// empty function means the system's resolver.
Network::HostLookUp& lookUpOverride() {
    static Network::HostLookUp lookUp;
    return lookUp;
}
std::atomic<std::uint64_t> curlLookUps{0};
std::atomic<std::uint64_t> requestsAsked{0};

/// The system's resolver: the distinct numeric addresses of a name.
std::vector<std::string> systemLookUp(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps the resolver from listing an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    // A failed look-up gives the same empty list as one without addresses.
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return addresses;
    for (addrinfo* a = found; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* where = nullptr;
        if (a->ai_family == AF_INET)
            where = &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr;
        else if (a->ai_family == AF_INET6)
            where = &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr;
        if (!where || !inet_ntop(a->ai_family, where, text, sizeof text)) continue;
        if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) addresses.emplace_back(text);
    }
    freeaddrinfo(found);
    return addresses;
}

/// Counts a look-up curl begins on its own; it goes ahead.
int countCurlLookUp(void*, void*, void*) {
    ++curlLookUps;
    // Any other return value would make curl give up the look-up.
    return 0;
}

} // namespace

/// A host name looked up on a thread of its own, which shares this record with the transfer: a
/// transfer let go meanwhile just drops its share, and the thread ends whenever the look-up does
/// (curl would otherwise look the name up on a thread of its own that letting the transfer go
/// waits for). What was found is handed to curl as the host's addresses.
struct Network::Resolution {
    HostToResolve target;
    HostLookUp lookUp;
    // Written by the look-up thread under the mutex before `over` is set, and not changed
    // afterwards. That is why it may be read without the lock once ended() has returned true.
    std::string entry; // "host:port:address,address", or empty when nothing was found
    std::mutex mutex;
    std::condition_variable finished;
    bool over = false;

    Resolution(HostToResolve t, HostLookUp l) : target(std::move(t)), lookUp(std::move(l)) {}

    void lookUpAndTell() {
        std::vector<std::string> addresses;
        try {
            addresses = lookUp ? lookUp(target.host, target.port) : systemLookUp(target.host, target.port);
        } catch (...) {
            addresses.clear();
        }
        std::string line;
        for (const std::string& address : addresses) {
            if (address.empty()) continue;
            // The first address brings the host and port prefix, later ones a comma. Host h, port
            // 443 and addresses a and b::c give "h:443:a,[b::c]"; the brackets keep an IPv6
            // address's colons apart from the separators.
            line += line.empty() ? target.host + ":" + target.port + ":" : ",";
            line += address.find(':') != std::string::npos ? "[" + address + "]" : address;
        }
        {
            std::lock_guard lock(mutex);
            entry = std::move(line);
            over = true;
        }
        finished.notify_all();
    }
    /// Waits at most `ms` for the look-up to end (for a caller that may wait).
    void waitFor(int ms) {
        std::unique_lock lock(mutex);
        // The predicate covers both a look-up that ended before the wait began and a spurious
        // wake-up.
        finished.wait_for(lock, std::chrono::milliseconds(ms), [this] { return over; });
    }
    /// Whether the look-up has ended; `entry` is then what it found.
    bool ended() {
        std::lock_guard lock(mutex);
        return over;
    }
};

// One request from start to its last event. It has no destructor that frees the curl handle, the
// lists or the file: Network::remove does that, so a transfer must pass through it before being
// dropped once its curl handle exists. curl keeps pointers to this object, so it must stay at one
// address; moving the unique_ptr that holds it is fine.
struct Network::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    /// The host's look-up, while it runs; the transfer joins curl once it is done, or ends when
    /// the look-up outlasts `lookUpDeadline`.
    std::shared_ptr<Resolution> resolution;
    std::chrono::steady_clock::time_point lookUpDeadline;
    // Limits the look-up and then, separately, the connecting.
    long timeoutMilliseconds = 0;
    // The address list given to curl, which does not copy it, so it has to outlive the curl
    // handle.
    curl_slist* resolved = nullptr;
    Value listener;
    std::string url;
    bool progress = false;

    std::string response;
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    long headerStatus = 0;
    // Set at the blank line after the final response's headers; the "began" event waits for it.
    bool headersDone = false;
    bool beganSent = false;
    // The byte count of the last "progress" event; -1 equals no real count.
    curl_off_t reportedBytes = -1;

    // Downloads
    bool isDownload = false;
    std::FILE* file = nullptr;
    std::string filename, baseDirectory, finalPath, tempPath;
    // Lets update() name the file in the error instead of giving curl's general write error.
    bool writeFailed = false;

    bool done = false;
    CURLcode result = CURLE_OK;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // curl hands over the body piece by piece. Downloads go straight to the temporary file and
    // other bodies collect in memory; returning fewer bytes than given stops the transfer.
    static size_t onWrite(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        if (t->isDownload) {
            if (std::fwrite(data, 1, n, t->file) != n) {
                t->writeFailed = true;
                return 0; // makes curl stop with a write error
            }
        } else {
            t->response.append(data, n);
        }
        return n;
    }

    // curl calls this with one complete header line at a time, including the status line and the
    // blank line that closes a block.
    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        std::string line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response (after an interim 1xx or a redirect) replaces the previous headers.
            t->responseHeaders.clear();
            t->headersDone = false;
            auto space = line.find(' ');
            // The number after the first space is the status: "HTTP/1.1 404 Not Found" gives 404,
            // as atol stops at the next space.
            t->headerStatus = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
            return n;
        }
        std::string trimmed = trim(line);
        if (trimmed.empty()) {
            // Headers of an interim response or a followed redirect are not final, so "began" is
            // held back. A 3xx without Location, such as 304, leads nowhere else and counts as
            // final.
            bool interim = t->headerStatus >= 100 && t->headerStatus < 200;
            bool redirect =
                t->headerStatus >= 300 && t->headerStatus < 400 &&
                std::any_of(t->responseHeaders.begin(), t->responseHeaders.end(),
                            [](const auto& h) { return strcasecmp(h.first.c_str(), "location") == 0; });
            if (!interim && !redirect) t->headersDone = true;
            return n;
        }
        auto colon = trimmed.find(':');
        if (colon == std::string::npos) return n;
        std::string name = trim(trimmed.substr(0, colon));
        std::string value = trim(trimmed.substr(colon + 1));
        // Repeated headers are joined under the first spelling seen: "A: 1" followed by "a: 2" is
        // kept as A with "1, 2".
        for (auto& h : t->responseHeaders) {
            if (strcasecmp(h.first.c_str(), name.c_str()) == 0) {
                h.second += ", " + value;
                return n;
            }
        }
        t->responseHeaders.emplace_back(std::move(name), std::move(value));
        return n;
    }

    // curl reports 0 until a response has arrived; listeners see that as -1.
    long status() const {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code > 0 ? code : -1;
    }
    curl_off_t bytes() const {
        curl_off_t n = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &n);
        return n;
    }
    // An unknown length, which curl gives as -1, is reported as 0.
    curl_off_t estimate() const {
        curl_off_t n = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &n);
        return n > 0 ? n : 0;
    }
    TablePtr headerTable() const {
        auto t = Table::make();
        for (const auto& [name, value] : responseHeaders)
            t->set(name, value);
        return t;
    }
};

// A request that failed before or outside curl's handling. It waits here so that its listener
// hears of it from update() and never from inside the call that started it.
struct Network::Pending {
    RequestId id;
    std::string url;
    Value listener;
    std::string reason;
};

// Holds what a listener call needs, independent of the transfer, which may be gone by the time the
// listener runs.
struct Network::Event {
    RequestId id;
    Value listener;
    TablePtr fields;
};

Network::Network() {
    // Must come before the multi handle is created.
    globalInit();
    multi_ = curl_multi_init();
}

Network::~Network() {
    // Each cancel erases the first entry, so the loop ends, and every curl handle is out of the
    // multi handle before that is cleaned up. Listeners are not told.
    while (!transfers_.empty())
        cancel(transfers_.begin()->first);
    curl_multi_cleanup(asMulti(multi_));
}

void Network::setCaFileForTesting(std::string path) {
    caFile_ = std::move(path);
}

Network::HostLookUp Network::setHostLookUpForTesting(HostLookUp lookUp) {
    // Returns the previous function so that the caller can put it back. Requests already started
    // keep the copy they took.
    std::lock_guard lock(lookUpMutex());
    return std::exchange(lookUpOverride(), std::move(lookUp));
}

std::uint64_t Network::requestCount() {
    return requestsAsked.load();
}

std::uint64_t Network::curlLookUpCount() {
    return curlLookUps.load();
}

std::size_t Network::activeCount() const {
    return transfers_.size() + failures_.size();
}

RequestId Network::request(const std::string& url, const std::string& method, const Value& listener,
                           const TablePtr& params) {
    return start(url, method, listener, params, nullptr, files::Folder::Documents);
}

RequestId Network::download(const std::string& url, const std::string& method, const Value& listener,
                            const TablePtr& params, const std::string& filename, files::Folder folder) {
    return start(url, method, listener, params, &filename, folder);
}

void Network::fail(RequestId id, const std::string& url, const Value& listener, std::string reason) {
    failures_[id] = std::make_unique<Pending>(Pending{id, url, listener, std::move(reason)});
}

// Gives every request an id, even one that is refused: the reason is stored through fail() and
// reported as an "ended" event by a later update(). Checks that need no resources come first;
// later exits have to release what was already acquired.
RequestId Network::start(const std::string& url, const std::string& method, const Value& listener,
                         const TablePtr& params, const std::string* filename, files::Folder folder) {
    RequestId id = nextId_++;
    ++requestsAsked;
    std::string scheme = schemeOf(url);
    if (scheme.empty()) {
        fail(id, url, listener, "not a valid URL: " + url);
        return id;
    }
    if (scheme != "http" && scheme != "https") {
        fail(id, url, listener, "unsupported URL scheme \"" + scheme + "\" (only http and https)");
        return id;
    }
    // An empty method means GET, and case does not matter: "post" is sent as "POST".
    std::string verb = method.empty() ? "GET" : method;
    std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char c) { return std::toupper(c); });
    if (!isToken(verb)) {
        fail(id, url, listener, "invalid request method");
        return id;
    }

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->listener = listener;
    t->url = url;

    Value headers, body, timeout, progress;
    if (params) {
        headers = params->get("headers");
        body = params->get("body");
        timeout = params->get("timeout");
        progress = params->get("progress");
    }
    t->progress = progress.truthy();

    if (auto table = headers.tableOr()) {
        for (const auto& [key, value] : *table) {
            std::string name = key.toString();
            std::string text = value.toString();
            if (!key.isString() || !isToken(name) || !isHeaderValue(text)) {
                fail(id, url, listener, "invalid request header \"" + name + "\"");
                // The curl handle doesn't exist yet, so the list built so far is freed by hand
                // here.
                curl_slist_free_all(t->headers);
                return id;
            }
            t->headers = curl_slist_append(t->headers, (name + ": " + text).c_str());
        }
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");

    if (filename) {
        if (!isSafeRelativeName(*filename)) {
            curl_slist_free_all(t->headers);
            fail(id, url, listener, "invalid download file name \"" + *filename + "\"");
            return id;
        }
        t->isDownload = true;
        t->filename = *filename;
        t->baseDirectory = files::folderPath(folder);
        t->finalPath = files::pathFor(*filename, folder);
        // Data goes to a neighbouring file, so an existing file stays untouched until the download
        // has succeeded, and the final rename stays within one directory. The id keeps two
        // downloads of one name apart: "a.bin" with id 7 uses "a.bin.download-7".
        t->tempPath = t->finalPath + ".download-" + std::to_string(id);
        t->file = std::fopen(t->tempPath.c_str(), "wb");
        if (!t->file) {
            curl_slist_free_all(t->headers);
            fail(id, url, listener, "cannot write " + t->finalPath + ": " + std::strerror(errno));
            return id;
        }
    }

    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Redirects are held to the same protocols as the first address, so a server can't send the
    // transfer on to another scheme.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Keeps curl from using signals for time-outs, which doesn't suit a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A look-up curl makes itself (a redirect to another host) is left to finish on its thread
    // when the transfer is let go, instead of being waited for.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_RESOLVER_START_FUNCTION, &countCurlLookUp);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile_.c_str());
    // curl writes into this buffer, which lives in the transfer and so lasts as long as the
    // handle.
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    // curl keeps the pointer rather than a copy, so remove() frees the list only after the handle.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    // The time-out bounds connecting and any stretch without a byte, not the whole transfer, so a
    // long download that keeps moving is not cut off.
    double seconds = timeout.numberOr(kDefaultTimeout);
    // Written as !(seconds > 0) so that NaN falls back to the default as well as zero and negative
    // values.
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = kDefaultTimeout;
    t->timeoutMilliseconds = static_cast<long>(seconds * 1000);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t->timeoutMilliseconds);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // This option takes whole seconds and 0 would switch the check off, hence rounding up: 2.5
    // gives 2500 ms for connecting and 3 s without data, 0.2 gives 200 ms and 1 s.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(seconds))));

    std::string text = body.isNil() ? std::string() : body.toString();
    // HEAD ignores any body. A GET with a body takes the last branch, where the custom request
    // name restores "GET"; a PUT without one sends an empty body.
    if (verb == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (verb == "GET" && body.isNil()) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        // The size must be set before the copying option, which takes that many bytes. Otherwise
        // curl would stop at the first NUL in the body.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(text.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, text.c_str());
        if (verb != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    // Lets update() get from a finished curl handle back to its transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());

    if (auto host = hostToResolve(url)) {
        HostLookUp lookUp;
        {
            std::lock_guard lock(lookUpMutex());
            // Copied under the lock, so the look-up thread calls its own copy and a later
            // replacement can't disturb it.
            lookUp = lookUpOverride();
        }
        auto resolution = std::make_shared<Resolution>(std::move(*host), std::move(lookUp));
        try {
            // The thread holds its own share of the record, so cancelling the transfer neither
            // waits for it nor frees memory it still uses.
            std::thread([resolution] { resolution->lookUpAndTell(); }).detach();
        } catch (const std::system_error& error) {
            // Without a thread the look-up would never end. remove() also closes and deletes the
            // temporary file that may be open by now.
            remove(*t);
            fail(id, url, listener, std::string("cannot look up the host: ") + error.what());
            return id;
        }
        t->resolution = std::move(resolution);
        t->lookUpDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(t->timeoutMilliseconds);
        transfers_[id] = std::move(t);
        return id;
    }
    // A numeric host needs no look-up and joins curl at once. On failure the request is already in
    // failures_, and the transfer is dropped here.
    if (!join(*t)) return id;
    transfers_[id] = std::move(t);
    return id;
}

// Hands a transfer to the multi handle. A look-up, if there was one, must have ended with an
// entry. After false the transfer has been released and its failure recorded, so the caller must
// only drop it.
bool Network::join(Transfer& t) {
    if (t.resolution) {
        t.resolved = curl_slist_append(nullptr, t.resolution->entry.c_str());
        curl_easy_setopt(t.easy, CURLOPT_RESOLVE, t.resolved);
        // From here on the transfer counts as being in curl, and the look-up deadline no longer
        // applies to it.
        t.resolution.reset();
    }
    CURLMcode added = curl_multi_add_handle(asMulti(multi_), t.easy);
    if (added == CURLM_OK) return true;
    std::string reason = curl_multi_strerror(added);
    remove(t);
    fail(t.id, t.url, t.listener, reason);
    return false;
}

// Sorts the waiting transfers: found hosts join curl, failed or overdue ones move to failures_,
// and the rest stay.
void Network::joinLookedUp() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Transfer& t = *it->second;
        std::string reason;
        // Checked before the deadline, so a look-up that has ended is used even if the deadline
        // has passed too.
        if (t.resolution && t.resolution->ended()) {
            if (t.resolution->entry.empty()) reason = "Could not resolve host: " + t.resolution->target.host;
            // One that curl refuses is reported as one refused when it started.
            else if (!join(t)) {
                it = transfers_.erase(it);
                continue;
            }
        } else if (t.resolution && now >= t.lookUpDeadline) {
            reason = "Resolving timed out after " + std::to_string(t.timeoutMilliseconds) + " milliseconds";
        }
        if (reason.empty()) {
            ++it;
            continue;
        }
        // Copied because erasing destroys the transfer before fail() stores these values.
        const RequestId id = t.id;
        const std::string url = t.url;
        const Value listener = t.listener;
        remove(t);
        it = transfers_.erase(it);
        fail(id, url, listener, std::move(reason));
    }
}

// Releases what a transfer holds. The handle leaves the multi handle before it is cleaned up, and
// the lists go last because curl refers to them. Pointers are cleared, so a second call does
// nothing.
void Network::remove(Transfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(asMulti(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
    curl_slist_free_all(t.resolved);
    t.resolved = nullptr;
    t.resolution.reset();
    // A file still open here means an unfinished download, so its partial data is deleted.
    // update() closes the file and clears the pointer itself when a download ends.
    if (t.file) {
        std::fclose(t.file);
        t.file = nullptr;
        std::remove(t.tempPath.c_str());
    }
}

bool Network::cancel(RequestId id) {
    bool found = false;
    if (auto it = transfers_.find(id); it != transfers_.end()) {
        remove(*it->second);
        transfers_.erase(it);
        found = true;
    }
    if (failures_.erase(id) > 0) found = true;
    // Removes the id for all events still queued in the current update(), which stops their
    // delivery. It also makes cancel return true when called from a listener of that request, even
    // for its "ended" event.
    if (std::erase(dispatching_, id) > 0) found = true;
    return found;
}

// Advances everything once. The order matters: look-ups, then failures, then curl, then events,
// then clean-up, and listeners only when the maps are no longer being walked.
void Network::update(int waitMilliseconds) {
    if (updating_) return; // a listener calling update() again
    updating_ = true;
    // Runs on every way out, including a rethrown listener exception; otherwise updating_ would
    // stay set and later calls would return at once.
    struct Reset {
        Network* n;
        ~Reset() {
            n->updating_ = false;
            n->dispatching_.clear();
        }
    } reset{this};

    // A caller that may wait, with nothing to report and nothing in curl yet, waits for a host's
    // look-up instead (at most that long: a look-up that never answers holds nobody up).
    if (waitMilliseconds > 0 && failures_.empty()) {
        Resolution* lookingUp = nullptr;
        bool inCurl = false;
        for (auto& [id, t] : transfers_) {
            if (t->resolution && !t->resolution->ended())
                lookingUp = t->resolution.get();
            else
                inCurl = true;
        }
        // Waiting here makes sense only when nothing is active in curl, since a running transfer
        // would stand still meanwhile.
        if (lookingUp && !inCurl) lookingUp->waitFor(waitMilliseconds);
    }
    // Transfers whose host was looked up join curl now; those whose look-up failed are reported
    // below with the requests that could not be made.
    joinLookedUp();

    std::vector<Event> events;
    auto event = [](const std::string& url, RequestId id, const char* phase) {
        return Table::of(
            {{"name", kEventName}, {"url", url}, {"requestId", static_cast<double>(id)}, {"phase", phase}});
    };

    // Requests that could not be made.
    for (auto& [id, p] : failures_) {
        auto fields = event(p->url, id, "ended");
        fields->set("isError", true);
        fields->set("status", -1);
        fields->set("response", p->reason);
        fields->set("responseHeaders", Table::make());
        fields->set("bytesTransferred", 0);
        fields->set("bytesEstimated", 0);
        events.push_back({id, p->listener, fields});
    }
    // Emptied before listeners run, so a request refused inside a listener is kept for the next
    // update().
    failures_.clear();

    if (!transfers_.empty()) {
        int running = 0;
        curl_multi_perform(asMulti(multi_), &running);
        // After the wait, a second perform handles whatever arrived, so its result can be reported
        // in this same call.
        if (waitMilliseconds > 0 && running > 0) {
            curl_multi_poll(asMulti(multi_), nullptr, 0, waitMilliseconds, nullptr);
            curl_multi_perform(asMulti(multi_), &running);
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (t) {
                // Only marked here: the message belongs to curl and removing its handle would
                // invalidate it, so the release comes later.
                t->done = true;
                t->result = msg->data.result;
            }
        }
    }

    std::vector<RequestId> ended;
    for (auto& [id, tp] : transfers_) {
        Transfer& t = *tp;
        auto fill = [&](const TablePtr& fields, bool isError) {
            fields->set("isError", isError);
            fields->set("status", static_cast<double>(t.status()));
            fields->set("responseHeaders", t.headerTable());
            fields->set("bytesTransferred", static_cast<double>(t.bytes()));
            fields->set("bytesEstimated", static_cast<double>(t.estimate()));
        };
        // A transfer that finishes within one update() still gets "began" before "ended", though
        // no "progress".
        if (t.progress && !t.beganSent && t.headersDone) {
            t.beganSent = true;
            auto fields = event(t.url, id, "began");
            fill(fields, false);
            events.push_back({id, t.listener, fields});
        }
        // Sent only when the byte count has changed since the last report, so a stalled transfer
        // stays quiet.
        if (t.progress && t.beganSent && !t.done && t.bytes() != t.reportedBytes && t.bytes() > 0) {
            t.reportedBytes = t.bytes();
            auto fields = event(t.url, id, "progress");
            fill(fields, false);
            events.push_back({id, t.listener, fields});
        }
        if (!t.done) continue;

        bool isError = t.result != CURLE_OK;
        std::string reason;
        if (t.writeFailed) {
            reason = "cannot write " + t.finalPath;
        } else if (isError) {
            // curl leaves the buffer empty for some errors; the general text for the code then
            // serves.
            reason = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(t.result);
        }
        auto fields = event(t.url, id, "ended");
        fill(fields, isError);
        long status = t.status();
        if (t.isDownload) {
            // Closing writes out buffered data and can fail, so it comes before the file is given
            // its final name.
            bool closed = std::fclose(t.file) == 0;
            t.file = nullptr;
            // A completed 404 is not an error, so isError stays false, but its body is discarded
            // and never takes the final name.
            bool success = !isError && closed && status >= 200 && status < 300;
            if (success && std::rename(t.tempPath.c_str(), t.finalPath.c_str()) != 0) {
                reason = "cannot write " + t.finalPath + ": " + std::strerror(errno);
                isError = true;
                success = false;
                fields->set("isError", true);
            }
            // Covers a failed close after a transfer that curl finished without error; an earlier
            // reason is kept.
            if (!closed && !isError) {
                reason = "cannot write " + t.finalPath;
                isError = true;
                fields->set("isError", true);
            }
            if (!success) std::remove(t.tempPath.c_str());
            if (isError) {
                fields->set("response", reason);
            } else {
                fields->set("response",
                            Table::of({{"filename", t.filename}, {"baseDirectory", t.baseDirectory}}));
            }
        } else {
            fields->set("response", isError ? reason : t.response);
        }
        events.push_back({id, t.listener, fields});
        ended.push_back(id);
    }
    // A separate pass, because erasing inside the loop above would invalidate its iterator. No
    // listener has run yet, so each id is still present.
    for (RequestId id : ended) {
        auto it = transfers_.find(id);
        remove(*it->second);
        transfers_.erase(it);
    }

    // Call the listeners. A listener may start or cancel requests; a request cancelled meanwhile
    // hears nothing more. An exception from a listener goes on to the caller after the others ran.
    for (const auto& e : events)
        dispatching_.push_back(e.id);
    std::exception_ptr failure;
    for (const auto& e : events) {
        if (std::find(dispatching_.begin(), dispatching_.end(), e.id) == dispatching_.end()) continue;
        try {
            callListener(e.listener, kEventName, e.fields);
        } catch (...) {
            // Only the first exception is kept; later ones are dropped.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

Network& network() {
    // Created at first use, so curl is not set up before something asks for the network.
    static Network instance;
    return instance;
}

void updateNetwork() {
    network().update();
}

} // namespace engine::data
