/*
 * Forwards each distinct warning once to a replaceable sink, or else to stderr; the sink and the
 * set of messages already passed on are shared under one mutex.
 */
#include "dravik/connections/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace dravik {
namespace {

struct State {
  std::mutex mutex;
  WarningSink sink;
  std::set<std::string> seen;
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

void Warn(const std::string& message) {
  State& state = Shared();
  const std::lock_guard lock(state.mutex);
  if (!state.seen.insert(message).second) return;
  if (state.sink) {
    state.sink(message);
  } else {
    std::fprintf(stderr, "dravik: %s\n", message.c_str());
  }
}

WarningSink SetWarningSink(WarningSink sink) {
  State& state = Shared();
  const std::lock_guard lock(state.mutex);
  // Clearing lets the new sink receive messages already passed on.
  state.seen.clear();
  std::swap(state.sink, sink);
  return sink;
}

}  // namespace dravik
