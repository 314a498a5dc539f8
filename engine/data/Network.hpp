#pragma once
// HTTP requests and downloads on libcurl's multi interface.
//
// Nothing here blocks and nothing runs game code on another thread: the transfers advance inside
// update(), which the frame loop calls once a frame on the event thread, and every listener call
// happens there too. A listener (a function, or a table or object with a "networkRequest"
// method) gets an event table:
//
//   name              "networkRequest"
//   requestId         the number request() / download() gave
//   url               the address asked for
//   phase             "began" (response headers are in), "progress" (more bytes), "ended"
//   isError           true when no HTTP answer came (refused, unreachable, time-out, bad
//                     address, unusable download file); an HTTP error status is not an error
//   status            the HTTP status, or -1 when there was none
//   response          "ended": the body as text; for a download {filename, baseDirectory};
//                     for an error the reason as text
//   responseHeaders   table of header name -> value (repeated headers joined by ", ")
//   bytesTransferred, bytesEstimated (0 while unknown)
//
// "began" and "progress" are sent only when the request's params ask for progress; "ended" is
// always the last event of a request. A cancelled request gets no further event.
//
// Only http and https addresses are fetched (redirects included); certificates are verified.
// A request's host name is looked up on a thread of its own, and curl is handed the addresses
// found, so curl never looks that name up itself; the transfer starts in the first update() after
// the answer. A name that gives no address ends the request with isError; a look-up that outlasts
// the request's time-out ends it too. A request cancelled (or a Network destroyed) while its name
// is being looked up is let go at once: the look-up finishes or times out on its own thread and
// what it finds is dropped. Any look-up curl still makes (a redirect to another host) is left
// behind the same way when its transfer is let go.

#include "engine/core/Value.hpp"
#include "engine/files/Files.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::data {

using RequestId = std::uint64_t;

class Network {
public:
    /// The time-out, in seconds, of a request whose params give none.
    static constexpr double kDefaultTimeout = 30;

    Network();
    /// Cancels every request still running.
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    /// Starts a request. `method` is "GET", "POST", "PUT", "DELETE", "HEAD" and the like. `params`
    /// may hold:
    ///   headers   table of header name -> value
    ///   body      text sent as the request body
    ///   timeout   seconds without progress (connecting, or receiving nothing) before giving up
    ///   progress  true (or "download"): send "began" and "progress" events too
    /// Never calls the listener before it returns; a request that cannot be made (bad address,
    /// bad header) reports isError on the next update().
    RequestId request(const std::string& url, const std::string& method, const Value& listener,
                      const TablePtr& params = nullptr);
    /// As request(), but the body goes to `filename` in `folder`: written to a temporary file
    /// beside it and renamed into place when the transfer succeeds with a 2xx status. On failure
    /// (error or other status) the temporary file is removed and an older file stays as it was.
    /// `filename` must be a relative path without ".." parts.
    RequestId download(const std::string& url, const std::string& method, const Value& listener,
                       const TablePtr& params, const std::string& filename,
                       files::Folder folder = files::Folder::Documents);
    /// Stops a request; its listener hears nothing more. False when it is not running.
    bool cancel(RequestId id);

    /// Advances the transfers and calls the listeners of what happened. `waitMilliseconds` lets
    /// it wait that long for socket activity when transfers are running, or for a host's look-up
    /// when only look-ups are (0: do not wait).
    void update(int waitMilliseconds = 0);
    /// Requests not yet ended (or cancelled).
    std::size_t activeCount() const;

    /// For tests only: a CA bundle that replaces the system's for certificate checks.
    void setCaFileForTesting(std::string path);

    /// Turns a host name and port into numeric addresses (none when the name is unknown). It runs
    /// on the look-up's own thread, so it must touch only what it owns.
    using HostLookUp = std::function<std::vector<std::string>(const std::string& host, const std::string& port)>;
    /// For tests only: the look-up of the host names of requests started from now on (an empty
    /// function: the system's resolver). Gives the one it replaces.
    static HostLookUp setHostLookUpForTesting(HostLookUp lookUp);
    /// How many requests and downloads were asked for in this program, by every Network.
    static std::uint64_t requestCount();
    /// How many host look-ups curl itself has begun in this program (a redirect to another host);
    /// the request's own host is never among them.
    static std::uint64_t curlLookUpCount();

private:
    struct Transfer;
    struct Resolution;
    struct Pending;
    struct Event;

    RequestId start(const std::string& url, const std::string& method, const Value& listener,
                    const TablePtr& params, const std::string* filename, files::Folder folder);
    void fail(RequestId id, const std::string& url, const Value& listener, std::string reason);
    void remove(Transfer& transfer);
    /// Joins curl with the transfers whose host look-up has ended, and ends those whose look-up
    /// found nothing or outlasted their time-out.
    void joinLookedUp();
    /// Hands the transfer to curl (with its host's addresses when they were looked up); false,
    /// with the failure noted, when curl refuses it.
    bool join(Transfer& transfer);

    void* multi_ = nullptr; // CURLM*
    RequestId nextId_ = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    std::map<RequestId, std::unique_ptr<Pending>> failures_;
    std::vector<RequestId> dispatching_;
    bool updating_ = false;
    std::string caFile_;
};

/// The program's network. The frame loop calls updateNetwork() (or network().update()) once a
/// frame on the event thread.
Network& network();
void updateNetwork();

} // namespace engine::data
