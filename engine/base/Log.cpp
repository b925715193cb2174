/*
 * Formats and routes log entries: write() builds an entry, stores it if capture is on, then passes
 * it to the sink. One mutex guards the sink, the capture flag and the stored entries, so entries
 * from several threads reach the sink one at a time.
 */
#include "engine/base/Log.h"

#include <cstdio>

namespace vl {

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Message:
        return "message";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "message";
}

Log::Log() : sink_(&Log::printToStderr) {}

void Log::write(LogLevel level, std::string_view text) {
    LogEntry entry{level, std::string(text)};
    std::lock_guard lock(mutex_);
    if (capturing_) captured_.push_back(entry);
    // The mutex is held and not recursive, so a sink must not call back into this log.
    if (sink_) sink_(entry);
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

// Turning capture off keeps the entries already stored; clearCaptured() removes them.
void Log::capture(bool on) {
    std::lock_guard lock(mutex_);
    capturing_ = on;
}

std::vector<LogEntry> Log::captured() const {
    std::lock_guard lock(mutex_);
    return captured_;
}

void Log::clearCaptured() {
    std::lock_guard lock(mutex_);
    captured_.clear();
}

bool Log::contains(std::string_view text, LogLevel level) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : captured_)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

bool Log::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : captured_)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

void Log::printToStderr(const LogEntry& entry) {
    std::fprintf(stderr, "[%s] %s\n", logLevelName(entry.level), entry.text.c_str());
}

} // namespace vl
