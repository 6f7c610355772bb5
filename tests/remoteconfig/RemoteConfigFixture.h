#pragma once
// The start-up services with remote configuration: the ad facade and AdMob manager of the ads
// fixture, the remote-config handler and the placement switches, on an engine whose
// remote-config service is the template stand-in reading a template file the test writes.
// Also a tiny HTTP server on 127.0.0.1 for fetches over the network.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "ads/AdsFixture.h"
#include "remoteconfig/FirebaseBoolManager.h"
#include "remoteconfig/FirebaseRemoteConfigHandler.h"
#include "remoteconfig/register.h"
#include "services/remoteconfig/TemplateRemoteConfig.h"
#include "support/TestSupport.h"

namespace hw::test {

using remoteconfig::TemplateRemoteConfig;

// A template in the service's form; every value a text.
inline std::string templateText(const std::map<std::string, std::string>& values) {
    Json parameters = Json::object();
    for (const auto& [k, v] : values)
        parameters[k] = {{"defaultValue", {{"value", v}}}, {"valueType", "STRING"}};
    return Json{{"parameters", parameters}}.dump(2);
}

// The fixture's built-in unit ids (AdsFixture) and the ones its template serves instead.
inline const std::map<std::string, std::string>& builtInAndroidIds() {
    static const std::map<std::string, std::string> ids = {
        {"Admob_Banner_0_ANDROID", "ca-app-pub-1234567890123456/2000000000"},
        {"Admob_Banner_1_ANDROID", "ca-app-pub-1234567890123456/2000000001"},
        {"Admob_Banner_2_ANDROID", "ca-app-pub-1234567890123456/2000000002"},
        {"Admob_Interstitial_0_ANDROID", "ca-app-pub-1234567890123456/3000000000"},
        {"Admob_Rewarded_0_ANDROID", "ca-app-pub-1234567890123456/4000000000"},
        {"Admob_RewardedInterstital_0_ANDROID", "ca-app-pub-1234567890123456/5000000000"},
    };
    return ids;
}
inline std::string servedId(int n) {
    return "ca-app-pub-9999999999999999/" + std::to_string(7000000000LL + n);
}

class RemoteTest : public AdsTest {
protected:
    RemoteTest() : service(remoteconfig::installTemplateRemoteConfig(*engine, quickService())) {
        registerRemoteConfigTypes();
        AdmobManager::DictUpdated = false;
        facadeFields()["TestMode"] = false;
        managerFields()["_UseRemoteConfig"] = true;
        managerFields()["_firebaseRemoteConfigHandler"] = "/RemoteConfig";
        scene["objects"].push_back(Json::parse(R"({"name": "RemoteConfig", "components": [
            {"type": "FirebaseRemoteConfigHandler", "fields": {"RemoteData": [
              {"key": "Admob_Interstitial_0_ANDROID", "valueType": "String"},
              {"key": "Speed", "value": "configured", "valueType": "Number"},
              {"key": "Shiny", "valueType": "Bool"}]}}]})"));
        setServed({});
    }
    ~RemoteTest() override { AdmobManager::DictUpdated = false; }

    static remoteconfig::RemoteConfigSettings quickService() {
        remoteconfig::RemoteConfigSettings s;
        s.fetchLatencySeconds = 0.5;
        s.taskLatencySeconds = 0.05;
        s.httpTimeoutSeconds = 2;
        return s;
    }

    // What the server (the template file) defines.
    void setServed(const std::map<std::string, std::string>& values) { writeTemplate(templateText(values)); }
    void writeTemplate(const std::string& text) {
        std::ofstream(templateFile) << text;
        auto s = service.settings();
        s.source = templateFile.string();
        service.setSettings(s);
    }
    // Removes the handler object from the scene (tests of the manager alone or of the service).
    void withoutHandler() {
        auto& objects = scene["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]["name"] == "RemoteConfig") objects.erase(i);
        managerFields().erase("_firebaseRemoteConfigHandler");
    }
    void addFlags(const std::string& name = "Flags") {
        scene["objects"].push_back(
            {{"name", name}, {"components", Json::array({{{"type", "FirebaseBoolManager"}}})}});
    }
    Json& handlerFields() {
        for (auto& o : scene["objects"])
            if (o["name"] == "RemoteConfig") return o["components"][0]["fields"];
        throw std::logic_error("no handler in the fixture");
    }

    FirebaseRemoteConfigHandler& handler() {
        return test::require<FirebaseRemoteConfigHandler>(*engine, "RemoteConfig");
    }
    bool stepUntilWall(const std::function<bool()>& done, double wallSeconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine->step();
        }
        return true;
    }
    // Steps until the service has no task outstanding (a file fetch needs its worker too).
    bool settle(double atLeastSeconds = 0) {
        runSeconds(atLeastSeconds);
        return stepUntilWall([&] { return service.outstandingTasks() == 0; });
    }

    TempDir dir;
    std::filesystem::path templateFile = dir.path() / "remote-config.json";
    TemplateRemoteConfig& service;
};

// An HTTP server on 127.0.0.1 that the test starts; answers GET /config with `respond`.
class LocalServer {
public:
    using Respond = std::function<void(httplib::Response&)>;
    explicit LocalServer(Respond respond) : respond_(std::move(respond)) {
        server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            respond_(res);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Bound already: a client connecting now waits in the backlog until listen runs.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    std::atomic<int> requests{0};

private:
    Respond respond_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace hw::test
