/*
 * Routes log lines to one process-wide sink and lets LogCapture put itself in front of it. Info,
 * Warning and Error all go through Write, which builds an entry and calls the sink if one is set.
 * Captures nest by chaining to the sink they replaced, so they must be destroyed in the reverse
 * order of their creation.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
Log::Sink& CurrentSink() {
  // Built on first use, so logging works even while other globals are still being constructed.
  static Log::Sink sink;
  return sink;
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
  Sink& sink = CurrentSink();
  if (sink) sink(LogEntry{level, std::string(text)});
}
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

Sink SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

Sink StderrSink() {
  return [](const LogEntry& e) {
    const char* level = e.level == LogLevel::Info ? "info" : (e.level == LogLevel::Warning ? "warning" : "error");
    std::fprintf(stderr, "%s: %s\n", level, e.text.c_str());
  };
}
}  // namespace Log

LogCapture::LogCapture() {
  // The sink holds `this`, so the capture must stay where it is while installed. Each line is
  // recorded, then passed on to the previous sink.
  previous_ = Log::SetSink([this](const LogEntry& e) {
    entries_.push_back(e);
    if (previous_) previous_(e);
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
bool LogCapture::ContainsPart(std::string_view part) const { return CountPart(part) > 0; }

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; }));
}

// An empty `part` matches every line.
int LogCapture::CountPart(std::string_view part) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [&](const LogEntry& e) { return e.text.find(part) != std::string::npos; }));
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

std::vector<std::string> LogCapture::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const auto& e : entries_) lines.push_back(e.text);
  return lines;
}

}  // namespace engine
