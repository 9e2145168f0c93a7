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
// goes through this one hub: stderr for the lines at or above the console level (unless
// silenced), the log file once a data folder is chosen, and any attached sink. Single-threaded
// like the rest of the game.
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
    // Lines below `minimum` reach the log file and the sinks but not stderr (Info by default).
    static void SetConsoleLevel(LogLevel minimum);
    // While on, lines written before a log file is set are kept (the first few hundred) and
    // written at the top of the file once it is set, so a run's file starts at its first line.
    static void KeepLinesUntilFile(bool keep);

    // Back to a fresh start: no sinks, no file, stderr on for every level, nothing kept.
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
