/*
 * Sends log lines to stderr, the log file and the attached sinks, with all settings held in one
 * process-wide state. The level shortcuts funnel into one write, which decides for each
 * destination whether the line goes there. Until a file is set, formatted lines can wait in
 * memory, and opening the file writes them out first. The capture class is itself a sink, attached
 * from construction to destruction.
 */
#include "engine/services/log.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <system_error>

#include "engine/services/clock.h"
#include "engine/services/date_time.h"

namespace engine {
namespace {

// Enough for everything a run logs before its data folder is known.
constexpr size_t kMaxKeptLines = 512;

struct LogState {
    std::vector<LogSink*> sinks;
    // Set only once the file has opened, so an empty path means no file is being written.
    std::filesystem::path filePath;
    std::ofstream file;
    bool stderrEnabled = true;
    LogLevel consoleLevel = LogLevel::Info;
    bool keepUntilFile = false;
    std::vector<std::string> keptLines;
};

// Never destroyed: objects torn down at exit may still log, in any order.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

// The time is read here, so a line kept in memory carries the moment it was logged, not the moment
// the file was opened.
std::string FileLine(LogLevel level, std::string_view text) {
    DateTimeFormat format;
    format.fraction = FractionStyle::Omit;
    std::string line = SystemClock().Now().Format(format);
    line += " [";
    line += LogLevelName(level);
    line += "] ";
    line += text;
    line += '\n';
    return line;
}

// Keeps exactly one earlier run next to the current file, so the log cannot grow without bound
// and the run before a crash report is still there to read.
void KeepPreviousRun(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    std::filesystem::path previous = file;
    // Appends to the name itself: "run.log" becomes "run.log.previous".
    previous += ".previous";
    std::filesystem::rename(file, previous, error);
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    // Relies on the enumerators being declared in rising severity: with Warning as the minimum,
    // Info stays out and Error passes.
    if (state.stderrEnabled && level >= state.consoleLevel) {
        std::cerr << '[' << LogLevelName(level) << "] " << text << '\n';
    }
    if (state.file.is_open()) {
        // Flushed per line: the lines just before a kill are the ones worth having.
        state.file << FileLine(level, text) << std::flush;
    } else if (state.keepUntilFile && state.keptLines.size() < kMaxKeptLines) {
        // Past the cap new lines are dropped, so the earliest ones survive.
        state.keptLines.push_back(FileLine(level, text));
    }
    // A sink may detach itself (or another) while writing, so walk a copy.
    const std::vector<LogSink*> sinks = state.sinks;
    for (LogSink* sink : sinks) {
        // A sink removed earlier in this walk may already be destroyed, so the live list is asked
        // before each call.
        if (std::find(state.sinks.begin(), state.sinks.end(), sink) != state.sinks.end()) {
            sink->Write(level, text);
        }
    }
}

void Log::AddSink(LogSink* sink) {
    LogState& state = State();
    // A duplicate would receive each line twice. Only the pointer is stored, so a sink must be
    // removed before it dies.
    if (sink && std::find(state.sinks.begin(), state.sinks.end(), sink) == state.sinks.end()) {
        state.sinks.push_back(sink);
    }
}

void Log::RemoveSink(LogSink* sink) {
    LogState& state = State();
    state.sinks.erase(std::remove(state.sinks.begin(), state.sinks.end(), sink), state.sinks.end());
}

void Log::SetFile(const std::filesystem::path& file) {
    LogState& state = State();
    // Closing comes first: opening a stream that is already open fails, and the old file may be
    // the one about to be renamed.
    if (state.file.is_open()) state.file.close();
    state.filePath.clear();
    if (file.empty()) return;

    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    KeepPreviousRun(file);
    // Must follow the rename, since truncating would wipe the previous run.
    state.file.open(file, std::ios::out | std::ios::trunc);
    if (!state.file.is_open()) {
        // No file is open now, so this reaches only the other destinations, and lines kept so far
        // stay for a later attempt.
        Warning("cannot open log file " + file.string());
        return;
    }
    state.filePath = file;
    for (const std::string& line : state.keptLines) state.file << line;
    state.file << std::flush;
    state.keptLines.clear();
}

const std::filesystem::path& Log::File() {
    return State().filePath;
}

void Log::SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}

void Log::SetConsoleLevel(LogLevel minimum) {
    State().consoleLevel = minimum;
}

void Log::KeepLinesUntilFile(bool keep) {
    LogState& state = State();
    state.keepUntilFile = keep;
    if (!keep) state.keptLines.clear();
}

// A capture still alive stops collecting after this; its own later removal finds nothing and
// changes nothing.
void Log::Reset() {
    LogState& state = State();
    state.sinks.clear();
    if (state.file.is_open()) state.file.close();
    state.filePath.clear();
    state.stderrEnabled = true;
    state.consoleLevel = LogLevel::Info;
    state.keepUntilFile = false;
    state.keptLines.clear();
}

LogCapture::LogCapture() {
    Log::AddSink(this);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(this);
}

void LogCapture::Write(LogLevel level, std::string_view text) {
    // The view need not outlive the call, so the text is copied.
    lines_.push_back(LogLine{level, std::string(text)});
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    for (const LogLine& line : lines_) {
        if (line.level == level) texts.push_back(line.text);
    }
    return texts;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text == text;
    });
}

}  // namespace engine
