#include "worker.hpp"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "app/large_stack.hpp"

namespace kelm::fuzz {

namespace {

// The one job handed from the caller to the worker, and back.
class Mailbox {
 public:
  void run(const std::function<void()>& work) {
    std::unique_lock lock(mutex_);
    work_ = &work;
    error_ = nullptr;
    changed_.notify_all();
    changed_.wait(lock, [this] { return work_ == nullptr; });
    if (error_) std::rethrow_exception(error_);
  }

  [[noreturn]] void serve() {
    // The fuzzer's per-input timer is a signal that only its own thread may
    // take; left open here, a timeout could land on this thread and be lost.
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return work_ != nullptr; });
      try {
        (*work_)();
      } catch (...) {
        error_ = std::current_exception();
      }
      work_ = nullptr;
      changed_.notify_all();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<void()>* work_ = nullptr;
  std::exception_ptr error_;
};

void* serveForever(void* mailbox) { static_cast<Mailbox*>(mailbox)->serve(); }

Mailbox& startedMailbox() {
  // Never destroyed: the worker waits on it until the process ends.
  static Mailbox* const mailbox = [] {
    auto* made = new Mailbox;
    pthread_attr_t attr;
    pthread_t thread;
    const bool started = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, kWorkStackBytes) == 0 &&
                         pthread_create(&thread, &attr, serveForever, made) == 0;
    if (!started) {
      std::fputs("fuzz: cannot start the worker thread with the large stack\n", stderr);
      std::abort();
    }
    pthread_attr_destroy(&attr);
    pthread_detach(thread);
    return made;
  }();
  return *mailbox;
}

}  // namespace

void runOnLargeStack(const std::function<void()>& work) { startedMailbox().run(work); }

}  // namespace kelm::fuzz
