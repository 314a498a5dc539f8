#pragma once
// The system services a phone offers a game, as a desktop gives them: opening a URL, web views and
// web pop-ups, the mail composer, the share sheet, saving a picture to the photo library, the
// status bar and the idle timer.
//
// Listing for tests and the scenario runner (`opened-urls`, `mails`, `app-store-popups`):
// System::openedUrls(), System::mails(), System::appStorePopups(), System::shares(),
// System::savedPictures() here. Alerts are listed in
// engine/services/NativeDialogs.hpp, notifications in engine/services/LocalNotifications.hpp,
// the focused text input in engine/services/TextInput.hpp.
//
// URLs: openURL accepts http, https and mailto and answers false for anything else (file:,
// javascript:, custom schemes). On a desktop with a window an accepted URL is handed to the
// system's browser with posix_spawnp("xdg-open", {url}), never through a shell; headless, under
// CI, or when launching is switched off, it is only recorded.
//
// Mail: showMailPopup writes the mail as an .eml file into the data folder's "outbox" folder and
// answers {name = "popup", type = "mail", action = "sent"}. Share: recorded, answered "sent".
// Pictures: PNG files in the data folder's "pictures" folder. Answers come from update(now) on
// the event thread, never inside the call.

#include "engine/core/Events.hpp"
#include "engine/core/Value.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class System;

/// One URL the program asked the system to open (openURL, a web view or a web pop-up).
struct OpenedUrl {
    std::string url;
    std::string source;    // "openURL", "webView", "webPopup"
    bool accepted = false; // a URL the system would open
    bool launched = false; // handed to the browser
};

struct MailAttachment {
    std::string path; // full path of the file
    std::string type; // MIME type; guessed from the name when empty
};

/// A mail written to the outbox.
struct SentMail {
    std::string file; // the .eml file
    std::vector<std::string> to, cc, bcc;
    std::string subject;
    std::string body;
    bool isBodyHtml = false;
    std::vector<std::string> attachments; // file names as attached
};

/// A request for the native app-store page of an app.
struct AppStorePopupRequest {
    std::string iOSAppId;
    std::string nookAppEAN;
    std::string androidAppPackageName;
    std::vector<std::string> supportedAndroidStores;
};

/// A share sheet request.
struct ShareRecord {
    std::string service; // "share" for the system sheet, or a service name
    TablePtr options;    // a copy of what was asked (message, url, image, ...)
};

/// A web view over a rectangle of the screen. On a desktop the page itself opens in the browser:
/// request(url) reports {name = "urlRequest", url, type = "other"} to the view's "urlRequest"
/// listeners from the next update, and the URL "loads" (goes to the browser when it is http or
/// https with a host; anything else is recorded as refused) unless a listener answers false.
/// A failed load is reported with the platform's numeric `errorCode` (-999: the load was
/// cancelled) and loads nothing, whatever the answer.
class WebView : public Object {
public:
    WebView(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}
    std::string_view typeName() const override { return "WebView"; }
    Value get(std::string_view key) const override;
    bool set(std::string_view key, const Value& value) override;

    void request(const std::string& url);
    /// Test hook: the page goes to another address (a link followed, a redirect), or, with an
    /// error code, a load failed; reported from the next update like request.
    void navigate(const std::string& url, std::optional<int> errorCode = std::nullopt);
    void stop() {}
    void removeSelf();
    bool isRemoved() const { return removed_; }
    /// The URL last loaded (nil before).
    const std::string& url() const { return url_; }

    void addEventListener(const std::string& name, const Value& listener) {
        events_.addEventListener(name, listener);
    }
    bool removeEventListener(const std::string& name, const Value& listener) {
        return events_.removeEventListener(name, listener);
    }

    double x, y, width, height;

private:
    friend class System;
    EventDispatcher events_;
    std::string url_;
    bool removed_ = false;
    System* owner_ = nullptr;
};
using WebViewPtr = std::shared_ptr<WebView>;

class System {
public:
    /// `folder` is the data folder to write mails and pictures into; empty means the program's.
    explicit System(std::string folder = {});

    static System& shared();

    // URLs.
    /// True for the URLs openURL accepts: http and https with a host, and mailto.
    static bool isOpenableUrl(const std::string& url);
    /// True for the URLs given to the browser from web views: http and https with a host.
    static bool isWebUrl(const std::string& url);
    bool canOpenURL(const std::string& url) const { return isOpenableUrl(url); }
    bool openURL(const std::string& url);
    /// Whether accepted URLs are handed to the browser (default: only with a window and not
    /// under CI).
    void setBrowserLaunchEnabled(bool enabled) { launchEnabled_ = enabled; }
    bool browserLaunchEnabled() const;
    const std::vector<OpenedUrl>& openedUrls() const { return opened_; }

    // Web views and the web pop-up.
    WebViewPtr newWebView(double x, double y, double width, double height);
    /// The newest web view that is still shown (not removed), or null.
    WebViewPtr openWebView() const;
    /// Test hook: navigate on openWebView(); false when no web view is shown.
    bool navigateWebView(const std::string& url, std::optional<int> errorCode = std::nullopt);
    /// The web pop-up's show and cancel go through replaceable function objects, so the library
    /// can put its own in place for every later caller.
    struct WebPopupFunctions {
        std::function<void(double x, double y, double width, double height, const std::string& url,
                           const TablePtr& options)>
            show;
        std::function<bool()> cancel;
    };
    /// Shows the web pop-up through the current show function (the engine's own by default).
    void showWebPopup(double x, double y, double width, double height, const std::string& url,
                      const TablePtr& options = nullptr);
    /// Closes the web pop-up through the current cancel function (the engine's own by default).
    bool cancelWebPopup();
    /// Replaces the function objects (an empty one puts the engine's own back); gives the
    /// previous ones (the engine's own as function objects where none were set), so a
    /// replacement can chain.
    WebPopupFunctions setWebPopupFunctions(WebPopupFunctions functions);
    /// The engine's own pop-up at the rectangle with `url`; options: baseUrl (a folder path a
    /// relative url is taken from), hasBackground, urlRequest (listener: {name = "urlRequest",
    /// url}; a false answer closes the pop-up). Only one pop-up: a new one replaces the old.
    void showEngineWebPopup(double x, double y, double width, double height, const std::string& url,
                            const TablePtr& options = nullptr);
    /// The page of the open pop-up goes to another address (a link followed, a redirect): from
    /// the next update the urlRequest listener is asked about it, and a false answer closes the
    /// pop-up; each address a page passes through is asked about in turn. With an error code
    /// the load of that address failed: the listener gets it as `errorCode` (-999: cancelled)
    /// and nothing loads. Nothing when no pop-up is open.
    void navigateWebPopup(const std::string& url, std::optional<int> errorCode = std::nullopt);
    /// Closes the engine's own pop-up; false when none was open.
    bool cancelEngineWebPopup();
    bool webPopupOpen() const { return popupOpen_; }
    /// The URL of the open web pop-up ("" when none).
    const std::string& webPopupUrl() const { return popupUrl_; }

    // Mail. A desktop can always write to its outbox unless setMailPopupAvailable(false) makes it
    // a device that cannot send mail: then the popup does not open and nothing is written.
    bool canShowMailPopup() const { return mailAvailable_; }
    void setMailPopupAvailable(bool available) { mailAvailable_ = available; }
    /// options: to (text or list), cc, bcc, subject, body, isBodyHtml, attachment (one record or
    /// a list of {baseDir, filename, type}: baseDir a folder path, or a files::Folder number);
    /// listener gets {name = "popup", type = "mail", action = "sent"} (or action "failed" when
    /// the outbox cannot be written).
    bool showMailPopup(const TablePtr& options, Value listener = {});
    /// The same with the attachments' full paths.
    bool sendMail(const SentMail& mail, const std::vector<MailAttachment>& attachments, Value listener = {});
    const std::vector<SentMail>& mails() const { return mails_; }

    // Share sheet.
    bool canShowSharePopup(const std::string& service = "share") const;
    /// Records the request and answers {name = "popup", type = "social", action = "sent"}.
    bool showSharePopup(const std::string& service, const TablePtr& options, Value listener = {});
    const std::vector<ShareRecord>& shares() const { return shares_; }

    // App-store popup and the native rate popup. A desktop has neither: the requests are
    // recorded and reported as shown, unless setNativePopupsShown(false) makes them report "not
    // shown" (a device whose store offers no such popup).
    /// Records the request; true when the popup counts as shown.
    bool showAppStorePopup(const AppStorePopupRequest& request);
    /// Whether a native rate-the-app popup can be shown.
    bool canShowRatePopup() const { return nativePopupsShown_; }
    void setNativePopupsShown(bool shown) { nativePopupsShown_ = shown; }
    const std::vector<AppStorePopupRequest>& appStorePopups() const { return appStorePopups_; }

    // Photo library.
    /// Saves a copy of the surface as a PNG in "pictures"; gives the file's path ("" on failure).
    std::string saveToPhotoLibrary(SDL_Surface* surface);
    /// Copies an image file (PNG or another format SDL_image reads) as a PNG into "pictures".
    std::string saveFileToPhotoLibrary(const std::string& path);
    const std::vector<std::string>& savedPictures() const { return pictures_; }

    // Status bar and idle timer: kept, with no effect on a desktop.
    void setStatusBar(const std::string& mode) { statusBar_ = mode; }
    const std::string& statusBar() const { return statusBar_; }
    void setIdleTimer(bool enabled) { idleTimer_ = enabled; }
    bool idleTimer() const { return idleTimer_; }

    /// Delivers the answers due at engine time `nowMs` (the runtime calls it every frame).
    void update(double nowMs);

    /// Forgets every record (tests).
    void clearRecords();

private:
    friend class WebView;
    void later(std::function<void()> action);
    bool record(const std::string& url, const std::string& source, bool webOnly);
    void loadInPopup(const std::string& full, std::optional<int> errorCode = std::nullopt);
    std::string folderPath(const std::string& name) const;
    std::string nextFileName(const std::string& folder, const std::string& stem,
                             const std::string& ext) const;

    std::string folder_;
    int launchEnabled_ = -1; // -1: decided by the environment
    std::vector<OpenedUrl> opened_;
    std::vector<SentMail> mails_;
    std::vector<ShareRecord> shares_;
    std::vector<AppStorePopupRequest> appStorePopups_;
    bool nativePopupsShown_ = true;
    bool mailAvailable_ = true;
    std::vector<std::string> pictures_;
    std::string statusBar_ = "default";
    bool idleTimer_ = true;
    WebPopupFunctions popupFunctions_;
    bool popupOpen_ = false;
    std::string popupUrl_;
    Value popupListener_;
    long popupGeneration_ = 0;
    std::vector<std::function<void()>> pending_;
    std::vector<std::weak_ptr<WebView>> webViews_;
    std::vector<int> children_;
};

} // namespace engine
