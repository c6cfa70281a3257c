#pragma once
// WatchAgain: the result screen's way to ask the app to play the run that
// just ended again. The app sets the handler where it can show a replay (a
// desktop window); elsewhere, and while a replay is playing, the request is
// turned down with a log line and the game goes on as if it was not made,
// so a replay of a session that asked stays the same session.

#include <functional>

namespace sb {

class WatchAgain {
 public:
  static void SetHandler(std::function<void()> handler) { Handler() = std::move(handler); }
  static bool Available() { return static_cast<bool>(Handler()); }
  // True if the app took the request.
  static bool Request();

 private:
  static std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
  }
};

}  // namespace sb
