#pragma once
// The engine's log: three levels, lines kept exactly as the game writes them, one sink at a time.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

using Sink = std::function<void(const LogEntry&)>;
// Replaces the sink; returns the previous one. An empty sink drops every line.
Sink SetSink(Sink sink);
// A sink that prints each line to stderr as it is written, with its level.
Sink StderrSink();
}  // namespace Log

// Collects every line while alive and restores the previous sink afterwards; tests assert on it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(std::string_view text) const;      // some line equals text
  bool ContainsPart(std::string_view part) const;  // some line contains part
  int Count(std::string_view text) const;          // lines equal to text
  int CountPart(std::string_view part) const;      // lines containing part
  bool Has(LogLevel level, std::string_view text) const;
  std::vector<std::string> Lines() const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  Log::Sink previous_;
};

}  // namespace engine
