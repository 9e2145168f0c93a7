#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/date_time.h"

namespace engine {

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(std::string_view name, std::string_view parameterName,
                          std::string_view text) = 0;
};

// Desktop default: one JSON line per event,
// {"time":"<local date-time>","event":...,"param":...,"value":...}, appended to
// "analytics.jsonl" in the data folder. The folder is asked for at every event so that a folder
// chosen after start-up is honoured; with no folder chosen nothing is written.
class FileAnalytics : public AnalyticsService {
  public:
    static constexpr std::string_view kFileName = "analytics.jsonl";

    FileAnalytics(std::function<std::filesystem::path()> folder, std::function<DateTime()> now);

    void LogEvent(std::string_view name, std::string_view parameterName,
                  std::string_view text) override;

  private:
    std::function<std::filesystem::path()> folder_;
    std::function<DateTime()> now_;
    bool warned_ = false;
};

struct AnalyticsEvent {
    std::string name;
    std::string parameterName;
    std::string text;

    bool operator==(const AnalyticsEvent&) const = default;
};

// Keeps the events for tests to inspect.
class CaptureAnalytics : public AnalyticsService {
  public:
    void LogEvent(std::string_view name, std::string_view parameterName,
                  std::string_view text) override {
        events_.push_back({std::string(name), std::string(parameterName), std::string(text)});
    }

    const std::vector<AnalyticsEvent>& Events() const { return events_; }
    void Clear() { events_.clear(); }

  private:
    std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
