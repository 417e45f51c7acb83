#include "core/net/http.hpp"

#include "core/platform/log.hpp"
#include "core/platform/web_address.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace core {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAssetScheme = "asset:";

// libcurl, and TLS with it, is loaded with the first web request: the shipped
// feeds are all assets, and linked in, the libraries' start-up touches ~5 MB
// of their pages in every run.
struct CurlApi {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAdd = nullptr;
    decltype(&curl_multi_remove_handle) multiRemove = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

constexpr const char* kCurlLibrary = "libcurl.so.4";

template <class Function>
bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<CurlApi> openCurl() {
    void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::nullopt;
    CurlApi api;
    const bool bound = bind(library, "curl_global_init", api.globalInit) &&
                       bind(library, "curl_multi_init", api.multiInit) &&
                       bind(library, "curl_multi_cleanup", api.multiCleanup) &&
                       bind(library, "curl_multi_add_handle", api.multiAdd) &&
                       bind(library, "curl_multi_remove_handle", api.multiRemove) &&
                       bind(library, "curl_multi_perform", api.multiPerform) &&
                       bind(library, "curl_multi_info_read", api.multiInfoRead) &&
                       bind(library, "curl_multi_poll", api.multiPoll) &&
                       bind(library, "curl_easy_init", api.easyInit) &&
                       bind(library, "curl_easy_cleanup", api.easyCleanup) &&
                       bind(library, "curl_easy_setopt", api.easySetopt) &&
                       bind(library, "curl_easy_getinfo", api.easyGetinfo) &&
                       bind(library, "curl_easy_strerror", api.easyStrerror) &&
                       bind(library, "curl_slist_append", api.slistAppend) &&
                       bind(library, "curl_slist_free_all", api.slistFreeAll);
    if (!bound || api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        dlclose(library);
        return std::nullopt;
    }
    return api;
}

// Loaded once and kept for the rest of the run; null when the library is missing.
const CurlApi* curl() {
    static const std::optional<CurlApi> api = openCurl();
    return api ? &*api : nullptr;
}

struct Transfer {
    std::shared_ptr<HttpRequest> request;
    HttpRequest::State* state = nullptr;
    CURL* easy = nullptr;
    size_t maxBytes = 0;
    std::string failure;  // set when our own write callback stopped the transfer
    std::string reason;   // reason phrase of the latest status line
    bool posting = false;
    curl_slist* headers = nullptr;
    ~Transfer() {
        if (headers) curl()->slistFreeAll(headers);
    }
};

// A file read waiting for the next update(). The path has passed isPlainRelative() but has not
// been looked up on disk yet.
struct AssetRead {
    std::shared_ptr<HttpRequest> request;
    HttpRequest::State* state = nullptr;
    fs::path path;  // relative to the asset folder
    size_t maxBytes = 0;
};

enum class Scheme { Web, Asset, Refused };

Scheme schemeOf(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return Scheme::Refused;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "http" || scheme == "https") return Scheme::Web;
    if (scheme == "asset") return Scheme::Asset;
    return Scheme::Refused;
}

// For log lines: an address from a feed may hold anything.
std::string printable(std::string_view text) {
    constexpr size_t kShown = 200;
    std::string shown(text.substr(0, kShown));
    for (char& c : shown) {
        // Without the cast, a byte of 0x80 or above is negative where char is signed and would be
        // taken for a control character, spoiling UTF-8 text.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    if (text.size() > kShown) shown += "...";
    return shown;
}

// Stands in when the status line carries no phrase, as in HTTP/2; an unlisted status gives an
// empty string.
std::string standardReason(long status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 206: return "Partial Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "";
    }
}

// The server's own words win over the table. With neither, the number stands alone: 418 without a
// phrase gives "418".
std::string statusText(const Transfer& transfer, long status) {
    std::string reason = transfer.reason.empty() ? standardReason(status) : transfer.reason;
    return reason.empty() ? std::to_string(status) : std::to_string(status) + " " + reason;
}

std::string curlErrorText(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "timed out";
        case CURLE_COULDNT_CONNECT: return "connection refused";
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return "host not found";
        case CURLE_FILESIZE_EXCEEDED: return "too large";
        case CURLE_PARTIAL_FILE: return "connection closed early";
        case CURLE_GOT_NOTHING: return "empty reply";
        case CURLE_TOO_MANY_REDIRECTS: return "too many redirects";
        case CURLE_UNSUPPORTED_PROTOCOL: return "refused scheme";
        case CURLE_URL_MALFORMAT: return "bad address";
        case CURLE_PEER_FAILED_VERIFICATION: return "TLS verification failed";
        case CURLE_SSL_CONNECT_ERROR: return "TLS connection failed";
        default: return curl()->easyStrerror(code);
    }
}

long responseCode(CURL* easy) {
    long status = 0;
    curl()->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// The host of an address, lower case; empty when it has none.
std::string hostOf(const std::string& url) {
    WebAddress address = readWebAddress(url);
    return address.refusal.empty() ? std::move(address.host) : std::string();
}

// A collector answers a post with 204 No Content as often as with 200; a
// document asked for comes with 200 alone (a 204 has nothing to show).
bool succeeded(const Transfer& transfer, long status) {
    return transfer.posting ? status >= 200 && status < 300 : status == 200;
}

// Runs once per header line, for redirect answers too, so each new status line replaces the reason
// and the last one stays. Returning anything but the full byte count would make libcurl abort the
// transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // "HTTP/1.1 404 Not Found": keep the words after the code, printable only.
        size_t code = line.find(' ');
        size_t words = code == std::string_view::npos ? code : line.find(' ', code + 1);
        transfer.reason.clear();
        if (words != std::string_view::npos) {
            for (char c : line.substr(words + 1, 64)) {
                if (c >= 0x20 && c < 0x7f) transfer.reason += c;
            }
            while (!transfer.reason.empty() && transfer.reason.back() == ' ') transfer.reason.pop_back();
        }
    }
    return size * count;
}

// The cap is counted here: libcurl enforces its own only when the length is announced.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    auto& state = *transfer.state;
    size_t bytes = size * count;
    if (long status = responseCode(transfer.easy); !succeeded(transfer, status)) {
        transfer.failure = statusText(transfer, status);
        return CURL_WRITEFUNC_ERROR;
    }
    if (bytes > transfer.maxBytes - state.body.size()) {
        transfer.failure = "too large";
        return CURL_WRITEFUNC_ERROR;
    }
    if (state.received == 0) {
        curl_off_t length = -1;
        curl()->easyGetinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        state.expected = length;
        if (length > 0) state.body.reserve(std::min(static_cast<size_t>(length), transfer.maxBytes));
    }
    state.body.append(data, bytes);
    state.received += bytes;
    return bytes;
}

// An empty error means success. On failure the partial body is dropped and its memory released,
// which keeps the promise that body() is empty unless the request succeeded.
void finish(HttpRequest::State& state, std::string error) {
    state.done = true;
    state.error = std::move(error);
    if (!state.error.empty()) {
        state.body.clear();
        state.body.shrink_to_fit();
    }
}

// Compares whole path components, not characters: "/data/assets-old/a" is not inside
// "/data/assets", though the text begins the same. The folder itself does not count as inside.
// Both paths should be canonical, since links and ".." are not resolved here.
bool isInside(const fs::path& path, const fs::path& dir) {
    auto [dirEnd, pathAt] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
    return dirEnd == dir.end() && pathAt != path.end();
}

// No absolute paths and no ".." anywhere, before anything touches the disk.
bool isPlainRelative(std::string_view relative) {
    // A zero byte would end the name early once it is handed to the system as a C string, so the
    // file opened would differ from the one checked.
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return false;
    fs::path path(relative);
    if (path.has_root_path()) return false;
    return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// A day: longer than any sitting, so the bundle is read once per run.
constexpr long kCaCacheSeconds = 24 * 60 * 60;

}  // namespace

float HttpRequest::progress() const {
    if (ok()) return 1.0f;
    if (state_.expected <= 0) return 0.0f;
    float share = static_cast<float>(state_.received) / static_cast<float>(state_.expected);
    // Capped at the largest float below 1, so a transfer with all its bytes but not yet completed,
    // or one that failed at the end, does not read as 1. With 50 of 200 bytes the result is 0.25.
    return std::min(share, std::nextafter(1.0f, 0.0f));
}

struct Http::Impl {
    Log& log;
    fs::path assetDir;
    HttpLimits limits;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::vector<AssetRead> assetReads;

    Impl(Log& logTo, const std::string& dir, HttpLimits limitsIn) : log(logTo), limits(limitsIn) {
        std::error_code error;
        assetDir = fs::canonical(dir, error);
        if (error) {
            log.errorf("Http: asset folder {} not found", dir);
            assetDir.clear();
        }
    }

    ~Impl() {
        for (auto& transfer : transfers) {
            curl()->multiRemove(multi, transfer->easy);
            curl()->easyCleanup(transfer->easy);
            finish(*transfer->state, "cancelled");
        }
        for (auto& read : assetReads) finish(*read.state, "cancelled");
        if (multi) curl()->multiCleanup(multi);
    }

    void refuse(HttpRequest::State& state, std::string_view url, std::string why) {
        log.warningf("Http: {}: {}", why, printable(url));
        finish(state, std::move(why));
    }

    struct Upload {
        const std::string& body;
        const std::string& contentType;
    };

    void startWeb(std::shared_ptr<HttpRequest> request, HttpRequest::State& state, HttpKind kind,
                  const Upload* upload = nullptr) {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->state = &state;
        transfer->maxBytes = kind == HttpKind::Image ? limits.imageMaxBytes : limits.textMaxBytes;
        transfer->posting = upload != nullptr;
        const CurlApi* api = curl();
        if (!api) {
            refuse(state, transfer->request->url(), std::string("no web library (") + kCurlLibrary + ")");
            return;
        }
        if (!multi) multi = api->multiInit();
        CURL* easy = api->easyInit();
        if (!easy || !multi) {
            if (easy) api->easyCleanup(easy);
            finish(state, "out of memory");
            return;
        }
        transfer->easy = easy;
        auto total = kind == HttpKind::Image ? limits.imageTimeout : limits.textTimeout;
        api->easySetopt(easy, CURLOPT_URL, transfer->request->url().c_str());
        api->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        api->easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        api->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        api->easySetopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
        api->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
        api->easySetopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(total.count()));
        api->easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
        api->easySetopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count()));
        api->easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxBytes));
        api->easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        api->easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // The bundle alone, without the certificate folder beside it: only then does the
        // library parse it once and keep it in the multi handle for every later request
        // (the folder holds the same certificates). Connections are pooled there too.
        api->easySetopt(easy, CURLOPT_CAPATH, nullptr);
        api->easySetopt(easy, CURLOPT_CA_CACHE_TIMEOUT, kCaCacheSeconds);
        api->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
        api->easySetopt(easy, CURLOPT_USERAGENT, "DeadMile/0.1");
        api->easySetopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        api->easySetopt(easy, CURLOPT_HEADERDATA, transfer.get());
        api->easySetopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        api->easySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
        api->easySetopt(easy, CURLOPT_PRIVATE, transfer.get());
        if (upload) {
            transfer->headers = api->slistAppend(nullptr, ("Content-Type: " + upload->contentType).c_str());
            api->easySetopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
            api->easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload->body.size()));
            api->easySetopt(easy, CURLOPT_COPYPOSTFIELDS, upload->body.c_str());
        }
        if (api->multiAdd(multi, easy) != CURLM_OK) {
            api->easyCleanup(easy);
            finish(state, "cannot start request");
            return;
        }
        transfers.push_back(std::move(transfer));
    }

    void startAsset(std::shared_ptr<HttpRequest> request, HttpRequest::State& state, HttpKind kind) {
        // schemeOf() has already matched the scheme in any letter case, so cutting by length is
        // enough: "ASSET:a.png" leaves "a.png".
        std::string_view relative = std::string_view(request->url()).substr(kAssetScheme.size());
        if (!isPlainRelative(relative)) {
            refuse(state, request->url(), "outside the asset folder");
            return;
        }
        size_t maxBytes = kind == HttpKind::Image ? limits.imageMaxBytes : limits.textMaxBytes;
        assetReads.push_back({std::move(request), &state, fs::path(relative), maxBytes});
    }

    // Symbolic links are followed, and where they lead must be inside the folder too.
    std::string readAsset(const AssetRead& read, std::string& body) {
        std::error_code error;
        fs::path resolved = fs::canonical(assetDir / read.path, error);
        // The empty check matters: with no asset folder the path would resolve against the working
        // directory, and isInside() accepts any non-empty path when the folder is empty.
        if (error || assetDir.empty()) return "not found";
        if (!isInside(resolved, assetDir)) {
            log.warningf("Http: outside the asset folder: {}", printable(read.request->url()));
            return "outside the asset folder";
        }
        if (!fs::is_regular_file(resolved, error)) return "not found";
        // Opened at the end so tellg() gives the size, which is checked against the cap before any
        // memory is taken for the body.
        std::ifstream file(resolved, std::ios::binary | std::ios::ate);
        if (!file) return "not found";
        auto size = static_cast<size_t>(file.tellg());
        if (size > read.maxBytes) return "too large";
        body.resize(size);
        file.seekg(0);
        if (!file.read(body.data(), static_cast<std::streamsize>(size))) return "read failed";
        return "";
    }

    void completeAssets() {
        auto reads = std::move(assetReads);
        assetReads.clear();
        for (auto& read : reads) {
            // Just this entry holds the request, so nobody would see the result and the disk is
            // not touched.
            if (read.request.use_count() == 1) continue;
            std::string error = readAsset(read, read.state->body);
            // Counted before finish(), which clears the body on an error.
            read.state->received = read.state->body.size();
            read.state->expected = static_cast<int64_t>(read.state->body.size());
            finish(*read.state, std::move(error));
        }
    }

    void complete(Transfer& transfer, CURLcode code) {
        std::string error = transfer.failure;
        if (error.empty() && code != CURLE_OK) error = curlErrorText(code);
        if (error.empty()) {
            if (long status = responseCode(transfer.easy); !succeeded(transfer, status)) error = statusText(transfer, status);
        }
        noteOtherHost(transfer);
        finish(*transfer.state, std::move(error));
    }

    // A redirect may take an address from a feed anywhere; whoever reads the log sees where.
    void noteOtherHost(const Transfer& transfer) {
        char* reached = nullptr;
        curl()->easyGetinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &reached);
        if (!reached) return;
        const std::string from = hostOf(transfer.request->url());
        const std::string to = hostOf(reached);
        if (!from.empty() && !to.empty() && from != to)
            log.warningf("Http: {} was redirected from host {} to host {}", printable(transfer.request->url()),
                         printable(from), printable(to));
    }

    void remove(Transfer* transfer) {
        curl()->multiRemove(multi, transfer->easy);
        curl()->easyCleanup(transfer->easy);
        std::erase_if(transfers, [&](const auto& t) { return t.get() == transfer; });
    }

    void dropUnheld() {
        // Gathered first because remove() erases from the list this loop walks.
        std::vector<Transfer*> unheld;
        for (auto& transfer : transfers) {
            if (transfer->request.use_count() == 1) unheld.push_back(transfer.get());
        }
        for (Transfer* transfer : unheld) remove(transfer);
    }

    void update() {
        completeAssets();
        if (transfers.empty()) return;
        dropUnheld();
        int running = 0;
        curl()->multiPerform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl()->multiInfoRead(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl()->easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            CURLcode code = message->data.result;
            complete(*transfer, code);
            remove(transfer);
        }
    }
};

Http::Http(Log& log, const std::string& assetDir, HttpLimits limits)
    : impl_(std::make_unique<Impl>(log, assetDir, limits)) {}

// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
Http::~Http() = default;

// Returns a request in every case; a refused one is already done and carries its error.
std::shared_ptr<HttpRequest> Http::get(const std::string& url, HttpKind kind) {
    auto request = std::make_shared<HttpRequest>(url);
    HttpRequest::State& state = request->state_;
    switch (schemeOf(url)) {
        case Scheme::Web: impl_->startWeb(request, state, kind); break;
        case Scheme::Asset: impl_->startAsset(request, state, kind); break;
        case Scheme::Refused: impl_->refuse(state, url, "refused scheme"); break;
    }
    return request;
}

std::shared_ptr<HttpRequest> Http::post(const std::string& url, const std::string& body,
                                       const std::string& contentType) {
    auto request = std::make_shared<HttpRequest>(url);
    HttpRequest::State& state = request->state_;
    // Holds references to the arguments, which is enough because startWeb() copies both before it
    // returns.
    const Impl::Upload upload{body, contentType};
    if (schemeOf(url) == Scheme::Web) impl_->startWeb(request, state, HttpKind::Text, &upload);
    else impl_->refuse(state, url, "refused scheme for a post");
    return request;
}

void Http::update() { impl_->update(); }

void Http::waitForActivity(std::chrono::milliseconds atMost) {
    if (impl_->transfers.empty() || !impl_->assetReads.empty()) return;
    curl()->multiPoll(impl_->multi, nullptr, 0, static_cast<int>(atMost.count()), nullptr);
}

size_t Http::pendingCount() const { return impl_->transfers.size() + impl_->assetReads.size(); }

}  // namespace core
