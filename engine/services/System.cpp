/*
 * Stands in for a phone's system services on a desktop: it judges URLs and may hand them to a
 * browser, writes mails and pictures as files, and keeps lists of what was asked. Listener answers
 * and web loads are queued through later() and run by update(), so a listener is not called while
 * the request that caused it is still on the stack. Loads from web views and from the engine's
 * pop-up end in record(), as openURL does at once, and that one place decides, launches and logs.
 * The queue and the lists are plain members without locks, so requests and update() belong on one
 * thread.
 */
#include "engine/services/System.hpp"

#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"
#include "engine/services/SystemPaths.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for UTF-8 bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

/// The URL's scheme in lower case, or "" when it has none or holds characters no URL may hold.
std::string schemeOf(const std::string& url) {
    // Spaces and control characters anywhere in the URL reject it, not just those in the scheme;
    // bytes of 0x80 and above pass.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return {};
    }
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    // A relative name such as "a/b:c" has a colon too, but the slash before it cannot be part of a
    // scheme, so the answer is "". Lowering keeps the length, so callers may use the result's size
    // as an offset into the original URL.
    for (std::size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return lower(url.substr(0, colon));
}

// Takes the part between "://" and the first '/', '?' or '#', drops any user information and asks
// whether a host name is left. The part "a@b:80" leaves "b:80" and passes; an empty part, or ":80"
// with a port alone, fails.
bool hasHost(const std::string& url, std::size_t schemeLength) {
    if (url.compare(schemeLength, 3, "://") != 0) return false;
    std::size_t start = schemeLength + 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last '@' ends the user information, so an earlier '@' counts as part of it and not as
    // the start of the host.
    std::size_t at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

/// A header value on one line: line breaks would start new headers.
std::string headerValue(const std::string& s) {
    std::string out;
    for (char c : s)
        out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

/// Non-ASCII header text as an RFC 2047 encoded word.
std::string encodedHeader(const std::string& s) {
    // Line breaks are replaced before the ASCII test, so the plain return path is kept to one line
    // as well. A subject of "é" (bytes C3 A9) becomes "=?UTF-8?B?w6k=?=".
    std::string clean = headerValue(s);
    bool ascii = std::all_of(clean.begin(), clean.end(), [](unsigned char c) { return c < 0x80; });
    if (ascii) return clean;
    return "=?UTF-8?B?" + services::base64Encode(clean) + "?=";
}

// Accepts one text or a list of texts and gives a list without empty entries. Values of another
// type are skipped silently, so the result may be empty, and sendMail then leaves that header out.
std::vector<std::string> addressList(const Value& v) {
    std::vector<std::string> out;
    if (v.isString()) {
        if (!v.asString().empty()) out.push_back(headerValue(v.asString()));
    } else if (v.isTable()) {
        for (const auto& a : v.asTable()->listValues()) {
            if (a.isString() && !a.asString().empty()) out.push_back(headerValue(a.asString()));
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& a : list)
        out += (out.empty() ? "" : ", ") + a;
    return out;
}

/// Text with every line break as CRLF.
std::string crlf(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += "\r\n";
            // A CR followed by LF is one break: the LF is skipped here, or "a\r\nb" would come out
            // with two breaks.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (s[i] == '\n') {
            out += "\r\n";
        } else {
            out += s[i];
        }
    }
    return out;
}

// Only the last extension counts, whatever its case: "photo.JPG" gives image/jpeg. An unknown or
// absent extension gives the general binary type.
std::string guessType(const std::string& name) {
    std::string ext = lower(fs::path(name).extension().string());
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".gif") return "image/gif";
    if (ext == ".txt") return "text/plain";
    if (ext == ".html" || ext == ".htm") return "text/html";
    if (ext == ".json") return "application/json";
    if (ext == ".pdf") return "application/pdf";
    return "application/octet-stream";
}

/// A folder given as a path text or a files::Folder number; nil gives `fallback`.
std::string folderFrom(const Value& v, files::Folder fallback) {
    if (v.isString()) return v.asString();
    // The range check comes before the cast, so a number outside 0 to 3 takes the fallback instead
    // of becoming an invalid enum value.
    if (auto n = v.asInteger(); n && *n >= 0 && *n <= 3)
        return files::folderPath(static_cast<files::Folder>(*n));
    return files::folderPath(fallback);
}

std::string mailDate() {
    // The time is broken down in UTC, which is what makes the fixed "+0000" at the end of the
    // format true; local time here would need its own offset.
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    return buffer;
}

} // namespace

// --- WebView -----------------------------------------------------------------------------------

Value WebView::get(std::string_view key) const {
    // The url reads as nil until a load has gone through; a request that is still queued or was
    // declined does not show here.
    if (key == "x") return x;
    if (key == "y") return y;
    if (key == "width") return width;
    if (key == "height") return height;
    if (key == "url") return url_.empty() ? Value() : Value(url_);
    return {};
}

// A value that is not a number leaves the field as it was, yet the key still counts as handled and
// the answer is true. False means the key is not one of the four settable ones; "url" is among
// those refused, since it changes only through a load.
bool WebView::set(std::string_view key, const Value& value) {
    if (key == "x")
        x = value.numberOr(x);
    else if (key == "y")
        y = value.numberOr(y);
    else if (key == "width")
        width = value.numberOr(width);
    else if (key == "height")
        height = value.numberOr(height);
    else
        return false;
    return true;
}

void WebView::request(const std::string& url) {
    navigate(url);
}

void WebView::navigate(const std::string& url, std::optional<int> errorCode) {
    if (removed_) return;
    // The queued action shares ownership, so the view lives until its event is delivered even if
    // the caller lets go of it. This needs the view to be held by a shared_ptr already, as
    // newWebView arranges; shared_from_this throws otherwise.
    auto self = std::static_pointer_cast<WebView>(shared_from_this());
    // A view made without newWebView has no owner and uses the shared System. The action can hold
    // a reference because it waits in that same System's queue.
    System& system = owner_ ? *owner_ : System::shared();
    system.later([self, url, errorCode, &system] {
        // Checked again because the view may have been removed between the request and the update
        // that runs this.
        if (self->removed_) return;
        auto event = makeEvent("urlRequest", {{"url", url}, {"type", "other"}});
        if (errorCode) event->set("errorCode", *errorCode);
        event->set("target", Value(self));
        // Read before dispatching, since a listener may remove itself during the call. With no
        // listener the load goes ahead whatever dispatchEvent answers; with one, a nil or false
        // answer stops it.
        bool listened = self->events_.hasEventListener("urlRequest");
        Value answer = self->events_.dispatchEvent(event);
        // A failed load has nothing to show, whatever the answer.
        if (errorCode || (listened && !answer.truthy())) return;
        self->url_ = url;
        system.record(url, "webView", true);
    });
}

// The flag stops loads already queued and later calls to navigate, and makes openWebView pass over
// this view. Dropping the listeners releases whatever they hold.
void WebView::removeSelf() {
    removed_ = true;
    events_.removeAllEventListeners();
}

// --- System ------------------------------------------------------------------------------------

System::System(std::string folder) : folder_(std::move(folder)) {}

System& System::shared() {
    static System system;
    return system;
}

bool System::isWebUrl(const std::string& url) {
    std::string scheme = schemeOf(url);
    return (scheme == "http" || scheme == "https") && hasHost(url, scheme.size());
}

bool System::isOpenableUrl(const std::string& url) {
    if (isWebUrl(url)) return true;
    // "mailto:" is 7 characters long, so at least one character must follow it.
    return schemeOf(url) == "mailto" && url.size() > 7;
}

bool System::browserLaunchEnabled() const {
    // An explicit setting (0 or 1) wins over the checks below; -1 means none was made, and then
    // each of them must pass.
    if (launchEnabled_ >= 0) return launchEnabled_ != 0;
    if (std::getenv("CI")) return false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // These two drivers let SDL run its video part without a visible screen, so nobody would see a
    // browser.
    if (!driver || std::string(driver) == "dummy" || std::string(driver) == "offscreen") return false;
    return SDL_GetWindowFromID(1) != nullptr || SDL_GetKeyboardFocus() != nullptr;
}

// Judges the URL, launches a browser if that is allowed, and adds an entry in every case, refused
// URLs included. With webOnly a mailto URL is refused, while openURL accepts it. The result tells
// whether the URL was accepted, not whether a browser started: a failed launch still returns true
// with `launched` false.
bool System::record(const std::string& url, const std::string& source, bool webOnly) {
    OpenedUrl entry{url, source, webOnly ? isWebUrl(url) : isOpenableUrl(url), false};
    if (entry.accepted && browserLaunchEnabled()) {
        // Reap earlier launches so no zombie stays behind.
        children_.erase(std::remove_if(children_.begin(), children_.end(),
                                       [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                        children_.end());
        pid_t pid = 0;
        std::string program = "xdg-open";
        std::string argument = url;
        // argv wants writable char pointers, hence the local string copies, and a null pointer
        // must end the list.
        char* argv[] = {program.data(), argument.data(), nullptr};
        // posix_spawnp returns the error number itself, with 0 for success, and finds the program
        // through PATH.
        int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
        if (rc == 0) {
            entry.launched = true;
            children_.push_back(pid);
        } else {
            log::warning("System: cannot start the browser for " + url);
        }
    }
    log::info("System: " + source + " " + url + (entry.accepted ? "" : " (refused)"));
    opened_.push_back(entry);
    return entry.accepted;
}

bool System::openURL(const std::string& url) {
    return record(url, "openURL", false);
}

WebViewPtr System::newWebView(double x, double y, double width, double height) {
    auto view = std::make_shared<WebView>(x, y, width, height);
    // A raw pointer back to this System, so the view must not navigate once the System is gone.
    view->owner_ = this;
    // The list holds weak references only and the caller owns the view. Expired ones are cleared
    // here so the list does not grow with every view ever made.
    webViews_.erase(std::remove_if(webViews_.begin(), webViews_.end(),
                                   [](const std::weak_ptr<WebView>& w) { return w.expired(); }),
                    webViews_.end());
    webViews_.push_back(view);
    return view;
}

WebViewPtr System::openWebView() const {
    // Walks from the end because new views are appended, so the first live one found is the
    // newest.
    for (auto it = webViews_.rbegin(); it != webViews_.rend(); ++it)
        if (auto view = it->lock(); view && !view->isRemoved()) return view;
    return nullptr;
}

bool System::navigateWebView(const std::string& url, std::optional<int> errorCode) {
    WebViewPtr view = openWebView();
    if (!view) return false;
    view->navigate(url, errorCode);
    return true;
}

void System::showWebPopup(double x, double y, double width, double height, const std::string& url,
                          const TablePtr& options) {
    if (popupFunctions_.show)
        popupFunctions_.show(x, y, width, height, url, options);
    else
        showEngineWebPopup(x, y, width, height, url, options);
}

bool System::cancelWebPopup() {
    return popupFunctions_.cancel ? popupFunctions_.cancel() : cancelEngineWebPopup();
}

System::WebPopupFunctions System::setWebPopupFunctions(WebPopupFunctions functions) {
    WebPopupFunctions previous = std::move(popupFunctions_);
    // Empty slots are filled with functions calling the engine's own pop-up, so a replacement can
    // call what it gets back without testing it. They capture this System and must not be called
    // after it is destroyed.
    if (!previous.show)
        previous.show = [this](double x, double y, double width, double height, const std::string& url,
                               const TablePtr& options) {
            showEngineWebPopup(x, y, width, height, url, options);
        };
    if (!previous.cancel) previous.cancel = [this] { return cancelEngineWebPopup(); };
    popupFunctions_ = std::move(functions);
    return previous;
}

void System::showEngineWebPopup(double, double, double, double, const std::string& url,
                                const TablePtr& options) {
    std::string full = url;
    if (options && options->has("baseUrl") && schemeOf(url).empty()) {
        // A refused name returns before any pop-up state is touched, so a pop-up already open
        // stays as it is.
        if (!services::isSafeRelativePath(url)) {
            log::warning("System: web pop-up file name refused: " + url);
            return;
        }
        full = "file://" +
               (fs::path(folderFrom(options->get("baseUrl"), files::Folder::Resource)) / url).string();
    }
    // State and listener are set before loadInPopup, whose queued action reads both when it runs.
    popupOpen_ = true;
    popupListener_ = options ? options->get("urlRequest") : Value();
    loadInPopup(full);
}

void System::navigateWebPopup(const std::string& url, std::optional<int> errorCode) {
    if (popupOpen_) loadInPopup(url, errorCode);
}

void System::loadInPopup(const std::string& full, std::optional<int> errorCode) {
    popupUrl_ = full;
    // Each load and each close takes a new number, and a queued action runs only while its own is
    // the newest. A load queued before a close therefore cannot act on a pop-up opened afterwards,
    // although popupOpen_ is true again.
    long generation = ++popupGeneration_;
    later([this, generation, full, errorCode] {
        if (!popupOpen_ || generation != popupGeneration_) return;
        if (!popupListener_.isNil()) {
            // Held for the call: a listener may close the pop-up, which lets go of it.
            const Value listener = popupListener_;
            auto event = makeEvent("urlRequest", {{"url", full}});
            if (errorCode) event->set("errorCode", *errorCode);
            Value answer = callListener(listener, "urlRequest", event);
            // A listener that returns nothing counts as declining, just like one that returns
            // false; without a listener the load goes ahead.
            if (!answer.truthy()) {
                cancelEngineWebPopup();
                return;
            }
        }
        // A failed load has nothing to show.
        if (errorCode) return;
        record(full, "webPopup", true);
    });
}

bool System::cancelEngineWebPopup() {
    if (!popupOpen_) return false;
    popupOpen_ = false;
    popupUrl_.clear();
    popupListener_ = Value();
    // Makes loads still waiting in the queue stale.
    ++popupGeneration_;
    return true;
}

std::string System::folderPath(const std::string& name) const {
    std::string path = services::pathInDataFolder(name, folder_);
    files::makeDirectories(path);
    return path;
}

// Gives the first free name counting from 1: "mail-0001.eml", then "mail-0002.eml" once that
// exists. Four digits is a minimum width, so 10000 gives five. The number of a deleted file is
// used again, and nothing is reserved until the caller writes the file.
std::string System::nextFileName(const std::string& folder, const std::string& stem,
                                 const std::string& ext) const {
    for (int n = 1;; ++n) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s-%04d%s", stem.c_str(), n, ext.c_str());
        std::string path = (fs::path(folder) / buffer).string();
        if (!files::exists(path)) return path;
    }
}

// Turns the options table into a SentMail and full attachment paths, then leaves the writing to
// sendMail. When mail is switched off it returns at once: no file, no record and no call to the
// listener.
bool System::showMailPopup(const TablePtr& options, Value listener) {
    if (!mailAvailable_) return false;
    SentMail mail;
    std::vector<MailAttachment> attachments;
    if (options) {
        mail.to = addressList(options->get("to"));
        mail.cc = addressList(options->get("cc"));
        mail.bcc = addressList(options->get("bcc"));
        mail.subject = options->get("subject").stringOr("");
        mail.body = options->get("body").stringOr("");
        mail.isBodyHtml = options->get("isBodyHtml").truthy();
        Value a = options->get("attachment");
        std::vector<Value> list;
        // A table with list entries is taken as several attachments; one with named keys only has
        // length 0 and is taken as a single record.
        if (a.isTable() && a.asTable()->length() > 0)
            list = a.asTable()->listValues();
        else if (a.isTable())
            list.push_back(a);
        for (const auto& item : list) {
            TablePtr t = item.tableOr();
            std::string name = t ? t->get("filename").stringOr("") : "";
            // A refused name drops that attachment alone; the mail still goes out with the rest.
            if (!services::isSafeRelativePath(name)) {
                log::warning("System: mail attachment refused: \"" + name + "\"");
                continue;
            }
            std::string dir = folderFrom(t->get("baseDir"), files::Folder::Resource);
            attachments.push_back({(fs::path(dir) / name).string(), t->get("type").stringOr("")});
        }
    }
    return sendMail(mail, attachments, std::move(listener));
}

bool System::sendMail(const SentMail& input, const std::vector<MailAttachment>& attachments, Value listener) {
    // A copy, because the stored record also gets the attachment names and the path of the written
    // file.
    SentMail mail = input;
    // A random boundary makes it very unlikely that a line of the body matches it and ends the
    // part early.
    std::mt19937_64 random(std::random_device{}());
    char boundary[64];
    std::snprintf(boundary, sizeof boundary, "=_part_%016llx", static_cast<unsigned long long>(random()));

    std::string eml;
    eml += "X-Unsent: 1\r\n";
    eml += "Date: " + mailDate() + "\r\n";
    if (!mail.to.empty()) eml += "To: " + joined(mail.to) + "\r\n";
    if (!mail.cc.empty()) eml += "Cc: " + joined(mail.cc) + "\r\n";
    if (!mail.bcc.empty()) eml += "Bcc: " + joined(mail.bcc) + "\r\n";
    eml += "Subject: " + encodedHeader(mail.subject) + "\r\n";
    eml += "MIME-Version: 1.0\r\n";
    const std::string bodyType =
        std::string(mail.isBodyHtml ? "text/html" : "text/plain") + "; charset=UTF-8";

    // Attachments are read before the content headers are written, since the mail's layout depends
    // on how many could be read. If none could, the mail becomes a plain single-part one.
    std::vector<std::pair<MailAttachment, std::string>> parts;
    for (const auto& a : attachments) {
        auto contents = files::readFile(a.path);
        if (!contents) {
            log::warning("System: mail attachment not found: " + a.path);
            continue;
        }
        parts.emplace_back(a, std::move(*contents));
    }
    if (parts.empty()) {
        eml += "Content-Type: " + bodyType + "\r\n";
        eml += "Content-Transfer-Encoding: 8bit\r\n\r\n";
        eml += crlf(mail.body) + "\r\n";
    } else {
        eml += std::string("Content-Type: multipart/mixed; boundary=\"") + boundary + "\"\r\n\r\n";
        // Each part opens with "--" and the boundary; the closing line after the last part has
        // "--" at its end as well.
        eml += std::string("--") + boundary + "\r\n";
        eml += "Content-Type: " + bodyType + "\r\n";
        eml += "Content-Transfer-Encoding: 8bit\r\n\r\n";
        eml += crlf(mail.body) + "\r\n";
        for (const auto& [a, contents] : parts) {
            std::string name = fs::path(a.path).filename().string();
            std::string quoted;
            for (char c : headerValue(name))
                quoted += (c == '"' || c == '\\') ? '_' : c;
            eml += std::string("--") + boundary + "\r\n";
            // A type from the caller goes through headerValue, so a line break in it cannot begin
            // another header.
            eml += "Content-Type: " + (a.type.empty() ? guessType(name) : headerValue(a.type)) + "; name=\"" +
                   quoted + "\"\r\n";
            eml += "Content-Transfer-Encoding: base64\r\n";
            eml += "Content-Disposition: attachment; filename=\"" + quoted + "\"\r\n\r\n";
            eml += services::base64Encode(contents, true) + "\r\n";
            mail.attachments.push_back(name);
        }
        eml += std::string("--") + boundary + "--\r\n";
    }

    std::string outbox = folderPath("outbox");
    mail.file = nextFileName(outbox, "mail", ".eml");
    auto result = files::writeFile(mail.file, eml);
    const bool ok = static_cast<bool>(result);
    if (ok) {
        log::info("System: mail written to " + mail.file);
        // Only a mail that reached the disk is listed in mails_; a failed write shows in the
        // return value and the listener's "failed" action.
        mails_.push_back(mail);
    } else {
        log::warning("System: cannot write the mail: " + result.message);
    }
    if (!listener.isNil()) {
        // The outcome is captured by value, because the listener hears of it only in a later
        // update().
        later([listener, ok] {
            callListener(listener, "popup",
                         makeEvent("popup", {{"type", "mail"}, {"action", ok ? "sent" : "failed"}}));
        });
    }
    return ok;
}

bool System::canShowSharePopup(const std::string&) const {
    return true;
}

bool System::showSharePopup(const std::string& service, const TablePtr& options, Value listener) {
    // The options are deep-copied, so changes the caller makes to its table later do not alter the
    // record. An empty service name is stored as "share".
    shares_.push_back({service.empty() ? "share" : service, options ? options->deepCopy() : Table::make()});
    log::info("System: share through " + shares_.back().service);
    if (!listener.isNil()) {
        later([listener] {
            callListener(listener, "popup", makeEvent("popup", {{"type", "social"}, {"action", "sent"}}));
        });
    }
    return true;
}

// The surface stays with the caller and is not freed here. The path is listed in pictures_ only
// after the PNG is written; a null surface or a failed write gives "".
std::string System::saveToPhotoLibrary(SDL_Surface* surface) {
    if (!surface) return {};
    std::string path = nextFileName(folderPath("pictures"), "picture", ".png");
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        log::warning(std::string("System: cannot save the picture: ") + IMG_GetError());
        return {};
    }
    pictures_.push_back(path);
    return path;
}

std::string System::saveFileToPhotoLibrary(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        log::warning("System: cannot read the picture " + path);
        return {};
    }
    std::string saved = saveToPhotoLibrary(surface);
    // The surface was loaded here, so it is freed here whether or not saving worked.
    SDL_FreeSurface(surface);
    return saved;
}

void System::later(std::function<void()> action) {
    pending_.push_back(std::move(action));
}

void System::update(double) {
    // The queue is moved out before anything runs, because an action may call later() and so grow
    // pending_ during the loop. What it adds waits for the next update(), so a listener that keeps
    // making requests cannot hold up this one.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& action : due)
        action();
    // Collects browser launches that have ended since the last call, even when no further URL is
    // opened.
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                    children_.end());
}

bool System::showAppStorePopup(const AppStorePopupRequest& request) {
    // Recorded even when the answer is that no popup was shown.
    appStorePopups_.push_back(request);
    return nativePopupsShown_;
}

void System::clearRecords() {
    appStorePopups_.clear();
    nativePopupsShown_ = true;
    mailAvailable_ = true;
    opened_.clear();
    mails_.clear();
    shares_.clear();
    pictures_.clear();
    // Answers not yet delivered are dropped, so their listeners are never called. The views
    // themselves live on with their holders, but openWebView no longer finds them.
    pending_.clear();
    webViews_.clear();
    // Closes the engine's pop-up directly, not through a replaced cancel function. Replaced pop-up
    // functions, the browser launch setting, the status bar and the idle timer keep their values.
    cancelEngineWebPopup();
}

} // namespace engine
