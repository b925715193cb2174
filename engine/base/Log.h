#pragma once
// The engine's log: three levels, a sink per log, and capture for tests.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

enum class LogLevel { Message, Warning, Error };

const char* logLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Thread-safe: workers may log; the sink is called under the log's lock.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    Log();
    void message(std::string_view text) { write(LogLevel::Message, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Replaces the sink (the default prints to stderr). An empty sink drops output.
    void setSink(Sink sink);
    // While capturing, entries are also kept and can be read back.
    void capture(bool on);
    std::vector<LogEntry> captured() const;
    void clearCaptured();
    // True when a captured entry of the level contains the text.
    bool contains(std::string_view text, LogLevel level) const;
    bool contains(std::string_view text) const;

    static void printToStderr(const LogEntry& entry);

private:
    mutable std::mutex mutex_;
    Sink sink_;
    bool capturing_ = false;
    std::vector<LogEntry> captured_;
};

} // namespace vl
