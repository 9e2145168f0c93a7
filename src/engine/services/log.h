#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Short lower-case name used in the stderr and file lines ("info", "warning", "error").
std::string_view LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;

    bool operator==(const LogLine&) const = default;
};

// Anything that wants to see log lines besides stderr and the log file.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// The game's log lines are part of its observable behaviour (some texts are fixed), so every line
// goes through this one hub: stderr always (unless silenced), the log file once a data folder is
// chosen, and any attached sink. Single-threaded like the rest of the game.
class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);

    // Starts a fresh log file at `file` (the previous run's file is kept next to it with the
    // suffix ".previous"); an empty path stops file logging.
    static void SetFile(const std::filesystem::path& file);
    static const std::filesystem::path& File();

    static void SetStderrEnabled(bool enabled);

    // Back to a fresh start: no sinks, no file, stderr on.
    static void Reset();
};

// Collects every line while it lives; tests assert on the exact texts.
class LogCapture : public LogSink {
  public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel level, std::string_view text) override;

    const std::vector<LogLine>& Lines() const { return lines_; }
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
};

}  // namespace engine
