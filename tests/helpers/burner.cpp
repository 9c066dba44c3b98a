// Test helper: a program that takes a while to start: it keeps one core busy
// for a time, writes when it is done (its "ready" moment, in milliseconds
// since the epoch) to a file, then stays idle.
//   burner BUSY_MILLISECONDS IDLE_MILLISECONDS READY_FILE

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 4) return 64;
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(std::atoi(argv[1]));
  volatile unsigned long long sink = 1;
  while (Clock::now() < end) {
    for (int i = 0; i < 10000; ++i) sink = sink * 6364136223846793005ULL + 1;
  }
  auto ready = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  std::ofstream(argv[3]) << ready.count() << "\n";
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
  return 0;
}
