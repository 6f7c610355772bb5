// A remote-config server that answers slowly, with errors, with garbage or not at all: the
// frame loop keeps stepping while a fetch is out, the ads start-up still runs once, and no
// placement switch or unit id ever holds a value the server did not serve.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../RemoteConfigFixture.h"

namespace hw::test {
namespace {

using namespace remoteconfig;

// Accepts connections on 127.0.0.1 and closes each one without an answer.
class DroppingServer {
public:
    // Everything the thread uses is set before it starts, because it reads the socket through this
    // object. A socket that cannot listen throws, so a test never runs against a server that is
    // not there.
    DroppingServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port, so parallel runs do not collide; the number it
        // picked is read back with getsockname below.
        addr.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0)
            throw std::runtime_error("DroppingServer: cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                const int c = ::accept(fd_, nullptr, nullptr);
                // A failed accept is the signal to finish: the destructor shuts the listening
                // socket down, the blocked call returns a negative value and the loop ends.
                if (c < 0) return;
                ++requests;
                char buf[512];
                (void)::recv(c, buf, sizeof buf, 0);
                ::close(c);
            }
        });
    }
    // The shutdown wakes the thread out of accept, and the join then waits for it to leave the
    // loop. Without the join, destroying a running std::thread would terminate the program.
    ~DroppingServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    std::atomic<int> requests{0};

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Slow and TooSlow differ only in how long the answer is held back; the other modes answer at once
// with something unusable, or close the connection.
enum class Mode { Slow, TooSlow, Error, Garbage, WrongShape, Dropped };

struct ServerCase {
    const char* name;
    Mode mode;
    bool serves;  // the server's values arrive in the end
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

// Only some keys are served, so a test can tell a replaced value from one left alone: banner 1
// changes while banners 0 and 2 must keep their built-in ids. One switch is true and one false, so
// both outcomes are covered.
std::map<std::string, std::string> servedValues() {
    std::map<std::string, std::string> v = {{"Admob_Interstitial_0_ANDROID", servedId(1)},
                                            {"Admob_Banner_1_ANDROID", servedId(2)},
                                            {"ExitNo_Zentmoor", "true"},
                                            {"HomeButton_Zentmoor", "false"}};
    return v;
}

class ServerFaultTest : public RemoteTest, public testing::WithParamInterface<ServerCase> {
protected:
    // The switches are added before any test body runs, so they are in place when start() is
    // called.
    ServerFaultTest() { addFlags(); }

    // The unit ids and switches only ever hold built-in or served values.
    void expectOnlyServedValues(bool served) {
        const auto values = servedValues();
        AdmobManager& m = manager();
        auto check = [&](const std::string& key, const std::string& inUse) {
            // at() throws for a key missing from the built-in table, so a mistyped key fails the
            // test instead of passing unnoticed.
            const std::string& builtIn = builtInAndroidIds().at(key);
            auto it = values.find(key);
            // A served value counts only when this case is meant to be served. With served false,
            // even the right id from the server is refused, because it would mean that a failed
            // fetch was applied.
            const bool fromServer = served && it != values.end() && inUse == it->second;
            EXPECT_TRUE(inUse == builtIn || fromServer) << key << " holds " << inUse;
        };
        for (int i = 0; i < 3; ++i)
            check("Admob_Banner_" + std::to_string(i) + "_ANDROID", m._BannerAdId[size_t(i)]);
        check("Admob_Interstitial_0_ANDROID", m.InterstitialAdId[0]);
        check("Admob_Rewarded_0_ANDROID", m.RewardedAdId[0]);
        check("Admob_RewardedInterstital_0_ANDROID", m.RewardedInterstitialAdId[0]);
        // The check above also accepts the built-in id, so it would pass if nothing had been
        // applied. These exact comparisons prove that the served ids arrived.
        if (served) {
            EXPECT_EQ(m.InterstitialAdId[0], servedId(1));
            EXPECT_EQ(m._BannerAdId[1], servedId(2));
        }
        ASSERT_NE(FirebaseBoolManager::Instance, nullptr);
        // A switch may be true only if the server sent the text "true". ExitNo_Zentmoor is
        // expected true, HomeButton_Zentmoor false, and a key the server did not send false.
        for (const auto& [key, value] : FirebaseBoolManager::Instance->BoolValues) {
            auto it = values.find(key);
            const bool expected = served && it != values.end() && it->second == "true";
            EXPECT_EQ(value, expected) << key;
        }
        // The loop above accepts false entries after a failed fetch and says nothing about an
        // empty map, so the map is also required to hold no entry at all.
        if (!served) {
            EXPECT_TRUE(FirebaseBoolManager::Instance->BoolValues.empty());
        }
    }
};

TEST_P(ServerFaultTest, TheGameKeepsRunning) {
    const ServerCase& c = GetParam();
    // Atomic because the answer handler sets it while the frame loop reads it. It is declared
    // before the server, so it is destroyed after the server whose handler refers to it.
    std::atomic<bool> holding{false};
    std::unique_ptr<LocalServer> http;
    std::unique_ptr<DroppingServer> dropping;
    if (c.mode == Mode::Dropped) {
        dropping = std::make_unique<DroppingServer>();
    } else {
        http = std::make_unique<LocalServer>([&, mode = c.mode](httplib::Response& res) {
            switch (mode) {
                case Mode::Slow:
                case Mode::TooSlow:
                    holding = true;
                    // The case table expects the answer after 1.2 seconds to be used and the one
                    // after 2.6 seconds to be too late, so the fetch timeout has to lie between
                    // the two. Changing that timeout means adjusting these numbers.
                    std::this_thread::sleep_for(std::chrono::milliseconds(mode == Mode::Slow ? 1200 : 2600));
                    holding = false;
                    res.set_content(templateText(servedValues()), "application/json");
                    break;
                case Mode::Error:
                    res.status = 500;
                    res.set_content("internal error", "text/plain");
                    break;
                case Mode::Garbage:
                    // The text breaks off inside a key, so it cannot be parsed as JSON at all.
                    res.set_content("{\"parameters\": {\"Admob_Inter", "application/json");
                    break;
                case Mode::WrongShape:
                    // This parses as JSON, but the switch's value is a bare true instead of a
                    // string. The case expects the whole fetch to fail, not the odd value to be
                    // converted.
                    res.set_content(
                        R"({"parameters": {"ExitNo_Zentmoor": {"defaultValue": {"value": true}}}})",
                        "application/json");
                    break;
                case Mode::Dropped: break;
            }
        });
    }
    auto s = service.settings();
    // Exactly one of the two servers was created above, so when there is no http server the
    // dropping one is set.
    s.source = http ? http->url() : dropping->url();
    service.setSettings(s);

    // A fatal failure inside a helper returns only from the helper; this wrapper ends the test as
    // well, so the loop below does not run on a game that never started.
    ASSERT_NO_FATAL_FAILURE(start());
    int framesWhileHeld = 0;
    const uint64_t frameAtStart = engine->time().frameCount();
    // The handler's fetch, then the switches' first fetch and (while the server fails) two of
    // their retries, all while frames go on. A headless frame takes far less than its
    // 1/60 s of engine time, so a request of a few wall milliseconds spans many frames.
    ASSERT_TRUE(stepUntilWall(
        [&] {
            if (holding) ++framesWhileHeld;
            // A serving server is done when the switches hold values, a failing one when two
            // retries have been logged. Waiting for no outstanding task as well keeps a fetch in
            // progress from changing the state while it is checked.
            const bool flagsDone = c.serves ? !FirebaseBoolManager::Instance->BoolValues.empty()
                                            : log.count("⚠️ Firebase fetch failed. Retrying...") >= 2;
            return flagsDone && service.outstandingTasks() == 0;
        },
        60));
    // 360 frames are six seconds of engine time. A loop that stopped for each request would fall
    // short of that.
    EXPECT_GT(engine->time().frameCount() - frameAtStart, 360u);
    // The counter rises when the condition is evaluated between steps while the server holds its
    // answer. A count above one means at least one whole frame ran in that time; a blocking fetch
    // would leave it near zero.
    if (c.mode == Mode::Slow || c.mode == Mode::TooSlow) {
        EXPECT_GT(framesWhileHeld, 1) << "the frame loop waited for the server";
    }

    EXPECT_EQ(network.startRequests(), 1) << "the ads start-up must run once whatever the server does";
    expectOnlyServedValues(c.serves);
    if (!c.serves) {
        // Lower bounds, because the retries go on and another may have been logged before the loop
        // ended.
        EXPECT_GE(log.count("RemoteConfig service: fetch failed"), 2);
        EXPECT_GE(log.count("⚠️ Firebase fetch failed. Retrying..."), 2);
    }
}

// The case names become part of the test names, where GoogleTest allows only letters, digits and
// underscores, so they are written without spaces.
INSTANTIATE_TEST_SUITE_P(Servers, ServerFaultTest,
                         testing::Values(ServerCase{"Slow", Mode::Slow, true},
                                         ServerCase{"SlowerThanTheTimeout", Mode::TooSlow, false},
                                         ServerCase{"Error", Mode::Error, false},
                                         ServerCase{"GarbageJson", Mode::Garbage, false},
                                         ServerCase{"WrongShape", Mode::WrongShape, false},
                                         ServerCase{"DroppedConnection", Mode::Dropped, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Unlike the dropped connection, nothing accepts here, so the attempt to connect fails. The ads
// start-up must still run once, on the built-in ids.
TEST_F(RemoteTest, NoServerAtAllIsAFailedFetch) {
    std::string url;
    {
        DroppingServer gone;  // a port that nothing listens on once it is closed
        // The address is copied out of the block, because the server and its port are gone at the
        // closing brace.
        url = gone.url();
    }
    auto s = service.settings();
    s.source = url;
    service.setSettings(s);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(settle(1));
    // Some more seconds after the failure leave room for a wrong second start of the ads before
    // the count is checked.
    runSeconds(3);
    EXPECT_EQ(network.startRequests(), 1);
    EXPECT_EQ(manager().InterstitialAdId[0], builtInAndroidIds().at("Admob_Interstitial_0_ANDROID"));
    EXPECT_TRUE(log.contains("RemoteConfig service: fetch failed"));
}

}  // namespace
}  // namespace hw::test
