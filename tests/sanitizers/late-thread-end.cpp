// Preloaded by the sanitizers.late-thread-end test: every thread's end comes 300 ms after its
// routine returns, before its thread-specific data is destroyed, as a loaded machine may leave
// a thread that Qt has finished. A leak check made then sees what such a thread still holds
// only through its thread-local storage.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <new>
#include <thread>

namespace {

struct Start
{
    void *(*routine)(void *);
    void *argument;
};

void *runAndLinger(void *started)
{
    const Start start = *static_cast<Start *>(started);
    delete static_cast<Start *>(started);
    void *const result = start.routine(start.argument);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return result;
}

} // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes,
                              void *(*routine)(void *), void *argument)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    auto *start = new (std::nothrow) Start{routine, argument};
    if (!start)
        return EAGAIN;
    const int status = create(thread, attributes, runAndLinger, start);
    if (status != 0)
        delete start;
    return status;
}
