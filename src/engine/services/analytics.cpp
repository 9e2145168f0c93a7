#include "engine/services/analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/services/log.h"

namespace engine {

FileAnalytics::FileAnalytics(std::function<std::filesystem::path()> folder,
                             std::function<DateTime()> now)
    : folder_(std::move(folder)), now_(std::move(now)) {}

void FileAnalytics::LogEvent(std::string_view name, std::string_view parameterName,
                             std::string_view text) {
    const std::filesystem::path folder = folder_ ? folder_() : std::filesystem::path();
    if (folder.empty()) return;

    // ordered_json keeps the keys in the documented order; dump() escapes every text.
    nlohmann::ordered_json line;
    line["time"] = now_ ? now_().Format() : DateTime().Format();
    line["event"] = std::string(name);
    line["param"] = std::string(parameterName);
    line["value"] = std::string(text);

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Opened per event: a crash loses no buffered lines, and events are rare.
    std::ofstream file(folder / kFileName, std::ios::out | std::ios::app);
    file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file.flush();
    if (!file && !warned_) {
        warned_ = true;
        Log::Warning("analytics: cannot write " + (folder / kFileName).string());
    }
}

}  // namespace engine
