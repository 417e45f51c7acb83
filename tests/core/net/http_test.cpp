#include "core/net/http.hpp"

#include "core/platform/log.hpp"
#include "support/local_server.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Sets both the client's limit and the size of the server's replies, so "one byte too many" stays
// exact if the value changes.
constexpr size_t kTextCap = 64 * 1024;

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.addSink(capture);
        addRoutes();
        ASSERT_TRUE(local.start());
    }

    void addRoutes() {
        httplib::Server& server = local.server;
        server.Get("/feed.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<games><count id=\"3\"/></games>", "text/xml");
        });
        server.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(local.port) + "/feed.xml");
        });
        server.Post(R"(/collect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such feed", "text/plain");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            stall.wait();
            res.set_content("late", "text/plain");
        });
        server.Get("/large-announced", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kTextCap + 1, 'x'), "application/octet-stream");
        });
        server.Get("/large-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 4 * kTextCap) {
                    sink.done();
                    return true;
                }
                std::string chunk(16 * 1024, 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            // Announces 1000 bytes, sends 100, then hangs up.
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                std::string part(100, 'z');
                return sink.write(part.data(), part.size());
            });
        });
        server.Get("/halfway", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(2000, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) halfway.wait();
                std::string half(1000, 'h');
                return sink.write(half.data(), half.size());
            });
        });
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            int left = std::stoi(req.matches[1]);
            if (left == 0) {
                res.set_content("arrived", "text/plain");
                return;
            }
            res.set_redirect("/hop/" + std::to_string(left - 1));
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
    }

    std::string address(const std::string& path) const { return local.address(path); }

    // Real time passes here only while the loopback server answers.
    bool pump(core::Http& http, const core::HttpRequest& request) {
        // The limit makes a request that hangs fail the test instead of blocking it. done() is
        // asked again after update() to avoid waiting for activity on a request that has just
        // finished.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!request.done() && std::chrono::steady_clock::now() < deadline) {
            http.update();
            if (!request.done()) http.waitForActivity(50ms);
        }
        return request.done();
    }

    core::HttpLimits limits() const {
        core::HttpLimits small;
        small.textMaxBytes = kTextCap;
        // Short, because the /stall case really waits this long.
        small.textTimeout = 300ms;
        return small;
    }

    core::Log log;
    std::shared_ptr<core::CaptureSink> capture = std::make_shared<core::CaptureSink>();
    testing_support::LocalServer local;
    testing_support::Gate& stall = local.gate();
    testing_support::Gate& halfway = local.gate();
};

TEST_F(HttpTest, SuccessDeliversBodyAndFullProgress) {
    core::Http http(log, ".", limits());
    auto request = http.get(address("/feed.xml"), core::HttpKind::Text);
    // get() only queues the request. Even a fast server cannot complete it before the first
    // update().
    EXPECT_FALSE(request->done());
    ASSERT_TRUE(pump(http, *request));
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->body(), "<games><count id=\"3\"/></games>");
    EXPECT_EQ(request->progress(), 1.0f);
    EXPECT_EQ(http.pendingCount(), 0u);
}

TEST_F(HttpTest, ProgressFollowsTheAnnouncedLength) {
    core::Http http(log, ".", limits());
    auto request = http.get(address("/halfway"), core::HttpKind::Text);
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Waits for the first bytes to be counted. They may arrive in several pieces, but the check
    // below expects the whole first half, 1000 / 2000 = 0.5.
    while (request->progress() == 0.0f && std::chrono::steady_clock::now() < deadline) {
        http.update();
        http.waitForActivity(50ms);
    }
    EXPECT_FALSE(request->done());
    EXPECT_FLOAT_EQ(request->progress(), 0.5f);
    halfway.open();
    ASSERT_TRUE(pump(http, *request));
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(request->body().size(), 2000u);
    EXPECT_EQ(request->progress(), 1.0f);
}

TEST_F(HttpTest, RedirectsUpToThreeAreFollowed) {
    core::Http http(log, ".", limits());
    auto request = http.get(address("/hop/3"), core::HttpKind::Text);
    ASSERT_TRUE(pump(http, *request));
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(request->body(), "arrived");
}

// An address from a feed may be sent anywhere; the line names both hosts.
TEST_F(HttpTest, ARedirectToAnotherHostIsLoggedWithBoth) {
    core::Http http(log, ".", limits());
    for (const char* path : {"/hop/1", "/elsewhere"}) {
        auto request = http.get(address(path), core::HttpKind::Text);
        ASSERT_TRUE(pump(http, *request));
    }
    ASSERT_EQ(capture->count("redirected"), 1u);
    EXPECT_EQ(capture->count("redirected from host 127.0.0.1 to host localhost"), 1u) << capture->lines[0];
}

// A collector that answers a post with any 2xx has taken it.
TEST_F(HttpTest, APostAnsweredWithAnySuccessIsDelivered) {
    core::Http http(log, ".", limits());
    for (int status : {200, 201, 202, 204}) {
        SCOPED_TRACE(status);
        auto request = http.post(address("/collect/" + std::to_string(status)), "{}", "application/json");
        ASSERT_TRUE(pump(http, *request));
        EXPECT_TRUE(request->ok()) << request->error();
    }
}

TEST_F(HttpTest, ImagesHaveTheLargerCap) {
    core::Http http(log, ".", limits());
    // The same reply fails as "too large" when it is fetched as text, so only the kind of request
    // decides here.
    auto request = http.get(address("/large-announced"), core::HttpKind::Image);
    ASSERT_TRUE(pump(http, *request));
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(request->bytes().size(), kTextCap + 1);
}

TEST_F(HttpTest, FailuresReportClearTextAndNoBody) {
    struct Case {
        std::string path;
        std::string error;
    };
    // A reply of 204 is a failure as well, although HTTP counts it as a success: there is no
    // content to deliver. /hop/4 needs one redirect more than the three allowed.
    const Case cases[] = {
        {"/missing", "404 Not Found"},
        {"/broken", "500 Internal Server Error"},
        {"/empty", "204 No Content"},
        {"/stall", "timed out"},
        {"/large-announced", "too large"},
        {"/large-chunked", "too large"},
        {"/truncated", "connection closed early"},
        {"/loop", "too many redirects"},
        {"/hop/4", "too many redirects"},
        {"/to-file", "refused scheme"},
    };
    // One client serves all cases in turn, so a failed request must not disturb the next. The
    // /stall handler may still be held while later cases run.
    core::Http http(log, ".", limits());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = http.get(address(c.path), core::HttpKind::Text);
        ASSERT_TRUE(pump(http, *request));
        EXPECT_FALSE(request->ok());
        EXPECT_EQ(request->error(), c.error);
        EXPECT_TRUE(request->body().empty());
        // Progress of 1 is kept for success, so a caller can't mistake a failed download for a
        // complete one.
        EXPECT_LT(request->progress(), 1.0f);
    }
}

TEST_F(HttpTest, ClosedPortIsConnectionRefused) {
    const testing_support::RefusingPort refusing;
    ASSERT_GT(refusing.port, 0);
    core::Http http(log, ".", limits());
    auto request = http.get(refusing.address("/"), core::HttpKind::Text);
    ASSERT_TRUE(pump(http, *request));
    EXPECT_EQ(request->error(), "connection refused");
}

TEST_F(HttpTest, OtherSchemesAreRefusedAtOnceWithOneLogLine) {
    const char* refused[] = {"ftp://127.0.0.1/feed.xml", "file:///etc/passwd", "gopher://127.0.0.1/",
                             "javascript:alert(1)",      "127.0.0.1/feed.xml", ""};
    core::Http http(log, ".", limits());
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        // Cleared for each address so that the count below covers this request alone.
        capture->lines.clear();
        auto request = http.get(url, core::HttpKind::Text);
        // Refused inside get(), without an update(). The last two entries have no scheme at all
        // and are treated like a wrong one.
        EXPECT_TRUE(request->done());
        EXPECT_EQ(request->error(), "refused scheme");
        EXPECT_EQ(capture->lines.size(), 1u);
        EXPECT_TRUE(capture->contains("refused scheme"));
    }
    EXPECT_EQ(http.pendingCount(), 0u);
}

TEST_F(HttpTest, RequestsNobodyHoldsAreDropped) {
    core::Http http(log, ".", limits());
    // The returned handle is dropped on this very line. The request still counts as pending until
    // the next update() notices that nobody can receive the result.
    http.get(address("/stall"), core::HttpKind::Text);
    EXPECT_EQ(http.pendingCount(), 1u);
    http.update();
    EXPECT_EQ(http.pendingCount(), 0u);
}

// Builds a throwaway folder tree with a readable file, one a byte over the text cap, and a secret
// outside the asset folder that a link inside it points to.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/dm-asset-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        assets = root / "assets";
        fs::create_directories(assets / "promo");
        write(assets / "promo" / "feed.xml", "<games/>");
        write(assets / "promo" / "big.bin", std::string(kTextCap + 1, 'b'));
        write(root / "secret.txt", "keep out");
        // A relative link target is resolved from the link's own folder: two steps up from
        // assets/promo is root, where the secret lies.
        fs::create_symlink("../../secret.txt", assets / "promo" / "link.xml");
        log.addSink(capture);
    }
    void TearDown() override { fs::remove_all(root); }

    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    core::HttpLimits limits() const {
        core::HttpLimits small;
        small.textMaxBytes = kTextCap;
        return small;
    }

    fs::path root;
    fs::path assets;
    core::Log log;
    std::shared_ptr<core::CaptureSink> capture = std::make_shared<core::CaptureSink>();
};

TEST_F(AssetTest, ReadsAFileOnTheNextUpdate) {
    core::Http http(log, assets.string(), limits());
    auto request = http.get("asset:promo/feed.xml", core::HttpKind::Text);
    EXPECT_FALSE(request->done());
    // A single update() is enough for a local file, so no waiting loop is needed.
    http.update();
    EXPECT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(request->body(), "<games/>");
    EXPECT_EQ(request->progress(), 1.0f);
}

TEST_F(AssetTest, EscapesAreRefused) {
    // The third address would end up back inside the folder and is refused all the same. The link
    // has no ".." in its path, so it can be caught only by looking at where it leads.
    const char* escapes[] = {"asset:../secret.txt", "asset:promo/../../secret.txt", "asset:promo/../promo/feed.xml",
                             "asset:/etc/passwd", "asset://etc/passwd", "asset:promo/link.xml"};
    core::Http http(log, assets.string(), limits());
    for (const char* url : escapes) {
        SCOPED_TRACE(url);
        capture->lines.clear();
        auto request = http.get(url, core::HttpKind::Text);
        http.update();
        EXPECT_TRUE(request->done());
        EXPECT_EQ(request->error(), "outside the asset folder");
        EXPECT_TRUE(request->body().empty());
        EXPECT_EQ(capture->lines.size(), 1u);
    }
}

TEST_F(AssetTest, MissingAndOversizedFilesFail) {
    struct Case {
        const char* url;
        const char* error;
    };
    // A folder is reported as "not found", like a missing file, while an empty path counts as
    // lying outside the asset folder.
    const Case cases[] = {
        {"asset:promo/none.xml", "not found"},
        {"asset:promo", "not found"},
        {"asset:", "outside the asset folder"},
        {"asset:promo/big.bin", "too large"},
    };
    core::Http http(log, assets.string(), limits());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = http.get(c.url, core::HttpKind::Text);
        http.update();
        EXPECT_TRUE(request->done());
        EXPECT_EQ(request->error(), c.error);
        EXPECT_TRUE(request->body().empty());
    }
}

}  // namespace

// Asset feeds and refused addresses must not open the web library: a run that
// makes no web request keeps its pages out of memory.
TEST_F(AssetTest, OnlyAWebRequestOpensTheWebLibrary) {
    // A fresh process: no earlier test in this one has opened the library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto opened = [] { return dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
    EXPECT_EXIT(
        {
            core::Http http(log, assets.string(), limits());
            auto feed = http.get("asset:promo/feed.xml", core::HttpKind::Text);
            auto refused = http.get("ftp://127.0.0.1/feed.xml", core::HttpKind::Text);
            http.update();
            const bool openedEarly = opened();
            const testing_support::RefusingPort refusing;
            auto web = http.get(refusing.address("/"), core::HttpKind::Text);
            std::exit(feed->ok() && !openedEarly && opened() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
