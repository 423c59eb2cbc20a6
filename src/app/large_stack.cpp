#include "app/large_stack.hpp"

#include <pthread.h>

#include <exception>
#include <stdexcept>

namespace kelm {

namespace {
struct Job {
  const std::function<int()>* work;
  int result = 0;
  std::exception_ptr error;
};

void* runJob(void* arg) {
  auto* job = static_cast<Job*>(arg);
  try {
    job->result = (*job->work)();
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}
}  // namespace

int runWithLargeStack(const std::function<int()>& work) {
  Job job{&work, 0, nullptr};
  pthread_attr_t attr;
  pthread_t thread;
  bool started = pthread_attr_init(&attr) == 0;
  if (started) {
    started = pthread_attr_setstacksize(&attr, kWorkStackBytes) == 0 &&
              pthread_create(&thread, &attr, runJob, &job) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!started) return work();  // no large stack to be had: run on this one
  pthread_join(thread, nullptr);
  if (job.error) std::rethrow_exception(job.error);
  return job.result;
}

}  // namespace kelm
