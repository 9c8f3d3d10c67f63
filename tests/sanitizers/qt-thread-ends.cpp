// Built into every program of the sanitizer builds (the program, the test programs and their
// helpers): LeakSanitizer's checks wait for the Qt threads that have finished to be gone.
//
// Qt 6.4.2 (checked there) lets QThread::wait() return, and the QThread be deleted, before the
// thread's own reference to its QThreadData (152 bytes, made in QThreadPrivate's constructor)
// is dropped: the thread drops it afterwards, in its thread-specific data's destructor. A
// check made in between finds the block held only by that thread's thread-local storage,
// which the asan preset does not scan (use_tls=0, see lsan.supp), and reports it as a direct
// leak allocated from libQt6Core.so.6+0x1f3481. The threads so ended just before the check
// are the global thread pool's, which QImage::scaled uses and QApplication's destructor ends,
// and Qt Test's watchdog, which QTest::qExec ends: on a loaded machine 1 run of the suite in 16
// failed so.
// Buys: checks that report only what is left at the end. The sanitizers.late-thread-end test
//   holds every thread's end back 300 ms: without this file it reports the 152 bytes each time.
// Check again: ctest --preset asan -R sanitizers, with this file left out of the build.
// May go: with a Qt whose QThread::wait() returns once the thread is gone, or TLS scanned.
#include <QThread>

#include <dlfcn.h>
#include <pthread.h>
#include <sanitizer/lsan_interface.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Qt threads past QThread::finished whose thread-specific data is not yet destroyed.
std::atomic<int> ending{0};

// Set on a Qt thread once it has finished; its destructor counts the thread gone.
pthread_key_t endKey;

void *const firstRound = reinterpret_cast<void *>(1);
void *const secondRound = reinterpret_cast<void *>(2);

// Runs with the thread's other thread-specific data destructors, Qt's among them, in an order
// POSIX leaves open: so it sets itself again, and the round after those counts the thread.
void threadSpecificDataDestroyed(void *round)
{
    if (round == firstRound) {
        pthread_setspecific(endKey, secondRound);
        return;
    }
    ending.fetch_sub(1, std::memory_order_release);
}

// On the Qt thread, as it emits QThread::finished: before QThread::wait() returns for it.
void finished()
{
    if (pthread_getspecific(endKey))
        return; // a thread started again connects once more
    ending.fetch_add(1, std::memory_order_relaxed);
    pthread_setspecific(endKey, firstRound);
}

void awaitEndingThreads()
{
    using namespace std::chrono_literals;
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (ending.load(std::memory_order_acquire) > 0) {
        if (std::chrono::steady_clock::now() > limit) {
            std::fprintf(stderr, "qt-thread-ends: %d Qt threads still ending after 30 s\n",
                         ending.load());
            return;
        }
        std::this_thread::sleep_for(1ms);
    }
}

// Registered before anything of Qt's that ends threads at exit, so it runs after those and
// before the check LeakSanitizer registered first of all.
[[maybe_unused]] const bool registered = [] {
    pthread_key_create(&endKey, threadSpecificDataDestroyed);
    std::atexit(awaitEndingThreads);
    return true;
}();

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

// Every thread Qt starts comes through QThread::start, whose routine is QThreadPrivate::start
// and whose argument the QThread. Its finished signal is emitted on the thread itself.
int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*routine)(void *),
                   void *argument)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto create = next<Create>("pthread_create");
    Dl_info where;
    if (dladdr(reinterpret_cast<void *>(routine), &where) && where.dli_fname &&
        std::strstr(where.dli_fname, "/libQt6Core.so")) {
        auto *qtThread = static_cast<QThread *>(argument);
        QObject::connect(qtThread, &QThread::finished, qtThread, finished, Qt::DirectConnection);
    }
    return create(thread, attributes, routine, argument);
}

// startup::finish checks for leaks itself where it ends the program without the check at exit.
void __lsan_do_leak_check()
{
    static const auto check = next<void (*)()>("__lsan_do_leak_check");
    awaitEndingThreads();
    check();
}

} // extern "C"
