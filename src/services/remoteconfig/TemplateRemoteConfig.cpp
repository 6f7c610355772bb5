/*
 * Serves configuration values and runs each request as a task. A public call decides the outcome
 * and hands schedule() a completion and, for a real fetch, work for the thread in workerLoop().
 * sampleInput() picks out the tasks that are due and done and posts their completions, which
 * change the state before calling the caller back. Values move from the template to fetched_ and,
 * on activation, to active_, which the getters consult before defaults_. The mutex covers the work
 * queue, the done flags and the stop flag; the other state belongs to the main thread.
 */
#include "services/remoteconfig/TemplateRemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <httplib.h>

#include "platform/core/Log.h"

namespace hw::remoteconfig {

namespace {

// tolower() is undefined for negative values, which a plain char above 127 can be, hence the
// unsigned char.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string defaultText(const DefaultValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* d = std::get_if<double>(&v)) return fmt::format("{}", *d);
    return std::get<bool>(v) ? "true" : "false";
}

double parseDouble(std::string_view key, const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a leftover ERANGE
    // would reject a good number.
    errno = 0;
    const double d = std::strtod(begin, &end);
    // Leading white space is all strtod forgives; trailing text, empty text and overflow are not
    // numbers.
    if (text.empty() || end == begin || *end != '\0' || errno == ERANGE ||
        std::isspace(static_cast<unsigned char>(text[0])))
        throw ValueConversionError(fmt::format("the value of '{}' is not a number: '{}'", key, text));
    return d;
}

// Letter case is ignored and empty text means false, whereas parseDouble() throws for empty text.
// Other words and numbers throw, "2" among them.
bool parseBool(std::string_view key, const std::string& text) {
    const std::string t = lower(text);
    if (t == "true" || t == "1" || t == "yes" || t == "y" || t == "on") return true;
    if (t.empty() || t == "false" || t == "0" || t == "no" || t == "n" || t == "off") return false;
    throw ValueConversionError(fmt::format("the value of '{}' is not a boolean: '{}'", key, text));
}

}  // namespace

TemplateRemoteConfig::TemplateRemoteConfig(Engine& engine) : engine_(engine) {}

// Work still queued is dropped and its completion never runs. Work already started is not
// interrupted: join() waits for it, so a slow HTTP request can delay destruction. The flag is set
// under the mutex so that the worker cannot miss it between testing its condition and going to
// sleep.
TemplateRemoteConfig::~TemplateRemoteConfig() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        workQueue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void TemplateRemoteConfig::setSettings(RemoteConfigSettings settings) {
    // The check comes before any change, so a throw leaves the old settings and throttle in place.
    if (std::string p = settings.problem(); !p.empty()) throw std::logic_error("RemoteConfigSettings: " + p);
    settings_ = std::move(settings);
    // Clearing the end time first lets settings without a throttle lift an earlier one. The
    // throttle runs on the wall clock, unlike the task latencies, which follow engine time.
    info_.throttledEndTime = SystemTime{};
    if (settings_.faults.throttleForSeconds > 0)
        info_.throttledEndTime = std::chrono::system_clock::now() +
                                 std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                     std::chrono::duration<double>(settings_.faults.throttleForSeconds));
}

// ---- reads ----

const std::string* TemplateRemoteConfig::activeText(std::string_view key) const {
    // The pointer returned leads into the map and holds only until active_ is next replaced, so
    // callers copy or parse the text at once.
    auto it = active_.find(std::string(key));
    return it == active_.end() ? nullptr : &it->second;
}

const DefaultValue* TemplateRemoteConfig::defaultOf(std::string_view key) const {
    auto it = defaults_.find(std::string(key));
    return it == defaults_.end() ? nullptr : &it->second;
}

std::vector<std::string> TemplateRemoteConfig::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : defaults_) out.push_back(k);
    for (const auto& [k, v] : active_)
        if (!defaults_.contains(k)) out.push_back(k);
    // Keys known only to the server were appended after the defaults, so the joined list needs its
    // own sort.
    std::sort(out.begin(), out.end());
    return out;
}

std::string TemplateRemoteConfig::getString(std::string_view key) const {
    if (const std::string* s = activeText(key)) return *s;
    if (const DefaultValue* d = defaultOf(key)) return defaultText(*d);
    return {};
}

// A server text always wins: if it is not a number this throws and does not fall back to the
// default. A key unknown to both maps gives 0.
double TemplateRemoteConfig::getDouble(std::string_view key) const {
    if (const std::string* s = activeText(key)) return parseDouble(key, *s);
    if (const DefaultValue* d = defaultOf(key)) {
        if (const auto* n = std::get_if<double>(d)) return *n;
        if (const auto* b = std::get_if<bool>(d)) return *b ? 1 : 0;
        return parseDouble(key, std::get<std::string>(*d));
    }
    return 0;
}

bool TemplateRemoteConfig::getBool(std::string_view key) const {
    if (const std::string* s = activeText(key)) return parseBool(key, *s);
    if (const DefaultValue* d = defaultOf(key)) {
        if (const auto* b = std::get_if<bool>(d)) return *b;
        // A numeric default of 0.5 counts as true here, while the server text "0.5" would make
        // parseBool() throw.
        if (const auto* n = std::get_if<double>(d)) return *n != 0;
        return parseBool(key, std::get<std::string>(*d));
    }
    return false;
}

// ---- tasks ----

void TemplateRemoteConfig::schedule(double latency, std::function<void()> complete,
                                    std::function<void()> work, bool waitWhenDue) {
    // Shared, because the worker may still hold the task while tasks_ holds it too.
    auto task = std::make_shared<Task>();
    task->waitWhenDue = waitWhenDue;
    task->due = engine_.time().realTime() + latency;
    task->complete = std::move(complete);
    if (work) {
        task->needsWorker = true;
        task->work = std::move(work);
        {
            std::lock_guard lock(mutex_);
            workQueue_.push_back(task);
            // The thread starts with the first task that has work, so a service that never reads a
            // template has no thread.
            if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
        }
        wake_.notify_one();
    }
    // With no tasks the old nextDue_ means nothing; taking the minimum with its initial 0 would
    // defeat the early return in sampleInput().
    nextDue_ = tasks_.empty() ? task->due : std::min(nextDue_, task->due);
    tasks_.push_back(std::move(task));
}

// Takes one task at a time in the order of asking, so a slow request holds back the work queued
// behind it.
void TemplateRemoteConfig::workerLoop() {
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::unique_lock lock(mutex_);
            // The condition is tested before sleeping and after each wake-up, which covers
            // spurious wake-ups and a notification sent before the wait began.
            wake_.wait(lock, [this] { return stopping_ || !workQueue_.empty(); });
            if (stopping_) return;
            task = workQueue_.front();
            workQueue_.pop_front();
        }
        // Runs without the lock, so the main thread can go on scheduling during a long read.
        task->work();
        {
            // Setting the flag under the mutex also publishes what work() wrote: the main thread
            // sees the flag under the same mutex before it runs the completion that reads the
            // result.
            std::lock_guard lock(mutex_);
            task->workDone = true;
        }
        workDone_.notify_all();
    }
}

int TemplateRemoteConfig::outstandingTasks() const { return static_cast<int>(tasks_.size()); }

void TemplateRemoteConfig::sampleInput() {
    const double now = engine_.time().realTime();
    // Most frames have nothing due: no lock, no walk over the tasks.
    if (tasks_.empty() || now < nextDue_) return;
    std::vector<std::shared_ptr<Task>> ready;
    {
        std::unique_lock lock(mutex_);
        // Waiting releases the mutex, which the worker needs to set workDone. This has to precede
        // the removal below, so that a file read falling due now also completes in this frame.
        for (const auto& t : tasks_)
            if (t->due <= now && t->needsWorker && t->waitWhenDue)
                workDone_.wait(lock, [&] { return t->workDone || stopping_; });
        std::erase_if(tasks_, [&](const std::shared_ptr<Task>& t) {
            // A due HTTP task that is still running stays in the list. Asked for at 10.0 with
            // latency 0.3 and answered at 10.9, it keeps nextDue_ at 10.3, so each later frame
            // looks again until the first one after 10.9 posts it.
            if (t->due > now || (t->needsWorker && !t->workDone)) return false;
            ready.push_back(t);
            return true;
        });
    }
    nextDue_ = std::numeric_limits<double>::infinity();
    for (const auto& t : tasks_) nextDue_ = std::min(nextDue_, t->due);
    // Posted after the lock is released and nextDue_ is up to date, so tasks scheduled by a
    // callback meet a consistent list.
    for (auto& t : ready) engine_.postToMainThread(std::move(t->complete));
}

std::string TemplateRemoteConfig::resolvedSource() const {
    if (!settings_.source.empty()) return settings_.source;
    return engine_.assetPath("remote-config.json").string();
}

// Static and given copies of its inputs, because it runs on the worker and must not read
// settings_.
TemplateRemoteConfig::Fetched TemplateRemoteConfig::load(const std::string& source, double timeoutSeconds) {
    if (RemoteConfigSettings::isUrl(source)) return loadUrl(source, timeoutSeconds);
    Fetched out;
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        out.error = "cannot read the template file " + source;
        return out;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (auto values = parseTemplate(text.str(), out.error)) {
        out.ok = true;
        out.values = std::move(*values);
    } else {
        // parseTemplate() has put its reason in out.error; the source is added in front so that
        // the log names the file.
        out.error = "template file " + source + ": " + out.error;
    }
    return out;
}

TemplateRemoteConfig::Fetched TemplateRemoteConfig::loadUrl(const std::string& url, double timeoutSeconds) {
    Fetched out;
    // scheme://host[:port] and the path after it.
    const size_t hostStart = url.find("://") + 3;
    // For http, host:80 and /a.json, hostStart is 7 and pathStart 14, which splits the URL before
    // the slash. Without a slash, npos makes the origin the whole URL and the path "/".
    const size_t pathStart = url.find('/', hostStart);
    const std::string origin = url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    // An exception leaving the worker thread would end the program, so it becomes an ordinary
    // fetch error here.
    try {
        httplib::Client client(origin);
        // Splits the timeout into whole seconds and the rest in microseconds: 2.5 becomes 2 and
        // 500000.
        const auto secs = static_cast<time_t>(timeoutSeconds);
        const auto usecs = static_cast<time_t>((timeoutSeconds - double(secs)) * 1e6);
        client.set_connection_timeout(secs, usecs);
        client.set_read_timeout(secs, usecs);
        client.set_write_timeout(secs, usecs);
        auto res = client.Get(path);
        // No response at all, such as a refused connection or a timeout, has no status to read, so
        // this test comes first.
        if (!res) {
            out.error = fmt::format("{}: {}", url, httplib::to_string(res.error()));
            return out;
        }
        if (res->status != 200) {
            out.error = fmt::format("{}: HTTP status {}", url, res->status);
            return out;
        }
        if (auto values = parseTemplate(res->body, out.error)) {
            out.ok = true;
            out.values = std::move(*values);
        } else {
            out.error = url + ": " + out.error;
        }
    } catch (const std::exception& e) {
        out.error = fmt::format("{}: {}", url, e.what());
    }
    return out;
}

void TemplateRemoteConfig::setDefaultsAsync(Defaults defaults, Done done) {
    ++setDefaultsRequests_;
    // std::function needs a copyable callable and the lambda's captures are const; a shared table
    // can still be moved out when the task completes.
    auto table = std::make_shared<Defaults>(std::move(defaults));
    schedule(settings_.taskLatencySeconds, [this, table, done = std::move(done)] {
        // Replaces the whole table, so defaults missing from the new one are gone.
        defaults_ = std::move(*table);
        if (done) done(TaskResult{});
    });
}

// The order of the tests decides which fault a request meets: cancel, throttle, failure, pending,
// then cache. A throttled request therefore leaves failNextFetches and pendingNextFetches as they
// are, while cancelNextFetches counts down even during a throttle. The counters change now, but
// info_ changes only in the completion.
void TemplateRemoteConfig::fetchAsync(double cacheExpirationSeconds, Done done) {
    ++fetchRequests_;
    RemoteConfigFaults& f = settings_.faults;
    const SystemTime now = std::chrono::system_clock::now();
    auto finish = [done = std::move(done)](TaskResult result) {
        if (done) done(result);
    };
    auto fail = [this, finish](FetchFailureReason reason, std::string error) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = reason;
        finish(TaskResult{TaskStatus::Faulted, std::move(error)});
    };
    const double latency = settings_.fetchLatencySeconds;
    if (f.cancelNextFetches > 0) {
        --f.cancelNextFetches;
        schedule(latency, [finish] { finish(TaskResult{TaskStatus::Canceled, {}}); });
        return;
    }
    if (now < info_.throttledEndTime) {
        schedule(latency, [fail] { fail(FetchFailureReason::Throttled, "fetch throttled"); });
        return;
    }
    if (f.failNextFetches > 0) {
        --f.failNextFetches;
        schedule(latency, [fail] { fail(FetchFailureReason::Error, "fetch failed (injected)"); });
        return;
    }
    if (f.pendingNextFetches > 0) {
        --f.pendingNextFetches;
        schedule(latency, [this, finish] {
            info_.lastFetchStatus = LastFetchStatus::Pending;
            finish(TaskResult{});
        });
        return;
    }
    // An expiration of 0 or less forces a request, as does having no earlier success. With 3600
    // and a success 600 s ago the call succeeds without a read, and fetched_ and fetchTime stay as
    // they were.
    if (cacheExpirationSeconds > 0 && lastSuccess_ != SystemTime{} &&
        now - lastSuccess_ < std::chrono::duration<double>(cacheExpirationSeconds)) {
        schedule(latency, [this, finish] {
            info_.lastFetchStatus = LastFetchStatus::Success;
            finish(TaskResult{});
        });
        return;
    }
    ++serverRequests_;
    // The worker fills this and the completion reads it; the two never overlap, because the
    // completion is posted only once the work is done.
    auto result = std::make_shared<Fetched>();
    // Source and timeout are copied now, since setSettings() may replace the settings while the
    // worker runs.
    const std::string source = resolvedSource();
    const double timeout = settings_.httpTimeoutSeconds;
    schedule(
        latency,
        [this, result, finish, fail] {
            if (!result->ok) {
                Log::warning("RemoteConfig service: fetch failed: {}", result->error);
                fail(FetchFailureReason::Error, result->error);
                return;
            }
            // Getters do not see these values until an activation. A failed fetch skips this, so
            // earlier fetched values stay available to activate.
            fetched_ = std::move(result->values);
            fetchedPending_ = true;
            lastSuccess_ = info_.fetchTime = std::chrono::system_clock::now();
            info_.lastFetchStatus = LastFetchStatus::Success;
            finish(TaskResult{});
        },
        [result, source, timeout] { *result = load(source, timeout); }, !RemoteConfigSettings::isUrl(source));
}

// The fault is chosen at the call, but fetchedPending_ is read at completion, so a fetch that
// finishes in between is activated too. An injected fault leaves the fetched values pending for
// the next attempt.
void TemplateRemoteConfig::activateAsync(ActivateDone done) {
    ++activateRequests_;
    const bool fault = settings_.faults.failNextActivations > 0;
    if (fault) --settings_.faults.failNextActivations;
    schedule(settings_.taskLatencySeconds, [this, fault, done = std::move(done)] {
        ActivateResult r;
        if (fault) {
            r.status = TaskStatus::Faulted;
            r.error = "activation failed (injected)";
        } else if (fetchedPending_) {
            // Compared before the copy: fetching the same values again still clears the pending
            // flag but reports no change.
            r.changed = fetched_ != active_;
            active_ = fetched_;
            fetchedPending_ = false;
        }
        if (done) done(r);
    });
}

void TemplateRemoteConfig::checkAndFixDependenciesAsync(DependencyDone done) {
    ++dependencyChecks_;
    // Read at the call, so a later change of the settings does not alter an answer already under
    // way.
    const DependencyStatus status = settings_.faults.dependencyStatus;
    schedule(settings_.taskLatencySeconds, [status, done = std::move(done)] {
        if (done) done(status);
    });
}

TemplateRemoteConfig& installTemplateRemoteConfig(Engine& engine) {
    auto& service = engine.system<TemplateRemoteConfig>();
    installRemoteConfig(engine, service);
    return service;
}

TemplateRemoteConfig& installTemplateRemoteConfig(Engine& engine, RemoteConfigSettings settings) {
    auto& service = installTemplateRemoteConfig(engine);
    // Runs after the installation, so if the settings are refused and this throws, the service
    // stays installed with its former settings.
    service.setSettings(std::move(settings));
    return service;
}

void registerRemoteConfigServiceTypes() {
    // The flag is shared by the whole process; repeated calls leave the registered factory alone.
    static bool done = false;
    if (done) return;
    done = true;
    setDefaultRemoteConfigFactory(
        [](Engine& engine) -> RemoteConfig& { return engine.system<TemplateRemoteConfig>(); });
}

}  // namespace hw::remoteconfig
